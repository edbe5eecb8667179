// host.menu_set{...}: builds a hierarchical menu set, the block a pop-up cell
// can be bound to (SetCellEnterability's menu argument), and
// host.menu_set_state(set) reads back what the last pop-up left in it.
//
// The block: 'HRKB' at 0; at 96 the menu count, 98 the chosen menu index,
// 100 the chosen item, 102 the root item shown under the pointer, 104 the
// mark character, 106 the marking mode, 360 the font name, 424 the font size,
// 428 whether the last choice changed; from 1046 one 44-byte entry per menu:
// the menu handle, 2 bytes unused, the parent's index, the parent's item
// opening the menu, the counted name of the bound array (16-bit values
// little-endian). Between pop-ups each menu's id is its index and an item
// opening a submenu has command character 0x1B and the submenu's index as
// its mark.
#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "platform/memory/handles.h"
#include "platform/menus/menus.h"
#include "plughost/host.h"
#include "plughost/lua_util.h"

namespace plughost {
namespace {

constexpr int kMenuCount = 96, kChosenMenu = 98, kChosenItem = 100, kPopupItem = 102, kMarkChar = 104,
              kMarkMode = 106, kFontName = 360, kFontSize = 424, kChoiceChanged = 428, kMenus = 1046, kEntrySize = 44,
              kEntryParent = 6, kEntryParentItem = 8, kEntryArray = 10, kArrayNameMax = 33;
constexpr int kMaxMenus = 200;

void AppendItems(MenuHandle m, const std::string& items) {
  Str255 list;
  list[0] = uint8_t(std::min<size_t>(items.size(), 255));
  std::memcpy(list + 1, items.data(), list[0]);
  AppendMenu(m, list);
}

// host.menu_set{menus = {{items =, array =, parent =, item =}, ...},
//   mark_mode =, mark =, popup_item =, font =, size =} -> the set's handle
int HostMenuSet(lua_State* L) {
  const char* what = "host.menu_set";
  CheckType(L, 1, LUA_TTABLE);
  CheckOptionKeys(L, 1, what, {"menus", "mark_mode", "mark", "popup_item", "font", "size"});
  if (lua_getfield(L, 1, "menus") != LUA_TTABLE) Fail("%s: menus must be a list of menus", what);
  int menusAt = lua_gettop(L);
  lua_Integer n = lua_Integer(lua_rawlen(L, menusAt));
  if (n < 1 || n > kMaxMenus) Fail("%s: menus must list 1 to %d menus", what, kMaxMenus);
  std::string mark = OptFieldString(L, 1, "mark", what, 1, "\x12");
  if (mark.size() != 1) Fail("%s: mark must be one character", what);
  lua_Integer mode = OptFieldInteger(L, 1, "mark_mode", what, -32768, 32767, 1);
  lua_Integer popupItem = OptFieldInteger(L, 1, "popup_item", what, 0, 32767, 1);
  std::string font = OptFieldString(L, 1, "font", what, 63, "");
  lua_Integer size = OptFieldInteger(L, 1, "size", what, 0, 127, 0);

  struct Spec {
    std::string items, array;
    lua_Integer parent = 0, item = 0;
  };
  std::vector<Spec> specs;
  for (lua_Integer k = 1; k <= n; ++k) {
    if (lua_rawgeti(L, menusAt, k) != LUA_TTABLE) Fail("%s: menus[%lld] must be a table", what, (long long)k);
    int t = lua_gettop(L);
    std::string name = std::string(what) + " menus[" + std::to_string(k) + "]";
    CheckOptionKeys(L, t, name.c_str(), {"items", "array", "parent", "item"});
    Spec s;
    s.items = OptFieldString(L, t, "items", name.c_str(), 255, "");
    if (s.items.empty()) Fail("%s: items must be a non-empty item list", name.c_str());
    s.array = OptFieldString(L, t, "array", name.c_str(), kArrayNameMax, "");
    s.parent = OptFieldInteger(L, t, "parent", name.c_str(), 0, k - 1, 0);
    s.item = OptFieldInteger(L, t, "item", name.c_str(), 0, 32767, 0);
    if ((k == 1) != (s.parent == 0))
      Fail("%s: every menu but the first names an earlier menu as its parent", name.c_str());
    if (k > 1 && s.item < 1) Fail("%s: item must name the parent's item that opens the menu", name.c_str());
    specs.push_back(s);
    lua_pop(L, 1);
  }

  std::vector<MenuHandle> menus;
  for (size_t k = 0; k < specs.size(); ++k) {
    MenuHandle m = NewMenu(int16_t(k), nullptr);
    if (!m) Fail("%s: out of memory", what);
    AppendItems(m, specs[k].items);
    menus.push_back(m);
    if (k == 0) continue;
    MenuHandle parent = menus[size_t(specs[k].parent - 1)];
    if (specs[k].item > CountMenuItems(parent)) {
      for (MenuHandle d : menus) DisposeMenu(d);
      Fail("%s: menus[%zu]: the parent has no item %lld", what, k + 1, (long long)specs[k].item);
    }
    SetMenuItemHierarchicalID(parent, int16_t(specs[k].item), int16_t(k));
  }
  Handle set = NewHandleClear(kMenus + Size(specs.size()) * kEntrySize);
  if (!set) Fail("%s: out of memory", what);
  char* b = DerefHandle(set);
  std::memcpy(b, "HRKB", 4);
  PutField<int16_t>(b, kMenuCount, int16_t(specs.size()));
  PutField<int16_t>(b, kChosenMenu, 0);
  PutField<int16_t>(b, kChosenItem, 0);
  PutField<int16_t>(b, kPopupItem, int16_t(popupItem));
  b[kMarkChar] = mark[0];
  PutField<int16_t>(b, kMarkMode, int16_t(mode));
  b[kFontName] = char(font.size());
  std::memcpy(b + kFontName + 1, font.data(), font.size());
  PutField<int16_t>(b, kFontSize, int16_t(size));
  for (size_t k = 0; k < specs.size(); ++k) {
    char* e = b + kMenus + k * kEntrySize;
    PutField<uint32_t>(e, 0, menus[k]);
    PutField<int16_t>(e, kEntryParent, int16_t(k ? specs[k].parent - 1 : 0));
    PutField<int16_t>(e, kEntryParentItem, int16_t(specs[k].item));
    e[kEntryArray] = char(specs[k].array.size());
    std::memcpy(e + kEntryArray + 1, specs[k].array.data(), specs[k].array.size());
  }
  lua_pushinteger(L, lua_Integer(set));
  return 1;
}

// host.menu_set_state(set) -> {menu =, item =, changed =, popup_item =,
//   marks = {{mark or submenu index per item}, ...}}; menus count from 1.
int HostMenuSetState(lua_State* L) {
  Handle set = Handle(CheckInteger(L, 1));
  if (!IsValidHandle(set) || GetHandleSize(set) < kMenus || std::memcmp(DerefHandle(set), "HRKB", 4) != 0)
    ArgError(L, 1, "a menu set expected");
  const char* b = DerefHandle(set);
  int n = std::min<int>(GetField<int16_t>(b, kMenuCount), int((GetHandleSize(set) - kMenus) / kEntrySize));
  lua_createtable(L, 0, 5);
  lua_pushinteger(L, GetField<int16_t>(b, kChosenMenu) + 1);
  lua_setfield(L, -2, "menu");
  lua_pushinteger(L, GetField<int16_t>(b, kChosenItem));
  lua_setfield(L, -2, "item");
  lua_pushboolean(L, GetField<int16_t>(b, kChoiceChanged) != 0);
  lua_setfield(L, -2, "changed");
  lua_pushinteger(L, GetField<int16_t>(b, kPopupItem));
  lua_setfield(L, -2, "popup_item");
  lua_createtable(L, n, 0);
  for (int k = 0; k < n; ++k) {
    MenuHandle m = GetField<uint32_t>(DerefHandle(set), kMenus + k * kEntrySize);
    lua_createtable(L, 0, 0);
    for (int16_t i = 1; IsValidMenu(m) && i <= CountMenuItems(m); ++i) {
      int16_t mark = 0, cmd = 0;
      GetItemMark(m, i, &mark);
      GetItemCmd(m, i, &cmd);
      if (cmd == hMenuCmd) {
        lua_pushinteger(L, mark);
      } else {
        char c = char(mark);
        lua_pushlstring(L, &c, mark ? 1 : 0);
      }
      lua_rawseti(L, -2, i);
    }
    lua_rawseti(L, -2, k + 1);
  }
  lua_setfield(L, -2, "marks");
  return 1;
}

void Install(lua_State* L) {
  const luaL_Reg fns[] = {
      {"menu_set", Guarded<HostMenuSet>}, {"menu_set_state", Guarded<HostMenuSetState>}, {nullptr, nullptr}};
  AddHostFunctions(L, fns);
}

const bool registered = RegisterLuaLibrary("menu_sets", Install);

}  // namespace
}  // namespace plughost
