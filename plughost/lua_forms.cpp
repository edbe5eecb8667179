// The Lua binding of forms (the forms themselves are in forms.h):
//
//   local win = host.window{title = "Orders", rect = {top, left, bottom, right}}
//   local ref = win:area{kind = "grid" | "drop", name = "Grid1",
//                        rect = {top, left, bottom, right}}
//
// `rect` of a window is its content in global coordinates; `rect` of an area
// is in the window's local coordinates. win:area creates the area (event 16)
// and shows it (event 20) and returns the area reference, the value the form
// variable of the area carries (the handle of its record).
//
// Events; points are local to the window:
//   win:update()                 update event (6) to every area
//   win:idle()                   host idle event (0) to every area
//   win:click(x, y [, mods])     mouse-down (1) to the area under the point
//   win:key(char [, mods])       key-down (3) to the area with the focus
//   win:activate()               activate (21) to every area; the first grid
//                                area then has the focus
//   win:deactivate()             deactivate (22) to every area
//   win:move_area(ref, rect)     area moved or resized (25)
//   win:send(ref, what [, message [, modifiers]]) any event code; returns the
//                                message and modifiers the area answered
//   win:menu(name)               an Edit-menu command ("undo", "cut", "copy",
//                                "paste", "clear", "selectall": events 30-35)
//                                to the area with the focus; false when none
//   win:menu_state()             {undo = bool, cut, copy, paste, clear,
//                                selectall}: the items the focused area enables
//   win:close()                  destroys the areas (17) and the window
//   win:last_event()             the last value of "GridoEvt" read on a
//                                wake-up (nil before the first)
//   win:port()                   the window (for snapshots)
//   win:received()               what the areas were sent, scripted or live:
//                                {mouse_downs, keys, destroys, last_click =
//                                {x, y}, last_click_area, last_key (key code
//                                << 8 | character)}; also on a closed window
// `char` is a one-character string or a character code; `mods` a number of
// modifier bits (cmdKey 0x100, shiftKey 0x200, optionKey 0x800, ...).
// Drawing (win:rect, oval, line, text, textbox) is in lua_forms_drawing.cpp;
// win:snapshot and host.png_diff in lua_forms_png.cpp.
#include "plughost/lua_forms.h"

#include <cstring>
#include <string>

#include "plughost/host.h"
#include "plughost/live/live.h"
#include "plughost/lua_util.h"

namespace plughost {

namespace {
constexpr const char* kWindowMeta = "plughost.window";
}

FormWindow* CheckFormWindow(lua_State* L) {
  auto* w = static_cast<FormWindow*>(luaL_checkudata(L, 1, kWindowMeta));
  if (!w->window) Fail("the window is closed");
  return w;
}

Rect CheckRect(lua_State* L, int index, const char* what) {
  if (!lua_istable(L, index)) Fail("%s: rect must be {top, left, bottom, right}", what);
  int16_t v[4];
  for (int i = 0; i < 4; ++i) {
    lua_rawgeti(L, index, i + 1);
    if (!lua_isinteger(L, -1)) Fail("%s: rect must be four integers {top, left, bottom, right}", what);
    lua_Integer n = lua_tointeger(L, -1);
    if (n < -32768 || n > 32767) Fail("%s: rect value %lld is out of range", what, static_cast<long long>(n));
    v[i] = static_cast<int16_t>(n);
    lua_pop(L, 1);
  }
  return Rect{v[0], v[1], v[2], v[3]};
}

int16_t CheckCoord(lua_State* L, int index) {
  lua_Integer n = luaL_checkinteger(L, index);
  if (n < -32768 || n > 32767) Fail("coordinate %lld is out of range", static_cast<long long>(n));
  return static_cast<int16_t>(n);
}

namespace {

void NeedGridora() {
  if (!FormsAvailable()) Fail("forms need the gridora module loaded and initialised");
}

int NewFormWindow(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_getfield(L, 1, "rect");
  Rect bounds = lua_isnil(L, -1) ? Rect{40, 40, 440, 640} : CheckRect(L, -1, "host.window");
  lua_pop(L, 1);
  std::string title;
  if (lua_getfield(L, 1, "title") == LUA_TSTRING) title = lua_tostring(L, -1);
  lua_pop(L, 1);
  auto* w = static_cast<FormWindow*>(lua_newuserdatauv(L, sizeof(FormWindow), 0));
  new (w) FormWindow();
  luaL_setmetatable(L, kWindowMeta);
  if (!OpenFormWindow(*w, bounds, title)) Fail("host.window: the window could not be made");
  if (live::ShowingAll()) live::Show(L, -1, LUA_NOREF);  // plughost --show
  return 1;
}

int AddArea(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  luaL_checktype(L, 2, LUA_TTABLE);
  FormArea a;
  lua_getfield(L, 2, "kind");
  std::string kind = lua_isnil(L, -1) ? "grid" : luaL_checkstring(L, -1);
  lua_pop(L, 1);
  if (kind != "grid" && kind != "drop") Fail("win:area: kind must be \"grid\" or \"drop\"");
  a.grid = kind == "grid";
  lua_getfield(L, 2, "name");
  size_t n = 0;
  const char* name = lua_isnil(L, -1) ? "" : luaL_checklstring(L, -1, &n);
  if (n > 31) Fail("win:area: a name has at most 31 characters");
  a.name[0] = static_cast<unsigned char>(n);
  std::memcpy(a.name + 1, name, n);
  lua_pop(L, 1);
  lua_getfield(L, 2, "rect");
  a.rect = CheckRect(L, -1, "win:area");
  lua_pop(L, 1);
  NeedGridora();
  FormArea* added = AddFormArea(*w, a);
  if (!added) Fail("win:area: the area could not be created");
  lua_pushinteger(L, added->cell);
  return 1;
}

FormArea& CheckArea(lua_State* L, FormWindow* w, int index) {
  lua_Integer ref = luaL_checkinteger(L, index);
  FormArea* a = FindFormArea(*w, static_cast<uint32_t>(ref));
  if (!a) Fail("no area %lld in this window", static_cast<long long>(ref));
  NeedGridora();
  return *a;
}

template <uint16_t what>
int SendAll(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  SendToAllAreas(*w, what);
  return 0;
}

int Activate(lua_State* L) {
  ActivateForm(*CheckFormWindow(L));
  return 0;
}

int Click(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  Point p{static_cast<int16_t>(luaL_checkinteger(L, 3)), static_cast<int16_t>(luaL_checkinteger(L, 2))};
  ClickForm(*w, p, static_cast<uint16_t>(luaL_optinteger(L, 4, 0)));
  return 0;
}

int Key(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  uint32_t ch = 0;
  if (lua_type(L, 2) == LUA_TSTRING) {
    size_t n = 0;
    const char* s = lua_tolstring(L, 2, &n);
    if (n != 1) Fail("win:key: one character expected");
    ch = static_cast<unsigned char>(s[0]);
  } else {
    ch = static_cast<uint32_t>(luaL_checkinteger(L, 2)) & 0xFF;
  }
  lua_pushinteger(L, KeyForm(*w, ch, static_cast<uint16_t>(luaL_optinteger(L, 3, 0))));
  return 1;
}

int MoveArea(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  FormArea& a = CheckArea(L, w, 2);
  MoveFormArea(*w, a, CheckRect(L, 3, "win:move_area"));
  return 0;
}

int SendEvent(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  FormArea& a = CheckArea(L, w, 2);
  auto what = static_cast<uint16_t>(luaL_checkinteger(L, 3));
  auto message = static_cast<uint32_t>(luaL_optinteger(L, 4, 0));
  auto mods = static_cast<uint16_t>(luaL_optinteger(L, 5, 0));
  EventRecord ev = SendToArea(*w, a, what, message, mods);
  lua_pushinteger(L, ev.message);
  lua_pushinteger(L, ev.modifiers);
  return 2;
}

// win:menu(name): an Edit-menu command to the area with the focus.
int Menu(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  const char* name = luaL_checkstring(L, 2);
  const EditMenuCommand* c = FindEditMenuCommand(name);
  if (!c) Fail("win:menu: unknown command \"%s\" (undo, cut, copy, paste, clear or selectall)", name);
  lua_pushboolean(L, EditMenuForm(*w, *c));
  return 1;
}

// win:menu_state(): {undo = bool, cut = ..., selectall = ...} as the area
// with the focus sets them.
int MenuState(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  uint32_t flags = EditMenuStateForm(*w);
  lua_newtable(L);
  for (const EditMenuCommand& c : kEditMenuCommands) {
    lua_pushboolean(L, (flags >> c.item) & 1);
    lua_setfield(L, -2, c.name);
  }
  return 1;
}

int Close(lua_State* L) {
  auto* w = static_cast<FormWindow*>(luaL_checkudata(L, 1, kWindowMeta));
  if (!CloseFormWindow(*w)) Fail("win:close: the window is sending an event to its areas");
  return 0;
}

int Gc(lua_State* L) {
  auto* w = static_cast<FormWindow*>(luaL_checkudata(L, 1, kWindowMeta));
  CloseFormWindow(*w);
  w->~FormWindow();
  return 0;
}

int LastEvent(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  if (w->hasEvent)
    lua_pushinteger(L, w->lastEvent);
  else
    lua_pushnil(L);
  return 1;
}

// What the areas were sent; readable after the window closed.
int Received(lua_State* L) {
  const auto* w = static_cast<FormWindow*>(luaL_checkudata(L, 1, kWindowMeta));
  const FormWindow::Received& r = w->received;
  lua_createtable(L, 0, 6);
  lua_pushinteger(L, r.mouseDowns);
  lua_setfield(L, -2, "mouse_downs");
  lua_pushinteger(L, r.keys);
  lua_setfield(L, -2, "keys");
  lua_pushinteger(L, r.destroys);
  lua_setfield(L, -2, "destroys");
  if (r.mouseDowns) {
    lua_createtable(L, 2, 0);
    lua_pushinteger(L, r.lastClick.h);
    lua_rawseti(L, -2, 1);
    lua_pushinteger(L, r.lastClick.v);
    lua_rawseti(L, -2, 2);
    lua_setfield(L, -2, "last_click");
    lua_pushinteger(L, r.lastClickArea);
    lua_setfield(L, -2, "last_click_area");
  }
  if (r.keys) {
    lua_pushinteger(L, r.lastKey);
    lua_setfield(L, -2, "last_key");
  }
  return 1;
}

int Port(lua_State* L) {
  lua_pushlightuserdata(L, CheckFormWindow(L)->window);
  return 1;
}

// Runs a window method that sends events, then raises what failed on the
// host's side while the areas handled them (a method they ran, say).
// An error of the method itself goes first and the failure is dropped.
template <lua_CFunction F, const char* name>
int Reporting(lua_State* L) {
  auto* w = static_cast<FormWindow*>(luaL_checkudata(L, 1, kWindowMeta));
  int n = 0;
  try {
    n = F(L);
  } catch (...) {
    w->failure.clear();
    throw;
  }
  if (!w->failure.empty()) {
    std::string failure = std::move(w->failure);
    w->failure.clear();
    Fail("win:%s: %s", name, failure.c_str());
  }
  return n;
}

constexpr char kArea[] = "area", kUpdate[] = "update", kIdle[] = "idle", kClick[] = "click", kKey[] = "key",
               kActivate[] = "activate", kDeactivate[] = "deactivate", kMoveArea[] = "move_area", kSend[] = "send",
               kClose[] = "close", kMenu[] = "menu", kMenuState[] = "menu_state";

void Install(lua_State* L) {
  luaL_newmetatable(L, kWindowMeta);
  const luaL_Reg methods[] = {{"area", Guarded<Reporting<AddArea, kArea>>},
                              {"update", Guarded<Reporting<SendAll<updateEvt>, kUpdate>>},
                              {"idle", Guarded<Reporting<SendAll<kFormIdle>, kIdle>>},
                              {"click", Guarded<Reporting<Click, kClick>>},
                              {"key", Guarded<Reporting<Key, kKey>>},
                              {"activate", Guarded<Reporting<Activate, kActivate>>},
                              {"deactivate", Guarded<Reporting<SendAll<kFormDeactivate>, kDeactivate>>},
                              {"move_area", Guarded<Reporting<MoveArea, kMoveArea>>},
                              {"send", Guarded<Reporting<SendEvent, kSend>>},
                              {"close", Guarded<Reporting<Close, kClose>>},
                              {"menu", Guarded<Reporting<Menu, kMenu>>},
                              {"menu_state", Guarded<Reporting<MenuState, kMenuState>>},
                              {"last_event", Guarded<LastEvent>},
                              {"port", Guarded<Port>},
                              {"received", Guarded<Received>},
                              {nullptr, nullptr}};
  luaL_newlib(L, methods);
  luaL_setfuncs(L, kFormDrawingMethods, 0);
  luaL_setfuncs(L, kFormPictureMethods, 0);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, Gc);
  lua_setfield(L, -2, "__gc");
  lua_pop(L, 1);

  lua_getglobal(L, "host");
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
  }
  lua_pushcfunction(L, Guarded<NewFormWindow>);
  lua_setfield(L, -2, "window");
  lua_pushcfunction(L, Guarded<PngDiff>);
  lua_setfield(L, -2, "png_diff");
  lua_setglobal(L, "host");
}

const bool registered = RegisterLuaLibrary("forms", Install);

}  // namespace
}  // namespace plughost
