// Drawing into a form window from a script. Every call takes an optional
// style table: color = {r, g, b} (0..255), pen = width, mode = pen mode
// (8 pattern copy, 10 pattern xor, ...), font = Mac font name, size, style
// (bit set: bold 1, italic 2, underline 4, outline 8, shadow 16, condense 32,
// extend 64), just = 0 left, 1 centre, -1 right (text boxes). The port's
// state is restored afterwards, so drawing never leaks into the areas' own
// painting.
//
//   win:rect(rect [, how [, style]])    how: "paint" (default), "frame",
//                                       "erase" or "invert"; win:oval alike
//   win:line(x1, y1, x2, y2 [, style])  a line with the pen hanging below right
//   win:text(x, y, text [, style])      Mac Roman text, baseline at y
//   win:textbox(rect, text [, style])   wrapped, clipped text
#include <algorithm>
#include <string>

#include "platform/graphics/quickdraw.h"
#include "platform/text/text.h"
#include "plughost/lua_forms.h"
#include "plughost/lua_util.h"

namespace plughost {
namespace {

struct DrawScope {
  GrafPtr saved = nullptr, w_ = nullptr;
  PenState pen;
  RGBColor fore;
  int16_t font, size, face;
  DrawScope(lua_State* L, FormWindow* w, int styleIndex, const char* what, bool textBox = false) {
    if (!lua_isnoneornil(L, styleIndex)) {
      if (!lua_istable(L, styleIndex)) Fail("%s: the style must be a table", what);
      if (textBox) CheckOptionKeys(L, styleIndex, what, {"color", "pen", "mode", "font", "size", "style", "just"});
      else CheckOptionKeys(L, styleIndex, what, {"color", "pen", "mode", "font", "size", "style"});
    }
    GetPort(&saved);
    w_ = w->window;
    SetPort(w_);
    GetPenState(&pen);
    GetForeColor(&fore);
    font = GetPortTextFont(w->window);
    size = GetPortTextSize(w->window);
    face = GetPortTextFace(w->window);
    if (lua_isnoneornil(L, styleIndex)) return;
    try {
      Apply(L, styleIndex, what);
    } catch (...) {
      Restore();  // a constructor that throws has no destructor run
      throw;
    }
  }
  // The type of style key `key` (pushed), which must be `want` or nil.
  static int Field(lua_State* L, int styleIndex, const char* what, const char* key, int want) {
    int t = lua_getfield(L, styleIndex, key);
    if (t != want && t != LUA_TNIL) Fail("%s: style %s must be a %s", what, key, lua_typename(L, want));
    return t;
  }
  void Apply(lua_State* L, int styleIndex, const char* what) {
    if (Field(L, styleIndex, what, "color", LUA_TTABLE) == LUA_TTABLE) {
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
    if (Field(L, styleIndex, what, "pen", LUA_TNUMBER) == LUA_TNUMBER) {
      int16_t n = static_cast<int16_t>(std::clamp<lua_Integer>(lua_tointeger(L, -1), 0, 1000));
      PenSize(n, n);
    }
    lua_pop(L, 1);
    if (Field(L, styleIndex, what, "mode", LUA_TNUMBER) == LUA_TNUMBER)
      PenMode(static_cast<int16_t>(lua_tointeger(L, -1)));
    lua_pop(L, 1);
    if (Field(L, styleIndex, what, "font", LUA_TSTRING) == LUA_TSTRING) {
      int16_t id = 0;
      if (!FindFontNumber(lua_tostring(L, -1), &id)) Fail("%s: no font named \"%s\"", what, lua_tostring(L, -1));
      TextFont(id);
    }
    lua_pop(L, 1);
    if (Field(L, styleIndex, what, "size", LUA_TNUMBER) == LUA_TNUMBER)
      TextSize(static_cast<int16_t>(lua_tointeger(L, -1)));
    lua_pop(L, 1);
    if (Field(L, styleIndex, what, "style", LUA_TNUMBER) == LUA_TNUMBER)
      TextFace(static_cast<int16_t>(lua_tointeger(L, -1) & 0x7F));
    lua_pop(L, 1);
  }
  ~DrawScope() { Restore(); }
  void Restore() {
    SetPort(w_);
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
  FormWindow* w = CheckFormWindow(L);
  const char* what = oval ? "win:oval" : "win:rect";
  Rect r = CheckRect(L, 2, what);
  std::string how = OptString(L, 3, "paint");
  DrawScope scope(L, w, 4, what);
  if (how == "frame") oval ? FrameOval(&r) : FrameRect(&r);
  else if (how == "paint") oval ? PaintOval(&r) : PaintRect(&r);
  else if (how == "erase") oval ? EraseOval(&r) : EraseRect(&r);
  else if (how == "invert") oval ? InvertOval(&r) : InvertRect(&r);
  else Fail("%s: \"%s\" is not frame, paint, erase or invert", what, how.c_str());
  return 0;
}

// win:line(x1, y1, x2, y2 [, style])
int Line(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  int16_t x1 = CheckCoord(L, 2), y1 = CheckCoord(L, 3), x2 = CheckCoord(L, 4), y2 = CheckCoord(L, 5);
  DrawScope scope(L, w, 6, "win:line");
  MoveTo(x1, y1);
  LineTo(x2, y2);
  return 0;
}

// win:text(x, y, text [, style]): Mac Roman bytes drawn with the baseline at y.
int Text(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  int16_t x = CheckCoord(L, 2), y = CheckCoord(L, 3);
  size_t n = 0;
  const char* text = CheckLString(L, 4, &n);
  DrawScope scope(L, w, 5, "win:text");
  MoveTo(x, y);
  DrawText(text, 0, static_cast<int16_t>(std::min<size_t>(n, 32767)));
  return 0;
}

// win:textbox(rect, text [, style]): wrapped and clipped to rect.
int TextBox(lua_State* L) {
  FormWindow* w = CheckFormWindow(L);
  Rect r = CheckRect(L, 2, "win:textbox");
  size_t n = 0;
  const char* text = CheckLString(L, 3, &n);
  int16_t just = 0;
  if (lua_istable(L, 4)) {
    int t = lua_getfield(L, 4, "just");
    if (t == LUA_TNUMBER) just = static_cast<int16_t>(lua_tointeger(L, -1));
    else if (t != LUA_TNIL) Fail("win:textbox: style just must be a number");
  }
  lua_settop(L, 4);
  DrawScope scope(L, w, 4, "win:textbox", true);
  TETextBox(text, static_cast<int32_t>(std::min<size_t>(n, 32000)), &r, just);
  return 0;
}

}  // namespace

const luaL_Reg kFormDrawingMethods[] = {{"rect", Guarded<Shape<false>>}, {"oval", Guarded<Shape<true>>},
                                        {"line", Guarded<Line>},         {"text", Guarded<Text>},
                                        {"textbox", Guarded<TextBox>},   {nullptr, nullptr}};

}  // namespace plughost
