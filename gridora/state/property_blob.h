// The property blob: the advanced properties of a grid area as the form
// editor's dialog stores them with the form object, and as a new area is
// created from them. The layout: tag "GRD " (32 bit), version 3 (16 bit), the
// column count (16 bit), then the 109 properties of kPropertyTable in order,
// each by its kind (big-endian):
//
//   long           32 bit
//   text           counted string
//   integer array  kind (8), count m (32), selected (16), elements 0..m (16 each)
//   text array     kind (8), count m (32), selected (16), element size (16),
//                  elements 0..m (counted strings)
//
// Elements 0 and 1 of an array are not column values: column k (1-based) is
// element k + 1.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gridora/records/area_record.h"

namespace gridora {

enum PropertyKind : uint8_t { kPropLong, kPropText, kPropIntegers, kPropTexts };

struct PropertyInfo {
  const char* name;  // the dialog variable's name
  PropertyKind kind;
};
constexpr int kPropertyCount = 109;
extern const PropertyInfo kPropertyTable[kPropertyCount];
// The index of a property by name; -1 when there is none.
int PropertyIndex(const char* name);

struct PropertyArray {
  uint8_t kind = 0;   // host array kind
  int32_t count = 0;  // elements 1..count (element 0 is there too)
  int16_t selected = 0;
  int16_t elementSize = 0;         // text arrays of strings
  std::vector<int16_t> numbers;    // integer arrays: elements 0..count
  std::vector<std::string> texts;  // text arrays: elements 0..count
};

struct PropertyValue {
  int32_t number = 0;   // longs
  std::string text;     // texts (at most 255 characters)
  PropertyArray array;  // arrays
};

struct PropertySet {
  int16_t columns = 0;  // element count of the column-array names minus 1
  PropertyValue values[kPropertyCount];
};

// Reads a whole blob; false (and *out unspecified) for another tag or
// version, or a blob that ends before its last property.
bool ParsePropertyBlob(const void* bytes, size_t size, PropertySet* out);
// The blob of a property set; 0 when memory is short.
Handle WritePropertyBlob(const PropertySet& set);
// The properties of a new area (every setting at its default, no columns).
PropertySet DefaultProperties();
// Applies a property set to a new area (the current area): its settings,
// then its columns by the names of their arrays.
void ApplyProperties(const PropertySet& set);

}  // namespace gridora
