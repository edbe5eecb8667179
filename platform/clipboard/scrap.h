// The clipboard: typed entries, one per type, kept in insertion order.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/mactypes.h"

enum : OSErr {
  noScrapErr = -100,
  noTypeErr = -102,
};

// Empties the clipboard; returns noErr.
OSErr ZeroScrap();
// Stores len bytes at source under type, replacing an entry of the same type.
// Returns noErr, or paramErr for a negative length or null source with a
// positive length.
OSErr PutScrap(int32_t length, ResType theType, const void* source);
// Copies the entry of theType into dest (resized to fit; dest 0 only asks for
// the length). Returns the length, or noTypeErr when there is no such entry,
// or a memory error when dest cannot be resized. *offset (if not null)
// receives the entry's offset in the scrap as a whole (entries laid out one
// after another with 8-byte headers, padded to even length).
int32_t GetScrap(Handle dest, ResType theType, int32_t* offset);
// Types currently on the clipboard, in the order they were put.
std::vector<ResType> ScrapTypes();
// Incremented at every ZeroScrap, so a caller can tell the contents changed.
int16_t ScrapCount();
