// What the window family needs of the controls: disposing of a window's
// controls when the window goes. Not for the plug-ins.
#pragma once
#include "platform/windows/windows.h"

// Disposes of every control of the window (DisposeWindow calls it before the
// window record goes).
void DisposeWindowControls(WindowPtr window);
