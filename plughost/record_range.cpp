/*
 * Turns a packed field list into one typed array per entry and fills each array from a process's
 * selection over a range of record positions. LoadRecordRange first parses and checks every entry,
 * then sizes all the arrays. It then groups the entries by table, so each table is read once
 * through ReadRows, and StoreElement converts each value read into the element layout of its
 * array. ArrayKindFor picks the array kind from the field type, and FieldListEntrySize picks the
 * entry layout from the host version. LoadStats is one process-wide record, updated by each
 * request that passes the checks.
 */
#include "plughost/record_range.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace plughost {
namespace {

// One parsed field-list entry: def points into the table's field list, and kind and stringSize
// come from ArrayKindFor.
struct Entry {
  std::string name;
  int table = 0, field = 0;
  const FieldDef* def = nullptr;
  uint8_t kind = 0;
  int16_t stringSize = 0;
  VarRecord array;
};

// "YYYY-MM-DD", as the database keeps dates.
void ParseDate(const std::string& s, int* y, int* m, int* d) {
  // Digits build up the current part and each '-' moves on to the next part, so "2024-2-9" gives
  // 2024, 2 and 9. Any other character, or a part above 99999, returns before the outputs are
  // written, so the caller's zeros stand.
  int parts[3] = {0, 0, 0}, k = 0;
  for (char c : s) {
    if (c == '-') {
      if (++k == 3) break;
    } else if (c >= '0' && c <= '9') {
      parts[k] = parts[k] * 10 + (c - '0');
      if (parts[k] > 99999) return;
    } else {
      return;
    }
  }
  *y = parts[0];
  *m = parts[1];
  *d = parts[2];
}

// Writes one value into element i of an array, choosing the conversion by array type first and by
// field type otherwise. A value of the wrong kind becomes false, empty text or zero.
void StoreElement(VarRecord* a, int32_t i, const FieldDef& f, const DbValue& v) {
  if (a->type() == kTypeBooleanArray) {
    SetBoolElement(*a, i, v.kind == DbValue::kInt && v.i);
    return;
  }
  if (a->type() == kTypeTextArray || a->type() == kTypePictureArray) {
    std::string s = v.kind == DbValue::kBytes ? v.s : std::string();
    if (a->type() == kTypeTextArray && s.size() > static_cast<size_t>(kMaxTextLength)) s.resize(kMaxTextLength);
    Handle h = BytesHandle(s);  // allocate before taking the element address
    uint8_t* e = ElementAddress(*a, i);
    // With no element address the new handle is disposed, so it is not left without an owner.
    if (!e) {
      if (h) DisposeHandle(h);
      return;
    }
    if (a->type() == kTypeTextArray) {
      // Text elements hold a 16-bit length and then the handle at offset 2; picture elements hold
      // only the handle.
      PutField<int16_t>(e, 0, static_cast<int16_t>(s.size()));
      PutField<uint32_t>(e, 2, h);
    } else {
      PutField<uint32_t>(e, 0, h);
    }
    return;
  }
  uint8_t* e = ElementAddress(*a, i);
  if (!e) return;
  switch (f.type) {
    case kFieldAlpha: {
      int16_t size = StringElementSize(*a);
      // The element size counts the length byte, so a field of length 6 (element size 7) keeps at
      // most 6 bytes.
      std::string s = v.kind == DbValue::kBytes ? v.s.substr(0, static_cast<size_t>(size - 1)) : "";
      e[0] = static_cast<uint8_t>(s.size());
      std::memcpy(e + 1, s.data(), s.size());
      return;
    }
    case kFieldReal: PutField<double>(e, 0, v.kind == DbValue::kReal ? v.r : static_cast<double>(v.i)); return;
    case kFieldDate: {
      int y = 0, m = 0, d = 0;
      if (v.kind == DbValue::kBytes) ParseDate(v.s, &y, &m, &d);
      // Dates are stored as day, month and year, 16-bit values at offsets 0, 2 and 4.
      PutField<int16_t>(e, 0, static_cast<int16_t>(d));
      PutField<int16_t>(e, 2, static_cast<int16_t>(m));
      PutField<int16_t>(e, 4, static_cast<int16_t>(y));
      return;
    }
    // Integer fields keep only the low 16 bits of the value.
    case kFieldInteger: PutField<int16_t>(e, 0, static_cast<int16_t>(v.i)); return;
    default: PutField<int32_t>(e, 0, static_cast<int32_t>(v.i)); return;
  }
}

}  // namespace

RecordRangeStats& LoadStats() {
  static RecordRangeStats stats;
  return stats;
}

int FieldListEntrySize(int32_t hostVersion) {
  // Only the low 16 bits count, and versions below 0x600 lose 0x200 first. 0x0700 gives 42 bytes,
  // while 0x0560 becomes 0x360 and gives 38.
  int32_t v = hostVersion & 0xFFFF;
  if (v < 0x600) v -= 0x200;
  return v >= 0x600 ? 42 : 38;
}

uint8_t ArrayKindFor(const FieldDef& f, int16_t* stringSize) {
  switch (f.type) {
    // One byte for the length plus the field's length, kept between 2 and 256, so a length-6 field
    // gets 7.
    case kFieldAlpha: *stringSize = static_cast<int16_t>(std::clamp(f.length + 1, 2, 256)); return kTypeStringArray;
    case kFieldReal: return kTypeRealArray;
    case kFieldText: return kTypeTextArray;
    case kFieldPicture: return kTypePictureArray;
    case kFieldDate: return kTypeDateArray;
    case kFieldBoolean: return kTypeBooleanArray;
    case kFieldInteger: return kTypeIntegerArray;
    case kFieldLongint:
    case kFieldTime: return kTypeLongintArray;
    default: return 0;
  }
}

int16_t LoadRecordRange(Database& db, int process, const std::string& list, int entrySize, int32_t first,
                        int32_t last, int32_t count,
                        const std::function<void(const std::string&, const VarRecord&)>& deliver) {
  // A count of 0 is allowed, and last may be first - 1; that makes n zero and delivers empty
  // arrays.
  if (count < 0 || static_cast<size_t>(count) * static_cast<size_t>(entrySize) > list.size() || first < 1 ||
      last < first - 1)
    return -1;
  bool longForm = entrySize == 42;
  std::vector<Entry> entries(static_cast<size_t>(count));
  for (int32_t k = 0; k < count; k++) {
    const uint8_t* e = reinterpret_cast<const uint8_t*>(list.data()) + k * entrySize;
    Entry& en = entries[static_cast<size_t>(k)];
    // The name is a length byte followed by text, capped at 31 bytes in long entries and 30 in
    // short ones.
    en.name.assign(reinterpret_cast<const char*>(e + 1), std::min<int>(e[0], longForm ? 31 : 30));
    en.table = GetField<int16_t>(e, longForm ? 38 : 34);
    en.field = GetField<int16_t>(e, longForm ? 40 : 36);
    const TableDef* td = db.Table(en.table);
    // Every check returns before the stats are touched or any array is made, so a bad entry
    // delivers nothing.
    if (!td) return kErrNoSuchTable;
    if (en.field < 1 || en.field > static_cast<int>(td->fields.size())) return kErrNoSuchField;
    if (en.name.empty()) return -1;
    en.def = &td->fields[static_cast<size_t>(en.field - 1)];
    en.kind = ArrayKindFor(*en.def, &en.stringSize);
    if (!en.kind) return kErrBadValue;
  }
  // All arrays get n elements even when the selection ends early; elements that are never filled
  // stay as NewArray left them.
  int32_t n = last - first + 1;
  RecordRangeStats& stats = LoadStats();
  stats.calls++;
  stats.first = first;
  stats.last = last;
  stats.fields = count;
  for (Entry& en : entries)
    if (!NewArray(&en.array, en.kind, n, en.stringSize)) {
      // If any allocation fails, every entry's array is freed and none is delivered.
      for (Entry& made : entries) FreeValue(&made.array);
      return -108;
    }
  // One lookup per record and table, for all of that table's fields.
  std::map<int, std::vector<size_t>> byTable;
  for (size_t k = 0; k < entries.size(); k++) byTable[entries[k].table].push_back(k);
  std::vector<std::vector<DbValue>> rows;
  for (auto& [table, members] : byTable) {
    const std::vector<int64_t>& sel = db.SelectionRef(process, table);
    // Positions are clamped to the selection. With 15 records, first 11 and last 17 read 5 rows
    // into elements 1..5 of 7-element arrays.
    int32_t to = std::min<int32_t>(last, static_cast<int32_t>(sel.size()));
    if (to < first) continue;
    stats.records += to - first + 1;
    std::vector<int> fields;
    for (size_t k : members) fields.push_back(entries[k].field);
    // sel.data() + (first - 1) turns the 1-based first position into an offset into the record
    // numbers; each row's values come back in the order of fields.
    db.ReadRows(table, sel.data() + (first - 1), static_cast<size_t>(to - first + 1), fields, &rows);
    for (size_t r = 0; r < rows.size(); r++)
      for (size_t m = 0; m < members.size() && m < rows[r].size(); m++) {
        Entry& en = entries[members[m]];
        StoreElement(&en.array, static_cast<int32_t>(r + 1), *en.def, rows[r][m]);
      }
  }
  // Each array goes to deliver exactly once, in list order, and the caller then owns it.
  for (Entry& en : entries) deliver(en.name, en.array);
  return 0;
}

}  // namespace plughost
