/*
 * Implements the byte primitives. A BlobWriter appends big-endian values through Reserve into a
 * handle that grows as needed, and FinishBlob trims the handle and hands it over. A BlobReader
 * walks a caller's buffer through Take, which checks each read against the size. Both sides latch
 * a failed flag: after a writer failure every Put does nothing, and after a reader failure every
 * Get yields zeros, so callers check the flag once at the end.
 */
#include "gridora/state/blob_io.h"

#include <algorithm>
#include <cstring>

#include "platform/memory/handles.h"

namespace gridora {

bool BeginBlob(BlobWriter* w, Size initial) {
  *w = BlobWriter{};
  // The block starts at 16 bytes or more, so an initial size of 0 still gives a writable block.
  w->block = NewHandle(std::max<Size>(initial, 16));
  w->failed = w->block == 0;
  return !w->failed;
}

// Room for n more bytes at the offset; the block grows by half again.
static char* Reserve(BlobWriter* w, Size n) {
  if (w->failed) return nullptr;
  Size have = GetHandleSize(w->block);
  // The block grows to the larger of the need and half again its size. At offset 100 in a 100-byte
  // block, 4 more bytes make it 150 bytes.
  if (w->offset + n > have) {
    SetHandleSize(w->block, std::max(w->offset + n, have + have / 2));
    if (MemError() != noErr) {
      w->failed = true;
      return nullptr;
    }
  }
  return DerefHandle(w->block) + w->offset;
}

void PutRaw(BlobWriter* w, const void* bytes, Size n) {
  if (n <= 0) return;
  if (char* p = Reserve(w, n)) {
    std::memcpy(p, bytes, size_t(n));
    w->offset += n;
  }
}

void PutFill(BlobWriter* w, uint8_t byte, Size n) {
  if (n <= 0) return;
  if (char* p = Reserve(w, n)) {
    std::memset(p, byte, size_t(n));
    w->offset += n;
  }
}

void Put8(BlobWriter* w, uint8_t v) { PutRaw(w, &v, 1); }

void Put16(BlobWriter* w, int16_t v) {
  // High byte first: 0x1234 is written as 12 then 34.
  const uint8_t b[2] = {uint8_t(uint16_t(v) >> 8), uint8_t(v)};
  PutRaw(w, b, 2);
}

void Put32(BlobWriter* w, int32_t v) {
  const uint32_t u = uint32_t(v);
  const uint8_t b[4] = {uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)};
  PutRaw(w, b, 4);
}

void PutString(BlobWriter* w, const unsigned char* counted) { PutRaw(w, counted, Size(counted[0]) + 1); }

void PutColor(BlobWriter* w, const RGBColor& c) {
  const uint16_t parts[3] = {c.red, c.green, c.blue};
  for (uint16_t v : parts) {
    // Colours alone go low byte first: a red of 0x1234 is written as 34 then 12, and GetColor
    // reads it back the same way.
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    PutRaw(w, b, 2);
  }
}

Handle FinishBlob(BlobWriter* w) {
  if (!w->failed) {
    SetHandleSize(w->block, w->offset);
    if (MemError() != noErr) w->failed = true;  // shrinking does not fail here
  }
  if (w->failed) {
    if (w->block) DisposeHandle(w->block);
    w->block = 0;
  }
  Handle h = w->block;
  w->block = 0;
  return h;
}

BlobReader ReadBlob(const void* data, size_t size) {
  BlobReader r;
  r.data = static_cast<const uint8_t*>(data);
  // A null buffer reads as empty, so its first read fails.
  r.size = data ? size : 0;
  return r;
}

// The next n bytes, or nullptr (and the reader failed) when fewer are left.
static const uint8_t* Take(BlobReader* r, size_t n) {
  // Comparing n with the bytes left, rather than offset plus n with size, cannot overflow. It
  // relies on offset never passing size, which Take and SeekBlob both keep.
  if (r->failed || n > r->size - r->offset) {
    r->failed = true;
    return nullptr;
  }
  const uint8_t* p = r->data + r->offset;
  r->offset += n;
  return p;
}

uint8_t Get8(BlobReader* r) {
  const uint8_t* p = Take(r, 1);
  return p ? p[0] : 0;
}

int16_t Get16(BlobReader* r) {
  const uint8_t* p = Take(r, 2);
  return p ? int16_t(uint16_t(p[0] << 8 | p[1])) : 0;
}

int32_t Get32(BlobReader* r) {
  const uint8_t* p = Take(r, 4);
  return p ? int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]) : 0;
}

void GetRaw(BlobReader* r, void* out, size_t n) {
  const uint8_t* p = Take(r, n);
  if (p) std::memcpy(out, p, n);
  else std::memset(out, 0, n);
}

void Skip(BlobReader* r, size_t n) { Take(r, n); }

void SeekBlob(BlobReader* r, size_t offset) {
  // A failed reader keeps its offset; a seek never clears the flag.
  if (offset > r->size) r->failed = true;
  else if (!r->failed) r->offset = offset;
}

void GetString(BlobReader* r, unsigned char* out, int room, int max) {
  const size_t n = Get8(r);
  const uint8_t* p = Take(r, n);
  // The whole stored string is consumed before it is cut, so the reader lands after it. A stored
  // length of 40 with max 31 keeps 31 characters.
  const int kept = p ? std::min<int>({int(n), max, room - 1}) : 0;
  out[0] = uint8_t(kept);
  if (kept) std::memcpy(out + 1, p, size_t(kept));
}

RGBColor GetColor(BlobReader* r) {
  uint16_t v[3];
  for (uint16_t& c : v) {
    const uint8_t* p = Take(r, 2);
    c = p ? uint16_t(p[0] | p[1] << 8) : 0;
  }
  return RGBColor{v[0], v[1], v[2]};
}

}  // namespace gridora
