// Pixels of a port: colour to pixel value and back, single pixel reads and
// writes, pattern fills and inversion of device regions in the transfer
// modes, and blending of coverage masks (text). Everything here works in
// device coordinates and is cut to the port's effective clip.
#include <algorithm>
#include <cstring>

#include "platform/graphics/port_internal.h"
#include "platform/graphics/quickdraw.h"

namespace {

// Keeps the high byte of each 16-bit channel. For example, red 0x8080 gives 0x80 in bits 16..23.
uint32_t RGB32(RGBColor c) {
  return (uint32_t(c.red >> 8) << 16) | (uint32_t(c.green >> 8) << 8) | uint32_t(c.blue >> 8);
}

RGBColor FromRGB32(uint32_t v) {
  uint16_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
  // Multiplying by 0x101 copies the byte into both halves, so 0xFF returns 0xFFFF and 0x80 returns
  // 0x8080; colours of that form survive RGB32 and back unchanged.
  return {uint16_t(r * 0x101), uint16_t(g * 0x101), uint16_t(b * 0x101)};
}

}  // namespace

namespace qd {

uint32_t PixelFor(const GrafPort* p, RGBColor c) {
  if (p->depth == 8) {
    // The top 5 bits of each channel form a 15-bit index into the inverse table. For example, red
    // 0xFFFF with green and blue 0 gives index 31 << 10.
    size_t i = (size_t(c.red >> 11) << 10) | (size_t(c.green >> 11) << 5) | size_t(c.blue >> 11);
    return p->inverse[i];
  }
  return RGB32(c);
}

RGBColor ColorOf(const GrafPort* p, uint32_t pixel) {
  // Only the low byte indexes the 256-entry table, so the index stays in range whatever pixel
  // value is passed.
  if (p->depth == 8) return p->ctab[pixel & 0xFF];
  return FromRGB32(pixel);
}

uint32_t ReadPixel(const GrafPort* p, int32_t x, int32_t y) {
  // There is no bounds check: callers must pass coordinates inside the buffer, such as points
  // already tested against the clip.
  const uint8_t* row = p->pixels.data() + size_t(y) * size_t(p->rowBytes);
  if (p->depth == 8) return row[x];
  uint32_t v;
  std::memcpy(&v, row + size_t(x) * 4, 4);
  return v;
}

void WritePixel(GrafPort* p, int32_t x, int32_t y, uint32_t v) {
  uint8_t* row = p->pixels.data() + size_t(y) * size_t(p->rowBytes);
  if (p->depth == 8) {
    row[x] = uint8_t(v);
    return;
  }
  std::memcpy(row + size_t(x) * 4, &v, 4);
}

// Pixels are set by the pattern bit for their local position. A pattern that repeats across boxes
// or calls therefore lines up no matter where each box starts.
void FillDeviceRegion(GrafPort* p, const pixman_region32_t* rgn, const Pattern& pat, int16_t mode, RGBColor fore,
                      RGBColor back) {
  pixman_region32_t r;
  pixman_region32_init(&r);
  // Working on the intersection keeps every write inside the buffer, the visible region and the
  // clip.
  pixman_region32_intersect(&r, const_cast<pixman_region32_t*>(rgn),
                            const_cast<pixman_region32_t*>(EffectiveClip(p)));
  int n = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(&r, &n);
  // Only the low three bits count, so the modes 8..15 act as 0..7; bit 2 inverts the pattern
  // before the operation.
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
      // example, with originH 3, device x 0 reads pattern bit 4, which is the bit for h 3.
      uint8_t rot = uint8_t((bits << shift) | (bits >> ((8 - shift) & 7)));
      if (shift == 0) rot = bits;
      if (p->depth == 32) {
        uint32_t* px = reinterpret_cast<uint32_t*>(row);
        // A solid or empty row in copy mode fills the span with one pixel value and skips the
        // per-bit test.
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
          // Bit 7 of the rotated row is the leftmost of each group of eight device pixels.
          bool on = (rot >> (7 - (x & 7))) & 1;
          switch (op) {
            case 0: px[x] = on ? fv : bv; break;
            case 1:
              if (on) px[x] = fv;
              break;
            case 2:
              if (on) px[x] ^= xorMask;
              break;
            // In bic mode the on bits take the background pixel and the off bits leave the pixel
            // as it is.
            default:
              if (on) px[x] = bv;
              break;
          }
        }
      } else {
        for (int32_t x = b.x1; x < b.x2; ++x) {
          bool on = (rot >> (7 - (x & 7))) & 1;
          switch (op) {
            case 0: row[x] = uint8_t(on ? fv : bv); break;
            case 1:
              if (on) row[x] = uint8_t(fv);
              break;
            case 2:
              if (on) row[x] ^= uint8_t(xorMask);
              break;
            default:
              if (on) row[x] = uint8_t(bv);
              break;
          }
        }
      }
    }
  }
  pixman_region32_fini(&r);
}

void InvertDeviceRegion(GrafPort* p, const pixman_region32_t* rgn) {
  // An all-ones pattern in xor mode flips every pixel in the region, whatever the fore and back
  // colours.
  FillDeviceRegion(p, rgn, kBlackPat, patXor, p->fore, p->back);
}

// Coverage 0 leaves a pixel alone, 255 replaces it with c, and values in between mix c with the
// existing colour.
void BlendMask(GrafPort* p, const uint8_t* mask, int32_t pitch, int32_t w, int32_t h, int32_t x, int32_t y,
               RGBColor c) {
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
    // A negative width or height gives an empty rectangle, so nothing is blended.
    pixman_region32_init_rect(&r, x, y, uint32_t(std::max(0, w)), uint32_t(std::max(0, h)));
    pixman_region32_intersect(&r, &r, clip);
    boxes = pixman_region32_rectangles(&r, &n);
  }
  uint32_t cr = c.red >> 8, cg = c.green >> 8, cb = c.blue >> 8;
  for (int i = 0; i < n; ++i) {
    const pixman_box32_t& b = boxes[i];
    for (int32_t yy = b.y1; yy < b.y2; ++yy) {
      // The mask is addressed relative to its own top-left (x, y), so a box clipped on the left
      // starts partway into the mask row.
      const uint8_t* m = mask + size_t(yy - y) * size_t(pitch) + (b.x1 - x);
      if (p->depth == 32) {
        uint32_t* px = reinterpret_cast<uint32_t*>(p->pixels.data() + size_t(yy) * size_t(p->rowBytes));
        for (int32_t xx = b.x1; xx < b.x2; ++xx, ++m) {
          uint32_t a = *m;
          if (a == 0) continue;
          // Full coverage writes c directly and skips the arithmetic.
          if (a == 255) {
            px[xx] = (cr << 16) | (cg << 8) | cb;
            continue;
          }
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
          // On 8-bit ports the blend is done in 16-bit colour and snapped back through the inverse
          // table, so the result is the nearest of the 256 table colours.
          RGBColor d = ColorOf(p, ReadPixel(p, xx, yy));
          RGBColor o{uint16_t((c.red * a + d.red * (255 - a)) / 255),
                     uint16_t((c.green * a + d.green * (255 - a)) / 255),
                     uint16_t((c.blue * a + d.blue * (255 - a)) / 255)};
          WritePixel(p, xx, yy, PixelFor(p, o));
        }
      }
    }
  }
  // The temporary region exists only on the non-simple path, so only that path releases it.
  if (!simple) pixman_region32_fini(&r);
}

}  // namespace qd
