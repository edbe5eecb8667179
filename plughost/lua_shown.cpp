// host.alerts(), host.beeps(), host.clipboard(): what the plug-ins showed.
#include <lua.hpp>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/alerts/alerts.h"
#include "platform/clipboard/scrap.h"
#include "platform/events/events.h"
#include "platform/memory/handles.h"
#include "plughost/host.h"
#include "plughost/lua_util.h"

namespace plughost {
namespace {

// host.alerts([clear]) -> list of alert texts shown so far
int Alerts(lua_State* L) {
  bool clear = lua_toboolean(L, 1);
  auto history = AlertHistory();
  lua_createtable(L, static_cast<int>(history.size()), 0);
  for (size_t i = 0; i < history.size(); i++) {
    lua_pushlstring(L, history[i].data(), history[i].size());
    lua_rawseti(L, -2, static_cast<lua_Integer>(i) + 1);
  }
  if (clear) ClearAlertHistory();
  return 1;
}

// host.strict([on]) -> whether it was on. While on, an alert a plug-in shows
// during a command (an invalid area, a refused value) is still written on
// standard error, and the command then raises a Lua error naming it and the
// alert's text, so that a script or a test stops at the first one.
bool strict = false;

void StrictAlert(const AlertRequest& r) {
  std::string line = r.text;
  for (char& c : line)
    if (c == '\n') c = ' ';
  std::fprintf(stderr, "alert %d: %s\n", r.alertID, line.c_str());
  Host& h = Host::Get();
  if (!h.commandInCall) return;
  if (!h.pendingError.empty()) h.pendingError += "; ";
  h.pendingError += "alert: " + line;
}

int Strict(lua_State* L) {
  const bool was = strict;
  if (lua_gettop(L) >= 1) {
    CheckType(L, 1, LUA_TBOOLEAN);
    strict = lua_toboolean(L, 1);
    if (strict) {
      SetAlertHook([](const AlertRequest& r) -> int16_t {
        StrictAlert(r);
        return 0;  // the alert's default item
      });
    } else {
      SetAlertHook(nullptr);
    }
  }
  lua_pushboolean(L, was);
  return 1;
}

// host.beeps([reset]) -> number of beeps so far
int Beeps(lua_State* L) {
  bool reset = lua_toboolean(L, 1);
  lua_pushinteger(L, BeepCount());
  if (reset) ResetBeepCount();
  return 1;
}

// host.clipboard([type]) -> the clipboard's data of that type ("TEXT"), or nil
// host.clipboard(type, data): the clipboard emptied, then holding data of that type
int Clipboard(lua_State* L) {
  const char* t = OptString(L, 1, "TEXT");
  if (std::strlen(t) != 4) return ArgError(L, 1, "a four-character type");
  ResType type = (ResType(uint8_t(t[0])) << 24) | (ResType(uint8_t(t[1])) << 16) | (ResType(uint8_t(t[2])) << 8) |
                 uint8_t(t[3]);
  if (!lua_isnoneornil(L, 2)) {
    size_t n = 0;
    const char* data = CheckLString(L, 2, &n);
    if (n > 0x7FFFFFFF) return ArgError(L, 2, "data too long");
    ZeroScrap();
    PutScrap(static_cast<int32_t>(n), type, data);
    return 0;
  }
  Handle h = NewHandle(0);
  int32_t n = GetScrap(h, type, nullptr);
  if (n < 0) {
    DisposeHandle(h);
    lua_pushnil(L);
    return 1;
  }
  lua_pushlstring(L, DerefHandle(h), static_cast<size_t>(GetHandleSize(h)));
  DisposeHandle(h);
  return 1;
}

void Install(lua_State* L) {
  const luaL_Reg fns[] = {{"alerts", Guarded<Alerts>},
                          {"beeps", Guarded<Beeps>},
                          {"clipboard", Guarded<Clipboard>},
                          {"strict", Guarded<Strict>},
                          {nullptr, nullptr}};
  AddHostFunctions(L, fns);
}

const bool registered = RegisterLuaLibrary("shown", Install);

}  // namespace
}  // namespace plughost
