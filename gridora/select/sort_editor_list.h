// The sort editor's list of columns: rows 15 pixels high under a scroll bar
// whose arrows and page parts the platform's tracking steps with the
// exported action procedure HandleArrayScrollBar.
#pragma once
#include <cstdint>

#include "platform/core/mactypes.h"

namespace gridora {

constexpr int kEditorRowHeight = 15;
constexpr int kEditorPageRows = 14;

struct EditorColumnList {
  Handle scrollBar;    // value: the first row shown
  Rect listRect;       // the rows, without the bar
  void (*drawList)();  // draws every row shown (clip set to listRect)
};

// The list of the editor that runs (nullptr when none does).
void SetEditorColumnList(const EditorColumnList* list);
// One step of `part` on the running editor's list: arrows move one row
// (and scroll the pixels), pages 14 rows; the list is redrawn when the
// value changed.
void EditorListScrollAction(Handle control, int16_t part);

}  // namespace gridora
