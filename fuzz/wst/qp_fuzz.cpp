/*
 * Quoted-printable decoding of any text; mode 1 never lengthens it, and mode 1 encoding decodes
 * back unchanged.
 */
#include "WST/codecs/mime.h"
#include "common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = Input(data, size);
  (void)wst::QpDecode(in, 0);
  FUZZ_CHECK(wst::QpDecode(in, 1).size() <= in.size());
  FUZZ_CHECK(wst::QpDecode(wst::QpEncode(in, 1), 1) == in);
  return 0;
}
