// GIF images: the LZW encoder and decoder over 8-bit indexed pixels, and the
// conversions between host pictures and GIF data.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/mactypes.h"

namespace wst {

struct GifRgb {
  uint8_t r, g, b;
};

// Writes a GIF of width x height indexed pixels (rows rowBytes apart) with a
// 256-entry colour table; transparent < 0 writes no transparent colour.
std::string GifEncode(int width, int height, const uint8_t* pixels, size_t rowBytes, const GifRgb* palette,
                      bool interlaced, int transparent);

struct GifImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width x height indices, rows top to bottom
  std::vector<GifRgb> palette;  // as many entries as the file gives
};
// Decodes the first image of GIF data that has no extension before it.
// False for anything malformed: wrong signature, an extension or other block
// where the image should be, a minimum code size outside 2..8, codes beyond
// the table, data that ends before the end code, an image wider or higher
// than 32767 pixels or of more than 2^26 pixels.
bool GifDecode(const uint8_t* data, size_t size, GifImage& image);

// The host-side commands: a picture drawn into an 8-bit image and written as
// GIF (0 when the picture or the image cannot be had), and GIF data recorded
// as a picture (0 when it cannot be decoded).
Handle PictureToGif(Handle picture, int32_t flags, int32_t width, int32_t height, int32_t x, int32_t y);
Handle GifToPicture(Handle gif);

}  // namespace wst
