// The live front end on SDL2 (see live.h).
#include "plughost/live/live.h"

#include <SDL.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/graphics/port_internal.h"
#include "platform/strings/macroman.h"
#include "plughost/forms.h"
#include "plughost/host.h"
#include "plughost/live/input.h"
#include "plughost/process.h"

namespace plughost::live {
namespace {

// Idle time goes to the areas this often (ticks); the loop sleeps between.
constexpr uint32_t kIdleTicks = 15;
// While an area tracks the mouse, what it draws reaches the screen at most
// this often (milliseconds).
constexpr uint32_t kTrackingFrameMs = 16;

struct LiveWindow {
  FormWindow* form = nullptr;
  int owner = 0;             // the process that showed it and serves it
  int ref = LUA_NOREF;       // keeps the window's userdata alive while shown
  int onClosed = LUA_NOREF;  // called when the person or host.quit() closes it
  SDL_Window* sdl = nullptr;
  uint32_t sdlId = 0;
  int width = 0, height = 0;   // the port's size
  std::vector<uint32_t> shown;  // the port's pixels as last uploaded
  bool full = true;             // upload everything next time
  bool closeAsked = false;
  uint32_t nextIdle = 0;  // tick of the next idle event
};

struct LiveState {
  bool showAll = false;
  int scale = 1;
  enum { kUntried, kUp, kNone } display = kUntried;
  std::vector<std::unique_ptr<LiveWindow>> windows;
  std::vector<int> serving;  // processes serving their windows now
  std::vector<int> waiting;  // processes whose windows wait for input
  bool quit = false;
  uint32_t lastPresent = 0;
  // The key code of the last key pressed, for the text it types.
  uint8_t pendingKeyCode = 0xFF;
  bool pendingRepeat = false;
};

LiveState& S() {
  static LiveState s;
  return s;
}

LiveWindow* BySdlId(uint32_t id) {
  for (auto& w : S().windows)
    if (w->sdlId == id) return w.get();
  return nullptr;
}

LiveWindow* ByWindow(WindowPtr window) {
  if (!window) return nullptr;
  for (auto& w : S().windows)
    if (w->form->window == window) return w.get();
  return nullptr;
}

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

Point GlobalOf(const LiveWindow& w, int x, int y) {
  Rect c;
  GetWindowBounds(w.form->window, &c);
  int s = S().scale;
  return Point{static_cast<int16_t>(c.top + y / s), static_cast<int16_t>(c.left + x / s)};
}

const NamedKey* NamedKeyOf(SDL_Keycode sym) {
  static const struct {
    SDL_Keycode sym;
    const char* name;
  } kMap[] = {
      {SDLK_RETURN, "return"},  {SDLK_KP_ENTER, "enter"}, {SDLK_TAB, "tab"},     {SDLK_BACKSPACE, "backspace"},
      {SDLK_DELETE, "delete"},  {SDLK_ESCAPE, "escape"},  {SDLK_LEFT, "left"},   {SDLK_RIGHT, "right"},
      {SDLK_UP, "up"},          {SDLK_DOWN, "down"},      {SDLK_HOME, "home"},   {SDLK_END, "end"},
      {SDLK_PAGEUP, "page_up"}, {SDLK_PAGEDOWN, "page_down"}, {SDLK_HELP, "help"}, {SDLK_F1, "f1"},
      {SDLK_F2, "f2"},          {SDLK_F3, "f3"},          {SDLK_F4, "f4"},       {SDLK_F5, "f5"},
      {SDLK_F6, "f6"},          {SDLK_F7, "f7"},          {SDLK_F8, "f8"},       {SDLK_F9, "f9"},
      {SDLK_F10, "f10"},        {SDLK_F11, "f11"},        {SDLK_F12, "f12"},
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
    if (mac < 0) continue;  // not in the character set: nothing is typed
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
      if (LiveWindow* w = BySdlId(e.motion.windowID)) {
        InputModifiers(ModifiersOf(static_cast<uint16_t>(SDL_GetModState())));
        InputMouseMove(GlobalOf(*w, e.motion.x, e.motion.y));
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) break;
      if (LiveWindow* w = BySdlId(e.button.windowID)) {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // The clicked window comes to the front, so that the click is found
        // in it even where platform windows overlap.
        if (down) SelectWindow(w->form->window);
        InputModifiers(ModifiersOf(static_cast<uint16_t>(SDL_GetModState())));
        InputMouseButton(GlobalOf(*w, e.button.x, e.button.y), down, WhenOf(e.button.timestamp),
                         e.button.button == SDL_BUTTON_RIGHT ? controlKey : 0);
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
    case SDL_KEYUP:
      InputModifiers(ModifiersOf(e.key.keysym.mod));
      break;
    case SDL_TEXTINPUT:
      TypeText(e.text.text, WhenOf(e.text.timestamp));
      break;
    case SDL_WINDOWEVENT: {
      LiveWindow* w = BySdlId(e.window.windowID);
      if (!w || !w->form->window) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          SelectWindow(w->form->window);
          InputActivate(w->form->window, true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          InputActivate(w->form->window, false);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          // The port keeps every pixel: showing them again is enough.
          w->full = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          w->full = true;
          InputUpdate(w->form->window);
          break;
        case SDL_WINDOWEVENT_CLOSE:
          w->closeAsked = true;
          break;
        default:
          break;
      }
      break;
    }
    case SDL_QUIT:
      s.quit = true;
      break;
    default:
      break;
  }
}

// Copies a band of the port (device rectangle x0..x1, y0..y1) to the window
// surface, magnified by the scale; returns the surface rectangle touched
// (empty when outside a clamped window).
SDL_Rect Blit(SDL_Surface* surf, const uint32_t* px, int stride, int x0, int y0, int x1, int y1, int scale) {
  SDL_Rect r{x0 * scale, y0 * scale, (x1 - x0) * scale, (y1 - y0) * scale};
  r.w = std::min(r.w, surf->w - r.x);
  r.h = std::min(r.h, surf->h - r.y);
  if (r.w <= 0 || r.h <= 0) return SDL_Rect{0, 0, 0, 0};
  if (SDL_MUSTLOCK(surf)) SDL_LockSurface(surf);
  auto* dst = static_cast<uint8_t*>(surf->pixels) + r.y * surf->pitch + r.x * surf->format->BytesPerPixel;
  if (scale == 1) {
    SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGB888, px + y0 * stride + x0, stride * 4, surf->format->format, dst,
                      surf->pitch);
  } else {
    std::vector<uint32_t> row(static_cast<size_t>(r.w));
    for (int y = 0; y < r.h; ++y) {
      const uint32_t* src = px + (y0 + y / scale) * stride + x0;
      for (int x = 0; x < r.w; ++x) row[static_cast<size_t>(x)] = src[x / scale];
      SDL_ConvertPixels(r.w, 1, SDL_PIXELFORMAT_RGB888, row.data(), r.w * 4, surf->format->format,
                        dst + y * surf->pitch, surf->pitch);
    }
  }
  if (SDL_MUSTLOCK(surf)) SDL_UnlockSurface(surf);
  return r;
}

// Uploads the pixels that differ from what is on screen, band by band of
// changed rows (each band as wide as its changes).
void Present(LiveWindow& w) {
  GrafPort* port = w.form->window;
  if (!port || !IsWindow(port)) return;
  int scale = S().scale;
  if (port->width != w.width || port->height != w.height) {
    // The script resized the window.
    w.width = port->width;
    w.height = port->height;
    SDL_SetWindowSize(w.sdl, w.width * scale, w.height * scale);
    w.full = true;
  }
  size_t count = static_cast<size_t>(w.width) * static_cast<size_t>(w.height);
  if (w.shown.size() != count) w.shown.assign(count, 0), w.full = true;
  std::vector<uint32_t> converted;
  const uint32_t* px;
  int stride;
  if (port->depth == 32) {
    px = reinterpret_cast<const uint32_t*>(port->pixels.data());
    stride = port->rowBytes / 4;
  } else {
    converted = PortPixelsRGB(port);
    px = converted.data();
    stride = w.width;
  }
  SDL_Surface* surf = SDL_GetWindowSurface(w.sdl);
  if (!surf) return;
  std::vector<SDL_Rect> rects;
  auto take = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      std::memcpy(&w.shown[static_cast<size_t>(y * w.width + x0)], px + y * stride + x0,
                  static_cast<size_t>(x1 - x0) * 4);
    SDL_Rect r = Blit(surf, px, stride, x0, y0, x1, y1, scale);
    if (r.w > 0) rects.push_back(r);
  };
  if (w.full) {
    if (w.width > 0 && w.height > 0) take(0, 0, w.width, w.height);
    w.full = false;
  } else {
    size_t rowBytes = static_cast<size_t>(w.width) * 4;
    auto changed = [&](int y) { return std::memcmp(&w.shown[static_cast<size_t>(y * w.width)], px + y * stride, rowBytes) != 0; };
    for (int y = 0; y < w.height;) {
      if (!changed(y)) {
        ++y;
        continue;
      }
      int y0 = y, x0 = w.width, x1 = 0;
      for (; y < w.height && changed(y); ++y) {
        const uint32_t* src = px + y * stride;
        const uint32_t* old = &w.shown[static_cast<size_t>(y * w.width)];
        int a = 0, b = w.width;
        while (a < b && src[a] == old[a]) ++a;
        while (b > a && src[b - 1] == old[b - 1]) --b;
        x0 = std::min(x0, a);
        x1 = std::max(x1, b);
      }
      take(x0, y0, x1, y);
    }
  }
  if (!rects.empty()) SDL_UpdateWindowSurfaceRects(w.sdl, rects.data(), static_cast<int>(rects.size()));
}

void Release(LiveWindow& w) {
  if (w.sdl) SDL_DestroyWindow(w.sdl);
  w.sdl = nullptr;
  if (lua_State* L = Host::Get().L) {
    luaL_unref(L, LUA_REGISTRYINDEX, w.ref);
    luaL_unref(L, LUA_REGISTRYINDEX, w.onClosed);
  }
  w.ref = w.onClosed = LUA_NOREF;
}

bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

bool Owns(int process) {
  for (auto& w : S().windows)
    if (w->owner == process) return true;
  return false;
}

bool Idle(const LiveWindow& w) { return w.form->window && !w.form->sending; }

void ReportFailure(FormWindow& form) {
  if (form.failure.empty()) return;
  std::fprintf(stderr, "plughost: %s\n", form.failure.c_str());
  form.failure.clear();
}

// Closes the process's windows the person closed (all of them after
// host.quit()): the areas get their destroy event, then the window's
// on-close function runs in the process. With `all` (the process failed)
// every window closes and no function runs. Returns false when such a
// function failed.
bool CloseAsked(Process* p, bool all) {
  bool ok = true;
  LiveState& s = S();
  for (size_t i = 0; i < s.windows.size(); ++i) {
    LiveWindow& w = *s.windows[i];
    if (w.owner != p->id || !Idle(w) || !(w.closeAsked || s.quit || all)) continue;
    CloseFormWindow(*w.form);
    ReportFailure(*w.form);
    if (w.onClosed != LUA_NOREF && !all) {
      lua_State* L = p->L;
      lua_rawgeti(L, LUA_REGISTRYINDEX, w.onClosed);
      if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
        std::fprintf(stderr, "plughost: process %d (%s): a window's on-close function failed: %s\n", p->id,
                     p->name.c_str(), lua_tostring(L, -1));
        lua_pop(L, 1);
        ok = false;
      }
    }
  }
  return ok;
}

// Forgets the windows that are closed (by the person or a script).
void Reap() {
  auto& ws = S().windows;
  for (size_t i = 0; i < ws.size();) {
    if (ws[i]->form->window) {
      ++i;
      continue;
    }
    Release(*ws[i]);
    ws.erase(ws.begin() + static_cast<long>(i));
  }
}

void DeliverTo(int owner);

// One pass for the windows of a process: input in, events delivered,
// windows closed, idle time and updates sent; returns the ticks until the
// next idle event is due.
uint32_t Serve(Process* p, bool* ok) {
  LiveState& s = S();
  PumpInput();
  DeliverTo(p->id);
  if (!CloseAsked(p, false)) *ok = false;
  Reap();
  uint32_t now = TickCount(), wait = kIdleTicks;
  for (auto& w : s.windows) {
    if (w->owner != p->id || !Idle(*w)) continue;
    if (static_cast<int32_t>(now - w->nextIdle) >= 0) {
      SendToAllAreas(*w->form, kFormIdle);
      ReportFailure(*w->form);
      w->nextIdle = now + kIdleTicks;
    }
    wait = std::min(wait, w->nextIdle - now);
    if (w->form->window && WindowNeedsUpdate(w->form->window)) {
      EventRecord ev;
      ev.what = updateEvt;
      ev.message = GetNativeWindow(w->form->window);
      DeliverFormEvent(*w->form, ev);
      ReportFailure(*w->form);
    }
  }
  PresentAll();
  s.lastPresent = SDL_GetTicks();
  return wait;
}

// Each time a process that shows windows yields, they get their events.
void Turn(Process* p) {
  LiveState& s = S();
  if (Contains(s.serving, p->id) || !Owns(p->id)) return;
  s.serving.push_back(p->id);
  bool ok = true;
  Serve(p, &ok);
  if (!ok) p->failed = true;
  s.serving.erase(std::find(s.serving.begin(), s.serving.end(), p->id));
}

// When a process's function has returned, it keeps serving its windows
// until the person closes them (or host.quit()); a process that failed
// closes them at once.
void Finish(Process* p) {
  LiveState& s = S();
  if (!Owns(p->id)) return;
  s.serving.push_back(p->id);
  bool ok = true;
  while (!p->failed && Owns(p->id)) {
    uint32_t wait = Serve(p, &ok);
    if (!Owns(p->id)) break;
    bool busy = s.quit || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (!busy) s.waiting.push_back(p->id);
    Scheduler::Get().Yield(busy ? 0 : std::max<uint32_t>(wait, 1));
    if (!busy) s.waiting.erase(std::find(s.waiting.begin(), s.waiting.end(), p->id));
  }
  CloseAsked(p, true);
  Reap();
  if (!ok) p->failed = true;
  if (s.windows.empty()) s.quit = false;
  s.serving.erase(std::find(s.serving.begin(), s.serving.end(), p->id));
}

// The scheduler's wait when no process is ready: the window system's input
// readies the processes waiting for it at once.
void WaitForInput(double seconds) {
  int ms = static_cast<int>(seconds * 1000 + 0.999);
  if (SDL_WaitEventTimeout(nullptr, std::max(ms, 1)))
    for (int id : S().waiting)
      if (Process* p = Scheduler::Get().Find(id)) p->state = Process::kReady;
}

// Every poll of the mouse reads the real input; while an area tracks the
// mouse, what it draws is shown as it goes.
void PollHook() {
  PumpInput();
  if (SDL_GetTicks() - S().lastPresent >= kTrackingFrameMs) {
    PresentAll();
    S().lastPresent = SDL_GetTicks();
  }
}

}  // namespace

void Configure(bool showAll, int scale) {
  S().showAll = showAll;
  S().scale = std::max(scale, 1);
  if (showAll) Start();
}

bool ShowingAll() { return S().showAll && S().display == LiveState::kUp; }

bool Start() {
  LiveState& s = S();
  if (s.display != LiveState::kUntried) return s.display == LiveState::kUp;
  s.display = LiveState::kNone;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !(driver && *driver)) {
    std::fprintf(stderr, "plughost: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); windows stay off-screen\n");
    return false;
  }
  // Ctrl-C stops the program as usual instead of becoming a quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The window system's own image upload: exact pixels, no graphics driver
  // in between, and the window is never made again behind our back.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "plughost: the display cannot be opened (%s); windows stay off-screen\n", SDL_GetError());
    return false;
  }
  SDL_StartTextInput();
  s.display = LiveState::kUp;
  // Live, ticks follow the real clock.
  UseManualClock(false);
  Scheduler::Get().SetHooks({Turn, Finish, WaitForInput});
  SetMousePollHook(PollHook);
  return true;
}

bool Show(lua_State* L, int index, int onClosed) {
  auto* form = static_cast<FormWindow*>(lua_touserdata(L, index));
  Process* owner = Scheduler::Get().Current();
  if (!form || !form->window || !owner || !Start()) return false;
  LiveState& s = S();
  if (LiveWindow* shown = ByWindow(form->window)) {
    luaL_unref(L, LUA_REGISTRYINDEX, shown->onClosed);
    shown->onClosed = onClosed;
    return true;
  }
  auto w = std::make_unique<LiveWindow>();
  w->form = form;
  w->owner = owner->id;
  w->width = form->window->width;
  w->height = form->window->height;
  Str255 ptitle;
  GetWTitle(form->window, ptitle);
  std::string title = MacRomanToUtf8(ptitle + 1, ptitle[0]);
  Rect c;
  GetWindowBounds(form->window, &c);
  int width = std::max(w->width * s.scale, 1), height = std::max(w->height * s.scale, 1);
  int x = c.left, y = c.top;
  SDL_Rect screen;
  if (SDL_GetDisplayUsableBounds(0, &screen) == 0) {
    if (width > screen.w || height > screen.h) {
      int cw = std::min(width, screen.w), ch = std::min(height, screen.h);
      std::fprintf(stderr, "plughost: window \"%s\" (%dx%d) is larger than the screen; shown clipped to %dx%d\n",
                   title.c_str(), width, height, cw, ch);
      width = cw;
      height = ch;
    }
    x = std::clamp(x, screen.x, screen.x + screen.w - width);
    y = std::clamp(y, screen.y, screen.y + screen.h - height);
  }
  w->sdl = SDL_CreateWindow(title.c_str(), x, y, width, height, SDL_WINDOW_SHOWN);
  if (!w->sdl) {
    std::fprintf(stderr, "plughost: window \"%s\" cannot be shown (%s)\n", title.c_str(), SDL_GetError());
    return false;
  }
  w->sdlId = SDL_GetWindowID(w->sdl);
  lua_pushvalue(L, index);
  w->ref = luaL_ref(L, LUA_REGISTRYINDEX);
  w->onClosed = onClosed;
  s.windows.push_back(std::move(w));
  // The areas draw the window for its first display.
  InputUpdate(form->window);
  return true;
}

void Quit() { S().quit = true; }

void PumpInput() {
  if (S().display != LiveState::kUp) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Translate(e);
}

void DeliverQueuedEvents() { DeliverTo(0); }

namespace {

// Hands the queued events to their windows: those of process `owner` (any
// shown window when 0). Events for other processes' windows, or for a
// window busy with an event, stay queued; the rest are dropped.
void DeliverTo(int owner) {
  std::vector<EventRecord> later;
  EventRecord ev;
  while (GetNextEvent(everyEvent, &ev)) {
    LiveWindow* target = nullptr;
    switch (ev.what) {
      case mouseDown: {
        WindowPtr hit = nullptr;
        if (FindWindow(ev.where, &hit) == inContent) target = ByWindow(hit);
        break;
      }
      case keyDown:
      case autoKey:
        target = ByWindow(FrontWindow());
        break;
      case updateEvt:
      case activateEvt:
        target = ByWindow(WindowFromNative(ev.message));
        break;
      default:
        break;
    }
    if (!target || !target->form->window) continue;
    if ((owner && target->owner != owner) || target->form->sending) {
      later.push_back(ev);
      continue;
    }
    DeliverFormEvent(*target->form, ev);
    ReportFailure(*target->form);
  }
  for (const EventRecord& e : later) PostEventRecord(e);
}

}  // namespace

void PresentAll() {
  for (auto& w : S().windows)
    if (w->sdl) Present(*w);
}

int ShownCount() { return static_cast<int>(S().windows.size()); }

void Shutdown() {
  LiveState& s = S();
  for (auto& w : s.windows) {
    if (w->form->window && !w->form->sending) CloseFormWindow(*w->form);
    Release(*w);
  }
  s.windows.clear();
  if (s.display == LiveState::kUp) {
    Scheduler::Get().SetHooks({});
    SetMousePollHook(nullptr);
    SDL_Quit();
  }
  s.display = LiveState::kUntried;
}

}  // namespace plughost::live
