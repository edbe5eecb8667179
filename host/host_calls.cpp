#include "host/host_calls.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/host_bridge.h"

namespace hostbridge {

void ValueToText(int kind, const void* value, ConstStringPtr format, int dateFormat, unsigned char* out) {
  CallBlock b;
  b.put<int32_t>(hcb::arg1, kind);
  switch (kind) {
    case kTypeReal: {
      double v;
      std::memcpy(&v, value, sizeof v);
      b.put<double>(hcb::real, v);
      // The host converts the double into its own real first.
      CallHost(kHostRealToHost, b.data());
      break;
    }
    case kTypeDate: std::memcpy(b.data() + hcb::date, value, 6); b.put<int32_t>(hcb::arg2, dateFormat); break;
    case kTypeInteger: b.put<int16_t>(hcb::shortValue, GetField<int16_t>(value, 0)); break;
    case kTypeLongint: b.put<int32_t>(hcb::longValue, GetField<int32_t>(value, 0)); break;
    default: out[0] = 0; return;
  }
  b.putString(hcb::text, format, 88);
  b.put<int16_t>(hcb::error, 0);
  CallHost(kHostValueToText, b.data());
  int n = std::min<int>(b.data()[hcb::text], 87);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, b.data() + hcb::text + 1, size_t(n));
}

bool SortSelection(int16_t table, const SortLevel* levels, int count) {
  // The block grows by one level record for each level after the first.
  std::vector<unsigned char> block(size_t(hcb::kSize + hcb::kSortLevelSize * std::max(count - 1, 0)), 0);
  PutField<int16_t>(block.data(), hcb::table, table);
  PutField<int16_t>(block.data(), hcb::sortLevels, int16_t(count));
  for (int k = 0; k < count; ++k) {
    unsigned char* level = block.data() + hcb::sortLevel0 + hcb::kSortLevelSize * k;
    PutField<int16_t>(level, 0, levels[k].table);
    PutField<int16_t>(level, 2, levels[k].field);
    level[6] = levels[k].ascending ? 3 : 5;
  }
  CallHost(kHostSort, block.data());
  return GetField<int16_t>(block.data(), hcb::error) == 0;
}

}  // namespace hostbridge
