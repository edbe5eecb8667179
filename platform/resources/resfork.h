// The resource-fork byte format, independent of the resource manager's state:
// a validating parser and a writer.
//
// Layout (all numbers big-endian):
//   header (16 bytes): data offset, map offset, data length, map length.
//   data area: each resource's data preceded by its 4-byte length.
//   map: 16 bytes (copy of the header), 4 next-map handle, 2 file reference,
//        2 file attributes, 2 offset of the type list, 2 offset of the name
//        list (both from the map start); the type list starts with count-1 (2 bytes), then per type
//        4 type, 2 count-1, 2 offset of its reference list (from the type list
//        start); a reference is 2 id, 2 name offset (-1 for none, from the name
//        list start), 1 attributes, 3 data offset (from the data area start),
//        4 reserved; the name list holds counted strings.
#pragma once
#include <string>
#include <vector>

#include "platform/core/mactypes.h"

struct ResourceRecord {
  ResType type = 0;
  int16_t id = 0;
  bool hasName = false;
  std::string name;  // Mac Roman bytes, at most 255
  uint8_t attrs = 0;
  std::vector<uint8_t> data;
};

// Where a resource lies in a fork image, without copying its data.
struct ResourceEntry {
  ResType type = 0;
  int16_t id = 0;
  bool hasName = false;
  std::string name;
  uint8_t attrs = 0;
  uint32_t dataOffset = 0;  // from the start of the image, past the length word
  uint32_t dataLength = 0;
};

// Validates a fork image and lists its resources (see ParseResourceFork).
OSErr IndexResourceFork(const void* bytes, size_t n, std::vector<ResourceEntry>* out);

// Parses a whole resource fork. Every offset and length is checked against the
// bounds of its area; anything inconsistent gives mapReadErr and no records.
// Types and references come out in file order.
OSErr ParseResourceFork(const void* bytes, size_t n, std::vector<ResourceRecord>* out);

// Builds a resource-fork image. Types appear in order of first appearance,
// references in the order given. Fails (false, *error set) for a duplicate
// type and id pair, a name longer than 255 bytes, or a fork past 16 MB of data
// (the 3-byte data offsets' limit).
bool BuildResourceFork(const std::vector<ResourceRecord>& resources, std::vector<uint8_t>* out, std::string* error);
