/*
 * Keeps the per-row override table: an index handle of 16-bit slots giving each row's record
 * number, and a handle of records. SetRowAttribute makes records through MakeRecord and keeps the
 * style and colour in-use counts in step, freeing both handles once both counts reach zero.
 * ResizeRowAttributes follows changes in the row count and compacts the records after rows go.
 * Readers go through RecordNumber and FindRowRecord, which treat out-of-range rows or numbers as
 * no record.
 */
#include "gridora/records/row_attributes.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/plugin_abi.h"
#include "platform/graphics/quickdraw.h"
#include "platform/memory/handles.h"

namespace gridora {
namespace {

constexpr Size kSlotBytes = 2;
constexpr Size kRecordBytes = sizeof(RowAttrRecord);
constexpr uint8_t kStyleBits = AttrBit(kAttrStyle) | AttrBit(kAttrFont);
constexpr uint8_t kColorBits = AttrBit(kAttrForeColor) | AttrBit(kAttrBackColor);

// Slot 0 is skipped, so row r's number is read from byte (r + 1) * 2. A number outside
// 1..rowAttrCount counts as no record.
int RecordNumber(const AreaRecord* a, int row) {
  if (row < 0 || row >= RowIndexRows(a)) return 0;
  int n = GetField<int16_t>(DerefHandle(a->rowAttrIndex), (row + 1) * int(kSlotBytes));
  return n >= 1 && n <= a->rowAttrCount ? n : 0;
}

// `number` is 1-based. The caller must have made sure the block holds that record.
void PutRecord(AreaRecord* a, int number, const RowAttrRecord& rec) {
  std::memcpy(DerefHandle(a->rowAttrRecords) + (number - 1) * kRecordBytes, &rec, size_t(kRecordBytes));
}

// The row's record number, making a record (and the table) when it has
// none; 0 when memory runs out. Records grow in doubling steps: the block
// may hold more than rowAttrCount of them.
int MakeRecord(AreaRecord* a, int row) {
  if (!a->rowAttrIndex) {
    // The index starts zeroed, so every row begins without a record.
    a->rowAttrIndex = NewHandleClear(Size(a->rowCount + 1) * kSlotBytes);
    a->rowAttrRecords = a->rowAttrIndex ? NewHandle(0) : 0;
    if (!a->rowAttrRecords) {
      FreeRowAttributes(a);
      return 0;
    }
  }
  // Rows beyond the index, which is sized from rowCount when made, get no record.
  if (row >= RowIndexRows(a)) return 0;
  if (int n = RecordNumber(a, row)) return n;
  int n = a->rowAttrCount + 1;
  if (Size(n) * kRecordBytes > GetHandleSize(a->rowAttrRecords)) {
    // The first record reserves 8 records. When a 9th is needed in a block holding 8, it grows to
    // 18 records (288 bytes).
    SetHandleSize(a->rowAttrRecords, std::max<Size>(8, Size(n) * 2) * kRecordBytes);
    if (MemError() != noErr) return 0;
  }
  a->rowAttrCount = int16_t(n);
  PutField<int16_t>(DerefHandle(a->rowAttrIndex), (row + 1) * int(kSlotBytes), int16_t(n));
  PutRecord(a, n, RowAttrRecord{});
  return n;
}

// Renumbers the records of the rows in the index, dropping those of rows
// that went away, so that records never run out of numbers.
void CompactRecords(AreaRecord* a) {
  // Records are copied out in row order and renumbered from 1. A table with rows 2 and 7 holding
  // records 5 and 1 ends with row 2 holding 1 and row 7 holding 2.
  int rows = RowIndexRows(a), n = 0;
  std::vector<char> kept;
  for (int r = 0; r < rows; ++r) {
    int k = RecordNumber(a, r);
    if (!k) continue;
    const char* rec = DerefHandle(a->rowAttrRecords) + (k - 1) * kRecordBytes;
    kept.insert(kept.end(), rec, rec + kRecordBytes);
    PutField<int16_t>(DerefHandle(a->rowAttrIndex), (r + 1) * int(kSlotBytes), int16_t(++n));
  }
  // The kept records are never more than the records already there, so they fit the block without
  // resizing it.
  if (n) std::memcpy(DerefHandle(a->rowAttrRecords), kept.data(), kept.size());
  a->rowAttrCount = int16_t(n);
}

}  // namespace

int RowIndexRows(const AreaRecord* a) {
  if (!a->rowAttrIndex) return 0;
  // 11 slots cover 10 rows. An empty handle still answers 0, not -1.
  return std::max(0, int(GetHandleSize(a->rowAttrIndex) / kSlotBytes) - 1);
}

bool FindRowRecord(const AreaRecord* a, int row, RowAttrRecord* out) {
  int n = RecordNumber(a, row);
  // A number whose record lies past the end of the block is treated as no record.
  if (!n || Size(n) * kRecordBytes > GetHandleSize(a->rowAttrRecords)) return false;
  std::memcpy(out, DerefHandle(a->rowAttrRecords) + (n - 1) * kRecordBytes, sizeof *out);
  return true;
}

void SetRowAttribute(AreaRecord* a, int row, Attribute what, AttrValue value, bool clear) {
  // Only the four attributes up to the back colour are accepted. Rows outside 0..rowCount - 1 are
  // ignored.
  if (row < 0 || row >= a->rowCount || what > kAttrBackColor) return;
  // Clearing only looks a record up, so clearing a row without one never makes one.
  int n = clear ? RecordNumber(a, row) : MakeRecord(a, row);
  RowAttrRecord rec;
  if (!n || !FindRowRecord(a, row, &rec)) {
    // A table made for an override that could not be stored goes again.
    if (a->rowStylesInUse <= 0 && a->rowColorsInUse <= 0) FreeRowAttributes(a);
    return;
  }
  // `before` keeps the old flags so the in-use counts below change only when a record gains or
  // loses its first style or colour bit.
  uint8_t before = rec.attrFlags, bit = AttrBit(what);
  if (clear) {
    rec.attrFlags = uint8_t(rec.attrFlags & ~bit);
  } else {
    rec.attrFlags = uint8_t(rec.attrFlags | bit);
    switch (what) {
      case kAttrStyle: rec.attrStyle = uint8_t(value.number); break;
      case kAttrFont: rec.attrFont = value.number; break;
      case kAttrForeColor: rec.attrForeColor = value.color; break;
      default: rec.attrBackColor = value.color; break;
    }
  }
  PutRecord(a, n, rec);
  // The in-use counts follow each record's change between having and not
  // having style and colour overrides.
  a->rowStylesInUse = int16_t(a->rowStylesInUse + bool(rec.attrFlags & kStyleBits) - bool(before & kStyleBits));
  a->rowColorsInUse = int16_t(a->rowColorsInUse + bool(rec.attrFlags & kColorBits) - bool(before & kColorBits));
  if (a->rowStylesInUse <= 0 && a->rowColorsInUse <= 0) FreeRowAttributes(a);
}

bool GetRowAttribute(const AreaRecord* a, int row, Attribute what, AttrValue* out) {
  RowAttrRecord rec;
  if (!FindRowRecord(a, row, &rec) || !(rec.attrFlags & AttrBit(what))) return false;
  switch (what) {
    case kAttrStyle: out->number = rec.attrStyle; break;
    case kAttrFont: out->number = rec.attrFont; break;
    case kAttrForeColor: out->color = rec.attrForeColor; break;
    case kAttrBackColor: out->color = rec.attrBackColor; break;
    default: return false;
  }
  return true;
}

void ResizeRowAttributes(AreaRecord* a) {
  if (!a->rowAttrIndex) return;
  // Negative row counts are treated as 0, which frees the table below.
  int old = RowIndexRows(a), rows = std::max<int>(a->rowCount, 0);
  // Rows that go away take their overrides out of the in-use counts.
  for (int r = rows; r < old; ++r) {
    RowAttrRecord rec;
    if (!FindRowRecord(a, r, &rec)) continue;
    a->rowStylesInUse = int16_t(a->rowStylesInUse - bool(rec.attrFlags & kStyleBits));
    a->rowColorsInUse = int16_t(a->rowColorsInUse - bool(rec.attrFlags & kColorBits));
    rec.attrFlags = 0;
    // Flags are zeroed on the old record so a later reader cannot count it again before
    // CompactRecords drops it.
    PutRecord(a, RecordNumber(a, r), rec);
  }
  SetHandleSize(a->rowAttrIndex, Size(rows + 1) * kSlotBytes);
  // A failed resize, or no override left, frees the whole table rather than keeping a mismatched
  // index.
  if (MemError() != noErr || (a->rowStylesInUse <= 0 && a->rowColorsInUse <= 0)) {
    FreeRowAttributes(a);
    return;
  }
  // Growing zeroes the new slots. Shrinking compacts, so records of rows gone no longer use
  // numbers.
  if (rows > old)
    std::memset(DerefHandle(a->rowAttrIndex) + (old + 1) * kSlotBytes, 0, size_t(rows - old) * kSlotBytes);
  else if (rows < old) CompactRecords(a);
}

void FreeRowAttributes(AreaRecord* a) {
  ReleaseHandle(&a->rowAttrIndex);
  ReleaseHandle(&a->rowAttrRecords);
  // All three counts return to 0 together with the handles, matching the "no table" state the
  // readers expect.
  a->rowAttrCount = a->rowStylesInUse = a->rowColorsInUse = 0;
}

void InitRowAttributes(AreaRecord*) {}

// Besides the table, this disposes of the row selection bits and the drop feedback region, zeroing
// each handle.
void ReleaseRowAttributes(AreaRecord* a) {
  FreeRowAttributes(a);
  ReleaseHandle(&a->selectionBits);
  if (a->dropFeedbackRegion) DisposeRgn(a->dropFeedbackRegion);
  a->dropFeedbackRegion = 0;
}

}  // namespace gridora
