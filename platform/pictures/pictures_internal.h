// What the picture files share and nothing outside them uses: the largest
// image they will make, and a bounds-checked reader of the big-endian data
// in pictures and colour icons (a read past the end gives zeros and clears
// `ok`).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/graphics/quickdraw.h"

namespace pict {

constexpr int64_t kMaxPixels = 16 * 1024 * 1024;

struct Reader {
  const uint8_t* d;
  size_t n;
  size_t pos = 0;
  bool ok = true;
  bool need(size_t k) {
    if (!ok || k > n - pos) {
      ok = false;
      return false;
    }
    return true;
  }
  uint8_t u8() {
    if (!need(1)) return 0;
    return d[pos++];
  }
  uint16_t u16() {
    if (!need(2)) return 0;
    uint16_t v = uint16_t((d[pos] << 8) | d[pos + 1]);
    pos += 2;
    return v;
  }
  int16_t s16() { return int16_t(u16()); }
  uint32_t u32() {
    uint32_t hi = u16();
    return (hi << 16) | u16();
  }
  Rect rect() {
    Rect r;
    r.top = s16();
    r.left = s16();
    r.bottom = s16();
    r.right = s16();
    return r;
  }
  Point pt() {
    Point p;
    p.v = s16();
    p.h = s16();
    return p;
  }
  RGBColor rgb() {
    RGBColor c;
    c.red = u16();
    c.green = u16();
    c.blue = u16();
    return c;
  }
  Pattern pat() {
    Pattern p{};
    if (need(8)) {
      std::memcpy(p.pat, d + pos, 8);
      pos += 8;
    }
    return p;
  }
  void skip(size_t k) {
    if (need(k)) pos += k;
  }
};

}  // namespace pict
