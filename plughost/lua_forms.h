// What the files of the forms' Lua binding share: argument checks and the
// window methods and host functions that live in their own files.
#pragma once
#include <lua.hpp>

#include <cstdint>

#include "plughost/forms.h"

namespace plughost {

// Argument 1 as an open window; raises an error otherwise.
FormWindow* CheckFormWindow(lua_State* L);
// A {top, left, bottom, right} table of 16-bit integers at `index`.
Rect CheckRect(lua_State* L, int index, const char* what);
// A 16-bit coordinate at `index`.
int16_t CheckCoord(lua_State* L, int index);
// Modifiers at `index`: nil (none), a number of modifier bits, or names
// joined by "+". `what` names the function in the error.
uint16_t CheckModifiers(lua_State* L, int index, const char* what);
// A key at `index`: one character, a key name, or a character code 0..255.
uint32_t CheckKeyChar(lua_State* L, int index, const char* what);
// Pushes {top, left, bottom, right}.
void PushRect(lua_State* L, const Rect& r);

// A plug-in command given `areaRef` (its first argument) while it runs: when
// that is an area of an open window, the window and its areas stay alive
// as during an event (see CloseFormWindow), and the window's Lua object is
// kept from the collector. When the outermost call into the window ends, a
// close another process asked for meanwhile takes place.
class FormCallHold {
 public:
  FormCallHold(lua_State* L, uint32_t areaRef);
  ~FormCallHold();
  FormCallHold(const FormCallHold&) = delete;
  FormCallHold& operator=(const FormCallHold&) = delete;

 private:
  lua_State* L_;
  FormWindow* w_ = nullptr;
  int ref_ = LUA_NOREF;
};

// Drawing into a window from a script (lua_forms_drawing.cpp):
// win:rect, win:oval, win:line, win:text, win:textbox.
extern const luaL_Reg kFormDrawingMethods[];
// win:snapshot (lua_forms_png.cpp).
extern const luaL_Reg kFormPictureMethods[];
// host.png_diff (lua_forms_png.cpp).
int PngDiff(lua_State* L);

}  // namespace plughost
