/*
 * Uudecodes any text; text up to the string limit must survive encoding and decoding unchanged.
 */
#include "WST/codecs/uucode.h"
#include "common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = Input(data, size);
  (void)wst::UudecodeString(in);
  if (in.size() <= wst::kUuStringMax) FUZZ_CHECK(wst::UudecodeString(wst::UuencodeString(in)) == in);
  return 0;
}
