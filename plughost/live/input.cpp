// Real input into the platform's event queue (see input.h).
#include "plughost/live/input.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "plughost/forms.h"

namespace plughost::live {
namespace {

// What live input has set so far: the held modifiers (btnState always cleared), the last global
// mouse point, which key, wheel and window events use as their where, and whether the button is
// held.
struct InputState {
  uint16_t modifiers = 0;
  Point mouse{};
  bool down = false;
};

InputState& st() {
  static InputState s;
  return s;
}

// Held modifiers with btnState set while the button is up, as events carry.
uint16_t EventModifiers(uint16_t extra) {
  // For example, Shift held with the button up gives shiftKey | btnState, while with the button
  // down it gives just shiftKey.
  uint16_t m = static_cast<uint16_t>(st().modifiers | extra);
  if (!st().down) m |= btnState;
  return m;
}

constexpr NamedKey kNamedKeys[] = {
    {"return", 0x0D, 0x24},  {"enter", 0x03, 0x4C},     {"tab", 0x09, 0x30},  {"backspace", 0x08, 0x33},
    {"delete", 0x7F, 0x75},  {"escape", 0x1B, 0x35},    {"left", 0x1C, 0x7B}, {"right", 0x1D, 0x7C},
    {"up", 0x1E, 0x7E},      {"down", 0x1F, 0x7D},      {"home", 0x01, 0x73}, {"end", 0x04, 0x77},
    {"page_up", 0x0B, 0x74}, {"page_down", 0x0C, 0x79}, {"help", 0x05, 0x72}, {"f1", 0x10, 0x7A},
    {"f2", 0x10, 0x78},      {"f3", 0x10, 0x63},        {"f4", 0x10, 0x76},   {"f5", 0x10, 0x60},
    {"f6", 0x10, 0x61},      {"f7", 0x10, 0x62},        {"f8", 0x10, 0x64},   {"f9", 0x10, 0x65},
    {"f10", 0x10, 0x6D},     {"f11", 0x10, 0x67},       {"f12", 0x10, 0x6F},
};

}  // namespace

void InputModifiers(uint16_t modifiers) {
  // btnState is stripped because EventModifiers derives it from the button, so a caller passing it
  // cannot change how the button looks.
  st().modifiers = static_cast<uint16_t>(modifiers & ~btnState);
  SetModifierState(st().modifiers);
}

uint16_t HeldModifiers() { return st().modifiers; }

void InputMouseMove(Point global) {
  st().mouse = global;
  // The button state is passed on unchanged, so a move never presses or releases it.
  SetMouseState(global, st().down);
}

void InputMouseButton(Point global, bool down, uint32_t when, uint16_t extra) {
  st().mouse = global;
  // down is stored before EventModifiers runs, so a mouseDown carries no btnState and a mouseUp
  // carries it.
  st().down = down;
  SetMouseState(global, down);
  EventRecord ev;
  ev.what = down ? mouseDown : mouseUp;
  ev.when = when;
  ev.where = global;
  ev.modifiers = EventModifiers(extra);
  PostEventRecord(ev);
}

void InputButtonHeld(Point global, bool down) {
  st().mouse = global;
  st().down = down;
  SetMouseState(global, down);
}

void InputKey(bool repeat, uint8_t charCode, uint8_t keyCode, uint32_t when) {
  EventRecord ev;
  ev.what = repeat ? autoKey : keyDown;
  // Key code in the high byte and character in the low byte: key code 0x02 with character 0x41
  // gives 0x0241.
  ev.message = static_cast<uint32_t>(keyCode) << 8 | charCode;
  ev.when = when;
  ev.where = st().mouse;
  ev.modifiers = EventModifiers(0);
  PostEventRecord(ev);
}

void InputWheel(int rows, int columns, uint32_t when) {
  // Each count is clamped to the int16 range and then read as an unsigned word: -1 becomes 0xFFFF,
  // and 40000 becomes 0x7FFF.
  const auto word = [](int v) { return static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -32768, 32767))); };
  EventRecord ev;
  ev.what = kWheelEvt;
  // Rows go in the high word and columns in the low word: rows -1 and columns 0 give 0xFFFF0000.
  ev.message = static_cast<uint32_t>(word(rows)) << 16 | word(columns);
  ev.when = when;
  ev.where = st().mouse;
  ev.modifiers = EventModifiers(0);
  PostEventRecord(ev);
}

void InputActivate(WindowPtr window, bool active) {
  EventRecord ev;
  ev.what = activateEvt;
  // The native handle identifies the window in the message, so a receiver can map it back to the
  // window.
  ev.message = static_cast<uint32_t>(GetNativeWindow(window));
  ev.when = TickCount();
  ev.where = st().mouse;
  // activeFlag is added only when the window becomes active; a deactivation carries the plain
  // modifiers.
  ev.modifiers = static_cast<uint16_t>(EventModifiers(0) | (active ? activeFlag : 0));
  PostEventRecord(ev);
}

void InputUpdate(WindowPtr window) {
  // A rectangle spanning the whole int16 range covers any window, so all of its content is marked
  // for drawing before the updateEvt is queued.
  Rect all{-32768, -32768, 32767, 32767};
  InvalWindowRect(window, &all);
  EventRecord ev;
  ev.what = updateEvt;
  ev.message = static_cast<uint32_t>(GetNativeWindow(window));
  ev.when = TickCount();
  ev.where = st().mouse;
  ev.modifiers = EventModifiers(0);
  PostEventRecord(ev);
}

// A linear, case-sensitive match, so "Return" finds nothing and gives nullptr.
const NamedKey* FindNamedKey(std::string_view name) {
  for (const NamedKey& k : kNamedKeys)
    if (name == k.name) return &k;
  return nullptr;
}

uint8_t KeyCodeForChar(char c) {
  // Virtual key codes of the US layout, by the unshifted and shifted
  // characters each key types.
  static const struct {
    const char* chars;
    uint8_t code;
  } kKeys[] = {
      {"aA", 0x00}, {"sS", 0x01}, {"dD", 0x02},  {"fF", 0x03}, {"hH", 0x04}, {"gG", 0x05},  {"zZ", 0x06},
      {"xX", 0x07}, {"cC", 0x08}, {"vV", 0x09},  {"bB", 0x0B}, {"qQ", 0x0C}, {"wW", 0x0D},  {"eE", 0x0E},
      {"rR", 0x0F}, {"yY", 0x10}, {"tT", 0x11},  {"1!", 0x12}, {"2@", 0x13}, {"3#", 0x14},  {"4$", 0x15},
      {"6^", 0x16}, {"5%", 0x17}, {"=+", 0x18},  {"9(", 0x19}, {"7&", 0x1A}, {"-_", 0x1B},  {"8*", 0x1C},
      {"0)", 0x1D}, {"]}", 0x1E}, {"oO", 0x1F},  {"uU", 0x20}, {"[{", 0x21}, {"iI", 0x22},  {"pP", 0x23},
      {"lL", 0x25}, {"jJ", 0x26}, {"'\"", 0x27}, {"kK", 0x28}, {";:", 0x29}, {"\\|", 0x2A}, {",<", 0x2B},
      {"/?", 0x2C}, {"nN", 0x2D}, {"mM", 0x2E},  {".>", 0x2F}, {"`~", 0x32}, {" ", 0x31},
  };
  // strchr also matches the string's terminating NUL, so a zero character would otherwise match
  // the first entry; it is caught here instead.
  if (c == 0) return 0xFF;
  for (const auto& k : kKeys)
    if (std::strchr(k.chars, c)) return k.code;
  return 0xFF;
}

}  // namespace plughost::live
