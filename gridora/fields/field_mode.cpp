/*
 * Puts an area into field mode, where each column shows one field of a host table, and loads the
 * records of a range into each column's window array. SetMainTable and SetFieldColumns build a
 * FieldModeInfo descriptor with one FieldEntry per column, and each entry names an interprocess
 * array. LoadRecordWindow has the host fill those arrays for the visible rows. It then either
 * copies them whole into the grid's own arrays (FullLoad) or copies only the rows that scrolled in
 * into a circular window (PartialLoad). Pointers into the area are not kept across a host call:
 * CurrentArea() is fetched again after each one. LeaveFieldMode disposes of the descriptor and
 * every window array.
 */
#include "gridora/fields/field_mode.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gridora/records/cell_attributes.h"
#include "gridora/records/column_changes.h"
#include "gridora/records/cursors.h"
#include "gridora/records/field_window.h"
#include "gridora/records/plugin_globals.h"
#include "gridora/records/row_attributes.h"
#include "host/command_args.h"
#include "host/host_arrays.h"
#include "host/host_bridge.h"
#include "host/host_records.h"
#include "host/host_variables.h"
#include "platform/memory/handles.h"
#include "platform/windows/windows.h"

namespace gridora {
namespace {

// Upper limit on the columns of one area.
constexpr int kMaxTotalColumns = 255;
// Upper limit on the fields one command passes: its parameters 4 to 18.
constexpr int kMaxFieldsPerCall = 15;
// HostVersion results are compared with these thresholds; below the first, field mode is refused.
constexpr uint16_t kFieldModeMinVersion = 851;
constexpr uint16_t kLongFieldListVersion = 0x600;
constexpr int kTextField = 2, kPictureField = 3;
// Partial loads leave at least this many rows of the old window in place.
constexpr int kPartialLoadMargin = 3;

// Field-list entries for LoadRecordRange: 42 bytes on current hosts, 38 on
// older ones.
constexpr int kLongEntry = 42, kShortEntry = 38;

// The descriptor of an area known to be in field mode.
FieldModeInfo* Descriptor(const AreaRecord* a) {
  // Precondition: a->fieldModeInfo is not 0.
  return reinterpret_cast<FieldModeInfo*>(DerefHandle(a->fieldModeInfo));
}

// A header followed by `entries` FieldEntry records; a new descriptor starts with room for one.
Size DescriptorSize(int entries) { return Size(sizeof(FieldModeInfo)) + Size(entries) * Size(sizeof(FieldEntry)); }

uint16_t HostVersion() {
  hostbridge::HostInfo info = hostbridge::GetHostInfo();
  // An error or a version below 0x200 gives 0, which is below every threshold, so field mode is
  // refused.
  if (info.error != 0 || info.version < 0x200) return 0;
  return hostbridge::NormalizedHostVersion(info.version);
}

int32_t ColumnKindOf(int type) {
  int32_t kind = FieldArrayKind(type);
  PluginGlobals* g = Globals();
  // With no globals, reals count as 8 bytes.
  bool reals8 = g ? g->realsAre8Bytes != 0 : true;
  // Real arrays become the host's kKindReal8 kind; ArrayMatches maps that kind back to
  // kTypeRealArray when it checks.
  return kind == kTypeRealArray && reals8 ? hostbridge::kKindReal8 : kind;
}

// "aGRD", the type's tag and the counter, as a counted string.
void NameArray(FieldEntry* e, int counter) {
  char text[32];
  // For example, type 8 with counter 3 gives "aGRDIntg3". The clamp keeps the length at 15 or
  // less, which fits ResolveWindowArray's 20-byte buffer, and turns a negative snprintf result
  // into 0.
  int n = std::snprintf(text, sizeof text, "aGRD%s%d", FieldTypeTag(e->type), counter);
  n = std::clamp(n, 0, 15);
  e->arrayName[0] = uint8_t(n);
  std::memcpy(e->arrayName + 1, text, size_t(n));
}

// Calls f with the handle of every text or picture element of an array
// (other kinds have none).
template <class F>
void ForEachElementHandle(Handle data, int32_t kind, F f) {
  if (kind != kTypeTextArray && kind != kTypePictureArray) return;
  // The handle's state is saved and restored, so a handle that was already locked stays locked.
  int8_t state = HGetState(data);
  HLock(data);
  hostbridge::ArrayDescriptor d;
  if (hostbridge::DescribeArray(data, kind, &d)) {
    // A text element takes 6 bytes with its handle at offset 2; a picture element takes 4 bytes
    // with its handle at 0. The loop stops before any partial element at the end.
    int each = kind == kTypeTextArray ? 6 : 4, at = kind == kTypeTextArray ? 2 : 0;
    for (int32_t off = 0; off + each <= d.bytes; off += each)
      if (Handle e = GetField<uint32_t>(d.data, off + at)) f(e);
  }
  HSetState(data, state);
}

// The grid's own copy of an array the host filled, with its own text and
// picture handles (an element whose handle cannot be copied is left empty);
// 0 when memory is short. The host's array stays the host's.
Handle CopyWindowArray(Handle src, int32_t kind) {
  // Each element handle in the duplicate is then replaced by a copy, so disposing of the grid's
  // array never frees handles the host owns.
  Handle copy = DuplicateHandle(src);
  if (!copy || (kind != kTypeTextArray && kind != kTypePictureArray)) return copy;
  HLock(copy);
  hostbridge::ArrayDescriptor d;
  if (hostbridge::DescribeArray(copy, kind, &d)) {
    int each = kind == kTypeTextArray ? 6 : 4, at = kind == kTypeTextArray ? 2 : 0;
    for (int32_t off = 0; off + each <= d.bytes; off += each)
      if (Handle e = GetField<uint32_t>(d.data, off + at)) PutField<uint32_t>(d.data, off + at, DuplicateHandle(e));
  }
  // The duplicate is new, so unlocking it restores its earlier state.
  HUnlock(copy);
  return copy;
}

// Disposes of a window array: the text or picture handles of its elements,
// then its data.
void ReleaseWindowArray(Handle data, int32_t kind) {
  // A column whose arrayRef is already 0 is skipped.
  if (!data || !IsValidHandle(data)) return;
  ForEachElementHandle(data, kind, [](Handle e) { DisposeHandle(e); });
  DisposeHandle(data);
}

void ReleaseColumnWindow(AreaRecord* a, int column) {
  ColumnRecord* cols = Columns(a);
  if (!cols || column < 0 || column >= TotalColumns(a)) return;
  ColumnArray& d = ColumnArrays(a)[column];
  ReleaseWindowArray(cols[column].arrayRef, d.kind);
  cols[column].arrayRef = 0;
  // The descriptor is cleared so that nothing reads the disposed data through it.
  d.data = nullptr;
  d.bytes = 0;
}

void ReleaseAllWindows(AreaRecord* a) {
  for (int i = 0; i < TotalColumns(a); ++i) ReleaseColumnWindow(a, i);
}

// The window array the host filled for an entry, resolved by its name as an
// interprocess array; type 5 when there is none.
hostbridge::VarRecord ResolveWindowArray(const unsigned char* name) {
  unsigned char full[20];
  // Builds "<>" plus the name as a counted string: "aGRDAlph1" (9 characters) becomes
  // "<>aGRDAlph1" with length 11.
  full[0] = uint8_t(name[0] + 2);
  full[1] = '<';
  full[2] = '>';
  std::memcpy(full + 3, name + 1, name[0]);
  return hostbridge::ResolveVariable(full);
}

bool ArrayMatches(const hostbridge::VarRecord& rec, int32_t kind) {
  // The array must have the column's type and a valid data handle.
  uint8_t want = uint8_t(kind == hostbridge::kKindReal8 ? kTypeRealArray : kind);
  return rec.type() == want && rec.arrayData() != 0 && IsValidHandle(rec.arrayData());
}

// The field list for LoadRecordRange, with an entry of the main table first;
// 0 when no entry is of the main table or memory is short.
Handle NewFieldList(const AreaRecord* a, uint16_t version) {
  bool longForm = version >= kLongFieldListVersion;
  int size = longForm ? kLongEntry : kShortEntry;
  int n = FieldInfoOf(a)->fieldCount;
  Handle list = NewHandleClear(Size(n) * size);
  if (!list) return 0;
  unsigned char* out = reinterpret_cast<unsigned char*>(DerefHandle(list));
  const FieldEntry* e = FieldEntries(a);
  int main = -1;
  for (int i = 0; i < n; ++i) {
    unsigned char* o = out + i * size;
    // The name field takes 32 bytes in the long form and 31 in the short one, counting the length
    // byte, so names are cut to 31 or 30 characters.
    int room = longForm ? 32 : 31;
    int len = std::min<int>(e[i].arrayName[0], room - 1);
    o[0] = uint8_t(len);
    std::memcpy(o + 1, e[i].arrayName + 1, size_t(len));
    if (longForm) {
      // Long entries have -1 at offset 32, 2 at 36, the table at 38 and the field at 40. Short
      // entries have 2 at 31, the table at 34 and the field at 36.
      PutField<int32_t>(o, 32, -1);
      o[36] = 2;
      PutField<int16_t>(o, 38, e[i].table);
      PutField<int16_t>(o, 40, e[i].field);
    } else {
      o[31] = 2;
      PutField<int16_t>(o, 34, e[i].table);
      PutField<int16_t>(o, 36, e[i].field);
    }
    if (main < 0 && e[i].table == a->mainTable) main = i;
  }
  if (main < 0) {
    DisposeHandle(list);
    return 0;
  }
  // Swaps the first main-table entry into slot 0: A, B, M becomes M, B, A. The loads find arrays
  // by name, so this order does not change which column gets which array.
  if (main > 0) {
    std::vector<unsigned char> t(out, out + size);
    std::memmove(out, out + main * size, size_t(size));
    std::memcpy(out + main * size, t.data(), size_t(size));
  }
  return list;
}

void ResizeRowBits(Handle* h, int32_t bits) {
  // Rounds up to whole bytes (10 bits take 2 bytes); a negative count gives 0 bytes.
  Size bytes = (Size(std::max(bits, 0)) + 7) / 8;
  if (!*h) {
    *h = NewHandleClear(bytes);
    return;
  }
  SetHandleSize(*h, bytes);
  // After a resize all bits are cleared, so no row stays selected. If the resize fails, the old
  // bits are kept.
  if (MemError() == noErr && bytes) std::memset(DerefHandle(*h), 0, size_t(bytes));
}

// A new record range starts with no selection; row and cell attributes
// follow the new row count.
void ResizeRowState(AreaRecord* a) {
  // Row bits exist only when row selection is on; cell selection mode 2 uses one bit per cell.
  if (a->rowSelectionMode) ResizeRowBits(&a->selectionBits, a->rowCount);
  if (a->cellSelectionMode == 2) ResizeRowBits(&a->cellSelectionBits, a->rowCount * a->columnCount);
  ResizeRowAttributes(a);
  ResizeCellAttributes(a);
}

// Makes `window` (the grid's own array) a column's window.
void ApplyWindowArray(AreaRecord* a, int column, Handle window, bool locked) {
  ColumnRecord& c = Columns(a)[column];
  ColumnArray& d = ColumnArrays(a)[column];
  c.arrayRef = window;
  // Element handles are made non-purgeable while the grid holds them.
  ForEachElementHandle(c.arrayRef, d.kind, [](Handle e) { HNoPurge(e); });
  // A layout in progress reads the arrays through their descriptors.
  if (locked) {
    HLock(c.arrayRef);
    hostbridge::DescribeArray(c.arrayRef, d.kind, &d);
  }
}

int16_t FullLoad(AreaRecord* a) {
  int n = FieldInfoOf(a)->fieldCount;
  std::vector<bool> locked(static_cast<size_t>(n), false);
  // Records which columns had a described array before release, so the new arrays can be locked
  // and described again.
  for (int i = 0; i < n; ++i) locked[size_t(i)] = ColumnArrays(a)[i].data != nullptr;
  ReleaseAllWindows(a);
  for (int i = 0; i < n; ++i) {
    unsigned char name[16];
    // The name is copied to a local first, so no pointer into the descriptor is held across the
    // host call.
    std::memcpy(name, FieldEntries(a)[i].arrayName, sizeof name);
    hostbridge::VarRecord rec = ResolveWindowArray(name);
    a = CurrentArea();
    if (!ArrayMatches(rec, ColumnArrays(a)[i].kind)) {
      // A failed column 0 sets windowCapacity to 0, and LoadRecordWindow then refuses a partial
      // load until a full load succeeds. A failure in any other column only leaves that column
      // without a window.
      if (i == 0) FieldInfoOf(a)->windowCapacity = 0;
      continue;
    }
    Handle window = CopyWindowArray(rec.arrayData(), ColumnArrays(a)[i].kind);
    a = CurrentArea();
    if (!window) {
      if (i == 0) FieldInfoOf(a)->windowCapacity = 0;
      continue;
    }
    if (i == 0) {
      FieldModeInfo* info = FieldInfoOf(a);
      // Column 0 sets the window size from its element count, capped at kMaxFieldRecords, and
      // starts the circular window at 0.
      info->windowCapacity = int16_t(std::clamp<int32_t>(rec.arrayCount(), 0, kMaxFieldRecords));
      info->windowStart = 0;
    }
    ApplyWindowArray(a, i, window, locked[size_t(i)]);
  }
  return 0;
}

int16_t PartialLoad(AreaRecord* a, int delta) {
  int n = FieldInfoOf(a)->fieldCount;
  int count = std::abs(delta);
  bool complete = true;
  for (int i = 0; i < n; ++i) {
    unsigned char name[16];
    std::memcpy(name, FieldEntries(a)[i].arrayName, sizeof name);
    hostbridge::VarRecord rec = ResolveWindowArray(name);
    a = CurrentArea();
    FieldModeInfo* info = FieldInfoOf(a);
    int capacity = info->windowCapacity;
    if (i == 0) {
      // The window start moves by delta modulo capacity: capacity 10, start 8, delta 4 gives 12 -
      // 10 = 2. One correction is enough because |delta| is smaller than the capacity.
      int start = info->windowStart + delta;
      if (start < 0) start += capacity;
      if (start >= capacity) start -= capacity;
      info->windowStart = int16_t(start);
    }
    ColumnRecord& c = Columns(a)[i];
    int32_t kind = ColumnArrays(a)[i].kind;
    // The host array must hold at least |delta| records.
    if (!ArrayMatches(rec, kind) || !c.arrayRef || rec.arrayCount() < count) {
      complete = false;
      continue;
    }
    Handle loaded = rec.arrayData();
    int8_t loadedState = HGetState(loaded), windowState = HGetState(c.arrayRef);
    HLock(loaded);
    HLock(c.arrayRef);
    hostbridge::ArrayDescriptor src, dst;
    if (hostbridge::DescribeArray(loaded, kind, &src) && hostbridge::DescribeArray(c.arrayRef, kind, &dst)) {
      // With window start s, row 0 sits in slot s + 1 (slots 1..capacity). Capacity 10, old start
      // 8, delta 4, new start 2: p starts at -2, and elements 1 to 4 go to slots 9, 10, 1 and 2,
      // which held the rows that scrolled out.
      int p = delta > 0 ? FieldInfoOf(a)->windowStart - delta : FieldInfoOf(a)->windowStart;
      for (int j = 1; j <= count; ++j) {
        p += 1;
        while (p > capacity) p -= capacity;
        while (p < 1) p += capacity;
        hostbridge::CopyArrayElement(src, j, dst, p);
      }
    } else {
      complete = false;
    }
    // States are restored in the reverse order of locking.
    HSetState(c.arrayRef, windowState);
    HSetState(loaded, loadedState);
  }
  // A window that missed records is not trusted: its rows show empty and the
  // next load is a full one.
  if (!complete) FieldInfoOf(CurrentArea())->windowCapacity = 0;
  return 0;
}

void ApplyRecordRange(AreaRecord* a, int32_t first, int32_t count) {
  FieldModeInfo* info = FieldInfoOf(a);
  info->firstRecord = first;
  info->recordCount = count;
  a->rowCount = int16_t(count);
  // The scroll position follows the new rows at once, as the next layout
  // would hold it, so that GetScrollPosition reads true before that layout.
  const int32_t most = std::max<int32_t>(count - std::max<int32_t>(a->visibleRows, 0), 0);
  a->vScrollValue = int16_t(std::clamp<int32_t>(a->vScrollValue, 0, most));
  // Any new range clears the row and cell selection.
  ResizeRowState(a);
}

}  // namespace

// Maps host field types to array kinds. Types 9 and 11 share the longint kind; any other unlisted
// type gives 0, which SetFieldColumns refuses as unsupported.
int32_t FieldArrayKind(int type) {
  switch (type) {
    case 0: return kTypeStringArray;
    case 1: return kTypeRealArray;
    case 2: return kTypeTextArray;
    case 3: return kTypePictureArray;
    case 4: return kTypeDateArray;
    case 6: return kTypeBooleanArray;
    case 8: return kTypeIntegerArray;
    case 9: return kTypeLongintArray;
    case 11: return kTypeLongintArray;
    default: return 0;
  }
}

// Types 9 and 11 get different tags, so their array names stay apart.
const char* FieldTypeTag(int type) {
  switch (type) {
    case 0: return "Alph";
    case 1: return "Real";
    case 2: return "Text";
    case 3: return "Pict";
    case 4: return "Date";
    case 6: return "Bool";
    case 8: return "Intg";
    case 9: return "Long";
    case 11: return "Time";
    default: return "";
  }
}

// A new area record is zeroed: outside field mode.
void InitFieldMode(AreaRecord*) {}

void ReleaseFieldMode(AreaRecord* a) {
  if (a->fieldModeInfo) LeaveFieldMode(a);
}

void LeaveFieldMode(AreaRecord* a) {
  // Also used to undo a call that entered field mode and then failed.
  a->mainTable = 0;
  ReleaseAllWindows(a);
  if (a->fieldModeInfo) DisposeHandle(a->fieldModeInfo);
  a->fieldModeInfo = 0;
}

int32_t SetMainTable(int16_t table) {
  AreaRecord* a = CurrentArea();
  // The main table can be set only before the area enters field mode.
  if (a->fieldModeInfo) return kFieldWrongMode;
  // Asks for field 1 to test that the table exists; a missing field maps to kFieldMissing, and
  // other host errors are returned as they are.
  hostbridge::FieldInfo f = hostbridge::GetFieldInfo(table, 1);
  a = CurrentArea();
  if (f.error == hostbridge::kHostErrNoSuchField) return kFieldMissing;
  if (f.error != 0) return f.error;
  a->mainTable = table;
  return kFieldsOk;
}

int32_t SetFieldColumns(int16_t table, int first, int count, const int16_t* fields, bool inserting) {
  AreaRecord* a = CurrentArea();
  // An area that already has ordinary columns cannot enter field mode.
  if (!a->fieldModeInfo && TotalColumns(a) > 0) return kFieldWrongMode;
  if (HostVersion() < kFieldModeMinVersion) return kFieldHostTooOld;
  // The declarations method runs once, when a first area enters field mode,
  // and before this call looks at the area: it may run any command on it
  // (its columns, rows and mode are read afresh below).
  a = CurrentArea();
  PluginGlobals* g = Globals();
  if (!a->fieldModeInfo && g && !g->declarationsRun) {
    // The flag is set before the statement runs, so a SetFieldColumns call made from within the
    // declarations does not run them again.
    g->declarationsRun = 1;
    hostbridge::ExecuteStatement("Compiler_GRD");
  }

  a = CurrentArea();
  // The window closed while the declarations ran: nothing is applied.
  if (a->destroyPending) return kFieldWrongMode;
  int total = TotalColumns(a);
  if (!a->fieldModeInfo && total > 0) return kFieldWrongMode;
  int fieldCount = a->fieldModeInfo ? FieldInfoOf(a)->fieldCount : 0;
  // `first` is 1-based and is held within 0..fieldCount: with 3 fields, a first of 10 becomes 3,
  // which appends. `count` is held within 1..15.
  first = std::clamp(first - 1, 0, fieldCount);
  count = std::clamp(count, 1, kMaxFieldsPerCall);
  bool entered = false;
  if (!a->fieldModeInfo) {
    // `entered` marks a descriptor made by this call, so each failure below leaves field mode
    // again.
    Handle h = NewHandleClear(DescriptorSize(1));
    if (!h) return kFieldNoMemory;
    a->fieldModeInfo = h;
    entered = true;
  }

  // The entries and the state they change are gathered first and applied
  // together, so that a refused call leaves the area as it was.
  int16_t counters[kFieldTypes];
  // Work copies: the descriptor and the area change only when the entries are applied.
  std::copy_n(Descriptor(a)->typeCounters, kFieldTypes, counters);
  int16_t mainTable = a->mainTable;
  int32_t recordCount = FieldInfoOf(a)->recordCount;
  std::vector<FieldEntry> added;
  int32_t code = kFieldsOk;
  for (int k = 0; k < count; ++k) {
    hostbridge::FieldInfo f = hostbridge::GetFieldInfo(table, fields[k]);
    // A missing field drops every gathered entry. The other refusals below stop the loop but keep
    // the entries already gathered; those are applied, and the refusal code is returned.
    if (f.error == hostbridge::kHostErrNoSuchField) {
      code = kFieldMissing;
      added.clear();
      break;
    }
    if (f.error != 0) {  // 4003, and any other refusal of the host
      code = kFieldTableMissing;
      break;
    }
    if (f.type < 0 || f.type >= kFieldTypes || !FieldArrayKind(f.type)) {
      code = kFieldTypeUnsupported;
      break;
    }
    FieldEntry e{};
    e.table = table;
    e.field = fields[k];
    e.indexed = f.indexed;
    e.type = uint8_t(f.type);
    // Only type 0 (alpha) keeps a length, held to 0..255.
    e.length = f.type == 0 ? int16_t(std::clamp<int32_t>(f.length, 0, 255)) : 0;
    // Counters are per type, so the second integer field is named "aGRDIntg2".
    NameArray(&e, ++counters[f.type]);
    // For the first field of an empty area, the main table defaults to this table when it is
    // unset, and the record count comes from that table's selection.
    if (fieldCount == 0 && added.empty()) {
      if (mainTable == 0) mainTable = table;
      recordCount = std::min(hostbridge::CountRecordsInSelection(mainTable), kMaxFieldRecords);
    }
    added.push_back(e);
  }
  a = CurrentArea();
  int n = int(added.size());
  // Inserting adds to the total; replacing counts from `first`. With 250 fields and 10 new ones at
  // first 248, replacing allows 7 and inserting allows 5, and either returns kFieldTooManyColumns.
  int limit = inserting ? kMaxTotalColumns - fieldCount : kMaxTotalColumns - first;
  if (n > limit) {
    n = std::max(limit, 0);
    code = kFieldTooManyColumns;
  }
  // With nothing to apply the area stays as it was, apart from dropping a descriptor this call
  // made.
  if (n == 0) {
    if (entered) LeaveFieldMode(a);
    return code;
  }

  // Replacing can extend the list: 3 fields, first 2 and 3 new ones give 5.
  int newCount = inserting ? fieldCount + n : std::max(fieldCount, first + n);
  SetHandleSize(a->fieldModeInfo, DescriptorSize(newCount));
  if (MemError() != noErr) {
    if (entered) LeaveFieldMode(a);
    return kFieldNoMemory;
  }
  // If the columns cannot grow, the descriptor shrinks back and the area keeps its old fields.
  if (newCount > fieldCount && GrowColumns(fieldCount, newCount) != noErr) {
    a = CurrentArea();
    SetHandleSize(a->fieldModeInfo, DescriptorSize(std::max(fieldCount, 1)));
    if (entered) LeaveFieldMode(a);
    return kFieldNoMemory;
  }
  a = CurrentArea();
  // Replaced columns lose their old window arrays; the next load fills them again.
  if (!inserting)
    for (int i = first; i < std::min(first + n, fieldCount); ++i) ReleaseColumnWindow(a, i);
  ColumnArray* desc = ColumnArrays(a);
  FieldEntry* entries = FieldEntries(a);
  // Inserting before the end shifts the later columns and their entries up by n; appending needs
  // no move.
  if (inserting && first < fieldCount) {
    OpenColumnGap(a, first, n, fieldCount);
    std::memmove(&entries[first + n], &entries[first], size_t(fieldCount - first) * sizeof(FieldEntry));
  }
  // New column records are made for the inserted range, or for the slots beyond the old count.
  // Replacing at first 2 with 3 of 3 fields creates columns 3 and 4.
  int from = inserting ? first : fieldCount, to = inserting ? first + n - 1 : newCount - 1;
  if (from <= to) {
    PluginGlobals* g = Globals();
    CreateColumns(a, from, to, LoadColumnDefaults(g ? g->stringsId5 : 0, PlatformFontLookup));
    a = CurrentArea();
    desc = ColumnArrays(a);
    for (int i = from; i <= to; ++i) desc[i] = ColumnArray{};
  }
  ColumnRecord* cols = Columns(a);
  entries = FieldEntries(a);
  for (int k = 0; k < n; ++k) {
    entries[first + k] = added[size_t(k)];
    // A 0 arrayRef means the column has no window until the next load.
    cols[first + k].arrayRef = 0;
    cols[first + k].arrayName[0] = 0;
    desc[first + k] = ColumnArray{};
    desc[first + k].kind = ColumnKindOf(added[size_t(k)].type);
  }
  FieldModeInfo* info = Descriptor(a);
  std::copy_n(counters, kFieldTypes, info->typeCounters);
  info->fieldCount = int16_t(newCount);
  a->mainTable = mainTable;
  a->columnCount = int16_t(newCount);
  // The first fields of an area start the record range at record 0 with no window loaded.
  if (fieldCount == 0) {
    info->firstRecord = 0;
    info->windowCapacity = 0;
    info->windowStart = 0;
    ApplyRecordRange(a, 0, recordCount);
  }
  FinishColumnChange(a, true);
  return code;
}

void DeleteFieldColumns(int first, int count) {
  AreaRecord* a = CurrentArea();
  if (!a->fieldModeInfo) return;
  int fieldCount = FieldInfoOf(a)->fieldCount;
  if (fieldCount <= 0) return;
  // Holds `first` on an existing column. A count of 0 or less deletes one column; a larger count
  // is cut to the columns left. With 5 fields, first 4 and count 10, columns 3 and 4 (0-based) go.
  first = std::clamp(first - 1, 0, fieldCount - 1);
  count = count > 0 ? std::min(count, fieldCount - first) : 1;
  for (int i = first; i < first + count; ++i) ReleaseColumnWindow(a, i);
  int rest = fieldCount - first - count;
  int remaining = fieldCount - count;
  if (remaining > 0) {
    FieldEntry* entries = FieldEntries(a);
    std::memmove(&entries[first], &entries[first + count], size_t(rest) * sizeof(FieldEntry));
    FieldModeInfo* info = FieldInfoOf(a);
    info->fieldCount = int16_t(remaining);
    // Counters are rebuilt and every remaining entry is renamed, so each type's names run from 1
    // with no gaps.
    std::memset(info->typeCounters, 0, sizeof info->typeCounters);
    for (int i = 0; i < remaining; ++i) NameArray(&entries[i], ++info->typeCounters[entries[i].type]);
    SetHandleSize(a->fieldModeInfo, DescriptorSize(remaining));
  } else {
    // Removing the last field leaves field mode with no rows.
    LeaveFieldMode(a);
    a->rowCount = 0;
  }
  // The column records go as DeleteColumns removes them.
  FinishColumnChange(RemoveColumns(first, count), false);
}

void SetRecordRange(int32_t first, int32_t count) {
  AreaRecord* a = CurrentArea();
  // The range does not change while an entry is in use.
  if (!a->fieldModeInfo || EntryInUse(a)) return;
  int32_t n = hostbridge::CountRecordsInSelection(a->mainTable);
  a = CurrentArea();
  // With 50 records, first 45 and count -1, the range covers the 5 records 45..49.
  first = std::clamp(first, 0, std::max(n - 1, 0));
  if (count < 0 || count > n - first) count = n - first;
  count = std::clamp(count, 0, kMaxFieldRecords);
  ApplyRecordRange(a, first, count);
}

void ReloadRecords(int how) {
  AreaRecord* a = CurrentArea();
  if (!a->fieldModeInfo) return;
  // 1 reloads the visible rows; 2 counts the selection again from the same first record and asks
  // for a layout; any other value does nothing.
  if (how == 1) {
    LoadRecordWindow(a, a->firstRow, a->lastRow, 0);
  } else if (how == 2) {
    SetRecordRange(FieldInfoOf(a)->firstRecord, -1);
    a = CurrentArea();
    a->layoutPending = 1;
  } else {
    return;
  }
  InvalidateGrown(CurrentArea());
}

int16_t LoadRecordWindow(AreaRecord* a, int firstRow, int lastRow, int delta) {
  FieldModeInfo* info = FieldInfoOf(a);
  if (!info || info->fieldCount <= 0) return 0;
  int visible = lastRow - firstRow + 1;
  // A partial load needs a whole window over the same number of rows.
  bool partial = delta != 0 && std::abs(delta) <= visible - kPartialLoadMargin && info->windowCapacity == visible;
  for (int i = 0; partial && i < info->fieldCount; ++i) partial = Columns(a)[i].arrayRef != 0;
  int from = firstRow, to = lastRow;
  // A partial load asks only for the rows that scrolled in. Over rows 0..19, delta 4 asks for rows
  // 16..19 and delta -4 asks for rows 0..3. Records are 1-based and offset by firstRecord.
  if (partial && delta > 0) from = lastRow - delta + 1;
  if (partial && delta < 0) to = firstRow - delta - 1;
  int32_t firstRecord = from + info->firstRecord + 1, lastRecord = to + info->firstRecord + 1;
  uint16_t version = HostVersion();
  a = CurrentArea();
  Handle list = NewFieldList(a, version);
  if (!list) return 0;
  int16_t fields = FieldInfoOf(a)->fieldCount;
  int16_t err = hostbridge::LoadRecordRange(list, firstRecord, lastRecord, fields);
  DisposeHandle(list);
  a = CurrentArea();
  if (err != 0) {
    // A host error during a partial load invalidates the window, so the next load is a full one.
    if (partial) FieldInfoOf(a)->windowCapacity = 0;
    return err;
  }
  return partial ? PartialLoad(a, delta) : FullLoad(a);
}

bool LoadVisibleRecords(AreaRecord* a) { return LoadRecordWindow(a, a->firstRow, a->lastRow, 0) == 0; }

bool FieldColumnSortable(const AreaRecord* a, int column) {
  const FieldModeInfo* info = FieldInfoOf(a);
  if (!info || column < 0 || column >= info->fieldCount) return false;
  const FieldEntry& e = FieldEntries(a)[column];
  // Only fields of the main table can be sorted, and never text or picture fields.
  return e.table == a->mainTable && e.type != kTextField && e.type != kPictureField;
}

bool SortRecords(AreaRecord* a, int keyCount) {
  const FieldModeInfo* info = FieldInfoOf(a);
  if (!info || keyCount < 1) return false;
  std::vector<hostbridge::SortLevel> levels;
  // Each key's magnitude is a 1-based column and its sign becomes the level's flag. Only the first
  // 15 keys are used, and one unsortable key refuses the whole sort before the host is called.
  for (int k = 0; k < keyCount && k < 15; ++k) {
    int column = std::abs(a->sortOrder[k]) - 1;
    if (!FieldColumnSortable(a, column)) return false;
    levels.push_back({FieldEntries(a)[column].field, a->sortOrder[k] > 0});
  }
  int16_t table = a->mainTable;
  SetPluginCursor(4);  // the watch
  int16_t err = hostbridge::SortRecords(table, levels.data(), int(levels.size()));
  SetArrowCursor();
  return err == 0;
}

void SetMainTableCmd(const CommandCall& p) { p.ResultLong(SetMainTable(p.Int(1))); }

namespace {
void RunSetFieldColumns(const CommandCall& p, bool inserting) {
  int16_t fields[kMaxFieldsPerCall];
  // Parameters 4 to 18 hold up to 15 field numbers; the count in parameter 3 decides how many are
  // read.
  for (int k = 0; k < kMaxFieldsPerCall; ++k) fields[k] = p.Int(4 + k);
  p.ResultLong(SetFieldColumns(p.Int(1), p.Int(2), p.Int(3), fields, inserting));
}
}  // namespace

void SetFieldColumnsCmd(const CommandCall& p) {
  EntryGivesWay(CurrentArea(), false);
  RunSetFieldColumns(p, false);
}
void InsertFieldColumnsCmd(const CommandCall& p) {
  EntryGivesWay(CurrentArea(), false);
  RunSetFieldColumns(p, true);
}

// Every command that changes the columns or the rows of a field-mode area
// first lets an open entry end (or discards one a method holds).
void DeleteFieldColumnsCmd(const CommandCall& p) {
  EntryGivesWay(CurrentArea(), false);
  DeleteFieldColumns(p.Int(1), p.Int(2));
}

void ReloadRecordsCmd(const CommandCall& p) {
  // Only modes 1 and 2 change anything, so only they end an open entry.
  if (p.Int(1) == 1 || p.Int(1) == 2) EntryGivesWay(CurrentArea(), false);
  ReloadRecords(p.Int(1));
}

void SetRecordWindowCmd(const CommandCall& p) {
  EntryGivesWay(CurrentArea(), false);
  AreaRecord* a = CurrentArea();
  if (!a->fieldModeInfo) return;
  // Any first record below 1 is the first (no arithmetic on the raw value).
  SetRecordRange(std::max(p.Long(1), int32_t(1)) - 1, p.Long(2));
  a = CurrentArea();
  InvalidateGrown(a);
  // Rows and record range changed, so a new layout is requested.
  a->layoutPending = 1;
}

}  // namespace gridora
