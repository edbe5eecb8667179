/*
 * Builds ICMP echo request bytes and the one's-complement checksum that fills their bytes 2 and 3.
 */
#include "WST/codecs/icmp_echo.h"

#include <algorithm>

namespace wst {

uint16_t InternetChecksum(const uint8_t* data, size_t n) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < n; i += 2) sum += uint32_t(data[i]) << 8 | data[i + 1];
  if (n & 1) sum += uint32_t(data[n - 1]) << 8;
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return uint16_t(~sum);
}

std::vector<uint8_t> EchoRequest(int32_t size) {
  if (size < 0) size = 64;
  size = std::clamp(size, 8, 65507);
  std::vector<uint8_t> m(size_t(size), 0);
  m[0] = 8;
  m[4] = 1;
  // Computed while bytes 2 and 3 are still zero, so once it is stored the whole message sums to
  // 0xFFFF.
  const uint16_t sum = InternetChecksum(m.data(), m.size());
  m[2] = uint8_t(sum >> 8);
  m[3] = uint8_t(sum);
  return m;
}

}  // namespace wst
