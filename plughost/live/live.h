// The live front end: plughost's form windows on screen through SDL2, driven
// by the real mouse and keyboard.
//
// Each shown form window gets an SDL window of its content size (times the
// integer scale). The process that showed a window serves it, so the areas
// see that process's variables: each time the process yields it reads the
// window system's input into the platform's event queue (input.h), hands
// its windows their queued events, sends idle time and updates, and uploads
// the pixels that changed since the last upload (only the changed bands,
// found by comparing with a copy of what is on screen). When its function
// returns, the process goes on serving its windows until the person closes
// them (the areas get their destroy event first) or a script calls
// host.quit(); then it ends. Waiting, it sleeps, and the scheduler waits on
// the window system's input instead of sleeping, so an idle window costs
// nothing. A plug-in's modal dialog gets a window of its own while it runs
// (modal_window.cpp). The platform's windows sit where their windows are on
// the desktop (over the scale), so global points and the desktop agree and
// a drag finds the window under the pointer.
#pragma once
#include <string>

struct lua_State;

namespace plughost {
struct FormWindow;
}

namespace plughost::live {

// Set once by the program before any script runs: `showAll` (--show) shows
// every form window as it opens, `scale` (--scale) magnifies every window.
// With showAll and no display, prints one line and carries on headless.
void Configure(bool showAll, int scale);
bool ShowingAll();

// Opens the display the first time; false (after one printed line saying
// why) when there is none or it cannot be opened. The windows then stay
// off-screen and scripts run as without a display.
bool Start();

// Shows the form window at `index` of L's stack (a window userdata), served
// by the running process. `onClosed` (a registry reference, or LUA_NOREF)
// is called in that process when the person closes the window or
// host.quit() does. False when
// there is no display or no process runs.
bool Show(lua_State* L, int index, int onClosed);
// Closes every shown window, each at its process's next turn.
void Quit();

// The steps of serving windows, for benchmarks: read the window system's
// input, deliver the queued events (to any shown window), upload what
// changed.
void PumpInput();
void DeliverQueuedEvents();
void PresentAll();
// The number of windows on screen.
int ShownCount();

// Closes what is still shown and the display (at the program's end).
void Shutdown();

}  // namespace plughost::live
