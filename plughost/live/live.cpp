// The live front end on SDL2 (see live.h): showing windows and serving
// them from their processes. Input is in sdl_input.cpp, uploads in
// present.cpp.
#include "plughost/live/live.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/clipboard/scrap.h"
#include "platform/graphics/port_internal.h"
#include "platform/menus/menus.h"
#include "platform/strings/macroman.h"
#include "plughost/host.h"
#include "plughost/live/input.h"
#include "plughost/live/live_internal.h"
#include "plughost/modal.h"
#include "plughost/process.h"

namespace plughost::live {

LiveState& S() {
  static LiveState s;
  return s;
}

bool StillOpen(const LiveWindow& w) {
  if (w.form) return w.form->window != nullptr;
  return IsDialog(w.port) && DialogSerial(w.port) == w.dialogSerial;
}

LiveWindow* BySdlId(uint32_t id) {
  for (auto& w : S().windows)
    if (w->sdlId == id && StillOpen(*w)) return w.get();
  return nullptr;
}

LiveWindow* ByWindow(WindowPtr window) {
  if (!window) return nullptr;
  for (auto& w : S().windows)
    if (w->port == window && StillOpen(*w)) return w.get();
  return nullptr;
}

namespace {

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

bool Idle(const LiveWindow& w) { return w.form && w.form->window && !FormInUse(*w.form); }

// After an event reached a window: a close another process asked for while
// the event ran happens now, and a method's failure is reported.
void FinishDelivery(FormWindow& form) {
  CloseDeferredFormWindow(form);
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
    FinishDelivery(*w.form);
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
  // By index: a dialog an area opens meanwhile adds its window (form
  // windows stay where they are until this process reaps them).
  for (size_t i = 0; i < s.windows.size(); ++i) {
    LiveWindow* w = s.windows[i].get();
    if (w->owner != p->id || !Idle(*w)) continue;
    if (static_cast<int32_t>(now - w->nextIdle) >= 0) {
      SendToAllAreas(*w->form, kFormIdle);
      FinishDelivery(*w->form);
      ShowAreaCursor(*w);
      FinishDelivery(*w->form);
      w->nextIdle = now + kIdleTicks;
    }
    wait = std::min(wait, w->nextIdle - now);
    if (StillOpen(*w) && WindowNeedsUpdate(w->form->window)) {
      EventRecord ev;
      ev.what = updateEvt;
      ev.message = GetNativeWindow(w->form->window);
      DeliverFormEvent(*w->form, ev);
      FinishDelivery(*w->form);
    }
  }
  PresentAll();
  s.lastPresent = SDL_GetTicks();
  return wait;
}

// Each time a process that shows windows yields, they get their events;
// a process that yields very often (a plug-in waiting in a loop) serves
// them at most at the frame rate unless input is waiting.
void Turn(Process* p) {
  LiveState& s = S();
  if (Contains(s.serving, p->id) || !Owns(p->id)) return;
  if (SDL_GetTicks() - s.lastPresent < kTrackingFrameMs && QueuedEventCount() == 0 && !s.quit &&
      !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT))
    return;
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

}  // namespace

void Reap(bool dialogsOnly) {
  auto& ws = S().windows;
  for (size_t i = 0; i < ws.size();) {
    if (StillOpen(*ws[i]) || (dialogsOnly && ws[i]->form)) {
      ++i;
      continue;
    }
    const bool dialog = !ws[i]->form;
    Release(*ws[i]);
    ws.erase(ws.begin() + static_cast<long>(i));
    // The keyboard goes back to the window in front (the one the dialog
    // came from).
    if (dialog)
      for (WindowPtr port : WindowOrder())
        if (LiveWindow* w = ByWindow(port); w && w->sdl) {
          Focus(w->sdl);
          break;
        }
  }
}

namespace {

// The desktop's clipboard in Mac Roman: its line ends (LF, CR LF) become
// CR, as the host's text has them.
bool ReadDesktopText(std::string* macRoman, bool* exact) {
  *exact = true;
  if (!SDL_HasClipboardText()) return false;
  char* utf8 = SDL_GetClipboardText();
  if (!utf8) return false;
  std::string text;
  for (const char* p = utf8; *p; ++p) {
    if (*p == '\r' && p[1] == '\n') continue;
    text += *p == '\n' ? '\r' : *p;
  }
  SDL_free(utf8);
  *macRoman = Utf8ToMacRoman(text, exact);
  return *exact && !macRoman->empty();
}

// The host's text to the desktop's clipboard, with LF line ends.
void WriteDesktopText(const std::string& macRoman) {
  std::string utf8 = MacRomanToUtf8(macRoman);
  std::replace(utf8.begin(), utf8.end(), '\r', '\n');
  if (SDL_SetClipboardText(utf8.c_str()) != 0)
    std::fprintf(stderr, "plughost: the desktop clipboard cannot take the text (%s)\n", SDL_GetError());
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
    std::fprintf(stderr,
                 "plughost: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); windows stay off-screen\n");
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
  if (const char* video = SDL_GetCurrentVideoDriver(); video && std::string(video) == "x11")
    ReportWindowSystemErrors();
  // Live, ticks follow the real clock.
  UseManualClock(false);
  Scheduler::Get().SetHooks({Turn, Finish, WaitForInput});
  SetMousePollHook(PollHook);
  SetModalFrontEnd(ServeModal);
  SetDesktopClipboard({ReadDesktopText, WriteDesktopText});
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
  w->port = form->window;
  w->owner = owner->id;
  if (!OpenSdlWindow(*w)) return false;
  lua_pushvalue(L, index);
  w->ref = luaL_ref(L, LUA_REGISTRYINDEX);
  w->onClosed = onClosed;
  s.windows.push_back(std::move(w));
  // The areas draw the window for its first display.
  InputUpdate(form->window);
  return true;
}

bool OpenSdlWindow(LiveWindow& w) {
  LiveState& s = S();
  w.width = w.port->width;
  w.height = w.port->height;
  Str255 ptitle;
  GetWTitle(w.port, ptitle);
  std::string title = MacRomanToUtf8(ptitle + 1, ptitle[0]);
  Rect c;
  GetWindowBounds(w.port, &c);
  int width = std::max(w.width * s.scale, 1), height = std::max(w.height * s.scale, 1);
  int x = c.left * s.scale, y = c.top * s.scale;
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
  w.sdl = SDL_CreateWindow(title.c_str(), x, y, width, height, SDL_WINDOW_SHOWN);
  if (!w.sdl) {
    std::fprintf(stderr, "plughost: window \"%s\" cannot be shown (%s)\n", title.c_str(), SDL_GetError());
    return false;
  }
  w.sdlId = SDL_GetWindowID(w.sdl);
  FollowSdlPosition(w);
  return true;
}

void FollowSdlPosition(LiveWindow& w) {
  if (!w.sdl || !StillOpen(w)) return;
  int x = 0, y = 0, scale = S().scale;
  SDL_GetWindowPosition(w.sdl, &x, &y);
  const auto left = static_cast<int16_t>(FloorDiv(x, scale)), top = static_cast<int16_t>(FloorDiv(y, scale));
  Rect c;
  GetWindowBounds(w.port, &c);
  if (c.left != left || c.top != top) MoveWindow(w.port, left, top, false);
}

void KeepPopUpsInWindows() {
  std::vector<Rect> screens;
  for (auto& w : S().windows) {
    if (!w->sdl || !StillOpen(*w)) continue;
    Rect c;
    GetWindowBounds(w->port, &c);
    screens.push_back(c);
  }
  if (!screens.empty()) SetScreenRects(screens);
}

void Focus(SDL_Window* sdl) {
  SDL_RaiseWindow(sdl);
  SDL_SetWindowInputFocus(sdl);
}

void Quit() { S().quit = true; }


void DeliverQueuedEvents() { DeliverTo(0); }

namespace {

// Hands the queued events to their windows: those of process `owner` (any
// shown window when 0). Events for other processes' windows, or for a
// window busy with an event, stay queued, and so do presses and keys while
// a plug-in's modal dialog runs (its loop takes them); the rest are dropped.
void DeliverTo(int owner) {
  std::vector<EventRecord> later;
  const bool modal = FrontModalDialog() != nullptr;
  EventRecord ev;
  while (GetNextEvent(everyEvent, &ev)) {
    if (modal && (ev.what == mouseDown || ev.what == keyDown || ev.what == autoKey)) {
      later.push_back(ev);
      continue;
    }
    LiveWindow* target = nullptr;
    switch (ev.what) {
      case mouseDown:
      case kWheelEvt: {
        WindowPtr hit = nullptr;
        if (FindWindow(ev.where, &hit) == inContent) target = ByWindow(hit);
        break;
      }
      case keyDown:
      case autoKey: target = ByWindow(FrontWindow()); break;
      case updateEvt:
      case activateEvt: target = ByWindow(WindowFromNative(ev.message)); break;
      default: break;
    }
    if (!target || !target->form) continue;
    if ((owner && target->owner != owner) || FormInUse(*target->form)) {
      later.push_back(ev);
      continue;
    }
    DeliverFormEvent(*target->form, ev);
    FinishDelivery(*target->form);
  }
  for (const EventRecord& e : later) PostEventRecord(e);
}

}  // namespace


int ShownCount() { return static_cast<int>(S().windows.size()); }

void Shutdown() {
  LiveState& s = S();
  for (auto& w : s.windows) {
    if (w->form && w->form->window && !FormInUse(*w->form)) CloseFormWindow(*w->form);
    Release(*w);
  }
  s.windows.clear();
  if (s.display == LiveState::kUp) {
    ReleaseAreaCursor();
    Scheduler::Get().SetHooks({});
    SetMousePollHook(nullptr);
    SetModalFrontEnd(nullptr);
    SetDesktopClipboard({});
    SDL_Quit();
  }
  s.display = LiveState::kUntried;
}

}  // namespace plughost::live
