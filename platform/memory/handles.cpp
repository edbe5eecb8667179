/*
 * Implements relocatable handles and fixed pointers on top of malloc. A single heap keeps a table
 * of blocks indexed by the low 24 bits of each handle id, and the high 8 bits hold the block's
 * generation, which lookup checks on every call. Freed slots are queued and reissued oldest first,
 * and only once more than 256 are waiting. In moving mode, shuffle relocates every unlocked block
 * before each allocation and resize. Fixed pointers are tracked in a map with their requested
 * sizes. Most calls record their outcome in the heap's err, which MemError reports.
 */
#include "platform/memory/handles.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// A handle id is (generation << 24) | index. Indices start at 1, so no id is 0;
// the generation changes every time a slot is reused, so a disposed id stays
// invalid for the next 254 reuses of its slot.
constexpr uint32_t kIndexBits = 24;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
// Every requested size is checked against this limit before it is cast to uint32_t.
constexpr Size kMaxBlockSize = 0x7FFFFFF0;

// A block is allocated for at least capacity bytes and holds size of them. state carries the
// kHandle* bits, and live is false while the slot waits for reuse.
struct Block {
  char* data = nullptr;
  uint32_t size = 0;
  uint32_t capacity = 0;
  uint8_t state = 0;
  uint8_t generation = 1;
  bool live = false;
};

struct Heap {
  std::vector<Block> blocks{1};     // slot 0 is never used
  std::vector<uint32_t> freeSlots;  // reused oldest first
  // This is the position in freeSlots of the next slot to reuse. Entries before it have already
  // been reissued.
  size_t freeHead = 0;
  int32_t live = 0;
  bool moving = false;
  OSErr err = noErr;
  std::unordered_map<const void*, Size> fixedBlocks;

  Heap() {
    const char* env = std::getenv("MAC_MOVING_BLOCKS");
    // Any value that is non-empty and does not start with '0' turns moving mode on. For example,
    // "1" turns it on, while "0" and "01" leave it off.
    moving = env && *env && *env != '0';
  }
};

Heap& heap() {
  static Heap* h = new Heap;  // never destroyed: blocks may be disposed during exit
  return *h;
}

Block* lookup(Handle h) {
  Heap& hp = heap();
  // lookup sets err only on failure; callers set noErr themselves after they succeed.
  if (h == 0) {
    hp.err = nilHandleErr;
    return nullptr;
  }
  uint32_t index = h & kIndexMask;
  if (index >= hp.blocks.size()) {
    hp.err = memWZErr;
    return nullptr;
  }
  Block& b = hp.blocks[index];
  // A slot that is free, or whose generation has moved on since the id was issued, is rejected.
  // This is how disposed ids become invalid.
  if (!b.live || b.generation != (h >> kIndexBits)) {
    hp.err = memWZErr;
    return nullptr;
  }
  return &b;
}

// Large blocks (blobs of megabytes) ask for huge pages where the system
// gives them on request: one page fault per 2 MiB instead of one per 4 KiB,
// which costs more than filling the block. Only whole huge pages inside the
// block are advised; the advice changes nothing else.
void adviseHugePages(char* data, size_t n) {
  // The first boundary is rounded up to 2 MiB and the end rounded down. For example, for a block
  // at 0x1000 of 5 MiB, only the range from 2 MiB to 4 MiB is advised. Requiring at least 4 MiB
  // guarantees room for one aligned huge page.
  constexpr size_t kHuge = size_t(2) << 20;
  if (!data || n < 2 * kHuge) return;
  uintptr_t first = (reinterpret_cast<uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  uintptr_t last = (reinterpret_cast<uintptr_t>(data) + n) & ~(kHuge - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

char* allocBytes(uint32_t capacity, bool clear) {
  // A zero-byte block still gets one byte, so its address is never null.
  size_t n = capacity ? capacity : 1;
  char* data = static_cast<char*>(clear ? std::calloc(n, 1) : std::malloc(n));
  adviseHugePages(data, n);
  return data;
}

// Gives an unlocked block a new address; the old one is freed.
bool relocate(Block& b, uint32_t newCapacity) {
  // If allocation fails, the block keeps its old address and contents.
  char* fresh = allocBytes(newCapacity, false);
  if (!fresh) return false;
  std::memcpy(fresh, b.data, b.size < newCapacity ? b.size : newCapacity);
  std::free(b.data);
  b.data = fresh;
  b.capacity = newCapacity;
  return true;
}

// In moving mode, every allocation or resize moves all unlocked blocks.
void shuffle() {
  Heap& hp = heap();
  if (!hp.moving) return;
  for (size_t i = 1; i < hp.blocks.size(); ++i) {
    Block& b = hp.blocks[i];
    // Each relocation copies to a capacity equal to the current size, which also drops any spare
    // capacity. A failed relocation is ignored and leaves the block where it was.
    if (b.live && !(b.state & kHandleLockedBit)) relocate(b, b.size);
  }
}

Handle allocate(Size byteCount, bool clear) {
  Heap& hp = heap();
  // Negative sizes are rejected here too, so NewHandle(-5) fails with memFullErr.
  if (byteCount < 0 || byteCount > kMaxBlockSize) {
    hp.err = memFullErr;
    return 0;
  }
  // The shuffle happens before the new block exists, so it moves blocks even when this allocation
  // then fails.
  shuffle();
  char* data = allocBytes(uint32_t(byteCount), clear);
  if (!data) {
    hp.err = memFullErr;
    return 0;
  }
  uint32_t index;
  // Keep a reserve of freed slots so that a disposed id is not soon reissued.
  if (hp.freeSlots.size() - hp.freeHead > 256) {
    index = hp.freeSlots[hp.freeHead++];
    // Consumed entries are dropped only when there are more than 4096 of them and they make up
    // over half the queue. This keeps the erase cost amortised.
    if (hp.freeHead > 4096 && hp.freeHead * 2 > hp.freeSlots.size()) {
      hp.freeSlots.erase(hp.freeSlots.begin(), hp.freeSlots.begin() + long(hp.freeHead));
      hp.freeHead = 0;
    }
  } else {
    // Index values must fit in 24 bits; the new block's data is freed when the table is full.
    if (hp.blocks.size() > kIndexMask) {
      std::free(data);
      hp.err = memFullErr;
      return 0;
    }
    index = uint32_t(hp.blocks.size());
    hp.blocks.emplace_back();
  }
  Block& b = hp.blocks[index];
  b.data = data;
  b.size = b.capacity = uint32_t(byteCount);
  b.state = 0;
  b.live = true;
  ++hp.live;
  hp.err = noErr;
  return (uint32_t(b.generation) << kIndexBits) | index;
}

}  // namespace

OSErr MemError() { return heap().err; }
void SetMemError(OSErr err) { heap().err = err; }

Handle NewHandle(Size byteCount) { return allocate(byteCount, false); }
Handle NewHandleClear(Size byteCount) { return allocate(byteCount, true); }

void DisposeHandle(Handle h) {
  Block* b = lookup(h);
  if (!b) return;
  Heap& hp = heap();
  std::free(b->data);
  b->data = nullptr;
  b->size = b->capacity = 0;
  b->live = false;
  // The generation wraps from 255 to 1, skipping 0.
  b->generation = uint8_t(b->generation == 255 ? 1 : b->generation + 1);
  // The slot goes to the back of the queue, behind older freed slots.
  hp.freeSlots.push_back(h & kIndexMask);
  --hp.live;
  hp.err = noErr;
}

bool IsValidHandle(Handle h) {
  Heap& hp = heap();
  // The error is saved and restored, so a failed check does not overwrite the caller's MemError.
  OSErr saved = hp.err;
  bool ok = lookup(h) != nullptr;
  hp.err = saved;
  return ok;
}

Ptr DerefHandle(Handle h) {
  Block* b = lookup(h);
  return b ? b->data : nullptr;
}

Size GetHandleSize(Handle h) {
  Block* b = lookup(h);
  if (!b) return 0;
  heap().err = noErr;
  return Size(b->size);
}

void SetHandleSize(Handle h, Size newSize) {
  Heap& hp = heap();
  // lookup has already set err for a bad id.
  if (!lookup(h)) return;
  if (newSize < 0 || newSize > kMaxBlockSize) {
    hp.err = memFullErr;
    return;
  }
  shuffle();
  Block* b = lookup(h);  // the table may not move, but stay honest about it
  uint32_t want = uint32_t(newSize);
  bool locked = b->state & kHandleLockedBit;
  // Growing past capacity needs a new allocation, while anything within capacity stays in place
  // unless moving mode relocates it.
  if (want > b->capacity) {
    // A locked block keeps its address, so it can only grow in place.
    if (locked) {
      hp.err = memFullErr;
      return;
    }
    uint32_t cap = want;
    // Outside moving mode, capacity grows by half again when that covers the request. For example,
    // capacity 100 with want 120 gives 150, while want 200 gives exactly 200. Moving mode always
    // sizes exactly.
    if (!hp.moving) {
      uint64_t grown = uint64_t(b->capacity) + b->capacity / 2;
      if (grown > want && grown <= uint64_t(kMaxBlockSize)) cap = uint32_t(grown);
    }
    if (!relocate(*b, cap)) {
      hp.err = memFullErr;
      return;
    }
  } else if (!locked && hp.moving) {
    // In moving mode, an unlocked block is moved even when it shrinks or stays within capacity.
    // The result of that relocation is ignored.
    relocate(*b, want);
  }
  // When the block grows, bytes past the old size are left uninitialised.
  b->size = want;
  hp.err = noErr;
}

namespace {
void setState(Handle h, uint8_t set, uint8_t clear) {
  Block* b = lookup(h);
  if (!b) return;
  // Bits in clear are removed before set is applied. HSetState clears all three known bits, so the
  // state becomes exactly the given byte's known bits; for example 0xC1 becomes 0xC0.
  b->state = uint8_t((b->state & ~clear) | set);
  heap().err = noErr;
}
}  // namespace

void HLock(Handle h) { setState(h, kHandleLockedBit, 0); }
void HUnlock(Handle h) { setState(h, 0, kHandleLockedBit); }
void HPurge(Handle h) { setState(h, kHandlePurgeableBit, 0); }
void HNoPurge(Handle h) { setState(h, 0, kHandlePurgeableBit); }
void HSetRBit(Handle h) { setState(h, kHandleResourceBit, 0); }
void HClrRBit(Handle h) { setState(h, 0, kHandleResourceBit); }

int8_t HGetState(Handle h) {
  Block* b = lookup(h);
  if (!b) return 0;
  heap().err = noErr;
  return int8_t(b->state);
}

void HSetState(Handle h, int8_t state) {
  constexpr uint8_t known = kHandleLockedBit | kHandlePurgeableBit | kHandleResourceBit;
  setState(h, uint8_t(state) & known, known);
}

bool HIsLocked(Handle h) {
  Heap& hp = heap();
  OSErr saved = hp.err;
  Block* b = lookup(h);
  hp.err = saved;
  return b && (b->state & kHandleLockedBit);
}

OSErr PtrToHand(const void* srcPtr, Handle* dstHndl, Size size) {
  // A zero size may come with a null source.
  if (!dstHndl || size < 0 || (size > 0 && !srcPtr)) return heap().err = paramErr;
  Handle h = NewHandle(size);
  if (!h) return heap().err;
  if (size) std::memcpy(DerefHandle(h), srcPtr, size_t(size));
  *dstHndl = h;
  return heap().err = noErr;
}

Handle DuplicateHandle(Handle h) {
  Block* b = lookup(h);
  if (!b) return 0;
  Size n = Size(b->size);
  Handle copy = NewHandle(n);  // may move the source block
  if (!copy) return 0;
  // The source address is read only after NewHandle, because that call may have moved it.
  if (n) std::memcpy(DerefHandle(copy), DerefHandle(h), size_t(n));
  heap().err = noErr;
  return copy;
}

OSErr HandToHand(Handle* theHndl) {
  if (!theHndl) return heap().err = paramErr;
  Handle copy = DuplicateHandle(*theHndl);
  // On failure, *theHndl keeps the original handle.
  if (!copy) return heap().err;
  *theHndl = copy;
  return noErr;
}

OSErr PtrAndHand(const void* ptr, Handle h, Size size) {
  Block* b = lookup(h);
  if (!b) return heap().err;
  if (size < 0 || (size > 0 && !ptr)) return heap().err = paramErr;
  Size old = Size(b->size);
  // The sum is computed in 64 bits so that it cannot overflow before the comparison.
  if (int64_t(old) + size > kMaxBlockSize) return heap().err = memFullErr;
  SetHandleSize(h, old + size);
  // On failure the block keeps its old size and contents.
  if (heap().err) return heap().err;
  if (size) std::memmove(DerefHandle(h) + old, ptr, size_t(size));
  return noErr;
}

OSErr HandAndHand(Handle src, Handle dst) {
  // Both ids are validated first, so err names the first bad one.
  if (!lookup(src) || !lookup(dst)) return heap().err;
  // n is read before dst grows. When src and dst are the same block, only the original bytes are
  // appended, so "abcde" becomes "abcdeabcde".
  Size n = GetHandleSize(src);
  Size old = GetHandleSize(dst);
  if (int64_t(old) + n > kMaxBlockSize) return heap().err = memFullErr;
  SetHandleSize(dst, old + n);  // may move src too: take its address afterwards
  if (heap().err) return heap().err;
  if (n) std::memmove(DerefHandle(dst) + old, DerefHandle(src), size_t(n));
  return noErr;
}

int32_t Munger(Handle h, int32_t offset, const void* ptr1, int32_t len1, const void* ptr2, int32_t len2) {
  Block* b = lookup(h);
  if (!b) return -1;
  Heap& hp = heap();
  int32_t size = int32_t(b->size);
  // An offset equal to the size is allowed, which permits inserting at the end.
  if (offset < 0 || offset > size || len2 < 0) {
    hp.err = paramErr;
    return -1;
  }
  int32_t at;
  int32_t found;
  if (!ptr1) {
    at = offset;
    // The run is clipped to the end. For example, with size 6, offset 2 and len1 −1, found becomes
    // 4.
    found = (len1 < 0 || len1 > size - offset) ? size - offset : len1;
  } else {
    if (len1 < 0) {
      hp.err = paramErr;
      return -1;
    }
    const char* base = b->data;
    at = -1;
    // An empty target matches at the offset itself, so the replacement is inserted there.
    if (len1 == 0) {
      at = offset;
    } else {
      for (int32_t i = offset; i + len1 <= size; ++i) {
        // The first byte is compared before the full memcmp, which skips most non-matching
        // positions cheaply.
        if (base[i] == *static_cast<const char*>(ptr1) && std::memcmp(base + i, ptr1, size_t(len1)) == 0) {
          at = i;
          break;
        }
      }
    }
    // A target that is not found is not an error: the result is −1 while err is noErr.
    if (at < 0) {
      hp.err = noErr;
      return -1;
    }
    found = len1;
    if (!ptr2) {
      hp.err = noErr;
      return at;
    }
  }
  if (!ptr2) len2 = 0;
  int32_t newSize = size - found + len2;
  // Keep a copy of the replacement in case it points into the block itself.
  std::vector<char> replacement(static_cast<const char*>(ptr2 ? ptr2 : ""),
                                static_cast<const char*>(ptr2 ? ptr2 : "") + len2);
  // The block grows before the tail is shifted right so that there is room for it, and it shrinks
  // only after the tail has moved left so that no tail bytes are cut off.
  if (newSize > size) {
    SetHandleSize(h, newSize);
    if (hp.err) return -1;
  }
  char* data = DerefHandle(h);
  // The tail after the found run moves to just past the replacement. For example, with "a-b", at
  // 1, found 1 and len2 3, the size goes from 3 to 5 and "b" moves from index 2 to index 4.
  std::memmove(data + at + len2, data + at + found, size_t(size - at - found));
  if (len2) std::memcpy(data + at, replacement.data(), size_t(len2));
  if (newSize < size) SetHandleSize(h, newSize);
  hp.err = noErr;
  // The result is the offset just past the inserted bytes.
  return at + len2;
}

Ptr NewPtr(Size byteCount) {
  Heap& hp = heap();
  if (byteCount < 0 || byteCount > kMaxBlockSize) {
    hp.err = memFullErr;
    return nullptr;
  }
  shuffle();
  // A zero-byte request allocates one byte, while the recorded size stays 0.
  Ptr p = static_cast<Ptr>(std::malloc(size_t(byteCount ? byteCount : 1)));
  if (!p) {
    hp.err = memFullErr;
    return nullptr;
  }
  // Only pointers recorded here are accepted later by DisposePtr and GetPtrSize.
  hp.fixedBlocks[p] = byteCount;
  hp.err = noErr;
  return p;
}

Ptr NewPtrClear(Size byteCount) {
  Ptr p = NewPtr(byteCount);
  if (p && byteCount) std::memset(p, 0, size_t(byteCount));
  return p;
}

void DisposePtr(Ptr p) {
  Heap& hp = heap();
  auto it = hp.fixedBlocks.find(p);
  if (it == hp.fixedBlocks.end()) {
    // A null pointer is reported as nilHandleErr, and any other unknown pointer as memWZErr.
    hp.err = p ? memWZErr : nilHandleErr;
    return;
  }
  hp.fixedBlocks.erase(it);
  std::free(p);
  hp.err = noErr;
}

Size GetPtrSize(Ptr p) {
  Heap& hp = heap();
  auto it = hp.fixedBlocks.find(p);
  if (it == hp.fixedBlocks.end()) {
    hp.err = p ? memWZErr : nilHandleErr;
    return 0;
  }
  hp.err = noErr;
  return it->second;
}

void BlockMove(const void* src, void* dst, Size count) {
  if (count > 0 && src && dst) std::memmove(dst, src, size_t(count));
}

void BlockMoveData(const void* src, void* dst, Size count) { BlockMove(src, dst, count); }

int32_t FreeMem() {
  // The estimate is the available physical pages times the page size. When sysconf fails, the
  // maximum is reported.
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0x7FFFFFFF;
  int64_t bytes = int64_t(pages) * pageSize;
  return bytes > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(bytes);
}

void SetMovingMode(bool on) { heap().moving = on; }
bool MovingMode() { return heap().moving; }
int32_t LiveHandleCount() { return heap().live; }
