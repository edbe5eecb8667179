// Forms: windows that hold grid areas and drop areas, and the events the host
// sends them.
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
// Events, sent to the areas through the area procedure's four arguments
// (event record, rectangle, name, handle cell) with the window as the current
// port; points are local to the window:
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
//   win:close()                  destroys the areas (17) and the window
//   win:last_event()             the last value of "GridoEvt" read on a
//                                wake-up (nil before the first)
//   win:rect(rect [, how [, style]]) a rectangle: how is "paint" (default),
//                                "frame", "erase" or "invert"; win:oval alike
//   win:line(x1, y1, x2, y2 [, style])  a line with the pen hanging below right
//   win:text(x, y, text [, style])      Mac Roman text, baseline at y
//   win:textbox(rect, text [, style])   wrapped, clipped text; style.just
//                                0 left, 1 centre, -1 right
//     style: {color = {r, g, b}, pen = width, mode = pen mode, font = name,
//             size = points, style = bold 1 | italic 2 | underline 4 ...}
//   win:port()                   the window (for snapshots)
//   win:snapshot(path)           writes the window's pixels as a PNG
//   host.png_diff(a, b)          pixels that differ between two PNG files
// `char` is a one-character string or a character code; `mods` a number of
// modifier bits (cmdKey 0x100, shiftKey 0x200, optionKey 0x800, ...).
//
// Like the real host, after every event the window takes the command-key
// events the areas posted (their wake-up key), hands each to the grid areas
// until one answers 301, and then reads the process variable "GridoEvt".
#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/events/events.h"
#include "platform/graphics/quickdraw.h"
#include "platform/text/text.h"
#include "platform/windows/windows.h"
#include "plughost/host.h"
#include "plughost/lua_util.h"

namespace plughost {
namespace {

constexpr const char* kWindowMeta = "plughost.window";

struct FormArea {
  bool grid = true;
  unsigned char name[32] = {};
  Rect rect;
  uint32_t cell = 0;
};

struct FormWindow {
  WindowPtr window = nullptr;
  std::vector<FormArea> areas;
  int focus = -1;  // index of the area with the focus
  bool hasEvent = false;
  int16_t lastEvent = 0;
};

Module* Gridora() {
  Module* m = Host::Get().FindModule("gridora");
  if (!m || !m->pack || !m->initialised) Fail("forms need the gridora module loaded and initialised");
  return m;
}

FormWindow* Check(lua_State* L) {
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

// Sends one event to one area with the window as the current port.
EventRecord Send(FormWindow* w, FormArea& a, uint16_t what, uint32_t message = 0, Point where = {},
                 uint16_t modifiers = 0) {
  Module* m = Gridora();
  EventRecord ev;
  ev.what = what;
  ev.message = message;
  ev.when = TickCount();
  ev.where = where;
  ev.modifiers = modifiers;
  void* params[4] = {&ev, &a.rect, a.name, &a.cell};
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(w->window);
  int32_t result = 0;
  m->pack(a.grid ? 1 : 2, params, &m->data, &result);
  SetPort(saved);
  return ev;
}

int16_t ReadEventVariable() {
  VarRecord* r = Host::Get().FindVariable("GridoEvt", false);
  if (!r) return 0;
  if (r->type() == kTypeInteger) return GetField<int16_t>(r->b, 2);
  if (r->type() == kTypeLongint) return static_cast<int16_t>(GetField<int32_t>(r->b, 2));
  return 0;
}

// The wake-up keys the areas posted: each goes to the grid areas until one
// answers 301; the host then reads "GridoEvt". Other queued keys stay.
void TakeWakeUps(FormWindow* w) {
  std::vector<EventRecord> others;
  EventRecord ev;
  while (GetNextEvent(keyDownMask, &ev)) {
    if (!(ev.modifiers & cmdKey)) {
      others.push_back(ev);
      continue;
    }
    for (auto& a : w->areas) {
      if (!a.grid || !a.cell) continue;
      EventRecord answer = Send(w, a, keyDown, ev.message, {}, ev.modifiers);
      if (answer.message == 301) {
        w->hasEvent = true;
        w->lastEvent = ReadEventVariable();
        break;
      }
    }
  }
  for (const auto& e : others) PostEventRecord(e);
}

void SendAll(FormWindow* w, uint16_t what) {
  for (auto& a : w->areas)
    if (a.cell) Send(w, a, what);
  TakeWakeUps(w);
}

int NewFormWindow(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_getfield(L, 1, "rect");
  Rect bounds = lua_isnil(L, -1) ? Rect{40, 40, 440, 640} : CheckRect(L, -1, "host.window");
  lua_pop(L, 1);
  std::string title;
  if (lua_getfield(L, 1, "title") == LUA_TSTRING) title = lua_tostring(L, -1);
  lua_pop(L, 1);
  unsigned char ptitle[256];
  ptitle[0] = static_cast<unsigned char>(std::min<size_t>(title.size(), 255));
  std::memcpy(ptitle + 1, title.data(), ptitle[0]);
  auto* w = static_cast<FormWindow*>(lua_newuserdatauv(L, sizeof(FormWindow), 0));
  new (w) FormWindow();
  luaL_setmetatable(L, kWindowMeta);
  w->window = NewWindow(&bounds, ptitle, true, true, 0);
  if (!w->window) Fail("host.window: the window could not be made");
  return 1;
}

int AddArea(lua_State* L) {
  FormWindow* w = Check(L);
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
  w->areas.push_back(a);
  FormArea& added = w->areas.back();
  Send(w, added, 16);
  if (!added.cell) Fail("win:area: the area could not be created");
  Send(w, added, 20);
  TakeWakeUps(w);
  lua_pushinteger(L, added.cell);
  return 1;
}

FormArea* FindArea(FormWindow* w, lua_Integer ref) {
  for (auto& a : w->areas)
    if (a.cell && a.cell == static_cast<uint32_t>(ref)) return &a;
  Fail("no area %lld in this window", static_cast<long long>(ref));
}

int Update(lua_State* L) {
  FormWindow* w = Check(L);
  SendAll(w, updateEvt);
  return 0;
}

int Idle(lua_State* L) {
  FormWindow* w = Check(L);
  SendAll(w, 0);
  return 0;
}

int Activate(lua_State* L) {
  FormWindow* w = Check(L);
  SendAll(w, 21);
  for (size_t i = 0; i < w->areas.size() && w->focus < 0; ++i)
    if (w->areas[i].grid) w->focus = static_cast<int>(i);
  return 0;
}

int Deactivate(lua_State* L) {
  FormWindow* w = Check(L);
  SendAll(w, 22);
  return 0;
}

int Click(lua_State* L) {
  FormWindow* w = Check(L);
  Point p{static_cast<int16_t>(luaL_checkinteger(L, 3)), static_cast<int16_t>(luaL_checkinteger(L, 2))};
  auto mods = static_cast<uint16_t>(luaL_optinteger(L, 4, 0));
  // A quick click: the button is already up again when the area looks.
  Point global = p;
  Rect content;
  GetWindowBounds(w->window, &content);
  global.h = static_cast<int16_t>(global.h + content.left);
  global.v = static_cast<int16_t>(global.v + content.top);
  SetMouseState(global, false);
  for (size_t i = 0; i < w->areas.size(); ++i) {
    FormArea& a = w->areas[i];
    if (!a.cell || !PtInRect(p, &a.rect)) continue;
    if (a.grid) w->focus = static_cast<int>(i);
    Send(w, a, mouseDown, 0, p, mods);
    break;
  }
  TakeWakeUps(w);
  return 0;
}

int Key(lua_State* L) {
  FormWindow* w = Check(L);
  uint32_t ch = 0;
  if (lua_type(L, 2) == LUA_TSTRING) {
    size_t n = 0;
    const char* s = lua_tolstring(L, 2, &n);
    if (n != 1) Fail("win:key: one character expected");
    ch = static_cast<unsigned char>(s[0]);
  } else {
    ch = static_cast<uint32_t>(luaL_checkinteger(L, 2)) & 0xFF;
  }
  auto mods = static_cast<uint16_t>(luaL_optinteger(L, 3, 0));
  uint32_t answer = ch;
  if (w->focus >= 0 && w->areas[static_cast<size_t>(w->focus)].cell) {
    EventRecord ev = Send(w, w->areas[static_cast<size_t>(w->focus)], keyDown, ch, {}, mods);
    answer = ev.message;
    if ((mods & cmdKey) && answer == 301) {
      w->hasEvent = true;
      w->lastEvent = ReadEventVariable();
    }
  }
  TakeWakeUps(w);
  lua_pushinteger(L, answer);
  return 1;
}

int MoveArea(lua_State* L) {
  FormWindow* w = Check(L);
  FormArea* a = FindArea(w, luaL_checkinteger(L, 2));
  Rect r = CheckRect(L, 3, "win:move_area");
  FormArea moved = *a;
  moved.rect = r;
  Send(w, moved, 25);
  a->rect = r;
  a->cell = moved.cell;
  TakeWakeUps(w);
  return 0;
}

int SendEvent(lua_State* L) {
  FormWindow* w = Check(L);
  FormArea* a = FindArea(w, luaL_checkinteger(L, 2));
  auto what = static_cast<uint16_t>(luaL_checkinteger(L, 3));
  auto message = static_cast<uint32_t>(luaL_optinteger(L, 4, 0));
  auto mods = static_cast<uint16_t>(luaL_optinteger(L, 5, 0));
  EventRecord ev = Send(w, *a, what, message, {}, mods);
  TakeWakeUps(w);
  lua_pushinteger(L, ev.message);
  lua_pushinteger(L, ev.modifiers);
  return 2;
}

void CloseWindow(FormWindow* w) {
  if (!w->window) return;
  Module* m = Host::Get().FindModule("gridora");
  if (m && m->pack && m->initialised)
    for (auto& a : w->areas)
      if (a.cell) Send(w, a, 17);
  w->areas.clear();
  DisposeWindow(w->window);
  w->window = nullptr;
}

int Close(lua_State* L) {
  auto* w = static_cast<FormWindow*>(luaL_checkudata(L, 1, kWindowMeta));
  CloseWindow(w);
  return 0;
}

int Gc(lua_State* L) {
  auto* w = static_cast<FormWindow*>(luaL_checkudata(L, 1, kWindowMeta));
  CloseWindow(w);
  w->~FormWindow();
  return 0;
}

int LastEvent(lua_State* L) {
  FormWindow* w = Check(L);
  if (w->hasEvent)
    lua_pushinteger(L, w->lastEvent);
  else
    lua_pushnil(L);
  return 1;
}

// Drawing into a window from a script. Every call takes an optional style
// table: color = {r, g, b} (0..255), pen = width, mode = pen mode (8 pattern
// copy, 10 pattern xor, ...), font = Mac font name, size, style (bit set:
// bold 1, italic 2, underline 4, outline 8, shadow 16, condense 32, extend 64),
// just = 0 left, 1 centre, -1 right (text boxes). The port's state is restored
// afterwards, so drawing never leaks into the areas' own painting.
struct DrawScope {
  GrafPtr saved = nullptr;
  PenState pen;
  RGBColor fore;
  int16_t font, size, face;
  DrawScope(lua_State* L, FormWindow* w, int styleIndex, const char* what) {
    GetPort(&saved);
    SetPort(w->window);
    GetPenState(&pen);
    GetForeColor(&fore);
    font = GetPortTextFont(w->window);
    size = GetPortTextSize(w->window);
    face = GetPortTextFace(w->window);
    if (lua_isnoneornil(L, styleIndex)) return;
    if (!lua_istable(L, styleIndex)) Fail("%s: the style must be a table", what);
    if (lua_getfield(L, styleIndex, "color") == LUA_TTABLE) {
      uint16_t c[3];
      for (int i = 0; i < 3; ++i) {
        lua_rawgeti(L, -1, i + 1);
        c[i] = static_cast<uint16_t>(std::clamp<lua_Integer>(lua_tointeger(L, -1), 0, 255) * 257);
        lua_pop(L, 1);
      }
      RGBColor rgb{c[0], c[1], c[2]};
      RGBForeColor(&rgb);
    }
    lua_pop(L, 1);
    if (lua_getfield(L, styleIndex, "pen") == LUA_TNUMBER) {
      int16_t n = static_cast<int16_t>(std::clamp<lua_Integer>(lua_tointeger(L, -1), 0, 1000));
      PenSize(n, n);
    }
    lua_pop(L, 1);
    if (lua_getfield(L, styleIndex, "mode") == LUA_TNUMBER) PenMode(static_cast<int16_t>(lua_tointeger(L, -1)));
    lua_pop(L, 1);
    if (lua_getfield(L, styleIndex, "font") == LUA_TSTRING) {
      int16_t id = 0;
      if (!FindFontNumber(lua_tostring(L, -1), &id)) Fail("%s: no font named \"%s\"", what, lua_tostring(L, -1));
      TextFont(id);
    }
    lua_pop(L, 1);
    if (lua_getfield(L, styleIndex, "size") == LUA_TNUMBER) TextSize(static_cast<int16_t>(lua_tointeger(L, -1)));
    lua_pop(L, 1);
    if (lua_getfield(L, styleIndex, "style") == LUA_TNUMBER) TextFace(static_cast<int16_t>(lua_tointeger(L, -1) & 0x7F));
    lua_pop(L, 1);
  }
  ~DrawScope() {
    SetPenState(&pen);
    RGBForeColor(&fore);
    TextFont(font);
    TextSize(size);
    TextFace(face);
    SetPort(saved);
  }
};

// win:rect(rect [, "frame"|"paint"|"erase"|"invert" [, style]]); likewise win:oval.
template <bool oval>
int Shape(lua_State* L) {
  FormWindow* w = Check(L);
  const char* what = oval ? "win:oval" : "win:rect";
  Rect r = CheckRect(L, 2, what);
  std::string how = luaL_optstring(L, 3, "paint");
  DrawScope scope(L, w, 4, what);
  if (how == "frame") oval ? FrameOval(&r) : FrameRect(&r);
  else if (how == "paint") oval ? PaintOval(&r) : PaintRect(&r);
  else if (how == "erase") oval ? EraseOval(&r) : EraseRect(&r);
  else if (how == "invert") oval ? InvertOval(&r) : InvertRect(&r);
  else Fail("%s: \"%s\" is not frame, paint, erase or invert", what, how.c_str());
  return 0;
}

int16_t CheckCoord(lua_State* L, int index) {
  lua_Integer n = luaL_checkinteger(L, index);
  if (n < -32768 || n > 32767) Fail("coordinate %lld is out of range", static_cast<long long>(n));
  return static_cast<int16_t>(n);
}

// win:line(x1, y1, x2, y2 [, style])
int Line(lua_State* L) {
  FormWindow* w = Check(L);
  int16_t x1 = CheckCoord(L, 2), y1 = CheckCoord(L, 3), x2 = CheckCoord(L, 4), y2 = CheckCoord(L, 5);
  DrawScope scope(L, w, 6, "win:line");
  MoveTo(x1, y1);
  LineTo(x2, y2);
  return 0;
}

// win:text(x, y, text [, style]): Mac Roman bytes drawn with the baseline at y.
int Text(lua_State* L) {
  FormWindow* w = Check(L);
  int16_t x = CheckCoord(L, 2), y = CheckCoord(L, 3);
  size_t n = 0;
  const char* text = luaL_checklstring(L, 4, &n);
  DrawScope scope(L, w, 5, "win:text");
  MoveTo(x, y);
  DrawText(text, 0, static_cast<int16_t>(std::min<size_t>(n, 32767)));
  return 0;
}

// win:textbox(rect, text [, style]): wrapped and clipped to rect.
int TextBox(lua_State* L) {
  FormWindow* w = Check(L);
  Rect r = CheckRect(L, 2, "win:textbox");
  size_t n = 0;
  const char* text = luaL_checklstring(L, 3, &n);
  int16_t just = 0;
  if (lua_istable(L, 4) && lua_getfield(L, 4, "just") == LUA_TNUMBER) just = static_cast<int16_t>(lua_tointeger(L, -1));
  lua_settop(L, 4);
  DrawScope scope(L, w, 4, "win:textbox");
  TETextBox(text, static_cast<int32_t>(std::min<size_t>(n, 32000)), &r, just);
  return 0;
}

int Port(lua_State* L) {
  FormWindow* w = Check(L);
  lua_pushlightuserdata(L, w->window);
  return 1;
}

// win:snapshot(path): writes the window's pixels as a PNG.
int Snapshot(lua_State* L) {
  FormWindow* w = Check(L);
  const char* path = luaL_checkstring(L, 2);
  OSErr err = SnapshotWindow(w->window, path);
  if (err != noErr) Fail("win:snapshot(\"%s\"): error %d", path, int(err));
  return 0;
}

// host.png_diff(a, b): the number of pixels in which two PNG files differ;
// -1 when their sizes differ, nil and a message when one cannot be read.
int PngDiff(lua_State* L) {
  const char* paths[2] = {luaL_checkstring(L, 1), luaL_checkstring(L, 2)};
  int32_t w[2], h[2];
  std::vector<uint32_t> px[2];
  for (int i = 0; i < 2; ++i)
    if (ReadPNGPixels(paths[i], &w[i], &h[i], &px[i]) != noErr) {
      lua_pushnil(L);
      lua_pushfstring(L, "cannot read %s", paths[i]);
      return 2;
    }
  if (w[0] != w[1] || h[0] != h[1]) {
    lua_pushinteger(L, -1);
    return 1;
  }
  lua_Integer diff = 0;
  for (size_t i = 0; i < px[0].size() && i < px[1].size(); ++i) diff += px[0][i] != px[1][i];
  lua_pushinteger(L, diff);
  return 1;
}

void Install(lua_State* L) {
  luaL_newmetatable(L, kWindowMeta);
  const luaL_Reg methods[] = {
      {"area", Guarded<AddArea>},       {"update", Guarded<Update>},
      {"idle", Guarded<Idle>},          {"click", Guarded<Click>},
      {"key", Guarded<Key>},            {"activate", Guarded<Activate>},
      {"deactivate", Guarded<Deactivate>}, {"move_area", Guarded<MoveArea>},
      {"send", Guarded<SendEvent>},     {"close", Guarded<Close>},
      {"last_event", Guarded<LastEvent>}, {"port", Guarded<Port>},
      {"snapshot", Guarded<Snapshot>},  {"rect", Guarded<Shape<false>>},
      {"oval", Guarded<Shape<true>>},   {"line", Guarded<Line>},
      {"text", Guarded<Text>},          {"textbox", Guarded<TextBox>},
      {nullptr, nullptr}};
  luaL_newlib(L, methods);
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
