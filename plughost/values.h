// Host values in the host's byte layouts: the 12-byte variable record and the
// element layouts of every array kind.
//
// Scalar records: real (1) holds an 8-byte double at 2; date (4) day, month,
// year as 16-bit values at 2, 4, 6; integer (8) 16 bits at 2; longint (9) and
// time (11) 32 bits at 2; boolean (6) one byte at 2; text (2) a TextBlock at 2
// (16-bit length, 32-bit handle); picture (3) and blob (30) a handle at 2.
// Arrays (13..22): element count at 2, data handle at 6, selected element at
// 10; the data holds elements 0..count (element 0 is the spare slot).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "host/plugin_abi.h"
#include "platform/memory/handles.h"

namespace plughost {

constexpr uint8_t kTypeText = 2;
constexpr uint8_t kTypePicture = 3;
constexpr uint8_t kTypeBoolean = 6;
constexpr uint8_t kTypeTime = 11;
constexpr uint8_t kTypeBlob = 30;

struct VarRecord {
  uint8_t b[kVarRecordSize] = {kTypeUndefined};
  uint8_t type() const { return b[0]; }
};

struct Date {
  int16_t day = 0, month = 0, year = 0;
};

bool IsArrayType(uint8_t type);
// Bytes of one element, 0 for boolean arrays (bits) and string arrays (their
// element size is stored at the start of the data).
int ElementSize(uint8_t arrayType);
// Size of a data block holding elements 0..count.
int32_t ArrayDataSize(uint8_t arrayType, int32_t count, int16_t stringSize);

// A new array record with count elements, all zero or empty. stringSize is
// the element size of a string array (a counted string of up to size - 1
// characters). Returns false when memory ran out (record left undefined).
bool NewArray(VarRecord* rec, uint8_t arrayType, int32_t count, int16_t stringSize = 0);
// Changes the element count, keeping elements 0..min(old,new) and disposing
// of the handles of removed text and picture elements.
bool ResizeArray(VarRecord* rec, int32_t count);
int32_t ArrayCount(const VarRecord& rec);
Handle ArrayData(const VarRecord& rec);
int16_t StringElementSize(const VarRecord& rec);

// Disposes of every handle the value owns and makes it undefined.
void FreeValue(VarRecord* rec);
// A deep copy: new handles for texts, pictures, blobs and array data.
bool CopyValue(const VarRecord& src, VarRecord* dst);

// Text (a TextBlock at 2) helpers.
std::string HandleBytes(Handle h);
Handle BytesHandle(std::string_view bytes);  // 0 for empty
void SetTextRecord(VarRecord* rec, const std::string& bytes);
std::string TextOf(const VarRecord& rec);

// Element access (index 0..count). Out-of-range indexes are rejected.
bool GetBoolElement(const VarRecord& rec, int32_t i, bool* v);
bool SetBoolElement(const VarRecord& rec, int32_t i, bool v);
uint8_t* ElementAddress(const VarRecord& rec, int32_t i);  // nullptr when out of range

}  // namespace plughost
