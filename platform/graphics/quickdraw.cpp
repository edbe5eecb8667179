// Ports, pen, shapes, transfer modes, regions and pixel moves.
#include "platform/graphics/quickdraw.h"

#include <algorithm>
#include <unordered_map>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/graphics/port_internal.h"
#include "platform/memory/address_tokens.h"
#include "platform/resources/resources.h"

const Pattern kBlackPat = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
const Pattern kWhitePat = {{0, 0, 0, 0, 0, 0, 0, 0}};
const Pattern kGrayPat = {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
const Pattern kLtGrayPat = {{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}};
const Pattern kDkGrayPat = {{0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}};

namespace {

// This is the current port; every drawing and pen call does nothing while it is null.
GrafPtr gPort = nullptr;
bool gColorQD = true;
// Maps each port to its token so a port has at most one token, and so the destructor can release
// it.
std::unordered_map<GrafPort*, uint32_t> gPortTokens;  // live ports with a token

constexpr int32_t kMin16 = -32768;
constexpr int32_t kMax16 = 32767;

// Saturates instead of wrapping. For example, 32767 + 1 stays 32767 rather than becoming -32768.
int16_t Clamp16(int32_t v) { return int16_t(std::clamp(v, kMin16, kMax16)); }

// Region recording and polygon recording state (one at a time per process,
// as in the toolbox).
struct RgnRecording {
  // Only one region recording can be open; OpenRgn and OpenPoly each refuse while the other is
  // active.
  bool open = false;
  GrafPort* port = nullptr;
  // Framed rectangles, ovals, round rectangles and regions are xored in here; acc is initialised
  // by OpenRgn and released by CloseRgn.
  pixman_region32_t acc;
  // Lines and framed polygon paths collect here and are filled even-odd when the region is closed.
  std::vector<qd::Edge> edges;
} gRgnRec;

struct PolyRecording {
  bool open = false;
  GrafPort* port = nullptr;
  PolyHandle handle = 0;
  // Points gathered by LineTo; ClosePoly writes them into the handle.
  std::vector<Point> points;
} gPolyRec;

// The default 8-bit colour table: a 6x6x6 cube (0xFF down to 0x00), then ten
// steps each of red, green, blue and grey, then black.
const std::vector<RGBColor>& DefaultColorTable() {
  static const std::vector<RGBColor> table = [] {
    std::vector<RGBColor> t;
    static const uint16_t cube[6] = {0xFFFF, 0xCCCC, 0x9999, 0x6666, 0x3333, 0x0000};
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b)
          if (t.size() < 215) t.push_back({cube[r], cube[g], cube[b]});
    static const uint16_t ramp[10] = {0xEEEE, 0xDDDD, 0xBBBB, 0xAAAA, 0x8888,
                                      0x7777, 0x5555, 0x4444, 0x2222, 0x1111};
    for (uint16_t v : ramp) t.push_back({v, 0, 0});
    for (uint16_t v : ramp) t.push_back({0, v, 0});
    for (uint16_t v : ramp) t.push_back({0, 0, v});
    for (uint16_t v : ramp) t.push_back({v, v, v});
    // 215 cube entries, plus 40 ramp entries, plus this black entry, make exactly 256.
    t.push_back({0, 0, 0});
    return t;
  }();
  return table;
}

const std::vector<uint8_t>& DefaultInverseTable() {
  // Built once on first use: the nearest table entry for every 5-bit-per-channel colour, so
  // PixelFor is a single lookup.
  static const std::vector<uint8_t> inv = [] {
    const auto& t = DefaultColorTable();
    std::vector<uint8_t> out(32768);
    for (int i = 0; i < 32768; ++i) {
      // Each 5-bit level is spread over 0..255. For example, index 31 << 10 becomes (255, 0, 0),
      // which matches cube entry 35 exactly.
      int r = ((i >> 10) & 31) * 255 / 31, g = ((i >> 5) & 31) * 255 / 31, b = (i & 31) * 255 / 31;
      int best = 0;
      long bestD = -1;
      for (int k = 0; k < 256; ++k) {
        long dr = r - (t[k].red >> 8), dg = g - (t[k].green >> 8), db = b - (t[k].blue >> 8);
        long d = dr * dr + dg * dg + db * db;
        // The comparison is strict, so a tie keeps the lower table index.
        if (bestD < 0 || d < bestD) { bestD = d; best = k; }
      }
      out[i] = uint8_t(best);
    }
    return out;
  }();
  return inv;
}

// Keeps the high byte of each 16-bit channel. For example, red 0x8080 gives 0x80 in bits 16..23.
uint32_t RGB32(RGBColor c) {
  return (uint32_t(c.red >> 8) << 16) | (uint32_t(c.green >> 8) << 8) | uint32_t(c.blue >> 8);
}

RGBColor FromRGB32(uint32_t v) {
  uint16_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
  // Multiplying by 0x101 copies the byte into both halves, so 0xFF returns 0xFFFF and colours of
  // that form survive the round trip unchanged.
  return {uint16_t(r * 0x101), uint16_t(g * 0x101), uint16_t(b * 0x101)};
}

// penVis starts at 0 and HidePen lowers it. For example, two hides and one show leave -1, so the
// pen is still hidden.
bool PenDraws(GrafPort* p) { return p && p->penVis >= 0; }

// Owns a pixman region for one scope. The unary & is overloaded so that &rgn passes the inner
// region straight to pixman calls, and copying is deleted because the region owns allocated boxes.
struct Region {
  pixman_region32_t r;
  Region() { pixman_region32_init(&r); }
  ~Region() { pixman_region32_fini(&r); }
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;
  pixman_region32_t* operator&() { return &r; }
};

// Draw a local region with a verb on the current port.
enum Verb { kFrame = 0, kPaint = 1, kErase = 2, kInvert = 3, kFill = 4 };

// The region is translated to device coordinates in place, so callers must not use it as local
// afterwards. Frame and paint use the pen's pattern and mode, erase uses the background pattern,
// and fill uses pat, which callers ensure is non-null.
void DrawLocalRegion(GrafPort* p, pixman_region32_t* local, Verb verb, const Pattern* pat) {
  if (!PenDraws(p)) return;
  qd::ToDevice(p, local);
  switch (verb) {
    case kFrame:
    case kPaint:
      qd::FillDeviceRegion(p, local, p->pen.pnPat, p->pen.pnMode, p->fore, p->back);
      break;
    case kErase:
      qd::FillDeviceRegion(p, local, p->bkPat, patCopy, p->fore, p->back);
      break;
    case kInvert:
      qd::InvertDeviceRegion(p, local);
      break;
    case kFill:
      qd::FillDeviceRegion(p, local, *pat, patCopy, p->fore, p->back);
      break;
  }
}

// The frame of a shape: the shape minus the shape inset by the pen size.
template <typename ShapeFn>
void FrameShape(GrafPort* p, const Rect& r, ShapeFn shape, pixman_region32_t* out) {
  // When twice the pen size is not smaller than the shape, the inner shape stays empty and the
  // whole shape is painted. For example, a 10-wide rectangle with a 5-wide pen is painted solid.
  Region outer, inner;
  shape(r, &outer);
  int32_t pw = p->pen.pnSize.h, ph = p->pen.pnSize.v;
  if (pw <= 0 || ph <= 0) { pixman_region32_clear(out); return; }
  Rect in = r;
  int32_t w = int32_t(r.right) - r.left, h = int32_t(r.bottom) - r.top;
  if (2 * pw < w && 2 * ph < h) {
    in.left = Clamp16(r.left + pw); in.right = Clamp16(r.right - pw);
    in.top = Clamp16(r.top + ph); in.bottom = Clamp16(r.bottom - ph);
    shape(in, &inner);
  }
  pixman_region32_subtract(out, &outer, &inner);
}

// Pen path from a to b: the pen rectangle at every point of the line.
void LineRegion(const GrafPort* p, Point a, Point b, pixman_region32_t* out) {
  int32_t pw = p->pen.pnSize.h, ph = p->pen.pnSize.v;
  pixman_region32_clear(out);
  if (pw <= 0 || ph <= 0) return;
  int32_t x0 = a.h, y0 = a.v, x1 = b.h, y1 = b.v;
  // A horizontal or vertical line is one rectangle extended by the pen size. For example, (10, 5)
  // to (20, 5) with a 2x3 pen gives x 10..22, y 5..8.
  if (x0 == x1 || y0 == y1) {
    pixman_region32_fini(out);
    pixman_region32_init_rect(out, std::min(x0, x1), std::min(y0, y1),
                              uint32_t(std::abs(x1 - x0) + pw), uint32_t(std::abs(y1 - y0) + ph));
    return;
  }
  std::vector<pixman_box32_t> boxes;
  int32_t dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int32_t err = dx - dy;
  int32_t x = x0, y = y0;
  // The walk visits exactly max(dx, dy) + 1 points. For example, (0, 0) to (3, 1) visits (0, 0),
  // (1, 0), (2, 1) and (3, 1).
  boxes.reserve(size_t(std::max(dx, dy)) + 1);
  for (;;) {
    boxes.push_back({x, y, x + pw, y + ph});
    // Bresenham steps always land on the end point, so this test ends the loop.
    if (x == x1 && y == y1) break;
    int32_t e2 = 2 * err;
    if (e2 > -dy) { err -= dy; x += sx; }
    if (e2 < dx) { err += dx; y += sy; }
  }
  pixman_region32_fini(out);
  pixman_region32_init_rects(out, boxes.data(), int(boxes.size()));
}

// Polygon handle contents.
std::vector<Point> PolyPoints(PolyHandle poly) {
  std::vector<Point> pts;
  Size sz = GetHandleSize(poly);
  Ptr data = DerefHandle(poly);
  if (!data || sz < 10) return pts;
  size_t n = size_t(sz - 10) / 4;
  pts.resize(n);
  std::memcpy(pts.data(), data + 10, n * 4);
  return pts;
}

void PolyEdges(const std::vector<Point>& pts, std::vector<qd::Edge>* edges) {
  for (size_t i = 0; i < pts.size(); ++i) {
    const Point& a = pts[i];
    // The wrap to index 0 closes the outline, so fills include the segment from the last point
    // back to the first.
    const Point& b = pts[(i + 1) % pts.size()];
    edges->push_back({a.h, a.v, b.h, b.v});
  }
}

void OvalShape(const Rect& r, pixman_region32_t* out) {
  // Oval corners as wide and tall as the rectangle itself turn a round rectangle into an ellipse.
  qd::RoundRectRegion(&r, int32_t(r.right) - r.left, int32_t(r.bottom) - r.top, out);
}

// While a region is recorded, a framed rectangle is xored into the accumulator. Framing the same
// rectangle twice cancels it, and framing one inside another makes a hole.
void DoRect(const Rect* r, Verb verb, const Pattern* pat) {
  GrafPort* p = gPort;
  if (!p || !r) return;
  if (gRgnRec.open && verb == kFrame) {
    Region rr;
    qd::RectToRegion(r, &rr);
    pixman_region32_t tmp;
    pixman_region32_init(&tmp);
    pixman_region32_union(&tmp, &gRgnRec.acc, &rr);
    Region both;
    pixman_region32_intersect(&both, &gRgnRec.acc, &rr);
    pixman_region32_subtract(&gRgnRec.acc, &tmp, &both);
    pixman_region32_fini(&tmp);
    return;
  }
  // Verbs other than framing are ignored during either recording. When a picture is open it
  // receives every verb instead of drawing.
  if (gPolyRec.open || gRgnRec.open) return;
  if (p->picture) { p->picture->RectOp(p, verb, *r, pat); return; }
  Region rgn;
  if (verb == kFrame) {
    FrameShape(p, *r, [](const Rect& rr, pixman_region32_t* o) { qd::RectToRegion(&rr, o); }, &rgn);
  } else {
    qd::RectToRegion(r, &rgn);
  }
  DrawLocalRegion(p, &rgn, verb, pat);
}

// Computes the symmetric difference: the union minus the overlap, stored back into acc.
void XorInto(pixman_region32_t* acc, pixman_region32_t* add) {
  Region both, uni;
  pixman_region32_intersect(&both, acc, add);
  pixman_region32_union(&uni, acc, add);
  pixman_region32_subtract(acc, &uni, &both);
}

void DoRoundRect(const Rect* r, int32_t ow, int32_t oh, Verb verb, const Pattern* pat, bool oval) {
  GrafPort* p = gPort;
  if (!p || !r) return;
  auto shape = [ow, oh, oval](const Rect& rr, pixman_region32_t* o) {
    if (oval) OvalShape(rr, o);
    else qd::RoundRectRegion(&rr, ow, oh, o);
  };
  if (gRgnRec.open && verb == kFrame) {
    Region s;
    shape(*r, &s);
    XorInto(&gRgnRec.acc, &s);
    return;
  }
  if (gPolyRec.open || gRgnRec.open) return;
  if (oval && p->picture) { p->picture->OvalOp(p, verb, *r, pat); return; }
  // Ovals are passed to the picture, but round rectangles are dropped when a picture is open.
  if (p->picture) return;  // rounded rectangles are not recorded
  Region rgn;
  if (verb == kFrame) {
    FrameShape(p, *r, shape, &rgn);
  } else {
    shape(*r, &rgn);
  }
  DrawLocalRegion(p, &rgn, verb, pat);
}

// Framing draws the open path point by point. The other verbs fill the closed outline even-odd.
void DoPoly(PolyHandle poly, Verb verb, const Pattern* pat) {
  GrafPort* p = gPort;
  if (!p) return;
  std::vector<Point> pts = PolyPoints(poly);
  if (pts.empty()) return;
  if (verb == kFrame) {
    if (gRgnRec.open) {
      // While a region is recorded, a framed polygon adds its open path as edges and draws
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
    // A single point has no segments, so a zero-length line draws the pen footprint there.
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

void DoRgn(RgnHandle h, Verb verb, const Pattern* pat) {
  GrafPort* p = gPort;
  if (!p) return;
  Region rgn;
  qd::LoadRgn(h, &rgn);
  if (verb == kFrame) {
    // While a region is recorded, a framed region is xored into the accumulator, as shapes are.
    if (gRgnRec.open) { XorInto(&gRgnRec.acc, &rgn); return; }
    if (gPolyRec.open) return;
    // Frame: the region minus the region shrunk by the pen size.
    Region inner;
    pixman_region32_copy(&inner, &rgn);
    Region tmp;
    pixman_region32_copy(&tmp, &rgn);
    int32_t pw = p->pen.pnSize.h, ph = p->pen.pnSize.v;
    // With a zero or negative pen size, framing a region draws nothing.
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
  // A region that fails to load is empty, so the draw does nothing.
  DrawLocalRegion(p, &rgn, verb, pat);
}

}  // namespace

// ---- Port record -----------------------------------------------------------

GrafPort::GrafPort() {
  // The default clip covers every 16-bit local coordinate, from -32768 to 32766, so by default
  // only the buffer and the visible region limit drawing.
  pixman_region32_init_rect(&clip, kMin16, kMin16, 65535u, 65535u);
  pixman_region32_init(&vis);
  pixman_region32_init(&eff);
  pen.pnSize = {1, 1};
  pen.pnMode = patCopy;
  pen.pnPat = kBlackPat;
  bkPat = kWhitePat;
}

GrafPort::~GrafPort() {
  // Clearing the current port stops later calls from drawing into freed memory through gPort.
  if (gPort == this) gPort = nullptr;
  // Releasing the token and removing its map entry makes PortFromToken return null for it
  // afterwards.
  if (auto it = gPortTokens.find(this); it != gPortTokens.end()) {
    ReleaseAddressToken(it->second);
    gPortTokens.erase(it);
  }
  pixman_region32_fini(&clip);
  pixman_region32_fini(&vis);
  pixman_region32_fini(&eff);
}

namespace qd {

void InitPort(GrafPort* p, int16_t depth, int32_t w, int32_t h) {
  // Any depth other than 8 becomes 32, and negative sizes become 0.
  p->depth = depth == 8 ? 8 : 32;
  p->width = std::max(0, w);
  p->height = std::max(0, h);
  p->rowBytes = p->width * (p->depth / 8);
  // An 8-bit buffer of zeros is white, because table entry 0 is (0xFFFF, 0xFFFF, 0xFFFF).
  p->pixels.assign(size_t(p->rowBytes) * size_t(p->height), 0);
  if (p->depth == 8) {
    p->ctab = DefaultColorTable();
    p->inverse = DefaultInverseTable();
  } else {
    std::fill(p->pixels.begin(), p->pixels.end(), 0xFF);
    // Each pixel gets 0xFF in its first three bytes and 0 in the fourth. Read as a little-endian
    // uint32 that is 0x00FFFFFF, which is white.
    for (size_t i = 3; i < p->pixels.size(); i += 4) p->pixels[i] = 0;
  }
  pixman_region32_fini(&p->vis);
  pixman_region32_init_rect(&p->vis, 0, 0, uint32_t(p->width), uint32_t(p->height));
  // The buffer and visible region changed, so the cached effective clip must be rebuilt.
  p->effValid = false;
}

void InvalidateClip(GrafPort* p) { p->effValid = false; }

// The result is cached until InvalidateClip. SetOrigin, ClipRect, SetClip, SetPortVisibleRegion
// and InitPort all invalidate it.
const pixman_region32_t* EffectiveClip(GrafPort* p) {
  if (!p->effValid) {
    pixman_region32_t c;
    pixman_region32_init(&c);
    pixman_region32_copy(&c, &p->clip);
    // The clip is kept in local coordinates, so it is moved to device coordinates with the current
    // origin before it is combined.
    pixman_region32_translate(&c, -p->originH, -p->originV);
    pixman_region32_fini(&p->eff);
    pixman_region32_init_rect(&p->eff, 0, 0, uint32_t(p->width), uint32_t(p->height));
    pixman_region32_intersect(&p->eff, &p->eff, &p->vis);
    pixman_region32_intersect(&p->eff, &p->eff, &c);
    pixman_region32_fini(&c);
    p->effValid = true;
  }
  return &p->eff;
}

uint32_t PixelFor(const GrafPort* p, RGBColor c) {
  if (p->depth == 8) {
    // The top 5 bits of each channel form a 15-bit index into the inverse table. For example,
    // white gives 0x7FFF.
    size_t i = (size_t(c.red >> 11) << 10) | (size_t(c.green >> 11) << 5) | size_t(c.blue >> 11);
    return p->inverse[i];
  }
  return RGB32(c);
}

RGBColor ColorOf(const GrafPort* p, uint32_t pixel) {
  // Only the low byte indexes the 256-entry table, so the index stays in range.
  if (p->depth == 8) return p->ctab[pixel & 0xFF];
  return FromRGB32(pixel);
}

// There is no bounds check: callers pass coordinates inside the buffer, such as points already
// tested against the clip.
uint32_t ReadPixel(const GrafPort* p, int32_t x, int32_t y) {
  const uint8_t* row = p->pixels.data() + size_t(y) * size_t(p->rowBytes);
  if (p->depth == 8) return row[x];
  uint32_t v;
  std::memcpy(&v, row + size_t(x) * 4, 4);
  return v;
}

void WritePixel(GrafPort* p, int32_t x, int32_t y, uint32_t v) {
  uint8_t* row = p->pixels.data() + size_t(y) * size_t(p->rowBytes);
  if (p->depth == 8) { row[x] = uint8_t(v); return; }
  std::memcpy(row + size_t(x) * 4, &v, 4);
}

// Pixels are set by the pattern bit for their local position, so a pattern lines up across boxes
// and calls no matter where each box starts.
void FillDeviceRegion(GrafPort* p, const pixman_region32_t* rgn, const Pattern& pat,
                      int16_t mode, RGBColor fore, RGBColor back) {
  pixman_region32_t r;
  pixman_region32_init(&r);
  // Working on the intersection keeps every write inside the buffer, the visible region and the
  // clip.
  pixman_region32_intersect(&r, const_cast<pixman_region32_t*>(rgn),
                            const_cast<pixman_region32_t*>(EffectiveClip(p)));
  int n = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(&r, &n);
  // Only the low three bits count, so modes 8..15 act as 0..7; bit 2 inverts the pattern first.
  int m = (mode & 7);
  bool invertPat = (m & 4) != 0;
  int op = m & 3;  // 0 copy, 1 or, 2 xor, 3 bic
  uint32_t fv = PixelFor(p, fore), bv = PixelFor(p, back);
  // At 32 bits only the colour bytes are flipped and the top byte is left alone; at 8 bits the
  // whole index is flipped.
  uint32_t xorMask = p->depth == 8 ? 0xFF : 0xFFFFFF;
  for (int i = 0; i < n; ++i) {
    const pixman_box32_t& b = boxes[i];
    for (int32_t y = b.y1; y < b.y2; ++y) {
      // The row is chosen by local v (device y + originV), so the pattern is anchored to local
      // coordinates and moves with SetOrigin.
      uint8_t bits = pat.pat[uint32_t(y + p->originV) & 7];
      if (invertPat) bits = uint8_t(~bits);
      uint8_t* row = p->pixels.data() + size_t(y) * size_t(p->rowBytes);
      // Rotate the pattern row so that bit 7 is the pixel at x = 0.
      int shift = int(uint32_t(p->originH) & 7);
      // After the rotation, the bit tested for device x belongs to local h = x + originH. For
      // example, with originH 3, device x 0 reads pattern bit 4.
      uint8_t rot = uint8_t((bits << shift) | (bits >> ((8 - shift) & 7)));
      if (shift == 0) rot = bits;
      if (p->depth == 32) {
        uint32_t* px = reinterpret_cast<uint32_t*>(row);
        // A solid or empty row in copy mode fills the span with one value and skips the per-bit
        // test.
        if (op == 0 && (rot == 0xFF || rot == 0)) {
          std::fill(px + b.x1, px + b.x2, rot ? fv : bv);
          continue;
        }
        // An all-ones row in xor mode inverts the whole span.
        if (op == 2 && rot == 0xFF) {
          for (int32_t x = b.x1; x < b.x2; ++x) px[x] ^= xorMask;
          continue;
        }
        for (int32_t x = b.x1; x < b.x2; ++x) {
          bool on = (rot >> (7 - (x & 7))) & 1;
          switch (op) {
            case 0: px[x] = on ? fv : bv; break;
            case 1: if (on) px[x] = fv; break;
            case 2: if (on) px[x] ^= xorMask; break;
            // In bic mode the on bits take the background pixel and the off bits are left as they
            // are.
            default: if (on) px[x] = bv; break;
          }
        }
      } else {
        for (int32_t x = b.x1; x < b.x2; ++x) {
          bool on = (rot >> (7 - (x & 7))) & 1;
          switch (op) {
            case 0: row[x] = uint8_t(on ? fv : bv); break;
            case 1: if (on) row[x] = uint8_t(fv); break;
            case 2: if (on) row[x] ^= uint8_t(xorMask); break;
            default: if (on) row[x] = uint8_t(bv); break;
          }
        }
      }
    }
  }
  pixman_region32_fini(&r);
}

void InvertDeviceRegion(GrafPort* p, const pixman_region32_t* rgn) {
  // An all-ones pattern in xor mode flips every pixel in the region, whatever the colours.
  FillDeviceRegion(p, rgn, kBlackPat, patXor, p->fore, p->back);
}

// Handle layout: a 2-byte size, an 8-byte box, a 4-byte count at offset 10, then count 16-byte
// boxes from offset 14. A null, short or inconsistent handle gives an empty region.
void LoadRgn(RgnHandle h, pixman_region32_t* out) {
  pixman_region32_clear(out);
  Size sz = GetHandleSize(h);
  Ptr data = DerefHandle(h);
  if (!data || sz < 14) return;
  int32_t count;
  std::memcpy(&count, data + 10, 4);
  // The check uses 64-bit arithmetic so a huge count cannot wrap. For example, a 46-byte handle
  // allows at most 2 boxes.
  if (count <= 0 || int64_t(count) * 16 > int64_t(sz) - 14) return;
  std::vector<pixman_box32_t> boxes(static_cast<size_t>(count));
  std::memcpy(boxes.data(), data + 14, size_t(count) * 16);
  pixman_region32_fini(out);
  // If pixman rejects the boxes, the region is set up empty so out is still valid to use and
  // release.
  if (!pixman_region32_init_rects(out, boxes.data(), count)) pixman_region32_init(out);
}

void StoreRgn(RgnHandle h, const pixman_region32_t* rgn) {
  // An invalid handle sets memWZErr and leaves the handle alone.
  if (!IsValidHandle(h)) { SetMemError(memWZErr); return; }
  int n = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(const_cast<pixman_region32_t*>(rgn), &n);
  Size total = Size(14 + 16 * n);
  SetHandleSize(h, total);
  // If resizing fails, the handle keeps its old contents.
  if (MemError() != noErr) return;
  Ptr data = DerefHandle(h);
  if (!data) return;
  // The size field is limited to 0x7FFF even when the handle is larger; LoadRgn relies on the
  // handle size and the count, not this field.
  int16_t size16 = int16_t(std::min<Size>(total, 0x7FFF));
  Rect bbox{};
  if (n > 0) {
    const pixman_box32_t* e = pixman_region32_extents(const_cast<pixman_region32_t*>(rgn));
    // The bounding box is clamped to 16 bits; an empty region keeps an all-zero box.
    bbox = {Clamp16(e->y1), Clamp16(e->x1), Clamp16(e->y2), Clamp16(e->x2)};
  }
  int32_t count = n;
  std::memcpy(data, &size16, 2);
  std::memcpy(data + 2, &bbox, 8);
  std::memcpy(data + 10, &count, 4);
  if (n > 0) std::memcpy(data + 14, boxes, size_t(n) * 16);
}

// out must already be initialised, because it is released first. An empty or inverted rectangle
// gives an empty region.
void RectToRegion(const Rect* r, pixman_region32_t* out) {
  pixman_region32_fini(out);
  if (r->right <= r->left || r->bottom <= r->top) {
    pixman_region32_init(out);
    return;
  }
  pixman_region32_init_rect(out, r->left, r->top, uint32_t(r->right - r->left),
                            uint32_t(r->bottom - r->top));
}

void ToDevice(const GrafPort* p, pixman_region32_t* rgn) {
  pixman_region32_translate(rgn, -p->originH, -p->originV);
}

// Builds the shape one row at a time. The top and bottom half-oval bands are inset by the ellipse,
// and the rows between them span the full width.
void RoundRectRegion(const Rect* r, int32_t ow, int32_t oh, pixman_region32_t* out) {
  int32_t w = int32_t(r->right) - r->left, h = int32_t(r->bottom) - r->top;
  pixman_region32_fini(out);
  pixman_region32_init(out);
  if (w <= 0 || h <= 0) return;
  ow = std::clamp(ow, 0, w);
  oh = std::clamp(oh, 0, h);
  // Corner ovals under 2 pixels give a plain rectangle.
  if (ow < 2 || oh < 2) {
    RectToRegion(r, out);
    return;
  }
  double a = ow / 2.0, bb = oh / 2.0;
  int32_t half = oh / 2;
  std::vector<pixman_box32_t> boxes;
  boxes.reserve(size_t(h));
  for (int32_t k = 0; k < h; ++k) {
    // Rows in the bottom band reuse the distance from the bottom, so the shape is symmetric top to
    // bottom; middle rows get -1 and no inset.
    int32_t kk = k < half ? k : (k >= h - half ? h - 1 - k : -1);
    int32_t inset = 0;
    if (kk >= 0) {
      double y = (kk + 0.5) - bb;
      double t = 1.0 - (y * y) / (bb * bb);
      double dx = t > 0 ? a * std::sqrt(t) : 0.0;
      // Samples at the row centre and rounds. For example, a 10x10 circle has inset 3 on row 0 and
      // covers 4 pixels.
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

// Fills by scan lines, even-odd: at each pixel-row centre the crossing x values are sorted and
// paired.
void EdgesRegion(const std::vector<Edge>& edges, pixman_region32_t* out) {
  pixman_region32_fini(out);
  pixman_region32_init(out);
  if (edges.empty()) return;
  // Starting from the opposite extremes lets the first edge set both bounds.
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
      // Horizontal edges never cross a row centre, and skipping them avoids dividing by zero.
      if (e.y0 == e.y1) continue;
      // The half-open test counts a vertex shared by two edges once, so the pairing stays even.
      bool cross = (e.y0 <= yc && yc < e.y1) || (e.y1 <= yc && yc < e.y0);
      if (!cross) continue;
      xs.push_back(e.x0 + (yc - e.y0) * double(e.x1 - e.x0) / double(e.y1 - e.y0));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      // Takes the pixels whose centres lie between the crossings. For example, a square from 0 to
      // 4 gives ceil(-0.5) = 0 and ceil(3.5) = 4, so pixels 0..3.
      int32_t x1 = int32_t(std::ceil(xs[i] - 0.5)), x2 = int32_t(std::ceil(xs[i + 1] - 0.5));
      if (x2 > x1) boxes.push_back({x1, y, x2, y + 1});
    }
  }
  if (!boxes.empty()) {
    pixman_region32_fini(out);
    pixman_region32_init_rects(out, boxes.data(), int(boxes.size()));
  }
}

// Coverage 0 leaves a pixel alone, 255 replaces it with c, and values in between mix c with the
// existing colour.
void BlendMask(GrafPort* p, const uint8_t* mask, int32_t pitch, int32_t w, int32_t h,
               int32_t x, int32_t y, RGBColor c) {
  pixman_region32_t r;
  pixman_region32_t* clip = const_cast<pixman_region32_t*>(EffectiveClip(p));
  int n = 0;
  const pixman_box32_t* boxes;
  pixman_box32_t single;
  // With a single clip rectangle the mask is cut by plain min and max. An empty clip has no
  // rectangles and takes the region path.
  bool simple = pixman_region32_n_rects(clip) == 1;
  if (simple) {
    // The common case of a rectangular clip: no region arithmetic per glyph.
    const pixman_box32_t* e = pixman_region32_extents(clip);
    single = {std::max(x, e->x1), std::max(y, e->y1), std::min(x + w, e->x2), std::min(y + h, e->y2)};
    n = (single.x2 > single.x1 && single.y2 > single.y1) ? 1 : 0;
    boxes = &single;
  } else {
    pixman_region32_init_rect(&r, x, y, uint32_t(std::max(0, w)), uint32_t(std::max(0, h)));
    pixman_region32_intersect(&r, &r, clip);
    boxes = pixman_region32_rectangles(&r, &n);
  }
  uint32_t cr = c.red >> 8, cg = c.green >> 8, cb = c.blue >> 8;
  for (int i = 0; i < n; ++i) {
    const pixman_box32_t& b = boxes[i];
    for (int32_t yy = b.y1; yy < b.y2; ++yy) {
      // The mask is addressed relative to its own top-left (x, y), so a box clipped on the left
      // starts partway into a mask row.
      const uint8_t* m = mask + size_t(yy - y) * size_t(pitch) + (b.x1 - x);
      if (p->depth == 32) {
        uint32_t* px = reinterpret_cast<uint32_t*>(p->pixels.data() + size_t(yy) * size_t(p->rowBytes));
        for (int32_t xx = b.x1; xx < b.x2; ++xx, ++m) {
          uint32_t a = *m;
          if (a == 0) continue;
          if (a == 255) { px[xx] = (cr << 16) | (cg << 8) | cb; continue; }
          uint32_t d = px[xx];
          uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
          // The +127 rounds to nearest. For example, a = 128 with c = 255 over 0 gives (32640 +
          // 127) / 255 = 128.
          dr = (cr * a + dr * (255 - a) + 127) / 255;
          dg = (cg * a + dg * (255 - a) + 127) / 255;
          db = (cb * a + db * (255 - a) + 127) / 255;
          px[xx] = (dr << 16) | (dg << 8) | db;
        }
      } else {
        for (int32_t xx = b.x1; xx < b.x2; ++xx, ++m) {
          uint32_t a = *m;
          if (a == 0) continue;
          // On 8-bit ports the blend is snapped back through the inverse table to the nearest of
          // the 256 colours.
          RGBColor d = ColorOf(p, ReadPixel(p, xx, yy));
          RGBColor o{uint16_t((c.red * a + d.red * (255 - a)) / 255),
                     uint16_t((c.green * a + d.green * (255 - a)) / 255),
                     uint16_t((c.blue * a + d.blue * (255 - a)) / 255)};
          WritePixel(p, xx, yy, PixelFor(p, o));
        }
      }
    }
  }
  // The temporary region exists only on the non-simple path.
  if (!simple) pixman_region32_fini(&r);
}

// True while either a region or a polygon is being recorded.
bool RegionRecording() { return gRgnRec.open || gPolyRec.open; }

}  // namespace qd

// ---- Rectangle arithmetic --------------------------------------------------

void SetRect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  // The arguments come left, top, right, bottom, but Rect is filled top, left, bottom, right.
  if (r) *r = {top, left, bottom, right};
}
void OffsetRect(Rect* r, int16_t dh, int16_t dv) {
  if (!r) return;
  // Each edge is clamped separately, so a rectangle moved past the limit gets narrower instead of
  // wrapping.
  r->left = Clamp16(r->left + dh); r->right = Clamp16(r->right + dh);
  r->top = Clamp16(r->top + dv); r->bottom = Clamp16(r->bottom + dv);
}
// Positive amounts shrink and negative ones grow. A result that is empty becomes all zeros; for
// example, insetting a 10-wide rectangle by 6 gives left 6 and right 4, so it becomes all zeros.
void InsetRect(Rect* r, int16_t dh, int16_t dv) {
  if (!r) return;
  r->left = Clamp16(r->left + dh); r->right = Clamp16(r->right - dh);
  r->top = Clamp16(r->top + dv); r->bottom = Clamp16(r->bottom - dv);
  if (EmptyRect(r)) *r = Rect{};
}
bool SectRect(const Rect* a, const Rect* b, Rect* out) {
  // The result is built before out is written, so out may be the same rectangle as a or b.
  Rect r{std::max(a->top, b->top), std::max(a->left, b->left), std::min(a->bottom, b->bottom),
         std::min(a->right, b->right)};
  if (EmptyRect(&r)) { *out = Rect{}; return false; }
  *out = r;
  return true;
}
void UnionRect(const Rect* a, const Rect* b, Rect* out) {
  // An empty input is ignored; if both are empty, b is returned.
  if (EmptyRect(a)) { *out = *b; return; }
  if (EmptyRect(b)) { *out = *a; return; }
  *out = {std::min(a->top, b->top), std::min(a->left, b->left), std::max(a->bottom, b->bottom),
          std::max(a->right, b->right)};
}
bool PtInRect(Point pt, const Rect* r) {
  // Half-open: a point on the right or bottom edge is outside.
  return pt.h >= r->left && pt.h < r->right && pt.v >= r->top && pt.v < r->bottom;
}
bool EqualRect(const Rect* a, const Rect* b) {
  return a->top == b->top && a->left == b->left && a->bottom == b->bottom && a->right == b->right;
}
bool EmptyRect(const Rect* r) { return r->right <= r->left || r->bottom <= r->top; }
void SetPt(Point* pt, int16_t h, int16_t v) { *pt = {v, h}; }
// Each coordinate saturates at the 16-bit limits.
void AddPt(Point src, Point* dst) { dst->h = Clamp16(dst->h + src.h); dst->v = Clamp16(dst->v + src.v); }
void SubPt(Point src, Point* dst) { dst->h = Clamp16(dst->h - src.h); dst->v = Clamp16(dst->v - src.v); }

// ---- Ports -----------------------------------------------------------------

void SetPort(GrafPtr port) { gPort = port; }
void GetPort(GrafPtr* port) { if (port) *port = gPort; }
GrafPtr CurrentPort() { return gPort; }
void GetGWorld(CGrafPtr* port) { GetPort(port); }
void SetGWorld(CGrafPtr port) { SetPort(port); }

// Depth 0 is accepted and gives a 32-bit world.
OSErr NewGWorld(GWorldPtr* world, int16_t depth, const Rect* bounds) {
  if (!world || !bounds) return paramErr;
  *world = nullptr;
  if (depth != 8 && depth != 32 && depth != 0) return pixmapTooDeepErr;
  int32_t w = std::max(0, int32_t(bounds->right) - bounds->left);
  int32_t h = std::max(0, int32_t(bounds->bottom) - bounds->top);
  auto* p = new GrafPort;
  qd::InitPort(p, depth == 8 ? 8 : 32, w, h);
  // The origin is the top-left of bounds, so local bounds map onto device (0, 0). For example,
  // left 20 and top 10 put local (h 20, v 10) at pixel (0, 0).
  p->originH = bounds->left;
  p->originV = bounds->top;
  *world = p;
  return noErr;
}

void DisposeGWorld(GWorldPtr world) { delete world; }

uint32_t GetPortToken(GrafPtr port) {
  if (!port) return 0;
  auto it = gPortTokens.find(port);
  if (it != gPortTokens.end()) return it->second;
  uint32_t token = NewAddressToken(port);
  // A zero token is not stored, so the next call tries again.
  if (token) gPortTokens[port] = token;
  return token;
}

GrafPtr PortFromToken(uint32_t token) {
  auto* p = static_cast<GrafPort*>(TokenAddress(token));
  // The token must still be the one recorded for a live port; a destroyed port has no map entry
  // and gives null.
  return p && gPortTokens.count(p) && gPortTokens[p] == token ? p : nullptr;
}

// Each edge is clamped to 16 bits.
void GetPortBounds(GrafPtr port, Rect* r) {
  if (!port || !r) return;
  *r = {Clamp16(port->originV), Clamp16(port->originH), Clamp16(port->originV + port->height),
        Clamp16(port->originH + port->width)};
}

int16_t GetPortDepth(GrafPtr port) { return port ? port->depth : 0; }
const RGBColor* GetPortColorTable(GrafPtr port) {
  // Only 8-bit ports have a table; 32-bit ports give null.
  return port && port->depth == 8 ? port->ctab.data() : nullptr;
}

void SetOrigin(int16_t h, int16_t v) {
  GrafPort* p = gPort;
  if (!p) return;
  p->originH = h;
  p->originV = v;
  // The clip stays local and moves with the new origin, while the visible region stays fixed in
  // device pixels.
  qd::InvalidateClip(p);
}

void ClipRect(const Rect* r) {
  GrafPort* p = gPort;
  if (!p || !r) return;
  // An empty or inverted rectangle gives an empty clip, so nothing draws until it is reset.
  qd::RectToRegion(r, &p->clip);
  qd::InvalidateClip(p);
}

void SetClip(RgnHandle rgn) {
  GrafPort* p = gPort;
  if (!p) return;
  // A bad handle loads as empty, so drawing then stops completely.
  qd::LoadRgn(rgn, &p->clip);
  qd::InvalidateClip(p);
}

void GetClip(RgnHandle rgn) {
  if (gPort) qd::StoreRgn(rgn, &gPort->clip);
}

void SetPortVisibleRegion(GrafPtr port, RgnHandle rgn) {
  if (!port) return;
  qd::LoadRgn(rgn, &port->vis);
  // The region is given in local coordinates and stored in device coordinates using the origin at
  // the time of the call.
  pixman_region32_translate(&port->vis, -port->originH, -port->originV);
  qd::InvalidateClip(port);
}

void GetPortVisibleRegion(GrafPtr port, RgnHandle rgn) {
  if (!port) return;
  Region r;
  pixman_region32_copy(&r, &port->vis);
  // The visible region is returned in local coordinates using the current origin.
  pixman_region32_translate(&r, port->originH, port->originV);
  qd::StoreRgn(rgn, &r);
}

// ---- Pen and colours ---------------------------------------------------------

void MoveTo(int16_t h, int16_t v) {
  if (!gPort) return;
  gPort->pen.pnLoc = {v, h};
}
void Move(int16_t dh, int16_t dv) {
  if (!gPort) return;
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
    // The first line of a polygon also stores the pen's starting point.
    if (gPolyRec.points.empty()) gPolyRec.points.push_back(from);
    gPolyRec.points.push_back(to);
    return;
  }
  if (gRgnRec.open) {
    // Lines become edges for the even-odd fill in CloseRgn, not pen footprints.
    gRgnRec.edges.push_back({from.h, from.v, to.h, to.v});
    return;
  }
  if (p->picture) { p->picture->LineOp(p, from, to); return; }
  if (!PenDraws(p)) return;
  Region rgn;
  LineRegion(p, from, to, &rgn);
  DrawLocalRegion(p, &rgn, kFrame, nullptr);
}

void Line(int16_t dh, int16_t dv) {
  if (!gPort) return;
  LineTo(Clamp16(gPort->pen.pnLoc.h + dh), Clamp16(gPort->pen.pnLoc.v + dv));
}

void GetPen(Point* pt) { if (gPort && pt) *pt = gPort->pen.pnLoc; }
void PenSize(int16_t width, int16_t height) {
  // Negative sizes become 0, which makes LineRegion and FrameShape draw nothing.
  if (gPort) gPort->pen.pnSize = {std::max<int16_t>(0, height), std::max<int16_t>(0, width)};
}
// A mode outside 0..15 is ignored and the previous mode stays.
void PenMode(int16_t mode) { if (gPort && mode >= 0 && mode <= 15) gPort->pen.pnMode = mode; }
void PenPat(const Pattern* pat) { if (gPort && pat) gPort->pen.pnPat = *pat; }
void PenNormal() {
  if (!gPort) return;
  gPort->pen.pnSize = {1, 1};
  gPort->pen.pnMode = patCopy;
  gPort->pen.pnPat = kBlackPat;
}
void HidePen() { if (gPort) --gPort->penVis; }
void ShowPen() { if (gPort) ++gPort->penVis; }
void GetPenState(PenState* s) { if (gPort && s) *s = gPort->pen; }
void SetPenState(const PenState* s) {
  if (!gPort || !s) return;
  gPort->pen = *s;
  // A saved state with a bad mode is repaired to patCopy rather than rejected.
  if (gPort->pen.pnMode < 0 || gPort->pen.pnMode > 15) gPort->pen.pnMode = patCopy;
}
void BackPat(const Pattern* pat) { if (gPort && pat) gPort->bkPat = *pat; }

void RGBForeColor(const RGBColor* c) { if (gPort && c) gPort->fore = *c; }
void RGBBackColor(const RGBColor* c) { if (gPort && c) gPort->back = *c; }
void GetForeColor(RGBColor* c) { if (gPort && c) *c = gPort->fore; }
void GetBackColor(RGBColor* c) { if (gPort && c) *c = gPort->back; }
bool HasColorQD() { return gColorQD; }
void SetColorQDAvailable(bool on) { gColorQD = on; }

void GetCPixel(int16_t h, int16_t v, RGBColor* c) {
  GrafPort* p = gPort;
  if (!c) return;
  *c = {0xFFFF, 0xFFFF, 0xFFFF};
  if (!p) return;
  int32_t x = h - p->originH, y = v - p->originV;
  // Only the buffer bounds are tested, not the clip.
  if (x < 0 || y < 0 || x >= p->width || y >= p->height) return;
  *c = qd::ColorOf(p, qd::ReadPixel(p, x, y));
}

void SetCPixel(int16_t h, int16_t v, const RGBColor* c) {
  GrafPort* p = gPort;
  if (!p || !c) return;
  int32_t x = h - p->originH, y = v - p->originV;
  // Writes are limited to the effective clip, which already lies inside the buffer.
  if (!pixman_region32_contains_point(const_cast<pixman_region32_t*>(qd::EffectiveClip(p)), x, y,
                                      nullptr))
    return;
  qd::WritePixel(p, x, y, qd::PixelFor(p, *c));
}

// ---- Shapes ------------------------------------------------------------------

void FrameRect(const Rect* r) { DoRect(r, kFrame, nullptr); }
void PaintRect(const Rect* r) { DoRect(r, kPaint, nullptr); }
void EraseRect(const Rect* r) { DoRect(r, kErase, nullptr); }
void InvertRect(const Rect* r) { DoRect(r, kInvert, nullptr); }
// A null pattern makes the fill do nothing.
void FillRect(const Rect* r, const Pattern* pat) { if (pat) DoRect(r, kFill, pat); }

// Ovals ignore the corner sizes; OvalShape derives them from the rectangle.
void FrameOval(const Rect* r) { DoRoundRect(r, 0, 0, kFrame, nullptr, true); }
void PaintOval(const Rect* r) { DoRoundRect(r, 0, 0, kPaint, nullptr, true); }
void EraseOval(const Rect* r) { DoRoundRect(r, 0, 0, kErase, nullptr, true); }
void InvertOval(const Rect* r) { DoRoundRect(r, 0, 0, kInvert, nullptr, true); }
void FillOval(const Rect* r, const Pattern* pat) { if (pat) DoRoundRect(r, 0, 0, kFill, pat, true); }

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
  // A zero arc is empty, and an arc of 360 degrees or more keeps the whole shape. A negative arc
  // is turned into the same wedge measured from start + arc.
  if (arc == 0) { pixman_region32_clear(shape); return; }
  if (arc >= 360 || arc <= -360) return;
  if (arc < 0) { start += arc; arc = -arc; }
  start = ((start % 360) + 360) % 360;
  double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  double w = std::max(1, r.right - r.left), h = std::max(1, r.bottom - r.top);
  int n = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(shape, &n);
  std::vector<pixman_box32_t> out;
  for (int i = 0; i < n; ++i)
    for (int32_t y = boxes[i].y1; y < boxes[i].y2; ++y) {
      int32_t runStart = -1;
      // The loop runs one step past the row so that a run still open at the end is written out.
      for (int32_t x = boxes[i].x1; x <= boxes[i].x2; ++x) {
        bool in = false;
        if (x < boxes[i].x2) {
          double dx = (x + 0.5 - cx) / w, dy = (y + 0.5 - cy) / h;
          // Angles are 0 at the top and grow clockwise, because y runs downward. Dividing by w and
          // h makes them follow the oval's proportions, so 90 degrees is always the right-hand
          // side.
          double a = std::atan2(dx, -dy) * 180.0 / M_PI;
          if (a < 0) a += 360.0;
          double rel = a - start;
          if (rel < 0) rel += 360.0;
          in = rel < arc;
        }
        if (in && runStart < 0) runStart = x;
        if (!in && runStart >= 0) { out.push_back({runStart, y, x, y + 1}); runStart = -1; }
      }
    }
  pixman_region32_fini(shape);
  pixman_region32_init_rects(shape, out.data(), int(out.size()));
}

void DoArc(const Rect* r, int16_t start, int16_t arc, Verb verb, const Pattern* pat) {
  GrafPort* p = gPort;
  // Arcs are never recorded into regions, polygons or pictures; in those cases the call does
  // nothing.
  if (!p || !r || gRgnRec.open || gPolyRec.open || p->picture) return;
  Region rgn;
  if (verb == kFrame) FrameShape(p, *r, OvalShape, &rgn);
  else OvalShape(*r, &rgn);
  ArcWedge(*r, start, arc, &rgn);
  DrawLocalRegion(p, &rgn, verb, pat);
}

bool ReadPatternAt(Handle h, Size offset, Pattern* pat) {
  // Reads 8 bytes at offset; a handle too short for them fails without touching pat.
  if (!h || !pat || GetHandleSize(h) < offset + 8) return false;
  Ptr d = DerefHandle(h);
  if (!d) return false;
  std::memcpy(pat->pat, d + offset, 8);
  return true;
}
}  // namespace

void FrameArc(const Rect* r, int16_t s, int16_t a) { DoArc(r, s, a, kFrame, nullptr); }
void PaintArc(const Rect* r, int16_t s, int16_t a) { DoArc(r, s, a, kPaint, nullptr); }
void EraseArc(const Rect* r, int16_t s, int16_t a) { DoArc(r, s, a, kErase, nullptr); }
void InvertArc(const Rect* r, int16_t s, int16_t a) { DoArc(r, s, a, kInvert, nullptr); }
void FillArc(const Rect* r, int16_t s, int16_t a, const Pattern* pat) { if (pat) DoArc(r, s, a, kFill, pat); }

bool GetPattern(int16_t patID, Pattern* pat) {
  return ReadPatternAt(GetResource(FourCC("PAT "), patID), 0, pat);
}

bool GetIndPattern(Pattern* pat, int16_t patListID, int16_t index) {
  Handle h = GetResource(FourCC("PAT#"), patListID);
  if (!h || index < 1 || GetHandleSize(h) < 2) return false;
  const uint8_t* d = reinterpret_cast<const uint8_t*>(DerefHandle(h));
  if (!d) return false;
  // The entries are 1-based and follow the 2-byte count. For example, index 3 reads offset 2 + 2 *
  // 8 = 18.
  int32_t count = (d[0] << 8) | d[1];  // the list is big-endian, as in resource files
  if (index > count) return false;
  return ReadPatternAt(h, 2 + Size(index - 1) * 8, pat);
}

// ---- Polygons ----------------------------------------------------------------

PolyHandle OpenPoly() {
  // Only one recording may be open, so this returns 0 if a polygon or region is already being
  // recorded.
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
  std::memcpy(data, &size16, 2);
  std::memcpy(data + 2, &bbox, 8);
  if (n > 0) std::memcpy(data + 10, pts.data(), n * 4);
  gPolyRec.points.clear();
}

void KillPoly(PolyHandle poly) {
  // Killing the handle being recorded ends the recording; OpenPoly clears the leftover points.
  if (gPolyRec.open && gPolyRec.handle == poly) gPolyRec.open = false;
  if (IsValidHandle(poly)) DisposeHandle(poly);
}

void OffsetPoly(PolyHandle poly, int16_t dh, int16_t dv) {
  std::vector<Point> pts = PolyPoints(poly);
  Ptr data = DerefHandle(poly);
  if (!data) return;
  // Points and the box are both clamped to the 16-bit range.
  for (Point& pt : pts) { pt.h = Clamp16(pt.h + dh); pt.v = Clamp16(pt.v + dv); }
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
void FillPoly(PolyHandle poly, const Pattern* pat) { if (pat) DoPoly(poly, kFill, pat); }

void FrameRgn(RgnHandle rgn) { DoRgn(rgn, kFrame, nullptr); }
void PaintRgn(RgnHandle rgn) { DoRgn(rgn, kPaint, nullptr); }
void EraseRgn(RgnHandle rgn) { DoRgn(rgn, kErase, nullptr); }
void InvertRgn(RgnHandle rgn) { DoRgn(rgn, kInvert, nullptr); }
void FillRgn(RgnHandle rgn, const Pattern* pat) { if (pat) DoRgn(rgn, kFill, pat); }

// ---- Regions -----------------------------------------------------------------

RgnHandle NewRgn() {
  // 14 zero bytes are a valid empty region: the count is 0 and the box is all zeros; only the size
  // field is then set.
  RgnHandle h = NewHandleClear(14);
  if (h) {
    Ptr d = DerefHandle(h);
    int16_t size16 = 14;
    std::memcpy(d, &size16, 2);
  }
  return h;
}

void DisposeRgn(RgnHandle rgn) { if (IsValidHandle(rgn)) DisposeHandle(rgn); }

// The source is fully loaded before storing, so src and dst may be the same handle.
void CopyRgn(RgnHandle src, RgnHandle dst) {
  Region r;
  qd::LoadRgn(src, &r);
  qd::StoreRgn(dst, &r);
}

void SetEmptyRgn(RgnHandle rgn) {
  Region r;
  qd::StoreRgn(rgn, &r);
}

void SetRectRgn(RgnHandle rgn, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  // Rect is filled top, left, bottom, right from the left-top-right-bottom arguments.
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
  // The outline is closed from the last point back to the first and filled even-odd.
  PolyEdges(PolyPoints(poly), &edges);
  Region reg;
  qd::EdgesRegion(edges, &reg);
  qd::StoreRgn(rgn, &reg);
}

void OpenRgn() {
  if (!gPort || gRgnRec.open || gPolyRec.open) return;
  gRgnRec.open = true;
  gRgnRec.port = gPort;
  // acc is set up here and released in CloseRgn, so they must pair.
  pixman_region32_init(&gRgnRec.acc);
  gRgnRec.edges.clear();
}

void CloseRgn(RgnHandle dst) {
  if (!gRgnRec.open) return;
  gRgnRec.open = false;
  Region lines;
  qd::EdgesRegion(gRgnRec.edges, &lines);
  // Lines are filled even-odd and then xored with the framed shapes. For example, a rectangle
  // framed inside a square drawn with lines becomes a hole.
  XorInto(&gRgnRec.acc, &lines);
  qd::StoreRgn(dst, &gRgnRec.acc);
  // Since open is already false, a second CloseRgn returns early and does not release acc twice.
  pixman_region32_fini(&gRgnRec.acc);
  gRgnRec.edges.clear();
}

void OffsetRgn(RgnHandle rgn, int16_t dh, int16_t dv) {
  Region r;
  qd::LoadRgn(rgn, &r);
  // The translation is not clamped; only the stored bounding box is clamped to 16 bits.
  pixman_region32_translate(&r, dh, dv);
  qd::StoreRgn(rgn, &r);
}

// Positive amounts shrink the region and negative ones grow it, on each axis separately.
void InsetRgn(RgnHandle rgn, int16_t dh, int16_t dv) {
  Region r;
  qd::LoadRgn(rgn, &r);
  Region out;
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
    if (grow) {
      std::vector<pixman_box32_t> boxes(b, b + n);
      for (auto& bx : boxes) { bx.x1 -= ax; bx.x2 += ax; bx.y1 -= ay; bx.y2 += ay; }
      pixman_region32_fini(dst);
      pixman_region32_init_rects(dst, boxes.data(), int(boxes.size()));
    } else {
      // Shrink = complement of (grown complement) within the extents.
      const pixman_box32_t* e = pixman_region32_extents(src);
      pixman_region32_t frame, comp;
      // The frame reaches one pixel plus the inset beyond the extents, so the complement surrounds
      // the region on every side. For example, a 0..10 box inset by 2 leaves 2..8.
      pixman_region32_init_rect(&frame, e->x1 - ax - 1, e->y1 - ay - 1,
                                uint32_t(e->x2 - e->x1 + 2 * ax + 2), uint32_t(e->y2 - e->y1 + 2 * ay + 2));
      pixman_region32_init(&comp);
      pixman_region32_subtract(&comp, &frame, src);
      int m = 0;
      const pixman_box32_t* cb = pixman_region32_rectangles(&comp, &m);
      std::vector<pixman_box32_t> boxes(cb, cb + m);
      for (auto& bx : boxes) { bx.x1 -= ax; bx.x2 += ax; bx.y1 -= ay; bx.y2 += ay; }
      pixman_region32_t grown;
      pixman_region32_init_rects(&grown, boxes.data(), int(boxes.size()));
      pixman_region32_subtract(dst, src, &grown);
      pixman_region32_fini(&grown);
      pixman_region32_fini(&comp);
      pixman_region32_fini(&frame);
    }
  };
  if (dh != 0 || dv != 0) {
    // Any positive amount counts as shrinking; a zero on one axis leaves that axis unchanged.
    bool shrink = dh > 0 || dv > 0;
    if ((dh > 0 && dv < 0) || (dh < 0 && dv > 0)) {
      // Mixed: shrink one axis, grow the other.
      Region t;
      // Mixed signs are done in two passes, x first and then y, each with its own direction.
      if (dh > 0) { morph(&r, dh, 0, false, &t); morph(&t, 0, -dv, true, &out); }
      else { morph(&r, -dh, 0, true, &t); morph(&t, 0, dv, false, &out); }
    } else if (shrink) {
      morph(&r, dh, dv, false, &out);
    } else {
      morph(&r, -dh, -dv, true, &out);
    }
  }
  qd::StoreRgn(rgn, &out);
}

namespace {
// Both inputs are loaded before the store, so dst may be the same handle as a or b.
template <typename Op>
void BinaryRgn(RgnHandle a, RgnHandle b, RgnHandle dst, Op op) {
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
    // Xor is done as a copy of a followed by XorInto with b.
    pixman_region32_copy(o, x);
    XorInto(o, y);
  });
}

bool PtInRgn(Point pt, RgnHandle rgn) {
  Region r;
  qd::LoadRgn(rgn, &r);
  // h is the x coordinate and v the y coordinate; points on the right or bottom edge of a box are
  // outside.
  return pixman_region32_contains_point(&r, pt.h, pt.v, nullptr);
}

bool RectInRgn(const Rect* rect, RgnHandle rgn) {
  if (!rect || EmptyRect(rect)) return false;
  Region r;
  qd::LoadRgn(rgn, &r);
  pixman_box32_t b{rect->left, rect->top, rect->right, rect->bottom};
  // True if any part of the rectangle overlaps the region, not only if it is fully inside; an
  // empty rectangle is always false.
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
  // A handle that fails to load counts as empty.
  return !pixman_region32_not_empty(&r);
}

void GetRegionBounds(RgnHandle rgn, Rect* bounds) {
  if (!bounds) return;
  *bounds = Rect{};
  Region r;
  qd::LoadRgn(rgn, &r);
  // An empty region, or one that fails to load, reports an all-zero rectangle.
  if (!pixman_region32_not_empty(&r)) return;
  const pixman_box32_t* e = pixman_region32_extents(&r);
  *bounds = {Clamp16(e->y1), Clamp16(e->x1), Clamp16(e->y2), Clamp16(e->x2)};
}

// ---- Moving pixels -----------------------------------------------------------

void ScrollRect(const Rect* r, int16_t dh, int16_t dv, RgnHandle updateRgn) {
  GrafPort* p = gPort;
  if (!p || !r) return;
  Region area;
  qd::RectToRegion(r, &area);
  qd::ToDevice(p, &area);
  // Only pixels inside the rectangle and the effective clip move.
  pixman_region32_intersect(&area, &area, const_cast<pixman_region32_t*>(qd::EffectiveClip(p)));
  Region moved;
  pixman_region32_copy(&moved, &area);
  pixman_region32_translate(&moved, dh, dv);
  // moved holds the destination pixels whose source also lies in the area. For example, scrolling
  // a 100-row rectangle by dv 10 moves rows 10..99 and exposes rows 0..9.
  pixman_region32_intersect(&moved, &moved, &area);
  int n = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(&moved, &n);
  if (n == 1) {
    // One box: move its rows in place, in the order that reads each source
    // row before it is overwritten (memmove handles overlap within a row).
    int bpp = p->depth / 8;
    const pixman_box32_t& b = boxes[0];
    size_t len = size_t(b.x2 - b.x1) * bpp;
    for (int32_t i = 0; i < b.y2 - b.y1; ++i) {
      // When scrolling down, rows are copied bottom first so that no source row is overwritten
      // before it is read.
      int32_t y = dv > 0 ? b.y2 - 1 - i : b.y1 + i;
      std::memmove(p->pixels.data() + size_t(y) * size_t(p->rowBytes) + size_t(b.x1) * bpp,
                   p->pixels.data() + size_t(y - dv) * size_t(p->rowBytes) + size_t(b.x1 - dh) * bpp, len);
    }
  } else if (n > 1) {
    // Copy through a snapshot of the source area so overlap does no harm.
    int bpp = p->depth / 8;
    const pixman_box32_t* e = pixman_region32_extents(&area);
    size_t rowLen = size_t(e->x2 - e->x1) * bpp;
    std::vector<uint8_t> src(rowLen * size_t(e->y2 - e->y1));
    // The snapshot covers the area's extents, and every source read falls inside them because
    // moved was cut to area.
    for (int32_t y = e->y1; y < e->y2; ++y)
      std::memcpy(src.data() + size_t(y - e->y1) * rowLen,
                  p->pixels.data() + size_t(y) * size_t(p->rowBytes) + size_t(e->x1) * bpp, rowLen);
    for (int i = 0; i < n; ++i) {
      const pixman_box32_t& b = boxes[i];
      for (int32_t y = b.y1; y < b.y2; ++y) {
        std::memcpy(p->pixels.data() + size_t(y) * size_t(p->rowBytes) + size_t(b.x1) * bpp,
                    src.data() + size_t(y - dv - e->y1) * rowLen + size_t(b.x1 - dh - e->x1) * bpp,
                    size_t(b.x2 - b.x1) * bpp);
      }
    }
  }
  Region exposed;
  pixman_region32_subtract(&exposed, &area, &moved);
  // The exposed pixels are erased with the background pattern.
  qd::FillDeviceRegion(p, &exposed, p->bkPat, patCopy, p->fore, p->back);
  if (updateRgn) {
    // The update region is given back in local coordinates.
    pixman_region32_translate(&exposed, p->originH, p->originV);
    qd::StoreRgn(updateRgn, &exposed);
  }
}

void CopyBits(GrafPtr src, GrafPtr dst, const Rect* srcRect, const Rect* dstRect, int16_t mode,
              RgnHandle maskRgn) {
  if (!src || !dst || !srcRect || !dstRect) return;
  if (EmptyRect(srcRect) || EmptyRect(dstRect)) return;
  // When the destination is recording a picture, the copy is handed to it and no pixels change.
  if (dst->picture) {
    dst->picture->BitsOp(dst, src, *srcRect, *dstRect, mode);
    return;
  }
  Region area;
  qd::RectToRegion(dstRect, &area);
  if (maskRgn) {
    Region m;
    qd::LoadRgn(maskRgn, &m);
    pixman_region32_intersect(&area, &area, &m);
  }
  qd::ToDevice(dst, &area);
  // The copy is limited to the destination rectangle, the mask region and the destination's
  // effective clip, in device coordinates.
  pixman_region32_intersect(&area, &area, const_cast<pixman_region32_t*>(qd::EffectiveClip(dst)));
  int n = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(&area, &n);
  if (n == 0) return;
  std::vector<uint8_t> copy;
  const uint8_t* spx = src->pixels.data();
  // Rows of the source the copy reads; when copying within one port they are
  // taken aside first so that overlapping rectangles copy correctly.
  int32_t rowBase = 0;
  if (src == dst) {
    int32_t y0 = std::clamp<int32_t>(srcRect->top - src->originV, 0, src->height);
    int32_t y1 = std::clamp<int32_t>(srcRect->bottom - src->originV, y0, src->height);
    // Only the rows the source rectangle covers are copied, clamped to the buffer, so overlapping
    // copies within one port read the pixels as they were before.
    copy.assign(src->pixels.begin() + ptrdiff_t(y0) * src->rowBytes,
                src->pixels.begin() + ptrdiff_t(y1) * src->rowBytes);
    spx = copy.data();
    rowBase = y0;
  }
  int32_t sw = int32_t(srcRect->right) - srcRect->left, sh = int32_t(srcRect->bottom) - srcRect->top;
  int32_t dw = int32_t(dstRect->right) - dstRect->left, dh = int32_t(dstRect->bottom) - dstRect->top;
  int m = mode & 7;
  bool invertSrc = (m & 4) != 0;
  int op = m & 3;
  // The fast path needs 32-bit pixels at both ends, the same size and plain srcCopy; anything else
  // goes through colours per pixel.
  bool direct = src->depth == 32 && dst->depth == 32 && sw == dw && sh == dh && m == srcCopy;
  uint32_t backPix = qd::PixelFor(dst, dst->back);
  for (int i = 0; i < n; ++i) {
    const pixman_box32_t& b = boxes[i];
    for (int32_t y = b.y1; y < b.y2; ++y) {
      int32_t ly = y + dst->originV - dstRect->top;
      // Nearest-row scaling in 64 bits. For example, 50 source rows into 100 rows maps local rows
      // 0 and 1 both to source row 0.
      int32_t sy = srcRect->top + int32_t(int64_t(ly) * sh / dh) - src->originV;
      if (sy < 0 || sy >= src->height) continue;
      // Rows outside the snapshot are skipped.
      if (src == dst && (sy < rowBase || size_t(sy - rowBase + 1) * size_t(src->rowBytes) > copy.size())) continue;
      const uint8_t* srow = spx + size_t(sy - rowBase) * size_t(src->rowBytes);
      if (direct) {
        int32_t sx0 = srcRect->left + (b.x1 + dst->originH - dstRect->left) - src->originH;
        int32_t x1 = b.x1, x2 = b.x2;
        // A source start left of the buffer moves the destination start right by the same amount,
        // and the span is cut at the source's right edge.
        if (sx0 < 0) { x1 -= sx0; sx0 = 0; }
        if (sx0 + (x2 - x1) > src->width) x2 = x1 + (src->width - sx0);
        if (x2 > x1)
          std::memcpy(dst->pixels.data() + size_t(y) * size_t(dst->rowBytes) + size_t(x1) * 4,
                      srow + size_t(sx0) * 4, size_t(x2 - x1) * 4);
        continue;
      }
      for (int32_t x = b.x1; x < b.x2; ++x) {
        int32_t lx = x + dst->originH - dstRect->left;
        int32_t sx = srcRect->left + int32_t(int64_t(lx) * sw / dw) - src->originH;
        if (sx < 0 || sx >= src->width) continue;
        uint32_t sv;
        if (src->depth == 8) sv = srow[sx];
        else std::memcpy(&sv, srow + size_t(sx) * 4, 4);
        RGBColor s = qd::ColorOf(src, sv);
        // Bit 2 of the mode inverts the source colour before the operation.
        if (invertSrc) s = {uint16_t(~s.red), uint16_t(~s.green), uint16_t(~s.blue)};
        bool white = s.red == 0xFFFF && s.green == 0xFFFF && s.blue == 0xFFFF;
        switch (op) {
          case 0: qd::WritePixel(dst, x, y, qd::PixelFor(dst, s)); break;
          // White source pixels are skipped, so only non-white pixels are drawn over the
          // destination.
          case 1: if (!white) qd::WritePixel(dst, x, y, qd::PixelFor(dst, s)); break;
          case 2: {
            RGBColor d = qd::ColorOf(dst, qd::ReadPixel(dst, x, y));
            // Xor with the inverted source: white leaves the destination unchanged and black
            // inverts it.
            RGBColor o{uint16_t(d.red ^ uint16_t(~s.red)), uint16_t(d.green ^ uint16_t(~s.green)),
                       uint16_t(d.blue ^ uint16_t(~s.blue))};
            qd::WritePixel(dst, x, y, qd::PixelFor(dst, o));
            break;
          }
          // Non-white source pixels become the destination's background colour, and white ones are
          // left alone.
          default: if (!white) qd::WritePixel(dst, x, y, backPix); break;
        }
      }
    }
  }
}
