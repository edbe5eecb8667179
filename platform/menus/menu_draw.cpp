// The standard menu look: a framed white box with a one-pixel shadow, rows of
// kMenuItemHeight with a mark column, the text, and at the right either the
// command character after a cloverleaf or a submenu triangle. Disabled items
// are grey; a pressed item is inverted.
#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/memory/address_tokens.h"
#include "platform/memory/handles.h"
#include "platform/menus/menus_internal.h"
#include "platform/text/text.h"

namespace menus {

namespace {
// Text starts kMarkColumn pixels in from the row's left edge, leaving room for a mark drawn at +3.
// kCmdColumn is the strip kept at the right for the command character: the cloverleaf starts at
// right - 26 and the character at right - 14.
constexpr int16_t kMarkColumn = 14;
constexpr int16_t kRightPad = 8;
constexpr int16_t kCmdColumn = 28;

// MenuItemRect and CalcMenuSize both add up rows with this, so a menu's height and its item
// rectangles agree.
int16_t RowHeight(const MenuItem& it) { return it.separator ? kMenuSeparatorHeight : kMenuItemHeight; }

void UseMenuFont() {
  TextFont(systemFont);
  TextSize(12);
  TextFace(0);
}

// Saves the current port's font, size and face and puts them back when it goes out of scope. This
// way every return from a drawing routine leaves the caller's text settings unchanged. It reads
// CurrentPort, so it must only be built while a port is current.
struct SavedText {
  int16_t font, size, face;
  SavedText() {
    GrafPtr p = CurrentPort();
    font = GetPortTextFont(p);
    size = GetPortTextSize(p);
    face = GetPortTextFace(p);
  }
  ~SavedText() {
    TextFont(font);
    TextSize(size);
    TextFace(face);
  }
};

// A two-stroke tick whose lowest point is one pixel above v, the text baseline.
void DrawCheck(int16_t h, int16_t v) {
  MoveTo(h, int16_t(v - 4));
  LineTo(int16_t(h + 2), int16_t(v - 1));
  LineTo(int16_t(h + 7), int16_t(v - 9));
}

// The command key's cloverleaf, 9 pixels square, left edge at h, bottom at v.
void DrawCloverleaf(int16_t h, int16_t v) {
  // Four 4 x 4 ovals fill the corners of the 9 x 9 square (columns h..h+4 and h+5..h+9, rows
  // v-9..v-5 and v-4..v). A framed 3 x 3 square in the middle joins them.
  Rect loops[4] = {{int16_t(v - 9), h, int16_t(v - 5), int16_t(h + 4)},
                   {int16_t(v - 9), int16_t(h + 5), int16_t(v - 5), int16_t(h + 9)},
                   {int16_t(v - 4), h, v, int16_t(h + 4)},
                   {int16_t(v - 4), int16_t(h + 5), v, int16_t(h + 9)}};
  for (const Rect& r : loops) FrameOval(&r);
  Rect middle{int16_t(v - 6), int16_t(h + 3), int16_t(v - 3), int16_t(h + 6)};
  FrameRect(&middle);
}

// A right-pointing triangle: base at right - 9 spanning mid ± 4, tip at right - 5. The polygon is
// disposed once painted.
void DrawSubmenuTriangle(int16_t right, int16_t mid) {
  PolyHandle p = OpenPoly();
  MoveTo(int16_t(right - 9), int16_t(mid - 4));
  LineTo(int16_t(right - 5), mid);
  LineTo(int16_t(right - 9), int16_t(mid + 4));
  LineTo(int16_t(right - 9), int16_t(mid - 4));
  ClosePoly();
  PaintPoly(p);
  KillPoly(p);
}
}  // namespace

// Reads the block's first six bytes big-endian: a 16-bit marker, then a 32-bit address token. A
// block shorter than six bytes or with another marker gives null, so the menu keeps the standard
// look.
MenuDefProcPtr DefProc(MenuHandle menu) {
  MenuRecord* r = Rec(menu);
  if (!r || !r->defBlock || GetHandleSize(r->defBlock) < 6) return nullptr;
  const uint8_t* b = reinterpret_cast<const uint8_t*>(DerefHandle(r->defBlock));
  uint16_t marker = uint16_t(b[0] << 8 | b[1]);
  if (marker != kMenuDefJumpMarker) return nullptr;
  uint32_t token = uint32_t(b[2]) << 24 | uint32_t(b[3]) << 16 | uint32_t(b[4]) << 8 | b[5];
  return reinterpret_cast<MenuDefProcPtr>(TokenAddress(token));
}

void DrawStandardItem(MenuHandle menu, const Rect& menuRect, int16_t item, bool pressed) {
  MenuRecord* r = Rec(menu);
  MenuItem* it = Item(menu, item);
  if (!r || !it) return;
  // Restores the text settings on both returns, including the separator's early one.
  SavedText saved;
  UseMenuFont();
  Rect row = MenuItemRect(menu, menuRect, item);
  // Erasing first clears any earlier inversion when an item is redrawn unpressed.
  EraseRect(&row);
  if (it->separator) {
    static const Pattern gray{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
    PenPat(&gray);
    int16_t mid = int16_t((row.top + row.bottom) / 2);
    MoveTo(row.left, mid);
    LineTo(int16_t(row.right - 1), mid);
    // Resets the grey pen pattern before returning so later drawing is solid.
    PenNormal();
    return;
  }
  // The same rule as IsMenuItemEnabled: a disabled menu greys every item.
  bool enabled = r->enabled && it->enabled;
  RGBColor black{0, 0, 0}, grey{0x8888, 0x8888, 0x8888}, oldFore;
  GetForeColor(&oldFore);
  RGBForeColor(enabled ? &black : &grey);
  FontInfo fi;
  GetFontInfo(&fi);
  // Centres the text in the row. With ascent 12 and descent 3, the baseline is top + (16 + 12 - 3)
  // / 2 = top + 12.
  int16_t base = int16_t(row.top + (kMenuItemHeight + fi.ascent - fi.descent) / 2);
  // For a submenu item, mark holds the submenu id, so no mark is drawn. Marks at or below a space
  // other than checkMark draw nothing.
  if (it->cmd != hMenuCmd && it->mark == checkMark) {
    DrawCheck(int16_t(row.left + 3), base);
  } else if (it->cmd != hMenuCmd && it->mark > ' ') {
    MoveTo(int16_t(row.left + 3), base);
    DrawChar(it->mark);
  }
  MoveTo(int16_t(row.left + kMarkColumn), base);
  DrawText(it->text.data(), 0, int16_t(std::min<size_t>(it->text.size(), 255)));
  if (it->cmd == hMenuCmd) {
    DrawSubmenuTriangle(row.right, int16_t((row.top + row.bottom) / 2));
  } else if (it->cmd > ' ') {
    DrawCloverleaf(int16_t(row.right - kCmdColumn + 2), int16_t(base));
    MoveTo(int16_t(row.right - kCmdColumn + 14), base);
    DrawChar(it->cmd);
  }
  RGBForeColor(&oldFore);
  // Inverting last covers the mark, text and command alike. Disabled items never show pressed.
  if (pressed && enabled) InvertRect(&row);
}

void DrawMenuFrame(const Rect& menuRect) {
  Rect frame = menuRect;
  // The frame lies one pixel outside menuRect. The shadow runs along its bottom and right,
  // starting 2 pixels in from the corners.
  InsetRect(&frame, -1, -1);
  FrameRect(&frame);
  MoveTo(int16_t(frame.left + 2), frame.bottom);
  LineTo(frame.right, frame.bottom);
  LineTo(frame.right, int16_t(frame.top + 2));
}

// Erases menuRect plus a one-pixel border, then draws every item. A hilite of 0 or out of range
// shows none pressed.
void DrawStandardMenu(MenuHandle menu, const Rect& menuRect, int16_t hilite) {
  Rect frame = menuRect;
  InsetRect(&frame, -1, -1);
  EraseRect(&frame);
  DrawMenuFrame(menuRect);
  for (int16_t i = 1; i <= CountMenuItems(menu); ++i) DrawStandardItem(menu, menuRect, i, i == hilite);
}

}  // namespace menus

using namespace menus;

void CalcMenuSize(MenuHandle menu) {
  MenuRecord* r = Rec(menu);
  if (!r) return;
  // A defined menu must set its own size in answer to mSizeMsg, for instance through SetMenuWidth
  // and SetMenuHeight.
  if (MenuDefProcPtr proc = DefProc(menu)) {
    Rect none{};
    int16_t item = 0;
    proc(mSizeMsg, menu, &none, Point{0, 0}, &item);
    // Looked up again because the procedure could have disposed the menu.
    r = Rec(menu);
    if (r) r->sized = true;
    return;
  }
  GrafPtr port = CurrentPort();
  int16_t width = 0, height = 0;
  {
    std::optional<SavedText> saved;
    if (port) saved.emplace(), UseMenuFont();
    for (const MenuItem& it : r->items) {
      height = int16_t(height + RowHeight(it));
      if (it.separator) continue;
      int16_t w = port ? TextWidth(it.text.data(), 0, int16_t(std::min<size_t>(it.text.size(), 255)))
                       : int16_t(it.text.size() * 7);
      // Example: 50-pixel text with a command character gives 50 + 14 + 8 + 28 = 100; a submenu
      // item adds 12 instead of 28.
      w = int16_t(w + kMarkColumn + kRightPad + (it.cmd == hMenuCmd ? 12 : it.cmd > ' ' ? kCmdColumn : 0));
      width = std::max(width, w);
    }
  }
  // Width is at least 40. Height is the sum of rows: the test menu's four items and one separator
  // give 4 × 16 + 8 = 72.
  r->width = std::max<int16_t>(width, 40);
  r->height = height;
  r->sized = true;
}

Rect MenuItemRect(MenuHandle menu, const Rect& menuRect, int16_t item) {
  MenuRecord* r = Rec(menu);
  if (!r || item < 1 || item > int16_t(r->items.size())) return Rect{};
  int16_t top = menuRect.top;
  // An item's top is menuRect.top plus the heights of the rows above it. Item 4 of
  // "Alpha;(Beta;-;Gamma" starts 16 + 16 + 8 = 40 pixels down.
  for (int16_t i = 1; i < item; ++i) top = int16_t(top + RowHeight(r->items[size_t(i - 1)]));
  return Rect{top, menuRect.left, int16_t(top + RowHeight(r->items[size_t(item - 1)])), menuRect.right};
}
