// The window system's input (SDL events) into the platform's event queue
// through input.h.
#include <algorithm>

#include "platform/dialogs/dialogs.h"
#include "platform/strings/macroman.h"
#include "plughost/live/input.h"
#include "plughost/live/live.h"
#include "plughost/live/live_internal.h"

namespace plughost::live {
namespace {

uint16_t ModifiersOf(uint16_t sdlMod) {
  uint16_t m = 0;
  if (sdlMod & KMOD_CTRL) m |= cmdKey;
  if (sdlMod & KMOD_ALT) m |= optionKey;
  if (sdlMod & KMOD_SHIFT) m |= shiftKey;
  if (sdlMod & KMOD_GUI) m |= controlKey;
  if (sdlMod & KMOD_CAPS) m |= alphaLock;
  return m;
}

// The tick at which an SDL event happened (its timestamp is in ms).
uint32_t WhenOf(uint32_t timestamp) {
  uint32_t age = SDL_GetTicks() - timestamp;
  if (age > 10000) age = 0;  // a timestamp from before a wrap
  return TickCount() - age * 60 / 1000;
}

bool Inside(const LiveWindow& w, int x, int y) {
  int width = 0, height = 0;
  SDL_GetWindowSize(w.sdl, &width, &height);
  return x >= 0 && y >= 0 && x < width && y < height;
}

Point InWindow(const LiveWindow& w, int x, int y) {
  Rect c;
  GetWindowBounds(w.port, &c);
  int s = S().scale;
  return Point{static_cast<int16_t>(c.top + FloorDiv(y, s)), static_cast<int16_t>(c.left + FloorDiv(x, s))};
}

// The global point of a point of window w's SDL window. The pointer leaves
// the window while the button is held (a drag goes on, in w's coordinates):
// then it is found on the desktop, in whichever shown window lies there,
// else at the desktop point over the scale (where the platform windows
// follow their SDL windows).
Point GlobalOf(const LiveWindow& w, int x, int y) {
  if (Inside(w, x, y)) return InWindow(w, x, y);
  int wx = 0, wy = 0;
  SDL_GetWindowPosition(w.sdl, &wx, &wy);
  const int dx = wx + x, dy = wy + y;
  for (WindowPtr port : WindowOrder()) {
    LiveWindow* o = ByWindow(port);
    if (!o || !o->sdl || o == &w) continue;
    int ox = 0, oy = 0;
    SDL_GetWindowPosition(o->sdl, &ox, &oy);
    if (Inside(*o, dx - ox, dy - oy)) return InWindow(*o, dx - ox, dy - oy);
  }
  const int s = S().scale;
  return Point{static_cast<int16_t>(FloorDiv(dy, s)), static_cast<int16_t>(FloorDiv(dx, s))};
}

// The shown window a mouse event belongs to, its point made relative to it.
// SDL sends some with no window (a release outside every window when the
// pressed one did not have the keyboard): they are found from the pointer's
// place on the desktop, relative to the front window.
LiveWindow* MouseWindow(uint32_t windowId, int* x, int* y) {
  if (LiveWindow* w = BySdlId(windowId)) return w;
  int gx = 0, gy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  for (WindowPtr port : WindowOrder()) {
    LiveWindow* w = ByWindow(port);
    if (!w || !w->sdl) continue;
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(w->sdl, &wx, &wy);
    *x = gx - wx;
    *y = gy - wy;
    return w;
  }
  return nullptr;
}

// While a plug-in's modal dialog runs, the other windows take no clicks:
// a press there beeps and brings the dialog forward.
bool BlockedByModal(const LiveWindow& w) {
  DialogPtr d = FrontModalDialog();
  return d && w.port != d;
}

void RaiseModal() {
  if (LiveWindow* d = ByWindow(FrontModalDialog()))
    if (d->sdl) Focus(d->sdl);
}

const NamedKey* NamedKeyOf(SDL_Keycode sym) {
  static const struct {
    SDL_Keycode sym;
    const char* name;
  } kMap[] = {
      {SDLK_RETURN, "return"},  {SDLK_KP_ENTER, "enter"},
      {SDLK_TAB, "tab"},        {SDLK_BACKSPACE, "backspace"},
      {SDLK_DELETE, "delete"},  {SDLK_ESCAPE, "escape"},
      {SDLK_LEFT, "left"},      {SDLK_RIGHT, "right"},
      {SDLK_UP, "up"},          {SDLK_DOWN, "down"},
      {SDLK_HOME, "home"},      {SDLK_END, "end"},
      {SDLK_PAGEUP, "page_up"}, {SDLK_PAGEDOWN, "page_down"},
      {SDLK_HELP, "help"},      {SDLK_F1, "f1"},
      {SDLK_F2, "f2"},          {SDLK_F3, "f3"},
      {SDLK_F4, "f4"},          {SDLK_F5, "f5"},
      {SDLK_F6, "f6"},          {SDLK_F7, "f7"},
      {SDLK_F8, "f8"},          {SDLK_F9, "f9"},
      {SDLK_F10, "f10"},        {SDLK_F11, "f11"},
      {SDLK_F12, "f12"},
  };
  for (const auto& k : kMap)
    if (k.sym == sym) return FindNamedKey(k.name);
  return nullptr;
}

void TypeText(const char* utf8, uint32_t when) {
  LiveState& s = S();
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p) {
    char32_t cp = *p;
    int extra = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
    cp &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
    ++p;
    for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p) cp = cp << 6 | (*p & 0x3F);
    int mac = UnicodeToMacRoman(cp);
    if (mac < 0) {
      // Mac Roman has no such character: refused, never stored as another.
      SysBeep(1);
      continue;
    }
    uint8_t code = s.pendingKeyCode != 0xFF ? s.pendingKeyCode : KeyCodeForChar(static_cast<char>(mac));
    InputKey(s.pendingRepeat, static_cast<uint8_t>(mac), code == 0xFF ? 0 : code, when);
  }
  s.pendingKeyCode = 0xFF;
  s.pendingRepeat = false;
}

void Translate(const SDL_Event& e) {
  LiveState& s = S();
  switch (e.type) {
    case SDL_MOUSEMOTION:
      // The modifiers are those of the key events read so far (the state
      // SDL keeps now may be ahead of the event being read).
      if (int x = e.motion.x, y = e.motion.y; LiveWindow* w = MouseWindow(e.motion.windowID, &x, &y))
        InputMouseMove(GlobalOf(*w, x, y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) break;
      if (int x = e.button.x, y = e.button.y; LiveWindow* w = MouseWindow(e.button.windowID, &x, &y)) {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        Point where = GlobalOf(*w, x, y);
        if (BlockedByModal(*w)) {
          // The button's state still counts (a press that opened the
          // dialog ends here), but no event is queued.
          InputButtonHeld(where, down);
          if (down) {
            SysBeep(1);
            RaiseModal();
          }
          break;
        }
        // The clicked window comes to the front, so that the click is found
        // in it even where platform windows overlap; on screen it takes the
        // keyboard too, without which SDL would not keep the pointer for it
        // while the button is held outside (a drag to another window).
        if (down) {
          SelectWindow(w->port);
          if (SDL_GetKeyboardFocus() != w->sdl) Focus(w->sdl);
        }
        InputMouseButton(where, down, WhenOf(e.button.timestamp),
                         e.button.button == SDL_BUTTON_RIGHT ? controlKey : 0);
      }
      break;
    case SDL_MOUSEWHEEL:
      // Each notch scrolls kWheelRows rows (with shift, or a sideways
      // wheel, a column) of the grid area under the pointer.
      if (LiveWindow* w = BySdlId(e.wheel.windowID); w && !BlockedByModal(*w)) {
        int down = -e.wheel.y, right = e.wheel.x;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
          down = -down;
          right = -right;
        }
        if (HeldModifiers() & shiftKey) {
          right += down;
          down = 0;
        }
        if (down || right) InputWheel(down * kWheelRows, right, WhenOf(e.wheel.timestamp));
      }
      break;
    case SDL_KEYDOWN: {
      uint16_t mods = ModifiersOf(e.key.keysym.mod);
      InputModifiers(mods);
      uint32_t when = WhenOf(e.key.timestamp);
      SDL_Keycode sym = e.key.keysym.sym;
      if (const NamedKey* k = NamedKeyOf(sym)) {
        InputKey(e.key.repeat != 0, k->charCode, k->keyCode, when);
      } else if ((mods & (cmdKey | controlKey)) && sym >= 32 && sym < 127) {
        // With command or control held no text comes: the key types its
        // own character.
        InputKey(e.key.repeat != 0, static_cast<uint8_t>(sym), KeyCodeForChar(static_cast<char>(sym)), when);
      } else {
        // The character comes with the text event that follows.
        s.pendingKeyCode = sym >= 32 && sym < 127 ? KeyCodeForChar(static_cast<char>(sym)) : 0xFF;
        s.pendingRepeat = e.key.repeat != 0;
      }
      break;
    }
    case SDL_KEYUP: InputModifiers(ModifiersOf(e.key.keysym.mod)); break;
    case SDL_TEXTINPUT: TypeText(e.text.text, WhenOf(e.text.timestamp)); break;
    case SDL_WINDOWEVENT: {
      LiveWindow* w = BySdlId(e.window.windowID);
      if (!w || !StillOpen(*w)) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          // Keys pressed or released elsewhere meanwhile.
          InputModifiers(ModifiersOf(static_cast<uint16_t>(SDL_GetModState())));
          // Form windows only: a dialog's loop reads no activate events.
          if (!w->form) break;
          if (BlockedByModal(*w)) {
            RaiseModal();
            break;
          }
          SelectWindow(w->port);
          InputActivate(w->port, true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (w->form) InputActivate(w->port, false);
          break;
        case SDL_WINDOWEVENT_MOVED: FollowSdlPosition(*w); break;
        case SDL_WINDOWEVENT_EXPOSED:
          // The port keeps every pixel: showing them again is enough.
          w->full = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          w->full = true;
          if (w->form) InputUpdate(w->port);
          break;
        case SDL_WINDOWEVENT_CLOSE:
          if (w->form) {
            w->closeAsked = true;
          } else if (const NamedKey* escape = FindNamedKey("escape")) {
            // A dialog's close box cancels it, as escape does.
            InputKey(false, escape->charCode, escape->keyCode, TickCount());
          }
          break;
        default: break;
      }
      break;
    }
    case SDL_QUIT: s.quit = true; break;
    default: break;
  }
}

}  // namespace

void PumpInput() {
  if (S().display != LiveState::kUp) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Translate(e);
  KeepPopUpsInWindows();
}

}  // namespace plughost::live
