// Moving bytes over TCP streams: counted and raw sends, the output buffer,
// the receive primitive with pushed-back bytes, and the transfer commands.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "WST/codecs/charsets.h"
#include "WST/codecs/picture_utils.h"
#include "WST/net/net_layer.h"
#include "host/plugin_abi.h"
#include "platform/events/events.h"
#include "platform/memory/handles.h"
#include "platform/strings/macroman.h"

namespace {

constexpr size_t kPiece = 1024;           // bytes per send call
constexpr int32_t kTextLimit = 32000;     // the host's text limit
// SendBuffered flushes once the buffered output passes this size, whatever the mode.
constexpr size_t kCoalesce = 4096;        // output buffered up to this
constexpr int32_t kBlobChunk = 16384;     // blob and file passes
constexpr int32_t kPictureChunk = 32000;  // picture passes
constexpr int32_t kDefaultSendTimeout = 14400;
constexpr int64_t kReservedBlob = 1 << 30;  // most a blob receive reserves up front
constexpr int32_t kReceiveDelay = 6;        // ticks a receive yields while the socket is empty

// Timeouts are in ticks, counted from the last progress. A timeout of 0 means 14400, and a
// negative one never expires. With start 1000 and timeout 60, the check reports expiry from tick
// 1061 on, and the signed difference survives a wrap of the tick counter.
bool Expired(uint32_t start, int32_t timeout) {
  if (timeout == 0) timeout = kDefaultSendTimeout;
  return timeout >= 0 && int32_t(TickCount() - (start + uint32_t(timeout))) > 0;
}

// Lets the other processes run while the socket cannot take more bytes (one
// of them may be the reader), then waits a moment for room, so a full buffer
// does not turn into a busy loop. False when the stream was released
// meanwhile.
bool WaitWritable(StreamRecord* r) {
  YieldToOtherTasks();
  if (r->released) return false;
  pollfd p{r->socket, POLLOUT, 0};
  // Waits at most 2 ms. The poll result is ignored because the caller's next send finds out
  // whether room came.
  poll(&p, 1, 2);
  return true;
}

bool WaitReadable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, ms) > 0;
}

// Handles of the host's layouts; every address is taken again after an
// allocation, since unlocked blocks move.
std::string AllBytes(Handle h) { return HandleBytes(h); }

void ApplyFilters(std::string& text, int32_t filters) {
  if (filters) wst::ApplyTextFilters(text, uint32_t(filters));
}

std::string NativePath(const std::string& macRoman) { return MacRomanToUtf8(macRoman); }

// Yields up to the receive delay while the socket has nothing to read; the
// host may resume the process as soon as bytes arrive.
void YieldForBytes(const StreamRecord* r) { HostYieldUntilReady(r->socket, POLLIN, kReceiveDelay); }

bool IsNetworkLoss(int e) {
  return e == kErrNetDown || e == kErrNetReset || e == kErrConnAborted || e == kErrConnReset;
}

}  // namespace

// ---- argument helpers ------------------------------------------------------------

std::string TextVar(const CommandCall& c, int i) { return c.Text(i); }

std::string FileNameArg(const CommandCall& c, int i) {
  std::string s = c.Text(i);
  // A name of 255 bytes or more becomes empty, which the file commands treat as a failed open.
  return s.size() < 255 ? s : std::string();
}

// ---- primitives -------------------------------------------------------------------

int32_t BlobReadRoom(int64_t held, int32_t maximum, bool filtered) {
  // Example: with a maximum of 1000 and 900 bytes held, the room is at most 100. Once held reaches
  // the maximum the room goes negative and clamps to 0, which the blob receive takes to mean done.
  // kReceivedBlobLimit bounds the blob even when no maximum is given.
  int64_t room = kReceivedBlobLimit - held;
  // Filters may grow what a pass reads several times over (HTML entities,
  // CR LF, Base64): a filtered pass reads a fraction of the room left.
  if (filtered) room /= 16;
  if (maximum > 0) room = std::min<int64_t>(room, maximum - held);
  return int32_t(std::clamp<int64_t>(room, 0, kBlobChunk));
}

int32_t SendText(StreamRecord* r, std::string_view data) {
  // since is reset after every piece that goes out, so the time-out bounds a stall, not the whole
  // send.
  uint32_t since = TickCount();
  size_t at = 0;
  while (at < data.size()) {
    // Each piece is at most 1024 bytes, sent without blocking and without raising SIGPIPE when the
    // peer is gone.
    const size_t n = std::min(kPiece, data.size() - at);
    const ssize_t sent = send(r->socket, data.data() + at, n, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
      if (errno == EINTR) continue;
      const int e = SocketErrorNumber(errno);
      if (e == kErrWouldBlock) {
        if (Expired(since, r->sendTimeout) || !WaitWritable(r)) return -1;
        continue;
      }
      // A network loss marks the stream closed; any other error fails the send and leaves the
      // state unchanged.
      if (IsNetworkLoss(e)) UpdateStreamState(r, kStateClosed);
      return -1;
    }
    at += size_t(sent);
    since = TickCount();
    // Only bytes that actually went out are counted, both in the record and in the global
    // statistics.
    r->bytesSent += int32_t(sent);
    Statistics().bytesSent += uint32_t(sent);
    // Yielding after each piece lets other processes run during a long send; a release in the
    // meantime ends the send with -1.
    YieldToOtherTasks();
    if (r->released) return -1;
  }
  return 0;
}

int32_t SendRaw(StreamRecord* r, std::string_view data) {
  // Buffered text goes first so the bytes keep their order on the wire.
  if (!r->out.empty()) FlushOutput(r);
  if (r->released) return -1;
  // A peer that stops reading would hold a raw send forever; the stream's
  // send time-out bounds the wait here too. Each call hands the socket all
  // it can take.
  uint32_t since = TickCount();
  size_t at = 0;
  while (at < data.size()) {
    // Unlike SendText, these bytes are added to neither the record's counters nor the global ones.
    const ssize_t sent = send(r->socket, data.data() + at, data.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
      if (errno == EINTR) continue;
      // Only would-block is retried, and only until the stream's time-out or a release. Every
      // other error returns -1 and leaves the state unchanged.
      if (SocketErrorNumber(errno) != kErrWouldBlock || Expired(since, r->sendTimeout) || !WaitWritable(r)) return -1;
      continue;
    }
    at += size_t(sent);
    since = TickCount();
  }
  return 0;
}

int32_t FlushOutput(StreamRecord* r) {
  if (r->out.empty()) return 0;
  // The buffer is taken out before sending because SendText yields. A command that appends to out
  // in the meantime starts a fresh buffer rather than one already being sent. clear() then gives
  // the moved-from string a known empty state.
  const std::string data = std::move(r->out);
  r->out.clear();
  return SendText(r, data);
}

int32_t SendBuffered(StreamRecord* r, std::string_view text, int32_t mode) {
  // Empty text forces mode 0, so the call only flushes the buffer.
  if (text.empty()) mode = 0;
  bool buffered = false;
  // Text is buffered when the mode asks for it or when older bytes already wait, so it cannot
  // overtake them. A buffer that would pass 32000 bytes is flushed first.
  if (!text.empty() && (mode > 0 || !r->out.empty())) {
    if (r->out.size() + text.size() > size_t(kTextLimit)) FlushOutput(r);
    r->out.append(text);
    buffered = true;
  }
  if (mode != 0) {
    // Example: in mode 1000 with 900 bytes buffered, 200 more bytes make 1100, and the buffer is
    // flushed. In a mode of 255 or below, the buffer flushes only once it passes 4096 bytes.
    // Otherwise the call returns the buffered size.
    if ((mode > 255 && r->out.size() >= size_t(mode)) || r->out.size() > kCoalesce) return FlushOutput(r);
    return int32_t(r->out.size());
  }
  int32_t result = 0;
  if (!r->out.empty()) result = FlushOutput(r);
  // Mode 0 flushes any buffered bytes and then sends the text directly.
  if (!buffered && !text.empty()) result = SendText(r, text);
  return result;
}

int32_t ReceiveText(StreamRecord* r, std::string& text, int32_t limit) {
  // Pending output is flushed first so a request is on the wire before its reply is awaited.
  if (!r->out.empty()) FlushOutput(r);
  if (r->released) {
    text.clear();
    return -1;
  }
  if (limit <= 0) limit = kTextLimit;
  // Pushed-back bytes are delivered before the socket is read, at most limit of them, and the rest
  // stay pending.
  if (!r->pending.empty()) {
    if (r->pending.size() > size_t(limit)) {
      text.assign(r->pending, 0, size_t(limit));
      r->pending.erase(0, size_t(limit));
    } else {
      text = std::move(r->pending);
      r->pending.clear();
    }
    return int32_t(text.size());
  }
  // Even when nothing is reported readable, a read of up to 32000 bytes is tried. No read ever
  // exceeds the limit or 32000.
  int32_t want = SocketReadable(r->socket);
  if (want <= 0) want = kTextLimit;
  want = std::min({want, kTextLimit, limit});
  text.resize(size_t(want));
  const ssize_t n = recv(r->socket, text.data(), size_t(want), MSG_DONTWAIT);
  // An orderly end of stream returns 0, the same as an empty nonblocking read; callers tell the
  // two apart by the stream state.
  if (n == 0) {
    UpdateStreamState(r, kStatePeerClosed);
    text.clear();
    return 0;
  }
  if (n > 0) {
    text.resize(size_t(n));
    r->bytesReceived = int32_t(n);
    Statistics().bytesReceived += uint32_t(n);
    return int32_t(n);
  }
  const int e = SocketErrorNumber(errno);
  text.clear();
  // No data yet, or an interrupted read, is not an error.
  if (e == kErrWouldBlock || errno == EINTR) return 0;
  if (e == kErrConnAborted) UpdateStreamState(r, kStateClosed);
  if (e == kErrConnReset) UpdateStreamState(r, kStatePeerClosed);
  return -1;
}

int32_t PushBack(StreamRecord* r, std::string_view text, bool front) {
  // Inserting at the front puts bytes ahead of those already waiting, which a receive needs when
  // it returns what followed its terminator.
  if (front) r->pending.insert(0, text);
  else r->pending.append(text);
  return int32_t(r->pending.size());
}

// ---- sending commands ----------------------------------------------------------------

void TcpSendCmd(const CommandCall& c) {
  const StreamHold hold(CurrentNetGlobals(), c.Long(0));
  StreamRecord* r = hold.get();
  if (!r) return c.ResultLong(-1);
  std::string text = c.Text(1);
  // The filtered text is written back into the caller's variable before it is sent.
  if (const int32_t filters = c.Long(3)) {
    ApplyFilters(text, filters);
    c.SetText(1, text);
  }
  const int32_t result = SendBuffered(r, text, c.Int(2));
  // A stream released during the send reports -1, whatever SendBuffered returned.
  c.ResultLong(hold.get() ? result : -1);
}

void TcpSendBlobCmd(const CommandCall& c) {
  const StreamHold hold(CurrentNetGlobals(), c.Long(0));
  StreamRecord* r = hold.get();
  if (!r) return c.ResultLong(-1);
  const Handle blob = c.HandleArg(1);
  if (!blob || !IsValidHandle(blob)) return c.ResultLong(-1);
  const int32_t filters = c.Long(3);
  const int32_t size = GetHandleSize(blob);
  int32_t from = c.Long(4), to = c.Long(5);
  // Both bounds at 0, or an end below 1, mean up to the last byte. A blob of one byte then gives
  // an end of 0 and fails.
  if (from == 0 && to == 0) {
    to = size - 1;
  } else if (to < 1) {
    to = size - 1;
  }
  if (to == 0) return c.ResultLong(-1);
  // The range never reaches outside the blob.
  from = std::max(from, 0);
  to = std::min(to, size - 1);
  const int8_t state = HGetState(blob);
  // The blob is locked while the sends yield and gets its former state back afterwards, if it
  // still exists.
  HLock(blob);
  // The first chunk takes the remainder so that every later chunk is full. Bytes 0 to 39999 (40000
  // bytes) go out as 7232, 16384 and 16384.
  int32_t chunk = (to - from + 1) % kBlobChunk;
  if (chunk == 0) chunk = kBlobChunk;
  int32_t result = 0;
  std::string piece;
  while (from < to && result == 0) {
    const Ptr base = DerefHandle(blob);
    // The address and size are read again on each pass, because the blob may change while SendRaw
    // and HostYield let other processes run.
    if (!base || GetHandleSize(blob) < from + chunk) {
      result = -1;
      break;
    }
    if (filters) {
      piece.assign(base + from, size_t(chunk));
      ApplyFilters(piece, filters);
      result = SendRaw(r, piece);
    } else {
      result = SendRaw(r, std::string_view(base + from, size_t(chunk)));
    }
    from += chunk;
    chunk = kBlobChunk;
    HostYield(-1);
    // A release during the yield ends the loop with -1.
    if (!(r = hold.get())) result = -1;
  }
  if (IsValidHandle(blob)) HSetState(blob, state);
  c.ResultLong(result);
}

void TcpSendPictureCmd(const CommandCall& c) {
  c.ResultLong(-1);
  const StreamHold hold(CurrentNetGlobals(), c.Long(0));
  StreamRecord* r = hold.get();
  if (!r) return;
  const Handle pic = c.HandleArg(1);
  if (!pic || !IsValidHandle(pic)) return;
  // The picture is copied out first, so sends that yield read a private buffer instead of a block
  // that can move.
  std::string data = AllBytes(pic);
  const int32_t size = int32_t(data.size());
  int32_t from = c.Long(2), to = c.Long(3);
  // Explicit bounds take precedence. With none, a GIF is sent whole; anything else is sent from
  // the span JpegRange finds, and is not sent at all if no span is found.
  if (from != 0 || to != 0) {
    if (to < 1) to = size - 1;
  } else if (size >= 4 && data.compare(0, 4, "GIF8") == 0) {
    to = size - 1;
  } else {
    const wst::JpegSpan span = wst::JpegRange(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    if (!span.found()) return;
    from = span.start;
    to = span.end;
  }
  from = std::max(from, 0);
  to = std::min(to, size - 1);
  // An empty range, or a range of a single byte, leaves the result at -1.
  if (from >= to) return;
  // The chunking matches the blob send, in steps of 32000.
  int32_t chunk = (to - from + 1) % kPictureChunk;
  if (chunk == 0) chunk = kPictureChunk;
  int32_t result = -1;
  while (from <= to) {
    // SendRaw ends with -1 when the stream is released while it waits.
    result = SendRaw(r, std::string_view(data.data() + from, size_t(chunk)));
    if (result != 0) break;
    from += chunk;
    chunk = kPictureChunk;
  }
  c.ResultLong(result);
}

void TcpSendFileCmd(const CommandCall& c) {
  const StreamHold hold(CurrentNetGlobals(), c.Long(0));
  StreamRecord* r = hold.get();
  if (!r) return c.ResultLong(-1);
  const std::string name = FileNameArg(c, 1);
  const int fd = name.empty() ? -1 : open(NativePath(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return c.ResultLong(-1);
  const int32_t filters = c.Long(2);
  int32_t chunk = c.Long(3);
  if (chunk <= 0) chunk = kBlobChunk;
  // A chunk size of 0 or below means 16384, and no chunk is larger than 1 << 24 bytes.
  chunk = std::min(chunk, 1 << 24);
  struct stat st {};
  fstat(fd, &st);
  const int64_t size = st.st_size;
  int64_t from = std::max<int32_t>(c.Long(4), 0);
  int64_t to = c.Long(5);
  // An end of 0 means the file's size. Both bounds are clamped into [0, size], with the end never
  // below the start.
  if (to == 0) to = size;
  from = std::min(from, size);
  to = std::clamp(to, from, size);
  // Buffered text goes out before the file; a release during that flush sets the result to -1.
  FlushOutput(r);
  int32_t result = hold.get() ? 0 : -1;
  std::string buffer;
  if (lseek(fd, off_t(from), SEEK_SET) < 0) result = -1;
  while (result == 0 && from < to) {
    buffer.resize(size_t(std::min<int64_t>(chunk, to - from)));
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    // End of file or a read error ends the loop with the result unchanged.
    if (n <= 0) break;
    buffer.resize(size_t(n));
    from += n;
    // Filters run on each chunk by itself.
    ApplyFilters(buffer, filters);
    if (SendText(r, buffer) != 0) result = -1;
    const int32_t state = result == 0 ? UpdateStreamState(r, 0) : 0;
    HostYield(-1);
    if (!(r = hold.get())) result = -1;
    // A state below established or above 13 ends the send early, with the result still 0.
    if (result == 0 && (state < kStateEstablished || state > 13)) break;
  }
  close(fd);
  c.ResultLong(result);
}

// ---- receiving commands ---------------------------------------------------------------

void TcpReceiveCmd(const CommandCall& c) {
  const StreamHold hold(CurrentNetGlobals(), c.Long(0));
  StreamRecord* r = hold.get();
  if (!r) return c.ResultLong(-1);
  const int32_t maximum = std::max<int32_t>(c.Int(2), 0);
  const int32_t filters = c.Long(3);
  const int16_t options = c.Int(4);
  const std::string terminator = c.Str(5);
  const int32_t ticks = c.Long(6);
  const uint32_t deadline = TickCount() + uint32_t(std::max(ticks, 0));
  // Option bit 1 appends to the variable's current text. Bit 2 leaves the terminator out of the
  // result and pushes it back along with what followed it. Bit 4 searches only the bytes added in
  // this pass.
  std::string text = (options & 1) ? c.Text(1) : std::string();
  bool first = true;
  for (;;) {
    HostYield(-1);
    if (!(r = hold.get())) break;
    const size_t before = text.size();
    int32_t got;
    if (first && !(options & 1)) {
      got = ReceiveText(r, text, maximum);
    } else {
      // Later passes read only what still fits below the maximum, or below 32000 when there is no
      // maximum; once the text is full, nothing is read.
      const int32_t room = (maximum ? maximum : kTextLimit) - int32_t(text.size());
      got = 0;
      if (room >= 1) {
        std::string chunk;
        got = ReceiveText(r, chunk, room);
        text += chunk;
      }
    }
    first = false;
    if (got < 0 || !hold.get()) break;
    if (!terminator.empty()) {
      size_t from = 0;
      // Backing up by the terminator length less one finds a terminator split across two reads.
      // With 10 bytes before and a 2-byte terminator, the search starts at 9.
      if (options & 4) from = before + 1 > terminator.size() ? before + 1 - terminator.size() : 0;
      const size_t at = text.find(terminator, from);
      if (at != std::string::npos) {
        const size_t cut = (options & 2) ? at : at + terminator.size();
        // The bytes after the cut go back to the front of pending, so the next receive starts with
        // them.
        PushBack(r, std::string_view(text).substr(cut), true);
        text.resize(cut);
        break;
      }
    }
    // A maximum of 0 returns as soon as any text has arrived.
    if (maximum == 0 && !text.empty()) break;
    if (maximum > 0 && int32_t(text.size()) >= maximum) break;
    // A negative ticks value means there is no deadline.
    if (ticks >= 0 && int32_t(TickCount() - deadline) > 0) break;
    if (UpdateStreamState(r, 0) != kStateEstablished) break;
    // A pass that read nothing waits up to 2 ms for bytes before the next yield.
    if (got == 0) WaitReadable(r->socket, 2);
  }
  // Filters apply only after the terminator search, so the terminator is matched in the raw
  // received bytes.
  ApplyFilters(text, filters);
  c.SetText(1, text);
  c.ResultLong(hold.get() ? int32_t(text.size()) : -1);
}

void TcpReceiveBlobCmd(const CommandCall& c) {
  const int32_t id = c.Long(0);
  NetGlobals* g = CurrentNetGlobals();
  const StreamHold hold(g, id);
  StreamRecord* r = hold.get();
  if (!r) return c.ResultLong(-1);
  const int32_t maximum = std::max(c.Long(2), 0);
  const int32_t filters = c.Long(3);
  const int16_t options = c.Int(4);
  const std::string terminator = c.Str(5);
  const int32_t ticks = c.Long(6);
  const uint32_t deadline = TickCount() + uint32_t(std::max(ticks, 0));
  // Option bit 1 appends to the blob already in the variable, bit 2 keeps the stream open
  // afterwards, bit 4 starts the search near the end of that blob, and bit 8 leaves the terminator
  // out.
  std::string blob = (options & 1) ? c.BlobBytes(1) : std::string();
  const auto searchFrom = [&] {
    return blob.size() + 1 > terminator.size() ? blob.size() + 1 - terminator.size() : 0;
  };
  size_t search = (options & 4) ? searchFrom() : 0;
  // A blob of known size grows in place, not through a chain of copies.
  blob.reserve(size_t(std::min<int64_t>(maximum, kReservedBlob)));
  int64_t total = 0;
  std::string chunk;
  for (;;) {
    HostYield(-1);
    if (!(r = hold.get())) break;
    // A filtered pass reads a smaller share of the room; see BlobReadRoom.
    const int32_t want = BlobReadRoom(int64_t(blob.size()), maximum, filters != 0);
    const int32_t got = want > 0 ? ReceiveText(r, chunk, want) : 0;
    if (got > 0) {
      total += got;
      // Here filters run on each chunk before the search, so the terminator is matched in filtered
      // bytes.
      ApplyFilters(chunk, filters);
      blob += chunk;
      chunk.clear();
      if (!terminator.empty()) {
        const size_t at = blob.find(terminator, search);
        if (at != std::string::npos) {
          // The terminator itself is never pushed back, only what followed it, and that goes to
          // the front of pending.
          PushBack(r, std::string_view(blob).substr(at + terminator.size()), true);
          blob.resize((options & 8) ? at : at + terminator.size());
          break;
        }
        // The next search starts where a terminator could straddle the old bytes and the new ones.
        search = searchFrom();
      }
      // The maximum, or the size limit, ends the receive.
      if (BlobReadRoom(int64_t(blob.size()), maximum, filters != 0) == 0) break;
    } else {
      // A failed read ends the receive only once the stream is no longer established.
      if (!hold.get() || (got < 0 && UpdateStreamState(r, 0) != kStateEstablished)) break;
      // Let the other processes run first; wait the longer way only when
      // the socket still has nothing.
      HostYield(-1);
      if (!(r = hold.get())) break;
      if (!WaitReadable(r->socket, 0) && r->pending.empty()) {
        YieldForBytes(r);
        if (!(r = hold.get())) break;
      }
    }
    if (ticks >= 0 && int32_t(TickCount() - deadline) > 0) break;
    if (UpdateStreamState(r, 0) != kStateEstablished) {
      // The peer closed: what it sent before closing is still read.
      if (SocketReadable(r->socket) > 0 || !r->pending.empty()) continue;
      break;
    }
  }
  c.SetBlob(1, blob);
  if (!hold.get()) return c.ResultLong(-1);
  // Without option bit 2, the stream is released once the receive ends.
  if (!(options & 2)) ReleaseStream(g, id, 0);
  // The count is of bytes read from the socket before filtering, capped at INT32_MAX; it is not
  // the blob's size.
  c.ResultLong(int32_t(std::min<int64_t>(total, INT32_MAX)));
}

void TcpReceiveFileCmd(const CommandCall& c) {
  const int32_t id = c.Long(0);
  NetGlobals* g = CurrentNetGlobals();
  const StreamHold hold(g, id);
  StreamRecord* r = hold.get();
  if (!r) return c.ResultLong(-1);
  const std::string name = FileNameArg(c, 1);
  const int32_t filters = c.Long(2);
  const int32_t options = c.Long(3);
  const int32_t seconds = c.Long(4);
  // Option bit 1 appends to an existing file and otherwise the file is truncated; bit 2 keeps the
  // stream after the receive.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | ((options & 1) ? O_APPEND : O_TRUNC);
  const int fd = name.empty() ? -1 : open(NativePath(name).c_str(), flags, 0644);
  if (fd < 0) return c.ResultLong(-1);
  uint32_t lastData = TickCount();
  std::string chunk;
  // A write the file does not take whole (a full disk, a size limit, an I/O
  // error) ends the receive as a failure: the file holds less than came.
  bool written = true;
  for (;;) {
    HostYield(-1);
    if (!(r = hold.get())) break;
    const int32_t got = ReceiveText(r, chunk, kBlobChunk);
    if (got > 0) {
      lastData = TickCount();
      ApplyFilters(chunk, filters);
      if (!WriteAll(fd, chunk.data(), chunk.size())) {
        written = false;
        break;
      }
    } else {
      // With seconds above 0, the receive ends once that long passes without data, at 60 ticks a
      // second.
      if (!hold.get() || (seconds > 0 && TickCount() - lastData > uint32_t(seconds) * 60u)) break;
      if (!WaitReadable(r->socket, 0)) YieldForBytes(r);
      if (!(r = hold.get())) break;
    }
    // Once the stream leaves the established state, the receive goes on only while bytes remain
    // readable or pushed back.
    if (UpdateStreamState(r, 0) != kStateEstablished && SocketReadable(r->socket) == 0 && r->pending.empty()) break;
  }
  // Closing can report a write the file system deferred.
  if (close(fd) != 0) written = false;
  if (!hold.get()) return c.ResultLong(-1);
  if (!(options & 2)) ReleaseStream(g, id, 0);
  c.ResultLong(written ? 0 : -1);
}

// ---- other commands --------------------------------------------------------------------

void TcpBytesAvailableCmd(const CommandCall& c) {
  StreamRecord* r = FindStream(CurrentNetGlobals(), c.Long(0));
  if (!r) return c.ResultLong(-1);
  // Pushed-back bytes are counted together with what the socket reports as readable.
  c.ResultLong(int32_t(r->pending.size()) + SocketReadable(r->socket));
}

void TcpSetTimeoutCmd(const CommandCall& c) {
  StreamRecord* r = FindStream(CurrentNetGlobals(), c.Long(0));
  if (!r) return;
  // A negative argument stores nothing and only reports the current time-out; an unknown id leaves
  // the result unset.
  if (c.Long(1) >= 0) r->sendTimeout = c.Long(1);
  c.ResultLong(r->sendTimeout);
}

void TcpPushBackCmd(const CommandCall& c) {
  StreamRecord* r = FindStream(CurrentNetGlobals(), c.Long(0));
  if (!r) return c.ResultLong(-1);
  const std::string text = c.Text(1);
  // Bytes past the limit are refused whole; what waits stays as it was.
  if (r->pending.size() + text.size() > size_t(kPushBackLimit)) return c.ResultLong(-1);
  // The text goes after the bytes already waiting, so it is delivered after them.
  c.ResultLong(PushBack(r, text, false));
}
