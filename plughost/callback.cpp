// The host side of every host selector the plug-ins call.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/memory/address_tokens.h"
#include "plughost/database.h"
#include "plughost/dialogs.h"
#include "plughost/format.h"
#include "plughost/host.h"
#include "plughost/process.h"
#include "plughost/record_range.h"
#include "plughost/statement.h"

namespace plughost {

namespace {

using B = uint8_t*;

// The length byte at p[0] decides how many bytes follow, with no bound other than 255.
std::string Counted(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
// The text field at 310 holds 88 bytes: a counted string there has at most 87.
std::string CountedText(const uint8_t* b) {
  const uint8_t* p = b + hcb::text;
  return std::string(reinterpret_cast<const char*>(p + 1), std::min<int>(p[0], hcb::assignFlag - hcb::text - 1));
}
// Truncates to max bytes and writes the length byte first, so the destination needs room for max +
// 1 bytes.
void PutCounted(uint8_t* p, const std::string& s, size_t max = 255) {
  size_t n = std::min(s.size(), max);
  p[0] = static_cast<uint8_t>(n);
  std::memcpy(p + 1, s.data(), n);
}
// Every handler reports its outcome through this int16 field, where 0 means success.
void SetError(B b, int16_t e) { PutField<int16_t>(b, hcb::error, e); }
// Gives 0 when no process is current, and that 0 is then passed to the database as the process id.
int ProcessId() {
  Process* p = Scheduler::Get().Current();
  return p ? p->id : 0;
}
// The block holds a 32-bit token rather than a pointer. TokenAddress maps it to a host address,
// and callers treat a null result as error -1.
VarRecord* RecordAt(B b, int off) { return static_cast<VarRecord*>(TokenAddress(GetField<uint32_t>(b, off))); }

// When SplitInterprocess recognises the name, base receives the remainder and the lookup goes to
// interprocess variables. An unknown variable is not an error: the plug-in gets an empty record
// and status 0.
void ResolveVariable(B b, bool interprocess) {
  VarRecord* out = RecordAt(b, hcb::handle);
  if (!out) return SetError(b, -1);
  std::string name = Counted(b + hcb::name), base = name;
  if (!interprocess && SplitInterprocess(name, &base)) interprocess = true;
  VarRecord* v = Host::Get().FindVariable(base, interprocess);
  *out = v ? *v : VarRecord{};
  SetError(b, 0);
}

// If the existing variable is an array of the same type sharing the same element data, the record
// is copied shallowly, which keeps the plug-in's resize or reselection. Otherwise the value is
// deep-copied first (-108 on failure), then the variable is created or replaced.
void AssignVariable(B b) {
  VarRecord* in = RecordAt(b, hcb::handle);
  if (!in) return SetError(b, -1);
  std::string name = Counted(b + hcb::name), base = name;
  bool inter = SplitInterprocess(name, &base);
  if (base.empty()) return SetError(b, -1);
  Host& h = Host::Get();
  VarRecord* cur = h.FindVariable(base, inter);
  if (cur && IsArrayType(cur->type()) && cur->type() == in->type() && ArrayData(*cur) == ArrayData(*in)) {
    *cur = *in;  // the same array, resized or reselected by the plug-in
    return SetError(b, 0);
  }
  VarRecord copy;
  if (!CopyValue(*in, &copy)) return SetError(b, -108);
  VarRecord* v = h.CreateVariable(base, inter);
  *v = copy;
  SetError(b, 0);
}

// Trims only spaces and tabs. An all-blank string gives an empty string.
std::string Trimmed(const std::string& s) {
  size_t from = s.find_first_not_of(" \t"), to = s.find_last_not_of(" \t");
  return from == std::string::npos ? std::string() : s.substr(from, to - from + 1);
}

// `array:=n` selects element n of a one-dimensional array (0 selects none).
// Returns false, leaving *error empty, when the text is no assignment.
bool RunSelection(const std::string& text, std::string* error) {
  // For example, "arr := 3" gives name "arr" and value "3", and element 3 of arr is selected.
  // "arr:=3a" and "arr:=40000" fail the number check. A name holding brackets, quotes or ';'
  // returns false, so the text is parsed as an ordinary statement instead.
  size_t at = text.find(":=");
  if (at == std::string::npos) return false;
  std::string name = Trimmed(text.substr(0, at)), value = Trimmed(text.substr(at + 2)), base;
  if (name.find_first_of("()\";[]") != std::string::npos) return false;  // ":=" inside a call's argument
  bool inter = SplitInterprocess(name, &base);
  char* end = nullptr;
  long n = std::strtol(value.c_str(), &end, 10);
  VarRecord* v = base.empty() ? nullptr : Host::Get().FindVariable(base, inter);
  // The value is checked before the variable, so a bad number is reported even when the array does
  // not exist.
  if (value.empty() || *end || n < 0 || n > 32767)
    *error = "\"" + text + "\": only an element number can be assigned";
  else if (!v || !IsArrayType(v->type()) || v->type() == kType2DArray)
    *error = "\"" + text + "\": " + name + " is not a one-dimensional array";
  else PutField<int16_t>(v->b, kVarArraySelected, int16_t(n));
  return true;
}

// A statement the host runs itself, or a method call.
void RunStatement(B b, bool function) {
  std::string text = HandleBytes(GetField<uint32_t>(b, hcb::handle));
  // The result record is emptied first, so a failed function call leaves an empty value.
  VarRecord* result = function ? RecordAt(b, hcb::arg1) : nullptr;
  if (result) *result = VarRecord{};
  std::string error;
  // Element selection is tried only for statements, never for functions.
  if (!function && RunSelection(text, &error)) {
    if (error.empty()) return SetError(b, 0);
    Host::Get().ReportError("ExecuteStatement: " + error);
    return SetError(b, -1);
  }
  auto st = ParseStatement(text, &error);
  Host& h = Host::Get();
  if (!st) {
    h.ReportError("ExecuteStatement: " + error);
    return SetError(b, -1);
  }
  // The release statement's name comes from the host. It takes exactly one table reference, and an
  // unknown table gives kErrNoSuchTable.
  if (st->name == h.releaseStatement) {
    if (st->args.size() != 1 || st->args[0].kind != StatementArg::kTable)
      return h.ReportError("ExecuteStatement: \"" + text + "\": one table reference expected"), SetError(b, -1);
    int t = h.db->TableNumber(st->args[0].text);
    if (!t) return SetError(b, kErrNoSuchTable);
    h.db->Release(ProcessId(), t);
    return SetError(b, 0);
  }
  VarRecord r;
  if (!CallMethod(st->name, st->args, &r, &error)) {
    // The declarations method is optional, as it is for a database without one.
    if (st->name == "Compiler_GRD" && error.find("no method") != std::string::npos) return SetError(b, 0);
    h.ReportError((function ? "EvaluateFunction: " : "ExecuteStatement: ") + error);
    return SetError(b, -1);
  }
  // A statement's unused value is freed here, rather than left behind.
  if (result) *result = r;
  else FreeValue(&r);
  SetError(b, 0);
}

// arg1 picks the source field: 1 the real, 4 the three int16 date parts plus a format number in
// arg2, 8 the short, and 9 the long. Kind 9 is tried as a time first and falls back to a number.
// Any other kind empties the text and gives -1. The output is capped at 87 bytes to fit the text
// field.
void ValueToText(B b) {
  int32_t kind = GetField<int32_t>(b, hcb::arg1);
  std::string fmt = CountedText(b), out;
  switch (kind) {
    case 1: out = FormatNumber(GetField<double>(b, hcb::real), fmt); break;
    case 4:
      out = FormatDate(GetField<int16_t>(b, hcb::date), GetField<int16_t>(b, hcb::date + 2),
                       GetField<int16_t>(b, hcb::date + 4), GetField<int32_t>(b, hcb::arg2));
      break;
    case 8: out = FormatNumber(GetField<int16_t>(b, hcb::shortValue), fmt); break;
    case 9: {
      int32_t v = GetField<int32_t>(b, hcb::longValue);
      if (!FormatTime(v, fmt, &out)) out = FormatNumber(v, fmt);
      break;
    }
    default: PutCounted(b + hcb::text, ""); return SetError(b, -1);
  }
  PutCounted(b + hcb::text, out, 87);
  SetError(b, 0);
}

// Field values in the call block: texts and pictures as a handle at 266 (or
// a counted string at 310 when it is 0), reals at 288, dates at 298,
// longints and times at 304, integers and booleans at 308.
bool BlockValue(B b, int type, DbValue* v) {
  // A text, alpha or picture field with a zero handle takes the counted string instead. Dates are
  // printed year-month-day from offsets +4, +2 and +0. Booleans are normalised to 0 or 1. An
  // unlisted field type returns false.
  switch (type) {
    case kFieldAlpha:
    case kFieldText:
    case kFieldPicture: {
      Handle hd = GetField<uint32_t>(b, hcb::handle);
      *v = DbValue::Bytes(hd ? HandleBytes(hd) : CountedText(b));
      return true;
    }
    case kFieldReal: *v = DbValue::Real(GetField<double>(b, hcb::real)); return true;
    case kFieldDate: {
      char buf[24];
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", GetField<int16_t>(b, hcb::date + 4),
                    GetField<int16_t>(b, hcb::date + 2), GetField<int16_t>(b, hcb::date));
      *v = DbValue::Bytes(buf);
      return true;
    }
    case kFieldBoolean: *v = DbValue::Int(GetField<int16_t>(b, hcb::shortValue) != 0); return true;
    case kFieldInteger: *v = DbValue::Int(GetField<int16_t>(b, hcb::shortValue)); return true;
    case kFieldLongint:
    case kFieldTime: *v = DbValue::Int(GetField<int32_t>(b, hcb::longValue)); return true;
    default: return false;
  }
}

// Fills the interprocess arrays named in the field list with records
// first..last (1-based positions in the selection of each entry's table).
// The arrays stay the host's, as every variable does: a plug-in that keeps
// the records copies them, and the next load replaces the arrays.
void LoadRecordRange(B b) {
  // The size of each field-list entry depends on the host version. Each array built is stored
  // under its name in the interprocess variables, replacing any earlier array of that name.
  Host& h = Host::Get();
  std::string list = HandleBytes(GetField<uint32_t>(b, hcb::handle));
  int16_t err = plughost::LoadRecordRange(
      *h.db, ProcessId(), list, FieldListEntrySize(h.hostVersion), GetField<int32_t>(b, hcb::arg1),
      GetField<int32_t>(b, hcb::arg2), GetField<int32_t>(b, hcb::arg3),
      [&h](const std::string& name, const VarRecord& array) { *h.interprocess.Create(name) = array; });
  SetError(b, err);
}

void Sort(B b) {
  Host& h = Host::Get();
  // Sort levels start at sortLevel0, spaced kSortLevelSize apart. Each level gives its field
  // number at offset 2 and is ascending unless byte 6 is 5. A count outside 1..kMaxSortLevels
  // fails before any level is read.
  int t = GetField<int16_t>(b, hcb::table);
  int16_t n = GetField<int16_t>(b, hcb::sortLevels);
  if (n < 1 || n > kMaxSortLevels) return SetError(b, -1);
  std::vector<std::pair<int, bool>> levels;
  for (int i = 0; i < n; i++) {
    const uint8_t* l = b + hcb::sortLevel0 + hcb::kSortLevelSize * i;
    levels.push_back({GetField<int16_t>(l, 2), l[6] != 5});
  }
  std::string err;
  if (!h.db->Table(t)) return SetError(b, kErrNoSuchTable);
  // The option value in force when the sort starts is recorded before the sort runs.
  h.option57AtSort = h.hostOption57;
  // Any sort failure is reported as kErrNoSuchField.
  SetError(b, h.db->Sort(ProcessId(), t, levels, &err) ? 0 : kErrNoSuchField);
}

void FieldInfo(B b) {
  Host& h = Host::Get();
  const TableDef* td = h.db->Table(GetField<int16_t>(b, hcb::table));
  // Field numbers are 1-based, and the indexed flag is written as a single byte at arg3.
  int f = GetField<int16_t>(b, hcb::field);
  if (!td) return SetError(b, kErrNoSuchTable);
  if (f < 1 || f > static_cast<int>(td->fields.size())) return SetError(b, kErrNoSuchField);
  const FieldDef& fd = td->fields[f - 1];
  PutField<int32_t>(b, hcb::arg1, fd.type);
  PutField<int32_t>(b, hcb::arg2, fd.length);
  b[hcb::arg3] = fd.indexed ? 1 : 0;
  SetError(b, 0);
}

// A command about to read its parameters gives the kinds it reads; they must
// fill the same slots as the declaration the call was marshalled by, or the
// command reads nothing and the call fails with both lists.
void CheckParameters(B b) {
  // Acts only while a command call is in progress and the block names that same command number.
  // arg2 is set to 1 before the comparison, whatever its outcome. The plug-in's counted list is
  // wrapped as "X(...)" so the declaration parser can read it.
  Host& h = Host::Get();
  const CommandDecl* passed = h.commandInCall;
  if (!passed || GetField<int32_t>(b, hcb::arg1) != h.commandNumberInCall) return SetError(b, -1);
  PutField<int32_t>(b, hcb::arg2, 1);
  std::string reads(reinterpret_cast<const char*>(b + hcb::name + 1), b[hcb::name]);
  auto wanted = ParseDeclaration("X(" + reads + ")", nullptr);
  if (wanted && SameSlots(*wanted, *passed)) return SetError(b, 0);
  h.ReportError("the plug-in reads parameters (" + reads + ") but the declaration passes (" + ParameterText(*passed) +
                ")");
  SetError(b, -1);
}

}  // namespace

// A null block is ignored. The table number is read once for all selectors, and every case except
// kHostSetOption writes the error field.
extern "C" void HostCallback(int16_t selector, void* block) {
  B b = static_cast<B>(block);
  if (!b) return;
  Host& h = Host::Get();
  int pid = ProcessId();
  int16_t table = GetField<int16_t>(b, hcb::table);
  switch (selector) {
    case kHostSaveRecord: return SetError(b, h.db->Save(pid, table));
    case kHostGotoRecord: return SetError(b, h.db->Goto(pid, table, GetField<int32_t>(b, hcb::record)));
    case kHostRecordNumber: {
      int64_t number = h.db->CurrentNumber(pid, table);
      // Numbers outside 1..INT32_MAX are written as 0. arg1 is written before the table is
      // checked, so an unknown table gets 0 and kErrNoSuchTable.
      PutField<int32_t>(b, hcb::arg1, number > 0 && number <= INT32_MAX ? static_cast<int32_t>(number) : 0);
      if (!h.db->Table(table)) return SetError(b, kErrNoSuchTable);
      return SetError(b, number > 0 && number <= INT32_MAX ? 0 : kErrNoCurrentRecord);
    }
    case kHostGotoRecordNumber: {
      int16_t error = h.db->GotoNumber(pid, table, GetField<int32_t>(b, hcb::record));
      // arg1 receives -1 on error, otherwise the new position in the selection.
      PutField<int32_t>(b, hcb::arg1, error ? -1 : h.db->CurrentPosition(pid, table));
      return SetError(b, error);
    }
    case kHostRecordCount:
      PutField<int32_t>(b, hcb::arg1, h.db->Count(pid, table));
      return SetError(b, h.db->Table(table) ? 0 : kErrNoSuchTable);
    case kHostTableName: {
      const TableDef* td = h.db->Table(table);
      PutCounted(b + hcb::name, td ? td->name : "");
      return SetError(b, td ? 0 : kErrNoSuchTable);
    }
    case kHostFieldInfo: return FieldInfo(b);
    case kHostSort: return Sort(b);
    case kHostSetField: {
      const TableDef* td = h.db->Table(table);
      int f = GetField<int16_t>(b, hcb::field);
      if (!td) return SetError(b, kErrNoSuchTable);
      if (f < 1 || f > static_cast<int>(td->fields.size())) return SetError(b, kErrNoSuchField);
      DbValue v;
      if (!BlockValue(b, td->fields[f - 1].type, &v)) return SetError(b, kErrBadValue);
      return SetError(b, h.db->SetField(pid, table, f, v));
    }
    case kHostResolveVariable: return ResolveVariable(b, false);
    case kHostResolveShared: return ResolveVariable(b, true);
    case kHostAssignVariable: return AssignVariable(b);
    case kHostExecute: return RunStatement(b, false);
    case kHostEvaluate: return RunStatement(b, true);
    case kHostRecordLocked:
      PutField<int32_t>(b, hcb::arg1, h.db->IsLocked(pid, table) ? 1 : 0);
      return SetError(b, h.db->Table(table) ? 0 : kErrNoSuchTable);
    case kHostValueToText: return ValueToText(b);
    case kHostInfo:
      PutField<int32_t>(b, hcb::arg1, h.hostFlags);
      PutField<int32_t>(b, hcb::arg2, h.hostVersion);
      PutCounted(b + hcb::name, h.hostFolder);
      return SetError(b, 0);
    // Stores the option without touching the error field.
    case kHostSetOption: h.hostOption57 = GetField<int32_t>(b, hcb::arg1); return;
    case kHostFormPage: PutField<int32_t>(b, hcb::arg1, h.formPage); return SetError(b, 0);
    // The delay is kept per process, with negative values clamped to 0, until the next yield uses
    // it. Without a current process it is dropped.
    case kHostSetDelay: {
      Process* p = Scheduler::Get().Current();
      int32_t ticks = GetField<int32_t>(b, hcb::arg2);
      if (p) h.pendingDelay[p->id] = std::max(0, ticks);
      return SetError(b, 0);
    }
    case kHostParameter91: PutField<int32_t>(b, hcb::arg1, h.parameter91); return SetError(b, 0);
    // A pending delay is used once and erased, and a yield without one waits 0 ticks.
    case kHostYield: {
      Process* p = Scheduler::Get().Current();
      double ticks = 0;
      if (p && h.pendingDelay.count(p->id)) {
        ticks = h.pendingDelay[p->id];
        h.pendingDelay.erase(p->id);
      }
      Scheduler::Get().Yield(ticks);
      return SetError(b, 0);
    }
    case kHostTypeSize: {
      uint32_t t = GetField<uint32_t>(b, hcb::longValue);
      // Only the four listed type codes have sizes. An unknown code gives size 0 and error -1.
      int16_t size = t == FourCC("real")   ? 8
                     : t == FourCC("long") ? 4
                     : t == FourCC("shor") ? 2
                     : t == FourCC("date") ? 6
                                           : 0;
      PutField<int16_t>(b, hcb::shortValue, size);
      return SetError(b, size ? 0 : -1);
    }
    case kHostRealToHost: return SetError(b, 0);  // host reals are 8-byte doubles already
    case kHostLoadRecordRange: return LoadRecordRange(b);
    case kHostCheckParameters: return CheckParameters(b);
    default:
      // The dialog selector range is handed to DialogSelector, and any other unknown selector
      // gives -1.
      if (selector >= kHostDialogFirst && selector <= kHostDialogLast) return DialogSelector(selector, b);
      return SetError(b, -1);
  }
}

}  // namespace plughost
