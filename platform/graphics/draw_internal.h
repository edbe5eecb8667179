// What the drawing files of this folder share and nothing outside it uses:
// the current port, the region or polygon being recorded, a scoped pixman
// region, 16-bit clamping, the drawing verbs, and the helpers that turn a
// shape, a pen path or a polygon into a region and a region into pixels.
#pragma once
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/graphics/port_internal.h"
#include "platform/graphics/quickdraw.h"

namespace qd {

constexpr int32_t kMin16 = -32768;
constexpr int32_t kMax16 = 32767;

inline int16_t Clamp16(int32_t v) { return int16_t(std::clamp(v, kMin16, kMax16)); }

// The port every drawing call works on (SetPort).
extern GrafPort* gPort;

// Region and polygon recording state (one at a time per process, as in the
// toolbox).
struct RgnRecording {
  bool open = false;
  GrafPort* port = nullptr;
  pixman_region32_t acc;
  std::vector<Edge> edges;
};
extern RgnRecording gRgnRec;

struct PolyRecording {
  bool open = false;
  GrafPort* port = nullptr;
  PolyHandle handle = 0;
  std::vector<Point> points;
};
extern PolyRecording gPolyRec;

inline bool PenDraws(GrafPort* p) { return p && p->penVis >= 0; }

// A pixman region that frees itself.
struct Region {
  pixman_region32_t r;
  Region() { pixman_region32_init(&r); }
  ~Region() { pixman_region32_fini(&r); }
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;
  pixman_region32_t* operator&() { return &r; }
};

// What a drawing call does with its shape.
enum Verb { kFrame = 0, kPaint = 1, kErase = 2, kInvert = 3, kFill = 4 };

// Draws a local region with a verb on port p (pat for kFill).
void DrawLocalRegion(GrafPort* p, pixman_region32_t* local, Verb verb, const Pattern* pat);
// Pen path from a to b: the pen rectangle at every point of the line.
void LineRegion(const GrafPort* p, Point a, Point b, pixman_region32_t* out);
// The oval inscribed in r, in local coordinates.
void OvalShape(const Rect& r, pixman_region32_t* out);
// acc becomes acc xor add.
void XorInto(pixman_region32_t* acc, pixman_region32_t* add);

// Polygon handle contents, and the closed outline through its points.
std::vector<Point> PolyPoints(PolyHandle poly);
void PolyEdges(const std::vector<Point>& pts, std::vector<Edge>* edges);

}  // namespace qd
