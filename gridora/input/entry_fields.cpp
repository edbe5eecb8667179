#include "gridora/input/entry_fields.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gridora/fields/field_mode.h"
#include "gridora/paint/paint.h"
#include "gridora/records/field_window.h"
#include "gridora/records/plugin_globals.h"
#include "host/host_arrays.h"
#include "host/host_records.h"
#include "host/host_variables.h"
#include "platform/events/events.h"
#include "platform/memory/handles.h"
#include "platform/resources/resources.h"

namespace gridora {
namespace {

// The host's list of its own command names and the entry that releases a
// table's current record.
constexpr int16_t kHostCommandNames = 8, kReleaseCommand = 212;
// The area error text that introduces a refusal by the host.
constexpr int16_t kFieldRefusedText = 7;
constexpr int16_t kHostErrRecordLocked = 4005;

int32_t RecordOf(const AreaRecord* a, int row) { return FieldInfoOf(a)->firstRecord + row; }

// The value of element `element` of a column as the host's field value; a
// text, string or picture gets a new handle of its bytes (the caller
// disposes of it). False when the element is not there.
bool ElementValue(AreaRecord* a, int column, int element, hostbridge::FieldValue* out) {
  const ColumnArray& d = ColumnArrays(a)[column];
  if (d.kind == kTypeBooleanArray) {
    if (!d.data || element <= 0 || element / 8 >= d.bytes) return false;
    out->shortValue = hostbridge::BooleanElement(d.data, element) ? 1 : 0;
    return true;
  }
  const char* v = hostbridge::ElementAt(d, element);
  if (!v) return false;
  auto bytes = [out](const char* p, size_t n) {
    out->data = NewHandle(Size(n));
    if (out->data && n) std::memcpy(DerefHandle(out->data), p, n);
    return out->data != 0;
  };
  switch (d.kind) {
    case kTypeRealArray:
    case hostbridge::kKindReal8: out->real = GetField<double>(v, 0); return true;
    case kTypeIntegerArray: out->shortValue = GetField<int16_t>(v, 0); return true;
    case kTypeLongintArray: out->longValue = GetField<int32_t>(v, 0); return true;
    case kTypeDateArray:
      for (int k = 0; k < 3; ++k) out->date[k] = GetField<int16_t>(v, 2 * k);
      return true;
    case kTypeStringArray: return bytes(v + 1, size_t(std::min<int>(uint8_t(v[0]), d.elementSize - 1)));
    case kTypeTextArray:
    case kTypePictureArray: {
      bool text = d.kind == kTypeTextArray;
      int16_t length = text ? GetField<int16_t>(v, 0) : 0;
      Handle h = GetField<uint32_t>(v, text ? 2 : 0);
      if (!h) return bytes(nullptr, 0);
      out->data = DuplicateHandle(h);
      // A text is as long as its element says, whatever its block holds.
      if (out->data && text && length >= 0 && length < GetHandleSize(out->data)) SetHandleSize(out->data, length);
      return out->data != 0;
    }
    default: return false;
  }
}

void ShowRefusal(int16_t error) {
  Str255 text = {0};
  GetIndString(text, LookupBundleId(FourCC("STR#"), 6), kFieldRefusedText);
  char number[16];
  int n = std::snprintf(number, sizeof number, " %d.", int(error));
  n = std::min<int>(n, 255 - text[0]);
  std::memcpy(text + 1 + text[0], number, size_t(n));
  text[0] = uint8_t(text[0] + n);
  ShowPluginAlert(text);
}

// The host's own statement that releases the table's current record.
void ReleaseRecord(int16_t table) {
  Str255 command = {0}, name = {0};
  GetIndString(command, kHostCommandNames, kReleaseCommand);
  if (!command[0] || !hostbridge::GetTableName(table, name)) return;
  hostbridge::ExecuteStatement(hostbridge::NewReleaseRecordText(command, name));
}

}  // namespace

bool FieldColumnEnterable(const AreaRecord* a, int column) {
  const FieldModeInfo* info = FieldInfoOf(a);
  if (!info) return true;
  return column >= 0 && column < info->fieldCount && FieldEntries(a)[column].table == a->mainTable;
}

int EntryElement(const AreaRecord* a, int row) {
  if (!FieldInfoOf(a)) return row + 1;
  return FieldModeSlot(a, row) + 1;
}

bool LoadEntryRecord(AreaRecord* a, int row) {
  int16_t table = a->mainTable;
  a->entryRecord = 0;
  if (hostbridge::GotoRecord(table, RecordOf(a, row)) != 0) return false;
  // The record is known by its number from now on: the selection may be
  // sorted, or lose records, while the entry is open.
  int32_t number = hostbridge::CurrentRecordNumber(table);
  a = CurrentArea();
  a->entryRecord = number;
  return !hostbridge::IsRecordLocked(table);
}

bool WriteEntryField(AreaRecord* a, int column, int row) {
  int16_t table = a->mainTable;
  if (a->entryRecord < 0) return true;  // its record went earlier: nothing to write
  if (a->entryModified) {
    int16_t field = FieldEntries(a)[column].field;
    hostbridge::FieldValue value;
    bool have;
    {
      ArraysLock lock(a);
      have = ElementValue(a, column, EntryElement(a, row), &value);
    }
    if (!have) return true;  // the row left the window: nothing to write
    // The record is made current again (other code of the process may have
    // loaded another one meanwhile), by its number where the host has them:
    // the position the entry opened at may hold another record by now.
    const int32_t number = CurrentArea()->entryRecord;
    const int32_t opened = RecordOf(CurrentArea(), row);
    int32_t position = opened;
    int16_t error = number > 0 ? hostbridge::GotoRecordNumber(table, number, &position)
                               : hostbridge::GotoRecord(table, opened);
    if (error && number > 0) {
      // The record is gone (deleted, or no longer selected): the value goes
      // nowhere, the user hears so, and the rows show what the records hold.
      if (value.data) DisposeHandle(value.data);
      CurrentArea()->entryRecord = -1;
      SysBeep(2);
      LoadVisibleRecords(CurrentArea());
      return true;
    }
    if (!error && hostbridge::IsRecordLocked(table)) error = kHostErrRecordLocked;
    if (!error) error = hostbridge::SetFieldValue(table, field, value);
    if (!error) error = hostbridge::SaveRecord(table);
    if (value.data) DisposeHandle(value.data);
    if (error) {
      ShowRefusal(error);
      return false;
    }
    // The value went into the row's window element first; when the record
    // stands elsewhere now, that row shows another record: reload.
    if (position != opened) LoadVisibleRecords(CurrentArea());
  }
  ReleaseRecord(table);
  return true;
}

void ReleaseEntryRecord(AreaRecord* a) {
  if (FieldInfoOf(a)) ReleaseRecord(a->mainTable);
}

void DropRefusedEntryValue(AreaRecord* a) {
  ReleaseRecord(a->mainTable);
  LoadVisibleRecords(CurrentArea());
}

}  // namespace gridora
