// JPEG data as pictures hold it: the bytes drawn as a picture of their own
// (JPEG data pasted or stored as a picture), and inside a version 2 picture's
// compressed-image opcode after an image description. Any bytes draw or
// report an error, never read or write out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/pictures/pictures.h"

namespace {

void Draw(const std::vector<uint8_t>& bytes) {
  Handle h = 0;
  if (PtrToHand(bytes.data(), &h, Size(bytes.size())) != noErr) return;
  Rect frame;
  (void)GetPictureFrame(h, &frame);
  Rect dst{-4, -4, 40, 52};
  DrawPicture(h, &dst);
  DisposeHandle(h);
}

void Put16(std::vector<uint8_t>& d, uint16_t v) {
  d.push_back(uint8_t(v >> 8));
  d.push_back(uint8_t(v));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static GWorldPtr world = [] {
    GWorldPtr w = nullptr;
    Rect b{0, 0, 48, 48};
    NewGWorld(&w, 32, &b);
    return w;
  }();
  if (size > (1u << 20)) return 0;
  SetPort(world);
  Draw(std::vector<uint8_t>(data, data + size));

  // Opcode 0x8200: a 32-bit length, the image description (its source
  // rectangle 52 bytes in), then the data; the picture ends after it.
  std::vector<uint8_t> pict(10, 0);
  const Rect frame{0, 0, 32, 32};
  std::memcpy(pict.data() + 2, &frame, 8);
  Put16(pict, 0x0011);
  Put16(pict, 0x02FF);
  Put16(pict, 0x8200);
  const uint32_t len = uint32_t(68 + size);
  Put16(pict, uint16_t(len >> 16));
  Put16(pict, uint16_t(len));
  pict.resize(pict.size() + 52, 0);
  for (int16_t v : {0, 0, 32, 32}) Put16(pict, uint16_t(v));
  pict.resize(pict.size() + 8, 0);
  pict.insert(pict.end(), data, data + size);
  if (pict.size() % 2) pict.push_back(0);
  Put16(pict, 0x00FF);
  Draw(pict);
  return 0;
}
