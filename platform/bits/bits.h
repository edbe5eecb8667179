// Bit and byte-order helpers shared by the codecs and the resource code.
//
// Bit numbering follows the toolbox: bit 0 is the most significant bit of
// byte 0, bit 8 the most significant bit of byte 1, and so on.
#pragma once
#include <cstddef>
#include <cstdint>

inline bool BitTst(const void* bytePtr, int32_t bitNum) {
  const uint8_t* p = static_cast<const uint8_t*>(bytePtr);
  return (p[bitNum >> 3] & (0x80u >> (bitNum & 7))) != 0;
}
inline void BitSet(void* bytePtr, int32_t bitNum) {
  uint8_t* p = static_cast<uint8_t*>(bytePtr);
  p[bitNum >> 3] = uint8_t(p[bitNum >> 3] | (0x80u >> (bitNum & 7)));
}
inline void BitClr(void* bytePtr, int32_t bitNum) {
  uint8_t* p = static_cast<uint8_t*>(bytePtr);
  p[bitNum >> 3] = uint8_t(p[bitNum >> 3] & ~(0x80u >> (bitNum & 7)));
}

constexpr uint16_t SwapU16(uint16_t v) { return uint16_t((v >> 8) | (v << 8)); }
constexpr uint32_t SwapU32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}

// Big-endian to native and back (this platform is little-endian or big;
// both are handled).
constexpr bool kHostIsBigEndian = (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__);
constexpr uint16_t EndianU16_BtoN(uint16_t v) { return kHostIsBigEndian ? v : SwapU16(v); }
constexpr uint32_t EndianU32_BtoN(uint32_t v) { return kHostIsBigEndian ? v : SwapU32(v); }
constexpr uint16_t EndianU16_NtoB(uint16_t v) { return EndianU16_BtoN(v); }
constexpr uint32_t EndianU32_NtoB(uint32_t v) { return EndianU32_BtoN(v); }
constexpr uint16_t EndianU16_LtoN(uint16_t v) { return kHostIsBigEndian ? SwapU16(v) : v; }
constexpr uint32_t EndianU32_LtoN(uint32_t v) { return kHostIsBigEndian ? SwapU32(v) : v; }
constexpr uint16_t EndianU16_NtoL(uint16_t v) { return EndianU16_LtoN(v); }
constexpr uint32_t EndianU32_NtoL(uint32_t v) { return EndianU32_LtoN(v); }

// Reads and writes of big-endian and little-endian values at any alignment.
inline uint16_t ReadBE16(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return uint16_t((b[0] << 8) | b[1]);
}
inline uint32_t ReadBE32(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}
inline void WriteBE16(void* p, uint16_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  b[0] = uint8_t(v >> 8);
  b[1] = uint8_t(v);
}
inline void WriteBE32(void* p, uint32_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  b[0] = uint8_t(v >> 24);
  b[1] = uint8_t(v >> 16);
  b[2] = uint8_t(v >> 8);
  b[3] = uint8_t(v);
}
inline uint16_t ReadLE16(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return uint16_t(b[0] | (b[1] << 8));
}
inline uint32_t ReadLE32(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return b[0] | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}
inline void WriteLE16(void* p, uint16_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  b[0] = uint8_t(v);
  b[1] = uint8_t(v >> 8);
}
inline void WriteLE32(void* p, uint32_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  b[0] = uint8_t(v);
  b[1] = uint8_t(v >> 8);
  b[2] = uint8_t(v >> 16);
  b[3] = uint8_t(v >> 24);
}
