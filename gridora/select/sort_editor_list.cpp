/*
 * Steps the sort editor's column-list scroll bar for the platform's control tracking, which hands
 * the action procedure only the control and the part. SetEditorColumnList registers the running
 * list, and EditorListScrollAction acts only on that list's own bar: it moves the value one row or
 * one page within 0..maximum, scrolls the pixels for single-row steps, and redraws the rows
 * through the list's callback, clipped to the rows.
 */
#include "gridora/select/sort_editor_list.h"

#include <algorithm>

#include "platform/controls/controls.h"
#include "platform/graphics/quickdraw.h"

namespace gridora {
namespace {
const EditorColumnList* gList = nullptr;
}

void SetEditorColumnList(const EditorColumnList* list) { gList = list; }

void EditorListScrollAction(Handle control, int16_t part) {
  if (!gList || control != gList->scrollBar || !IsValidControlHandle(control)) return;
  int value = GetControlValue(control), max = GetControlMaximum(control), next = value;
  switch (part) {
    case inUpButton: next = value > 0 ? value - 1 : value; break;
    case inDownButton: next = value < max ? value + 1 : value; break;
    case inPageUp: next = std::max(value - kEditorPageRows, 0); break;
    case inPageDown: next = std::min(value + kEditorPageRows, max); break;
    default: return;
  }
  if (next == value) return;
  SetControlValue(control, int16_t(next));
  RgnHandle saved = NewRgn();
  GetClip(saved);
  if (part == inUpButton || part == inDownButton) {
    RgnHandle exposed = NewRgn();
    // Arrows shift the existing pixels by one row before the redraw; moving from 3 to 4 scrolls
    // them up 15 pixels.
    ScrollRect(&gList->listRect, 0, int16_t((value - next) * kEditorRowHeight), exposed);
    DisposeRgn(exposed);
  }
  ClipRect(&gList->listRect);
  if (gList->drawList) gList->drawList();
  SetClip(saved);
  DisposeRgn(saved);
}

}  // namespace gridora
