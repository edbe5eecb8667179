// Raising Lua errors from C++ code without skipping destructors: functions
// throw LuaFailure, and Guarded<F> turns it into a Lua error once every C++
// object of F has been destroyed.
#pragma once
#include <lua.hpp>

#include <stdexcept>

namespace plughost {

struct LuaFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

template <lua_CFunction F>
int Guarded(lua_State* L) {
  try {
    return F(L);
  } catch (const LuaFailure& e) {
    lua_pushstring(L, e.what());
  } catch (const std::bad_alloc&) {
    lua_pushstring(L, "out of memory");
  }
  return lua_error(L);
}

}  // namespace plughost
