// The byte primitives of the stored settings and property blocks: an
// append-only writer into a growing relocatable block and its mirror-image
// reader. Both formats are big-endian; colours are stored as the record holds
// them (three 16-bit components, low byte first).
//
// The reader is the boundary to bytes that come from a file or a database:
// every read is checked against the block's real size. A read past the end
// yields zeros and marks the reader failed, so a caller parses a whole block
// first and applies it only when nothing was missing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/core/mactypes.h"

namespace gridora {

struct BlobWriter {
  Handle block = 0;     // grows as values are appended
  Size offset = 0;      // where the next value goes
  bool failed = false;  // memory ran short; the block is incomplete
};

// Starts a writer on a new block of `initial` bytes; false when it cannot be
// allocated.
bool BeginBlob(BlobWriter* w, Size initial);
void Put8(BlobWriter* w, uint8_t v);
void Put16(BlobWriter* w, int16_t v);
void Put32(BlobWriter* w, int32_t v);
void PutRaw(BlobWriter* w, const void* bytes, Size n);
void PutFill(BlobWriter* w, uint8_t byte, Size n);
// A counted string: its length byte and its characters, no padding.
void PutString(BlobWriter* w, const unsigned char* counted);
void PutColor(BlobWriter* w, const RGBColor& c);
// Cuts the block to the bytes written and hands it over (0 when the writer
// failed; the block is then disposed of).
Handle FinishBlob(BlobWriter* w);

struct BlobReader {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t offset = 0;
  bool failed = false;  // a read went past the end
};

BlobReader ReadBlob(const void* data, size_t size);
uint8_t Get8(BlobReader* r);
int16_t Get16(BlobReader* r);
int32_t Get32(BlobReader* r);
void GetRaw(BlobReader* r, void* out, size_t n);
void Skip(BlobReader* r, size_t n);
// Moves to an absolute offset; an offset past the end fails the reader.
void SeekBlob(BlobReader* r, size_t offset);
// A counted string into a field of `room` bytes, cut to `max` characters
// (and to the room); the whole stored string is consumed.
void GetString(BlobReader* r, unsigned char* out, int room, int max);
RGBColor GetColor(BlobReader* r);

}  // namespace gridora
