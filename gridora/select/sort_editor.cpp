// The sort editor: a modal dialog in which the user builds the area's sort
// order from its columns, then sorts by it.
#include "gridora/select/sort_editor.h"

#include <algorithm>
#include <cstring>

#include "gridora/paint/tracking.h"
#include "gridora/records/cursors.h"
#include "gridora/records/plugin_globals.h"
#include "gridora/select/sort.h"
#include "gridora/select/sort_editor_internal.h"
#include "platform/controls/controls.h"
#include "platform/graphics/quickdraw.h"
#include "platform/memory/handles.h"
#include "platform/menus/menus.h"
#include "platform/pictures/pictures.h"

namespace gridora {
namespace {

// Space kept above the dialog by Centre, so the vertical centring starts below the menu bar.
constexpr int16_t kMenuBarHeight = 20;
// The dialog's own prompt is cut to this many characters before its length goes into the first
// byte of the area's counted prompt.
constexpr size_t kPromptMax = 81;

// The item draw procedures, the filter and the column redraw callback take no editor argument, so
// they reach the running editor through this pointer; RunSortEditor sets it before Open and clears
// it after Close.
SortEditor* gEditor = nullptr;  // the editor that runs

// While the dialog waits, the host's other processes run; one may run a
// command (the current area is restored after it) or destroy the area (a
// closed window). Refreshes the area and answers whether it still exists.
bool AreaAlive(SortEditor& e) {
  // Once the handle has been found invalid, areaGone stays set, so later calls stop before
  // touching the handle again.
  if (!e.areaGone && !IsValidHandle(e.areaHandle)) e.areaGone = true;
  // Both flags stay set once set, so every later call answers false without refreshing the area.
  if (e.areaGone || e.columnsChanged) return false;
  // A command may also have moved the record (more columns).
  SetCurrentArea(e.areaHandle);
  // The record is fetched again on each call because a command run meanwhile may have moved it;
  // callers must use e.area afterwards, not a pointer kept from before.
  e.area = CurrentArea();
  // A different generation means the keys' column numbers may no longer name the same columns.
  if (e.area->columnGeneration != e.columnGeneration) e.columnsChanged = true;
  return !e.columnsChanged;
}

void DrawColumnListItem(DialogPtr, int16_t) {
  if (gEditor && AreaAlive(*gEditor)) DrawEditorColumnList(*gEditor);
}
void DrawKeyListItem(DialogPtr, int16_t) {
  if (gEditor && AreaAlive(*gEditor)) DrawEditorKeyList(*gEditor);
}
// The separator lines use only the dialog's items, not the area, so they are drawn without
// checking it.
void DrawLinesItem(DialogPtr, int16_t) {
  if (gEditor) DrawEditorLines(*gEditor);
}
// The column list's redraw callback for scroll tracking, which passes no arguments.
void DrawColumnRows() {
  if (gEditor && AreaAlive(*gEditor)) DrawEditorColumnList(*gEditor);
}

// ---- The key list --------------------------------------------------------

void InsertKey(SortEditor& e, int at, EditorKey key) {
  // A full list ignores the insert; ColumnListClick also refuses clicks once the list is full.
  if (e.keyCount >= kEditorMaxKeys) return;
  // Positions are held to 0..keyCount, so any position past the end appends.
  at = std::clamp(at, 0, e.keyCount);
  // Shifts keys at..keyCount-1 one place right, copying from the end backwards so overlapping
  // elements are not overwritten.
  std::copy_backward(e.keys + at, e.keys + e.keyCount, e.keys + e.keyCount + 1);
  e.keys[at] = key;
  ++e.keyCount;
}

void RemoveKey(SortEditor& e, int at) {
  // Moves the following keys one place left over the removed one; `at` must be below keyCount.
  std::copy(e.keys + at + 1, e.keys + e.keyCount, e.keys + at);
  --e.keyCount;
}

// A key dropped at position p of the list: a move down lands at p - 1, since
// the key leaves its own place first.
void MoveKey(SortEditor& e, int from, int p) {
  // Dropping at the key's own place or just below it changes nothing. Example: keys A, B, C with A
  // (0) dropped at 2: A is removed, leaving B, C, then inserted at 1, giving B, A, C.
  if (p >= from && p <= from + 1) return;
  EditorKey k = e.keys[from];
  RemoveKey(e, from);
  InsertKey(e, p > from ? p - 1 : p, k);
}

void StartKeys(SortEditor& e) {
  AreaRecord* a = e.area;
  e.keyCount = 0;
  // Without showSortOrder the editor starts with no keys, whatever the area's stored order holds.
  if (!a->showSortOrder) return;
  // The stored order is cleaned first, and only the n entries NormaliseSortOrder keeps are read.
  int n = NormaliseSortOrder(a);
  for (int k = 0; k < n; ++k) {
    int16_t entry = a->sortOrder[k];
    // A stored entry is a 1-based column number, negative for descending: entry -3 becomes column
    // 2 with direction 2, entry 1 becomes column 0 with direction 1.
    e.keys[e.keyCount++] = {int16_t(std::abs(entry) - 1), entry < 0 ? 2 : 1};
  }
}

// ---- Clicks --------------------------------------------------------------

void ColumnListClick(SortEditor& e, Point pt, uint32_t when) {
  // A click on the scroll bar goes to the bar alone: arrows and page parts step through
  // EditorListScrollAction while held; the thumb is tracked by the platform, and the lists are
  // redrawn only when it ends on a new value.
  if (int16_t part = e.scrollBar ? TestControl(e.scrollBar, pt) : 0) {
    int16_t before = GetControlValue(e.scrollBar);
    TrackControl(e.scrollBar, pt, part == inThumb ? nullptr : EditorListScrollAction);
    if (part == inThumb && GetControlValue(e.scrollBar) != before) RedrawEditorLists(e);
    return;
  }
  // With the maximum number of keys no column can be added, so clicks on the rows do nothing.
  if (e.keyCount >= kEditorMaxKeys || !PtInRect(pt, &e.columnListRect)) return;
  int first = e.scrollBar ? GetControlValue(e.scrollBar) : 0;
  // Row under the pointer, counted from the first row shown: with the bar at 3 and a click 32
  // pixels below the rows' top, k is 2 and the column is 5.
  int k = (pt.v - e.columnListRect.top) / kEditorRowHeight;
  int column = first + k;
  // Clicks below the last column, or on a column that cannot become a key, are ignored.
  if (column >= e.area->columnCount || !EditorColumnAvailable(e, column)) return;
  e.highlightedColumn = column;
  RedrawEditorLists(e);
  // A second click on the same column within the double-click time appends it as an ascending key
  // without dragging; lastClickedColumnRow and lastClickTime are recorded after every accepted
  // click for this test.
  if (column == e.lastClickedColumnRow && when - e.lastClickTime <= GetDblTime()) {
    InsertKey(e, e.keyCount, {int16_t(column), 1});
  } else {
    // Otherwise the row is dragged; a drop on the key list inserts it ascending at the marker's
    // position, and any other drop adds nothing.
    EditorDrop drop = TrackEditorDrag(e, EditorRowRect(e.columnListRect, k), pt);
    if (drop.position >= 0) InsertKey(e, drop.position, {int16_t(column), 1});
  }
  e.highlightedColumn = -1;
  e.lastClickedColumnRow = column;
  e.lastClickTime = when;
  RedrawEditorLists(e);
}


void KeyListClick(SortEditor& e, Point pt) {
  if (!PtInRect(pt, &e.keyListRect)) return;
  int row = (pt.v - e.keyListRect.top) / kEditorRowHeight;
  if (row >= e.keyCount) return;
  Rect r = EditorRowRect(e.keyListRect, row);
  // A click on the direction icon flips the key between ascending and descending, but only when
  // the button is released inside the icon.
  if (pt.h >= r.right - kEditorIconWidth) {
    Rect icon = {r.top, int16_t(r.right - kEditorIconWidth), r.bottom, r.right};
    if (TrackAsButton(icon, nullptr) == Tracked::kInside) e.keys[row].direction = e.keys[row].direction == 2 ? 1 : 2;
    RedrawEditorLists(e);
    return;
  }
  // Any other click drags the key: a drop in the key list moves it, a drop elsewhere in the dialog
  // after the pointer moved removes it, and a drop outside the dialog leaves it where it was.
  e.highlightedKey = row;
  RedrawEditorLists(e);
  EditorDrop drop = TrackEditorDrag(e, r, pt);
  if (drop.position >= 0) MoveKey(e, row, drop.position);
  else if (drop.position == kDropOutsideList && drop.moved) RemoveKey(e, row);
  e.highlightedKey = -1;
  RedrawEditorLists(e);
}

// OK and Clear are inactive while the key list is empty.
void UpdateButtons(SortEditor& e) {
  bool active = e.keyCount > 0;
  // buttonsActive remembers the last state set, so the buttons are re-hilited only when it
  // changes; 255 dims a control and 0 activates it.
  if (active == e.buttonsActive) return;
  e.buttonsActive = active;
  for (Handle b : {e.okButton, e.clearButton})
    if (b) HiliteControl(b, active ? 0 : 255);
}

// Runs for each event ModalDialog handles: it keeps the buttons in step with the keys, handles
// clicks on both lists itself and turns keys into items. Answering true with item 0 reaches the
// loop's default case, which does nothing.
bool Filter(DialogPtr d, EventRecord* ev, int16_t* itemHit) {
  if (!gEditor || d != gEditor->dialog) return false;
  SortEditor& e = *gEditor;
  SetPort(d);
  // A lost area or changed columns end the dialog as a cancel would.
  if (!AreaAlive(e)) {
    *itemHit = kEditorCancel;  // nothing left to sort
    return true;
  }
  UpdateButtons(e);
  switch (ev->what) {
    case mouseDown: {
      Point pt = ev->where;
      GlobalToLocal(&pt);
      Rect port;
      GetPortBounds(d, &port);
      *itemHit = 0;
      // Clicks outside the dialog beep and are swallowed.
      if (!PtInRect(pt, &port)) {
        SysBeep(1);
        return true;
      }
      Rect box;
      int16_t type;
      Handle control;
      GetDialogItem(d, kEditorColumnList, &type, &control, &box);
      if (PtInRect(pt, &box)) {
        ColumnListClick(e, pt, ev->when);
        *itemHit = kEditorColumnList;
        return true;
      }
      GetDialogItem(d, kEditorKeyList, &type, &control, &box);
      if (PtInRect(pt, &box)) {
        KeyListClick(e, pt);
        *itemHit = kEditorKeyList;
        return true;
      }
      // Returning false lets ModalDialog track the buttons itself.
      return false;  // the buttons
    }
    case keyDown:
    case autoKey: {
      // Return or Enter (3) chooses OK, and Escape (27) or Command-period chooses Cancel; every
      // other key is swallowed with item 0.
      char c = char(ev->message & charCodeMask);
      *itemHit = 0;
      if (c == '\r' || c == 3) *itemHit = kEditorOk;
      if (c == 27 || (c == '.' && (ev->modifiers & cmdKey))) *itemHit = kEditorCancel;
      return true;
    }
    default: return false;
  }
}

// ---- Opening and closing -------------------------------------------------

// Centred horizontally on the main screen and vertically below the menu bar.
void Centre(DialogPtr d) {
  Rect screen{0, 0, 768, 1024}, bounds;
  ScreenContaining(Point{1, 1}, &screen);
  GetWindowBounds(d, &bounds);
  int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
  // The space below the menu bar is split evenly, and a dialog taller than that space is put right
  // under the bar. Example: screen height 768 and dialog height 300 give a top of 20 + (748 - 300)
  // / 2 = 244.
  int top = screen.top + kMenuBarHeight;
  MoveWindow(d, int16_t(screen.left + (screen.right - screen.left - w) / 2),
             int16_t(top + std::max(0, (screen.bottom - top - h) / 2)), true);
}

bool Open(SortEditor& e) {
  // Dialog 1 of the plug-in's bundle; when it cannot be made, nothing runs and RunSortEditor
  // answers 0.
  e.dialog = GetNewDialog(LookupBundleId(FourCC("DLOG"), 1));
  if (!e.dialog) return false;
  Centre(e.dialog);
  SetPort(e.dialog);
  ShowWindow(e.dialog);
  AreaRecord* a = e.area;
  // A prompt stored in the area replaces the dialog's own; an empty one takes the dialog's prompt,
  // so later openings show the same text.
  if (a->sortEditorPrompt[0]) {
    SetDialogItemText(e.dialog, kEditorPrompt,
                      std::string(reinterpret_cast<const char*>(a->sortEditorPrompt + 1), a->sortEditorPrompt[0]));
  } else {
    std::string own = GetDialogItemText(e.dialog, kEditorPrompt).substr(0, kPromptMax);
    a->sortEditorPrompt[0] = uint8_t(own.size());
    std::memcpy(a->sortEditorPrompt + 1, own.data(), own.size());
  }
  int16_t type;
  Handle control;
  Rect box;
  GetDialogItem(e.dialog, kEditorOk, &type, &e.okButton, &box);
  GetDialogItem(e.dialog, kEditorClear, &type, &e.clearButton, &box);
  GetDialogItem(e.dialog, kEditorColumnList, &type, &control, &box);
  // The scroll bar covers the frame's right side; the rows end left of it.
  Rect bar = {box.top, int16_t(box.right - kScrollBarWidth), box.bottom, box.right};
  // The rows lie one pixel inside the frame on the top, left and bottom, and end at the bar's left
  // edge.
  e.columnListRect = {int16_t(box.top + 1), int16_t(box.left + 1), int16_t(box.bottom - 1),
                      int16_t(box.right - kScrollBarWidth)};
  // Maximum columnCount - 15 lets the bar's value, the first row shown, bring the last column to
  // the bottom row; with 15 or fewer columns it is 0.
  e.scrollBar = NewControl(e.dialog, &bar, nullptr, true, 0, 0,
                           int16_t(std::max(a->columnCount - kEditorShownRows, 0)), scrollBarProc, 0);
  GetDialogItem(e.dialog, kEditorKeyList, &type, &control, &box);
  e.keyListRect = box;
  InsetRect(&e.keyListRect, 1, 1);
  // Icons 1 to 3 of the bundle fill icons[0..2], in the order the SortEditor field gives; any that
  // is missing is skipped when drawing.
  for (int i = 0; i < 3; ++i) e.icons[i] = GetIcon(LookupBundleId(FourCC("ICON"), int16_t(i + 1)));
  SetUserItemProc(e.dialog, kEditorColumnList, DrawColumnListItem);
  SetUserItemProc(e.dialog, kEditorKeyList, DrawKeyListItem);
  SetUserItemProc(e.dialog, kEditorSeparator, DrawLinesItem);
  // Platform tracking gives the scroll action procedure only the control and part, so the list is
  // registered here for it to find.
  e.list = {e.scrollBar, e.columnListRect, DrawColumnRows};
  SetEditorColumnList(&e.list);
  // Keys are loaded before the buttons are set, so OK and Clear start active only when there are
  // keys.
  StartKeys(e);
  UpdateButtons(e);
  return true;
}

void Close(SortEditor& e) {
  // The list is unregistered before its bar is disposed, and the bar before the dialog that holds
  // it.
  SetEditorColumnList(nullptr);
  for (Handle& icon : e.icons)
    if (icon) DisposeHandle(icon);
  if (e.scrollBar) DisposeControl(e.scrollBar);
  DisposeDialog(e.dialog);
}

// The keys as the area's sort order, then the sort. An open entry ends
// first; one that refuses keeps the order as it was, unsorted.
bool Apply(SortEditor& e) {
  if (!EntryGivesWay(CurrentArea(), true) || !AreaAlive(e)) return false;
  AreaRecord* a = CurrentArea();
  // Keys become 1-based column numbers, negative for descending, with a 0 after the last one; with
  // all 15 keys the loop ends without writing a 0. Example: column 0 descending then column 4
  // ascending give -1, 5, 0.
  for (int k = 0; k < kEditorMaxKeys; ++k) {
    if (k >= e.keyCount) {
      a->sortOrder[k] = 0;
      break;
    }
    int16_t n = int16_t(e.keys[k].column + 1);
    a->sortOrder[k] = e.keys[k].direction == 2 ? int16_t(-n) : n;
  }
  // The record SortAreaLocked answers is not used, and `a` is not read after it.
  SortAreaLocked(a);
  return true;
}

}  // namespace

int RunSortEditor(AreaRecord* a) {
  PluginGlobals* g = Globals();
  // Only one editor runs at a time; a second call answers -1 without touching the port.
  if (!g || g->sortEditorOpen) return -1;
  g->sortEditorOpen = 1;
  // Port, clip and pen are saved here and restored once the dialog is gone, since the dialog and
  // its drawing change them.
  GrafPtr savedPort = CurrentPort();
  RgnHandle savedClip = NewRgn();
  GetClip(savedClip);
  PenState savedPen;
  GetPenState(&savedPen);
  SetArrowCursor();

  SortEditor e;
  e.area = a;
  // The handle comes from the current area, so `a` must be the current area's record.
  e.areaHandle = gCurrentArea.handle;
  e.columnGeneration = a->columnGeneration;
  gEditor = &e;
  if (Open(e)) {
    while (!e.done) {
      int16_t item = 0;
      ModalDialog(Filter, &item);
      // A closed dialog or a lost area ends the loop before the item is acted on, and nothing is
      // sorted.
      if (!IsDialog(e.dialog) || !AreaAlive(e)) break;
      switch (item) {
        case kEditorOk:
          // OK with no keys does nothing, in step with the dimmed button.
          if (e.keyCount > 0) e.accepted = e.done = true;
          break;
        case kEditorCancel: e.done = true; break;
        case kEditorClear:
          // Clear empties only the key list; the area's stored order is written only by Apply.
          e.keyCount = 0;
          RedrawEditorLists(e);
          break;
        default: break;
      }
    }
    // The area is checked once more, and a refusing entry turns accepted back to false, so the
    // answer becomes 0.
    if (e.accepted && AreaAlive(e)) e.accepted = Apply(e);
    Close(e);
  }
  gEditor = nullptr;
  SetPort(savedPort);
  SetClip(savedClip);
  DisposeRgn(savedClip);
  SetPenState(&savedPen);
  // Globals are fetched again rather than reused, and the flag is cleared only when they are still
  // there.
  if ((g = Globals())) g->sortEditorOpen = 0;
  // 1 only when accepted and sorted with the area and its columns intact; everything else answers
  // 0.
  return e.accepted && !e.areaGone && !e.columnsChanged ? 1 : 0;
}

// An editor already open (-1) counts as not sorted.
bool RunSortEditorDialog(AreaRecord* a) { return RunSortEditor(a) == 1; }

}  // namespace gridora
