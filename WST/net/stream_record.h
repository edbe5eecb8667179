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
};

// Starts the socket layer: 0, or -5550 when it cannot start.
int32_t StartNetwork();
void StopNetwork();
// Closes and frees a record as releasing its stream with mode -1 does, and
// clears its slot.
void ReleaseStreamSlot(NetGlobals* g, int32_t slot);
