// Pictures of form windows as PNG files, and their comparison:
//   win:snapshot(path)      writes the window's pixels as a PNG
//   host.png_diff(a, b)     pixels that differ between two PNG files
#include <cstdint>
#include <vector>

#include "platform/windows/windows.h"
#include "plughost/lua_forms.h"
#include "plughost/lua_util.h"

namespace plughost {
namespace {

// win:snapshot(path): writes the window's pixels as a PNG.
int Snapshot(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  const char* path = CheckString(L, 2);
  OSErr err = SnapshotWindow(w->window, path);
  if (err != noErr) Fail("win:snapshot(\"%s\"): error %d", path, int(err));
  return 0;
}

}  // namespace

const luaL_Reg kFormPictureMethods[] = {{"snapshot", Guarded<Snapshot>}, {nullptr, nullptr}};

// host.png_diff(a, b): the number of pixels in which two PNG files differ;
// -1 when their sizes differ, nil and a message when one cannot be read.
int PngDiff(lua_State* L) {
  const char* paths[2] = {CheckString(L, 1), CheckString(L, 2)};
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

}  // namespace plughost
