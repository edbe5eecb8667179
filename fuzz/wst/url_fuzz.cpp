#include "WST/codecs/charsets.h"
#include "common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = Input(data, size);
  FUZZ_CHECK(wst::UrlDecode(in, 0).size() <= in.size());
  FUZZ_CHECK(wst::UrlDecode(in, 1).size() <= in.size());
  // Mode 1 escapes "%", so decoding gives the converted text back.
  FUZZ_CHECK(wst::UrlDecode(wst::UrlEncode(in, 1), 1) == wst::IsoToMac(wst::MacToIso(in, 1), 1));
  return 0;
}
