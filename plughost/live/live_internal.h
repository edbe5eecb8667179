// What the live front end's files share: the shown windows and the state
// of the front end. Not for anything outside plughost/live.
#pragma once
#include <SDL.h>
#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dialogs/dialogs.h"
#include "plughost/forms.h"

namespace plughost::live {

// Rows one notch of the mouse wheel scrolls.
constexpr int kWheelRows = 3;
// Idle time goes to the areas this often (ticks); the loop sleeps between.
constexpr uint32_t kIdleTicks = 15;
// While an area tracks the mouse, what it draws reaches the screen at most
// this often (milliseconds).
constexpr uint32_t kTrackingFrameMs = 16;

// A window on screen: a form window, or a plug-in's modal dialog while it
// runs (no form; the dialog's own loop takes its input, and the window goes
// when the dialog does).
struct LiveWindow {
  FormWindow* form = nullptr;
  WindowPtr port = nullptr;   // the platform window shown
  uint32_t dialogSerial = 0;  // a dialog's serial (DialogSerial), 0 for a form window
  int owner = 0;              // the process that showed it and serves it (0 for a dialog)
  int ref = LUA_NOREF;        // keeps the window's userdata alive while shown
  int onClosed = LUA_NOREF;   // called when the person or host.quit() closes it
  SDL_Window* sdl = nullptr;
  uint32_t sdlId = 0;
  int width = 0, height = 0;    // the port's size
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

// Division rounding down: desktop points over the scale, where a point left
// of or above an origin stays off it.
inline int FloorDiv(int v, int scale) { return v >= 0 ? v / scale : -((-v + scale - 1) / scale); }

// The shown window of an SDL window, while what it shows is open.
LiveWindow* BySdlId(uint32_t id);
// The shown window of a platform window (form window or dialog) still open.
LiveWindow* ByWindow(WindowPtr window);
// Whether what the window shows is still open.
bool StillOpen(const LiveWindow& w);

// Makes the SDL window for w (its port, form or dialog, set): of the port's
// size times the scale, titled like it, at its global place times the scale
// (kept on the screen). False, with a line saying why, when it cannot.
bool OpenSdlWindow(LiveWindow& w);
// Places the platform window where its SDL window is on the desktop
// (desktop / scale), so that global points and the desktop agree.
void FollowSdlPosition(LiveWindow& w);
// A pop-up is drawn into the window it opens over, so only what lies in
// that window is seen: the platform keeps pop-ups within the shown windows
// (each one a "screen"), as it keeps them on the screen.
void KeepPopUpsInWindows();
// Gives a window on screen the keyboard (and so the pointer while a button
// is held outside it): raised, and focused where no window manager does it.
void Focus(SDL_Window* sdl);
// On X11: the window system's errors are reported on stderr instead of
// ending the program (Xlib's own handler exits on any, even on a request
// that reached a window just destroyed). Does nothing without Xlib.
void ReportWindowSystemErrors();
// Forgets the windows that closed (of dialogs only, for a caller that may
// run inside a loop over the form windows).
void Reap(bool dialogsOnly = false);
// Shows a plug-in's modal dialog and reads the real input for it (the
// modal front-end hook).
bool ServeModal(DialogPtr dialog);

}  // namespace plughost::live
