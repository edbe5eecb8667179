// Opening and tracking pop-up menus: the open menus form a stack (the pop-up
// and the submenus opened from it), each drawn over the window the pop-up
// opened in with the pixels beneath it saved and put back when it closes.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/events/events.h"
#include "platform/menus/menus_internal.h"

using namespace menus;

namespace {

std::vector<Rect>& Screens() {
  static std::vector<Rect> screens{Rect{0, 0, 768, 1024}};
  return screens;
}

MenuAnswerHook& AnswerHook() {
  static MenuAnswerHook hook;
  return hook;
}

// One open menu: its rectangle in global coordinates, the saved pixels
// beneath it, the item shown pressed.
struct Layer {
  MenuHandle menu = 0;
  Rect global{};
  GWorldPtr saved = nullptr;
  Rect savedLocal{};
  int16_t hilite = 0;
  int16_t defItem = 0;  // a defined menu's item number
};

struct OpenPopUp {
  WindowPtr window = nullptr;
  std::vector<Layer> layers;
};

OpenPopUp* gOpen = nullptr;

// How far (pixels) a quick click may move between press and release.
constexpr int kClickSlop = 2;
constexpr uint8_t kEscapeChar = 0x1B;

Rect ToLocal(const Rect& g) {
  Point tl{g.top, g.left}, br{g.bottom, g.right};
  GlobalToLocal(&tl);
  GlobalToLocal(&br);
  return Rect{tl.v, tl.h, br.v, br.h};
}

Point LocalPt(Point g) {
  GlobalToLocal(&g);
  return g;
}

// Runs f with the pop-up's window as the current port, drawing anywhere in
// it; the port, its clip and pen come back afterwards.
template <typename F>
void InWindow(F f) {
  if (!gOpen || !gOpen->window || !IsWindow(gOpen->window)) return;
  WholePortScope scope(gOpen->window);
  f();
}

void SendDef(MenuDefProcPtr proc, int16_t msg, Layer& layer, Point pt) {
  Rect local = ToLocal(layer.global);
  proc(msg, layer.menu, &local, pt, &layer.defItem);
}

void DrawLayer(Layer& layer) {
  InWindow([&] {
    Rect local = ToLocal(layer.global);
    // The frame and shadow lie outside the menu rectangle.
    layer.savedLocal = Rect{int16_t(local.top - 1), int16_t(local.left - 1), int16_t(local.bottom + 2),
                            int16_t(local.right + 2)};
    if (NewGWorld(&layer.saved, 32, &layer.savedLocal) == noErr)
      CopyBits(gOpen->window, layer.saved, &layer.savedLocal, &layer.savedLocal, srcCopy, 0);
    if (MenuDefProcPtr proc = DefProc(layer.menu)) {
      DrawMenuFrame(local);
      SendDef(proc, mDrawMsg, layer, Point{0, 0});
    } else {
      DrawStandardMenu(layer.menu, local, layer.hilite);
    }
  });
  if (gOpen && gOpen->window) InvalidateNativeWindow(GetNativeWindow(gOpen->window));
}

void CloseLayer(Layer& layer) {
  if (!layer.saved) return;
  InWindow([&] { CopyBits(layer.saved, gOpen->window, &layer.savedLocal, &layer.savedLocal, srcCopy, 0); });
  DisposeGWorld(layer.saved);
  layer.saved = nullptr;
  if (gOpen && gOpen->window) InvalidateNativeWindow(GetNativeWindow(gOpen->window));
}

void Hilite(Layer& layer, int16_t item) {
  if (layer.hilite == item) return;
  InWindow([&] {
    Rect local = ToLocal(layer.global);
    if (layer.hilite) DrawStandardItem(layer.menu, local, layer.hilite, false);
    if (item) DrawStandardItem(layer.menu, local, item, true);
  });
  layer.hilite = item;
}

// The item of a standard menu under a global point (0 when outside).
int16_t ItemAt(const Layer& layer, Point g) {
  if (!PtInRect(g, &layer.global)) return 0;
  for (int16_t i = 1; i <= CountMenuItems(layer.menu); ++i) {
    Rect r = MenuItemRect(layer.menu, layer.global, i);
    if (PtInRect(g, &r)) return i;
  }
  return 0;
}

// The deepest open menu containing a global point, or -1.
int DeepestAt(Point g) {
  for (int i = int(gOpen->layers.size()) - 1; i >= 0; --i)
    if (PtInRect(g, &gOpen->layers[size_t(i)].global)) return i;
  return -1;
}

void OpenSubmenu(size_t parent, int16_t item) {
  Layer& p = gOpen->layers[parent];
  MenuHandle sub = GetMenuHandle(GetMenuItemHierarchicalID(p.menu, item));
  if (!sub || DefProc(sub)) return;
  CalcMenuSize(sub);
  Rect row = MenuItemRect(p.menu, p.global, item);
  Layer layer;
  layer.menu = sub;
  layer.global = Rect{row.top, int16_t(p.global.right - 2), int16_t(row.top + GetMenuHeight(sub)),
                      int16_t(p.global.right - 2 + GetMenuWidth(sub))};
  Rect screen;
  if (ScreenContaining(Point{row.top, p.global.right}, &screen)) {
    if (layer.global.bottom > screen.bottom - 5)
      OffsetRect(&layer.global, 0, int16_t(screen.bottom - 5 - layer.global.bottom));
    if (layer.global.right > screen.right)
      OffsetRect(&layer.global, int16_t(p.global.left + 2 - layer.global.right), 0);
  }
  gOpen->layers.push_back(layer);
  DrawLayer(gOpen->layers.back());
}

void CloseAbove(size_t keep) {
  while (gOpen->layers.size() > keep + 1) {
    CloseLayer(gOpen->layers.back());
    gOpen->layers.pop_back();
  }
}

// One mouse poll over standard menus: hilite the item under the mouse, open
// its submenu, close submenus the mouse has left for an outer menu.
void FollowStandard(Point g) {
  int at = DeepestAt(g);
  if (at < 0) {
    Layer& top = gOpen->layers.back();
    Hilite(top, 0);
    return;
  }
  Layer& layer = gOpen->layers[size_t(at)];
  int16_t item = ItemAt(layer, g);
  bool childOpen = size_t(at) + 1 < gOpen->layers.size();
  if (childOpen && item == layer.hilite) return;  // still on the item whose submenu is open
  CloseAbove(size_t(at));
  Layer& same = gOpen->layers[size_t(at)];
  Hilite(same, IsMenuItemEnabled(same.menu, item) ? item : int16_t(0));
  if (same.hilite && GetMenuItemHierarchicalID(same.menu, item)) OpenSubmenu(size_t(at), item);
}

}  // namespace

void SetScreenRects(const std::vector<Rect>& screens) { Screens() = screens; }

bool ScreenContaining(Point globalPt, Rect* screen) {
  for (const Rect& s : Screens())
    if (PtInRect(globalPt, &s)) {
      if (screen) *screen = s;
      return true;
    }
  return false;
}

void KeepPopUpOnScreen(Point globalPt, Rect* r) {
  Rect s;
  if (!r || !ScreenContaining(globalPt, &s)) return;
  if (r->bottom > s.bottom - 5) OffsetRect(r, 0, int16_t(s.bottom - 5 - r->bottom));
  else if (r->top < s.top + 5) OffsetRect(r, 0, int16_t(s.top + 5 - r->top));
  if (r->right > s.right) OffsetRect(r, int16_t(-(r->right - r->left) - 10), 0);
}

void SetMenuAnswerHook(MenuAnswerHook hook) { AnswerHook() = std::move(hook); }

WindowPtr PopUpWindow() { return gOpen ? gOpen->window : nullptr; }

Rect PopUpMenuRect() {
  Rect r{};
  if (!gOpen || gOpen->layers.empty() || !gOpen->window) return r;
  GrafPtr old = CurrentPort();
  SetPort(gOpen->window);
  r = ToLocal(gOpen->layers.front().global);
  SetPort(old);
  return r;
}

bool ShowPopUpPath(const std::vector<int16_t>& items) {
  if (!gOpen || gOpen->layers.empty() || DefProc(gOpen->layers.front().menu)) return false;
  CloseAbove(0);
  for (size_t k = 0; k < items.size(); ++k) {
    Layer& layer = gOpen->layers[k];
    int16_t item = items[k];
    if (!IsMenuItemEnabled(layer.menu, item)) return false;
    Hilite(layer, item);
    if (k + 1 == items.size()) break;
    if (!GetMenuItemHierarchicalID(layer.menu, item)) return false;
    OpenSubmenu(k, item);
    if (gOpen->layers.size() != k + 2) return false;
  }
  return true;
}

int32_t MenuChoiceAt(Point g) {
  if (!gOpen) return 0;
  int at = DeepestAt(g);
  if (at < 0) return 0;
  const Layer& layer = gOpen->layers[size_t(at)];
  if (DefProc(layer.menu))
    return layer.defItem > 0 ? int32_t(GetMenuID(layer.menu)) << 16 | uint16_t(layer.defItem) : 0;
  int16_t item = ItemAt(layer, g);
  if (!IsMenuItemEnabled(layer.menu, item) || GetMenuItemHierarchicalID(layer.menu, item)) return 0;
  return int32_t(GetMenuID(layer.menu)) << 16 | uint16_t(item);
}

int32_t PopUpMenuSelect(MenuHandle menu, int16_t top, int16_t left, int16_t popUpItem) {
  if (!IsValidMenu(menu) || gOpen) return 0;
  OpenPopUp open;
  WindowPtr under = nullptr;
  FindWindow(Point{top, left}, &under);
  open.window = under ? under : FrontWindow();
  gOpen = &open;
  GrafPtr old = CurrentPort();
  if (open.window) SetPort(open.window);

  Layer layer;
  layer.menu = menu;
  layer.defItem = popUpItem;
  MenuDefProcPtr proc = DefProc(menu);
  Point at{top, left};
  CalcMenuSize(menu);
  if (proc) {
    Rect r{};
    proc(mPopUpMsg, menu, &r, at, &layer.defItem);
    layer.global = r;
  } else {
    int16_t item = std::clamp<int16_t>(popUpItem, 1, std::max<int16_t>(1, CountMenuItems(menu)));
    Rect r{top, left, int16_t(top + GetMenuHeight(menu)), int16_t(left + GetMenuWidth(menu))};
    // The chosen item opens over the point.
    if (CountMenuItems(menu) > 0) OffsetRect(&r, 0, int16_t(r.top - MenuItemRect(menu, r, item).top));
    KeepPopUpOnScreen(at, &r);
    layer.global = r;
  }
  open.layers.push_back(layer);
  DrawLayer(open.layers.back());

  auto close = [&] {
    for (auto it = open.layers.rbegin(); it != open.layers.rend(); ++it) CloseLayer(*it);
    gOpen = nullptr;
    SetPort(old);
  };
  if (AnswerHook()) {
    int32_t result = 0;
    bool answered = AnswerHook()(menu, &result);
    if (answered || !IsValidMenu(menu)) {
      close();
      return answered ? result : 0;
    }
  }

  auto follow = [&](Point g) {
    if (proc) {
      Layer& l = open.layers.front();
      InWindow([&] { SendDef(proc, mChooseMsg, l, LocalPt(g)); });
      if (open.window) InvalidateNativeWindow(GetNativeWindow(open.window));
    } else {
      FollowStandard(g);
    }
  };
  Point g, pressed;
  PeekGlobalMouse(&pressed);
  const uint32_t opened = TickCount();
  // Opened by a press (held, or released already): only then can a quick
  // click leave it open.
  EventRecord up;
  const bool byPress = PeekButton() || EventAvail(mUpMask, &up);
  while (StillDown()) {
    PeekGlobalMouse(&g);
    if (!IsValidMenu(menu)) break;
    follow(g);
  }
  PeekGlobalMouse(&g);
  // A quick click (released where it was pressed, within the double-click
  // time) leaves the pop-up open, following the pointer as it does while
  // the button is held, until the next click, whose release chooses.
  if (byPress && IsValidMenu(menu) && TickCount() - opened < GetDblTime() &&
      std::abs(g.h - pressed.h) <= kClickSlop && std::abs(g.v - pressed.v) <= kClickSlop) {
    bool clicked = false;
    // The click's own events are done with: the next press is the one that
    // counts, tracked until its release.
    FlushEvents(mDownMask | mUpMask, 0);
    while (IsValidMenu(menu)) {
      // A script that ends without another click closes it.
      if (UsingManualClock() && QueuedMouseStateCount() == 0) break;
      // A press seen, or queued (a real click can come and go between two
      // polls).
      EventRecord key;
      if (Button() || EventAvail(mDownMask, &key)) {
        clicked = true;
        break;
      }
      // Escape closes it with nothing chosen, as it closes a desktop menu.
      if (EventAvail(keyDownMask, &key) && (key.message & charCodeMask) == kEscapeChar) {
        GetNextEvent(keyDownMask, &key);
        break;
      }
      PeekGlobalMouse(&g);
      follow(g);
      if (!UsingManualClock()) Delay(1, nullptr);  // a real hand: rest a tick
    }
    while (clicked && StillDown()) {
      PeekGlobalMouse(&g);
      if (!IsValidMenu(menu)) break;
      follow(g);
    }
    PeekGlobalMouse(&g);
    // The pop-up took the click: it reaches nothing else.
    FlushEvents(mDownMask | mUpMask, 0);
    if (!clicked) {
      close();
      return 0;
    }
  }
  int32_t result = 0;
  if (IsValidMenu(menu)) {
    follow(g);
    result = MenuChoiceAt(g);
  }
  close();
  return result;
}
