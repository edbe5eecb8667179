// The Lua binding of forms (the forms themselves are in forms.h):
//
//   local win = host.window{title = "Orders", rect = {top, left, bottom, right}}
//   local ref = win:area{kind = "grid" | "drop", name = "Grid1",
//                        rect = {top, left, bottom, right}}
//
// `rect` of a window is its content in global coordinates; `rect` of an area
// is in the window's local coordinates. win:area creates the area (event 16)
// and shows it (event 20) and returns the area reference, the value the form
// variable of the area carries (the handle of its record). With
// `properties = block` a grid area is created from a stored property block
// (event 602); in a design window nothing is created and nothing returned.
// With `on_event = "Name"` the host method Name(areaName, event) runs after
// each event the grid area reports (what win:last_event(ref) then answers),
// as a form object's method runs for its area's events.
//
// Events; points are local to the window:
//   win:update()                 update event (6) to every area; in a design
//                                window (host.window{design = true}) every
//                                area's placeholder (26) instead
//   win:properties(name, block)  design windows: the advanced-properties
//                                dialog (600); returns accepted, block
//   win:idle()                   host idle event (0) to every area
//   win:click(x, y [, mods])     a press and release (1 tick) at the point:
//                                mouse-down (1) to the area under it
//   win:double_click(x, y [, mods])  two clicks (2 ticks)
//   win:drag(x1, y1, x2, y2 [, mods [, steps]])  press, `steps` (8) moves of
//                                1 tick each, release
//   host.drag(win1, x1, y1, win2, x2, y2 [, mods [, steps]])  the same from a
//                                point of win1 to a point of win2 (each local
//                                to its window), across the desktop
//   win:hold(x, y, ticks [, mods])   the button down at the point for `ticks`
//   win:mouse_down(x, y [, mods]), win:mouse_move(x, y [, png]), win:mouse_up(x, y [, "more"])
//                                a press put together step by step; the area
//                                gets it, with its path, at mouse_up; a move
//                                with `png` writes the window there once the
//                                area has taken that step. mouse_up(x, y,
//                                "more") lets the button up and goes on: the
//                                moves and mouse_down after it join the same
//                                path (a click that leaves a pop-up open,
//                                then the click that chooses)
//   win:cursor(x, y)             the pointer at the point: cursor event (18)
//                                to the area under it; returns the cursor
//                                (0 the arrow, 1 the text cursor, -1 a
//                                cursor drawn from data, else its resource id)
//   win:key(k [, mods])          key-down (3) to the area with the focus: a
//                                character, a code 0..255 or a key name;
//                                with "cmd", A C X V Z not used by the area
//                                run the Edit menu (see forms.h)
//   win:wheel(x, y, rows [, columns])  the mouse wheel turned at the point:
//                                the grid area there scrolls `rows` rows
//                                down (negative: up) and `columns` columns
//                                right; false when no grid area is there
//   win:type(text [, gapTicks])  a key per character, the clock advanced by
//                                gapTicks (1) between them
//   host.ticks(), host.advance(ticks)  the host's tick clock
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
//   win:last_event([ref])        the last value of "GridoEvt" read on a
//                                wake-up (nil before the first); with an
//                                area, the last event that area reported
//                                (nil before its first)
//   win:port()                   the window (for snapshots)
//   win:size()                   the content's width and height
//   win:received()               what the areas were sent, scripted or live:
//                                {mouse_downs, keys, destroys, last_click =
//                                {x, y}, last_click_area, last_key (key code
//                                << 8 | character)}; also on a closed window
// `mods` are names joined by "+" ("shift", "cmd", "option", "control",
// "capslock"; "shift+cmd") or a number of modifier bits (cmdKey 0x100,
// shiftKey 0x200, optionKey 0x800, controlKey 0x1000). Key names and tick
// amounts: forms.h.
// Drawing (win:rect, oval, line, text, textbox) is in lua_forms_drawing.cpp;
// win:snapshot and host.png_diff in lua_forms_png.cpp.
#include "plughost/lua_forms.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "plughost/host.h"
#include "plughost/live/live.h"
#include "plughost/lua_util.h"
#include "plughost/process.h"

namespace plughost {

namespace {
constexpr const char* kWindowMeta = "plughost.window";
// A registry table with weak values: each open window's Lua object by the
// window's address, for the calls that must keep it alive.
constexpr const char* kWindowObjects = "plughost.window_objects";
}  // namespace

namespace {
// A window whose close waits for calls under way is closed to scripts, but
// for the processes of those calls (their methods go on with it until they
// return).
bool Closed(const FormWindow& w) {
  if (!w.window) return true;
  if (!w.closeRequested) return false;
  const Process* p = Host::Get().Current();
  return !std::count(w.callers.begin(), w.callers.end(), p ? p->id : 0);
}
}  // namespace

FormWindow* CheckFormWindow(lua_State* L) {
  auto* w = static_cast<FormWindow*>(CheckUdata(L, 1, kWindowMeta));
  if (Closed(*w)) Fail("the window is closed");
  return w;
}

FormCallHold::FormCallHold(lua_State* L, uint32_t areaRef) : L_(L), w_(FindAreaWindow(areaRef)) {
  if (!w_) return;
  lua_getfield(L, LUA_REGISTRYINDEX, kWindowObjects);
  lua_rawgetp(L, -1, w_);
  ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_pop(L, 1);
  BeginFormCall(*w_);
}

FormCallHold::~FormCallHold() {
  if (!w_) return;
  EndFormCall(*w_);
  CloseDeferredFormWindow(*w_);
  luaL_unref(L_, LUA_REGISTRYINDEX, ref_);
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
  lua_Integer n = CheckInteger(L, index);
  if (n < -32768 || n > 32767) Fail("coordinate %lld is out of range", static_cast<long long>(n));
  return static_cast<int16_t>(n);
}

uint16_t CheckModifiers(lua_State* L, int index, const char* what) {
  switch (lua_type(L, index)) {
    case LUA_TNONE:
    case LUA_TNIL: return 0;
    case LUA_TSTRING: {
      uint16_t m = 0;
      std::string bad;
      if (!ModifiersFromNames(lua_tostring(L, index), &m, &bad))
        Fail("%s: unknown modifier \"%s\" (shift, cmd, option, control, capslock)", what, bad.c_str());
      return m;
    }
    default: {
      if (!lua_isinteger(L, index)) Fail("%s: modifiers must be names or an integer", what);
      lua_Integer n = lua_tointeger(L, index);
      if (n < 0 || n > 0xFFFF) Fail("%s: modifiers %lld are out of range", what, static_cast<long long>(n));
      return static_cast<uint16_t>(n);
    }
  }
}

uint32_t CheckKeyChar(lua_State* L, int index, const char* what) {
  if (lua_type(L, index) == LUA_TSTRING) {
    size_t n = 0;
    const char* s = lua_tolstring(L, index, &n);
    if (n == 1) return static_cast<unsigned char>(s[0]);
    uint32_t ch = 0;
    if (!KeyCodeForName(std::string(s, n), &ch)) Fail("%s: \"%s\" is neither one character nor a key name", what, s);
    return ch;
  }
  lua_Integer n = CheckInteger(L, index);
  if (n < 0 || n > 255) Fail("%s: character code %lld is out of range 0..255", what, static_cast<long long>(n));
  return static_cast<uint32_t>(n);
}

void PushRect(lua_State* L, const Rect& r) {
  lua_createtable(L, 4, 0);
  const int16_t sides[4] = {r.top, r.left, r.bottom, r.right};
  for (int k = 0; k < 4; ++k) {
    lua_pushinteger(L, sides[k]);
    lua_rawseti(L, -2, k + 1);
  }
}

namespace {

void NeedGridora() {
  if (!FormsAvailable()) Fail("forms need the gridora module loaded and initialised");
}

int NewFormWindow(lua_State* L) {
  CheckType(L, 1, LUA_TTABLE);
  CheckOptionKeys(L, 1, "host.window", {"title", "rect", "design"});
  if (lua_getfield(L, 1, "rect") == LUA_TNIL) Fail("host.window: rect = {top, left, bottom, right} is required");
  Rect bounds = CheckRect(L, -1, "host.window");
  lua_pop(L, 1);
  int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  if (width < 1 || height < 1 || width > kMaxFormWindowSide || height > kMaxFormWindowSide)
    Fail("host.window: a window of %d x %d pixels; each side must be 1..%d", width, height, kMaxFormWindowSide);
  std::string title;
  int titleType = lua_getfield(L, 1, "title");
  if (titleType == LUA_TSTRING) title = lua_tostring(L, -1);
  else if (titleType != LUA_TNIL) Fail("host.window: title must be a string");
  lua_pop(L, 1);
  lua_getfield(L, 1, "design");
  if (!lua_isnil(L, -1) && !lua_isboolean(L, -1)) Fail("host.window: design must be a boolean");
  const bool design = lua_toboolean(L, -1);
  lua_pop(L, 1);
  auto* w = static_cast<FormWindow*>(lua_newuserdatauv(L, sizeof(FormWindow), 0));
  new (w) FormWindow();
  w->design = design;
  luaL_setmetatable(L, kWindowMeta);
  if (!OpenFormWindow(*w, bounds, title)) Fail("host.window: the window could not be made");
  lua_getfield(L, LUA_REGISTRYINDEX, kWindowObjects);
  lua_pushvalue(L, -2);
  lua_rawsetp(L, -2, w);
  lua_pop(L, 1);
  if (live::ShowingAll()) live::Show(L, -1, LUA_NOREF);  // plughost --show
  return 1;
}

// The rest of win:area: a stored property block (`properties`, event 602)
// or a plain creation; a design window only keeps the area for drawing.
int AddAreaWith(lua_State* L, FormWindow* w, const FormArea& a) {
  const int type = lua_getfield(L, 2, "properties");
  if (type != LUA_TNIL && type != LUA_TSTRING) Fail("win:area: properties must be a string of bytes");
  if (type == LUA_TSTRING && (!a.grid || w->design)) Fail("win:area: properties need a grid area in a running form");
  size_t n = 0;
  const char* bytes = type == LUA_TSTRING ? lua_tolstring(L, -1, &n) : nullptr;
  FormArea* added = bytes ? AddStoredFormArea(*w, a, std::string(bytes, n)) : AddFormArea(*w, a);
  lua_pop(L, 1);
  if (!added) Fail("win:area: the area could not be created");
  if (w->design) return 0;
  lua_pushinteger(L, added->cell);
  return 1;
}

int AddArea(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  CheckType(L, 2, LUA_TTABLE);
  CheckOptionKeys(L, 2, "win:area", {"kind", "name", "rect", "properties", "on_event"});
  FormArea a;
  lua_getfield(L, 2, "kind");
  std::string kind = lua_isnil(L, -1) ? "grid" : CheckString(L, -1);
  lua_pop(L, 1);
  if (kind != "grid" && kind != "drop") Fail("win:area: kind must be \"grid\" or \"drop\"");
  a.grid = kind == "grid";
  // The name is what the area's methods receive: every area has its own.
  size_t n = 0;
  if (lua_getfield(L, 2, "name") != LUA_TSTRING) Fail("win:area: name (a string) is required");
  const char* name = lua_tolstring(L, -1, &n);
  if (n < 1 || n > 31) Fail("win:area: a name has 1 to 31 characters");
  a.name[0] = static_cast<unsigned char>(n);
  std::memcpy(a.name + 1, name, n);
  // A design window's areas are drawn only (no cell), but name areas all the same.
  for (const FormArea& other : w->areas)
    if ((other.cell || w->design) && std::memcmp(other.name, a.name, n + 1) == 0)
      Fail("win:area: the window already has an area named \"%s\"", name);
  lua_pop(L, 1);
  if (lua_getfield(L, 2, "rect") == LUA_TNIL) Fail("win:area: rect = {top, left, bottom, right} is required");
  a.rect = CheckRect(L, -1, "win:area");
  lua_pop(L, 1);
  const int onEvent = lua_getfield(L, 2, "on_event");
  if (onEvent == LUA_TSTRING) a.eventMethod = lua_tostring(L, -1);
  else if (onEvent != LUA_TNIL) Fail("win:area: on_event must be the name of a host method (a string)");
  if (onEvent == LUA_TSTRING && (a.eventMethod.empty() || !a.grid))
    Fail("win:area: on_event needs a grid area and a method name");
  lua_pop(L, 1);
  NeedGridora();
  return AddAreaWith(L, w, a);
}

FormArea& CheckArea(lua_State* L, FormWindow* w, int index) {
  lua_Integer ref = CheckInteger(L, index);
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

// win:update(): an update to every area, or in a design window every area's
// placeholder.
int Update(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  if (w->design) DrawFormDesign(*w);
  else SendToAllAreas(*w, updateEvt);
  return 0;
}

// win:menu(name): the Edit menu's command, as the host sends it to the area
// with the focus; false when no area has the focus. The area decides what it
// acts on: an open entry takes every command; without one, copy copies the
// selected rows.
int Menu(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  const char* name = CheckString(L, 2);
  const EditMenuCommand* c = FindEditMenuCommand(name);
  if (!c) Fail("win:menu: unknown menu item \"%s\" (undo, cut, copy, paste, clear or selectall)", name);
  NeedGridora();
  lua_pushboolean(L, MenuForm(*w, c->what));
  return 1;
}

// win:menu_state(): {undo = bool, cut = ..., selectall = ...} as the area
// with the focus sets them.
int MenuState(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  NeedGridora();
  uint32_t flags = EditMenuStateForm(*w);
  lua_newtable(L);
  for (const EditMenuCommand& c : kEditMenuCommands) {
    lua_pushboolean(L, (flags >> c.item) & 1);
    lua_setfield(L, -2, c.name);
  }
  return 1;
}

// win:properties(name, block): the advanced-properties dialog of a design
// window's area; returns whether it was accepted and the block (the new one,
// or the one given).
int Properties(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  if (!w->design) Fail("win:properties: the window is not a design window");
  const char* name = CheckString(L, 2);
  size_t n = 0;
  const char* bytes = lua_isnoneornil(L, 3) ? "" : CheckLString(L, 3, &n);
  FormArea* a = FindDesignArea(*w, name);
  if (!a || !a->grid) Fail("win:properties: no grid area \"%s\" in this window", name);
  NeedGridora();
  std::string block(bytes, n);
  const bool accepted = RunAreaProperties(*w, *a, &block);
  lua_pushboolean(L, accepted);
  lua_pushlstring(L, block.data(), block.size());
  return 2;
}

int Activate(lua_State* L) {
  ActivateForm(*CheckFormWindow(L));
  return 0;
}

// ---- Scripted input --------------------------------------------------------

Point CheckPoint(lua_State* L, int index) { return Point{CheckCoord(L, index + 1), CheckCoord(L, index)}; }

int Click(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  ClickForm(*w, CheckPoint(L, 2), CheckModifiers(L, 4, "win:click"));
  return 0;
}

int DoubleClick(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  DoubleClickForm(*w, CheckPoint(L, 2), CheckModifiers(L, 4, "win:double_click"));
  return 0;
}

int MouseDown(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  if (!BeginPress(*w, CheckPoint(L, 2), CheckModifiers(L, 4, "win:mouse_down")))
    Fail("win:mouse_down: the button is already down");
  return 0;
}

int MouseMove(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  Point where = CheckPoint(L, 2);
  std::string snapshot;
  if (!lua_isnoneornil(L, 4)) snapshot = CheckString(L, 4);
  if (!MovePress(*w, where, snapshot)) Fail("win:mouse_move: no win:mouse_down before it");
  return 0;
}

int MouseUp(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  Point where = CheckPoint(L, 2);
  bool more = false;
  if (!lua_isnoneornil(L, 4)) {
    if (lua_type(L, 4) != LUA_TSTRING || std::strcmp(lua_tostring(L, 4), "more") != 0)
      Fail("win:mouse_up: the third argument can only be \"more\"");
    more = true;
  }
  if (!EndPress(*w, where, more)) Fail("win:mouse_up: the button is not down (no win:mouse_down before it)");
  return 0;
}

int CursorAt(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  Point p = CheckPoint(L, 2);
  NeedGridora();
  lua_pushinteger(L, CursorForm(*w, p));
  return 1;
}

int Drag(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  Point from = CheckPoint(L, 2), to = CheckPoint(L, 4);
  uint16_t mods = CheckModifiers(L, 6, "win:drag");
  lua_Integer steps = OptInteger(L, 7, 8);
  if (steps < 1 || steps > 10000) Fail("win:drag: steps must be 1..10000");
  DragForm(*w, from, to, mods, static_cast<int>(steps));
  return 0;
}

// host.drag(win1, x1, y1, win2, x2, y2 [, mods [, steps]])
int DragAcross(lua_State* L) {
  FormWindow* from = CheckFormWindow(L);
  Point start = CheckPoint(L, 2);
  auto* to = static_cast<FormWindow*>(CheckUdata(L, 4, kWindowMeta));
  if (Closed(*to)) Fail("host.drag: the second window is closed");
  Point end = CheckPoint(L, 5);
  uint16_t mods = CheckModifiers(L, 7, "host.drag");
  lua_Integer steps = OptInteger(L, 8, 8);
  if (steps < 1 || steps > 10000) Fail("host.drag: steps must be 1..10000");
  DragAcrossForms(*from, start, *to, end, mods, static_cast<int>(steps));
  for (FormWindow* w : {from, to}) {
    CloseDeferredFormWindow(*w);
    if (!w->failure.empty()) {
      std::string failure = std::move(w->failure);
      from->failure.clear();
      to->failure.clear();
      throw LuaFailure("host.drag: " + failure);
    }
  }
  return 0;
}

int Hold(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  Point p = CheckPoint(L, 2);
  lua_Integer ticks = CheckInteger(L, 4);
  if (ticks < 1 || ticks > 100000) Fail("win:hold: ticks must be 1..100000");
  HoldForm(*w, p, static_cast<uint32_t>(ticks), CheckModifiers(L, 5, "win:hold"));
  return 0;
}

// win:wheel(x, y, rows [, columns]): the mouse wheel at the point.
int Wheel(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  if (lua_gettop(L) > 5) Fail("win:wheel: at most four arguments (x, y, rows, columns)");
  Point p = CheckPoint(L, 2);
  const char* names[] = {"rows", "columns"};
  int counts[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    const int index = 4 + k;
    if (k == 1 && lua_isnoneornil(L, index)) break;
    if (!lua_isinteger(L, index)) Fail("win:wheel: %s must be an integer, not %s", names[k], luaL_typename(L, index));
    lua_Integer n = lua_tointeger(L, index);
    if (n < -10000 || n > 10000)
      Fail("win:wheel: %s %lld is out of range -10000..10000", names[k], static_cast<long long>(n));
    counts[k] = static_cast<int>(n);
  }
  NeedGridora();
  lua_pushboolean(L, WheelForm(*w, p, counts[0], counts[1]));
  return 1;
}

constexpr const char* kNoKeyTarget =
    "no area of the window has the focus, so the key went nowhere (call win:activate() or click an area first)";

int Key(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  uint32_t ch = CheckKeyChar(L, 2, "win:key");
  bool reached = true;
  const uint32_t answer = KeyForm(*w, ch, CheckModifiers(L, 3, "win:key"), &reached);
  if (!reached) Fail("win:key: %s", kNoKeyTarget);
  lua_pushinteger(L, answer);
  return 1;
}

int Type(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  size_t n = 0;
  const char* text = CheckLString(L, 2, &n);
  lua_Integer gap = OptInteger(L, 3, 1);
  if (gap < 0 || gap > 100000) Fail("win:type: gapTicks must be 0..100000");
  if (!TypeForm(*w, std::string(text, n), static_cast<uint32_t>(gap))) Fail("win:type: %s", kNoKeyTarget);
  return 0;
}

int HostTicksLua(lua_State* L) {
  lua_pushinteger(L, HostTicks());
  return 1;
}

int HostAdvance(lua_State* L) {
  lua_Integer n = CheckInteger(L, 1);
  if (n < 0 || n > 0x7FFFFFFF) Fail("host.advance: ticks must be 0 or more");
  AdvanceHostTicks(static_cast<uint32_t>(n));
  return 0;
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
  auto what = static_cast<uint16_t>(CheckInteger(L, 3));
  auto message = static_cast<uint32_t>(OptInteger(L, 4, 0));
  auto mods = static_cast<uint16_t>(OptInteger(L, 5, 0));
  EventRecord ev = SendToArea(*w, a, what, message, mods);
  lua_pushinteger(L, ev.message);
  lua_pushinteger(L, ev.modifiers);
  return 2;
}

int Close(lua_State* L) {
  auto* w = static_cast<FormWindow*>(CheckUdata(L, 1, kWindowMeta));
  if (!CloseFormWindow(*w))
    Fail(
        "win:close: the window is in use by a call of this process into its areas (an event or a grid command); "
        "close it once that call has returned");
  return 0;
}

// A window is collected only once no call into it is under way (the caller
// holds it). The finished userdata loses its metatable, so that a second
// call (a script calling __gc itself, then the collector) finds nothing.
int Gc(lua_State* L) {
  auto* w = static_cast<FormWindow*>(luaL_testudata(L, 1, kWindowMeta));
  if (!w || FormInUse(*w)) return 0;
  CloseFormWindow(*w);
  w->~FormWindow();
  lua_pushnil(L);
  lua_setmetatable(L, 1);
  return 0;
}

int LastEvent(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  if (!lua_isnoneornil(L, 2)) {
    FormArea& a = CheckArea(L, w, 2);
    if (a.lastEvent) lua_pushinteger(L, a.lastEvent);
    else lua_pushnil(L);
  } else if (w->hasEvent) {
    lua_pushinteger(L, w->lastEvent);
  } else {
    lua_pushnil(L);
  }
  return 1;
}

// What the areas were sent; readable after the window closed.
int Received(lua_State* L) {
  const auto* w = static_cast<FormWindow*>(CheckUdata(L, 1, kWindowMeta));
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

// The content's width and height (an area that follows its window may
// have had it resized).
int Size(lua_State* L) {
  Rect r;
  GetWindowBounds(CheckFormWindow(L)->window, &r);
  lua_pushinteger(L, r.right - r.left);
  lua_pushinteger(L, r.bottom - r.top);
  return 2;
}

// Runs a window method that sends events, then raises what failed on the
// host's side while the areas handled them (a method they ran, say).
// An error of the method itself goes first and the failure is dropped.
// After the outermost event, a close another process asked for meanwhile
// takes place.
template <lua_CFunction F, const char* name>
int Reporting(lua_State* L) {
  auto* w = static_cast<FormWindow*>(CheckUdata(L, 1, kWindowMeta));
  int n = 0;
  try {
    n = F(L);
  } catch (...) {
    w->failure.clear();
    CloseDeferredFormWindow(*w);
    throw;
  }
  CloseDeferredFormWindow(*w);
  if (!w->failure.empty()) {
    std::string failure = std::move(w->failure);
    w->failure.clear();
    throw LuaFailure("win:" + std::string(name) + ": " + failure);
  }
  return n;
}

constexpr char kArea[] = "area", kUpdate[] = "update", kIdle[] = "idle", kClick[] = "click", kKey[] = "key",
               kActivate[] = "activate", kDeactivate[] = "deactivate", kMoveArea[] = "move_area", kSend[] = "send",
               kClose[] = "close", kMenu[] = "menu", kMenuState[] = "menu_state", kProperties[] = "properties";
constexpr char kDoubleClick[] = "double_click", kMouseDown[] = "mouse_down", kMouseMove[] = "mouse_move",
               kMouseUp[] = "mouse_up", kCursor[] = "cursor", kDrag[] = "drag", kHold[] = "hold", kType[] = "type",
               kWheel[] = "wheel";

void Install(lua_State* L) {
  lua_newtable(L);
  lua_createtable(L, 0, 1);
  lua_pushstring(L, "v");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  lua_setfield(L, LUA_REGISTRYINDEX, kWindowObjects);
  luaL_newmetatable(L, kWindowMeta);
  const luaL_Reg methods[] = {{"area", Guarded<Reporting<AddArea, kArea>>},
                              {"update", Guarded<Reporting<Update, kUpdate>>},
                              {"idle", Guarded<Reporting<SendAll<kFormIdle>, kIdle>>},
                              {"click", Guarded<Reporting<Click, kClick>>},
                              {"key", Guarded<Reporting<Key, kKey>>},
                              {"wheel", Guarded<Reporting<Wheel, kWheel>>},
                              {"double_click", Guarded<Reporting<DoubleClick, kDoubleClick>>},
                              {"mouse_down", Guarded<Reporting<MouseDown, kMouseDown>>},
                              {"mouse_move", Guarded<Reporting<MouseMove, kMouseMove>>},
                              {"mouse_up", Guarded<Reporting<MouseUp, kMouseUp>>},
                              {"drag", Guarded<Reporting<Drag, kDrag>>},
                              {"cursor", Guarded<Reporting<CursorAt, kCursor>>},
                              {"hold", Guarded<Reporting<Hold, kHold>>},
                              {"type", Guarded<Reporting<Type, kType>>},
                              {"activate", Guarded<Reporting<Activate, kActivate>>},
                              {"deactivate", Guarded<Reporting<SendAll<kFormDeactivate>, kDeactivate>>},
                              {"move_area", Guarded<Reporting<MoveArea, kMoveArea>>},
                              {"send", Guarded<Reporting<SendEvent, kSend>>},
                              {"close", Guarded<Reporting<Close, kClose>>},
                              {"menu", Guarded<Reporting<Menu, kMenu>>},
                              {"properties", Guarded<Reporting<Properties, kProperties>>},
                              {"menu_state", Guarded<Reporting<MenuState, kMenuState>>},
                              {"last_event", Guarded<LastEvent>},
                              {"port", Guarded<Port>},
                              {"size", Guarded<Size>},
                              {"received", Guarded<Received>},
                              {nullptr, nullptr}};
  luaL_newlib(L, methods);
  luaL_setfuncs(L, kFormDrawingMethods, 0);
  luaL_setfuncs(L, kFormPictureMethods, 0);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, Gc);
  lua_setfield(L, -2, "__gc");
  lua_pop(L, 1);

  const luaL_Reg fns[] = {{"window", Guarded<NewFormWindow>}, {"png_diff", Guarded<PngDiff>},
                          {"ticks", Guarded<HostTicksLua>},   {"advance", Guarded<HostAdvance>},
                          {"drag", Guarded<DragAcross>},      {nullptr, nullptr}};
  AddHostFunctions(L, fns);
}

const bool registered = RegisterLuaLibrary("forms", Install);

}  // namespace
}  // namespace plughost
