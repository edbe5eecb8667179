#include "gridora/commands/area_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gridora/records/area_record.h"
#include "gridora/records/area_window.h"
#include "platform/memory/handles.h"
#include "platform/windows/windows.h"

using namespace gridora;

namespace {

// An area that waits for its first layout, current and locked, and a way to
// run one command on it with 16-bit and text parameters.
struct AreaCommands : ::testing::Test {
  void SetUp() override {
    area = NewHandleClear(AreaBlockSize(0));
    HLock(area);
    SetCurrentArea(area);
    Handle columns = NewHandle(0);
    InitAreaRecord(CurrentArea(), reinterpret_cast<const unsigned char*>("\x04Grid"));
    CurrentArea()->columnBlock = columns;
    HLock(columns);
  }
  void TearDown() override {
    DisposeHandle(CurrentArea()->columnBlock);
    DisposeHandle(area);
    gCurrentArea = {0, nullptr};
  }
  struct Arg {
    int16_t value = 0;
    std::string text;
  };
  static Arg I(int v) { return Arg{int16_t(v), {}}; }
  static Arg S(const std::string& t) { return Arg{0, std::string(1, char(t.size())) + t}; }
  int32_t run(void (*command)(const CommandCall&), std::vector<Arg> args) {
    std::vector<void*> ptrs{nullptr};  // the area reference, already checked
    for (Arg& a : args) ptrs.push_back(a.text.empty() ? static_cast<void*>(&a.value) : a.text.data());
    int32_t result = -99;
    command(CommandCall{ptrs.data(), &result});
    return result;
  }
  Handle area = 0;
};

TEST_F(AreaCommands, ScrollBarTogglesFixTheHorizontalBar) {
  AreaRecord* a = CurrentArea();
  int16_t shown = a->hScrollShown;
  run(ScrollToCmd, {I(0), I(-1)});
  EXPECT_EQ(a->hScrollShown, !shown);
  EXPECT_EQ(a->horizontalBarFixed, 1);
  run(ScrollToCmd, {I(0), I(-1)});
  EXPECT_EQ(a->hScrollShown, shown);
  EXPECT_EQ(a->horizontalBarFixed, 1);
  run(ScrollToCmd, {I(-3), I(0)});
  EXPECT_EQ(a->verticalBarShown, 0);
  run(ScrollToCmd, {I(-2), I(0)});
  EXPECT_EQ(a->verticalBarShown, 1);
  // Before the first layout a position is stored, 1-based to 0-based.
  run(ScrollToCmd, {I(8), I(0)});
  EXPECT_EQ(a->vScrollValue, 7);
  // 0 for one of them goes to the first row or column; only (0, 0) together
  // leaves both alone.
  a->hScrollValue = 4;
  run(ScrollToCmd, {I(8), I(0)});
  EXPECT_EQ(a->hScrollValue, 0);
  run(ScrollToCmd, {I(0), I(6)});
  EXPECT_EQ(a->vScrollValue, 0);
  EXPECT_EQ(a->hScrollValue, 5);
  run(ScrollToCmd, {I(0), I(0)});
  EXPECT_EQ(a->vScrollValue * 100 + a->hScrollValue, 5);
}

TEST_F(AreaCommands, StoredOptionsWithTheirClamps) {
  AreaRecord* a = CurrentArea();
  run(SetLinesAndPaddingCmd, {I(0), I(-1), I(0), I(-1), I(0), I(-1)});
  EXPECT_EQ(a->headerLines * 100 + a->headerPadding * 10 + a->rowLines, 1 * 100 + 2 * 10 + 1);
  EXPECT_EQ(a->footerPadding, 2);
  run(SetLinesAndPaddingCmd, {I(2), I(0), I(3), I(4), I(2), I(1)});
  EXPECT_EQ(a->headerLines, 2);
  EXPECT_EQ(a->headerPadding, 0);
  EXPECT_EQ(a->rowLines, 3);
  EXPECT_EQ(a->rowPadding, 4);

  run(SetResizableCmd, {I(1), I(300), I(100), I(200), I(400)});
  EXPECT_EQ(a->minWidth, 200);
  EXPECT_EQ(a->maxWidth, 300);
  EXPECT_EQ(a->minHeight, 100);
  EXPECT_EQ(a->maxHeight, 400);

  run(SetLockedColumnsCmd, {I(-4)});
  EXPECT_EQ(a->lockedColumns, 0);
  // The lock indexes the column edges before a layout holds it within the
  // columns: it never points past them.
  run(SetLockedColumnsCmd, {I(30000)});
  EXPECT_EQ(a->lockedColumns, kMaxColumns - 1);

  run(SetHeaderOptionsCmd, {I(1), I(2), S(""), I(1), I(1)});
  EXPECT_EQ(a->commandKey, '\\');  // an empty text keeps the key
  run(SetHeaderOptionsCmd, {I(0), I(0), S("k"), I(0), I(0)});
  EXPECT_EQ(a->commandKey, 'k');
  run(SetCopyOptionsCmd, {I(1), S(";"), S(""), S("")});
  EXPECT_EQ(a->fieldDelimiter, ';');
  EXPECT_EQ(a->recordDelimiter, '\r');
  EXPECT_EQ(a->fieldWrapper, 0);

  run(SetSortOptionsCmd, {I(0), I(1), I(0), S(std::string(100, 'p')), I(1), I(1)});
  EXPECT_EQ(a->sortEditorPrompt[0], 81);
  run(SetAreaMethodsCmd, {S(std::string(40, 'm')), S("Exit")});
  EXPECT_EQ(a->onAreaEntryMethod[0], 31);
  EXPECT_EQ(a->onAreaExitMethod[0], 4);
}

TEST_F(AreaCommands, QueriesAnswerOneBased) {
  AreaRecord* a = CurrentArea();
  a->vScrollValue = 4;
  a->hScrollValue = 2;
  a->lockedColumns = 1;
  int16_t row = 0, column = 0;
  std::vector<void*> ptrs{nullptr, &row, &column};
  GetScrollPositionCmd(CommandCall{ptrs.data(), nullptr});
  EXPECT_EQ(row, 5);
  EXPECT_EQ(column, 4);
  a->rowCount = 3;
  a->currentRow = 1;
  EXPECT_EQ(run(GetCurrentRowCmd, {}), 2);
  a->pendingRow = 6;
  EXPECT_EQ(run(GetCurrentRowCmd, {}), 7);
  a->pendingRow = -2;
  a->rowCount = 0;
  EXPECT_EQ(run(GetCurrentRowCmd, {}), 0);
  // The current row only in single-row selection; pending until laid out.
  a->rowSelectionMode = 1;
  run(SetCurrentRowCmd, {I(3)});
  EXPECT_EQ(a->pendingRow, -2);
  a->rowSelectionMode = 0;
  run(SetCurrentRowCmd, {I(3)});
  EXPECT_EQ(a->pendingRow, 2);
  run(SetCurrentRowCmd, {I(-5)});
  EXPECT_EQ(a->pendingRow, -1);
}

}  // namespace

// ApplyWindowSize sizes the window to a pending request once; with nothing
// requested the window keeps its size (it used to become 0 x 0).
TEST_F(AreaCommands, ApplyWindowSizeUsesOnlyAPendingRequest) {
  Rect bounds{40, 40, 340, 540};
  WindowPtr w = NewWindow(&bounds, reinterpret_cast<const unsigned char*>("\x01W"), true, false, 1);
  CurrentArea()->window = w;
  auto size = [w] {
    Rect r;
    GetPortBounds(w, &r);
    return std::pair{r.right - r.left, r.bottom - r.top};
  };
  run(ApplyWindowSizeCmd, {});
  EXPECT_EQ(size(), std::pair(500, 300));
  CurrentArea()->requestedWindowWidth = 620;
  CurrentArea()->requestedWindowHeight = 410;
  run(ApplyWindowSizeCmd, {});
  EXPECT_EQ(size(), std::pair(620, 410));
  EXPECT_EQ(CurrentArea()->windowResized, 1);
  ::SizeWindow(w, 700, 450, true);  // a later resize by the user stays
  run(ApplyWindowSizeCmd, {});
  EXPECT_EQ(size(), std::pair(700, 450));
  DisposeWindow(w);
}
