// TCP stream commands: open, listen, close, release, state queries, waits,
// stream lists and addresses.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "WST/net/net_layer.h"
#include "host/plugin_abi.h"
#include "platform/events/events.h"
#include "platform/memory/handles.h"

namespace {

// Returned as statistic item 5 as a fixed count; the listener layer is not asked for it.
constexpr int32_t kListenerSlotCount = 1024;

// Frees a record that never entered the stream table. A record waiting in a listener queue leaves
// that queue through LeaveListener and does not have its socket closed here. Any other record has
// its open socket closed before it is deleted.
void DiscardRecord(StreamRecord* r) {
  if (r->listener) LeaveListener(r, 2);
  else if (r->socket >= 0) close(r->socket);
  delete r;
}

// Stores a new record in the stream table; 0 (and the record released) when
// the table is full.
int32_t AddOrDiscard(StreamRecord* r) {
  const int32_t id = AddStream(CurrentNetGlobals(), r);
  // A zero id means the table had no free slot, so the record is freed and the caller reports 0.
  if (!id) DiscardRecord(r);
  return id;
}

// Items 5 to 12 read counters, narrowed to 32 bits; any other item gives 0.
int32_t StatisticItem(int32_t item) {
  const NetStatistics& s = Statistics();
  switch (item) {
    case 5: return kListenerSlotCount;
    case 6: return int32_t(s.opens);
    case 7: return int32_t(s.connects);
    case 8: return int32_t(s.accepts);
    case 9: return int32_t(s.closes);
    case 10: return int32_t(s.releases);
    case 11: return int32_t(s.bytesReceived);
    case 12: return int32_t(s.bytesSent);
    default: return 0;
  }
}

int32_t StreamState(NetGlobals* g, int32_t id, int32_t item) {
  // Ids -1 to -18 name statistics, not streams. A k of 5 or less maps to item 4k, and a larger k
  // maps to 4(k-6). So id -2 gives item 8 (accepts), id -3 gives item 12 (bytes sent), and id -1
  // gives item 4 and therefore 0.
  if (id >= -18 && id <= -1) {
    const int32_t k = -id;
    return StatisticItem(k <= 5 ? 4 * k : 4 * (k - 6));
  }
  StreamRecord* r = FindStream(g, id);
  // UDP streams have no TCP state, so they answer -1 just as unknown ids do.
  if (!r || r->kind == kUdpStream) return -1;
  switch (item) {
    case 0: return UpdateStreamState(r, 0);
    // Byte counts come back as signed 16-bit values, so 40000 bytes reads as -25536.
    case 14: return int16_t(r->bytesReceived);
    case 17: return int16_t(r->bytesSent);
    default: return -1;
  }
}

}  // namespace

void TcpOpenCmd(const CommandCall& c) {
  // The result starts at 0, so every early return reports failure as id 0.
  c.ResultLong(0);
  const uint32_t address = ResolveName(c.Str(0));
  if (!address) return;
  StreamRecord* r = NewTcpRecord(c.Long(2));
  if (!r) return;
  ++Statistics().opens;
  const uint16_t localPort = uint16_t(c.Int(5));
  const uint32_t localAddress = uint32_t(c.Long(6));
  // Binding happens only when a local port or address was given; otherwise the system picks both
  // at connect.
  if (localPort || localAddress) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(localPort);
    a.sin_addr.s_addr = htonl(localAddress);
    if (bind(r->socket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return DiscardRecord(r);
  }
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(uint16_t(c.Int(1)));
  peer.sin_addr.s_addr = htonl(address);
  // The connect may finish at once or report that it is still under way; both keep the record, and
  // any other error frees it.
  if (connect(r->socket, reinterpret_cast<sockaddr*>(&peer), sizeof peer) == 0) {
    UpdateStreamState(r, kStateEstablished);
  } else {
    const int e = SocketErrorNumber(errno);
    if (e != kErrWouldBlock && e != kErrIsConnected) return DiscardRecord(r);
    UpdateStreamState(r, kStateConnecting);
  }
  c.ResultLong(AddOrDiscard(r));
}

void TcpListenCmd(const CommandCall& c) {
  c.ResultLong(0);
  StreamRecord* r = NewTcpRecord(c.Long(3));
  if (!r) return;
  // The record joins a listener on the given local address and port; on failure it is freed and
  // the result stays 0.
  if (!JoinListener(r, uint32_t(c.Long(6)), uint16_t(c.Int(2)))) return DiscardRecord(r);
  UpdateStreamState(r, kStateListening);
  c.ResultLong(AddOrDiscard(r));
}

void TcpCloseCmd(const CommandCall& c) {
  const StreamHold hold(CurrentNetGlobals(), c.Long(0));
  StreamRecord* r = hold.get();
  if (!r) return c.ResultLong(-1);
  // A stream in a listener queue or in the listening state is left untouched and reports 0.
  if (r->listener || r->state == kStateListening) return c.ResultLong(0);
  // Flushing yields: another process may release the stream meanwhile.
  FlushOutput(r);
  if (!hold.get()) return c.ResultLong(-1);
  ++Statistics().closes;
  int32_t result = 0;
  if (r->socket >= 0) {
    // Lingering is switched off so close does not wait on unsent data; shutdown first signals the
    // end of the stream to the peer.
    linger off{0, 0};
    setsockopt(r->socket, SOL_SOCKET, SO_LINGER, &off, sizeof off);
    shutdown(r->socket, SHUT_WR);
    if (close(r->socket) != 0) result = -1;
    r->socket = -1;
  }
  // A stream whose peer had already closed becomes fully closed; otherwise only this side is
  // closed.
  UpdateStreamState(r, r->state == kStatePeerClosed ? kStateBothClosed : kStateClosed);
  c.ResultLong(result);
}

void TcpReleaseCmd(const CommandCall& c) {
  NetGlobals* g = CurrentNetGlobals();
  const int32_t id = c.Long(0);
  // An unknown id reports -1 before ReleaseStream sees it; the mode in the second argument is
  // passed through.
  if (!FindStream(g, id)) return c.ResultLong(-1);
  c.ResultLong(ReleaseStream(g, id, c.Long(1)));
}

void TcpStateCmd(const CommandCall& c) { c.ResultLong(StreamState(CurrentNetGlobals(), c.Long(0), c.Long(1))); }

void NetStatisticCmd(const CommandCall& c) { c.ResultLong(StatisticItem(c.Long(0))); }

void TcpStreamListCmd(const CommandCall& c) {
  NetGlobals* g = CurrentNetGlobals();
  const int32_t index = c.Long(0);
  // Index 0 asks for the number of open streams. Index n asks for the id of the n-th stream in
  // slot order, and past the last one the answer is 0.
  if (index < 0 || index > 1024) return c.ResultLong(-1);
  if (index == 0) return c.ResultLong(g->openStreams);
  if (index > g->openStreams) return c.ResultLong(0);
  int32_t seen = 0;
  for (int32_t id = 1; id < kStreamSlots; ++id)
    if (FindStream(g, id) && ++seen == index) return c.ResultLong(id);
  c.ResultLong(0);
}

void TcpWaitCmd(const CommandCall& c) {
  // Only issued stream ids: a statistics id would never reach a state.
  const StreamHold hold(CurrentNetGlobals(), c.Long(0));
  if (!hold.get()) return c.ResultLong(-1);
  int16_t wanted = int16_t(c.Long(1));
  // A wanted state of 0 means established. A negative one never matches, so only a deadline, a
  // release or a negative state ends the wait.
  if (wanted == 0) wanted = kStateEstablished;
  const int32_t seconds = c.Long(2);
  // The deadline counts sixty ticks per second; with seconds at 0 or below there is no deadline.
  const uint32_t deadline = TickCount() + 60u * uint32_t(seconds > 0 ? seconds : 0);
  int32_t state;
  for (;;) {
    StreamRecord* r = hold.get();
    state = !r ? -1 : r->kind == kUdpStream ? -1 : UpdateStreamState(r, 0);
    // Each pass yields for 6 ticks, so the wait never spins. The state tested is the one read
    // before the yield.
    HostYield(6);
    if (state < 0) break;
    if (wanted > 0 && state >= wanted) break;
    if (seconds > 0 && int32_t(TickCount() - deadline) > 0) break;
  }
  c.ResultLong(state);
}

void TcpStateArrayCmd(const CommandCall& c) {
  NetGlobals* g = CurrentNetGlobals();
  int32_t wanted = c.Long(2);
  if (wanted == 0) wanted = kStateEstablished;
  const void* ids = c.params[0];
  void* states = c.params[1];
  // Element i sits at byte 4*i in both arrays, and element 0 is never read. A handle too short for
  // element i ends the scan.
  const int32_t count = GetField<int32_t>(ids, kVarArrayCount);
  int32_t result = -1;
  for (int32_t i = 1; i <= count; ++i) {
    const Handle idHandle = GetField<uint32_t>(ids, kVarArrayHandle);
    if (GetHandleSize(idHandle) < Size(4 * (i + 1))) break;
    const int32_t id = GetField<int32_t>(DerefHandle(idHandle), 4 * i);
    StreamRecord* r = FindStream(g, id);
    // An id that names no stream is skipped, and its slot in the states array is left unwritten.
    if (!r) continue;
    const int32_t state = r->kind == kUdpStream ? -1 : UpdateStreamState(r, 0);
    const Handle out = GetField<uint32_t>(states, kVarArrayHandle);
    // A state is stored only where the output array both declares and holds element i.
    if (GetField<int32_t>(states, kVarArrayCount) >= i && GetHandleSize(out) >= Size(4 * (i + 1)))
      PutField<int32_t>(DerefHandle(out), 4 * i, state);
    // The result is the first index whose state reached the wanted one or went negative, or -1
    // when none did. The scan goes on so that every state is stored.
    if (result < 0 && (state >= wanted || state < 0)) result = i;
  }
  c.ResultLong(result);
}

void TcpAddressesCmd(const CommandCall& c) {
  StreamRecord* r = FindStream(CurrentNetGlobals(), c.Long(0));
  if (!r) return c.ResultLong(-1);
  sockaddr_in a{};
  socklen_t len = sizeof a;
  uint32_t remote = 0;
  uint16_t remotePort = 0;
  // A peer address is read only for a TCP stream at state 3 or above with an open socket;
  // otherwise the remote address and port stay 0.
  if (r->kind != kUdpStream && UpdateStreamState(r, 0) >= 3 && r->socket >= 0 &&
      getpeername(r->socket, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
    remote = ntohl(a.sin_addr.s_addr);
    remotePort = ntohs(a.sin_port);
  }
  sockaddr_in l{};
  len = sizeof l;
  if (r->socket >= 0) getsockname(r->socket, reinterpret_cast<sockaddr*>(&l), &len);
  c.SetLong(1, int32_t(remote));
  PutField<int16_t>(c.params[2], 0, int16_t(remotePort));
  PutField<int16_t>(c.params[3], 0, int16_t(ntohs(l.sin_port)));
  // The fourth output is always -1. The local address and port come from getsockname and stay 0
  // when the socket is closed.
  c.SetLong(4, -1);
  c.SetLong(5, int32_t(ntohl(l.sin_addr.s_addr)));
  c.ResultLong(0);
}
