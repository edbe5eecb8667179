// UDP streams, name and address resolution, local address and ping.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "WST/codecs/icmp_echo.h"
#include "WST/net/net_layer.h"
#include "WST/net/ping.h"
#include "host/plugin_abi.h"
#include "platform/events/events.h"
#include "platform/memory/handles.h"

namespace {

constexpr size_t kDatagramBuffer = 2048;

// IPv4 only: returns the first AF_INET entry in host byte order, or 0 when the lookup fails.
uint32_t FirstAddressOf(const char* name) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* list = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &list) != 0 || !list) return 0;
  uint32_t a = 0;
  for (addrinfo* it = list; it; it = it->ai_next)
    if (it->ai_family == AF_INET) {
      a = ntohl(reinterpret_cast<sockaddr_in*>(it->ai_addr)->sin_addr.s_addr);
      break;
    }
  freeaddrinfo(list);
  return a;
}

std::string Dotted(uint32_t address) {
  // Takes the address in host order, the form the other calls here return.
  in_addr a{htonl(address)};
  char buf[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &a, buf, sizeof buf);
  return buf;
}

}  // namespace

uint32_t MillisecondClock() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Counts milliseconds from an unspecified start and wraps at 2^32; callers compare unsigned
  // differences, which survive the wrap.
  return uint32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}

uint32_t ResolveName(std::string name) {
  // An empty name resolves the machine's own host name; if that cannot be read, the address the
  // network layer learnt is returned.
  if (name.empty()) {
    char host[256] = {};
    if (gethostname(host, 255) != 0) return LearntLocalAddress();
    name = host;
  }
  uint32_t address;
  const in_addr_t dotted = inet_addr(name.c_str());
  // inet_addr cannot tell the all-ones address apart from a parse error, so that text is matched
  // separately. Either way, all-ones reports 0, the same as a failed lookup.
  if (dotted != INADDR_NONE) address = ntohl(dotted);
  else if (name == "255.255.255.255") address = 0xFFFFFFFF;
  else address = FirstAddressOf(name.c_str());
  return address == 0xFFFFFFFF ? 0 : address;
}

void NetNameToAddressCmd(const CommandCall& c) { c.ResultLong(int32_t(ResolveName(c.Str(0)))); }

void NetAddressToNameCmd(const CommandCall& c) {
  const uint32_t address = uint32_t(c.Long(0));
  const int32_t mode = c.Long(1);
  std::string name;
  // Mode 2 gives only the dotted form, mode 1 only a name (empty when there is none), and any
  // other mode a name with the dotted form as fallback.
  if (mode != 2) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(address);
    char host[NI_MAXHOST] = {};
    // NI_NAMEREQD makes the lookup fail instead of returning the numeric form, and only a name
    // that contains a dot is kept.
    if (getnameinfo(reinterpret_cast<sockaddr*>(&a), sizeof a, host, sizeof host, nullptr, 0, NI_NAMEREQD) == 0 &&
        std::strchr(host, '.'))
      name = host;
  }
  if (name.empty() && mode != 1) name = Dotted(address);
  c.ResultStr(name);
}

void NetInfoCmd(const CommandCall& c) {
  char host[100] = {};
  uint32_t address = 0;
  // The local address comes from looking up the host name, or else from the learnt address; the
  // other outputs are fixed values.
  if (gethostname(host, sizeof host - 1) == 0) address = FirstAddressOf(host);
  if (!address) address = LearntLocalAddress();
  c.SetLong(0, int32_t(address));
  c.SetLong(1, 5);
  c.SetLong(2, -1);
  c.SetLong(3, 36716548);
  c.ResultLong(0);
}

void NetCanonicalNameCmd(const CommandCall& c) {
  // The name is returned unchanged, together with a fixed second output.
  c.SetStr(1, c.Str(0));
  c.SetLong(2, 1000);
  c.ResultLong(0);
}

void UdpMaxDatagramCmd(const CommandCall& c) { c.ResultLong(548); }

void UdpOpenCmd(const CommandCall& c) {
  c.ResultLong(0);
  // The socket is nonblocking, so receives poll instead of holding up the host.
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
  if (fd < 0) return;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  // Port 0 lets the system pick a port.
  a.sin_port = htons(uint16_t(c.Long(0)));
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);  // a failed bind is not fatal
  auto* r = new StreamRecord;
  r->socket = fd;
  r->kind = kUdpStream;
  const int32_t id = AddStream(CurrentNetGlobals(), r);
  // When the table is full, the socket is closed and the result stays 0.
  if (!id) {
    close(fd);
    delete r;
  }
  c.ResultLong(id);
}

void UdpCloseCmd(const CommandCall& c) {
  NetGlobals* g = CurrentNetGlobals();
  const int32_t id = c.Long(0);
  StreamRecord* r = FindStream(g, id);
  if (!r) return c.ResultLong(-1);
  // The socket is closed at once, even when DropStreamRecord only marks a held record as released.
  if (r->socket >= 0) close(r->socket);
  r->socket = -1;
  DropStreamRecord(g, id);
  c.ResultLong(0);
}

void UdpSendCmd(const CommandCall& c) {
  StreamRecord* r = FindStream(CurrentNetGlobals(), c.Long(0));
  if (!r) return c.ResultLong(-1);
  const std::string data = c.Text(1);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(uint32_t(c.Long(2)));
  to.sin_port = htons(uint16_t(c.Long(3)));
  const ssize_t n = sendto(r->socket, data.data(), data.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to),
                           sizeof to);
  // A partial or failed send reports -1, including a full socket buffer on this nonblocking
  // socket.
  c.ResultLong(n == ssize_t(data.size()) ? 0 : -1);
}

void UdpReceiveCmd(const CommandCall& c) {
  const int32_t id = c.Long(0);
  const StreamHold hold(CurrentNetGlobals(), id);
  StreamRecord* r = hold.get();
  if (!r) return c.ResultLong(-1);
  const int32_t seconds = c.Long(5);
  // Seconds above 0 wait 60 ticks each. A value of 0 waits until a datagram arrives or the stream
  // is released. A negative value puts the deadline in the past, so the first empty check returns
  // -1.
  const uint32_t deadline = TickCount() + uint32_t(seconds > 0 ? 60 * seconds : seconds);
  std::vector<char> buffer(kDatagramBuffer + 1);
  for (;;) {
    sockaddr_in from{};
    socklen_t len = sizeof from;
    // One byte more than the buffer tells a datagram that does not fit.
    const ssize_t n = recvfrom(r->socket, buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC,
                               reinterpret_cast<sockaddr*>(&from), &len);
    // With MSG_TRUNC, n is the datagram's full length, so a datagram longer than 2048 bytes is
    // consumed and reports -1.
    if (n >= 0) {
      if (size_t(n) > kDatagramBuffer) return c.ResultLong(-1);
      c.SetText(1, std::string_view(buffer.data(), size_t(n)));
      c.SetLong(2, int32_t(ntohl(from.sin_addr.s_addr)));
      c.SetLong(3, ntohs(from.sin_port));
      return c.ResultLong(0);
    }
    if (errno != EINTR && SocketErrorNumber(errno) != kErrWouldBlock) return c.ResultLong(-1);
    if (seconds != 0 && int32_t(TickCount() - deadline) >= 0) return c.ResultLong(-1);
    pollfd p{r->socket, POLLIN, 0};
    // Waits up to 2 ms for a datagram and then yields, so other processes run while this receive
    // waits.
    poll(&p, 1, 2);
    YieldToOtherTasks();
    if (!(r = hold.get())) return c.ResultLong(-1);
  }
}

// ---- ping -------------------------------------------------------------------------

int32_t Ping(uint32_t address, int32_t seconds, int32_t size) {
  // A raw socket (privileged) sees the IP header before the reply; the
  // unprivileged ICMP datagram socket delivers the reply alone, and the
  // kernel chooses the identifier.
  bool raw = true;
  int fd = socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (fd < 0) {
    raw = false;
    fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
  }
  // When neither kind of ICMP socket can be opened, the result is -1.
  if (fd < 0) return -1;
  std::vector<uint8_t> request = wst::EchoRequest(size);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(address);
  const uint32_t start = MillisecondClock();
  // With seconds at 0 or below, the reply loop never runs and the result stays -1.
  const uint32_t limit = uint32_t(std::max(seconds, 0)) * 1000u;
  int32_t result = -1;
  if (sendto(fd, request.data(), request.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to), sizeof to) ==
      ssize_t(request.size())) {
    std::vector<uint8_t> reply(kDatagramBuffer);
    while (MillisecondClock() - start < limit) {
      const ssize_t n = recv(fd, reply.data(), reply.size(), MSG_DONTWAIT);
      if (n > 0) {
        // The ICMP message starts 20 bytes in on a raw socket and at the start otherwise, and at
        // least 8 bytes of it must be present.
        const size_t at = raw ? 20 : 0;
        // Raw sockets also deliver our own request on loopback: only an echo
        // reply (type 0) with our identifier answers.
        if (size_t(n) >= at + 8 && reply[at] == 0 && (!raw || (reply[at + 4] == 1 && reply[at + 5] == 0))) {
          // The result is the round trip in milliseconds, measured from just before the send.
          result = int32_t(MillisecondClock() - start);
          break;
        }
        // Other packets are skipped at once, so queued packets drain before the next wait.
        continue;
      }
      pollfd p{fd, POLLIN, 0};
      poll(&p, 1, 2);
      YieldToOtherTasks();
    }
  }
  close(fd);
  return result;
}

void NetPingCmd(const CommandCall& c) { c.ResultLong(Ping(uint32_t(c.Long(0)), c.Long(1), c.Long(2))); }
