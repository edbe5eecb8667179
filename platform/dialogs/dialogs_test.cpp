#include "platform/dialogs/dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/graphics/golden_test_util.h"

namespace {

void Put16(std::vector<uint8_t>& b, int v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}

void PutItem(std::vector<uint8_t>& b, int type, Rect r, const std::string& text) {
  for (int i = 0; i < 4; ++i) b.push_back(0);
  for (int v : {r.top, r.left, r.bottom, r.right}) Put16(b, v);
  b.push_back(uint8_t(type));
  b.push_back(uint8_t(text.size()));
  b.insert(b.end(), text.begin(), text.end());
  if (text.size() & 1) b.push_back(0);
}

// A dialog at global (top 100, left 50), 300 x 200: OK, Cancel, a static
// text, an edit text, a list, a check box, a disabled button.
struct DialogFixture : ::testing::Test {
  DialogPtr d = nullptr;
  void SetUp() override {
    ResetEventState();
    UseManualClock(true);
    std::vector<uint8_t> dlog;
    for (int v : {100, 50, 300, 350}) Put16(dlog, v);
    Put16(dlog, 1);                         // procID
    dlog.insert(dlog.end(), {1, 0, 0, 0});  // visible, goAway
    dlog.insert(dlog.end(), {0, 0, 0, 0});  // refCon
    Put16(dlog, 128);                       // item list
    std::string title = "Sort";
    dlog.push_back(uint8_t(title.size()));
    dlog.insert(dlog.end(), title.begin(), title.end());
    std::vector<uint8_t> ditl;
    Put16(ditl, 6);
    PutItem(ditl, btnCtrl, {165, 220, 185, 280}, "OK");
    PutItem(ditl, btnCtrl, {165, 140, 185, 200}, "Cancel");
    PutItem(ditl, statText | itemDisable, {10, 10, 26, 290}, "Sort by:");
    PutItem(ditl, editText, {35, 13, 51, 150}, "name");
    PutItem(ditl, userItem, {60, 10, 126, 150}, "");
    PutItem(ditl, chkCtrl, {35, 170, 51, 290}, "Descending");
    PutItem(ditl, btnCtrl | itemDisable, {130, 170, 150, 250}, "Never");
    d = NewDialogFromData(dlog, ditl);
    ASSERT_NE(d, nullptr);
    SetDialogItemList(d, 5, {"Name", "City", "Age", "Zip", "Phone"});
  }
  void TearDown() override {
    DisposeDialog(d);
    UseManualClock(false);
  }
  void PostKey(char c, uint16_t mods = 0) {
    EventRecord ev{};
    ev.what = keyDown;
    ev.message = uint8_t(c);
    ev.modifiers = mods;
    PostEventRecord(ev);
  }
  void PostClick(int16_t h, int16_t v) {
    EventRecord ev{};
    ev.what = mouseDown;
    ev.where = Point{int16_t(v + 100), int16_t(h + 50)};
    ev.when = TickCount();
    SetMouseState(ev.where, false);
    PostEventRecord(ev);
  }
  // A 50 x 50 dialog at (0, 0) with no title.
  static DialogPtr Small(const std::vector<uint8_t>& ditl) {
    return NewDialogFromData({0, 0, 0, 0, 0, 50, 0, 50, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ditl);
  }
  static int nulls;
  // Ends a modal step with item -1 after three idle passes.
  static bool GiveUp(DialogPtr, EventRecord* ev, int16_t* item) {
    if (ev->what != nullEvent) return false;
    if (++nulls < 3) return false;
    *item = -1;
    return true;
  }
  int16_t Step() {
    nulls = 0;
    int16_t hit = 0;
    ModalDialog(GiveUp, &hit);
    return hit;
  }
};
int DialogFixture::nulls = 0;

TEST_F(DialogFixture, ItemsFromTheItemList) {
  ASSERT_EQ(CountDITL(d), 7);
  int16_t type = 0;
  Handle control = 0;
  Rect box;
  GetDialogItem(d, 3, &type, &control, &box);
  EXPECT_EQ(type, statText | itemDisable);
  EXPECT_EQ(control, 0u);
  GetDialogItem(d, 1, &type, &control, &box);
  EXPECT_EQ(type, btnCtrl);
  EXPECT_NE(control, 0u);
  EXPECT_EQ(box.left, 220);
  EXPECT_EQ(GetDialogItemText(d, 4), "name");
  EXPECT_EQ(GetDialogKeyboardFocus(d), 4);
  Str255 title;
  GetWTitle(d, title);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]), "Sort");
  EXPECT_EQ(NewDialogFromData({1, 2}, {}), nullptr);
}

TEST_F(DialogFixture, KeysEditTheFocusAndHitDefaultAndCancel) {
  struct Case {
    std::vector<std::pair<char, uint16_t>> keys;
    std::vector<int16_t> hits;
    std::string text;
  };
  const Case cases[] = {
      {{{'s', 0}, {8, 0}, {8, 0}, {'\r', 0}}, {4, 4, 4, 1}, "nam"},
      {{{27, 0}}, {2}, "name"},
      {{{'.', cmdKey}}, {2}, "name"},
      {{{'\t', 0}}, {-1}, "name"},  // one edit text: the focus stays
  };
  for (const Case& c : cases) {
    SetDialogItemText(d, 4, "name");
    for (auto [k, m] : c.keys) PostKey(k, m);
    for (int16_t want : c.hits) EXPECT_EQ(Step(), want);
    EXPECT_EQ(GetDialogItemText(d, 4), c.text);
    FlushEvents(everyEvent, 0);
  }
}

TEST_F(DialogFixture, ClicksOnButtonsCheckBoxesAndTheList) {
  PostClick(250, 175);  // OK
  EXPECT_EQ(Step(), 1);
  PostClick(200, 140);  // the disabled button
  EXPECT_EQ(Step(), -1);
  PostClick(180, 43);  // the check box
  EXPECT_EQ(Step(), 6);
  Handle box = 0;
  GetDialogItem(d, 6, nullptr, &box, nullptr);
  EXPECT_EQ(GetControlValue(box), 1);
  // List rows are 16 high from the item's top + 1: row 2 spans 77..93.
  PostClick(50, 80);
  EXPECT_EQ(Step(), 5);
  EXPECT_EQ(GetDialogListSelection(d, 5), 2);
  EXPECT_FALSE(DialogListDoubleClicked(d, 5));
  PostClick(50, 80);
  EXPECT_EQ(Step(), 5);
  EXPECT_TRUE(DialogListDoubleClicked(d, 5));
  AdvanceTicks(GetDblTime() + 1);
  PostClick(50, 80);
  Step();
  EXPECT_FALSE(DialogListDoubleClicked(d, 5));
  // Four rows show; scrolling stops with the last row at the bottom.
  ScrollDialogList(d, 5, 9);
  EXPECT_EQ(GetDialogListFirstRow(d, 5), 2);
  EXPECT_EQ(DialogListRowAt(d, 5, Point{64, 50}), 2);
  PostClick(50, 80);  // the second row shown is row 3 now
  EXPECT_EQ(Step(), 5);
  EXPECT_EQ(GetDialogListSelection(d, 5), 3);
}

// The host's input hook sees every wait; cancelling ends the step with the
// cancel item. The dialog stays the front modal one until it is disposed.
TEST_F(DialogFixture, InputHookAndFrontModalDialog) {
  static int waits;
  static ModalInput answer;
  SetModalInputHook([](DialogPtr) { return ++waits >= 2 ? answer : kModalWait; });
  EXPECT_EQ(FrontModalDialog(), nullptr);
  for (ModalInput a : {kModalWait, kModalCancel}) {
    waits = 0;
    answer = a;
    uint32_t before = ModalWaitCount();
    EXPECT_EQ(Step(), a == kModalCancel ? kCancelItem : -1);
    EXPECT_EQ(ModalWaitCount() - before, uint32_t(a == kModalCancel ? 2 : 3));
    EXPECT_EQ(FrontModalDialog(), d);
  }
  SetModalInputHook(nullptr);
  DialogPtr other = Small({0xFF, 0xFF});
  ASSERT_NE(other, nullptr);
  EXPECT_NE(DialogSerial(other), DialogSerial(d));
  EXPECT_EQ(Step(), -1);  // the new dialog is in front now
  EXPECT_EQ(FrontModalDialog(), other);
  DisposeDialog(other);
  EXPECT_EQ(FrontModalDialog(), d);
  EXPECT_EQ(DialogSerial(other), 0u);
}

// Rows a host can report: a list's own, or what a user item's owner says.
TEST_F(DialogFixture, RowsOfListsAndDescribedUserItems) {
  DialogRows rows;
  ASSERT_TRUE(GetDialogItemRows(d, 5, &rows));
  EXPECT_EQ(rows.rows.size(), 5u);
  EXPECT_EQ(rows.rowHeight, kDialogListRowHeight);
  EXPECT_EQ(rows.rowsRect.top, 61);
  EXPECT_EQ(rows.rowsRect.bottom, 61 + 4 * kDialogListRowHeight);
  EXPECT_FALSE(GetDialogItemRows(d, 1, &rows));
  DialogRows mine;
  mine.rows = {"a", "b"};
  mine.enabled = {true, false};
  mine.icons = {0, 7};
  mine.rowHeight = 15;
  mine.firstRow = 2;
  // Only a user item's owner describes rows; a list keeps its own.
  SetDialogItemRows(d, 1, mine);
  EXPECT_FALSE(GetDialogItemRows(d, 1, &rows));
  SetDialogItemRows(d, 5, mine);
  ASSERT_TRUE(GetDialogItemRows(d, 5, &rows));
  EXPECT_EQ(rows.rows.size(), 5u);
  std::vector<uint8_t> ditl;
  Put16(ditl, 0);
  PutItem(ditl, userItem, {10, 10, 100, 100}, "");
  DialogPtr other = Small(ditl);
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(GetDialogItemRows(other, 1, &rows));
  SetDialogItemRows(other, 1, mine);
  ASSERT_TRUE(GetDialogItemRows(other, 1, &rows));
  EXPECT_EQ(rows.rows, mine.rows);
  EXPECT_EQ(rows.enabled, mine.enabled);
  EXPECT_EQ(rows.icons, mine.icons);
  EXPECT_EQ(rows.firstRow, 2);
  DisposeDialog(other);
}

TEST_F(DialogFixture, DrawnInTheClassicLook) {
  SetDialogListSelection(d, 5, 3);
  DrawDialog(d);
  ExpectMatchesGolden(d, "dialogs", "dialog_items");
}

}  // namespace
