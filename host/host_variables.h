// Host variables by name and the statement texts a plug-in asks the host to
// execute or evaluate.
#pragma once
#include <cstdint>

#include "host/plugin_abi.h"

namespace hostbridge {

// The 12-byte variable record.
struct VarRecord {
  unsigned char bytes[kVarRecordSize] = {};
  uint8_t type() const { return bytes[0]; }
  void setUndefined() {
    *this = VarRecord{};
    bytes[0] = kTypeUndefined;
  }
  int32_t arrayCount() const { return GetField<int32_t>(bytes, kVarArrayCount); }
  Handle arrayData() const { return GetField<uint32_t>(bytes, kVarArrayHandle); }
};

// Resolves a variable given by a counted name. A name may end with "{n}" to
// take element n of a two-dimensional array; a first character 0xD7, or a
// first "<>", names an interprocess variable. Anything that cannot be resolved
// gives a record of type 5 (undefined).
VarRecord ResolveVariable(const unsigned char* name);

// Selector 20: assigns a record to a process variable; returns the host's
// error code.
int16_t AssignVariable(const unsigned char* name, const VarRecord& value);
// Assigns a 16-bit integer (type 8).
int16_t AssignInteger(const unsigned char* name, int16_t value);

// Statement texts: new handles holding the bytes of the text (no length
// prefix), 0 when the handle cannot be allocated. Names are counted strings.
Handle NewMethodCallText(const unsigned char* method, const unsigned char* area);
// reason 1..11; loaded < 0 outside field mode, else 1 when the row's record is
// loaded and 0 when not.
Handle NewCellEntryCallText(const unsigned char* method, const unsigned char* area, int reason, int loaded);
Handle NewCellExitCallText(const unsigned char* method, const unsigned char* area, int reason);
// command([table])
Handle NewReleaseRecordText(const unsigned char* command, const unsigned char* table);

// Selector 30 with the text, which is disposed of afterwards. A 0 text skips
// the call.
void ExecuteStatement(Handle text);
// Executes `text` given as a C string (for fixed statements).
void ExecuteStatement(const char* text);
// Selector 31 with the text (disposed of afterwards); the result record goes
// to *result. Returns false when the text is 0 and nothing was asked.
bool EvaluateFunction(Handle text, VarRecord* result);

}  // namespace hostbridge
