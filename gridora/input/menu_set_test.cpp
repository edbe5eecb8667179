#include "gridora/input/menu_set.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "host/plugin_abi.h"
#include "platform/memory/handles.h"
#include "platform/menus/menus.h"

using namespace gridora;
using namespace gridora::menuset;

namespace {

// A set of two menus in its stored form: the root "A;B;Sub" whose third
// item opens menu 1 "X;Y", no bound arrays, mode 1.
struct SetFixture : ::testing::Test {
  MenuHandle root = 0, sub = 0;
  Handle set = 0;
  void SetUp() override {
    root = NewMenu(0, nullptr);
    AppendMenu(root, reinterpret_cast<ConstStringPtr>("\x07"
                                                      "A;B;Sub"));
    SetMenuItemHierarchicalID(root, 3, 1);
    sub = NewMenu(1, nullptr);
    AppendMenu(sub, reinterpret_cast<ConstStringPtr>("\x03X;Y"));
    set = NewHandleClear(kMenus + 2 * kEntrySize);
    char* b = DerefHandle(set);
    std::memcpy(b, "HRKB", 4);
    PutField<int16_t>(b, kMenuCount, 2);
    PutField<int16_t>(b, kMarkMode, 1);
    b[kMarkChar] = checkMark;
    PutField<uint32_t>(b + kMenus, kEntryMenu, root);
    PutField<uint32_t>(b + kMenus + kEntrySize, kEntryMenu, sub);
    PutField<int16_t>(b + kMenus + kEntrySize, kEntryParentItem, 3);
  }
  void TearDown() override {
    SetMenuAnswerHook(nullptr);
    DisposeMenu(root);
    DisposeMenu(sub);
    DisposeHandle(set);
  }
  int16_t Field(int at) { return GetField<int16_t>(DerefHandle(set), at); }
  // The next pop-up answers item of the menu the answer function picks.
  void Answer(std::function<int32_t(MenuHandle)> f) {
    SetMenuAnswerHook([f](MenuHandle m, int32_t* result) {
      *result = f(m);
      return true;
    });
  }
};

TEST_F(SetFixture, RuntimeIdsSkipInstalledMenusAndTheStoredFormComesBack) {
  MenuHandle taken = NewMenu(50, nullptr);
  InsertMenu(taken, 0);
  int16_t rootId = 0, subId = 0, linked = 0;
  Answer([&](MenuHandle m) {
    rootId = GetMenuID(m);
    linked = GetMenuItemHierarchicalID(m, 3);
    subId = GetMenuID(sub);
    return int32_t(subId) << 16 | 2;
  });
  EXPECT_NE(popUpMenuSet(set, 100, 100), 0);
  EXPECT_EQ(rootId, 51);
  EXPECT_EQ(subId, 52);
  EXPECT_EQ(linked, 52);
  EXPECT_EQ(Field(kChosenMenu), 1);
  EXPECT_EQ(Field(kChosenItem), 2);
  EXPECT_EQ(Field(kChoiceChanged), 1);
  EXPECT_EQ(Field(kPopupItem), 3);
  // Stored form again: ids are indexes, the item's mark the submenu's index,
  // and only the taken menu is installed.
  EXPECT_EQ(GetMenuID(root), 0);
  EXPECT_EQ(GetMenuID(sub), 1);
  EXPECT_EQ(GetMenuItemHierarchicalID(root, 3), 1);
  EXPECT_EQ(GetMenuHandle(51), 0u);
  EXPECT_EQ(GetMenuHandle(50), taken);
  DeleteMenu(50);
  DisposeMenu(taken);
}

// Blocks a producer may get wrong: a count beyond the block, a submenu
// index naming no menu of the set, a handle that is no menu, no tag.
TEST_F(SetFixture, DamagedSetsShowWhatTheyCanAndKeepTheirStoredForm) {
  PutField<int16_t>(DerefHandle(set), kMenuCount, 500);
  SetItemMark(root, 3, 9);  // no menu 9
  bool opensNothing = false;
  Answer([&](MenuHandle m) {
    opensNothing = GetMenuItemHierarchicalID(m, 3) == 0;
    return int32_t(GetMenuID(m)) << 16 | 1;
  });
  EXPECT_NE(popUpMenuSet(set, 100, 100), 0);
  EXPECT_TRUE(opensNothing);
  EXPECT_EQ(GetMenuItemHierarchicalID(root, 3), 9);
  int16_t mark = 0;
  GetItemMark(root, 1, &mark);
  EXPECT_EQ(mark, checkMark);

  PutField<uint32_t>(DerefHandle(set) + kMenus, kEntryMenu, set);  // not a menu
  bool asked = false;
  Answer([&](MenuHandle) { return asked = true, 0; });
  EXPECT_EQ(popUpMenuSet(set, 100, 100), 0);
  EXPECT_FALSE(asked);
  EXPECT_EQ(Field(kChoiceChanged), 0);

  std::memcpy(DerefHandle(set), "XXXX", 4);
  EXPECT_FALSE(IsMenuSet(set));
  EXPECT_EQ(popUpMenuSet(set, 100, 100), 0);
  EXPECT_FALSE(asked);
}

}  // namespace
