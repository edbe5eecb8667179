// host.on_menu(fn): answers the next pop-up menu from a script instead of the
// mouse. fn receives the menu as a table and returns the item to choose (0
// for none) and, for a choice inside submenus, a list of item numbers
// through them: `return 5, {2}` opens item 5's submenu and chooses its item 2.
#include <lua.hpp>

#include <set>
#include <string>
#include <vector>

#include "platform/menus/menus.h"
#include "plughost/host.h"
#include "plughost/lua_forms.h"
#include "plughost/lua_util.h"
#include "plughost/process.h"

namespace plughost {
namespace {

constexpr char kHookKey[] = "plughost.on_menu";
constexpr int kMaxSubmenuDepth = 8;

std::string ItemText(MenuHandle m, int16_t item) {
  Str255 s;
  GetMenuItemText(m, item, s);
  return std::string(reinterpret_cast<char*>(s + 1), s[0]);
}

void PushChar(lua_State* L, int16_t c, const char* field) {
  if (c <= 0) return;
  char ch = char(c);
  lua_pushlstring(L, &ch, 1);
  lua_setfield(L, -2, field);
}

// {id, title?, defined, items = {{text, enabled, separator, checked, mark,
// cmd, submenu}...}}; submenus nest, each menu at most once.
void PushMenu(lua_State* L, MenuHandle m, std::set<MenuHandle>& seen, int depth) {
  seen.insert(m);
  lua_createtable(L, 0, 3);
  lua_pushinteger(L, GetMenuID(m));
  lua_setfield(L, -2, "id");
  lua_pushboolean(L, GetMenuDefinition(m) != 0);
  lua_setfield(L, -2, "defined");
  lua_createtable(L, CountMenuItems(m), 0);
  for (int16_t i = 1; i <= CountMenuItems(m); ++i) {
    lua_createtable(L, 0, 6);
    std::string text = ItemText(m, i);
    lua_pushlstring(L, text.data(), text.size());
    lua_setfield(L, -2, "text");
    lua_pushboolean(L, IsMenuItemEnabled(m, i));
    lua_setfield(L, -2, "enabled");
    lua_pushboolean(L, IsMenuItemSeparator(m, i));
    lua_setfield(L, -2, "separator");
    int16_t sub = GetMenuItemHierarchicalID(m, i), mark = 0, cmd = 0;
    GetItemMark(m, i, &mark);
    GetItemCmd(m, i, &cmd);
    if (!sub) {
      lua_pushboolean(L, mark == checkMark);
      lua_setfield(L, -2, "checked");
      if (mark != checkMark) PushChar(L, mark, "mark");
      PushChar(L, cmd, "cmd");
    }
    MenuHandle child = sub ? GetMenuHandle(sub) : 0;
    if (child && !seen.count(child) && depth < kMaxSubmenuDepth) {
      PushMenu(L, child, seen, depth + 1);
      lua_setfield(L, -2, "submenu");
    }
    lua_rawseti(L, -2, i);
  }
  lua_setfield(L, -2, "items");
}

// The script's answer as a menu result; false with *error for an answer
// that names no item of the menu.
bool Resolve(lua_State* L, int at, MenuHandle menu, int32_t* result, std::string* error) {
  if (!lua_isinteger(L, at)) {
    *error = "host.on_menu: the function must return an item number";
    return false;
  }
  std::vector<lua_Integer> path{lua_tointeger(L, at)};
  if (!lua_isnoneornil(L, at + 1)) {
    if (!lua_istable(L, at + 1)) {
      *error = "host.on_menu: the submenu path must be a list of item numbers";
      return false;
    }
    for (lua_Integer i = 1; lua_rawgeti(L, at + 1, i) != LUA_TNIL; ++i) {
      if (!lua_isinteger(L, -1) || int(path.size()) > kMaxSubmenuDepth) {
        *error = "host.on_menu: submenu path element " + std::to_string(i) + " is not an item number";
        return false;
      }
      path.push_back(lua_tointeger(L, -1));
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
  }
  *result = 0;
  if (path.front() == 0) return true;  // no choice
  if (GetMenuDefinition(menu)) {
    // A menu that draws itself (a calendar, say) has no items: 1 accepts
    // what it shows.
    if (path.size() != 1 || path.front() != 1) {
      *error = "host.on_menu: menu " + std::to_string(GetMenuID(menu)) + " draws itself: answer 1 or 0";
      return false;
    }
    *result = int32_t(GetMenuID(menu)) << 16 | 1;
    return true;
  }
  MenuHandle m = menu;
  for (size_t k = 0; k < path.size(); ++k) {
    lua_Integer item = path[k];
    if (item < 1 || item > CountMenuItems(m)) {
      *error = "host.on_menu: item " + std::to_string(item) + " is not in menu " + std::to_string(GetMenuID(m)) +
               " (" + std::to_string(CountMenuItems(m)) + " items)";
      return false;
    }
    int16_t sub = GetMenuItemHierarchicalID(m, int16_t(item));
    if (k + 1 < path.size()) {
      if (!sub || !GetMenuHandle(sub)) {
        *error = "host.on_menu: item " + std::to_string(item) + " of menu " + std::to_string(GetMenuID(m)) +
                 " opens no submenu";
        return false;
      }
      if (!IsMenuItemEnabled(m, int16_t(item))) return true;  // a disabled item opens nothing
      m = GetMenuHandle(sub);
      continue;
    }
    // As with the mouse, a disabled item or one that opens a submenu
    // chooses nothing.
    if (IsMenuItemEnabled(m, int16_t(item)) && !sub) *result = int32_t(GetMenuID(m)) << 16 | int32_t(item);
  }
  return true;
}

// menu.open(path): while the hook runs, shows the items of a path through
// the submenus highlighted and their submenus open.
int MenuOpen(lua_State* L) {
  CheckType(L, 1, LUA_TTABLE);
  std::vector<int16_t> items;
  for (lua_Integer i = 1; lua_rawgeti(L, 1, i) != LUA_TNIL; ++i) {
    if (!lua_isinteger(L, -1) || lua_tointeger(L, -1) < 1 || lua_tointeger(L, -1) > 32767 || i > kMaxSubmenuDepth)
      Fail("menu.open: path element %d is not an item number", int(i));
    items.push_back(int16_t(lua_tointeger(L, -1)));
    lua_pop(L, 1);
  }
  if (!PopUpWindow()) Fail("menu.open: the menu is no longer open");
  lua_pushboolean(L, ShowPopUpPath(items));
  return 1;
}

bool Answer(MenuHandle menu, int32_t* result) {
  Host& h = Host::Get();
  Process* p = Scheduler::Get().Current();
  lua_State* L = p ? p->L : h.L;
  if (!L) return false;
  int top = lua_gettop(L);
  if (lua_getfield(L, LUA_REGISTRYINDEX, kHookKey) != LUA_TFUNCTION) {
    lua_settop(L, top);
    return false;
  }
  // The hook answers one pop-up.
  lua_pushnil(L);
  lua_setfield(L, LUA_REGISTRYINDEX, kHookKey);
  std::set<MenuHandle> seen;
  PushMenu(L, menu, seen, 0);
  // Where the menu is drawn, in its window's coordinates.
  PushRect(L, PopUpMenuRect());
  lua_setfield(L, -2, "rect");
  lua_pushcfunction(L, Guarded<MenuOpen>);
  lua_setfield(L, -2, "open");
  *result = 0;
  std::string error;
  if (lua_pcall(L, 1, 2, 0) != LUA_OK) {
    const char* msg = lua_tostring(L, -1);
    h.ReportError(std::string("host.on_menu function failed: ") + (msg ? msg : "(no message)"));
  } else if (!Resolve(L, top + 1, menu, result, &error)) {
    *result = 0;
    h.ReportError(error);
  }
  lua_settop(L, top);
  return true;
}

// host.on_menu(fn | nil)
int HostOnMenu(lua_State* L) {
  SetHookFunction(L, "host.on_menu", kHookKey);
  SetMenuAnswerHook(Answer);
  return 0;
}

void Install(lua_State* L) {
  const luaL_Reg fns[] = {{"on_menu", Guarded<HostOnMenu>}, {nullptr, nullptr}};
  AddHostFunctions(L, fns);
}

const bool registered = RegisterLuaLibrary("menus", Install);

}  // namespace
}  // namespace plughost
