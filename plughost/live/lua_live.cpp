// The live front end's Lua functions:
//
//   host.show(win [, on_closed])  shows the window on screen (see live.h);
//                                 false when there is no display.
//                                 on_closed() runs after the person closed it
//                                 or host.quit() did (its areas have had
//                                 their destroy event); not after win:close().
//   host.quit()                   closes every shown window and ends the loop
#include <lua.hpp>

#include "plughost/host.h"
#include "plughost/live/live.h"
#include "plughost/lua_forms.h"
#include "plughost/lua_util.h"

namespace plughost {
namespace {

int Show(lua_State* L) {
  CheckFormWindow(L);
  if (!lua_isnoneornil(L, 2)) CheckType(L, 2, LUA_TFUNCTION);
  if (lua_gettop(L) > 2) Fail("host.show: at most two arguments (window, on_closed)");
  int onClosed = LUA_NOREF;
  if (lua_isfunction(L, 2)) {
    lua_pushvalue(L, 2);
    onClosed = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  bool shown = live::Show(L, 1, onClosed);
  if (!shown) luaL_unref(L, LUA_REGISTRYINDEX, onClosed);
  lua_pushboolean(L, shown);
  return 1;
}

int Quit(lua_State* L) {
  if (lua_gettop(L) > 0) Fail("host.quit: no arguments expected");
  live::Quit();
  return 0;
}

void Install(lua_State* L) {
  const luaL_Reg fns[] = {{"show", Guarded<Show>}, {"quit", Guarded<Quit>}, {nullptr, nullptr}};
  AddHostFunctions(L, fns);
}

const bool registered = RegisterLuaLibrary("live", Install);

}  // namespace
}  // namespace plughost
