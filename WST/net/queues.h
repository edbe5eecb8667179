// Keyed first-in-first-out queues of texts, shared by all host processes.
#pragma once
#include <cstdint>

#include "platform/core/mactypes.h"

// A QueueTable block with no entries; 0 when memory is short.
Handle NewQueueTable();
// Empties every entry and disposes of the table.
void DisposeQueueTable(Handle table);

void QueuePut(Handle table, int32_t key, const void* bytes, int32_t length);
// The oldest text (a new handle the caller owns, 0 when none); with peek the
// caller gets a copy and the queue is unchanged.
Handle QueueGet(Handle table, int32_t key, bool peek);
int32_t QueueCount(Handle table, int32_t key);
void QueueClear(Handle table, int32_t key);
int32_t QueueTableSize(Handle table);
int32_t QueueKey(Handle table, int32_t index);
