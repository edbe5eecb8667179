// Controls: scroll bars, push buttons, check boxes and radio buttons, drawn
// in a plain black-and-white look into their window.
//
// A control handle is a 32-bit handle id (a small block the memory manager
// issues), so it fits the 32-bit fields plug-ins keep it in. Titles are
// counted strings drawn in the window's current font.
#pragma once
#include "platform/graphics/quickdraw.h"
#include "platform/windows/windows.h"

using ControlHandle = Handle;
using ControlRef = Handle;
using ControlActionProcPtr = void (*)(ControlHandle control, int16_t part);

// Definition procedures.
enum : int16_t { pushButProc = 0, checkBoxProc = 1, radioButProc = 2, scrollBarProc = 16 };

// Part codes.
enum : int16_t {
  kControlNoPart = 0,
  inButton = 10,
  inCheckBox = 11,
  inUpButton = 20,
  inDownButton = 21,
  inPageUp = 22,
  inPageDown = 23,
  inThumb = 129,
};

// Width of a scroll bar and length of its arrows and thumb.
constexpr int16_t kScrollBarWidth = 16;

ControlHandle NewControl(WindowPtr window, const Rect* bounds, ConstStringPtr title, bool visible, int16_t value,
                         int16_t min, int16_t max, int16_t procID, int32_t refCon);
void DisposeControl(ControlHandle c);
void KillControls(WindowPtr window);
bool IsValidControlHandle(ControlHandle c);

void DrawControls(WindowPtr window);
void Draw1Control(ControlHandle c);
void ShowControl(ControlHandle c);
void HideControl(ControlHandle c);
bool IsControlVisible(ControlHandle c);
void MoveControl(ControlHandle c, int16_t h, int16_t v);
void SizeControl(ControlHandle c, int16_t w, int16_t h);
void GetControlBounds(ControlHandle c, Rect* bounds);
// Hilite: 0 normal, a part code to show it pressed, 255 inactive.
void HiliteControl(ControlHandle c, int16_t hiliteState);
int16_t GetControlHilite(ControlHandle c);

// Values are kept within minimum and maximum (a maximum below the minimum
// is taken as the minimum).
void SetControlValue(ControlHandle c, int16_t value);
int16_t GetControlValue(ControlHandle c);
void SetControlMinimum(ControlHandle c, int16_t min);
int16_t GetControlMinimum(ControlHandle c);
void SetControlMaximum(ControlHandle c, int16_t max);
int16_t GetControlMaximum(ControlHandle c);
void SetControlTitle(ControlHandle c, ConstStringPtr title);
void SetControlReference(ControlHandle c, int32_t refCon);
int32_t GetControlReference(ControlHandle c);
WindowPtr GetControlOwner(ControlHandle c);
void SetControlAction(ControlHandle c, ControlActionProcPtr action);

// The part of a control under a point (local coordinates of its window); 0
// for none, or when the control is hidden or inactive.
int16_t TestControl(ControlHandle c, Point pt);
// The front-most visible control of a window under a point, and its part.
int16_t FindControl(Point pt, WindowPtr window, ControlHandle* control);
// Follows the mouse (events family: StillDown, GetMouse) from a click at
// startPt until the button is released. Arrows and page parts call action
// (or the control's own action when action is null) once and then again for
// every mouse poll while the button is down, with the part, or 0 while the
// mouse is outside the part; the thumb follows the mouse and sets the value
// on release. Returns the part the mouse was released in, or 0.
int16_t TrackControl(ControlHandle c, Point startPt, ControlActionProcPtr action);

// The native window of a control's window (for invalidating it), 0 if none.
uint32_t GetControlNativeWindow(ControlHandle c);
