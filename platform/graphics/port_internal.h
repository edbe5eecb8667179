// The port record and the drawing primitives shared by the text, picture,
// control and window families. Not for the plug-ins.
#pragma once
#include <pixman.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/quickdraw.h"

struct WindowData;
namespace qd {
struct PictureSink;
}

struct GrafPort {
  // Pixels: 32-bit 0x00RRGGBB, or 8-bit indices into ctab.
  int16_t depth = 32;
  int32_t width = 0;
  int32_t height = 0;
  int32_t rowBytes = 0;
  std::vector<uint8_t> pixels;
  std::vector<RGBColor> ctab;    // 256 entries for 8-bit ports
  std::vector<uint8_t> inverse;  // 32K entry inverse table (5 bits per channel)

  // Local coordinates: device x = local h - originH.
  int32_t originH = 0;
  int32_t originV = 0;
  pixman_region32_t clip;  // local coordinates
  pixman_region32_t vis;   // device coordinates
  pixman_region32_t eff;   // device: clip, vis and buffer combined
  bool effValid = false;

  PenState pen;
  int16_t penVis = 0;
  Pattern bkPat{};
  RGBColor fore{0, 0, 0};
  RGBColor back{0xFFFF, 0xFFFF, 0xFFFF};

  int16_t txFont = 0;
  int16_t txFace = 0;
  int16_t txMode = srcOr;
  int16_t txSize = 0;

  WindowData* window = nullptr;
  qd::PictureSink* picture = nullptr;

  GrafPort();
  ~GrafPort();
  GrafPort(const GrafPort&) = delete;
  GrafPort& operator=(const GrafPort&) = delete;
};

namespace qd {

// Creates the pixel buffer of a port (white) for a device rectangle of w x h.
void InitPort(GrafPort* p, int16_t depth, int32_t w, int32_t h);
const pixman_region32_t* EffectiveClip(GrafPort* p);
void InvalidateClip(GrafPort* p);

// Colour to pixel value of a port and back.
uint32_t PixelFor(const GrafPort* p, RGBColor c);
RGBColor ColorOf(const GrafPort* p, uint32_t pixel);
uint32_t ReadPixel(const GrafPort* p, int32_t x, int32_t y);
void WritePixel(GrafPort* p, int32_t x, int32_t y, uint32_t v);

// Fills a device-coordinate region (clipped to the port) with a pattern in a
// pattern mode (8..15; 0..7 are taken as their pattern forms).
void FillDeviceRegion(GrafPort* p, const pixman_region32_t* rgn, const Pattern& pat, int16_t mode, RGBColor fore,
                      RGBColor back);
// Inverts the pixels of a device region (clipped).
void InvertDeviceRegion(GrafPort* p, const pixman_region32_t* rgn);

// Region handles <-> pixman regions. Loading a bad handle gives an empty
// region.
void LoadRgn(RgnHandle h, pixman_region32_t* out);
void StoreRgn(RgnHandle h, const pixman_region32_t* rgn);
void RectToRegion(const Rect* r, pixman_region32_t* out);  // local coords
// Region from local to device coordinates of p.
void ToDevice(const GrafPort* p, pixman_region32_t* rgn);

// Shapes as regions in local coordinates.
void RoundRectRegion(const Rect* r, int32_t ow, int32_t oh, pixman_region32_t* out);
// Even-odd fill of closed outlines given as edges (x0,y0)-(x1,y1).
struct Edge {
  int32_t x0, y0, x1, y1;
};
void EdgesRegion(const std::vector<Edge>& edges, pixman_region32_t* out);

// Blends an 8-bit coverage mask onto the port in colour c: mask rows of
// `pitch` bytes, w x h, its top-left at device (x, y). Clipped.
void BlendMask(GrafPort* p, const uint8_t* mask, int32_t pitch, int32_t w, int32_t h, int32_t x, int32_t y,
               RGBColor c);

// A picture being recorded on a port: drawing calls are handed to it instead
// of being drawn. It reads the port's pen, colours and text settings itself.
struct PictureSink {
  virtual ~PictureSink() = default;
  // verb: 0 frame, 1 paint, 2 erase, 3 invert, 4 fill (with pat).
  virtual void RectOp(GrafPort* p, int verb, const Rect& r, const Pattern* pat) = 0;
  virtual void OvalOp(GrafPort* p, int verb, const Rect& r, const Pattern* pat) = 0;
  virtual void LineOp(GrafPort* p, Point from, Point to) = 0;
  virtual void TextOp(GrafPort* p, Point at, const uint8_t* text, int32_t len) = 0;
  virtual void BitsOp(GrafPort* p, GrafPort* src, const Rect& srcR, const Rect& dstR, int16_t mode) = 0;
};

bool RegionRecording();

}  // namespace qd
