// Raising Lua errors from C++ code without skipping destructors: functions
// throw LuaFailure, and Guarded<F> turns it into a Lua error once every C++
// object of F has been destroyed. Lua's own luaL_check*/luaL_argerror raise
// with a long jump that skips destructors, so the host's Lua functions check
// their arguments with the throwing versions below instead.
#pragma once
#include <lua.hpp>

#include <initializer_list>
#include <stdexcept>
#include <string>

namespace plughost {

struct LuaFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// "bad argument #arg to 'host.array' (why)", naming the running function as
// a library field ("host.array") or as the method it was called as.
[[noreturn]] int ArgError(lua_State* L, int arg, const char* why);
const char* CheckLString(lua_State* L, int arg, size_t* len);
inline const char* CheckString(lua_State* L, int arg) { return CheckLString(L, arg, nullptr); }
const char* OptString(lua_State* L, int arg, const char* def);
lua_Integer CheckInteger(lua_State* L, int arg);
lua_Integer OptInteger(lua_State* L, int arg, lua_Integer def);
lua_Number CheckNumber(lua_State* L, int arg);
lua_Number OptNumber(lua_State* L, int arg, lua_Number def);
void CheckType(lua_State* L, int arg, int type);
void* CheckUdata(lua_State* L, int arg, const char* meta);

// An option table: every key must be one of `keys`; otherwise an error names
// the key and the accepted ones. `what` names the function ("host.window").
void CheckOptionKeys(lua_State* L, int index, const char* what, std::initializer_list<const char*> keys);
// Field `key` of the option table at `t`: `def` when nil; otherwise an
// integer in lo..hi, or a string of at most `max` bytes. Errors name `what`
// and the key.
lua_Integer OptFieldInteger(lua_State* L, int t, const char* key, const char* what, lua_Integer lo, lua_Integer hi,
                            lua_Integer def);
std::string OptFieldString(lua_State* L, int t, const char* key, const char* what, size_t max, const char* def);
// A hook setter's one argument (a function, or nil to remove the hook) kept
// in the registry under `registryKey`; errors name `what` ("host.on_menu").
void SetHookFunction(lua_State* L, const char* what, const char* registryKey);

template <lua_CFunction F>
int Guarded(lua_State* L) {
  try {
    return F(L);
  } catch (const LuaFailure& e) {
    lua_pushstring(L, e.what());
  } catch (const std::bad_alloc&) {
    lua_pushstring(L, "out of memory");
  } catch (const std::exception& e) {  // never let one cross Lua's C frames
    lua_pushfstring(L, "internal error: %s", e.what());
  }
  return lua_error(L);
}

}  // namespace plughost
