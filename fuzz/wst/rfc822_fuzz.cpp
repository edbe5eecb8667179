/*
 * Parses any text as an RFC 822 date in both modes, then formats an instant from the first four
 * bytes and reads it back as the same instant.
 */
#include "WST/codecs/rfc822.h"
#include "common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = Input(data, size);
  (void)wst::Rfc822ToSeconds(in, 0);
  (void)wst::Rfc822ToSeconds(in, 1);
  // Our own texts read back as the same instant.
  uint32_t secs = 0;
  for (size_t i = 0; i < size && i < 4; ++i) secs = (secs << 8) | data[i];
  wst::SetZoneOffsetForTesting(0);
  FUZZ_CHECK(wst::Rfc822ToSeconds(wst::SecondsToRfc822(secs, 1), 0) == secs);
  return 0;
}
