// Direct access to host array elements through array descriptors.
//
// A descriptor addresses the data of a host array while its data handle is
// locked: `data` is element 0 (for string arrays, the byte just past the
// 16-bit element size that heads the data), `bytes` the number of bytes from
// `data` to the end of the block.
#pragma once
#include <cstdint>

#include "host/plugin_abi.h"
#include "platform/core/mactypes.h"

namespace hostbridge {

// Array kind of the plug-ins' own for real arrays whose elements are 8-byte
// doubles.
constexpr int32_t kKindReal8 = 114;

// Bytes of one element of an array kind: the one table of element sizes.
// 0 for booleans (one bit each), string arrays (their size heads the data)
// and unknown kinds.
constexpr int32_t ElementBytesOfKind(int32_t kind) {
  switch (kind) {
    case kTypeRealArray:
    case kKindReal8: return 8;
    case kTypeIntegerArray: return 2;
    case kTypeLongintArray:
    case kTypePictureArray: return 4;
    case kTypeDateArray:
    case kTypeTextArray: return kTextBlockSize;
    case kType2DArray: return kVarRecordSize;
    default: return 0;
  }
}

// Boolean array elements are bits, the least significant bit of each byte
// first. `data` is element 0's byte; the caller checks the bounds.
inline bool BooleanElement(const void* data, int32_t index) {
  return (static_cast<const uint8_t*>(data)[index / 8] >> (index % 8)) & 1;
}
inline void SetBooleanElement(void* data, int32_t index, bool on) {
  uint8_t& byte = static_cast<uint8_t*>(data)[index / 8];
  const uint8_t bit = uint8_t(1u << (index % 8));
  byte = uint8_t(on ? (byte | bit) : (byte & ~bit));
}

struct ArrayDescriptor {
  char* data = nullptr;
  int32_t kind = 0;
  int16_t elementSize = 0;  // string arrays
  int32_t bytes = 0;
};

// Fills a descriptor from a locked array data handle of the given kind; for
// kind 21 the element size is read from the head of the data. Returns false
// (and leaves data null) for a bad handle or a block too small for its head.
bool DescribeArray(Handle data, int32_t kind, ArrayDescriptor* out);

// Bytes of one element of the kind (0 for boolean and unknown kinds; the
// element size for string arrays).
int32_t ElementBytes(const ArrayDescriptor& d);
// Whether element `index` lies within the described data.
bool HasElement(const ArrayDescriptor& d, int32_t index);

// The bytes of element `index` (of a kind with whole-byte elements), or
// nullptr when it lies outside the described data. Values are little-endian
// in the host's layouts: read them with GetField.
char* ElementAt(const ArrayDescriptor& d, int32_t index);

// Copies element si of src into element ti of dst when both arrays are of the
// same kind; other pairs, and elements outside the data, are left alone. Text
// and picture elements get their own copy of the source's handle; when that
// copy cannot be made the target element is left empty.
void CopyArrayElement(const ArrayDescriptor& src, int32_t si, const ArrayDescriptor& dst, int32_t ti);

}  // namespace hostbridge
