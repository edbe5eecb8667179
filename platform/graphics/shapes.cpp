// Drawing shapes on the current port: rectangles, ovals, rounded
// rectangles, arcs and regions, each framed, painted, erased, inverted or
// filled. Frames drawn while a region is being recorded become its
// outlines; while a picture is being recorded, rectangles and ovals are
// handed to it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/draw_internal.h"
#include "platform/graphics/quickdraw.h"

using namespace qd;

// Draws a region given in the port's local coordinates with the colours, pen and background of
// port p. Nothing is drawn when PenDraws rejects the port, and the region is not converted or
// filled in that case.
void qd::DrawLocalRegion(GrafPort* p, pixman_region32_t* local, Verb verb, const Pattern* pat) {
  if (!PenDraws(p)) return;
  qd::ToDevice(p, local);
  switch (verb) {
    case kFrame:
    // A frame is filled exactly like paint, because the callers have already reduced the shape to
    // its outline. Only the pen's pattern and mode differ from erase and fill.
    case kPaint: qd::FillDeviceRegion(p, local, p->pen.pnPat, p->pen.pnMode, p->fore, p->back); break;
    // Erase ignores the pen mode and copies the port's background pattern.
    case kErase: qd::FillDeviceRegion(p, local, p->bkPat, patCopy, p->fore, p->back); break;
    case kInvert: qd::InvertDeviceRegion(p, local); break;
    // Fill copies the caller's pattern, so pat must be non-null here. The public Fill entry points
    // check for that, while the frame path passes nullptr safely because it never reaches this
    // case.
    case kFill: qd::FillDeviceRegion(p, local, *pat, patCopy, p->fore, p->back); break;
  }
}

namespace {

// The frame of a shape: the shape minus the shape inset by the pen size.
template <typename ShapeFn>
void FrameShape(GrafPort* p, const Rect& r, ShapeFn shape, pixman_region32_t* out) {
  // The outer shape is built before the pen check, so a zero or negative pen dimension still costs
  // one shape build. It then yields an empty frame.
  Region outer, inner;
  shape(r, &outer);
  int32_t pw = p->pen.pnSize.h, ph = p->pen.pnSize.v;
  if (pw <= 0 || ph <= 0) {
    pixman_region32_clear(out);
    return;
  }
  Rect in = r;
  int32_t w = int32_t(r.right) - r.left, h = int32_t(r.bottom) - r.top;
  // An inner shape is cut out only when both pen dimensions fit twice into the shape. For example,
  // a 10-pixel-wide rect with a 5-pixel pen fails the test (2*5 = 10 is not < 10), so it gets no
  // inner shape.
  if (2 * pw < w && 2 * ph < h) {
    in.left = Clamp16(r.left + pw);
    in.right = Clamp16(r.right - pw);
    in.top = Clamp16(r.top + ph);
    in.bottom = Clamp16(r.bottom - ph);
    shape(in, &inner);
  }
  pixman_region32_subtract(out, &outer, &inner);
}

}  // namespace

// An oval is a rounded rectangle whose corner width and height equal the whole rect's width and
// height.
void qd::OvalShape(const Rect& r, pixman_region32_t* out) {
  qd::RoundRectRegion(&r, int32_t(r.right) - r.left, int32_t(r.bottom) - r.top, out);
}

namespace {

// Checks run in a fixed order. First, a frame while a region is recording toggles the rect into
// it. Next, any other verb while a region or polygon is recording does nothing. Then an open
// picture receives the operation. Only after all of these is the rect drawn.
void DoRect(const Rect* r, Verb verb, const Pattern* pat) {
  GrafPort* p = gPort;
  if (!p || !r) return;
  if (gRgnRec.open && verb == kFrame) {
    Region rr;
    qd::RectToRegion(r, &rr);
    // The XOR is built by hand as (acc ∪ rect) − (acc ∩ rect), so framing the same rect twice
    // removes it from the region again.
    pixman_region32_t tmp;
    pixman_region32_init(&tmp);
    pixman_region32_union(&tmp, &gRgnRec.acc, &rr);
    Region both;
    pixman_region32_intersect(&both, &gRgnRec.acc, &rr);
    pixman_region32_subtract(&gRgnRec.acc, &tmp, &both);
    pixman_region32_fini(&tmp);
    return;
  }
  // Only frames contribute to an open region; painting, erasing, inverting or filling while a
  // region or polygon is recording has no effect.
  if (gPolyRec.open || gRgnRec.open) return;
  if (p->picture) {
    p->picture->RectOp(p, verb, *r, pat);
    return;
  }
  Region rgn;
  if (verb == kFrame) {
    FrameShape(
        p, *r, [](const Rect& rr, pixman_region32_t* o) { qd::RectToRegion(&rr, o); }, &rgn);
  } else {
    qd::RectToRegion(r, &rgn);
  }
  DrawLocalRegion(p, &rgn, verb, pat);
}

void DoRoundRect(const Rect* r, int32_t ow, int32_t oh, Verb verb, const Pattern* pat, bool oval) {
  GrafPort* p = gPort;
  if (!p || !r) return;
  // For ovals the lambda ignores ow and oh, so the public oval calls may pass zeros.
  auto shape = [ow, oh, oval](const Rect& rr, pixman_region32_t* o) {
    if (oval) OvalShape(rr, o);
    else qd::RoundRectRegion(&rr, ow, oh, o);
  };
  // While a region is recording, the whole filled shape is XORed in, not only its pen outline.
  if (gRgnRec.open && verb == kFrame) {
    Region s;
    shape(*r, &s);
    XorInto(&gRgnRec.acc, &s);
    return;
  }
  if (gPolyRec.open || gRgnRec.open) return;
  // With a picture open, ovals are handed to it and nothing is drawn directly.
  if (oval && p->picture) {
    p->picture->OvalOp(p, verb, *r, pat);
    return;
  }
  if (p->picture) return;  // rounded rectangles are not recorded
  Region rgn;
  if (verb == kFrame) {
    FrameShape(p, *r, shape, &rgn);
  } else {
    shape(*r, &rgn);
  }
  DrawLocalRegion(p, &rgn, verb, pat);
}

// Only the frame verb may feed an open region; every other verb is dropped while a region or
// polygon is recording.
void DoRgn(RgnHandle h, Verb verb, const Pattern* pat) {
  GrafPort* p = gPort;
  if (!p) return;
  Region rgn;
  qd::LoadRgn(h, &rgn);
  if (verb == kFrame) {
    if (gRgnRec.open) {
      // The whole region is XORed into the recording, not an outline of it.
      XorInto(&gRgnRec.acc, &rgn);
      return;
    }
    if (gPolyRec.open) return;
    // Frame: the region minus the region shrunk by the pen size.
    Region inner;
    pixman_region32_copy(&inner, &rgn);
    Region tmp;
    pixman_region32_copy(&tmp, &rgn);
    int32_t pw = p->pen.pnSize.h, ph = p->pen.pnSize.v;
    // With a zero or negative pen dimension, nothing is drawn.
    if (pw <= 0 || ph <= 0) return;
    // Erode by intersecting shifted copies.
    for (int32_t dx = -pw; dx <= pw; dx += pw) {
      for (int32_t dy = -ph; dy <= ph; dy += ph) {
        Region s;
        pixman_region32_copy(&s, &tmp);
        pixman_region32_translate(&s, dx, dy);
        pixman_region32_intersect(&inner, &inner, &s);
      }
    }
    Region frame;
    pixman_region32_subtract(&frame, &rgn, &inner);
    DrawLocalRegion(p, &frame, kFrame, nullptr);
    return;
  }
  if (gPolyRec.open || gRgnRec.open) return;
  DrawLocalRegion(p, &rgn, verb, pat);
}

}  // namespace

// ---- Shapes ------------------------------------------------------------------

void FrameRect(const Rect* r) { DoRect(r, kFrame, nullptr); }
void PaintRect(const Rect* r) { DoRect(r, kPaint, nullptr); }
void EraseRect(const Rect* r) { DoRect(r, kErase, nullptr); }
void InvertRect(const Rect* r) { DoRect(r, kInvert, nullptr); }
// A null pattern makes every Fill call a no-op, which keeps DrawLocalRegion from dereferencing it.
void FillRect(const Rect* r, const Pattern* pat) {
  if (pat) DoRect(r, kFill, pat);
}

void FrameOval(const Rect* r) { DoRoundRect(r, 0, 0, kFrame, nullptr, true); }
void PaintOval(const Rect* r) { DoRoundRect(r, 0, 0, kPaint, nullptr, true); }
void EraseOval(const Rect* r) { DoRoundRect(r, 0, 0, kErase, nullptr, true); }
void InvertOval(const Rect* r) { DoRoundRect(r, 0, 0, kInvert, nullptr, true); }
void FillOval(const Rect* r, const Pattern* pat) {
  if (pat) DoRoundRect(r, 0, 0, kFill, pat, true);
}

void FrameRoundRect(const Rect* r, int16_t ow, int16_t oh) { DoRoundRect(r, ow, oh, kFrame, nullptr, false); }
void PaintRoundRect(const Rect* r, int16_t ow, int16_t oh) { DoRoundRect(r, ow, oh, kPaint, nullptr, false); }
void EraseRoundRect(const Rect* r, int16_t ow, int16_t oh) { DoRoundRect(r, ow, oh, kErase, nullptr, false); }
void InvertRoundRect(const Rect* r, int16_t ow, int16_t oh) { DoRoundRect(r, ow, oh, kInvert, nullptr, false); }
void FillRoundRect(const Rect* r, int16_t ow, int16_t oh, const Pattern* pat) {
  if (pat) DoRoundRect(r, ow, oh, kFill, pat, false);
}

// ---- Arcs --------------------------------------------------------------------

namespace {
// The pixels of a shape region whose centres lie in the wedge of an arc.
void ArcWedge(const Rect& r, int32_t start, int32_t arc, pixman_region32_t* shape) {
  // A zero arc selects nothing.
  if (arc == 0) {
    pixman_region32_clear(shape);
    return;
  }
  // A full turn or more leaves the shape unchanged.
  if (arc >= 360 || arc <= -360) return;
  // A negative arc runs counter-clockwise, so it is turned into the equivalent clockwise arc. For
  // example, start 90 with arc −45 becomes start 45 with arc 45.
  if (arc < 0) {
    start += arc;
    arc = -arc;
  }
  // The start angle is brought into [0, 360); for example −45 becomes ((−45 % 360) + 360) % 360 =
  // 315.
  start = ((start % 360) + 360) % 360;
  double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  // The width and height are kept at least 1 so that an empty rect does not divide by zero below.
  double w = std::max(1, r.right - r.left), h = std::max(1, r.bottom - r.top);
  int n = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(shape, &n);
  std::vector<pixman_box32_t> out;
  for (int i = 0; i < n; ++i)
    for (int32_t y = boxes[i].y1; y < boxes[i].y2; ++y) {
      int32_t runStart = -1;
      // The loop runs one step past x2, where in is forced false, so that a run reaching the box's
      // right edge is still closed and emitted.
      for (int32_t x = boxes[i].x1; x <= boxes[i].x2; ++x) {
        bool in = false;
        if (x < boxes[i].x2) {
          // Offsets are taken from each pixel's centre and scaled by the rect's width and height.
          // As a result, angles follow the rect's proportions, and on a wide rect the 45°
          // direction points at its corner.
          double dx = (x + 0.5 - cx) / w, dy = (y + 0.5 - cy) / h;
          // The angle is measured clockwise from straight up, because y grows downward. For
          // example, a point above the centre gives 0, to the right 90, below 180 and to the left
          // 270.
          double a = std::atan2(dx, -dy) * 180.0 / M_PI;
          if (a < 0) a += 360.0;
          double rel = a - start;
          // The offset from start is taken modulo 360. For example, with start 315 and arc 90, a
          // pixel at a = 10 gives rel = 10 − 315 + 360 = 55 < 90, so it is inside.
          if (rel < 0) rel += 360.0;
          in = rel < arc;
        }
        if (in && runStart < 0) runStart = x;
        if (!in && runStart >= 0) {
          // Each run becomes a one-row box from its first inside pixel up to, but not including,
          // x.
          out.push_back({runStart, y, x, y + 1});
          runStart = -1;
        }
      }
    }
  // The shape's old boxes are released only after every pixel has been tested against them.
  pixman_region32_fini(shape);
  pixman_region32_init_rects(shape, out.data(), int(out.size()));
}

void DoArc(const Rect* r, int16_t start, int16_t arc, Verb verb, const Pattern* pat) {
  GrafPort* p = gPort;
  // Arcs are never recorded into a region, polygon or picture; in each of those states nothing is
  // drawn.
  if (!p || !r || gRgnRec.open || gPolyRec.open || p->picture) return;
  Region rgn;
  // The oval's outline is computed first and then cut to the wedge, so a frame shows only the
  // curved part of the ring and no straight radii.
  if (verb == kFrame) FrameShape(p, *r, OvalShape, &rgn);
  else OvalShape(*r, &rgn);
  ArcWedge(*r, start, arc, &rgn);
  DrawLocalRegion(p, &rgn, verb, pat);
}

}  // namespace

void FrameArc(const Rect* r, int16_t s, int16_t a) { DoArc(r, s, a, kFrame, nullptr); }
void PaintArc(const Rect* r, int16_t s, int16_t a) { DoArc(r, s, a, kPaint, nullptr); }
void EraseArc(const Rect* r, int16_t s, int16_t a) { DoArc(r, s, a, kErase, nullptr); }
void InvertArc(const Rect* r, int16_t s, int16_t a) { DoArc(r, s, a, kInvert, nullptr); }
void FillArc(const Rect* r, int16_t s, int16_t a, const Pattern* pat) {
  if (pat) DoArc(r, s, a, kFill, pat);
}

void FrameRgn(RgnHandle rgn) { DoRgn(rgn, kFrame, nullptr); }
void PaintRgn(RgnHandle rgn) { DoRgn(rgn, kPaint, nullptr); }
void EraseRgn(RgnHandle rgn) { DoRgn(rgn, kErase, nullptr); }
void InvertRgn(RgnHandle rgn) { DoRgn(rgn, kInvert, nullptr); }
void FillRgn(RgnHandle rgn, const Pattern* pat) {
  if (pat) DoRgn(rgn, kFill, pat);
}
