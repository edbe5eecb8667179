// Regions: region handles and their conversion to and from pixman regions,
// rectangles, rounded rectangles and outlines as regions, region recording
// (OpenRgn, CloseRgn), and region arithmetic and tests.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/graphics/draw_internal.h"
#include "platform/graphics/quickdraw.h"

using namespace qd;

// Region handles hold a 14-byte header (a 16-bit size, the bounding Rect and a 32-bit box count)
// followed by 16-byte pixman boxes. LoadRgn and StoreRgn convert between that layout and
// pixman_region32_t, and each public call loads its operands, works on pixman regions and stores
// the result. RectToRegion, RoundRectRegion and EdgesRegion build regions from shapes; EdgesRegion
// scan-converts outlines row by row. gRgnRec holds an open recording: OpenRgn starts it on the
// current port, recorded frames and lines fill its acc region and edge list, and CloseRgn fills
// the edges, xors them in and writes the handle.
RgnRecording qd::gRgnRec;

namespace qd {

void LoadRgn(RgnHandle h, pixman_region32_t* out) {
  pixman_region32_clear(out);
  Size sz = GetHandleSize(h);
  Ptr data = DerefHandle(h);
  // Fewer than 14 bytes means there is no header, so the region stays empty.
  if (!data || sz < 14) return;
  int32_t count;
  std::memcpy(&count, data + 10, 4);
  // The count must be positive and its boxes must fit after the header: with a size of 46, 32
  // bytes remain, so at most 2 boxes are accepted and a larger count leaves the region empty.
  if (count <= 0 || int64_t(count) * 16 > int64_t(sz) - 14) return;
  std::vector<pixman_box32_t> boxes(static_cast<size_t>(count));
  std::memcpy(boxes.data(), data + 14, size_t(count) * 16);
  // If pixman rejects the boxes, the region falls back to empty.
  pixman_region32_fini(out);
  if (!pixman_region32_init_rects(out, boxes.data(), count)) pixman_region32_init(out);
}

void StoreRgn(RgnHandle h, const pixman_region32_t* rgn) {
  if (!IsValidHandle(h)) {
    SetMemError(memWZErr);
    return;
  }
  int n = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(const_cast<pixman_region32_t*>(rgn), &n);
  Size total = Size(14 + 16 * n);
  SetHandleSize(h, total);
  // A failed resize returns before anything is written.
  if (MemError() != noErr) return;
  Ptr data = DerefHandle(h);
  if (!data) return;
  // The 16-bit size field saturates at 0x7FFF from 2047 boxes on; LoadRgn reads only the 32-bit
  // count.
  int16_t size16 = int16_t(std::min<Size>(total, 0x7FFF));
  Rect bbox{};
  if (n > 0) {
    const pixman_box32_t* e = pixman_region32_extents(const_cast<pixman_region32_t*>(rgn));
    // Pixman's extents are clamped to 16 bits and written in Rect order; an empty region keeps an
    // all-zero bounding box.
    bbox = {Clamp16(e->y1), Clamp16(e->x1), Clamp16(e->y2), Clamp16(e->x2)};
  }
  int32_t count = n;
  std::memcpy(data, &size16, 2);
  std::memcpy(data + 2, &bbox, 8);
  std::memcpy(data + 10, &count, 4);
  if (n > 0) std::memcpy(data + 14, boxes, size_t(n) * 16);
}

void RectToRegion(const Rect* r, pixman_region32_t* out) {
  pixman_region32_fini(out);
  // Inverted or zero-size rectangles give an empty region instead of passing a negative width as
  // uint32_t.
  if (r->right <= r->left || r->bottom <= r->top) {
    pixman_region32_init(out);
    return;
  }
  pixman_region32_init_rect(out, r->left, r->top, uint32_t(r->right - r->left), uint32_t(r->bottom - r->top));
}

// Shifts local coordinates by the negated port origin.
void ToDevice(const GrafPort* p, pixman_region32_t* rgn) { pixman_region32_translate(rgn, -p->originH, -p->originV); }

void RoundRectRegion(const Rect* r, int32_t ow, int32_t oh, pixman_region32_t* out) {
  int32_t w = int32_t(r->right) - r->left, h = int32_t(r->bottom) - r->top;
  pixman_region32_fini(out);
  pixman_region32_init(out);
  if (w <= 0 || h <= 0) return;
  ow = std::clamp(ow, 0, w);
  oh = std::clamp(oh, 0, h);
  // After clamping to the rectangle, corner sizes under 2 cannot curve, so the plain rectangle is
  // used.
  if (ow < 2 || oh < 2) {
    RectToRegion(r, out);
    return;
  }
  double a = ow / 2.0, bb = oh / 2.0;
  int32_t half = oh / 2;
  std::vector<pixman_box32_t> boxes;
  boxes.reserve(size_t(h));
  for (int32_t k = 0; k < h; ++k) {
    // For corner rows, kk counts rows from the nearer edge; middle rows get -1. With h 10 and oh
    // 4, half is 2: rows 0 and 1 give kk 0 and 1, rows 8 and 9 give 1 and 0.
    int32_t kk = k < half ? k : (k >= h - half ? h - 1 - k : -1);
    int32_t inset = 0;
    if (kk >= 0) {
      double y = (kk + 0.5) - bb;
      double t = 1.0 - (y * y) / (bb * bb);
      double dx = t > 0 ? a * std::sqrt(t) : 0.0;
      // The inset is the rounded gap between the corner ellipse and the side at the row centre.
      // For ow = oh = 4 and kk 0: y is -1.5, t is 0.4375, dx is about 1.32, so the inset is 1.
      inset = int32_t(std::floor(a - dx + 0.5));
    }
    int32_t x1 = r->left + inset, x2 = r->right - inset;
    if (x2 > x1) boxes.push_back({x1, r->top + k, x2, r->top + k + 1});
  }
  if (!boxes.empty()) {
    pixman_region32_fini(out);
    pixman_region32_init_rects(out, boxes.data(), int(boxes.size()));
  }
}

// Fills the edges by the even-odd rule, sampling each row at its centre y + 0.5, sorting the x
// crossings and filling between successive pairs.
void EdgesRegion(const std::vector<Edge>& edges, pixman_region32_t* out) {
  pixman_region32_fini(out);
  pixman_region32_init(out);
  if (edges.empty()) return;
  int32_t ymin = kMax16, ymax = kMin16;
  for (const Edge& e : edges) {
    ymin = std::min({ymin, e.y0, e.y1});
    ymax = std::max({ymax, e.y0, e.y1});
  }
  std::vector<pixman_box32_t> boxes;
  std::vector<double> xs;
  for (int32_t y = ymin; y < ymax; ++y) {
    double yc = y + 0.5;
    xs.clear();
    for (const Edge& e : edges) {
      if (e.y0 == e.y1) continue;
      // The lower end is included and the upper end excluded, so a vertex shared by two edges on a
      // row centre is counted once.
      bool cross = (e.y0 <= yc && yc < e.y1) || (e.y1 <= yc && yc < e.y0);
      if (!cross) continue;
      xs.push_back(e.x0 + (yc - e.y0) * double(e.x1 - e.x0) / double(e.y1 - e.y0));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      // A pixel is filled when its centre lies between the crossings: crossings 2.3 and 5.6 give
      // x1 2 and x2 6, which covers pixels 2 to 5.
      int32_t x1 = int32_t(std::ceil(xs[i] - 0.5)), x2 = int32_t(std::ceil(xs[i + 1] - 0.5));
      if (x2 > x1) boxes.push_back({x1, y, x2, y + 1});
    }
  }
  if (!boxes.empty()) {
    pixman_region32_fini(out);
    pixman_region32_init_rects(out, boxes.data(), int(boxes.size()));
  }
}

bool RegionRecording() { return gRgnRec.open || gPolyRec.open; }

void XorInto(pixman_region32_t* acc, pixman_region32_t* add) {
  Region both, uni;
  // acc becomes the union minus the overlap, so area covered twice drops out.
  pixman_region32_intersect(&both, acc, add);
  pixman_region32_union(&uni, acc, add);
  pixman_region32_subtract(acc, &uni, &both);
}

}  // namespace qd

// ---- Regions -----------------------------------------------------------------

RgnHandle NewRgn() {
  // A zeroed 14-byte handle is already an empty region (count 0, zero bounds); only the size field
  // needs setting.
  RgnHandle h = NewHandleClear(14);
  if (h) {
    Ptr d = DerefHandle(h);
    int16_t size16 = 14;
    std::memcpy(d, &size16, 2);
  }
  return h;
}

void DisposeRgn(RgnHandle rgn) {
  if (IsValidHandle(rgn)) DisposeHandle(rgn);
}

void CopyRgn(RgnHandle src, RgnHandle dst) {
  Region r;
  // A malformed or invalid source loads as empty, so dst is then stored as empty.
  qd::LoadRgn(src, &r);
  qd::StoreRgn(dst, &r);
}

void SetEmptyRgn(RgnHandle rgn) {
  Region r;
  qd::StoreRgn(rgn, &r);
}

void SetRectRgn(RgnHandle rgn, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  // Rect's fields run top, left, bottom, right, hence the reordering.
  Rect r{top, left, bottom, right};
  RectRgn(rgn, &r);
}

void RectRgn(RgnHandle rgn, const Rect* r) {
  if (!r) return;
  Region reg;
  qd::RectToRegion(r, &reg);
  qd::StoreRgn(rgn, &reg);
}

void OvalRgn(RgnHandle rgn, const Rect* r) {
  if (!r) return;
  Region reg;
  OvalShape(*r, &reg);
  qd::StoreRgn(rgn, &reg);
}

void PolyRgn(RgnHandle rgn, PolyHandle poly) {
  std::vector<qd::Edge> edges;
  // The polygon's points become edges, which are filled by the same even-odd scan.
  PolyEdges(PolyPoints(poly), &edges);
  Region reg;
  qd::EdgesRegion(edges, &reg);
  qd::StoreRgn(rgn, &reg);
}

void OpenRgn() {
  // Nothing starts without a current port or while a region or polygon recording is open, so
  // recordings never nest.
  if (!gPort || gRgnRec.open || gPolyRec.open) return;
  gRgnRec.open = true;
  gRgnRec.port = gPort;
  pixman_region32_init(&gRgnRec.acc);
  gRgnRec.edges.clear();
}

void CloseRgn(RgnHandle dst) {
  if (!gRgnRec.open) return;
  gRgnRec.open = false;
  Region lines;
  // Recorded lines are filled even-odd among themselves, then xored with the shapes accumulated in
  // acc.
  qd::EdgesRegion(gRgnRec.edges, &lines);
  XorInto(&gRgnRec.acc, &lines);
  qd::StoreRgn(dst, &gRgnRec.acc);
  pixman_region32_fini(&gRgnRec.acc);
  gRgnRec.edges.clear();
}

void OffsetRgn(RgnHandle rgn, int16_t dh, int16_t dv) {
  Region r;
  qd::LoadRgn(rgn, &r);
  // Box coordinates are not clamped here; StoreRgn clamps only the bounding box.
  pixman_region32_translate(&r, dh, dv);
  qd::StoreRgn(rgn, &r);
}

void InsetRgn(RgnHandle rgn, int16_t dh, int16_t dv) {
  Region r;
  qd::LoadRgn(rgn, &r);
  Region out;
  // out starts as a copy, so dh = dv = 0 stores the region unchanged.
  pixman_region32_copy(&out, &r);
  // Grow: union of the region shifted to every offset within the box; shrink:
  // the complement grown, removed. Shifting by the extreme offsets and
  // filling between them with unions of rectangles keeps it exact for
  // rectilinear regions.
  auto morph = [](pixman_region32_t* src, int32_t ax, int32_t ay, bool grow, pixman_region32_t* dst) {
    // Along x, then along y: a rectangle sweep of width |ax| is the union (or
    // intersection) of the shifts 0..|ax| which, for regions made of boxes,
    // equals stretching every box.
    int n = 0;
    const pixman_box32_t* b = pixman_region32_rectangles(src, &n);
    // Growing widens each box by ax on the left and right and by ay at the top and bottom.
    if (grow) {
      std::vector<pixman_box32_t> boxes(b, b + n);
      for (auto& bx : boxes) {
        bx.x1 -= ax;
        bx.x2 += ax;
        bx.y1 -= ay;
        bx.y2 += ay;
      }
      pixman_region32_fini(dst);
      pixman_region32_init_rects(dst, boxes.data(), int(boxes.size()));
    } else {
      // Shrink = complement of (grown complement) within the extents.
      const pixman_box32_t* e = pixman_region32_extents(src);
      pixman_region32_t frame, comp;
      // The frame is the extents enlarged by ax+1 and ay+1 on each side, so the complement rings
      // the region. For a box from x 0 to 10 with ax 2, the frame runs from -3 to 13, the grown
      // complement covers -5 to 2 and 8 to 15, and 2 to 8 remains.
      pixman_region32_init_rect(&frame, e->x1 - ax - 1, e->y1 - ay - 1, uint32_t(e->x2 - e->x1 + 2 * ax + 2),
                                uint32_t(e->y2 - e->y1 + 2 * ay + 2));
      pixman_region32_init(&comp);
      pixman_region32_subtract(&comp, &frame, src);
      int m = 0;
      const pixman_box32_t* cb = pixman_region32_rectangles(&comp, &m);
      std::vector<pixman_box32_t> boxes(cb, cb + m);
      for (auto& bx : boxes) {
        bx.x1 -= ax;
        bx.x2 += ax;
        bx.y1 -= ay;
        bx.y2 += ay;
      }
      pixman_region32_t grown;
      pixman_region32_init_rects(&grown, boxes.data(), int(boxes.size()));
      pixman_region32_subtract(dst, src, &grown);
      pixman_region32_fini(&grown);
      pixman_region32_fini(&comp);
      pixman_region32_fini(&frame);
    }
  };
  if (dh != 0 || dv != 0) {
    // Positive values shrink and negative values grow. With dh 2 and dv -3, x shrinks by 2 and
    // then y grows by 3.
    bool shrink = dh > 0 || dv > 0;
    if ((dh > 0 && dv < 0) || (dh < 0 && dv > 0)) {
      // Mixed: shrink one axis, grow the other.
      Region t;
      if (dh > 0) {
        morph(&r, dh, 0, false, &t);
        morph(&t, 0, -dv, true, &out);
      } else {
        morph(&r, -dh, 0, true, &t);
        morph(&t, 0, dv, false, &out);
      }
    } else if (shrink) {
      morph(&r, dh, dv, false, &out);
    } else {
      morph(&r, -dh, -dv, true, &out);
    }
  }
  qd::StoreRgn(rgn, &out);
}

namespace {
template <typename Op>
void BinaryRgn(RgnHandle a, RgnHandle b, RgnHandle dst, Op op) {
  // Both operands are loaded before the store, so dst may be the same handle as a or b.
  Region ra, rb, out;
  qd::LoadRgn(a, &ra);
  qd::LoadRgn(b, &rb);
  op(&out, &ra, &rb);
  qd::StoreRgn(dst, &out);
}
}  // namespace

void SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  BinaryRgn(a, b, dst, [](auto* o, auto* x, auto* y) { pixman_region32_intersect(o, x, y); });
}
void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  BinaryRgn(a, b, dst, [](auto* o, auto* x, auto* y) { pixman_region32_union(o, x, y); });
}
void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  BinaryRgn(a, b, dst, [](auto* o, auto* x, auto* y) { pixman_region32_subtract(o, x, y); });
}
void XorRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  BinaryRgn(a, b, dst, [](auto* o, auto* x, auto* y) {
    pixman_region32_copy(o, x);
    XorInto(o, y);
  });
}

bool PtInRgn(Point pt, RgnHandle rgn) {
  Region r;
  qd::LoadRgn(rgn, &r);
  // Pixman boxes are half-open, so points on the right or bottom edge are outside.
  return pixman_region32_contains_point(&r, pt.h, pt.v, nullptr);
}

bool RectInRgn(const Rect* rect, RgnHandle rgn) {
  if (!rect || EmptyRect(rect)) return false;
  Region r;
  qd::LoadRgn(rgn, &r);
  pixman_box32_t b{rect->left, rect->top, rect->right, rect->bottom};
  // Any overlap counts, whether partial or whole; only PIXMAN_REGION_OUT is false.
  return pixman_region32_contains_rectangle(&r, &b) != PIXMAN_REGION_OUT;
}

bool EqualRgn(RgnHandle a, RgnHandle b) {
  Region ra, rb;
  qd::LoadRgn(a, &ra);
  qd::LoadRgn(b, &rb);
  return pixman_region32_equal(&ra, &rb);
}

bool EmptyRgn(RgnHandle rgn) {
  Region r;
  qd::LoadRgn(rgn, &r);
  return !pixman_region32_not_empty(&r);
}

void GetRegionBounds(RgnHandle rgn, Rect* bounds) {
  if (!bounds) return;
  *bounds = Rect{};
  Region r;
  qd::LoadRgn(rgn, &r);
  // An empty or invalid region leaves the all-zero rectangle; otherwise the bounds come from
  // pixman, not from the stored header.
  if (!pixman_region32_not_empty(&r)) return;
  const pixman_box32_t* e = pixman_region32_extents(&r);
  *bounds = {Clamp16(e->y1), Clamp16(e->x1), Clamp16(e->y2), Clamp16(e->x2)};
}
