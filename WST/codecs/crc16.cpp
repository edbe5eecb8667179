#include "WST/codecs/crc16.h"

#include <array>

namespace wst {
namespace {
struct Table {
  std::array<uint16_t, 256> v{};
  constexpr Table() {
    for (int i = 0; i < 256; ++i) {
      uint16_t c = uint16_t(i << 8);
      for (int k = 0; k < 8; ++k) c = uint16_t((c & 0x8000) ? (c << 1) ^ 0x1021 : c << 1);
      v[i] = c;
    }
  }
};
constexpr Table kTable;
}  // namespace

// Table-driven form of the bit-by-bit CRC taken over the bytes followed by
// two zero bytes; both give the same value.
uint16_t Crc16Update(uint16_t crc, const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) crc = uint16_t((crc << 8) ^ kTable.v[uint8_t((crc >> 8) ^ p[i])]);
  return crc;
}
}  // namespace wst
