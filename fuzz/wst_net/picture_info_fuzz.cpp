// Picture facts and JPEG location over any block: offsets stay inside it.
#include <cstdlib>
#include <vector>

#include "WST/codecs/picture_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> exact(data, data + size);  // exact size for the sanitizer
  const wst::JpegSpan span = wst::JpegRange(exact.data(), exact.size());
  if (span.found() && (span.start < 0 || span.end <= span.start || size_t(span.end) >= size)) std::abort();
  const wst::PictureFacts f = wst::InspectPicture(exact.data(), exact.size());
  if (f.kind < 0 || f.kind > 3) std::abort();
  if (f.result < 0 || size_t(f.result) > size) std::abort();
  return 0;
}
