/*
 * Reaches host variables and runs statements. ResolveVariable strips an optional {n} element
 * suffix and an interprocess prefix from a counted name. It then asks the host for the record
 * through an address token. For an element, it copies the n-th 12-byte record out of a
 * two-dimensional array's data handle. The text builders compose calls such as
 * method(area;reason;loaded) into new handles without a length prefix. ExecuteStatement and
 * EvaluateFunction pass such a handle to the host and dispose of it afterwards, so the handle must
 * not be used after either call.
 */
#include "host/host_variables.h"

#include <string>

#include "host/host_bridge.h"
#include "platform/memory/address_tokens.h"
#include "platform/memory/handles.h"
#include "platform/strings/pstrings.h"

namespace hostbridge {
namespace {

// The index between the braces, by the platform's number conversion.
int64_t IndexValue(const unsigned char* s, int n) {
  // The digits are rebuilt as a counted string for StringToNum; for "a{12}" the two bytes "12"
  // give 12.
  Str255 text;
  text[0] = uint8_t(n);
  std::memcpy(text + 1, s, size_t(n));
  int32_t v = 0;
  StringToNum(text, &v);
  return v;
}

VarRecord CallResolve(int16_t selector, const unsigned char* name, int n) {
  CallBlock b;
  b.bytes[hcb::name] = uint8_t(n);
  std::memcpy(b.bytes + hcb::name + 1, name, size_t(n));
  VarRecord rec;
  rec.setUndefined();
  uint32_t token = NewAddressToken(rec.bytes);
  b.put<uint32_t>(hcb::handle, token);
  CallHost(selector, b.data());
  ReleaseAddressToken(token);
  // On a host error the record is reset, so nothing the host partly wrote reaches the caller.
  if (b.error() != 0) rec.setUndefined();
  return rec;
}

Handle TextHandle(const std::string& s) {
  Handle h = NewHandle(Size(s.size()));
  // A failed allocation gives 0, which ExecuteStatement and EvaluateFunction treat as nothing to
  // run.
  if (!h) return 0;
  if (!s.empty()) std::memcpy(DerefHandle(h), s.data(), s.size());
  return h;
}

std::string Text(const unsigned char* pstr) {
  // A null counted string becomes an empty text.
  return pstr ? std::string(reinterpret_cast<const char*>(pstr + 1), pstr[0]) : std::string();
}

}  // namespace

VarRecord ResolveVariable(const unsigned char* pname) {
  const unsigned char* name = pname + 1;
  int n = pname[0];
  int64_t index = -1;  // none
  // For "tab{3}" (n = 6) the closing brace is last and the backward search finds '{' at 3. The
  // digits are the 6 - 3 - 2 = 1 byte "3", and n drops to 3, so only "tab" is resolved.
  if (n > 0 && name[n - 1] == '}') {
    int open = -1;
    for (int i = n - 2; i >= 0; --i)
      if (name[i] == '{') {
        open = i;
        break;
      }
    if (open >= 0) {
      index = IndexValue(name + open + 1, n - open - 2);
      // An index below 1, such as "a{0}", gives an undefined record without asking the host.
      if (index < 1) {
        VarRecord r;
        r.setUndefined();
        return r;
      }
      n = open;
    }
  }
  int16_t selector = kHostResolveVariable;
  // Either prefix is stripped and selects the interprocess lookup; the length checks leave at
  // least one name character after it.
  if (n >= 2 && name[0] == 0xD7) {
    name += 1;
    n -= 1;
    selector = kHostResolveShared;
  } else if (n >= 3 && name[0] == '<' && name[1] == '>') {
    name += 2;
    n -= 2;
    selector = kHostResolveShared;
  }
  VarRecord rec = CallResolve(selector, name, n);
  if (index < 0) return rec;
  // Only a two-dimensional array can be indexed, and the index must not exceed its element count.
  if (rec.type() != kType2DArray || index > rec.arrayCount()) {
    rec.setUndefined();
    return rec;
  }
  // Element n of a two-dimensional array is itself a variable record.
  Handle data = rec.arrayData();
  // Element records are 12 bytes each from the start of the data. Index 2 reads bytes 24..35, so a
  // handle shorter than 36 bytes gives undefined.
  int64_t offset = int64_t(kVarRecordSize) * index;
  Size size = GetHandleSize(data);
  Ptr p = DerefHandle(data);
  if (!p || offset + kVarRecordSize > size) {
    rec.setUndefined();
    return rec;
  }
  std::memcpy(rec.bytes, p + offset, kVarRecordSize);
  return rec;
}

int16_t AssignVariable(const unsigned char* name, const VarRecord& value) {
  CallBlock b;
  b.putString(hcb::name, name, 256);
  // The token is taken on a local copy because the caller's record is const.
  VarRecord copy = value;
  uint32_t token = NewAddressToken(copy.bytes);
  b.put<uint32_t>(hcb::handle, token);
  b.bytes[hcb::assignFlag] = 1;
  CallHost(kHostAssignVariable, b.data());
  ReleaseAddressToken(token);
  return b.error();
}

int16_t AssignInteger(const unsigned char* name, int16_t value) {
  VarRecord r;
  // The type byte goes at 0 and the 16-bit value at offset 2.
  r.bytes[0] = kTypeInteger;
  PutField<int16_t>(r.bytes, 2, value);
  return AssignVariable(name, r);
}

Handle NewMethodCallText(const unsigned char* method, const unsigned char* area) {
  // For method M and area A this gives the text M(A).
  return TextHandle(Text(method) + "(" + Text(area) + ")");
}

Handle NewCellEntryCallText(const unsigned char* method, const unsigned char* area, int reason, int loaded) {
  std::string s = Text(method) + "(" + Text(area) + ";" + std::to_string(reason);
  // For reason 4 and loaded 1 the text is M(A;4;1); a negative loaded leaves out the last
  // argument, giving M(A;4).
  if (loaded >= 0) s += loaded ? ";1" : ";0";
  return TextHandle(s + ")");
}

Handle NewCellExitCallText(const unsigned char* method, const unsigned char* area, int reason) {
  return TextHandle(Text(method) + "(" + Text(area) + ";" + std::to_string(reason) + ")");
}

Handle NewReleaseRecordText(const unsigned char* command, const unsigned char* table) {
  // For table T this gives command([T]), with the table in brackets.
  return TextHandle(Text(command) + "([" + Text(table) + "])");
}

void ExecuteStatement(Handle text) {
  if (!text) return;
  CallBlock b;
  b.put<uint32_t>(hcb::handle, text);
  CallHost(kHostExecute, b.data());
  // The handle is disposed of whatever the host reports, so each call needs a fresh handle.
  DisposeHandle(text);
}

// The C string is copied into a new handle, which the call then disposes of.
void ExecuteStatement(const char* text) { ExecuteStatement(TextHandle(text)); }

bool EvaluateFunction(Handle text, VarRecord* result) {
  if (!text) return false;
  CallBlock b;
  b.put<uint32_t>(hcb::handle, text);
  VarRecord rec;
  rec.setUndefined();
  uint32_t token = NewAddressToken(rec.bytes);
  b.put<uint32_t>(hcb::arg1, token);
  CallHost(kHostEvaluate, b.data());
  ReleaseAddressToken(token);
  DisposeHandle(text);
  // true means only that the host was asked; a record the host did not write comes back as
  // undefined.
  if (result) *result = rec;
  return true;
}

}  // namespace hostbridge
