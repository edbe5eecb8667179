#include "plughost/lua_util.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace plughost {

void Fail(const char* fmt, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  throw LuaFailure(buf);
}

}  // namespace plughost
