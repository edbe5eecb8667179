// Character-set conversion with tables from outside: the host-side resource
// file's 'WSTc' tables are whatever bytes a user put there, short or long.
// Input: the table's length byte (0: no table), the table, then the text, run
// through both conversions and every text filter that uses a table.
#include <cstring>
#include <string>
#include <vector>

#include "WST/codecs/charsets.h"
#include "common.h"

namespace {

std::vector<uint8_t> gTable;

// As the module's lookup: a resource shorter than 256 bytes is no table.
const uint8_t* Lookup(wst::Charset, int32_t, bool) { return gTable.size() >= 256 ? gTable.data() : nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t tableBytes = std::min<size_t>(size - 1, size_t(data[0]) * 2);
  gTable.assign(data + 1, data + 1 + tableBytes);
  wst::SetCharsetLookup(Lookup);
  const std::string_view text(reinterpret_cast<const char*>(data + 1 + tableBytes), size - 1 - tableBytes);
  const std::string iso = wst::MacToIso(text, 1);
  const std::string mac = wst::IsoToMac(text, int32_t(size));
  FUZZ_CHECK(iso.size() == text.size() && mac.size() == text.size());
  for (uint32_t filters : {wst::kFilterMacToIso | wst::kFilterCrToCrLf | wst::kFilterHtmlEncode0,
                           wst::kFilterIsoToMac | wst::kFilterCrLfToCr | wst::kFilterHtmlDecode0,
                           wst::kFilterMacToIso | wst::kFilterBase64Encode | wst::kFilterQpEncode,
                           wst::kFilterIsoToMac | wst::kFilterHtmlEncode1 | wst::kFilterQpDecode}) {
    std::string filtered(text);
    wst::ApplyTextFilters(filtered, filters);
  }
  wst::SetCharsetLookup(nullptr);
  return 0;
}
