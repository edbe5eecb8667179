// Moving pixels: ScrollRect shifts pixels within the current port and
// erases what it uncovers; CopyBits copies (and scales) a rectangle from one
// port to another in the source transfer modes, or hands it to a picture
// being recorded.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/graphics/draw_internal.h"
#include "platform/graphics/quickdraw.h"

using namespace qd;

// Works in device coordinates on the current port. `area` is r cut by the clip, and `moved` is the
// part of area whose pixels come from inside area after the shift. Whatever is left (`exposed`) is
// erased to the back pattern, and updateRgn receives it in local coordinates. With area rows 1 to
// 4 and dv = 2, moved is rows 3 to 4 and rows 1 to 2 are exposed.
void ScrollRect(const Rect* r, int16_t dh, int16_t dv, RgnHandle updateRgn) {
  GrafPort* p = gPort;
  if (!p || !r) return;
  Region area;
  qd::RectToRegion(r, &area);
  qd::ToDevice(p, &area);
  pixman_region32_intersect(&area, &area, const_cast<pixman_region32_t*>(qd::EffectiveClip(p)));
  Region moved;
  pixman_region32_copy(&moved, &area);
  pixman_region32_translate(&moved, dh, dv);
  // Keeping only shifted pixels that land inside area means every destination pixel also has its
  // source inside area, so a shift larger than the area leaves moved empty and everything is
  // exposed.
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
      // With dv = 2 and box rows 3 to 4, row 4 is written from row 2 and then row 3 from row 1.
      // Going bottom-up when dv > 0, and top-down otherwise, reads each source row before anything
      // overwrites it.
      int32_t y = dv > 0 ? b.y2 - 1 - i : b.y1 + i;
      std::memmove(p->pixels.data() + size_t(y) * size_t(p->rowBytes) + size_t(b.x1) * bpp,
                   p->pixels.data() + size_t(y - dv) * size_t(p->rowBytes) + size_t(b.x1 - dh) * bpp, len);
    }
  } else if (n > 1) {
    // Copy through a snapshot of the source area so overlap does no harm.
    int bpp = p->depth / 8;
    const pixman_box32_t* e = pixman_region32_extents(&area);
    size_t rowLen = size_t(e->x2 - e->x1) * bpp;
    // The snapshot spans the bounding box of area, which holds every source pixel because all
    // sources lie inside area.
    std::vector<uint8_t> src(rowLen * size_t(e->y2 - e->y1));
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
  qd::FillDeviceRegion(p, &exposed, p->bkPat, patCopy, p->fore, p->back);
  if (updateRgn) {
    // Adding the origin turns device coordinates back into the port's local ones.
    pixman_region32_translate(&exposed, p->originH, p->originV);
    qd::StoreRgn(updateRgn, &exposed);
  }
}

// A port that is recording a picture takes the call instead, and no pixels change. Otherwise the
// destination rectangle, cut by maskRgn (in dst's local coordinates) and by the clip, picks the
// pixels to write. Each one maps back to a source pixel by nearest-neighbour scaling, and pixels
// whose source lies outside the source port are left unchanged.
void CopyBits(GrafPtr src, GrafPtr dst, const Rect* srcRect, const Rect* dstRect, int16_t mode, RgnHandle maskRgn) {
  if (!src || !dst || !srcRect || !dstRect) return;
  if (EmptyRect(srcRect) || EmptyRect(dstRect)) return;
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
    // Source rows are clamped to the port, so y1 is never below y0 and the set-aside copy may be
    // empty.
    int32_t y0 = std::clamp<int32_t>(srcRect->top - src->originV, 0, src->height);
    int32_t y1 = std::clamp<int32_t>(srcRect->bottom - src->originV, y0, src->height);
    copy.assign(src->pixels.begin() + ptrdiff_t(y0) * src->rowBytes,
                src->pixels.begin() + ptrdiff_t(y1) * src->rowBytes);
    spx = copy.data();
    rowBase = y0;
  }
  int32_t sw = int32_t(srcRect->right) - srcRect->left, sh = int32_t(srcRect->bottom) - srcRect->top;
  int32_t dw = int32_t(dstRect->right) - dstRect->left, dh = int32_t(dstRect->bottom) - dstRect->top;
  // Only the low three bits count: the value 4 inverts the source colour, and the low two bits
  // pick one of four ways of combining it with the destination.
  int m = mode & 7;
  bool invertSrc = (m & 4) != 0;
  int op = m & 3;
  // The row memcpy path does no colour conversion or scaling, so it is only taken for an
  // equal-size srcCopy between two 32-bit ports.
  bool direct = src->depth == 32 && dst->depth == 32 && sw == dw && sh == dh && m == srcCopy;
  // The back colour's pixel is computed once, for the case that paints it.
  uint32_t backPix = qd::PixelFor(dst, dst->back);
  for (int i = 0; i < n; ++i) {
    const pixman_box32_t& b = boxes[i];
    for (int32_t y = b.y1; y < b.y2; ++y) {
      int32_t ly = y + dst->originV - dstRect->top;
      // Integer scaling: with sh = 2 and dh = 4, local rows 0, 1, 2, 3 read source rows 0, 0, 1,
      // 1. The 64-bit product keeps ly * sh from overflowing.
      int32_t sy = srcRect->top + int32_t(int64_t(ly) * sh / dh) - src->originV;
      if (sy < 0 || sy >= src->height) continue;
      // Skips rows outside the set-aside copy, which happens when srcRect reaches past the port.
      if (src == dst && (sy < rowBase || size_t(sy - rowBase + 1) * size_t(src->rowBytes) > copy.size())) continue;
      const uint8_t* srow = spx + size_t(sy - rowBase) * size_t(src->rowBytes);
      if (direct) {
        int32_t sx0 = srcRect->left + (b.x1 + dst->originH - dstRect->left) - src->originH;
        int32_t x1 = b.x1, x2 = b.x2;
        // A span starting left of the source drops the same number of pixels from the
        // destination's left end; the right end is trimmed to the source width.
        if (sx0 < 0) {
          x1 -= sx0;
          sx0 = 0;
        }
        if (sx0 + (x2 - x1) > src->width) x2 = x1 + (src->width - sx0);
        if (x2 > x1)
          std::memcpy(dst->pixels.data() + size_t(y) * size_t(dst->rowBytes) + size_t(x1) * 4, srow + size_t(sx0) * 4,
                      size_t(x2 - x1) * 4);
        continue;
      }
      for (int32_t x = b.x1; x < b.x2; ++x) {
        int32_t lx = x + dst->originH - dstRect->left;
        int32_t sx = srcRect->left + int32_t(int64_t(lx) * sw / dw) - src->originH;
        if (sx < 0 || sx >= src->width) continue;
        uint32_t sv;
        // 8-bit sources are read as one byte per pixel; any other depth is read as four bytes.
        if (src->depth == 8) sv = srow[sx];
        else std::memcpy(&sv, srow + size_t(sx) * 4, 4);
        RGBColor s = qd::ColorOf(src, sv);
        if (invertSrc) s = {uint16_t(~s.red), uint16_t(~s.green), uint16_t(~s.blue)};
        bool white = s.red == 0xFFFF && s.green == 0xFFFF && s.blue == 0xFFFF;
        // Case 0 writes the source. Case 1 writes only non-white source pixels. Case 2 xors the
        // destination with the inverted source, so white leaves it as is, black inverts it, and
        // red onto green gives blue. The default writes the back colour wherever the source is not
        // white.
        switch (op) {
          case 0: qd::WritePixel(dst, x, y, qd::PixelFor(dst, s)); break;
          case 1:
            if (!white) qd::WritePixel(dst, x, y, qd::PixelFor(dst, s));
            break;
          case 2: {
            RGBColor d = qd::ColorOf(dst, qd::ReadPixel(dst, x, y));
            RGBColor o{uint16_t(d.red ^ uint16_t(~s.red)), uint16_t(d.green ^ uint16_t(~s.green)),
                       uint16_t(d.blue ^ uint16_t(~s.blue))};
            qd::WritePixel(dst, x, y, qd::PixelFor(dst, o));
            break;
          }
          default:
            if (!white) qd::WritePixel(dst, x, y, backPix);
            break;
        }
      }
    }
  }
}
