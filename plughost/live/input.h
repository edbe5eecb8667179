// Real input into the platform's event queue and mouse state: the same queue
// and tracking calls (Button, StillDown, WaitMouseUp, GetMouse) that scripted
// input feeds, so an area cannot tell a hand from a script.
//
// Nothing here knows the windowing library; the front end (live.cpp)
// translates its events into these calls. Modifier keys map onto the
// platform's bits as: Ctrl = cmdKey, Alt = optionKey, Shift = shiftKey,
// Super (the "Windows" key) = controlKey, Caps Lock = alphaLock. A right
// button press is a control-click. Double clicks are two mouse-downs whose
// `when` differ by less than GetDblTime() ticks; the area measures that from
// the records, so every event carries the tick at which it happened.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/events/events.h"
#include "platform/windows/windows.h"

namespace plughost::live {

// The modifier keys held now (platform bits, btnState excluded).
void InputModifiers(uint16_t modifiers);
// The modifier keys held as of the input read so far.
uint16_t HeldModifiers();
// The mouse moved to a global point (the button stays as it is).
void InputMouseMove(Point global);
// The button went down or up at a global point: the mouse state changes and
// a mouseDown or mouseUp is queued, stamped `when`. `extra` modifiers join
// the held ones (controlKey for a right button press).
void InputMouseButton(Point global, bool down, uint32_t when, uint16_t extra = 0);
// The button went down or up where no window takes the press (one behind a
// modal dialog): the mouse state changes, no event is queued.
void InputButtonHeld(Point global, bool down);
// A key went down (auto-key when it repeats): message = key code << 8 |
// character code.
void InputKey(bool repeat, uint8_t charCode, uint8_t keyCode, uint32_t when);
// The mouse wheel turned where the pointer is: `rows` rows down (negative:
// up) and `columns` columns right; a kWheelEvt (forms.h) is queued.
void InputWheel(int rows, int columns, uint32_t when);
// The window became the active one or stopped being it: an activateEvt with
// message = the window, activeFlag set when it becomes active.
void InputActivate(WindowPtr window, bool active);
// The whole window needs drawing again: invalidated and an updateEvt queued.
void InputUpdate(WindowPtr window);

// Keys without a printable character: name, character code and virtual key
// code ("return", "enter", "tab", "backspace", "delete" (forward),
// "escape", "left", "right", "up", "down", "home", "end", "page_up",
// "page_down", "help", "f1".."f12").
struct NamedKey {
  const char* name;
  uint8_t charCode;
  uint8_t keyCode;
};
const NamedKey* FindNamedKey(std::string_view name);
// The virtual key code of a printable ASCII character on the US layout
// (letters in either case, digits, punctuation, space); 0xFF when none.
uint8_t KeyCodeForChar(char c);

}  // namespace plughost::live
