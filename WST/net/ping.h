// ICMP echo round trips and the millisecond clock.
#pragma once
#include <cstdint>

// Milliseconds until the echo reply came, or -1.
int32_t Ping(uint32_t address, int32_t seconds, int32_t size);
// Milliseconds of a monotonic clock.
uint32_t MillisecondClock();
