// Everything of an area but the list body: background, separators, border
// and focus frame, headers with the sort marks, footers and corner boxes.
#include <algorithm>

#include "gridora/paint/paint.h"
#include "gridora/paint/scroll_bar_controls.h"
#include "gridora/records/area_window.h"
#include "gridora/records/color_lookup.h"
#include "platform/graphics/quickdraw.h"
#include "platform/memory/handles.h"
#include "platform/strings/pstrings.h"
#include "platform/text/text.h"

namespace gridora {
namespace {

// The width of the scroll-bar strip that the frame and border reserve below the footers and that
// the band boxes take beside the headers and footers.
constexpr int kBarWidth = 15;

// Leaves the pen at (h2, v2), so a following LineTo continues the same polyline, as PaintAreaFrame
// and PaintAreaBorder rely on.
void Line(int h1, int v1, int h2, int v2) {
  MoveTo(int16_t(h1), int16_t(v1));
  LineTo(int16_t(h2), int16_t(v2));
}

// Without colour, the port keeps whatever foreground it has.
void Fore(const RGBColor& c, bool color) {
  if (color) RGBForeColor(&c);
}

// The back colour stays set after the erase, so text drawn next uses it as its background.
void EraseIn(const Rect& r, const RGBColor& c) {
  RGBBackColor(&c);
  EraseRect(&r);
}

enum class Band { kHeader, kFooter };

// Paints one band column by column: the fill and text first, then either a bevel (modern header
// look) or a divider, and finally the lock line across the whole band. The scope restores colours,
// clip and pen on every return, including the early one when there are no columns.
void PaintBand(AreaRecord* a, Band band) {
  bool header = band == Band::kHeader;
  const Rect& bandRect = header ? a->headerRect : a->footerRect;
  ColumnRecord* cols = Columns(a);
  PaintScope scope;
  bool color = scope.color;
  bool modern = header && a->useModernLook && color;
  if (!cols) return;
  // The last painted column: the last one not scrolled out.
  int lastPainted = -1;
  // The last painted column is found first, because that column's fill and bevel stretch to the
  // band's right edge.
  for (int i = a->firstColumn; i <= a->lastColumn; ++i)
    if (!a->scrolledOut[i]) lastPainted = i;
  int firstPainted = -1;
  for (int i = a->firstColumn; i <= a->lastColumn; ++i) {
    if (a->scrolledOut[i]) continue;
    if (firstPainted < 0) firstPainted = i;
    ColumnRecord& c = cols[i];
    // A sort mark is shown only when the area has more than one column.
    bool sorted = header && i == a->sortIndicatorColumn && a->columnCount > 1;
    Rect h = {bandRect.top, a->columnEdge[i], bandRect.bottom, int16_t(a->columnEdge[i] + c.width)};
    // Columns 5 pixels wide or narrower get no fill and no text, only their divider or bevel.
    if (c.width > 5) {
      Rect k = h;
      // With a patterned divider the column's first pixel belongs to that divider, so the fill
      // skips it.
      if (a->columnDividerPatternSet) k.left = int16_t(k.left + 1);
      if (i == lastPainted) k.right = bandRect.right;
      ClipRect(&k);
      if (color) {
        RGBForeColor(header ? &c.headerForeColor : &c.footerForeColor);
        RGBBackColor(modern ? &kModernHeaderGrey : header ? &c.headerBackColor : &c.footerBackColor);
      }
      EraseRect(&k);
      int16_t style = header ? c.headerStyle : c.footerStyle;
      TextFont(header ? c.headerFont : c.footerFont);
      TextSize(header ? c.headerSize : c.footerSize);
      if (sorted) {
        if (modern) {
          // In the modern look the sorted header is refilled in the shadow grey. That grey also
          // stays as the back colour for its text.
          EraseIn(k, kBevelShadowGrey);
        } else {
          // In the classic look the sorted header instead toggles face bit 4 of the column's
          // style.
          style = int16_t(style ^ 4);
        }
      }
      TextFace(style);
      int just = header ? c.headerJustification : c.footerJustification;
      // With pixel widths shown, each header shows its column's width as a one-line number instead
      // of its text.
      if (header && a->pixelWidthShown) {
        Str255 n;
        NumToString(c.width, n);
        DrawTextInBox(n + 1, n[0], h, just, a->headerBaseline, a->headerInset, 1);
      } else {
        const unsigned char* t = header ? c.headerText : c.footerText;
        DrawTextInBox(t + 1, t[0], h, just, header ? a->headerBaseline : a->footerBaseline,
                      header ? a->headerInset : a->footerInset, header ? a->headerLines : a->footerLines);
      }
    }
    // The bevel is an outline-grey left and bottom edge, a light inner top-left and a shadow inner
    // bottom-right. The sorted column swaps in the pressed greys to look pushed in. The clip grows
    // one pixel down, and one to the right except on the last column, because these lines lie on
    // b.bottom and b.right. The first column also reaches one pixel left.
    if (modern) {
      PenPat(&kBlackPat);
      Rect b = h;
      if (i == firstPainted) b.left = int16_t(h.left - 1);
      if (i == lastPainted) b.right = bandRect.right;
      Rect clip = b;
      clip.bottom = int16_t(clip.bottom + 1);
      if (i != lastPainted) clip.right = int16_t(clip.right + 1);
      ClipRect(&clip);
      RGBForeColor(&kOutlineGrey);
      MoveTo(b.left, b.top);
      LineTo(b.left, b.bottom);
      LineTo(b.right, b.bottom);
      RGBForeColor(sorted ? &kPressedLightGrey : &kWhiteColor);
      MoveTo(int16_t(b.left + 1), int16_t(b.bottom - 2));
      LineTo(int16_t(b.left + 1), b.top);
      LineTo(int16_t(b.right - 2), b.top);
      RGBForeColor(sorted ? &kPressedShadowGrey : &kBevelShadowGrey);
      MoveTo(int16_t(b.right - 1), int16_t(b.top + 1));
      LineTo(int16_t(b.right - 1), int16_t(b.bottom - 1));
      LineTo(int16_t(b.left + 2), int16_t(b.bottom - 1));
    } else if (i != lastPainted) {
      // A patterned divider is the next column's first pixel, in line with
      // the list's; a plain one is this column's last.
      int x = h.right - 1;
      if (a->columnDividerPatternSet) {
        PenPat(reinterpret_cast<const Pattern*>(a->columnDividerPattern));
        Fore(a->columnDividerColor, color);
        Rect k = h;
        k.right = int16_t(k.right + 1);
        ClipRect(&k);
        x = h.right;
      } else {
        Fore(kBlackColor, color);
        ClipRect(&h);
      }
      Line(x, h.top, x, h.bottom);
      PenPat(&kBlackPat);
    }
  }
  // The lock line.
  PenPat(&kBlackPat);
  Fore(kBlackColor, color);
  ClipRect(&bandRect);
  // The lock line is drawn after all columns so that it lies on top, one pixel left of the first
  // scrolling column's edge.
  int x = a->columnEdge[a->firstScrollColumn] - 1;
  Line(x, bandRect.top, x, bandRect.bottom);
}

}  // namespace

// Colour availability is checked once, and the colours are saved only when it is present. The pen
// is normalised both on entry and on exit.
PaintScope::PaintScope() : color(ColorAvailable()) {
  if (color) {
    GetForeColor(&fore_);
    GetBackColor(&back_);
  }
  PenNormal();
}

PaintScope::~PaintScope() {
  if (color) {
    RGBForeColor(&fore_);
    RGBBackColor(&back_);
  }
  Rect port;
  GetPortBounds(CurrentPort(), &port);
  ClipRect(&port);
  PenNormal();
}

void PaintAreaFrame(AreaRecord* a, const Rect& r) {
  PaintScope scope;
  Rect e = r;
  // Erases from the top of r down to the footers' bottom, plus the horizontal bar's height when
  // that bar is shown.
  e.bottom = int16_t(a->footerRect.bottom + (a->hScrollShown ? kBarWidth : 0));
  if (scope.color) RGBBackColor(&kWhiteColor);
  EraseRect(&e);
  Fore(kBlackColor, scope.color);
  // The line under the headers is drawn only in the classic look with headers showing.
  if (!a->hideHeaders && !a->useModernLook) Line(r.left, a->headerRect.bottom, r.right, a->headerRect.bottom);
  Line(r.left, a->listRect.bottom, a->listRect.right, a->listRect.bottom);
  // Continues from the list's right end, where the previous Line left the pen, out to r.right.
  if (a->hScrollBar) LineTo(r.right, a->listRect.bottom);
  if (a->showFooters) Line(r.left, a->footerRect.bottom, r.right, a->footerRect.bottom);
  if (a->hScrollShown && scope.color) {
    // The strip left of the lock box runs from r.left to lockBox.left, starting one pixel below
    // the box's top.
    Rect strip = {int16_t(a->lockBox.top + 1), r.left, a->lockBox.bottom, a->lockBox.left};
    EraseIn(strip, a->lowerLeftColor);
  }
  FillRect(&a->lockBox, &kBlackPat);
  if (scope.color) EraseIn(a->lowerRightBox, a->lowerRightColor);
  // Draws a left edge line and two diagonals across the lower-right box, so that box shows an X.
  if (a->displayPixelWidth) {
    const Rect& b = a->lowerRightBox;
    Line(b.left - 1, b.top - 1, b.left - 1, b.bottom);
    Line(b.left - 1, b.top - 1, b.right, b.bottom);
    Line(b.right, b.top - 1, b.left - 1, b.bottom);
  }
}

void PaintAreaBorder(AreaRecord* a, const Rect& area, bool updating) {
  PaintScope scope;
  bool color = scope.color;
  Rect r = area;
  // With headers hidden the border starts one pixel lower.
  if (a->hideHeaders) r.top = int16_t(r.top + 1);
  r.right = int16_t(r.right - 1);
  r.bottom = int16_t(a->footerRect.bottom + (a->hScrollShown ? kBarWidth : 0));
  // The frame goes one pixel outside the computed rectangle, and the inset afterwards returns r to
  // its inner size.
  InsetRect(&r, -1, -1);
  ClipRect(&r);
  Fore(kBlackColor, color);
  FrameRect(&r);
  InsetRect(&r, 1, 1);
  // The modern look adds a sunken bevel two pixels further out: shadow on the top and left, white
  // on the right and bottom.
  if (a->useModernLook && color) {
    InsetRect(&r, -2, -2);
    ClipRect(&r);
    RGBForeColor(&kBevelShadowGrey);
    Line(r.left, r.bottom - 1, r.left, r.top);
    LineTo(int16_t(r.right - 1), r.top);
    RGBForeColor(&kWhiteColor);
    Line(r.right - 1, r.top, r.right - 1, r.bottom - 1);
    LineTo(r.left, int16_t(r.bottom - 1));
    InsetRect(&r, 2, 2);
    RGBForeColor(&kBlackColor);
  }
  // Selection frame by mode. Mode 1 is a one-pixel frame 2 pixels out and mode 2 a two-pixel frame
  // 4 pixels out. Mode 3 is a bevelled frame 4 pixels out and needs colour. With focus the frame
  // is drawn in black. Without focus and not updating, the frame's area is invalidated and drawn
  // with the white pattern. While updating, an unfocused frame is left alone.
  switch (a->areaSelectedMode) {
    case 1:
    case 2: {
      int grow = a->areaSelectedMode == 1 ? 2 : 4;
      InsetRect(&r, int16_t(-grow), int16_t(-grow));
      ClipRect(&r);
      if (a->areaSelectedMode == 2) PenSize(2, 2);
      if (a->hasFocus) {
        PenPat(&kBlackPat);
        FrameRect(&r);
      } else if (!updating) {
        PenPat(&kWhitePat);
        InvalidateRect(a, &r);
        FrameRect(&r);
      }
      break;
    }
    case 3: {
      if (!color) break;
      InsetRect(&r, -4, -4);
      ClipRect(&r);
      if (a->hasFocus) {
        PenPat(&kBlackPat);
      } else if (!updating) {
        PenPat(&kWhitePat);
        InvalidateRect(a, &r);
      } else {
        break;
      }
      RGBForeColor(&kBlackColor);
      FrameRect(&r);
      InsetRect(&r, 1, 1);
      RGBForeColor(&kWhiteColor);
      Line(r.left, r.bottom - 1, r.left, r.top);
      LineTo(int16_t(r.right - 1), r.top);
      RGBForeColor(&kBevelShadowGrey);
      Line(r.right - 1, r.top, r.right - 1, r.bottom - 1);
      LineTo(r.left, int16_t(r.bottom - 1));
      break;
    }
    default: break;
  }
}

void PaintHeaders(AreaRecord* a) {
  if (a->hideHeaders) return;
  PaintBand(a, Band::kHeader);
  PaintScope scope;
  bool color = scope.color;
  bool modern = a->useModernLook && color;
  if (a->verticalBarShown && color) {
    Rect box = {a->headerRect.top, a->headerRect.right, a->headerRect.bottom,
                int16_t(a->headerRect.right + kBarWidth)};
    ClipRect(&box);
    EraseIn(box, modern ? kModernHeaderGrey : a->upperRightColor);
  }
  const Rect& u = a->upperRightBox;
  // The sort-direction triangle is drawn as four horizontal lines two pixels apart. When
  // sortOrder[0] > 0 they widen downward, otherwise they narrow. For a box with top 0, bottom 16
  // and right 100, x0 is 89 and the lines fall at y 5, 7, 9 and 11. A nonzero second sort order
  // adds a short dash at y0 + 8.
  if (a->showSortDirIndicator && a->sortIndicatorColumn >= 0 && !EmptyRect(&u)) {
    int t = u.top, l = u.left, b = u.bottom, r = u.right;
    PenPat(&kBlackPat);
    Fore(modern ? kOutlineGrey : kBlackColor, color);
    ClipRect(&u);
    Line(l, t, l, b);
    int x0 = r - 11, y0 = (t + b) / 2 - 3;
    if (a->sortOrder[0] > 0) {
      Line(x0 + 3, y0, x0 + 4, y0);
      Line(x0 + 2, y0 + 2, x0 + 5, y0 + 2);
      Line(x0 + 1, y0 + 4, x0 + 6, y0 + 4);
      Line(x0, y0 + 6, x0 + 7, y0 + 6);
    } else {
      Line(x0, y0, x0 + 7, y0);
      Line(x0 + 1, y0 + 2, x0 + 6, y0 + 2);
      Line(x0 + 2, y0 + 4, x0 + 5, y0 + 4);
      Line(x0 + 3, y0 + 6, x0 + 4, y0 + 6);
    }
    if (a->sortOrder[1] != 0) Line(x0 + 6, y0 + 8, x0 + 7, y0 + 8);
    if (modern) {
      RGBForeColor(&kWhiteColor);
      Line(l + 1, b - 2, l + 1, t);
      LineTo(int16_t(r - 2), int16_t(t));
      RGBForeColor(&kBevelShadowGrey);
      Line(r - 1, t + 1, r - 1, b - 1);
      LineTo(int16_t(l + 2), int16_t(b - 1));
    }
  }
}

void PaintFooters(AreaRecord* a) {
  if (!a->showFooters) return;
  PaintBand(a, Band::kFooter);
  PaintScope scope;
  // The box beside the footers is painted only when the horizontal bar shows or pixel widths are
  // not displayed.
  if (a->verticalBarShown && scope.color && (a->hScrollShown || !a->displayPixelWidth)) {
    Rect box = {a->footerRect.top, a->footerRect.right, a->footerRect.bottom,
                int16_t(a->footerRect.right + kBarWidth)};
    ClipRect(&box);
    EraseIn(box, a->nextToFooterColor);
  }
}

// Saves each column array handle's state before LockColumnArrays changes it, so the destructor can
// put each one back.
ArraysLock::ArraysLock(AreaRecord* a) {
  int total = TotalColumns(a);
  ColumnRecord* cols = Columns(a);
  for (int i = 0; cols && i < total; ++i)
    if (cols[i].arrayRef) states_[i] = HGetState(cols[i].arrayRef);
  LockColumnArrays(a);
}

// Looks the area up again through CurrentArea rather than keeping the constructor's, so the
// current area must stay the same while the lock lives.
ArraysLock::~ArraysLock() {
  AreaRecord* a = CurrentArea();
  int total = TotalColumns(a);
  ColumnRecord* cols = Columns(a);
  for (int i = 0; cols && i < total; ++i)
    if (cols[i].arrayRef) {
      HSetState(cols[i].arrayRef, states_[i]);
      // The address is only good while the array stays locked.
      if (!(states_[i] & kHandleLockedBit)) ColumnArrays(a)[i].data = nullptr;
    }
}

// The order is frame, border, bands, list, then scroll bars. drawPort is set before PaintList
// because PaintRows aligns the divider patterns to that port. The border is painted as an update,
// so an unfocused frame is not erased or invalidated here.
void PaintArea(AreaRecord* a) {
  if (a->window) SetPort(a->window);
  ArraysLock lock(a);
  Rect r = a->areaRect;
  PaintAreaFrame(a, r);
  PaintAreaBorder(a, r, true);
  PaintHeaders(a);
  PaintFooters(a);
  a->drawPort = CurrentPort();
  PaintList(a);
  ShowScrollBars(a);
}

void DrawFocusFrame(AreaRecord* a, bool) {
  if (a->window) SetPort(a->window);
  // Painting as a non-update makes an unfocused frame get drawn in white and invalidated. The on
  // flag itself is not used.
  PaintAreaBorder(a, a->areaRect, false);
}

}  // namespace gridora
