// What the live front end's files share: the shown windows and the state
// of the front end. Not for anything outside plughost/live.
#pragma once
#include <SDL.h>
#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "plughost/forms.h"

namespace plughost::live {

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

LiveState& S();

// Asks the areas under the pointer for its shape and shows it (when the
// pointer is over the window).
void ShowAreaCursor(LiveWindow& w);
// Frees the cursor made for the areas (before the display goes).
void ReleaseAreaCursor();

LiveWindow* BySdlId(uint32_t id);
LiveWindow* ByWindow(WindowPtr window);

}  // namespace plughost::live
