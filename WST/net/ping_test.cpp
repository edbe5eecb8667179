// ICMP echo on loopback. Sending one needs a raw socket (privileged) or the
// kernel's unprivileged ICMP datagram socket (allowed by the
// net.ipv4.ping_group_range setting); where neither is allowed the test
// skips, saying so.
#include "WST/net/ping.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// Empty when an ICMP socket can be opened here, else why not.
std::string IcmpUnavailable() {
  for (int type : {SOCK_RAW, SOCK_DGRAM}) {
    const int fd = socket(AF_INET, type | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd >= 0) {
      close(fd);
      return {};
    }
  }
  return std::string("neither a raw nor an unprivileged ICMP socket may be opened here (") + std::strerror(errno) +
         "; see net.ipv4.ping_group_range)";
}

TEST(Ping, LoopbackAnswersWithinTheTimeOut) {
  if (const std::string why = IcmpUnavailable(); !why.empty()) GTEST_SKIP() << why;
  for (int32_t size : {64, 63, 8, -1}) {
    const int32_t ms = Ping(0x7F000001, 2, size);
    EXPECT_GE(ms, 0) << "size " << size;
    EXPECT_LT(ms, 2000) << "size " << size;
  }
}

}  // namespace
