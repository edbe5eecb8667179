/*
 * Reads the first header-sized bytes as a MacBinary header, zero-filled when the input is shorter.
 * Any accepted header has a name of at most 63 characters and fork lengths under 2^24. A version 2
 * header, written again, parses as version 2 with the same name and lengths.
 */
#include <cstring>

#include "WST/codecs/macbinary.h"
#include "common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t header[wst::kMacBinaryHeaderSize] = {};
  std::memcpy(header, data, std::min<size_t>(size, sizeof header));
  wst::MacBinaryHeader h;
  const int version = wst::ParseMacBinaryHeader(header, &h);
  if (version == 2) {
    // A MacBinary II header survives being written again.
    uint8_t again[wst::kMacBinaryHeaderSize];
    wst::BuildMacBinaryHeader(h, again);
    wst::MacBinaryHeader h2;
    FUZZ_CHECK(wst::ParseMacBinaryHeader(again, &h2) == 2);
    FUZZ_CHECK(h2.name == h.name && h2.dataLength == h.dataLength && h2.rsrcLength == h.rsrcLength);
  }
  if (version) FUZZ_CHECK(h.name.size() <= 63 && h.dataLength < (1u << 24) && h.rsrcLength < (1u << 24));
  return 0;
}
