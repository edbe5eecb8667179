// What both pop-up definition procedures do around every message: lock the
// state, draw in font 1, size 9, plain, on the button-face background, and
// put the port's text and colours back afterwards.
#pragma once
#include <string>

#include "platform/graphics/quickdraw.h"
#include "platform/memory/handles.h"
#include "platform/menus/menus.h"
#include "platform/text/text.h"

namespace gridora {

constexpr RGBColor kButtonFace{0xDDDD, 0xDDDD, 0xDDDD};

// Where both pop-ups open (their answer to the pop-up message): below and
// right of the click by 5 pixels, kept on the screen.
inline void PlacePopUp(Point hitPt, int16_t width, int16_t height, Rect* menuRect) {
  *menuRect = Rect{int16_t(hitPt.v + 5), int16_t(hitPt.h + 5), int16_t(hitPt.v + 5 + height),
                   int16_t(hitPt.h + 5 + width)};
  KeepPopUpOnScreen(hitPt, menuRect);
}

struct PopupMessageFrame {
  Handle state;
  int8_t stateFlags;
  int16_t font = 0, size = 0, face = 0;
  RGBColor fore{}, back{};
  bool port;
  explicit PopupMessageFrame(Handle s) : state(s), stateFlags(HGetState(s)), port(CurrentPort() != nullptr) {
    HLock(state);
    if (!port) return;
    GrafPtr p = CurrentPort();
    font = GetPortTextFont(p);
    size = GetPortTextSize(p);
    face = GetPortTextFace(p);
    TextFont(1);
    TextSize(9);
    TextFace(0);
    GetForeColor(&fore);
    GetBackColor(&back);
    RGBBackColor(&kButtonFace);
  }
  ~PopupMessageFrame() {
    if (port) {
      RGBForeColor(&fore);
      RGBBackColor(&back);
      TextFont(font);
      TextSize(size);
      TextFace(face);
    }
    HSetState(state, stateFlags);
  }
  PopupMessageFrame(const PopupMessageFrame&) = delete;
  PopupMessageFrame& operator=(const PopupMessageFrame&) = delete;
};

// Draws text centred in r, vertically centred by the font's line height.
inline void DrawCentred(const std::string& text, const Rect& r) {
  FontInfo fi;
  GetFontInfo(&fi);
  int16_t w = TextWidth(text.data(), 0, int16_t(text.size()));
  int16_t line = int16_t(fi.ascent + fi.descent);
  MoveTo(int16_t((r.left + r.right - w) / 2), int16_t((r.top + r.bottom - line) / 2 + fi.ascent));
  DrawText(text.data(), 0, int16_t(text.size()));
}

inline Rect ListRow(const Rect& list, int row, int16_t height = 12) {
  return Rect{int16_t(list.top + (row - 1) * height), list.left, int16_t(list.top + row * height), list.right};
}

}  // namespace gridora
