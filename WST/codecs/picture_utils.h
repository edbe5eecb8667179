// Picture data inspection: JPEG streams inside blocks, picture kinds and
// frames, and image-map hit tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wst {

// Offsets of the first start-of-image marker FF D8 and of the second byte of
// the first end-of-image marker FF D9 after it; both 0 when either is missing.
struct JpegSpan {
  int32_t start = 0, end = 0;
  bool found() const { return start != 0 || end != 0; }
};
JpegSpan JpegRange(const uint8_t* data, size_t size);

enum PictureKind : int32_t { kPlatformPicture = 0, kGifPicture = 1, kJpegAtStart = 2, kJpegInside = 3 };

struct PictureFacts {
  int32_t result = 0;  // data size, or the JPEG's length
  int32_t top = 0, left = 0, bottom = 0, right = 0;
  int32_t kind = kPlatformPicture;
};
PictureFacts InspectPicture(const uint8_t* data, size_t size);

// The URL of the image-map area hit by the point on the map's first line.
std::string ImageMapHit(std::string_view map);

}  // namespace wst
