// ICMP echo: the request message, its checksum and the round trip.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// RFC 1071 checksum: 16-bit words most significant byte first, a final odd
// byte as the high half of a word.
uint16_t InternetChecksum(const uint8_t* data, size_t n);
// The echo request of size bytes (64 for a negative size, at least 8).
std::vector<uint8_t> EchoRequest(int32_t size);
// Milliseconds until the echo reply came, or -1.
int32_t Ping(uint32_t address, int32_t seconds, int32_t size);
// A millisecond clock.
uint32_t MillisecondClock();
