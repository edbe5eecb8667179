/*
 * Runs HTML decoding in three modes, none of which may lengthen the text, both encodings, and the
 * text filters chosen by the first byte.
 */
#include "WST/codecs/charsets.h"
#include "common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = Input(data, size);
  for (int mode : {0, 1, 2}) FUZZ_CHECK(wst::HtmlDecode(in, mode).size() <= in.size());
  (void)wst::HtmlEncode(in, 0);
  (void)wst::HtmlEncode(in, 1);
  std::string filtered(in);
  wst::ApplyTextFilters(filtered, size ? data[0] * 8u : 0u);
  return 0;
}
