// The record behind a stream id, owned by the TCP/UDP layer, with the calls
// the plug-in's frame makes into that layer.
#pragma once
#include <cstdint>

struct NetGlobals;

struct StreamRecord {
  int32_t kind = 0;  // set by the layer that opened the stream
  int socket = -1;
};

// Starts the socket layer: 0, or -5550 when it cannot start.
int32_t StartNetwork();
void StopNetwork();
// Closes and frees a record as releasing its stream with mode -1 does, and
// clears its slot.
void ReleaseStreamSlot(NetGlobals* g, int32_t slot);
