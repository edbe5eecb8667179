/*
 * Asks the host to format one value: the value is packed into a call block by its kind, the
 * display format fills the text area, and after the call the host's counted result is read back
 * from that same area.
 */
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
    case kTypeDate:
      std::memcpy(b.data() + hcb::date, value, 6);
      b.put<int32_t>(hcb::arg2, dateFormat);
      break;
    case kTypeInteger: b.put<int16_t>(hcb::shortValue, GetField<int16_t>(value, 0)); break;
    case kTypeLongint: b.put<int32_t>(hcb::longValue, GetField<int32_t>(value, 0)); break;
    default: out[0] = 0; return;
  }
  b.putString(hcb::text, format, 88);
  b.put<int16_t>(hcb::error, 0);
  CallHost(kHostValueToText, b.data());
  // The result replaces the format in the text area; a count byte of 200 would still copy only 87
  // bytes.
  int n = std::min<int>(b.data()[hcb::text], 87);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, b.data() + hcb::text + 1, size_t(n));
}

}  // namespace hostbridge
