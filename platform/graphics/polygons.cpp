// Polygons: recording the pen's lines into a polygon handle (OpenPoly,
// ClosePoly), moving and disposing of polygons, and drawing them.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/graphics/draw_internal.h"
#include "platform/graphics/quickdraw.h"

using namespace qd;

// This is the single polygon recording shared by LineTo, OpenPoly, ClosePoly, KillPoly and the
// drawing calls.
PolyRecording qd::gPolyRec;

// The handle holds a 2-byte size, an 8-byte bounding box, then 4-byte points. The count comes from
// the handle size, not the stored size field.
std::vector<Point> qd::PolyPoints(PolyHandle poly) {
  std::vector<Point> pts;
  Size sz = GetHandleSize(poly);
  Ptr data = DerefHandle(poly);
  if (!data || sz < 10) return pts;
  // For example, a 22-byte handle holds (22 - 10) / 4 = 3 points; trailing bytes that do not make
  // a whole point are ignored.
  size_t n = size_t(sz - 10) / 4;
  pts.resize(n);
  std::memcpy(pts.data(), data + 10, n * 4);
  return pts;
}

void qd::PolyEdges(const std::vector<Point>& pts, std::vector<qd::Edge>* edges) {
  for (size_t i = 0; i < pts.size(); ++i) {
    const Point& a = pts[i];
    // The wrap to index 0 closes the outline, so fills always include the segment from the last
    // point back to the first.
    const Point& b = pts[(i + 1) % pts.size()];
    edges->push_back({a.h, a.v, b.h, b.v});
  }
}

namespace {

// Framing draws the open path point by point. The other verbs fill the closed outline even-odd.
void DoPoly(PolyHandle poly, Verb verb, const Pattern* pat) {
  GrafPort* p = gPort;
  if (!p) return;
  std::vector<Point> pts = PolyPoints(poly);
  if (pts.empty()) return;
  if (verb == kFrame) {
    if (gRgnRec.open) {
      // While a region is being recorded, a framed polygon adds its open path as edges and draws
      // nothing; the closing segment is not added.
      for (size_t i = 0; i + 1 < pts.size(); ++i)
        gRgnRec.edges.push_back({pts[i].h, pts[i].v, pts[i + 1].h, pts[i + 1].v});
      return;
    }
    if (gPolyRec.open || !PenDraws(p)) return;
    Region all;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      Region seg;
      LineRegion(p, pts[i], pts[i + 1], &seg);
      pixman_region32_union(&all, &all, &seg);
    }
    // A polygon with a single point has no segments, so a zero-length line draws the pen footprint
    // at that point.
    if (pts.size() == 1) LineRegion(p, pts[0], pts[0], &all);
    DrawLocalRegion(p, &all, kFrame, nullptr);
    return;
  }
  // Filling verbs are ignored during either recording; only framing takes part.
  if (gPolyRec.open || gRgnRec.open) return;
  std::vector<qd::Edge> edges;
  PolyEdges(pts, &edges);
  Region rgn;
  qd::EdgesRegion(edges, &rgn);
  DrawLocalRegion(p, &rgn, verb, pat);
}

}  // namespace

// ---- Polygons ----------------------------------------------------------------

PolyHandle OpenPoly() {
  // Only one recording may be open at a time, so this returns 0 if a polygon or region is already
  // being recorded.
  if (!gPort || gPolyRec.open || gRgnRec.open) return 0;
  PolyHandle h = NewHandleClear(10);
  if (!h) return 0;
  gPolyRec.open = true;
  gPolyRec.port = gPort;
  gPolyRec.handle = h;
  gPolyRec.points.clear();
  return h;
}

void ClosePoly() {
  if (!gPolyRec.open) return;
  gPolyRec.open = false;
  PolyHandle h = gPolyRec.handle;
  const auto& pts = gPolyRec.points;
  Size total = Size(10 + 4 * pts.size());
  // The 16-bit size field limits the handle to 32766 bytes, which is 8189 points; any points past
  // that are dropped.
  if (total > 0x7FFF) total = 10 + 4 * ((0x7FFF - 10) / 4);
  size_t n = size_t(total - 10) / 4;
  SetHandleSize(h, total);
  Ptr data = DerefHandle(h);
  if (!data) return;
  Rect bbox{};
  if (n > 0) {
    // The box uses the extreme points themselves, so its right and bottom are the largest
    // coordinates, not one past them.
    bbox = {pts[0].v, pts[0].h, pts[0].v, pts[0].h};
    for (size_t i = 0; i < n; ++i) {
      bbox.top = std::min(bbox.top, pts[i].v);
      bbox.left = std::min(bbox.left, pts[i].h);
      bbox.bottom = std::max(bbox.bottom, pts[i].v);
      bbox.right = std::max(bbox.right, pts[i].h);
    }
  }
  int16_t size16 = int16_t(total);
  // The header is copied in host byte order, the same way PolyPoints and OffsetPoly read it.
  std::memcpy(data, &size16, 2);
  std::memcpy(data + 2, &bbox, 8);
  if (n > 0) std::memcpy(data + 10, pts.data(), n * 4);
  gPolyRec.points.clear();
}

void KillPoly(PolyHandle poly) {
  // Killing the handle being recorded ends the recording; OpenPoly clears the leftover points next
  // time.
  if (gPolyRec.open && gPolyRec.handle == poly) gPolyRec.open = false;
  if (IsValidHandle(poly)) DisposeHandle(poly);
}

void OffsetPoly(PolyHandle poly, int16_t dh, int16_t dv) {
  std::vector<Point> pts = PolyPoints(poly);
  Ptr data = DerefHandle(poly);
  if (!data) return;
  for (Point& pt : pts) {
    // Each point is clamped to the 16-bit range; OffsetRect clamps the bounding box the same way.
    pt.h = Clamp16(pt.h + dh);
    pt.v = Clamp16(pt.v + dv);
  }
  Rect bbox;
  std::memcpy(&bbox, data + 2, 8);
  OffsetRect(&bbox, dh, dv);
  std::memcpy(data + 2, &bbox, 8);
  if (!pts.empty()) std::memcpy(data + 10, pts.data(), pts.size() * 4);
}

void FramePoly(PolyHandle poly) { DoPoly(poly, kFrame, nullptr); }
void PaintPoly(PolyHandle poly) { DoPoly(poly, kPaint, nullptr); }
void ErasePoly(PolyHandle poly) { DoPoly(poly, kErase, nullptr); }
void InvertPoly(PolyHandle poly) { DoPoly(poly, kInvert, nullptr); }
void FillPoly(PolyHandle poly, const Pattern* pat) {
  if (pat) DoPoly(poly, kFill, pat);
}
