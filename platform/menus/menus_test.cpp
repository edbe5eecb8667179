#include "platform/menus/menus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/events/events.h"
#include "platform/graphics/golden_test_util.h"
#include "platform/memory/address_tokens.h"
#include "platform/memory/handles.h"

namespace {

std::string Text(MenuHandle m, int16_t item) {
  Str255 s;
  GetMenuItemText(m, item, s);
  return std::string(reinterpret_cast<char*>(s + 1), s[0]);
}

// A window at global (top 100, left 50), 300 x 200, grey, with a pop-up of
// five items (the second disabled, the third a separator, the fourth with a
// command character, the fifth opening submenu 201 of three items).
struct Fixture : ::testing::Test {
  WindowPtr w = nullptr;
  MenuHandle menu = 0, sub = 0;
  void SetUp() override {
    ResetEventState();
    Rect b{100, 50, 300, 350};
    w = NewWindow(&b, nullptr, true, false, 0);
    SetPort(w);
    Rect all{0, 0, 200, 300};
    RGBColor grey{0xC000, 0xC000, 0xC000};
    RGBForeColor(&grey);
    PaintRect(&all);
    RGBColor black{0, 0, 0};
    RGBForeColor(&black);
    menu = NewMenu(200, reinterpret_cast<ConstStringPtr>("\x05Pick"));
    AppendMenu(menu, reinterpret_cast<ConstStringPtr>("\x22"
                                                      "Alpha!\x12;(Beta;-;Gamma/G;More items"));
    sub = NewMenu(201, nullptr);
    AppendMenu(sub, reinterpret_cast<ConstStringPtr>("\x0eOne;Two;(Three"));
    InsertMenu(menu, 0);
    InsertMenu(sub, hierMenu);
    SetMenuItemHierarchicalID(menu, 5, 201);
  }
  void TearDown() override {
    ClearMouseStates();
    SetMousePollHook(nullptr);
    DisposeMenu(menu);
    DisposeMenu(sub);
    DisposeWindow(w);
  }
  // Presses at a global point, then moves through the points and releases
  // at the last.
  int32_t Track(Point start, std::vector<Point> path) {
    FlushEvents(everyEvent, 0);
    SetMouseState(start, true);
    FlushEvents(everyEvent, 0);
    std::vector<MouseState> states;
    for (size_t i = 0; i < path.size(); ++i) states.push_back({path[i], i + 1 < path.size(), 1});
    QueueMouseStates(states);
    return PopUpMenuSelect(menu, start.v, start.h, 1);
  }
};

TEST_F(Fixture, ItemListMetacharacters) {
  ASSERT_EQ(CountMenuItems(menu), 5);
  EXPECT_EQ(Text(menu, 1), "Alpha");
  int16_t mark = 0, cmd = 0;
  GetItemMark(menu, 1, &mark);
  EXPECT_EQ(mark, checkMark);
  EXPECT_FALSE(IsMenuItemEnabled(menu, 2));
  EXPECT_TRUE(IsMenuItemSeparator(menu, 3));
  EXPECT_FALSE(IsMenuItemEnabled(menu, 3));
  GetItemCmd(menu, 4, &cmd);
  EXPECT_EQ(cmd, 'G');
  EXPECT_EQ(Text(menu, 4), "Gamma");
  EXPECT_EQ(GetMenuItemHierarchicalID(menu, 5), 201);
  EXPECT_EQ(GetMenuHandle(201), sub);
  DisableMenuItem(menu, 0);
  EXPECT_FALSE(IsMenuItemEnabled(menu, 1));
  EnableMenuItem(menu, 0);
  EnableMenuItem(menu, 3);  // a separator stays disabled
  EXPECT_FALSE(IsMenuItemEnabled(menu, 3));
  CalcMenuSize(menu);
  EXPECT_EQ(GetMenuHeight(menu), 4 * kMenuItemHeight + kMenuSeparatorHeight);
}

TEST_F(Fixture, ReleasingChoosesAnEnabledItemAndPutsTheWindowBack) {
  std::vector<uint32_t> before = PortPixelsRGB(w);
  // The pop-up opens with item 1 at the press (global 150, 120): item n's
  // middle lies at 150 + 8 + rows above it.
  Point start{150, 120};
  auto itemMid = [](int16_t v) { return Point{int16_t(150 + v), 140}; };
  // The submenu opens beside item 5 (rows 206..222), over the pop-up's
  // right edge by 2.
  CalcMenuSize(menu);
  int16_t subH = int16_t(120 + GetMenuWidth(menu) - 2 + 20);
  struct Case {
    const char* what;
    std::vector<Point> path;
    int32_t result;
  };
  const Case cases[] = {
      {"first", {itemMid(8)}, 200 << 16 | 1},
      {"disabled", {itemMid(24)}, 0},
      {"separator", {itemMid(36)}, 0},
      {"command item after passing others", {itemMid(24), itemMid(8), itemMid(44)}, 200 << 16 | 4},
      {"outside", {itemMid(44), Point{400, 600}}, 0},
      {"submenu item", {itemMid(60), Point{210, subH}, Point{230, subH}}, 201 << 16 | 2},
      {"disabled submenu item", {itemMid(60), Point{210, subH}, Point{246, subH}}, 0},
      {"back to the pop-up closes the submenu", {itemMid(60), Point{230, subH}, itemMid(8)}, 200 << 16 | 1},
      {"the item opening a submenu", {itemMid(60)}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Track(start, c.path), c.result) << c.what;
    EXPECT_EQ(PortPixelsRGB(w), before) << c.what;
    EXPECT_EQ(PopUpWindow(), nullptr);
  }
}

TEST_F(Fixture, OpenHierarchicalMenuLooksClassic) {
  // The scripted path ends with the button still down on "Two"; the first
  // poll after it takes the snapshot and lets go there.
  TestWorld shot(300, 200);
  SetPort(w);
  CalcMenuSize(menu);
  Point two{230, int16_t(120 + GetMenuWidth(menu) + 18)};
  bool taken = false;
  SetMousePollHook([&] {
    if (taken) return;
    taken = true;
    Rect all{0, 0, 200, 300};
    CopyBits(w, shot.w, &all, &all, srcCopy, 0);
    EXPECT_EQ(MenuChoiceAt(two), 201 << 16 | 2);
    EXPECT_EQ(MenuChoiceAt(Point{174, 140}), 0);  // disabled
    SetMouseState(two, false);
  });
  FlushEvents(everyEvent, 0);
  SetMouseState(Point{150, 120}, true);
  FlushEvents(everyEvent, 0);
  QueueMouseStates({{Point{210, 140}, true, 1}, {two, true, 1}});
  EXPECT_EQ(PopUpMenuSelect(menu, 150, 120, 1), 201 << 16 | 2);
  EXPECT_TRUE(taken);
  ExpectMatchesGolden(shot.w, "menus", "popup_hierarchical");
}

TEST_F(Fixture, KeepingAPopUpOnScreen) {
  SetScreenRects({Rect{0, 0, 768, 1024}});
  struct Case {
    Point at;
    Rect in, out;
  };
  const Case cases[] = {
      {{100, 100}, {105, 105, 249, 355}, {105, 105, 249, 355}},
      {{700, 100}, {705, 105, 849, 355}, {619, 105, 763, 355}},  // bottom 5 above the screen's
      {{2, 100}, {2, 105, 146, 355}, {5, 105, 149, 355}},
      {{100, 900}, {105, 905, 249, 1155}, {105, 645, 249, 895}},        // left of the click
      {{900, 1100}, {905, 1105, 1049, 1355}, {905, 1105, 1049, 1355}},  // no screen there
  };
  for (const Case& c : cases) {
    Rect r = c.in;
    KeepPopUpOnScreen(c.at, &r);
    EXPECT_TRUE(EqualRect(&r, &c.out)) << c.at.v << "," << c.at.h << " -> " << r.top << "," << r.left;
  }
}

// A defined menu that logs its messages, is 40 x 30 and answers item 1 for
// points in its left half.
std::string gLog;
void TestDef(int16_t msg, MenuHandle m, Rect* r, Point pt, int16_t* item) {
  gLog += std::to_string(msg);
  switch (msg) {
    case mSizeMsg:
      SetMenuWidth(m, 40);
      SetMenuHeight(m, 30);
      break;
    case mPopUpMsg: *r = Rect{pt.v, pt.h, int16_t(pt.v + 30), int16_t(pt.h + 40)}; break;
    case mDrawMsg: PaintRect(r); break;
    case mChooseMsg: *item = PtInRect(pt, r) && pt.h < r->left + 20 ? 1 : 0; break;
  }
}

TEST_F(Fixture, DefinedMenuGetsTheClassicMessages) {
  uint32_t token = NewAddressToken(reinterpret_cast<void*>(&TestDef));
  Handle block = NewHandleClear(10);
  uint8_t* b = reinterpret_cast<uint8_t*>(DerefHandle(block));
  b[0] = 0x4E, b[1] = 0xF9;
  b[2] = uint8_t(token >> 24), b[3] = uint8_t(token >> 16), b[4] = uint8_t(token >> 8), b[5] = uint8_t(token);
  MenuHandle def = NewMenu(300, nullptr);
  SetMenuDefinition(def, block);
  std::vector<uint32_t> before = PortPixelsRGB(w);
  struct Case {
    Point release;
    int32_t result;
  };
  for (const Case& c : {Case{{160, 110}, 300 << 16 | 1}, Case{{160, 130}, 0}, Case{{300, 300}, 0}}) {
    gLog.clear();
    FlushEvents(everyEvent, 0);
    SetMouseState(Point{150, 100}, true);
    FlushEvents(everyEvent, 0);
    QueueMouseStates({{Point{155, 105}, true, 1}, {c.release, false, 1}});
    EXPECT_EQ(PopUpMenuSelect(def, 150, 100, 0), c.result);
    EXPECT_EQ(gLog, "23011");  // size, pop up, draw, a choose per poll
    EXPECT_EQ(PortPixelsRGB(w), before);
  }
  DisposeMenu(def);
  DisposeHandle(block);
  ReleaseAddressToken(token);
}

TEST_F(Fixture, AnswerHookAnswersWithoutTracking) {
  MenuHandle seen = 0;
  SetMenuAnswerHook([&](MenuHandle m, int32_t* result) {
    seen = m;
    *result = 200 << 16 | 4;
    return true;
  });
  EXPECT_EQ(PopUpMenuSelect(menu, 150, 120, 1), 200 << 16 | 4);
  EXPECT_EQ(seen, menu);
  SetMenuAnswerHook(nullptr);
}

}  // namespace
