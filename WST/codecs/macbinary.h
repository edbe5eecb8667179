// MacBinary II (and reading of MacBinary I): a Mac file's Finder information,
// data fork and resource fork packed into one plain stream.
#pragma once
#include <cstdint>
#include <string>

namespace wst {

constexpr int kMacBinaryHeaderSize = 128;

struct MacBinaryHeader {
  std::string name;
  uint32_t type = 0, creator = 0;
  uint16_t flags = 0;
  int16_t iconV = 0, iconH = 0, folder = 0;
  bool locked = false;
  uint32_t dataLength = 0, rsrcLength = 0;
  uint32_t created = 0, modified = 0;
};

void BuildMacBinaryHeader(const MacBinaryHeader& h, uint8_t out[kMacBinaryHeaderSize]);
// 2 for MacBinary II, 1 for MacBinary I, 0 when the bytes are not a header.
int ParseMacBinaryHeader(const uint8_t in[kMacBinaryHeaderSize], MacBinaryHeader* h);

// File commands: 0, or the platform's error code (paramErr when the source
// is not MacBinary, eofErr when it ends before its forks do, fBsyErr, with
// nothing touched, when the target is the source itself under any name).
int32_t MacBinaryEncodeFile(const std::string& source, const std::string& target);
int32_t MacBinaryDecodeFile(const std::string& source, const std::string& target);

}  // namespace wst
