// The value inside a cell: host formatting of numbers, dates and times,
// booleans with their labels, texts and strings on one or more lines,
// placeholder formats, pictures in their display modes and the pop-up arrow.
#include <algorithm>
#include <cstring>
#include <optional>

#include "gridora/paint/paint.h"
#include "gridora/records/color_lookup.h"
#include "gridora/records/column_formats.h"
#include "gridora/records/field_window.h"
#include "host/host_bridge.h"
#include "host/host_calls.h"
#include "platform/graphics/quickdraw.h"
#include "platform/memory/handles.h"
#include "platform/pictures/pictures.h"
#include "platform/resources/resources.h"
#include "platform/strings/pstrings.h"
#include "platform/text/text.h"

namespace gridora {
namespace {

// Saves the clip and narrows it to its intersection with r; Restore puts
// the saved clip back.
struct ClipScope {
  RgnHandle saved = NewRgn();
  explicit ClipScope(const Rect& r) {
    GetClip(saved);
    RgnHandle narrow = NewRgn();
    RectRgn(narrow, &r);
    // Intersecting with the saved clip means a scope can only narrow the clip, never widen it
    // beyond the one already set.
    SectRgn(saved, narrow, narrow);
    SetClip(narrow);
    DisposeRgn(narrow);
  }
  ~ClipScope() {
    SetClip(saved);
    DisposeRgn(saved);
  }
};

// Byte 0 of a counted string is its length; the text starts at byte 1.
void DrawCounted(ConstStringPtr s, const Rect& r, int just, int baseline, int inset, int lines) {
  DrawTextInBox(s + 1, s[0], r, just, baseline, inset, lines);
}

// Elements below 0, or whose byte lies past the array, read as false.
bool Bit(const ColumnArray& d, int e) {
  if (e < 0 || e / 8 >= d.bytes) return false;
  return hostbridge::BooleanElement(d.data, e);
}

}  // namespace

void DrawTextInBox(const void* text, int length, const Rect& r, int justification, int baseline, int inset,
                   int lines) {
  // Missing or empty text draws nothing; the length is capped at 32767 for the 16-bit calls.
  if (!text || length <= 0) return;
  length = std::min(length, 32767);
  // A single line is drawn at the baseline. Justification 1 is left plus inset, 2 centres, and any
  // other value is right less inset. For example, text 40 wide in a box from 0 to 100 centres at x
  // = 31.
  if (lines == 1) {
    int width = TextWidth(text, 0, int16_t(length));
    int x;
    if (justification == 1) x = r.left + inset + 1;
    else if (justification == 2) x = (r.left + r.right - width) / 2 + 1;
    else x = r.right - inset - width;
    MoveTo(int16_t(std::clamp(x, -32768, 32767)), int16_t(r.top + baseline));
    DrawText(text, 0, int16_t(length));
    return;
  }
  FontInfo fi;
  GetFontInfo(&fi);
  Rect b = r;
  // The box top is raised so the first line's ascent reaches the baseline. The inset applies only
  // on the justified side; centred text and the other side keep 1 pixel.
  b.top = int16_t(r.top + baseline - fi.ascent);
  int16_t just;
  if (justification == 1) {
    b.left = int16_t(b.left + inset);
    b.right = int16_t(b.right - 1);
    just = teFlushLeft;
  } else if (justification == 2) {
    b.left = int16_t(b.left + 1);
    b.right = int16_t(b.right - 1);
    just = teCenter;
  } else {
    b.left = int16_t(b.left + 1);
    b.right = int16_t(b.right - inset);
    just = teFlushRight;
  }
  TETextBox(text, length, &b, just);
}

// Modes: 1 centres at natural size, 2 stretches to the cell, 3 shrinks to fit while keeping
// proportions, and any other mode draws at natural size from the top left.
Rect PictureDestination(int mode, int pw, int ph, const Rect& r) {
  int cw = r.right - r.left, ch = r.bottom - r.top;
  Rect p;
  switch (mode) {
    case 1: {
      int left = r.left + (cw - pw) / 2, top = r.top + (ch - ph) / 2;
      p = {int16_t(top), int16_t(left), int16_t(top + ph), int16_t(left + pw)};
      break;
    }
    case 2: p = r; break;
    case 3: {
      int w = std::min(cw, pw), h = std::min(ch, ph);
      // An empty picture or cell gives an empty rectangle at the cell's corner.
      if (pw <= 0 || ph <= 0 || w <= 0 || h <= 0) return {r.top, r.left, r.top, r.left};
      double ratio = double(pw) / double(ph);
      // For example, a 200×100 picture in an 80×60 cell gives w 80 and h 60; ratio 2 is at least
      // 80/60, so it draws 80 wide and 40 high.
      if (ratio >= double(w) / double(h)) p = {r.top, r.left, int16_t(r.top + int(w / ratio)), int16_t(r.left + w)};
      else p = {r.top, r.left, int16_t(r.top + h), int16_t(r.left + int(h * ratio))};
      break;
    }
    default: p = {r.top, r.left, int16_t(r.top + ph), int16_t(r.left + pw)}; break;
  }
  return p;
}

void DrawPictureInCell(Handle picture, const Rect& r, ConstStringPtr format) {
  if (!picture || !IsValidHandle(picture)) return;
  Rect frame;
  if (!GetPictureFrame(picture, &frame)) return;
  int32_t mode = 0;
  // A non-empty format is read as the mode number; otherwise the mode is 0.
  if (format && format[0]) StringToNum(format, &mode);
  Rect p = PictureDestination(int(mode), frame.right - frame.left, frame.bottom - frame.top, r);
  // The picture is clipped to the cell, so stretched or oversized pictures stay inside it.
  ClipScope clip(r);
  DrawPicture(picture, &p);
}

void DrawPopupArrow(AreaRecord* a, const Rect& z) {
  // When colour is available, the arrow is drawn in black and the port's fore and back colours are
  // restored afterwards.
  bool color = ColorAvailable();
  RGBColor fore, back;
  if (color) {
    GetForeColor(&fore);
    GetBackColor(&back);
    RGBForeColor(&kBlackColor);
  }
  int x = z.right - 20;
  // With several row lines, the arrow sits relative to the baseline. Otherwise it is centred on a
  // 13-pixel height: a rowHeight of 21 puts it at top + 4.
  int y = a->rowLines > 1 ? z.top + a->rowBaseline - 10 : z.top + (a->rowHeight - 13) / 2;
  Rect frame = {int16_t(y), int16_t(x), int16_t(y + 32), int16_t(x + 32)};
  {
    // The 32-pixel icon frame is clipped to its leftmost 17 pixels.
    ClipScope clip(Rect{int16_t(y), int16_t(x), int16_t(y + 32), int16_t(x + 17)});
    if (a->useModernPopup && color) {
      CIconHandle icon = GetCIcon(15020);
      if (icon) {
        PlotCIcon(&frame, icon);
        DisposeCIcon(icon);
      }
    } else {
      Handle icon = GetIcon(15023);
      if (icon) {
        PlotIcon(&frame, icon);
        DisposeHandle(icon);
      }
    }
  }
  if (color) {
    RGBForeColor(&fore);
    RGBBackColor(&back);
  }
}

void DrawCellValue(AreaRecord* a, int row, int column, const Rect& z) {
  ColumnRecord& c = Columns(a)[column];
  const ColumnArray& d = ColumnArrays(a)[column];
  if (!d.data) return;
  int slot = FieldModeSlot(a, row);  // field mode maps rows through the record window
  // Rows with no slot draw nothing. Element 0 is the spare slot, so slot s reads element s + 1.
  if (slot < 0) return;
  int e = slot + 1;
  Rect r = z;
  // Enterability modes 2 and 3 keep 20 pixels on the right for the pop-up arrow and clip the value
  // to the rest.
  bool popup = c.enterabilityMode == 2 || c.enterabilityMode == 3;
  std::optional<ClipScope> popupClip;
  if (popup) {
    r.right = int16_t(r.right - 20);
    popupClip.emplace(r);
  }
  int just = c.listJustification, base = a->rowBaseline, inset = a->rowInset;
  unsigned char text[256];
  text[0] = 0;
  const char* v = hostbridge::ElementAt(d, e);
  switch (d.kind) {
    case kTypeRealArray:
    case hostbridge::kKindReal8:
      if (v) {
        hostbridge::ValueToText(kTypeReal, v, c.format, 0, text);
        DrawCounted(text, r, just, base, inset, 1);
      }
      break;
    case kTypeIntegerArray:
      if (v) {
        hostbridge::ValueToText(kTypeInteger, v, c.format, 0, text);
        DrawCounted(text, r, just, base, inset, 1);
      }
      break;
    case kTypeLongintArray:
      if (v) {
        int32_t n = GetField<int32_t>(v, 0);
        // A zero is left blank when the format is at least 4 long, starts with '&/', and has '-'
        // as its fourth character.
        bool blank = c.format[0] >= 4 && c.format[1] == '&' && c.format[2] == '/' && c.format[4] == '-' && n == 0;
        if (!blank) {
          hostbridge::ValueToText(kTypeLongint, &n, c.format, 0, text);
          DrawCounted(text, r, just, base, inset, 1);
        }
      }
      break;
    case kTypeDateArray:
      if (v) {
        bool null = GetField<int16_t>(v, 0) == 0 && GetField<int16_t>(v, 2) == 0 && GetField<int16_t>(v, 4) == 0;
        // An all-zero date is skipped when the format is at least 2 long with '-' as its second
        // character. A non-empty format's first character minus '0' is passed on as a number.
        if (!(c.format[0] >= 2 && c.format[2] == '-' && null)) {
          hostbridge::ValueToText(kTypeDate, v, c.format, c.format[0] ? c.format[1] - '0' : 0, text);
          DrawCounted(text, r, just, base, inset, 1);
        }
      }
      break;
    case kTypeTextArray:
      if (v) {
        // A text element holds a 16-bit length and then a handle. The draw uses the smaller of
        // that length and the handle's size, with the handle locked only while drawing.
        int len = GetField<int16_t>(v, 0);
        Handle h = GetField<uint32_t>(v, 2);
        Size n = h ? GetHandleSize(h) : 0;
        if (h && n > 0 && len > 0) {
          int8_t state = HGetState(h);
          HLock(h);
          DrawTextInBox(DerefHandle(h), int(std::min<Size>(len, n)), r, just, base, inset, a->rowLines);
          HSetState(h, state);
        }
      }
      break;
    case kTypePictureArray:
      if (v) {
        Rect p = r;
        p.left = int16_t(p.left + a->rowInset);
        // The picture box is inset by rowInset on the left and by half the row padding top and
        // bottom, plus one pixel when a divider pattern is set. The last locked column also gives
        // up one pixel on the right.
        if (column + 1 == a->lockedColumns) p.right = int16_t(p.right - 1);
        p.top = int16_t(p.top + a->rowPadding / 2);
        p.bottom = int16_t(p.bottom - (a->rowPadding + 1) / 2 - (a->rowDividerPatternSet ? 1 : 0));
        DrawPictureInCell(GetField<uint32_t>(v, 0), p, c.format);
      }
      break;
    case kTypeStringArray:
      if (v) {
        unsigned char value[256];
        // The count is capped at the element size less its count byte, so the copy stays inside
        // the element.
        value[0] = uint8_t(std::min<int>(uint8_t(v[0]), d.elementSize - 1));
        std::memcpy(value + 1, v + 1, value[0]);
        if (c.format[0]) {
          ApplyPlaceholderFormat(value, c.format, text);
          DrawCounted(text, r, just, base, inset, a->rowLines);
        } else {
          DrawCounted(value, r, just, base, inset, a->rowLines);
        }
      }
      break;
    case kTypeBooleanArray: {
      const unsigned char* t = c.format;
      // The format holds two counted strings back to back, the true label and then the false
      // label. A false label that would run past the field is replaced by an empty one.
      const unsigned char* f = c.format + 1 + c.format[0];
      if (f + f[0] >= c.format + sizeof c.format) f = reinterpret_cast<const unsigned char*>("");
      DrawCounted(Bit(d, e) ? t : f, r, just, base, inset, 1);
      break;
    }
    default: break;
  }
  if (popup) {
    // The value's clip ends before the arrow is drawn, because the arrow is placed in the full
    // rectangle z.
    popupClip.reset();
    DrawPopupArrow(a, z);
  }
}

}  // namespace gridora
