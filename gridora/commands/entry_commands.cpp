// Commands 65 to 75: the entry's filter, methods and options, where it is,
// and what methods ask of it while they run.
#include <algorithm>
#include <cstring>

#include "gridora/input/cell_entry.h"

namespace gridora {
namespace {

// StoreName copies at most this many characters of a counted method name.
constexpr int kMethodNameMax = 31;

// Copies a counted name and cuts it to kMethodNameMax characters: a 40-character name is stored
// with length byte 31 and its first 31 characters.
void StoreName(unsigned char* out, ConstStringPtr name) {
  int n = std::min<int>(name[0], kMethodNameMax);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, name + 1, size_t(n));
}

}  // namespace

void SetEntryFilterCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  // The column parameter is 1-based; ColumnRange turns it into the inclusive range first..last
  // that the loop compiles the filter into.
  int first = p.Int(1) - 1, last = 0;
  ColumnRange(a, &first, &last);
  ConstStringPtr filter = p.Counted(2);
  for (int i = first; i <= last; ++i) CompileEntryFilter(&Columns(a)[i], filter);
}

void SetEntryMethodsCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  StoreName(a->onEntryMethod, p.Counted(1));
  StoreName(a->onExitMethod, p.Counted(2));
}

void SetEntryOptionsCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  SetEntryMode(a, p.Int(1));
  a->allowReturn = p.Int(2) != 0;
  a->displaySeconds = p.Int(3) != 0;
  a->arrowKeys = p.Int(4) != 0;
  a->enterKeyMapping = p.Int(5);
  ConstStringPtr decimal = p.Counted(6);
  // An empty string keeps the current decimal character; otherwise only its first character is
  // used.
  if (decimal[0]) a->decimalCharacter = decimal[1];
  a->useModernPopup = p.Int(7) != 0;
}

void GetEntryCellCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  // Cells are stored 0-based and returned 1-based.
  p.SetInt(1, int16_t(a->entryColumn + 1));
  p.SetInt(2, int16_t(a->entryRow + 1));
}

void GetLastEntryCellCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  p.SetInt(1, int16_t(a->lastEntryColumn + 1));
  p.SetInt(2, int16_t(a->lastEntryRow + 1));
}

void GetEntryModifiedCmd(const CommandCall& p) { p.ResultLong(CurrentArea()->entryModified); }

void GotoCellCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  int column = p.Int(1) - 1, row = p.Int(2) - 1;
  // A cell that cannot be entered leaves any earlier pending go-to unchanged.
  if (!IsCellEnterable(a, column, row)) return;
  a->gotoPending = 1;
  a->gotoColumn = int16_t(column);
  a->gotoRow = int16_t(row);
  // Outside the methods, with no entry open, the named cell opens at once;
  // an open entry keeps the go-to until it ends.
  if (!a->inEntryMethod && !a->entryOpen) ResumePendingEntry(a);
}

void SkipCellCmd(const CommandCall&) {
  AreaRecord* a = CurrentArea();
  // Outside an entry method the command has no effect.
  if (a->inEntryMethod) a->skipRequested = 1;
}

void EndEntryCmd(const CommandCall&) {
  AreaRecord* a = CurrentArea();
  // Inside an entry method the entry is not ended here; the request is only recorded in
  // cancelRequested.
  if (a->inEntryMethod) {
    a->cancelRequested = 1;
    return;
  }
  EndEntry(a, kEntryCommandEnd);
}

void SetEntrySelectionCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  int32_t start = p.Long(1) - 1, end = p.Long(2) - 1;
  TEPtr te = a->entryOpen ? EntryEditor(a) : nullptr;
  // During a method with an open editor the selection applies at once; otherwise it is kept,
  // 0-based and clamped to 0..32767, for later use. For example, a start of 0 becomes -1 and is
  // then held at 0.
  if (a->inEntryMethod && te) {
    TESetSelect(start, end, te);
    return;
  }
  a->pendingSelStart = std::clamp<int32_t>(start, 0, 32767);
  a->pendingSelEnd = std::clamp<int32_t>(end, 0, 32767);
}

void GetEntrySelectionCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  TEPtr te = a->entryOpen ? EntryEditor(a) : nullptr;
  bool inside = a->inEntryMethod && te;
  // Positions are returned 1-based; both are 0 outside a method or with no entry open.
  p.SetLong(1, inside ? te->selStart + 1 : 0);
  p.SetLong(2, inside ? te->selEnd + 1 : 0);
}

}  // namespace gridora
