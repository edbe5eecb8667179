// Relocatable blocks addressed by 32-bit handle ids.
//
// A handle names a block of bytes that the memory manager may move while it is
// unlocked; `DerefHandle` gives its current address. Every operation accepts any
// 32-bit value: an id that was never issued or has been disposed is reported
// through `MemError` (memWZErr, or nilHandleErr for 0) and never crashes.
//
// Moving mode (turned on by `SetMovingMode(true)` or by the environment variable
// MAC_MOVING_BLOCKS=1 at load time) moves every unlocked block at every
// allocation and resize, so that code keeping an address into an unlocked
// block across such a call reads freed memory, which the address sanitizer
// reports.
//
// The memory manager belongs to the host's user-interface thread; like the
// rest of the platform layer it is not safe to call from other threads.
#pragma once
#include "platform/core/mactypes.h"

// State byte bits, as `HGetState` returns them.
enum : uint8_t {
  kHandleLockedBit = 0x80,
  kHandlePurgeableBit = 0x40,
  kHandleResourceBit = 0x20,
};

OSErr MemError();
void SetMemError(OSErr err);

Handle NewHandle(Size byteCount);
Handle NewHandleClear(Size byteCount);
void DisposeHandle(Handle h);
bool IsValidHandle(Handle h);  // does not change MemError

// Current address of the block's bytes, or nullptr (MemError set) for a bad id.
// The address stays valid only while the block is locked, or until the next
// allocation or resize.
Ptr DerefHandle(Handle h);

Size GetHandleSize(Handle h);  // 0 and MemError set for a bad id
void SetHandleSize(Handle h, Size newSize);

void HLock(Handle h);
void HUnlock(Handle h);
void HPurge(Handle h);
void HNoPurge(Handle h);
void HSetRBit(Handle h);
void HClrRBit(Handle h);
int8_t HGetState(Handle h);
void HSetState(Handle h, int8_t state);
bool HIsLocked(Handle h);

// Copies the block into a new handle (*theHndl is replaced by the copy).
OSErr HandToHand(Handle* theHndl);
// New handle holding a copy of bytes.
OSErr PtrToHand(const void* srcPtr, Handle* dstHndl, Size size);
// Appends bytes, or another block, to a block.
OSErr PtrAndHand(const void* ptr, Handle h, Size size);
OSErr HandAndHand(Handle src, Handle dst);
// Duplicates a block; 0 (MemError set) when it fails.
Handle DuplicateHandle(Handle h);

// Searches h from offset for the bytes ptr1[0..len1) and replaces them by
// ptr2[0..len2), the toolbox's Munger contract:
//  - ptr1 null: replace the len1 bytes at offset (len1 < 0: to the end);
//  - ptr2 null: only search, returning the offset where ptr1 was found;
//  - len2 0 with ptr2 not null: delete what was found;
//  - ptr1 found and replaced: returns the offset just past the replacement;
//  - not found, or offset beyond the end: returns a negative value.
int32_t Munger(Handle h, int32_t offset, const void* ptr1, int32_t len1, const void* ptr2, int32_t len2);

// Fixed blocks: ordinary pointers that never move.
Ptr NewPtr(Size byteCount);
Ptr NewPtrClear(Size byteCount);
void DisposePtr(Ptr p);
Size GetPtrSize(Ptr p);  // 0 and MemError set for a pointer not from NewPtr

void BlockMove(const void* src, void* dst, Size count);
void BlockMoveData(const void* src, void* dst, Size count);

// Bytes the process could still allocate (capped at 0x7FFFFFFF).
int32_t FreeMem();

void SetMovingMode(bool on);
bool MovingMode();
// Number of live handles: for tests that check nothing leaks.
int32_t LiveHandleCount();
