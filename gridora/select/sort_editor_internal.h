// The sort editor's state, shared by its event handling (sort_editor.cpp)
// and its drawing and drag tracking (sort_editor_draw.cpp).
#pragma once
#include <cstdint>

#include "gridora/records/area_record.h"
#include "gridora/select/sort_editor_list.h"
#include "platform/dialogs/dialogs.h"

namespace gridora {

constexpr int kEditorMaxKeys = 15;
constexpr int kEditorShownRows = 15;  // rows of the column list
constexpr int kEditorIconWidth = 16;  // the direction icon at a key's right end

// Items of the editor's dialog.
enum EditorItem : int16_t {
  kEditorOk = 1,
  kEditorCancel,
  kEditorClear,
  kEditorColumnList,
  kEditorKeyList,
  kEditorPrompt,
  kEditorSeparator,
};

struct EditorKey {
  int16_t column;     // 0-based
  int32_t direction;  // 1 ascending, 2 descending
};

struct SortEditor {
  AreaRecord* area = nullptr;
  Handle areaHandle = 0;  // to notice an area destroyed while the dialog waited
  bool areaGone = false;
  // The area's column generation when the editor opened: keys name columns
  // by number, so columns changed meanwhile (a hook, another process) make
  // them stale, and the editor then closes without sorting.
  int32_t columnGeneration = 0;
  bool columnsChanged = false;
  DialogPtr dialog = nullptr;
  Handle scrollBar = 0;
  Rect columnListRect{}, keyListRect{};  // the rows, inside the frames
  Handle okButton = 0, clearButton = 0;
  Handle icons[3] = {0, 0, 0};  // insertion marker, ascending, descending
  EditorKey keys[kEditorMaxKeys]{};
  int keyCount = 0;
  bool accepted = false, done = false;
  int lastClickedColumnRow = -1;
  uint32_t lastClickTime = 0;
  int highlightedColumn = -1, highlightedKey = -1;  // rows shown inverted
  bool buttonsActive = true;
  EditorColumnList list{};
};

// Row k (from 0) of a list's rows.
Rect EditorRowRect(const Rect& list, int k);

// Whether a column may become a key: not a picture, sortable in field mode,
// not a key already.
bool EditorColumnAvailable(const SortEditor& e, int column);

// Drawing (into the dialog, which is the current port).
void DrawEditorColumnList(SortEditor& e);
void DrawEditorKeyList(SortEditor& e);
void DrawEditorLines(SortEditor& e);
// Both lists again, each clipped to itself.
void RedrawEditorLists(SortEditor& e);

// Where a dragged row was let go.
constexpr int kDropOutsideList = -1;  // inside the dialog, off the key list
constexpr int kDropOutsideDialog = -2;
struct EditorDrop {
  int position;  // 0..keyCount in the key list, or one of the above
  bool moved;    // the pointer left the point it was pressed at
};
// Follows the pointer while the button is down from a press at `start`
// (local), an outline of `row` following it and the insertion marker shown
// while it is over the key list.
EditorDrop TrackEditorDrag(SortEditor& e, const Rect& row, Point start);

}  // namespace gridora
