// The binary contract between the host program and a plug-in module.
//
// A module exports one C function, FourDPack. The host calls it with a
// selector, a selector-specific parameter block, the address of the cell where
// the module keeps its per-process data handle, and a result cell. The module
// calls back into the host through a HostCallback with a selector and a
// 452-byte HostCallBlock.
//
// Byte layouts keep the 32-bit fields of the original 32-bit host. A field that
// holds an address (the host callback in the initialisation block, pointer
// arguments in the call block, string and text result buffers) holds a token
// of the platform's address table instead (platform/memory/address_tokens.h).
// All integers are little-endian.
#pragma once
#include <cstdint>
#include <cstring>

#include "platform/core/mactypes.h"

extern "C" {
// params: for a command, an array of native pointers, one per declared
// parameter, each addressing the host's storage of that parameter; for
// selector -1 the initialisation block (kInit* offsets).
using FourDPackProc = void (*)(int32_t selector, void* params, Handle* data, void* result);
using HostCallbackProc = void (*)(int16_t selector, void* block);
}

// What a plug-in asks of the host through the HostCallback.
enum HostSelector : int16_t {
  kHostSaveRecord = 2,         // saves the current record of a table
  kHostGotoRecord = 5,         // makes a record number current
  kHostRecordCount = 6,        // records in a table's current selection
  kHostRecordNumber = 9,       // the number of a table's current record
  kHostGotoRecordNumber = 10,  // makes a record current by its number
  kHostTableName = 11,         // the name of a table
  kHostFieldInfo = 12,         // name, type and flags of a field
  kHostSort = 13,              // sorts a table's selection by 1..n levels
  kHostSetField = 18,          // stores a value into a field of the current record
  kHostResolveVariable = 19,   // a process variable's record, by name
  kHostAssignVariable = 20,    // assigns a value to a variable
  kHostExecute = 30,           // runs a statement
  kHostEvaluate = 31,          // runs a statement and returns its value
  kHostRecordLocked = 40,      // whether the current record is locked
  kHostValueToText = 47,       // formats a value with a display format
  kHostInfo = 56,              // host flags, version and folder
  kHostSetOption = 57,         // sets a host option
  kHostFormPage = 80,          // the page of the form on screen
  kHostSetDelay = 89,          // delays the current process by ticks
  kHostParameter91 = 91,       // the host's process parameter
  kHostYield = 93,             // yields to the other processes
  kHostResolveShared = 125,    // an interprocess variable's record, by name
  kHostTypeSize = 153,         // the byte size of a host type ('real', 'long'...)
  kHostRealToHost = 154,       // converts a double into the host's own real
  kHostLoadRecordRange = 166,  // loads a range of records of a selection
  kHostDialogFirst = 200,      // 200..212: the host's dialog calls
  kHostDialogLast = 212,
  kHostCheckParameters = 240,  // the parameter kinds a command reads, against what the host passes
};

// Initialisation block (selector -1).
constexpr int kInitBlockSize = 20;
constexpr int kInitInterfaceLevel = 4;  // 32-bit interface level
constexpr int kInitHostCallback = 12;   // 32-bit token of the HostCallbackProc
constexpr int kInitAnswer = 16;         // 32-bit answer cell (0x600 for level >= 20)

// HostCallBlock offsets.
namespace hcb {
constexpr int kSize = 452;
constexpr int kSortLevelSize = 50;  // selector 13: 452 + 50 x (levels - 1) bytes
constexpr int table = 0;            // 16
constexpr int field = 2;            // 16
constexpr int record = 4;           // 32
constexpr int flagA = 8;            // 8
constexpr int flagB = 9;            // 8
constexpr int name = 10;            // 256: counted string, or NUL-terminated
constexpr int handle = 266;         // 32: handle, or address token
constexpr int error = 270;          // 16: 0 = success
constexpr int arg1 = 272;           // 32
constexpr int arg2 = 276;           // 32
constexpr int arg3 = 280;           // 32
constexpr int arg4 = 284;           // 32
constexpr int real = 288;           // 10 (the host's reals are 8-byte doubles here)
constexpr int date = 298;           // 6: day, month, year
constexpr int longValue = 304;      // 32
constexpr int shortValue = 308;     // 16
constexpr int text = 310;           // 88
constexpr int assignFlag = 398;     // 8
constexpr int sortLevels = 400;     // 16
constexpr int sortLevel0 = 402;     // levels of 50 bytes
}  // namespace hcb

// The 12-byte variable record: type at 0, value from 2.
constexpr int kVarRecordSize = 12;
enum HostType : uint8_t {
  kTypeReal = 1,
  kTypeDate = 4,
  kTypeUndefined = 5,
  kTypeInteger = 8,
  kTypeLongint = 9,
  kType2DArray = 13,
  kTypeRealArray = 14,
  kTypeIntegerArray = 15,
  kTypeLongintArray = 16,
  kTypeDateArray = 17,
  kTypeTextArray = 18,
  kTypePictureArray = 19,
  kTypeStringArray = 21,
  kTypeBooleanArray = 22,
};
constexpr int kVarArrayCount = 2;      // 32-bit element count (arrays)
constexpr int kVarArrayHandle = 6;     // 32-bit data handle (arrays)
constexpr int kVarArraySelected = 10;  // 16-bit selected element (1-D arrays)

// TextBlock: the host's text argument, 16-bit length then 32-bit handle, packed.
constexpr int kTextBlockSize = 6;
constexpr int32_t kMaxTextLength = 32000;

// Little-endian field access in byte layouts.
template <class T>
inline T GetField(const void* base, int offset) {
  T v;
  std::memcpy(&v, static_cast<const char*>(base) + offset, sizeof v);
  return v;
}
template <class T>
inline void PutField(void* base, int offset, T v) {
  std::memcpy(static_cast<char*>(base) + offset, &v, sizeof v);
}
