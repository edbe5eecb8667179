// Ports: the port record, the current port, off-screen worlds and their
// pixel buffers (with the default 8-bit colour table), 32-bit port tokens,
// the origin, the clip and the visible region, and the effective clip that
// every drawing call is cut to.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/graphics/draw_internal.h"
#include "platform/graphics/quickdraw.h"
#include "platform/memory/address_tokens.h"

using namespace qd;

// This is the current port; every drawing and pen call does nothing while it is null.
GrafPort* qd::gPort = nullptr;

namespace {

// Maps each port to its token so a port has at most one token, and so the destructor can release
// it.
std::unordered_map<GrafPort*, uint32_t> gPortTokens;  // live ports with a token

// The default 8-bit colour table: a 6x6x6 cube (0xFF down to 0x00), then ten
// steps each of red, green, blue and grey, then black.
const std::vector<RGBColor>& DefaultColorTable() {
  static const std::vector<RGBColor> table = [] {
    std::vector<RGBColor> t;
    static const uint16_t cube[6] = {0xFFFF, 0xCCCC, 0x9999, 0x6666, 0x3333, 0x0000};
    // The cube runs from 0xFFFF down to 0 in red, then green, then blue. The 216th entry, (0, 0,
    // 0), is left out here and added as the last entry.
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b)
          if (t.size() < 215) t.push_back({cube[r], cube[g], cube[b]});
    static const uint16_t ramp[10] = {0xEEEE, 0xDDDD, 0xBBBB, 0xAAAA, 0x8888, 0x7777, 0x5555, 0x4444, 0x2222, 0x1111};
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
        if (bestD < 0 || d < bestD) {
          bestD = d;
          best = k;
        }
      }
      out[i] = uint8_t(best);
    }
    return out;
  }();
  return inv;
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
  // Releasing the token and removing its map entry makes PortFromToken return null for this token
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
    // Each pixel gets 0xFF in its first three bytes and 0 in the fourth. Read as a little-endian
    // uint32 that is 0x00FFFFFF, which is white.
    std::fill(p->pixels.begin(), p->pixels.end(), 0xFF);
    for (size_t i = 3; i < p->pixels.size(); i += 4) p->pixels[i] = 0;
  }
  pixman_region32_fini(&p->vis);
  // The visible region starts as the whole buffer, in device coordinates.
  pixman_region32_init_rect(&p->vis, 0, 0, uint32_t(p->width), uint32_t(p->height));
  p->effValid = false;
}

void InvalidateClip(GrafPort* p) { p->effValid = false; }

// The result is cached until InvalidateClip. Any change to the origin, clip, visible region or
// buffer must invalidate it, or drawing uses a stale clip.
const pixman_region32_t* EffectiveClip(GrafPort* p) {
  if (!p->effValid) {
    pixman_region32_t c;
    pixman_region32_init(&c);
    pixman_region32_copy(&c, &p->clip);
    pixman_region32_translate(&c, -p->originH, -p->originV);
    pixman_region32_fini(&p->eff);
    pixman_region32_init_rect(&p->eff, 0, 0, uint32_t(p->width), uint32_t(p->height));
    pixman_region32_intersect(&p->eff, &p->eff, &p->vis);
    // The clip is kept in local coordinates, so it is moved to device coordinates with the current
    // origin before it is combined.
    pixman_region32_intersect(&p->eff, &p->eff, &c);
    pixman_region32_fini(&c);
    p->effValid = true;
  }
  return &p->eff;
}

}  // namespace qd

// ---- Ports -----------------------------------------------------------------

void SetPort(GrafPtr port) { gPort = port; }
void GetPort(GrafPtr* port) {
  if (port) *port = gPort;
}
GrafPtr CurrentPort() { return gPort; }
void GetGWorld(CGrafPtr* port) { GetPort(port); }
void SetGWorld(CGrafPtr port) { SetPort(port); }

OSErr NewGWorld(GWorldPtr* world, int16_t depth, const Rect* bounds) {
  if (!world || !bounds) return paramErr;
  *world = nullptr;
  // Depth 0 is accepted and gives a 32-bit world.
  if (depth != 8 && depth != 32 && depth != 0) return pixmapTooDeepErr;
  int32_t w = std::max(0, int32_t(bounds->right) - bounds->left);
  int32_t h = std::max(0, int32_t(bounds->bottom) - bounds->top);
  auto* p = new GrafPort;
  qd::InitPort(p, depth == 8 ? 8 : 32, w, h);
  // The origin is the top-left of bounds, so local bounds map onto device (0, 0). For example,
  // bounds with left 20 and top 10 put local (h 20, v 10) at device pixel (0, 0).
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
  // The token must still be the one recorded for that live port; a token of a destroyed port has
  // no map entry and gives null.
  return p && gPortTokens.count(p) && gPortTokens[p] == token ? p : nullptr;
}

// Each edge is clamped to 16 bits, so a port reaching past 32767 reports a truncated rectangle.
void GetPortBounds(GrafPtr port, Rect* r) {
  if (!port || !r) return;
  *r = {Clamp16(port->originV), Clamp16(port->originH), Clamp16(port->originV + port->height),
        Clamp16(port->originH + port->width)};
}

int16_t GetPortDepth(GrafPtr port) { return port ? port->depth : 0; }
const RGBColor* GetPortColorTable(GrafPtr port) { return port && port->depth == 8 ? port->ctab.data() : nullptr; }

void SetOrigin(int16_t h, int16_t v) {
  GrafPort* p = gPort;
  if (!p) return;
  p->originH = h;
  p->originV = v;
  // The clip stays in local coordinates and moves with the new origin, while the visible region
  // stays fixed in device pixels.
  qd::InvalidateClip(p);
}

void ClipRect(const Rect* r) {
  GrafPort* p = gPort;
  if (!p || !r) return;
  // An empty or inverted rectangle gives an empty clip, so nothing draws until the clip is reset.
  qd::RectToRegion(r, &p->clip);
  qd::InvalidateClip(p);
}

void SetClip(RgnHandle rgn) {
  GrafPort* p = gPort;
  if (!p) return;
  qd::LoadRgn(rgn, &p->clip);
  qd::InvalidateClip(p);
}

void GetClip(RgnHandle rgn) {
  if (gPort) qd::StoreRgn(rgn, &gPort->clip);
}

// Saves the current port, clip and pen, then clips to the whole port. The clip region is allocated
// here and freed in the destructor.
WholePortScope::WholePortScope(GrafPtr port) : saved_(CurrentPort()) {
  SetPort(port);
  clip_ = NewRgn();
  GetClip(clip_);
  GetPenState(&pen_);
  Rect all;
  GetPortBounds(port, &all);
  ClipRect(&all);
}

// The pen and clip are restored while this port is still current, before switching back, because
// SetPenState and SetClip act on the current port.
WholePortScope::~WholePortScope() {
  SetPenState(&pen_);
  SetClip(clip_);
  DisposeRgn(clip_);
  SetPort(saved_);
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
