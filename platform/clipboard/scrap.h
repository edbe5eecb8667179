// The clipboard: typed entries, one per type, kept in insertion order.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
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

// A desktop's own clipboard, for a host shown on one: its text is exchanged
// with this clipboard's 'TEXT' entry both ways. Text put here (PutScrap of
// 'TEXT') is written to the desktop; before this clipboard is read
// (GetScrap, ScrapTypes), text the desktop got from elsewhere since the last
// exchange replaces what is here (as a new clipboard, ScrapCount moving on).
// `read` gives the desktop's text in Mac Roman and false when it has none or
// holds text Mac Roman cannot keep exactly (then this clipboard is emptied,
// so nothing else is pasted in its place); `write` takes Mac Roman text.
// Both empty (the default): no desktop.
struct DesktopClipboard {
  std::function<bool(std::string* macRoman, bool* exact)> read;
  std::function<void(const std::string& macRoman)> write;
};
void SetDesktopClipboard(DesktopClipboard desktop);
