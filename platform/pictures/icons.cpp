// Icons: black-and-white 'ICON' and colour 'cicn' resources, copied from
// the resource file and drawn scaled into a rectangle of the current port,
// colour icons through their mask.
#include <cstring>
#include <vector>

#include "platform/graphics/port_internal.h"
#include "platform/pictures/pictures.h"
#include "platform/pictures/pictures_internal.h"
#include "platform/resources/resources.h"

using pict::Reader;

// ---- Icons ---------------------------------------------------------------------

namespace {
// Returns a separate duplicate of the resource's data, so the caller gets a handle of its own to
// dispose of; returns 0 when the resource is absent or the duplicate cannot be made.
Handle CopyResource(ResType type, int16_t id) {
  Handle h = GetResource(type, id);
  if (!h) return 0;
  Handle copy = h;
  if (HandToHand(&copy) != noErr) return 0;
  return copy;
}

// Draws a w x h 1-bit image (rows of rowBytes) scaled into r: set bits in
// the fore colour, clear bits in the back colour unless masked out.
void PlotBits(const Rect* r, const uint8_t* bits, int32_t rowBytes, int32_t w, int32_t h, const uint8_t* mask,
              int32_t maskRowBytes, const std::vector<uint32_t>* colours) {
  GrafPort* p = CurrentPort();
  if (!p || EmptyRect(r)) return;
  // The world holds the source pixels at their own size, h rows by w columns; CopyBits then scales
  // it from b into r.
  Rect b{0, 0, int16_t(h), int16_t(w)};
  GWorldPtr img = nullptr;
  if (NewGWorld(&img, 32, &b) != noErr) return;
  uint32_t fore = qd::PixelFor(img, p->fore), back = qd::PixelFor(img, p->back);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // Bit x of a row lies in byte x / 8, most significant bit first: for x = 10 that is byte 1,
      // shifted right by 7 - 2 = 5.
      bool on = (bits[size_t(y) * rowBytes + x / 8] >> (7 - x % 8)) & 1;
      // When a colour table is passed, each pixel takes its colour from it and the bit image is
      // not used for that pixel.
      uint32_t v = colours ? (*colours)[size_t(y) * w + x] : (on ? fore : back);
      qd::WritePixel(img, x, y, v);
    }
  RgnHandle maskRgn = 0;
  if (mask) {
    // The mask's set bits, as a region in the destination.
    std::vector<pixman_box32_t> boxes;
    // Each set mask bit becomes the box it scales to: drawing a 32-wide mask into a 64-wide r,
    // pixel x = 3 covers r.left + 6 up to r.left + 8. Neighbouring boxes share edges, so no gaps
    // open between them.
    int32_t dw = r->right - r->left, dh = r->bottom - r->top;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        if ((mask[size_t(y) * maskRowBytes + x / 8] >> (7 - x % 8)) & 1)
          boxes.push_back(
              {r->left + x * dw / w, r->top + y * dh / h, r->left + (x + 1) * dw / w, r->top + (y + 1) * dh / h});
    pixman_region32_t reg;
    pixman_region32_init_rects(&reg, boxes.data(), int(boxes.size()));
    maskRgn = NewRgn();
    qd::StoreRgn(maskRgn, &reg);
    pixman_region32_fini(&reg);
  }
  // When a mask region is given, it limits which destination pixels CopyBits writes; pixels
  // outside it keep what the port already held.
  CopyBits(img, p, &b, r, srcCopy, maskRgn);
  if (maskRgn) DisposeRgn(maskRgn);
  DisposeGWorld(img);
}
}  // namespace

Handle GetIcon(int16_t iconId) { return CopyResource(FourCC("ICON"), iconId); }

void PlotIcon(const Rect* r, Handle iconData) {
  // A black-and-white icon is 32 rows of 4 bytes, 128 bytes in all; shorter data draws nothing.
  if (!r || GetHandleSize(iconData) < 128) return;
  std::vector<uint8_t> bits(128);
  std::memcpy(bits.data(), DerefHandle(iconData), 128);
  PlotBits(r, bits.data(), 4, 32, 32, nullptr, 0, nullptr);
}

CIconHandle GetCIcon(int16_t iconId) { return CopyResource(FourCC("cicn"), iconId); }
void DisposeCIcon(CIconHandle icon) {
  if (IsValidHandle(icon)) DisposeHandle(icon);
}

void PlotCIcon(const Rect* r, CIconHandle icon) {
  Size n = GetHandleSize(icon);
  if (n <= 0 || !r) return;
  std::vector<uint8_t> data(static_cast<size_t>(n));
  std::memcpy(data.data(), DerefHandle(icon), size_t(n));
  PlotCIconData(r, data.data(), data.size());
}

bool PlotCIconData(const Rect* r, const void* bytes, size_t size) {
  if (!r || !bytes) return false;
  Reader rd{static_cast<const uint8_t*>(bytes), size};
  // Pixel map.
  rd.u32();
  // The top two bits of this word are flags; masking them off leaves the byte count of a pixel
  // row.
  int32_t rb = rd.u16() & 0x3FFF;
  Rect bounds = rd.rect();
  rd.u16();
  rd.u16();
  rd.u32();
  rd.u32();
  rd.u32();
  rd.u16();
  int16_t pixelSize = rd.s16();
  rd.u16();
  rd.u16();
  rd.u32();
  rd.u32();
  rd.u32();
  // Mask and 1-bit image bitmaps, then the icon data handle.
  rd.u32();
  int32_t maskRb = rd.u16();
  Rect maskBounds = rd.rect();
  rd.u32();
  int32_t bmRb = rd.u16();
  rd.rect();
  rd.u32();
  // One check of ok after the header covers every field read above it.
  if (!rd.ok) return false;
  int32_t w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
  // Icons are limited to 256 pixels a side.
  if (w <= 0 || h <= 0 || w > 256 || h > 256) return false;
  if (pixelSize != 1 && pixelSize != 2 && pixelSize != 4 && pixelSize != 8) return false;
  // Every row must hold all of its pixels: a 16-pixel-wide, 4-bit image needs at least 8 bytes a
  // row. A zero bmRb passes, and then no 1-bit image is skipped.
  if (rb * 8 < w * pixelSize || maskRb * 8 < w || (bmRb && bmRb * 8 < w)) return false;
  if (maskBounds.bottom - maskBounds.top != h) return false;
  if (!rd.need(size_t(maskRb) * h)) return false;
  // The mask is used in place in the caller's bytes, not copied.
  const uint8_t* mask = rd.d + rd.pos;
  rd.pos += size_t(maskRb) * h;
  // The 1-bit image is skipped; only the colour pixels and the mask are drawn.
  rd.skip(size_t(bmRb) * h);
  rd.u32();
  rd.u16();
  int32_t ctSize = rd.s16();
  if (!rd.ok || ctSize < 0 || ctSize > 255) return false;
  std::vector<uint32_t> ctab(256, 0);
  // ctSize is the index of the last entry, so ctSize + 1 entries are read. Each entry goes to the
  // slot named by the low byte of its value and keeps the top byte of each 16-bit channel; slots
  // not listed stay black.
  for (int32_t i = 0; i <= ctSize; ++i) {
    uint16_t value = rd.u16();
    RGBColor c = rd.rgb();
    ctab[value & 0xFF] = (uint32_t(c.red >> 8) << 16) | (uint32_t(c.green >> 8) << 8) | (c.blue >> 8);
  }
  if (!rd.need(size_t(rb) * h)) return false;
  const uint8_t* pix = rd.d + rd.pos;
  std::vector<uint32_t> colours(size_t(w) * h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      int32_t bit = x * pixelSize;
      // With pixelSize 4, pixel x = 3 starts at bit 12, in byte 1, shifted right by 8 - 4 - 4 = 0
      // and masked with 0xF.
      uint32_t idx = (pix[size_t(y) * rb + bit / 8] >> (8 - pixelSize - bit % 8)) & ((1u << pixelSize) - 1);
      colours[size_t(y) * w + x] = ctab[idx];
    }
  // PlotBits takes each pixel's colour from colours here, so this all-zero bit image only fills
  // the parameter.
  std::vector<uint8_t> dummy(size_t((w + 7) / 8) * h, 0);
  PlotBits(r, dummy.data(), (w + 7) / 8, w, h, mask, maskRb, &colours);
  return true;
}
