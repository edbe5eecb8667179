// The pen and colours of the current port: pen position, size, mode and
// pattern, lines (drawn, or recorded into an open polygon, region or
// picture), fore and back colours, and single pixels in local coordinates.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/graphics/draw_internal.h"
#include "platform/graphics/quickdraw.h"

using namespace qd;

namespace {

// Only HasColorQD reads this flag and only SetColorQDAvailable changes it; the pen and pixel calls
// here draw the same way whatever its value.
bool gColorQD = true;

}  // namespace

// Builds, in local coordinates, the area the pen covers moving from a to b. A pen with a zero or
// negative side gives an empty region, so nothing is drawn.
void qd::LineRegion(const GrafPort* p, Point a, Point b, pixman_region32_t* out) {
  int32_t pw = p->pen.pnSize.h, ph = p->pen.pnSize.v;
  pixman_region32_clear(out);
  if (pw <= 0 || ph <= 0) return;
  int32_t x0 = a.h, y0 = a.v, x1 = b.h, y1 = b.v;
  // A horizontal or vertical line is one rectangle extended by the pen size. For example, (h 10, v
  // 5) to (h 20, v 5) with a 2x3 pen gives x 10..22, y 5..8.
  if (x0 == x1 || y0 == y1) {
    pixman_region32_fini(out);
    pixman_region32_init_rect(out, std::min(x0, x1), std::min(y0, y1), uint32_t(std::abs(x1 - x0) + pw),
                              uint32_t(std::abs(y1 - y0) + ph));
    return;
  }
  std::vector<pixman_box32_t> boxes;
  int32_t dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  // The Bresenham error term: each step moves x, y or both so that the walk lands exactly on (x1,
  // y1).
  int32_t err = dx - dy;
  int32_t x = x0, y = y0;
  // Only the pen's footprints on the port's pixels are kept: a long line
  // drawn with a big pen gives many overlapping boxes, and the region built
  // from them costs far more than the walk along the line.
  const int32_t left = p->originH, top = p->originV, right = left + p->width, bottom = top + p->height;
  for (;;) {
    // The bounds are the port's buffer in local coordinates, from originH to originH + width. A
    // footprint is kept if any part of it overlaps them, so pieces that enter from off-screen
    // still show.
    if (x < right && x + pw > left && y < bottom && y + ph > top) boxes.push_back({x, y, x + pw, y + ph});
    if (x == x1 && y == y1) break;
    int32_t e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
  pixman_region32_fini(out);
  pixman_region32_init_rects(out, boxes.data(), int(boxes.size()));
}

// ---- Pen and colours ---------------------------------------------------------

void MoveTo(int16_t h, int16_t v) {
  if (!gPort) return;
  // Point is initialised vertical first, as the other Point literals here are.
  gPort->pen.pnLoc = {v, h};
}
void Move(int16_t dh, int16_t dv) {
  if (!gPort) return;
  // Clamp16 stops a large offset from wrapping past the 16-bit range; the pen stops at the edge
  // instead.
  MoveTo(Clamp16(gPort->pen.pnLoc.h + dh), Clamp16(gPort->pen.pnLoc.v + dv));
}

void LineTo(int16_t h, int16_t v) {
  GrafPort* p = gPort;
  if (!p) return;
  Point from = p->pen.pnLoc, to{v, h};
  // The pen moves before any branch, so a line that is recorded, sent to a picture or hidden still
  // advances the position.
  p->pen.pnLoc = to;
  if (gPolyRec.open) {
    // On the first line of a polygon, the pen's starting point is stored as well, so the polygon
    // begins where the pen was.
    if (gPolyRec.points.empty()) gPolyRec.points.push_back(from);
    gPolyRec.points.push_back(to);
    return;
  }
  if (gRgnRec.open) {
    // Lines become edges that are filled even-odd when the region is closed, not pen footprints.
    gRgnRec.edges.push_back({from.h, from.v, to.h, to.v});
    return;
  }
  if (p->picture) {
    p->picture->LineOp(p, from, to);
    return;
  }
  // After HidePen the pen still moves but nothing is drawn.
  if (!PenDraws(p)) return;
  Region rgn;
  LineRegion(p, from, to, &rgn);
  DrawLocalRegion(p, &rgn, kFrame, nullptr);
}

void Line(int16_t dh, int16_t dv) {
  if (!gPort) return;
  LineTo(Clamp16(gPort->pen.pnLoc.h + dh), Clamp16(gPort->pen.pnLoc.v + dv));
}

void GetPen(Point* pt) {
  if (gPort && pt) *pt = gPort->pen.pnLoc;
}
void PenSize(int16_t width, int16_t height) {
  // Negative sizes become 0, and a zero-sized pen then draws nothing because LineRegion returns
  // empty.
  if (gPort) gPort->pen.pnSize = {std::max<int16_t>(0, height), std::max<int16_t>(0, width)};
}
void PenMode(int16_t mode) {
  // A mode outside 0..15 is ignored and the previous mode stays.
  if (gPort && mode >= 0 && mode <= 15) gPort->pen.pnMode = mode;
}
void PenPat(const Pattern* pat) {
  if (gPort && pat) gPort->pen.pnPat = *pat;
}
void PenNormal() {
  if (!gPort) return;
  gPort->pen.pnSize = {1, 1};
  gPort->pen.pnMode = patCopy;
  gPort->pen.pnPat = kBlackPat;
}
void HidePen() {
  // This is a counter, not a flag: two HidePen calls need two ShowPen calls before PenDraws allows
  // drawing again.
  if (gPort) --gPort->penVis;
}
void ShowPen() {
  if (gPort) ++gPort->penVis;
}
void GetPenState(PenState* s) {
  if (gPort && s) *s = gPort->pen;
}
void SetPenState(const PenState* s) {
  if (!gPort || !s) return;
  gPort->pen = *s;
  // A saved state with a bad mode is repaired to patCopy rather than rejected, so the rest of the
  // state is still restored.
  if (gPort->pen.pnMode < 0 || gPort->pen.pnMode > 15) gPort->pen.pnMode = patCopy;
}
void BackPat(const Pattern* pat) {
  if (gPort && pat) gPort->bkPat = *pat;
}

void RGBForeColor(const RGBColor* c) {
  if (gPort && c) gPort->fore = *c;
}
void RGBBackColor(const RGBColor* c) {
  if (gPort && c) gPort->back = *c;
}
void GetForeColor(RGBColor* c) {
  if (gPort && c) *c = gPort->fore;
}
void GetBackColor(RGBColor* c) {
  if (gPort && c) *c = gPort->back;
}
bool HasColorQD() { return gColorQD; }
void SetColorQDAvailable(bool on) { gColorQD = on; }

void GetCPixel(int16_t h, int16_t v, RGBColor* c) {
  GrafPort* p = gPort;
  if (!c) return;
  *c = {0xFFFF, 0xFFFF, 0xFFFF};
  if (!p) return;
  int32_t x = h - p->originH, y = v - p->originV;
  // This tests only the buffer bounds, not the clip, so a pixel outside the clip but inside the
  // buffer can still be read.
  if (x < 0 || y < 0 || x >= p->width || y >= p->height) return;
  *c = qd::ColorOf(p, qd::ReadPixel(p, x, y));
}

void SetCPixel(int16_t h, int16_t v, const RGBColor* c) {
  GrafPort* p = gPort;
  if (!p || !c) return;
  int32_t x = h - p->originH, y = v - p->originV;
  // Writes are limited to the effective clip, which already lies inside the buffer, so no separate
  // bounds test is needed.
  if (!pixman_region32_contains_point(const_cast<pixman_region32_t*>(qd::EffectiveClip(p)), x, y, nullptr)) return;
  qd::WritePixel(p, x, y, qd::PixelFor(p, *c));
}
