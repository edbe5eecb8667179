#include "gridora/commands/copy_rows.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gridora/fields/field_mode.h"
#include "gridora/records/column_formats.h"
#include "gridora/records/field_window.h"
#include "gridora/records/plugin_globals.h"
#include "host/host_arrays.h"
#include "host/host_calls.h"
#include "platform/alerts/alerts.h"
#include "platform/bits/bits.h"
#include "platform/clipboard/scrap.h"
#include "platform/memory/handles.h"
#include "platform/resources/resources.h"

namespace gridora {
namespace {

constexpr size_t kTextElementMax = 256;  // characters a text element gives
constexpr int kCopyWindowRows = 64;      // records a field-mode copy loads at a time

void AppendCounted(std::string* out, ConstStringPtr s) { out->append(reinterpret_cast<const char*>(s + 1), s[0]); }

// The format's first character minus "0" picks the host's date form.
int DateFormatNumber(ConstStringPtr format) { return format[0] ? format[1] - '0' : 0; }

// The value of element `index` of column i as the area shows it.
void AppendValue(const AreaRecord* a, int i, int32_t index, std::string* out) {
  const ColumnRecord& c = Columns(a)[i];
  const ColumnArray& d = ColumnArrays(const_cast<AreaRecord*>(a))[i];
  ConstStringPtr f = c.format;
  unsigned char text[256] = {0};
  if (d.kind == kTypeBooleanArray) {
    if (!c.arrayRef || index / 8 >= d.bytes) return;
    // Two counted labels one after the other: the format itself is the true
    // label, the false label follows it inside the field.
    const unsigned char* label = f;
    if (!hostbridge::BooleanElement(d.data, index)) {
      const size_t at = size_t(1) + f[0];
      if (at >= sizeof c.format || at + f[at] >= sizeof c.format) return;
      label = f + at;
    }
    AppendCounted(out, label);
    return;
  }
  const char* e = hostbridge::ElementAt(d, index);
  if (!e) return;
  switch (d.kind) {
    case kTypeRealArray:
    case hostbridge::kKindReal8: {
      const double v = GetField<double>(e, 0);
      hostbridge::ValueToText(kTypeReal, &v, f, 0, text);
      break;
    }
    case kTypeIntegerArray: {
      const int16_t v = GetField<int16_t>(e, 0);
      hostbridge::ValueToText(kTypeInteger, &v, f, 0, text);
      break;
    }
    case kTypeLongintArray: {
      const int32_t v = GetField<int32_t>(e, 0);
      // "&/n-": a time format that leaves zero empty.
      if (v == 0 && f[0] >= 4 && f[1] == '&' && f[2] == '/' && f[4] == '-') return;
      hostbridge::ValueToText(kTypeLongint, &v, f, 0, text);
      break;
    }
    case kTypeDateArray: {
      int16_t date[3];
      std::memcpy(date, e, sizeof date);
      if (f[0] >= 2 && f[2] == '-' && !date[0] && !date[1] && !date[2]) return;
      hostbridge::ValueToText(kTypeDate, date, f, DateFormatNumber(f), text);
      break;
    }
    case kTypeTextArray: {
      const int16_t length = GetField<int16_t>(e, 0);
      const Handle h = GetField<uint32_t>(e, 2);
      const Size have = h ? GetHandleSize(h) : 0;
      const size_t n = std::min<size_t>({size_t(std::max<int16_t>(length, 0)), size_t(have), kTextElementMax});
      if (n) out->append(DerefHandle(h), n);
      return;
    }
    case kTypeStringArray: {
      const int room = d.elementSize;
      unsigned char value[256] = {0};
      value[0] = uint8_t(std::min<int>(uint8_t(e[0]), std::max(room - 1, 0)));
      std::memcpy(value + 1, e + 1, value[0]);
      if (!f[0]) AppendCounted(out, value);
      else {
        ApplyPlaceholderFormat(value, f, text);
        AppendCounted(out, text);
      }
      return;
    }
    default:  // pictures and anything else copy as empty fields
      return;
  }
  AppendCounted(out, text);
}

bool RowSelected(const AreaRecord* a, int row) {
  if (!a->selectionBits || row < 0) return false;
  const Size bytes = GetHandleSize(a->selectionBits);
  if (row / 8 >= bytes) return false;
  return BitTst(DerefHandle(a->selectionBits), row);
}

// Field mode: the record window holds only the records around the visible
// rows. A row outside it is copied after loading a run of records from that
// row on (the window then starts there); false when the host cannot load.
bool LoadRunFrom(AreaRecord* a, int row) {
  a->firstRow = int16_t(row);
  const int last = std::min(row + kCopyWindowRows, int(a->rowCount)) - 1;
  return LoadRecordWindow(a, row, last, 0) == 0 && FieldModeSlot(CurrentArea(), row) >= 0;
}

// The window over the visible rows again, as before the copy; when the host
// cannot load it, it holds no row (nothing shows a record at a wrong row).
void LoadVisibleAgain(int16_t firstRow) {
  AreaRecord* a = CurrentArea();
  a->firstRow = firstRow;
  if (!LoadVisibleRecords(a)) {
    a = CurrentArea();
    if (FieldModeInfo* info = FieldInfoOf(a)) info->windowCapacity = 0;
  }
}

// Appends one row to the text block; false when the block cannot grow.
bool AppendRow(const AreaRecord* a, int row, Handle text) {
  std::string line;
  AppendRowText(a, row, &line);
  return PtrAndHand(line.data(), text, Size(line.size())) == noErr;
}

void ShowClipboardFailure() {
  Str255 message = {0};
  static const unsigned char kEmpty[1] = {0};
  GetIndString(message, LookupBundleId(FourCC("STR#"), 6), 1);
  ParamText(message, kEmpty, kEmpty, kEmpty);
  Alert(LookupBundleId(FourCC("ALRT"), 1));
}

}  // namespace

void AppendRowText(const AreaRecord* a, int row, std::string* out) {
  const int columns = a->includeHiddenColumns ? TotalColumns(a) : a->columnCount;
  if (!Columns(a)) return;
  // The row's element: in field mode its slot in the record window (none
  // when the window does not hold it: empty fields, never another record's).
  const int slot = FieldModeSlot(a, row);
  for (int i = 0; i < columns; ++i) {
    if (a->fieldWrapper) out->push_back(char(a->fieldWrapper));
    if (slot >= 0) AppendValue(a, i, slot + 1, out);
    if (a->fieldWrapper) out->push_back(char(a->fieldWrapper));
    out->push_back(char(i == columns - 1 ? a->recordDelimiter : a->fieldDelimiter));
  }
}

void CopySelectedRows(AreaRecord* a) {
  ZeroScrap();
  std::vector<int> rows;
  for (int row = 0; row < a->rowCount; ++row)
    if (RowSelected(a, row)) rows.push_back(row);
  if (rows.empty() && a->currentRow >= 0 && a->currentRow < a->rowCount) rows.push_back(a->currentRow);
  Handle text = NewHandle(0);
  if (!text) return;
  const int16_t firstRow = a->firstRow;
  bool windowMoved = false;
  for (int row : rows) {
    if (FieldInfoOf(a) && FieldModeSlot(a, row) < 0) {
      windowMoved = true;
      const bool loaded = LoadRunFrom(a, row);
      a = CurrentArea();
      if (!loaded) break;  // the rows gathered so far are copied
    }
    // Rows gathered before memory ran short are still copied.
    if (!AppendRow(a, row, text)) break;
  }
  if (windowMoved) LoadVisibleAgain(firstRow);
  const Size n = GetHandleSize(text);
  if (n > 0) {
    HLock(text);
    if (PutScrap(int32_t(n), FourCC("TEXT"), DerefHandle(text)) != noErr) ShowClipboardFailure();
  }
  DisposeHandle(text);
}

}  // namespace gridora
