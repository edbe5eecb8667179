// The ICMP echo request and its checksum.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wst {

// RFC 1071 checksum: 16-bit words most significant byte first, a final odd
// byte as the high half of a word, carries folded, complemented.
uint16_t InternetChecksum(const uint8_t* data, size_t n);
// An echo request of size bytes (64 for a negative size; sizes below the
// 8-byte header are raised to 8): type 8, code 0, checksum, identifier 01 00,
// sequence 0, zeros.
std::vector<uint8_t> EchoRequest(int32_t size);

}  // namespace wst
