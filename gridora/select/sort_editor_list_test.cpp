/*
 * Checks EditorListScrollAction against a real scroll bar with maximum 20: a run of arrow and page
 * parts must keep the value within 0..20, and the draw callback must run once for each change in
 * value and not otherwise. It then checks that a different control, or no registered list, leaves
 * the value unchanged.
 */
#include "gridora/select/sort_editor_list.h"

#include <gtest/gtest.h>

#include "platform/controls/controls.h"
#include "platform/events/events.h"
#include "platform/windows/windows.h"

using namespace gridora;

namespace {

int gDraws = 0;
void CountDraw() { ++gDraws; }

TEST(EditorColumnListScroll, ArrowsAndPagesStayWithinTheListAndRedrawOnChange) {
  Rect bounds = {40, 40, 300, 300};
  WindowPtr w = NewWindow(&bounds, nullptr, true, false, 0);
  SetPort(w);
  Rect barRect = {10, 150, 235, 166};
  Handle bar = NewControl(w, &barRect, reinterpret_cast<ConstStringPtr>(""), true, 0, 0, 20, scrollBarProc, 0);
  EditorColumnList list{bar, {10, 10, 235, 150}, CountDraw};
  SetEditorColumnList(&list);
  gDraws = 0;
  struct Step {
    int16_t part;
    int value;
  };
  // From 0: up does nothing; pages of 14 rows held within 0..20.
  const Step steps[] = {{inUpButton, 0},    {inDownButton, 1}, {inPageDown, 15}, {inPageDown, 20},
                        {inDownButton, 20}, {inPageUp, 6},     {inPageUp, 0},    {0, 0}};
  int changes = 0, before = 0;
  for (const Step& s : steps) {
    EditorListScrollAction(bar, s.part);
    EXPECT_EQ(GetControlValue(bar), s.value) << "part " << s.part;
    // Counts the steps whose expected value differs from the one before, so the steps that change
    // nothing (up at 0, down at 20, part 0) must not draw.
    changes += s.value != before;
    before = s.value;
  }
  EXPECT_EQ(gDraws, changes);
  // Another control, or no editor running, is left alone.
  Handle other = NewControl(w, &barRect, reinterpret_cast<ConstStringPtr>(""), true, 0, 0, 20, scrollBarProc, 0);
  EditorListScrollAction(other, inDownButton);
  EXPECT_EQ(GetControlValue(other), 0);
  SetEditorColumnList(nullptr);
  EditorListScrollAction(bar, inDownButton);
  EXPECT_EQ(GetControlValue(bar), 0);
  DisposeWindow(w);
}

}  // namespace
