/*
 * Saves and restores an area's settings and its columns as a blob whose header holds one offset
 * per column. The layout is described once by templates that take either an Out or an In, so
 * overload resolution picks writing or reading and both directions keep the same field order.
 * SaveAreaSettings writes a placeholder header, the setting groups and each column, then rewrites
 * the header with each column's start. RestoreAreaSettings reads only the groups that the blob's
 * tag and format bytes provide into a staged copy and reads each column at its offset. It commits
 * only after every read succeeds, then clamps counts and rebuilds selection tables.
 * SaveSettingsCmd and RestoreSettingsCmd connect these to host command calls.
 */
#include "gridora/state/settings_blob.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gridora/input/choice_list.h"
#include "gridora/state/blob_io.h"
#include "platform/memory/handles.h"

namespace gridora {
namespace {

// With 255 entries a saved header is always 4 + 4 + 2 + 1020 = 1030 bytes.
constexpr int kOffsetEntries = 255;     // format 6 and later
constexpr int kOldOffsetEntries = 100;  // earlier formats
// Restore takes the first byte as v and the second as w to decide which groups are present; 6 here
// means a saved blob is read with every group.
constexpr uint8_t kFormat[4] = {6, 0, 128, 0};
// Read limits passed to GetString as max, together with each field's room; writing does not use
// them.
constexpr int kMethodMax = 31;
constexpr int kPromptMax = 81;
constexpr int kTextMax = 81;
constexpr int kDragCodeMax = 15;

// One description of the layout serves both directions: Out appends each
// field, In reads it back into the same field.
struct Out {
  // Tags passed by value only to select the overload; they hold just the stream pointer.
  BlobWriter* w;
};
struct In {
  BlobReader* r;
};

void I16(Out o, int16_t& v) { Put16(o.w, v); }
void I16(In i, int16_t& v) { v = Get16(i.r); }
void U8(Out o, uint8_t& v) { Put8(o.w, v); }
void U8(In i, uint8_t& v) { v = Get8(i.r); }
// Writing ignores room and max, so only the read side applies limits.
void Str(Out o, unsigned char* field, int, int) { PutString(o.w, field); }
void Str(In i, unsigned char* field, int room, int max) { GetString(i.r, field, room, max); }
void Raw(Out o, void* bytes, Size n) { PutRaw(o.w, bytes, n); }
void Raw(In i, void* bytes, Size n) { GetRaw(i.r, bytes, size_t(n)); }
void Color(Out o, RGBColor& c) { PutColor(o.w, c); }
void Color(In i, RGBColor& c) { c = GetColor(i.r); }
// Unused colour slots: white when written, skipped when read.
void Unused(Out o, Size n) { PutFill(o.w, 0xFF, n); }
void Unused(In i, Size n) { Skip(i.r, size_t(n)); }

// A counted field of `room` bytes stored raw: a length byte beyond the room
// from outside is cut, so the field never claims bytes it does not hold.
void RawCounted(In i, unsigned char* field, Size room) {
  GetRaw(i.r, field, size_t(room));
  // For example, room 32 with a stored length byte of 200 leaves 31.
  field[0] = uint8_t(std::min<int>(field[0], int(room) - 1));
}
// Written as the raw room bytes, length byte included, so a read copies back the same image.
void RawCounted(Out o, unsigned char* field, Size room) { PutRaw(o.w, field, room); }

template <class IO>
void Groups1To4(IO io, AreaRecord* a) {
  Unused(io, 12);
  I16(io, a->columnDividerPatternSet);
  Raw(io, a->columnDividerPattern, 8);
  Color(io, a->columnDividerColor);
  I16(io, a->rowDividerPatternSet);
  Raw(io, a->rowDividerPattern, 8);
  Color(io, a->rowDividerColor);
  I16(io, a->headerLines);
  I16(io, a->headerPadding);
  I16(io, a->rowLines);
  I16(io, a->rowPadding);
}

template <class IO>
void Groups5To10(IO io, AreaRecord* a) {
  I16(io, a->rowSelectionMode);
  I16(io, a->noSelection);
  I16(io, a->rowMoveMode);
  I16(io, a->acceptsRowMoves);
  I16(io, a->rowMoveWithData);
  I16(io, a->columnResize);
  I16(io, a->inDuring);
  I16(io, a->allowColumnLock);
  I16(io, a->hiddenColumns);
  I16(io, a->displayPixelWidth);
  I16(io, a->columnMoveMode);
  I16(io, a->acceptsColumnMoves);
  I16(io, a->hideHeaders);
  I16(io, a->areaSelectedMode);
  U8(io, a->commandKey);
  I16(io, a->showFooters);
  I16(io, a->includeHiddenColumns);
  U8(io, a->fieldDelimiter);
  U8(io, a->recordDelimiter);
  I16(io, a->lockedColumns);
  Unused(io, 6);
  I16(io, a->sortInDuring);
  I16(io, a->allowUserSort);
  I16(io, a->sortEditor);
  Str(io, a->sortEditorPrompt, sizeof a->sortEditorPrompt, kPromptMax);
  I16(io, a->showSortOrder);
  I16(io, a->footerLines);
  I16(io, a->footerPadding);
  Str(io, a->onEntryMethod, sizeof a->onEntryMethod, kMethodMax);
  Str(io, a->onExitMethod, sizeof a->onExitMethod, kMethodMax);
  I16(io, a->entryTrigger);
  I16(io, a->clickReporting);
  I16(io, a->allowReturn);
  I16(io, a->displaySeconds);
  I16(io, a->arrowKeys);
  I16(io, a->enterKeyMapping);
}

template <class IO>
void Group11(IO io, AreaRecord* a) {
  I16(io, a->cellSelectionMode);
  I16(io, a->cellMoveWithData);
  I16(io, a->cellOptimization);
}

// The drag-code sets in the record: row, column, cell sources, then row,
// column, cell destinations.
enum { kRowSrc, kColumnSrc, kCellSrc, kRowDest, kColumnDest, kCellDest };

template <class IO>
void DragCodes(IO io, AreaRecord* a, int set) {
  // Each code of one set in record order; reading caps each at kDragCodeMax.
  for (auto& code : a->dragCodes[set]) Str(io, code, sizeof code, kDragCodeMax);
}

// Group 12 and the first two values of group 13.
template <class IO>
void Group12(IO io, AreaRecord* a) {
  // The cell sets are not here: they come later in Groups13To16, so blob order differs from enum
  // order.
  for (int set : {kRowSrc, kColumnSrc, kRowDest, kColumnDest}) DragCodes(io, a, set);
  I16(io, a->dragWithOptionKey);
  I16(io, a->scrollAreaSize);
}

// The rest of group 13 and groups 14 to 16.
template <class IO>
void Groups13To16(IO io, AreaRecord* a) {
  // Read only when v is above 5.
  I16(io, a->disableRowHighlight);
  U8(io, a->decimalCharacter);
  for (int set : {kCellSrc, kCellDest}) DragCodes(io, a, set);
  I16(io, a->multiRowDrag);
  Str(io, a->onAreaEntryMethod, sizeof a->onAreaEntryMethod, kMethodMax);
  Str(io, a->onAreaExitMethod, sizeof a->onAreaExitMethod, kMethodMax);
  I16(io, a->userResizable);
  I16(io, a->minWidth);
  I16(io, a->minHeight);
  I16(io, a->maxWidth);
  I16(io, a->maxHeight);
}

// A column section up to and including `width` ...
template <class IO>
void ColumnHead(IO io, ColumnRecord& c) {
  // The only part of a column that a sibling-tag blob carries.
  I16(io, c.requestedWidth);
  RawCounted(io, c.format, sizeof c.format);
  I16(io, c.listJustification);
  I16(io, c.headerJustification);
  I16(io, c.usePictHeight);
  I16(io, c.listFont);
  I16(io, c.listSize);
  I16(io, c.listStyle);
  Str(io, c.headerText, sizeof c.headerText, kTextMax);
  I16(io, c.headerFont);
  I16(io, c.headerSize);
  I16(io, c.headerStyle);
  Color(io, c.headerForeColor);
  Color(io, c.listForeColor);
  I16(io, c.width);
}

// ... and the rest.
template <class IO>
void ColumnTail(IO io, ColumnRecord& c) {
  // Read only for the full tag; enterableFilter is stored raw at its full size.
  I16(io, c.dirty);
  I16(io, c.footerJustification);
  Color(io, c.footerForeColor);
  Str(io, c.footerText, sizeof c.footerText, kTextMax);
  I16(io, c.footerFont);
  I16(io, c.footerSize);
  I16(io, c.footerStyle);
  I16(io, c.enterabilityMode);
  Raw(io, c.enterableFilter, sizeof c.enterableFilter);
  I16(io, c.filterFlag);
  I16(io, c.booleanControls);
}

// The header has a fixed size whatever n is, so rewriting it at offset 0 overwrites only the
// header; entries from n on are 0.
void WriteHeader(BlobWriter* w, int n, const int32_t* offsets) {
  PutRaw(w, "GRD ", 4);
  PutRaw(w, kFormat, 4);
  Put16(w, int16_t(n));
  for (int i = 0; i < kOffsetEntries; ++i) Put32(w, i < n ? offsets[i] : 0);
}

// A selection table of `bits` cleared bits, replacing the old one.
void RecreateBits(Handle* h, int bits) {
  // Rounded up to whole bytes: 10 bits take 2 bytes, and negative counts take 0.
  ReleaseHandle(h);
  *h = NewHandleClear((Size(std::max(bits, 0)) + 7) / 8);
}

}  // namespace

bool SaveAreaSettings(AreaRecord* a, Handle* blob) {
  // Columns past the 255th are not saved.
  const int n = std::min(TotalColumns(a), kOffsetEntries);
  BlobWriter w;
  if (!BeginBlob(&w, Size(n) * 410 + 3648)) return false;
  // All zero on the first header write; filled as columns are written.
  int32_t offsets[kOffsetEntries] = {};
  WriteHeader(&w, n, offsets);
  Out out{&w};
  Groups1To4(out, a);
  Groups5To10(out, a);
  Group11(out, a);
  Group12(out, a);
  U8(out, a->fieldWrapper);
  Groups13To16(out, a);
  ColumnRecord* cols = Columns(a);
  // If Columns returns null, no column is written and every offset stays 0.
  for (int i = 0; i < n && cols; ++i) {
    offsets[i] = int32_t(w.offset);
    ColumnHead(out, cols[i]);
    ColumnTail(out, cols[i]);
  }
  // The header is rewritten with the real offsets, then the end is restored so FinishBlob sees the
  // whole length.
  const Size end = w.offset;
  w.offset = 0;
  WriteHeader(&w, n, offsets);
  w.offset = end;
  Handle made = FinishBlob(&w);
  if (!made) return false;

  // Into the caller's block, which keeps its old bytes when it cannot grow.
  if (*blob && IsValidHandle(*blob)) {
    // The caller's block is unlocked for the resize and gets its lock state back afterwards; the
    // new block is disposed either way and copied only when the resize succeeded.
    const int8_t state = HGetState(*blob);
    HUnlock(*blob);
    SetHandleSize(*blob, end);
    const bool ok = MemError() == noErr;
    if (ok) std::memcpy(DerefHandle(*blob), DerefHandle(made), size_t(end));
    HSetState(*blob, state);
    DisposeHandle(made);
    return ok;
  }
  *blob = made;
  return true;
}

bool RestoreAreaSettings(const void* bytes, size_t size) {
  AreaRecord* a = CurrentArea();
  BlobReader r = ReadBlob(bytes, size);
  In in{&r};
  const int32_t tag = Get32(&r);
  uint8_t format[4];
  GetRaw(&r, format, 4);
  // v and w gate the optional groups: with v 5 and w 0, Group11 is read but neither Group12 nor
  // the field wrapper; with v 5 and w 40, both are read; with v 6, everything is.
  const int v = format[0], w = format[1];
  int n = Get16(&r);
  // Older formats have 100 offset entries, so their setting groups start earlier.
  const int entries = v < 6 ? kOldOffsetEntries : kOffsetEntries;
  int32_t offsets[kOffsetEntries] = {};
  for (int i = 0; i < entries; ++i) offsets[i] = Get32(&r);
  const bool full = tag == int32_t(kAreaTag);
  // Only the full tag and the sibling tag are accepted; the sibling tag limits reading to groups 1
  // to 4 and column heads.
  if (r.failed || (!full && tag != int32_t(kSiblingAreaTag))) return false;
  const int total = TotalColumns(a);
  // For example, a blob claiming 40 columns for an area of 12 reads 12, and a negative count reads
  // none.
  n = std::clamp(n, 0, std::min(total, entries));

  // Everything is read into copies; the area changes only when the whole
  // blob was there.
  AreaRecord staged = *a;
  Groups1To4(in, &staged);
  if (full) {
    Groups5To10(in, &staged);
    if (v > 4) {
      Group11(in, &staged);
      if (w != 0 || v > 5) Group12(in, &staged);
      if (w > 32 || v > 5) U8(in, staged.fieldWrapper);
    }
    if (v > 5) Groups13To16(in, &staged);
  }
  ColumnRecord* cols = Columns(a);
  // Copies of the current columns, so fields the blob lacks (the tail, for the sibling tag) keep
  // their values.
  std::vector<ColumnRecord> columns(cols, cols + (cols ? n : 0));
  for (int i = 0; i < int(columns.size()); ++i) {
    ColumnRecord& c = columns[size_t(i)];
    // Each column is found by its offset, so its position does not depend on which groups were
    // read.
    SeekBlob(&r, size_t(uint32_t(offsets[i])));
    ColumnHead(in, c);
    if (full) ColumnTail(in, c);
    // A pop-up mode saved for another kind of column: as its command sets it.
    c.enterabilityMode = EnterabilityModeFor(ColumnArrays(a)[i].kind, c.enterabilityMode);
  }
  // A short blob leaves the area and its columns unchanged.
  if (r.failed) return false;

  // Compared before staged replaces *a.
  const bool rowModeChanged = staged.rowSelectionMode != a->rowSelectionMode;
  const bool cellModeChanged = staged.cellSelectionMode != a->cellSelectionMode;
  // For example, 5 columns with 9 hidden becomes 4 hidden, leaving columnCount 1; with no columns,
  // 0 are hidden.
  staged.hiddenColumns = int16_t(std::clamp<int>(staged.hiddenColumns, 0, std::max(total - 1, 0)));
  staged.columnCount = int16_t(total - staged.hiddenColumns);
  staged.lockedColumns = int16_t(std::clamp<int>(staged.lockedColumns, 0, std::min(total, kMaxLockedColumns)));
  // scrollAreaSize is kept between 0 and 30.
  staged.scrollAreaSize = std::clamp<int16_t>(staged.scrollAreaSize, 0, 30);
  *a = staged;
  if (!columns.empty()) std::copy(columns.begin(), columns.end(), cols);
  // A new selection mode starts with an empty selection of its own kind.
  if (rowModeChanged) {
    // A nonzero row mode gets rowCount bits; cell mode 2 gets rowCount * columnCount bits using
    // the recomputed columnCount, and other modes release the table.
    if (a->rowSelectionMode) RecreateBits(&a->selectionBits, a->rowCount);
    else ReleaseHandle(&a->selectionBits);
  }
  if (cellModeChanged) {
    if (a->cellSelectionMode == 2) RecreateBits(&a->cellSelectionBits, a->rowCount * a->columnCount);
    else ReleaseHandle(&a->cellSelectionBits);
  }
  return true;
}

void SaveSettingsCmd(const CommandCall& p) {
  void* cell = p.Arg(1);
  // A handle already in the cell's field is reused as the destination block.
  Handle blob = cell ? GetField<uint32_t>(cell, 0) : 0;
  const bool ok = SaveAreaSettings(CurrentArea(), &blob);
  // The cell is updated only on success; on failure it keeps its old handle.
  if (ok && cell) PutField<uint32_t>(cell, 0, blob);
  p.ResultLong(ok ? 1 : 0);
}

void RestoreSettingsCmd(const CommandCall& p) {
  Handle blob = p.HandleArg(1);
  // Yields 0 for a missing or invalid handle without touching the area.
  if (!blob || !IsValidHandle(blob)) return p.ResultLong(0);
  // The block is read in place; nothing allocates while it is read.
  const int8_t state = HGetState(blob);
  HLock(blob);
  const bool ok = RestoreAreaSettings(DerefHandle(blob), size_t(GetHandleSize(blob)));
  // The caller's lock state is put back whatever the result.
  HSetState(blob, state);
  p.ResultLong(ok ? 1 : 0);
}

}  // namespace gridora
