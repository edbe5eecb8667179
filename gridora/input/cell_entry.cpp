#include "gridora/input/cell_entry.h"

#include <algorithm>
#include <cstring>

#include "gridora/input/boolean_entry.h"
#include "gridora/input/entry_editing.h"
#include "gridora/input/entry_fields.h"
#include "gridora/input/entry_popup.h"
#include "gridora/input/entry_values.h"
#include "gridora/input/picture_entry.h"
#include "gridora/paint/paint.h"
#include "gridora/records/area_window.h"
#include "gridora/records/cell_attributes.h"
#include "gridora/records/cursors.h"
#include "gridora/records/field_window.h"
#include "host/host_variables.h"
#include "platform/graphics/quickdraw.h"
#include "platform/memory/handles.h"
#include "platform/text/text.h"
#include "platform/windows/windows.h"

namespace gridora {
namespace {

constexpr uint8_t kHostBoolean = 6;  // the host's boolean value type

// The port and colours of the area's window with the entry cell's font and
// colours, given back when it goes.
class EntryDrawing {
 public:
  explicit EntryDrawing(AreaRecord* a) {
    GetPort(&saved_);
    if (a->window) SetPort(a->window);
    font_ = GetPortTextFont(CurrentPort());
    size_ = GetPortTextSize(CurrentPort());
    face_ = GetPortTextFace(CurrentPort());
    scope_ = new PaintScope;
    if (a->entryColumn >= 0) SelectCellAttributes(a, a->entryColumn, a->entryRow);
  }
  ~EntryDrawing() {
    delete scope_;
    TextFont(font_);
    TextSize(size_);
    TextFace(face_);
    SetPort(saved_);
  }
  EntryDrawing(const EntryDrawing&) = delete;
  EntryDrawing& operator=(const EntryDrawing&) = delete;

 private:
  GrafPtr saved_ = nullptr;
  PaintScope* scope_ = nullptr;
  int16_t font_ = 0, size_ = 0, face_ = 0;
};

// The entry's handle holds the editing record's address itself, not the record.
constexpr Size kEditorPointerSize = sizeof(TEPtr);  // NOLINT(bugprone-sizeof-expression): the pointer is the datum

void StoreEditor(AreaRecord* a, TEPtr te) {
  ReleaseHandle(&a->entryText);
  if (!te) return;
  Handle h = NewHandle(kEditorPointerSize);
  a = CurrentArea();
  if (!h) return TEDispose(te);
  std::memcpy(DerefHandle(h), &te, kEditorPointerSize);
  a->entryText = h;
}

Rect CellRect(AreaRecord* a, int column, int row) {
  int top = RowTop(a, row);
  const ColumnRecord& c = Columns(a)[column];
  return Rect{int16_t(top), a->columnEdge[column], int16_t(top + a->rowHeight),
              int16_t(std::min<int>(a->columnEdge[column] + c.width, a->listRect.right))};
}

int32_t ArrayKind(AreaRecord* a, int column) { return ColumnArrays(a)[column].kind; }

// The methods, with inEntryMethod set while they run.
// `loaded`: -1 outside field mode, else whether the row's record is loaded.
void RunEntryMethod(AreaRecord* a, int reason, int loaded) {
  if (!a->onEntryMethod[0]) return;
  Handle text = hostbridge::NewCellEntryCallText(a->onEntryMethod, a->areaName, reason, loaded);
  a = CurrentArea();
  a->inEntryMethod = 1;
  hostbridge::ExecuteStatement(text);
  CurrentArea()->inEntryMethod = 0;
}

bool ExitMethodAccepts(AreaRecord* a, int reason) {
  if (!a->onExitMethod[0]) return true;
  Handle text = hostbridge::NewCellExitCallText(a->onExitMethod, a->areaName, reason);
  a = CurrentArea();
  a->inEntryMethod = 1;
  hostbridge::VarRecord result;
  bool asked = hostbridge::EvaluateFunction(text, &result);
  CurrentArea()->inEntryMethod = 0;
  // Only a boolean false refuses; an exit method that fails lets the entry go.
  return !(asked && result.type() == kHostBoolean && result.bytes[2] == 0);
}

// Scrolls the cell into view (the locked columns never scroll).
void ScrollToCell(AreaRecord* a, int column, int row) {
  int dc = 0, dr = 0;
  if (column >= a->lockedColumns) {
    if (column < a->firstColumn) dc = column - a->firstColumn;
    else if (a->scrolledOut[column] || column > a->lastColumn) dc = column - a->firstScrollColumn;
    int scrolled = a->firstScrollColumn - a->lockedColumns;
    dc = std::clamp(dc, -scrolled, a->hScrollMax - scrolled);
  }
  if (row < a->firstRow) dr = row - a->firstRow;
  else if (row > a->lastRow) dr = row - a->lastRow;
  if (dc || dr) ScrollBy(a, dc, dr);
}

// An entry takes the place of the selection: it is cleared, and the list is
// repainted without its highlight.
void ClearSelectionForEntry(AreaRecord* a) {
  bool shown = true;
  auto clearBits = [](Handle bits) {
    if (bits) std::memset(DerefHandle(bits), 0, size_t(GetHandleSize(bits)));
  };
  if (a->cellSelectionMode == 1) {
    shown = a->currentCellRow >= 0;
    a->currentCellRow = a->currentCellColumn = -1;
  } else if (a->cellSelectionMode == 2) {
    clearBits(a->cellSelectionBits);
  } else if (a->rowSelectionMode != 0) {
    clearBits(a->selectionBits);
    a->selectionAnchor = a->selectionEnd = 0;
    a->currentRow = 0;
  } else {
    shown = a->currentRow >= 0;
    a->currentRow = -1;
  }
  if (shown) RepaintRowsNow(a);
}

// The editor's rectangles and record over the cell, loaded with its value.
void OpenEditor(AreaRecord* a, int reason) {
  int column = a->entryColumn, row = a->entryRow;
  Rect r = CellRect(a, column, row);
  r.left = int16_t(r.left + 1);
  if (a->rowDividerPatternSet) r.bottom = int16_t(r.bottom - 1);
  r.right = std::min<int16_t>(r.right, int16_t(a->listRect.right - 1));
  a->entryRect = r;
  int32_t kind = ArrayKind(a, column);
  if (kind == kTypeBooleanArray || kind == kTypePictureArray) {
    EntryDrawing drawing(a);
    if (kind == kTypePictureArray) {
      a->entryKind = kEntryPicture;
      OpenPictureEntry(a);
      return;
    }
    a->entryKind = kEntryBoolean;
    bool value;
    {
      ArraysLock lock(a);
      const ColumnArray& d = ColumnArrays(a)[column];
      int element = EntryElement(a, row);
      value = d.data && element > 0 && element / 8 < d.bytes && hostbridge::BooleanElement(d.data, element);
    }
    OpenBooleanEditor(a, value);
    return;
  }
  const ColumnRecord& c = Columns(a)[column];
  Rect view = r;
  if (c.enterabilityMode == 2 || c.enterabilityMode == 3) {
    view.right = int16_t(view.right - 20);  // the pop-up zone stays outside the editor
  } else if (column + 1 == a->lockedColumns) {
    a->entryRect.right = int16_t(a->entryRect.right - 1);  // the divider after the locked columns
    view.right = a->entryRect.right;
  }
  if (a->rowLines == 1) view.left = int16_t(view.left + 1);
  EntryDrawing drawing(a);
  FontInfo fi;
  GetFontInfo(&fi);
  Rect dest = view;
  dest.left = int16_t(dest.left + a->rowInset - 1);
  dest.top = int16_t(dest.top + a->rowBaseline - fi.ascent);
  a->entryKind = kEntryText;
  TEPtr te = TENew(&dest, &view);
  TESetWrap(ArrayKind(a, column) == kTypeTextArray && a->allowReturn, te);
  TESetAlignment(teFlushLeft, te);
  std::string text;
  {
    ArraysLock lock(a);
    text = EntryValueText(a, column, EntryElement(a, row));
    if (ArrayKind(a, column) == kTypeStringArray) te->maxLength = EntryStringLimit(a, column);
  }
  TESetText(text.data(), int32_t(text.size()), te);
  if (reason != kEntryClick) {
    TESetSelect(a->pendingSelStart, a->pendingSelEnd, te);
  }
  a->pendingSelStart = 0;
  a->pendingSelEnd = 32767;
  TEActivate(te);
  StoreEditor(a, te);
}

// Repaints the cell in its ordinary look over where the editor was.
void RepaintCell(AreaRecord* a, int column, int row, const Rect& where) {
  if (!a->window || row < a->firstRow || row > a->lastRow || row >= a->rowCount) return;
  if (column < 0 || column >= a->columnCount) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(a->window);
  // Painted here and now: a pending update need not paint it again (unless
  // a new layout is pending, which may put something else there).
  if (!a->layoutPending && !a->reinitPending) ValidRect(&where);
  ArraysLock lock(a);
  {
    PaintScope scope;
    ClipRect(&where);
    SelectCellAttributes(a, column, row);
    EraseRect(&where);
    DrawCellValue(a, row, column, CellRect(a, column, row));
  }
  SetPort(saved);
}

void DisposeEditor(AreaRecord* a) {
  ++a->entryGeneration;
  a->entryRecord = 0;
  a->entryOpen = 0;
  a->lastEntryRow = a->entryRow;
  a->lastEntryColumn = a->entryColumn;
  a->entryRow = a->entryColumn = -1;
  a->entryModified = 0;
  if (TEPtr te = EntryEditor(a)) TEDispose(te);
  ReleaseHandle(&a->entryText);
  ReleaseHandle(&a->undoCopy);
  a->undoTaken = 0;
  DisposeBooleanEditor(a);
  a->entryKind = kEntryText;
}

// The direction a skip moves in, from the reason the entry opened with.
int SkipDirection(AreaRecord* a, int reason) {
  switch (reason) {
    case kEntryAfterSkip: return a->lastSkipDirection;
    case kEntryNext: return kDirNext;
    case kEntryPrevious: return kDirPrevious;
    case kEntryBelow: return kDirDown;
    case kEntryAbove: return kDirUp;
    default: return kDirNone;
  }
}

int ReasonOfDirection(int direction) {
  switch (direction) {
    case kDirNext: return kEntryNext;
    case kDirPrevious: return kEntryPrevious;
    case kDirDown: return kEntryBelow;
    case kDirUp: return kEntryAbove;
    default: return kEntryGoTo;
  }
}

// Moves to the next enterable cell in a direction after closing the entry.
void Navigate(AreaRecord* a, int direction) {
  int column = a->entryColumn, row = a->entryRow;
  int reason = ReasonOfDirection(direction);
  if (!EndEntry(a, reason)) return;
  a = CurrentArea();
  if (NextEnterableCell(a, &column, &row, direction)) BeginCellEntry(a, column, row, reason);
}

}  // namespace

// Entry mode -> what opens an entry by the pointer, which clicks are
// reported (1 at once, 2 single clicks after the double-click interval and
// double clicks at once).
constexpr int kEntryModes = 8;
constexpr int16_t kTrigger[kEntryModes] = {0, 0, 1, 2, 3, 4, 5, 6};
constexpr int16_t kReporting[kEntryModes] = {1, 2, 0, 1, 2, 2, 2, 2};

void SetEntryMode(AreaRecord* a, int mode) {
  if (mode < 0 || mode >= kEntryModes) mode = 1;  // another mode counts as 1
  a->entryTrigger = kTrigger[mode];
  a->clickReporting = kReporting[mode];
}

int EntryModeOf(const AreaRecord* a) {
  for (int m = 0; m < kEntryModes; ++m)
    if (kTrigger[m] == a->entryTrigger && kReporting[m] == a->clickReporting) return m;
  return 1;
}

// A new area has entry mode 0: no entry by the pointer, single clicks
// reported at once.
void InitEntryState(AreaRecord* a) {
  SetEntryChangeHandler(EndEntryForChange);
  SetEntryMode(a, 0);
  a->entryRow = a->entryColumn = -1;
  a->lastEntryRow = a->lastEntryColumn = -1;
  a->pendingSelStart = 0;
  a->pendingSelEnd = 32767;
  a->decimalCharacter = '.';
}

void ReleaseEntryState(AreaRecord* a) {
  if (TEPtr te = EntryEditor(a)) TEDispose(te);
  ReleaseHandle(&a->entryText);
  ReleaseHandle(&a->undoCopy);
  DisposeBooleanEditor(a);
  a->entryOpen = 0;
}

TEPtr EntryEditor(const AreaRecord* a) {
  if (!a->entryText || GetHandleSize(a->entryText) < kEditorPointerSize) return nullptr;
  TEPtr te = nullptr;
  std::memcpy(&te, DerefHandle(a->entryText), kEditorPointerSize);
  return te;
}

bool IsCellEnterable(AreaRecord* a, int column, int row) {
  if (column < 0 || column >= a->columnCount || row < 0 || row >= a->rowCount) return false;
  if (!FieldColumnEnterable(a, column)) return false;
  if (!Columns(a)[column].arrayRef) return false;
  AttrValue v;
  if (GetCellAttribute(a, column, row, kAttrEnterable, &v)) return v.number != 0;
  int16_t mode = Columns(a)[column].enterabilityMode;
  return mode == 1 || mode == 3;
}

bool NextEnterableCell(AreaRecord* a, int* column, int* row, int direction) {
  int cols = a->columnCount, rows = a->rowCount;
  if (cols <= 0 || rows <= 0) return false;
  int c = *column, r = *row;
  for (long steps = long(cols) * rows; steps > 0; --steps) {
    switch (direction) {
      case kDirPrevious:
        if (--c < 0) {
          c = cols - 1;
          r = r > 0 ? r - 1 : rows - 1;
        }
        break;
      case kDirNext:
        if (++c >= cols) {
          c = 0;
          r = r + 1 < rows ? r + 1 : 0;
        }
        break;
      case kDirUp: r = r > 0 ? r - 1 : rows - 1; break;
      case kDirDown: r = r + 1 < rows ? r + 1 : 0; break;
      default: return false;
    }
    if (IsCellEnterable(a, c, r)) {
      *column = c;
      *row = r;
      return true;
    }
  }
  return false;
}

int PrepareEntryCell(AreaRecord* a, int column, int row) {
  ++a->entryGeneration;
  a->entryColumn = int16_t(column);
  a->entryRow = int16_t(row);
  if (FieldInfoOf(a)) return LoadEntryRecord(a, row) ? 1 : 0;
  ArraysLock lock(a);
  const ColumnArray& d = ColumnArrays(a)[column];
  hostbridge::CopyArrayElement(d, row + 1, d, 0);
  return -1;
}

void BeginCellEntry(AreaRecord* a, int column, int row, int reason) {
  // Skips and go-tos asked by the entry method move on; each cell is tried at
  // most once per cell of the area, so methods that always skip end it.
  for (long hops = long(std::max<int>(a->columnCount, 1)) * std::max<int>(a->rowCount, 1) + 1; hops > 0; --hops) {
    if (a->entryOpen || !IsCellEnterable(a, column, row)) return;
    const int loaded = PrepareEntryCell(a, column, row);
    a = CurrentArea();
    const int32_t generation = a->entryGeneration;
    RunEntryMethod(a, reason, loaded);
    a = CurrentArea();
    if (a->destroyPending) {  // the method closed the area's window: no entry, no go-to
      a->gotoPending = a->skipRequested = a->cancelRequested = 0;
      a->entryRow = a->entryColumn = -1;
      return;
    }
    // The cell changed under the method (its column, its row, the records):
    // the entry was discarded and opens nowhere.
    if (a->entryGeneration != generation) return;
    if (loaded == 0) a->cancelRequested = 1;  // a record that did not load takes no entry
    if (a->gotoPending) {
      a->gotoPending = a->skipRequested = a->cancelRequested = 0;
      a->entryRow = a->entryColumn = -1;
      column = a->gotoColumn;
      row = a->gotoRow;
      reason = kEntryGoTo;
      continue;
    }
    if (a->skipRequested) {
      a->skipRequested = 0;
      a->cancelRequested = 0;
      int direction = SkipDirection(a, reason);
      a->lastSkipDirection = int16_t(direction);
      a->entryRow = a->entryColumn = -1;
      if (!direction || !NextEnterableCell(a, &column, &row, direction)) return;
      reason = kEntryAfterSkip;
      continue;
    }
    if (a->cancelRequested) {
      a->cancelRequested = 0;
      a->entryRow = a->entryColumn = -1;
      return;
    }
    a->entryOpen = 1;
    a->entryModified = 0;
    ClearSelectionForEntry(a);
    a = CurrentArea();
    ScrollToCell(a, column, row);
    a = CurrentArea();
    OpenEditor(a, reason);
    return;
  }
}

void OpenEntryAt(AreaRecord* a, int row, int column, const EventRecord& how) {
  // A cell that takes no entry ignores the click altogether.
  if (!IsCellEnterable(a, column, row)) return;
  if (a->pendingEvent == kPendingSingleClick) a->pendingEvent = kPendingNone;
  BeginCellEntry(a, column, row, kEntryClick);
  a = CurrentArea();
  if (!a->entryOpen || a->entryRow != row || a->entryColumn != column || !EntryEditor(a)) return;
  // The same click places the caret in the new text editor.
  SetPluginCursor(kTextCursor);
  EntryTakesClick(a, how);
}

bool EndEntry(AreaRecord* a, int reason) {
  if (!a->entryOpen) return true;
  // A method cannot close the entry under itself, nor a click under a pop-up.
  if (a->inEntryMethod || a->entryHeld) return false;
  const int32_t generation = a->entryGeneration;
  if (!CommitCellValue(a)) return false;
  a = CurrentArea();
  const bool accepted = ExitMethodAccepts(a, reason);
  a = CurrentArea();
  // The window closed while the exit method ran: the area goes with its
  // entry, and nothing goes on.
  if (a->destroyPending) return false;
  // The exit method may have changed the columns or rows: the entry was then
  // discarded under it. A record gone while the entry was open keeps no entry
  // open, whatever the method answers.
  if (a->entryGeneration == generation) {
    if (!accepted && a->entryRecord >= 0) return false;
    CloseEntryEditor(a);
  }
  if (a->gotoPending) {
    a->gotoPending = 0;
    BeginCellEntry(a, a->gotoColumn, a->gotoRow, kEntryGoTo);
    return false;
  }
  return true;
}

bool CommitCellValue(AreaRecord* a) {
  TEPtr te = EntryEditor(a);
  int column = a->entryColumn, row = a->entryRow;
  // A cell that went away takes nothing (the change that removed it ended
  // the entry first; this is the last guard).
  if (row < 0 || row >= a->rowCount || column < 0 || column >= a->columnCount) return true;
  if (a->entryKind == kEntryText && !te) return true;
  // In field mode the cell's record-window element takes the value first;
  // a row scrolled out of the window is brought back.
  if (EntryElement(a, row) <= 0) ScrollToCell(a, column, row);
  a = CurrentArea();
  bool stored = true;
  if (a->entryKind != kEntryPicture) {  // a picture changed in place already
    ArraysLock lock(a);
    int element = EntryElement(a, row);
    const ColumnArray& d = ColumnArrays(a)[column];
    if (a->entryKind == kEntryText) {
      stored = element <= 0 || StoreEntryText(a, column, element, TEGetText(te));
    } else if (d.data && element > 0 && element / 8 < d.bytes) {
      hostbridge::SetBooleanElement(d.data, element, BooleanEntryValue(a));
    }
  }
  if (!stored) {
    // A value the column cannot hold: the entry stays open with the text
    // selected, and the cell keeps its old value.
    SysBeep(2);
    EntryDrawing drawing(a);
    TESelectAll(te);
    return false;
  }
  return !FieldInfoOf(a) || WriteEntryField(a, column, row);
}

bool EntryFilterAccepts(AreaRecord* a, uint8_t c, int column) {
  const ColumnRecord& col = Columns(a)[column];
  if (c == kReturnChar && ArrayKind(a, column) == kTypeTextArray && a->allowReturn) return true;
  return (col.enterableFilter[c / 8] & (0x80 >> (c % 8))) != 0;
}

void CompileEntryFilter(ColumnRecord* c, ConstStringPtr filter) {
  int n = filter[0];
  if (!n) return;
  std::memset(c->enterableFilter, 0, sizeof c->enterableFilter);
  auto add = [&](int from, int to) {
    for (int k = from; k <= to; ++k) c->enterableFilter[k / 8] |= uint8_t(0x80 >> (k % 8));
  };
  for (int k : {8, 28, 29, 30, 31}) add(k, k);
  int i = 1;
  if (filter[1] == '~') c->filterFlag = 1, ++i;
  else if (filter[1] == '&') c->filterFlag = 0, ++i;
  if (i > n) return;
  switch (filter[i]) {
    case '9': add('0', '9'); break;
    case 'A': add('A', 'Z'); break;
    case 'a': add('a', 'z'), add('A', 'Z'); break;
    case '@': add('a', 'z'), add('A', 'Z'), add('0', '9'); break;
    case '"': {
      auto sep = [&](int k) { return k > n || filter[k] == ';' || filter[k] == '"'; };
      for (int k = i + 1; k <= n; ++k) {
        if (k + 2 <= n && filter[k + 1] == '-' && sep(k + 3)) {
          add(std::min(filter[k], filter[k + 2]), std::max(filter[k], filter[k + 2]));
          k += 3;
        } else if (sep(k + 1) && filter[k] != ';' && filter[k] != '"') {
          add(filter[k], filter[k]);
          k += 1;
        }
      }
      break;
    }
    default: break;
  }
}

bool EntryTakesKey(AreaRecord* a, const EventRecord& ev) {
  if (!a->entryOpen) return false;
  TEPtr te = EntryEditor(a);
  uint8_t c = uint8_t(ev.message & charCodeMask);
  bool shift = (ev.modifiers & shiftKey) != 0;
  int direction = kDirNone;
  if (c == kTabChar) direction = shift ? kDirPrevious : kDirNext;
  else if (c == kReturnChar) direction = shift ? kDirUp : kDirDown;
  else if (c == kEnterChar && a->enterKeyMapping == 1) direction = shift ? kDirPrevious : kDirNext;
  else if (c == kEnterChar && a->enterKeyMapping == 2) direction = shift ? kDirUp : kDirDown;
  else if (a->arrowKeys && c >= kLeftArrowChar && c <= kDownArrowChar) {
    const int arrows[] = {kDirPrevious, kDirNext, kDirUp, kDirDown};
    direction = arrows[c - kLeftArrowChar];
  }
  bool typedReturn = c == kReturnChar && ArrayKind(a, a->entryColumn) == kTypeTextArray && a->allowReturn;
  if (direction == kDirPrevious || direction == kDirNext) {
    Navigate(a, direction);
    return true;
  }
  if ((direction == kDirUp || direction == kDirDown) && !typedReturn) {
    if (a->rowCount > 1) Navigate(a, direction);
    return true;
  }
  if (a->entryKind == kEntryBoolean) {
    EntryDrawing drawing(a);
    BooleanEntryKey(a, c);
    return true;
  }
  if (a->entryKind == kEntryPicture) {
    if (c == kBackspaceChar) PictureEntryCommand(a, kAreaClear);
    return true;
  }
  if (!te || !EntryFilterAccepts(a, c, a->entryColumn)) return true;
  bool moves = c >= kLeftArrowChar && c <= kDownArrowChar;
  if (!moves && c != kBackspaceChar && c != kDeleteChar && ArrayKind(a, a->entryColumn) == kTypeStringArray &&
      te->selStart == te->selEnd && int32_t(TEGetText(te).size()) >= te->maxLength) {
    SysBeep(2);
    return true;
  }
  if (Columns(a)[a->entryColumn].filterFlag && c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
  // The first change of a typing run keeps the text as it was for undo.
  if (!moves && !a->undoTaken) {
    TakeEntryUndoCopy(a);
    a = CurrentArea();
    a->undoTaken = 1;
  }
  std::string before = TEGetText(te);
  EntryDrawing drawing(a);
  TEKey(c, ev.modifiers, te);
  if (TEGetText(te) != before) a->entryModified = 1;
  return true;
}

bool EntryTakesClick(AreaRecord* a, const EventRecord& ev) {
  if (!a->entryOpen) return false;
  Point p = ev.where;
  if (!PtInRect(p, &a->entryRect)) return false;
  if (a->entryKind == kEntryBoolean) {
    EntryDrawing drawing(a);
    BooleanEntryClick(a, p);
  } else if (TEPtr te = EntryEditor(a)) {
    if (PtInRect(p, &te->viewRect)) {
      EntryDrawing drawing(a);
      TEClick(p, (ev.modifiers & shiftKey) != 0, te);
    } else {
      PopupChoice(a, a->entryColumn, a->entryRow, p, false);  // the pop-up zone
    }
  }
  return true;
}

void EntryPostDraw(AreaRecord* a) {
  if (!a->entryOpen) return;
  EntryDrawing drawing(a);
  if (a->entryKind == kEntryBoolean) DrawBooleanEditor(a);
  else if (a->entryKind == kEntryPicture) FramePictureEntry(a, false);
  else if (TEPtr te = EntryEditor(a)) {
    EraseRect(&te->viewRect);
    TEUpdate(&te->viewRect, te);
    if (Columns(a)[a->entryColumn].enterabilityMode == 3) {
      ClipRect(&a->entryRect);
      DrawPopupArrow(a, CellRect(a, a->entryColumn, a->entryRow));
    }
  }
}

void EntryIdle(AreaRecord* a) {
  if (!a->entryOpen) return;
  EntryDrawing drawing(a);
  if (a->entryKind == kEntryPicture) FramePictureEntry(a, true);
  else if (TEPtr te = EntryEditor(a)) TEIdle(te);
}

void ResumePendingEntry(AreaRecord* a) {
  if (a->entryOpen || !a->gotoPending || a->inEntryMethod) return;
  a->gotoPending = 0;
  BeginCellEntry(a, a->gotoColumn, a->gotoRow, kEntryGoTo);
}

bool EntrySetsCursor(AreaRecord* a, Point where) {
  if (!a->entryOpen || !PtInRect(where, &a->entryRect)) return false;
  TEPtr te = EntryEditor(a);
  if (te && PtInRect(where, &te->viewRect)) SetPluginCursor(kTextCursor);
  else SetArrowCursor();
  return true;
}

void EntryFollowArea(AreaRecord* a, int16_t dh, int16_t dv) {
  if (!a->entryOpen) return;
  OffsetRect(&a->entryRect, dh, dv);
  if (TEPtr te = EntryEditor(a)) TEMove(dh, dv, te);
  MoveBooleanEditor(a, dh, dv);
}

// The pop-up choice's way into and out of an entry (it also opens cells
// typing cannot: enterability mode 2).

void RunCellEntryMethod(AreaRecord* a, int reason, int loaded) { RunEntryMethod(a, reason, loaded); }

bool RunCellExitMethod(AreaRecord* a, int reason) { return ExitMethodAccepts(a, reason); }

void OpenHiddenEditor(AreaRecord* a) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  if (a->window) {
    SetPort(a->window);
    Rect none{0, 0, 0, 0};
    ClipRect(&none);  // the editor is never shown: its drawing is clipped away
  }
  OpenEditor(a, kEntryPopupOpened);
  if (a->window) {
    Rect port;
    GetPortBounds(CurrentPort(), &port);
    ClipRect(&port);
  }
  SetPort(saved);
}

void ReplaceEntryText(AreaRecord* a, const std::string& text) {
  TEPtr te = EntryEditor(a);
  if (!te) return;
  TakeEntryUndoCopy(a);  // the choice is undone as one step
  EntryDrawing drawing(a);
  TESetSelect(0, 32767, te);
  TEDelete(te);
  TEInsert(text.data(), int32_t(text.size()), te);
  a->entryModified = 1;
}

void CloseEntryEditor(AreaRecord* a) {
  int column = a->entryColumn, row = a->entryRow;
  Rect where = a->entryRect;
  DisposeEditor(a);
  RepaintCell(a, column, row, where);
  a->skipRequested = a->cancelRequested = 0;
  if (a->sortAfterEntry) {
    // The re-sort a layout put off for the entry happens at the next one.
    a->sortAfterEntry = 0;
    a->layoutPending = 1;
    if (a->window && !a->reinitPending) InvalidateRect(a, &a->areaRect);
  }
}

void DiscardEntry(AreaRecord* a) {
  if (!EntryInUse(a)) return;
  ReleaseEntryRecord(a);
  a = CurrentArea();
  a->gotoPending = a->skipRequested = a->cancelRequested = 0;
  if (a->entryOpen) {
    CloseEntryEditor(a);
    return;
  }
  ++a->entryGeneration;  // an entry being opened: its method's holder stops
  a->entryRow = a->entryColumn = -1;
  a->entryRecord = 0;
}

bool EndEntryForChange(AreaRecord* a, bool stoppable) {
  if (!EntryInUse(a)) return true;
  // A method, a hook or a pop-up holds the entry: its value goes nowhere,
  // and the holder finds the entry gone when it gets control back.
  if (!a->entryOpen || a->inEntryMethod || a->entryHeld) {
    DiscardEntry(a);
    return true;
  }
  // At rest: it ends as EndEntry ends it, while its cell is still there. A
  // go-to names a cell by position, which the change makes stale.
  const int32_t generation = a->entryGeneration;
  a->gotoPending = 0;
  const bool committed = CommitCellValue(a);
  a = CurrentArea();
  bool accepted = committed;
  if (committed) {
    accepted = ExitMethodAccepts(a, kEntryCommandEnd);
    a = CurrentArea();
  }
  if (a->entryGeneration != generation) {  // ended under the exit method
    a->gotoPending = 0;
    return true;
  }
  if (!accepted && stoppable && a->entryRecord >= 0) return false;
  // The change goes ahead: a value the cell took stays there; one it refused
  // goes nowhere.
  if (committed) CloseEntryEditor(a);
  else DiscardEntry(a);
  CurrentArea()->gotoPending = 0;
  return true;
}

}  // namespace gridora
