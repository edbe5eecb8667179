/*
 * Decodes any text as Base64 within three bytes per four characters plus one; inputs below the
 * limit survive encoding in either mode and decoding.
 */
#include "WST/codecs/mime.h"
#include "common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = Input(data, size);
  const std::string decoded = wst::Base64Decode(in);
  FUZZ_CHECK(decoded.size() <= in.size() * 3 / 4 + 1);
  if (in.size() < wst::kBase64MaxInput) {
    FUZZ_CHECK(wst::Base64Decode(wst::Base64Encode(in, 0)) == in);
    FUZZ_CHECK(wst::Base64Decode(wst::Base64Encode(in, 1)) == in);
  }
  return 0;
}
