// The plug-in's per-process block, its stream table and the host bridge.
#pragma once
#include <cstdint>

#include "platform/core/mactypes.h"

struct StreamRecord;  // the TCP/UDP layer's record (stream_record.h)

constexpr int kStreamSlots = 1024;  // ids 1..1023; slot 0 is never used

// One block for the whole run of the host, shared by all of its processes;
// allocated zero-filled and locked at initialisation.
struct NetGlobals {
  StreamRecord* streams[kStreamSlots];
  int16_t openStreams;
  Handle queues;  // the QueueTable
  int32_t netStartStatus;
};

// The stream with this id, or nullptr when 0 < id < 1024 does not hold, the
// slot is free or its stream was released (a slot held for a command).
StreamRecord* FindStream(NetGlobals* g, int32_t id);
// Stores the record in the first free (not reserved) slot and returns its id; 0 when the
// table is full (the caller then releases the record).
int32_t AddStream(NetGlobals* g, StreamRecord* record);

// Lets other host processes run: with ticks > 0 asks the host to delay this
// process and run its scheduler; always gives time to other tasks.
void HostYield(int32_t ticks);
// The same yield while waiting for a descriptor (events POLLIN or POLLOUT):
// a host that can watches it and resumes the process as soon as it is ready,
// at the latest when the ticks have passed.
void HostYieldUntilReady(int fd, short events, int32_t ticks);
