/*
 * Keeps the grid area's records: the current-area pointer, taken from its handle, the column
 * records and their defaults, the resizing of both blocks, and the locking of the column arrays.
 * An area block is made current with SetCurrentArea while it is locked. After anything that may
 * resize the block, RefindCurrentArea takes the record again, and ResizeAreaRecord does so itself.
 * Column functions count columns from the column block's handle size or from TotalColumns, and
 * clamp their ranges to that count. Column-array data addresses are filled only between
 * LockColumnArrays and UnlockColumnArrays.
 */
#include "gridora/records/area_record.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/plugin_abi.h"
#include "platform/memory/handles.h"
#include "platform/resources/resources.h"
#include "platform/strings/pstrings.h"
#include "platform/text/text.h"

namespace gridora {

CurrentAreaState gCurrentArea = {0, nullptr};

void SetCurrentArea(Handle area) {
  gCurrentArea.handle = area;
  // The record pointer is the block's current address, so it goes stale if the block moves or is
  // resized.
  gCurrentArea.record = reinterpret_cast<AreaRecord*>(DerefHandle(area));
}

namespace {
EntryChangeHandler gEntryChangeHandler = nullptr;
}  // namespace

void SetEntryChangeHandler(EntryChangeHandler handler) { gEntryChangeHandler = handler; }

bool EntryGivesWay(AreaRecord* a, bool stoppable) {
  // With no entry in use, or no handler installed, the change always goes ahead.
  if (!EntryInUse(a) || !gEntryChangeHandler) return true;
  return gEntryChangeHandler(a, stoppable);
}

void RefindCurrentArea() {
  // A zero or disposed handle leaves the stale record pointer as it was.
  if (gCurrentArea.handle && IsValidHandle(gCurrentArea.handle)) SetCurrentArea(gCurrentArea.handle);
}

ColumnRecord* Columns(const AreaRecord* a) {
  if (!a->columnBlock) return nullptr;
  return reinterpret_cast<ColumnRecord*>(DerefHandle(a->columnBlock));
}

namespace {

constexpr RGBColor kBlack = {0, 0, 0};
constexpr RGBColor kWhite = {0xFFFF, 0xFFFF, 0xFFFF};

void CopyCounted(unsigned char* dst, int room, const unsigned char* src) {
  // Copies at most room - 1 characters and the length byte. With a 32-byte field and a
  // 60-character source, 31 characters are kept. A null source gives an empty string.
  int n = src ? std::min<int>(src[0], room - 1) : 0;
  dst[0] = uint8_t(n);
  if (n) std::memcpy(dst + 1, src + 1, size_t(n));
}

int16_t Number(ConstStringPtr s) {
  int32_t v = 0;
  StringToNum(s, &v);
  // Values outside 16 bits are pinned to the nearest limit rather than wrapped.
  return int16_t(std::clamp<int32_t>(v, -32768, 32767));
}

}  // namespace

void ColumnLetters(int index, unsigned char* out) {
  if (index < 26) {
    out[0] = 1;
    out[1] = uint8_t('A' + index);
  } else {
    out[0] = 2;
    // Two letters: the quotient picks the first and the remainder the second. For 255: 255/26 = 9
    // gives 'I', and 255%26 = 21 gives 'V', making "IV". For 27 the result is "AB".
    out[1] = uint8_t('A' - 1 + index / 26);
    out[2] = uint8_t('A' + index % 26);
  }
}

bool PlatformFontLookup(ConstStringPtr name, int16_t* number) {
  // The counted name is turned into a NUL-terminated string for FindFontNumber.
  std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
  return FindFontNumber(text.c_str(), number);
}

int16_t FontNumberOrGeneva(ConstStringPtr name, FontLookup lookup) {
  static const unsigned char kGeneva[] = "\x06geneva";
  int16_t number = 0;
  if (lookup && lookup(name, &number)) return number;
  // A failed lookup may have written to number, so it is reset. If even "geneva" is not found, the
  // result is 0.
  number = 0;
  if (lookup) lookup(kGeneva, &number);
  return number;
}

ColumnDefaults LoadColumnDefaults(int16_t listId, FontLookup lookup) {
  Str255 s[9];
  // Items 1 to 9 of the list fill s[0] to s[8] in the order the header file documents.
  for (int i = 0; i < 9; ++i) GetIndString(s[i], listId, int16_t(i + 1));
  ColumnDefaults d;
  d.headerFont = FontNumberOrGeneva(s[0], lookup);
  d.headerSize = Number(s[1]);
  d.headerStyle = Number(s[2]);
  d.listFont = FontNumberOrGeneva(s[3], lookup);
  d.listSize = Number(s[4]);
  d.listStyle = Number(s[5]);
  d.footerFont = FontNumberOrGeneva(s[6], lookup);
  d.footerSize = Number(s[7]);
  d.footerStyle = Number(s[8]);
  // Only sizes below 1 fall back, to 12 for headers and 10 for the list and footers. Styles are
  // kept as read.
  if (d.headerSize < 1) d.headerSize = 12;
  if (d.listSize < 1) d.listSize = 10;
  if (d.footerSize < 1) d.footerSize = 10;
  return d;
}

void CreateColumns(AreaRecord* a, int first, int last, const ColumnDefaults& d) {
  ColumnRecord* cols = Columns(a);
  int total = int(GetHandleSize(a->columnBlock) / Size(sizeof(ColumnRecord)));
  // A block with no master pointer makes the call do nothing.
  if (!cols) return;
  first = std::max(first, 0);
  // The range is clipped to the records the block actually holds. For example, 0..99 on a
  // 28-record block becomes 0..27.
  last = std::min(last, total - 1);
  for (int i = first; i <= last; ++i) {
    ColumnRecord& c = cols[i];
    // Each column is first reset to all zeros, so fields not set below start at 0 or null.
    c = ColumnRecord{};
    c.dirty = 1;
    c.listFont = d.listFont;
    c.listSize = d.listSize;
    c.listStyle = d.listStyle;
    c.headerFont = d.headerFont;
    c.headerSize = d.headerSize;
    c.headerStyle = d.headerStyle;
    c.footerFont = d.footerFont;
    c.footerSize = d.footerSize;
    c.footerStyle = d.footerStyle;
    // The header text defaults to the column's letters from its 0-based index.
    ColumnLetters(i, c.headerText);
    c.headerForeColor = c.listForeColor = c.footerForeColor = kBlack;
    c.headerBackColor = c.listBackColor = c.footerBackColor = kWhite;
    c.enterabilityMode = 1;
    c.popupKind = 5;
    std::memset(c.enterableFilter, 0xFF, sizeof c.enterableFilter);
  }
}

OSErr ResizeColumnBlock(AreaRecord* a, int n) {
  if (n < 0 || n > kMaxColumns) return paramErr;
  // The block's lock state is saved, and the block is unlocked so the memory manager may move it
  // while it grows. The saved state is then restored, so a locked block comes back locked.
  int8_t state = HGetState(a->columnBlock);
  if (MemError()) return MemError();
  HUnlock(a->columnBlock);
  SetHandleSize(a->columnBlock, Size(n) * Size(sizeof(ColumnRecord)));
  OSErr err = MemError();
  HSetState(a->columnBlock, state);
  return err;
}

OSErr ResizeAreaRecord(int n) {
  if (n < 0 || n > kMaxColumns) return paramErr;
  Handle h = gCurrentArea.handle;
  int8_t state = HGetState(h);
  // A failure to read the state returns at once, before the block is touched.
  if (MemError()) return MemError();
  HUnlock(h);
  SetHandleSize(h, AreaBlockSize(n));
  OSErr err = MemError();
  HSetState(h, state);
  // The block is locked whatever its earlier state, and the record is taken again because the
  // block may have moved.
  HLock(h);
  SetCurrentArea(h);
  return err;
}

void MoveColumns(AreaRecord* a, int from, int to, int count) {
  ColumnRecord* cols = Columns(a);
  int total = int(GetHandleSize(a->columnBlock) / Size(sizeof(ColumnRecord)));
  // Any range that would reach past the block's records is ignored whole rather than clipped.
  if (!cols || count <= 0 || from < 0 || to < 0 || from + count > total || to + count > total) return;
  // memmove, because the source and target ranges may overlap when columns shift by fewer than
  // count places.
  std::memmove(&cols[to], &cols[from], size_t(count) * sizeof(ColumnRecord));
}

void FreeColumns(AreaRecord* a, int first, int last) {
  ColumnRecord* cols = Columns(a);
  if (!cols) return;
  int total = int(GetHandleSize(a->columnBlock) / Size(sizeof(ColumnRecord)));
  ColumnArray* arrays = ColumnArrays(a);
  for (int i = std::max(first, 0); i <= std::min(last, total - 1); ++i) {
    // A choice list converted to 8-byte reals is the area's own copy.
    if (cols[i].popupData && cols[i].popupKind == kTypeRealArray && arrays[i].kind == hostbridge::kKindReal8) {
      DisposeHandle(cols[i].popupData);
      cols[i].popupData = 0;
    }
  }
}

void ClampColumnRange(const AreaRecord* a, int* first, int* count) {
  int total = TotalColumns(a);
  *first = std::clamp(*first, 0, std::max(total - 1, 0));
  if (total <= 0) {
    *count = 0;
    return;
  }
  *count = std::clamp(*count, 1, 15);
  if (*first + *count > total) *count = total - *first;
}

void ColumnRange(const AreaRecord* a, int* first, int* last) {
  int total = TotalColumns(a);
  // With no columns the range is empty (last = first - 1). A negative first means every column,
  // and otherwise the range is the single column first, clipped to the last one.
  if (total <= 0) {
    *first = 0;
    *last = -1;
  } else if (*first < 0) {
    *first = 0;
    *last = total - 1;
  } else {
    *first = std::min(*first, total - 1);
    *last = *first;
  }
}

bool LockColumnArrays(AreaRecord* a) {
  int total = TotalColumns(a);
  ColumnRecord* cols = Columns(a);
  if (total <= 0 || !cols) return false;
  ColumnArray* arrays = ColumnArrays(a);
  for (int i = 0; i < total; ++i) {
    // Columns with no array are skipped, and their descriptors are left as they were.
    if (!cols[i].arrayRef) continue;
    HLock(cols[i].arrayRef);
    // The descriptor keeps its kind and gets its address and size from the locked array.
    hostbridge::DescribeArray(cols[i].arrayRef, arrays[i].kind, &arrays[i]);
  }
  return true;
}

void UnlockColumnArrays(AreaRecord* a) {
  int total = TotalColumns(a);
  ColumnRecord* cols = Columns(a);
  if (total <= 0 || !cols) return;
  ColumnArray* arrays = ColumnArrays(a);
  for (int i = 0; i < total; ++i) {
    if (!cols[i].arrayRef) continue;
    HUnlock(cols[i].arrayRef);
    // The address is only good while locked.
    arrays[i].data = nullptr;
    // The kind survives unlocking; only the address and byte count are cleared.
    arrays[i].bytes = 0;
  }
}

void InitAreaRecord(AreaRecord* a, const unsigned char* name) {
  Handle columns = a->columnBlock;
  Handle region = a->updateRegion;
  *a = AreaRecord{};
  a->tag = kAreaTag;
  a->updateRegion = region;
  a->columnBlock = columns;
  CopyCounted(a->areaName, sizeof a->areaName, name);
  a->reinitPending = 1;
  a->widthResetPending = 1;
  a->currentRow = -1;
  a->clickedColumn = -1;

  a->rowMoveWithData = 1;
  a->columnResize = 1;
  a->allowColumnLock = 1;
  a->commandKey = '\\';
  a->fieldDelimiter = '\t';
  a->recordDelimiter = '\r';
  a->verticalBarShown = 1;
  a->hScrollShown = 1;
  // -2 here and -1 in currentRow and the other indices are distinct "none" values, not row
  // numbers.
  a->pendingRow = -2;
  a->allowUserSort = 1;
  a->sortIndicatorColumn = -1;
  a->headerLines = 1;
  a->headerPadding = 2;
  a->rowLines = 1;
  a->footerLines = 1;
  a->footerPadding = 2;
  a->cellMoveWithData = 1;
  a->cellOptimization = 10;
  a->hostParameter91 = 1;
  a->upperRightColor = a->nextToFooterColor = a->lowerLeftColor = a->lowerRightColor = kWhite;
}

void ReleaseHandle(Handle* h) {
  // Clearing *h makes a second call on the same field do nothing.
  if (*h) DisposeHandle(*h);
  *h = 0;
}

}  // namespace gridora
