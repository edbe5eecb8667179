// A plug-in's modal dialog on screen: its own SDL window, modal for the
// shown window in front, for as long as the dialog runs. The dialog's loop
// takes the presses and keys from the platform's event queue, where the real
// input arrives as for any window (input.h); each time the loop waits for
// input it comes here to have the window system's input read (waiting a
// while for some) and what the dialog drew uploaded.
#include <algorithm>
#include <memory>

#include "plughost/live/input.h"
#include "plughost/live/live.h"
#include "plughost/live/live_internal.h"
#include "plughost/process.h"

namespace plughost::live {
namespace {

// The shown form window in front of the others, where the dialog came from.
LiveWindow* FrontShown(DialogPtr d) {
  for (WindowPtr port : WindowOrder()) {
    LiveWindow* w = port != d ? ByWindow(port) : nullptr;
    if (w && w->form && w->sdl) return w;
  }
  return nullptr;
}

LiveWindow* ShowDialog(DialogPtr d) {
  auto w = std::make_unique<LiveWindow>();
  w->port = d;
  w->dialogSerial = DialogSerial(d);
  if (!OpenSdlWindow(*w)) return nullptr;
  if (LiveWindow* parent = FrontShown(d)) SDL_SetWindowModalFor(w->sdl, parent->sdl);
  Focus(w->sdl);
  S().windows.push_back(std::move(w));
  return S().windows.back().get();
}

}  // namespace

bool ServeModal(DialogPtr d) {
  LiveState& s = S();
  if (s.display != LiveState::kUp || !IsDialog(d)) return false;
  Reap(true);  // the windows of dialogs that have ended
  if (!ByWindow(d) && !ShowDialog(d)) return false;
  // The dialog waits for a new press or key: a release still queued belongs
  // to a press it has handled (or to the one that opened it), and would end
  // the next press at once.
  FlushEvents(mUpMask, 0);
  if (WindowNeedsUpdate(d)) {
    GrafPtr old = CurrentPort();
    SetPort(d);
    BeginUpdate(d);
    DrawDialog(d);
    EndUpdate(d);
    SetPort(old);
  }
  PresentAll();
  s.lastPresent = SDL_GetTicks();
  if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
    // The other processes run meanwhile; input readies this one at once.
    if (Process* p = Scheduler::Get().Current()) {
      s.waiting.push_back(p->id);
      Scheduler::Get().Yield(kIdleTicks);
      s.waiting.erase(std::find(s.waiting.begin(), s.waiting.end(), p->id));
    } else {
      SDL_WaitEventTimeout(nullptr, static_cast<int>(kIdleTicks * 1000 / 60));
    }
  }
  PumpInput();
  return true;
}

}  // namespace plughost::live
