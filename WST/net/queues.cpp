/*
 * Keyed text queues live in relocatable handles. QueuePut creates a key's entry on first use,
 * copies the bytes into a new text handle and appends an item to that key's list. QueueGet
 * detaches the head item and gives its text handle to the caller. QueueClear and DisposeQueueTable
 * dispose of items and texts. Handles are stored in the blocks as 32-bit integers, so 0 stands for
 * no item.
 */
#include "WST/net/queues.h"

#include "host/plugin_abi.h"
#include "platform/memory/handles.h"

// Table block: 32-bit count, then per key { key, itemCount, head, tail }.
// Item block: { next item handle, text handle }. Fields are read and written
// through the block's current address right away; nothing keeps an address
// across an allocation.
namespace {

// Entry i begins at 4 + i * 16, after the count. For example, i = 2 begins at 36, so its item
// count is at 40 and its tail at 48.
constexpr int kEntrySize = 16;
constexpr int kKey = 0, kCount = 4, kHead = 8, kTail = 12;
constexpr int kItemNext = 0, kItemText = 4;

// A handle that does not dereference reads as 0, which callers take as no entry, no item or an
// empty count.
int32_t Get32(Handle h, int32_t offset) {
  const Ptr p = DerefHandle(h);
  return p ? GetField<int32_t>(p, offset) : 0;
}
void Put32(Handle h, int32_t offset, int32_t v) {
  if (Ptr p = DerefHandle(h)) PutField<int32_t>(p, offset, v);
}

int32_t EntryCount(Handle table) { return IsValidHandle(table) ? Get32(table, 0) : 0; }

// Byte offset of the key's entry, or -1.
int32_t FindEntry(Handle table, int32_t key) {
  const int32_t n = EntryCount(table);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t at = 4 + i * kEntrySize;
    if (Get32(table, at + kKey) == key) return at;
  }
  return -1;
}

}  // namespace

// The block holds only the zeroed 32-bit entry count.
Handle NewQueueTable() { return NewHandleClear(4); }

void DisposeQueueTable(Handle table) {
  if (!IsValidHandle(table)) return;
  const int32_t n = EntryCount(table);
  // Each key is cleared first because its items and texts are separate handles that disposing of
  // the table would not free.
  for (int32_t i = 0; i < n; ++i) QueueClear(table, Get32(table, 4 + i * kEntrySize + kKey));
  DisposeHandle(table);
}

// Entries are only ever added, never removed. A negative length queues an empty text.
void QueuePut(Handle table, int32_t key, const void* bytes, int32_t length) {
  if (!IsValidHandle(table)) return;
  int32_t at = FindEntry(table, key);
  if (at < 0) {
    const int32_t n = EntryCount(table);
    at = 4 + n * kEntrySize;
    // Growing the table may move its block, so every field below is written through a fresh
    // dereference. If growth fails, nothing has changed.
    SetHandleSize(table, at + kEntrySize);
    if (MemError() != noErr) return;
    Put32(table, 0, n + 1);
    Put32(table, at + kKey, key);
    Put32(table, at + kCount, 0);
    Put32(table, at + kHead, 0);
    Put32(table, at + kTail, 0);
  }
  Handle text = 0;
  // If the text copy or the item allocation fails, a newly made entry stays in the table with a
  // count of 0.
  if (PtrToHand(bytes, &text, length > 0 ? length : 0) != noErr) return;
  const Handle item = NewHandleClear(8);
  if (!item) {
    DisposeHandle(text);
    return;
  }
  Put32(item, kItemText, int32_t(text));
  const Handle tail = Handle(Get32(table, at + kTail));
  // The old tail item is linked to the new one before the tail field is moved, so the list stays
  // connected.
  if (tail) Put32(tail, kItemNext, int32_t(item));
  Put32(table, at + kTail, int32_t(item));
  if (!Get32(table, at + kHead)) Put32(table, at + kHead, int32_t(item));
  Put32(table, at + kCount, Get32(table, at + kCount) + 1);
}

// An unknown key or a count of 0 gives 0. When taking, the head item is disposed of and its text
// handle passes to the caller.
Handle QueueGet(Handle table, int32_t key, bool peek) {
  const int32_t at = FindEntry(table, key);
  if (at < 0 || Get32(table, at + kCount) <= 0) return 0;
  const Handle head = Handle(Get32(table, at + kHead));
  if (!IsValidHandle(head)) return 0;
  const Handle text = Handle(Get32(head, kItemText));
  if (peek) return DuplicateHandle(text);
  const Handle next = Handle(Get32(head, kItemNext));
  const int32_t left = Get32(table, at + kCount) - 1;
  // The entry is reset to empty once no items are left, so the next QueuePut sets the head again.
  if (left <= 0 || !next) {
    Put32(table, at + kHead, 0);
    Put32(table, at + kTail, 0);
    Put32(table, at + kCount, 0);
  } else {
    Put32(table, at + kHead, int32_t(next));
    Put32(table, at + kCount, left);
  }
  DisposeHandle(head);
  return text;
}

int32_t QueueCount(Handle table, int32_t key) {
  const int32_t at = FindEntry(table, key);
  return at < 0 ? 0 : Get32(table, at + kCount);
}

// The key's entry stays in the table, so QueueTableSize and QueueKey still count it.
void QueueClear(Handle table, int32_t key) {
  const int32_t at = FindEntry(table, key);
  if (at < 0) return;
  Handle item = Handle(Get32(table, at + kHead));
  while (IsValidHandle(item)) {
    const Handle next = Handle(Get32(item, kItemNext));
    DisposeHandle(Handle(Get32(item, kItemText)));
    DisposeHandle(item);
    item = next;
  }
  Put32(table, at + kHead, 0);
  Put32(table, at + kTail, 0);
  Put32(table, at + kCount, 0);
}

int32_t QueueTableSize(Handle table) { return EntryCount(table); }

// Index 0 returns the number of entries. Indexes start at 1: with 3 entries, index 2 reads the key
// at offset 20.
int32_t QueueKey(Handle table, int32_t index) {
  const int32_t n = EntryCount(table);
  if (index == 0) return n;
  if (index < 1 || index > n) return 0;
  return Get32(table, 4 + (index - 1) * kEntrySize + kKey);
}
