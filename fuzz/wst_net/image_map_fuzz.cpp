// Image-map hit tests over any text: the answer is one of the map's URLs.
#include <cstdlib>
#include <string>

#include "WST/codecs/picture_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string map(reinterpret_cast<const char*>(data), size);
  const std::string url = wst::ImageMapHit(map);
  if (!url.empty() && map.find(url) == std::string::npos) std::abort();
  return 0;
}
