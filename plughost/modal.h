// Input to a plug-in's modal dialog. While one is up (the platform's
// FrontModalDialog), scripted mouse and keys go to it as a real hand's
// would: the press or key is posted to the platform's one event queue at
// global points, and the caller lets the other processes run (the dialog's
// own among them, waiting in its event loop) until the dialog has handled it
// and waits for input again.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/dialogs/dialogs.h"
#include "platform/events/events.h"

namespace plughost {

// A press at a global point, then its path (global points; a path that
// leaves the button down is ended by a release where it stopped). False,
// with nothing done, when no modal dialog is up.
bool PressModal(Point where, uint16_t modifiers, std::vector<MouseState> path);
// A key (character code) to the modal dialog; false when none is up.
bool KeyModal(uint32_t ch, uint16_t modifiers);
// The process whose call runs the modal dialog: input it posts itself (a
// live window's, say) is not waited for.
void SetModalOwner(int processId);

// A front end that shows windows on screen shows a plug-in's modal dialog
// and feeds it the real mouse and keys. Each time the dialog waits for
// input and no script drives it, the hook runs: it shows the dialog, reads
// the real input into the event queue (waiting a little for some) and
// answers true; false when it cannot (no display), and the dialog goes on as
// without a front end.
using ModalFrontEndPtr = bool (*)(DialogPtr dialog);
void SetModalFrontEnd(ModalFrontEndPtr hook);
bool ServeModalFrontEnd(DialogPtr dialog);

}  // namespace plughost
