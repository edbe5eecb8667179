// The record behind a stream id, owned by the TCP/UDP layer, with the calls
// the plug-in's frame makes into that layer.
#pragma once
#include <cstdint>
#include <string>

struct NetGlobals;

constexpr int32_t kTcpStream = 0, kUdpStream = 1;

struct StreamRecord {
  int32_t kind = kTcpStream;
  int socket = -1;            // -1 once closed
  int16_t listener = 0;       // 1..128 while waiting in a listener queue
  int32_t state = 0;          // connection state (never decreases)
  int32_t bytesSent = 0;      // sent by counted sends since established
  int32_t bytesReceived = 0;  // size of the last chunk read from the socket
  int32_t sendTimeout = 0;    // ticks; 0 means 14400, negative none
  std::string pending;        // pushed-back bytes, delivered first
  std::string out;            // buffered output not yet sent
  StreamRecord* nextWaiting = nullptr;
  int32_t holds = 0;      // commands working on the record now
  bool released = false;  // released while held: closed, id still reserved
};

// Starts the socket layer: 0, or -5550 when it cannot start.
int32_t StartNetwork();
void StopNetwork();
// Closes and frees a record as releasing its stream with mode -1 does, and
// clears its slot (at termination, when no command runs any more).
void ReleaseStreamSlot(NetGlobals* g, int32_t slot);
// Frees the record in a slot and clears the slot; while commands still hold
// the record it is only marked released, and the last hold frees it.
void DropStreamRecord(NetGlobals* g, int32_t slot);

// A command's hold on the stream it works on, for as long as the command
// runs. Releasing a held stream closes it but keeps its record and its id
// reserved, so the id is not issued again while the command may still look
// at it; the command sees the release through get() after every yield and
// ends with -1, never touching another process's stream.
class StreamHold {
 public:
  StreamHold(NetGlobals* g, int32_t id);
  ~StreamHold();
  StreamHold(const StreamHold&) = delete;
  StreamHold& operator=(const StreamHold&) = delete;
  // The record, or nullptr when the id held no stream or it was released.
  StreamRecord* get() const { return r_ && !r_->released ? r_ : nullptr; }

 private:
  NetGlobals* g_;
  int32_t id_;
  StreamRecord* r_;
};
