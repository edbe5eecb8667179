// GIF decoding of any bytes: either refused or an image of the announced
// size; what decodes re-encodes and decodes to the same pixels.
#include <cstdlib>

#include "WST/codecs/gif.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  wst::GifImage image;
  if (!wst::GifDecode(data, size, image)) return 0;
  if (image.pixels.size() != size_t(image.width) * size_t(image.height)) std::abort();
  if (image.pixels.size() > 1 << 20) return 0;
  std::vector<wst::GifRgb> palette(256, wst::GifRgb{0, 0, 0});
  const std::string again = wst::GifEncode(image.width, image.height, image.pixels.data(), size_t(image.width),
                                           palette.data(), size % 2, -1);
  wst::GifImage back;
  if (!wst::GifDecode(reinterpret_cast<const uint8_t*>(again.data()), again.size(), back)) std::abort();
  if (back.pixels != image.pixels) std::abort();
  return 0;
}
