// CRC-16 with polynomial 0x1021 and initial value 0, most significant bit
// first (the XMODEM CRC), as BinHex and MacBinary use it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace wst {
uint16_t Crc16Update(uint16_t crc, const uint8_t* p, size_t n);
}
