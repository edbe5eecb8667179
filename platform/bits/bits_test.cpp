/*
 * Checks the toolbox bit numbering (bit 0 is the high bit of byte 0) in set, test and clear.
 * Checks that the byte swaps, the unaligned big- and little-endian reads and writes, and the
 * big-endian-to-native conversion agree on one buffer.
 */
#include "platform/bits/bits.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Bits, BitZeroIsTheHighBitOfByteZero) {
  uint8_t b[3] = {0, 0, 0};
  BitSet(b, 0);
  // Bit 9 is the second-highest bit of byte 1 (0x40). Bit 23 is the lowest bit of byte 2 (0x01).
  BitSet(b, 9);
  BitSet(b, 23);
  EXPECT_EQ(b[0], 0x80);
  EXPECT_EQ(b[1], 0x40);
  EXPECT_EQ(b[2], 0x01);
  EXPECT_TRUE(BitTst(b, 0));
  EXPECT_TRUE(BitTst(b, 9));
  EXPECT_FALSE(BitTst(b, 1));
  EXPECT_FALSE(BitTst(b, 8));
  BitClr(b, 9);
  BitClr(b, 10);  // clearing a clear bit leaves the others
  EXPECT_EQ(b[0], 0x80);
  EXPECT_EQ(b[1], 0x00);
  EXPECT_EQ(b[2], 0x01);
}

TEST(Bits, ByteOrderHelpers) {
  static_assert(SwapU16(0x1234) == 0x3412);
  static_assert(SwapU32(0x12345678u) == 0x78563412u);
  uint8_t buf[7] = {0};
  WriteBE32(buf + 1, 0xA1B2C3D4u);  // unaligned
  WriteBE16(buf + 5, 0xE5F6);
  const uint8_t want[7] = {0, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6};
  EXPECT_EQ(0, memcmp(buf, want, 7));
  EXPECT_EQ(ReadBE32(buf + 1), 0xA1B2C3D4u);
  EXPECT_EQ(ReadBE16(buf + 5), 0xE5F6);
  // The same four bytes read little-endian come out in reverse order.
  EXPECT_EQ(ReadLE32(buf + 1), 0xD4C3B2A1u);
  uint32_t native = 0;
  memcpy(&native, buf + 1, 4);
  // memcpy gives the bytes in host order. BtoN must then produce the big-endian value on either
  // kind of host.
  EXPECT_EQ(EndianU32_BtoN(native), 0xA1B2C3D4u);
  WriteLE16(buf, 0x0102);
  EXPECT_EQ(buf[0], 0x02);
  EXPECT_EQ(buf[1], 0x01);
}

}  // namespace
