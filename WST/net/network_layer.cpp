// The socket layer: start and stop, TCP records on non-blocking sockets, the
// connection states polled from the sockets, listening sockets shared by
// several streams, statistics and the release path shared with UDP.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "WST/net/net_layer.h"
#include "platform/events/events.h"

namespace {

// Listener entries are indexed from 1 to 128, which is the same range LeaveListener accepts for a
// record's listener index.
constexpr int kListenerCount = 128;
// After the last stream leaves a shared listener, the socket stays bound for this many ticks. A
// JoinListener on the same address and port during that time reuses it instead of binding again.
constexpr uint32_t kListenerLinger = 1800;  // ticks a shared listener stays open

// Each entry is one listening socket plus a FIFO of waiting records, linked head to tail through
// nextWaiting. The shared flag is set once a second record joins.
struct ListenerEntry {
  int socket = -1;  // -1: free entry
  int32_t users = 0;
  uint32_t boundAddress = 0;
  uint32_t boundPort = 0;
  StreamRecord* head = nullptr;
  StreamRecord* tail = nullptr;
  uint32_t closeAt = 0;  // 0: no close pending
  bool shared = false;
};

// This state belongs to the whole process and lives in the function-local static below.
struct Layer {
  ListenerEntry listeners[kListenerCount + 1];  // index 0 unused
  int32_t listeningSockets = 0;
  uint32_t nextListenerCheck = 0;
  uint32_t localAddress = 0;
  NetStatistics stats{};
};

Layer& layer() {
  static Layer l;
  return l;
}

// The difference is taken as signed, so the test survives TickCount wrapping. For example, at =
// 0xFFFFFFF0 with now = 0x10 gives 0x20 > 0, which counts as passed.
bool TickPassed(uint32_t at) { return int32_t(TickCount() - at) > 0; }

// The entry is marked free and the socket count is lowered. The users count and the waiting list
// are left for the caller.
void CloseListenerSocket(ListenerEntry& e) {
  if (e.socket >= 0) close(e.socket);
  e.socket = -1;
  e.boundPort = 0;
  e.boundAddress = 0;
  e.closeAt = 0;
  e.shared = false;
  --layer().listeningSockets;
}

// This runs on every UpdateStreamState but scans only once the scheduled check time has passed.
// Entries still in use, or with no close pending, are skipped. Entries that have not yet expired
// reschedule the check one linger period later.
void CloseExpiredListeners() {
  Layer& l = layer();
  if (!l.nextListenerCheck || !TickPassed(l.nextListenerCheck)) return;
  l.nextListenerCheck = 0;
  bool stillPending = false;
  for (int i = 1; i <= kListenerCount; ++i) {
    ListenerEntry& e = l.listeners[i];
    if (e.socket < 0 || !e.closeAt || e.users > 0) continue;
    if (TickPassed(e.closeAt)) CloseListenerSocket(e);
    else stillPending = true;
  }
  if (stillPending) l.nextListenerCheck = TickCount() + kListenerLinger;
}

// Because of max, the state only ever rises. accepts counts both shared-listener and
// single-listener accepts.
void Established(StreamRecord* r, int fd) {
  r->socket = fd;
  r->state = std::max(r->state, int32_t(kStateEstablished));
  r->bytesSent = 0;
  r->bytesReceived = 0;
  ++layer().stats.accepts;
}

// Hands the connections waiting on a listening socket to the streams queued
// on it, first come first served.
void AcceptWaiting(int index) {
  ListenerEntry& e = layer().listeners[index];
  // Each accepted connection goes to the oldest waiting record. The loop stops when accept fails,
  // for example when no connection is waiting yet.
  while (e.socket >= 0 && e.head) {
    const int fd = accept4(e.socket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    StreamRecord* head = e.head;
    // LeaveListener unlinks the head and sets its socket to -1 before Established stores the new
    // descriptor. When it returns 1, the entry has no users left and its socket may already be
    // closed or scheduled to close.
    const bool last = LeaveListener(head, 0) == 1;
    Established(head, fd);
    if (last) return;
  }
}

// 0 bytes from a peek: the peer closed; an error other than would-block: failed.
int32_t PeekState(StreamRecord* r, int32_t closedState) {
  char buf[4];
  // Peeking leaves the bytes in the socket for the receive commands.
  const ssize_t n = recv(r->socket, buf, sizeof buf, MSG_PEEK | MSG_DONTWAIT);
  if (n == 0) return closedState;
  // SocketErrorNumber maps EINTR to 10000 + EINTR, so EINTR is excluded separately to keep it from
  // closing the stream.
  if (n < 0 && SocketErrorNumber(errno) != kErrWouldBlock && errno != EINTR) return kStateClosed;
  return r->state;
}

}  // namespace

int SocketErrorNumber(int e) {
  switch (e) {
    case EWOULDBLOCK:
    case EINPROGRESS:
    case EALREADY: return kErrWouldBlock;
    case ENETDOWN:
    case ENETUNREACH: return kErrNetDown;
    case ENETRESET: return kErrNetReset;
    case ECONNABORTED:
    case ETIMEDOUT: return kErrConnAborted;
    case ECONNRESET:
    case EPIPE: return kErrConnReset;
    case EISCONN: return kErrIsConnected;
    default: return 10000 + e;
  }
}

NetStatistics& Statistics() { return layer().stats; }
uint32_t LearntLocalAddress() { return layer().localAddress; }

// FIONREAD reports the bytes queued for reading. A bad descriptor or a failed ioctl yields 0.
int32_t SocketReadable(int fd) {
  int n = 0;
  if (fd < 0 || ioctl(fd, FIONREAD, &n) != 0) return 0;
  return n;
}

// Clears the listener table and the statistics. The learnt local address is kept.
int32_t StartNetwork() {
  Layer& l = layer();
  for (auto& e : l.listeners) e = ListenerEntry{};
  l.listeningSockets = 0;
  l.nextListenerCheck = 0;
  l.stats = NetStatistics{};
  return 0;  // sockets need no start-up here
}

// Open listener sockets are closed before the entries are wiped. The statistics survive.
void StopNetwork() {
  Layer& l = layer();
  for (int i = 1; i <= kListenerCount; ++i)
    if (l.listeners[i].socket >= 0) CloseListenerSocket(l.listeners[i]);
  for (auto& e : l.listeners) e = ListenerEntry{};
  l.nextListenerCheck = 0;
}

StreamRecord* NewTcpRecord(int32_t bufferSize) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0) return nullptr;
  auto* r = new StreamRecord;
  r->socket = fd;
  // The buffer size is clamped to between 8192 and 32767: 100000 becomes 32767 and 0 becomes 8192.
  const int size = std::clamp(bufferSize, 8192, 32767);
  setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  const int on = 1;
  // SO_REUSEADDR lets a new listener bind a port that a recently closed connection still occupies.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  return r;
}

int32_t UpdateStreamState(StreamRecord* r, int32_t requested) {
  // Requesting Closing on a stream whose peer already closed moves it to BothClosed: a state of 14
  // with a request of 12 becomes 18.
  if (requested == kStateClosing && r->state == kStatePeerClosed) requested = kStateBothClosed;
  r->state = std::max(r->state, requested);
  CloseExpiredListeners();
  switch (r->state) {
    case kStateListening:
      // A shared-listener member takes connections through its entry. A record with its own
      // listening socket swaps it for the accepted connection and closes the listener.
      if (r->listener > 0) {
        AcceptWaiting(r->listener);
      } else if (r->socket >= 0) {
        const int fd = accept4(r->socket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
          close(r->socket);
          Established(r, fd);
        }
      }
      break;
    case kStateConnecting: {
      pollfd p{r->socket, POLLOUT, 0};
      // A zero timeout makes this a non-blocking check, so a connect still in progress stays
      // Connecting.
      if (r->socket < 0 || poll(&p, 1, 0) <= 0) break;
      // A refused connect also reports the socket writable: its pending error
      // tells a completed connect from a failed one.
      int err = 0;
      socklen_t len = sizeof err;
      if (getsockopt(r->socket, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
      if (err == 0 && (p.revents & POLLOUT)) {
        r->state = kStateEstablished;
        ++layer().stats.connects;
        // Only the first completed connect records the local address, in host order.
        if (!layer().localAddress) {
          sockaddr_in a{};
          socklen_t alen = sizeof a;
          if (getsockname(r->socket, reinterpret_cast<sockaddr*>(&a), &alen) == 0)
            layer().localAddress = ntohl(a.sin_addr.s_addr);
        }
      } else {
        r->state = kStateClosed;
      }
      break;
    }
    case kStateEstablished: r->state = std::max(r->state, PeekState(r, kStatePeerClosed)); break;
    case kStateClosing: r->state = std::max(r->state, PeekState(r, kStateBothClosed)); break;
    default: break;
  }
  // Requesting Established resets the byte counters even when the state does not change.
  if (requested == kStateEstablished) {
    r->bytesSent = 0;
    r->bytesReceived = 0;
  }
  return r->state;
}

// Returns 1 only when the record was the entry's last user. A shared listener left in any mode
// other than 2 lingers; otherwise the socket closes at once. Records still linked are unlinked
// either way.
int32_t LeaveListener(StreamRecord* r, int32_t mode) {
  Layer& l = layer();
  if (r->listener < 1 || r->listener > kListenerCount) return 0;
  ListenerEntry& e = l.listeners[r->listener];
  StreamRecord* prev = nullptr;
  for (StreamRecord* it = e.head; it; prev = it, it = it->nextWaiting) {
    if (it != r) continue;
    (prev ? prev->nextWaiting : e.head) = r->nextWaiting;
    if (e.tail == r) e.tail = prev;
    break;
  }
  r->nextWaiting = nullptr;
  r->listener = 0;
  r->socket = -1;  // the listening socket belongs to the entry
  if (--e.users > 0) return 0;
  e.users = 0;
  if (e.shared && mode != 2) {
    e.closeAt = TickCount() + kListenerLinger;
    // Because a closeAt of 0 means no close is pending, a sum that wraps to 0 is bumped to 1.
    if (!e.closeAt) e.closeAt = 1;
    if (!l.nextListenerCheck) l.nextListenerCheck = e.closeAt;
  } else {
    CloseListenerSocket(e);
  }
  for (StreamRecord* it = e.head; it;) {
    StreamRecord* next = it->nextWaiting;
    it->nextWaiting = nullptr;
    it = next;
  }
  e.head = e.tail = nullptr;
  return 1;
}

bool JoinListener(StreamRecord* r, uint32_t address, uint16_t port) {
  Layer& l = layer();
  int index = 0;
  // A listener already bound to the same address and port is reused. The record closes its own
  // socket and borrows the entry's socket, and the join cancels any pending close.
  for (int i = 1; i <= kListenerCount && !index; ++i) {
    const ListenerEntry& e = l.listeners[i];
    if (e.socket >= 0 && e.boundPort == port && e.boundAddress == address) index = i;
  }
  if (index) {
    ListenerEntry& e = l.listeners[index];
    close(r->socket);
    r->socket = e.socket;
    if (++e.users > 1) e.shared = true;
    e.closeAt = 0;
  } else {
    for (int i = 1; i <= kListenerCount && !index; ++i)
      if (l.listeners[i].socket < 0) index = i;
    if (!index) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(address);
    // If bind or listen fails, the record keeps its own socket and no entry is taken.
    if (bind(r->socket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
    if (listen(r->socket, 100) != 0) return false;
    ++l.listeningSockets;
    ListenerEntry& e = l.listeners[index];
    e = ListenerEntry{};
    e.socket = r->socket;
    e.boundPort = port;
    e.boundAddress = address;
    e.users = 1;
  }
  ListenerEntry& e = l.listeners[index];
  r->nextWaiting = nullptr;
  (e.tail ? e.tail->nextWaiting : e.head) = r;
  e.tail = r;
  r->listener = int16_t(index);
  return true;
}

// Pending input and queued output are dropped first. A failed close returns -1, but the record is
// still dropped. A release is not counted for a socket whose peer had already closed.
int32_t ReleaseStream(NetGlobals* g, int32_t slot, int32_t mode) {
  StreamRecord* r = g->streams[slot];
  int32_t result = 0;
  r->pending.clear();
  r->out.clear();
  if (r->listener) {
    LeaveListener(r, mode);
    ++layer().stats.releases;
  } else if (r->socket >= 0) {
    if (close(r->socket) != 0) result = -1;
    r->socket = -1;
    if (r->state != kStatePeerClosed) ++layer().stats.releases;
  }
  DropStreamRecord(g, slot);
  return result;
}

// A record that is still held is only marked released and stays in its slot for its holder, and
// FindStream no longer finds it. An unheld record is deleted and its slot freed. openStreams never
// goes below 0.
void DropStreamRecord(NetGlobals* g, int32_t slot) {
  StreamRecord* r = g->streams[slot];
  if (g->openStreams > 0) --g->openStreams;
  if (r->holds > 0) {
    r->released = true;
    return;
  }
  delete r;
  g->streams[slot] = nullptr;
}

void ReleaseStreamSlot(NetGlobals* g, int32_t slot) {
  if (!g || slot < 0 || slot >= kStreamSlots || !g->streams[slot]) return;
  // A record already released skips ReleaseStream, so its socket and the openStreams count are not
  // touched a second time. After that, the record is deleted even if it is still held.
  if (!g->streams[slot]->released) ReleaseStream(g, slot, -1);
  // No command runs at termination: a record still reserved goes too.
  delete g->streams[slot];
  g->streams[slot] = nullptr;
}
