// Windows: ports the host owns, placed on a global desktop.
//
// A window is a graphics port (so `SetPort(window)` draws into it) with a
// content rectangle in global coordinates, a title, a place in the
// front-to-back order and an update region. Its port rectangle starts at
// (0, 0) and has the size of the content. The title bar (20 pixels) sits
// above the content for hit testing; it is not part of the port.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/graphics/quickdraw.h"

using WindowPtr = GrafPtr;
using WindowRef = GrafPtr;

// FindWindow part codes.
enum : int16_t {
  inDesk = 0,
  inMenuBar = 1,
  inSysWindow = 2,
  inContent = 3,
  inDrag = 4,
  inGrow = 5,
  inGoAway = 6,
};

constexpr int16_t kTitleBarHeight = 20;

// A new window whose content covers `bounds` (global coordinates), in front
// of the others (or behind `behind` when it is not null and not the front
// marker). Title is a counted string (may be null).
WindowPtr NewWindow(const Rect* bounds, ConstStringPtr title, bool visible, bool goAwayFlag, int32_t refCon);
void DisposeWindow(WindowPtr window);
bool IsWindow(WindowPtr window);

void SetWTitle(WindowPtr window, ConstStringPtr title);
void GetWTitle(WindowPtr window, Str255 title);
int32_t GetWRefCon(WindowPtr window);
void SetWRefCon(WindowPtr window, int32_t refCon);
void GetWindowBounds(WindowPtr window, Rect* globalContent);

void ShowWindow(WindowPtr window);
void HideWindow(WindowPtr window);
bool IsWindowVisible(WindowPtr window);
void MoveWindow(WindowPtr window, int16_t h, int16_t v, bool bringToFront);
// Resizes the content; pixels keep their place, new ones are white and
// invalid.
void SizeWindow(WindowPtr window, int16_t w, int16_t h, bool update);
// Follows the pointer from a mouse-down in the window's grow box (`start`
// global) while the button is down, with a grey outline of the size it
// would have; the width stays within sizeRect's left..right and the height
// within its top..bottom. Answers the size where the button came up as
// (height << 16) | width, or 0 when that is the window's size.
int32_t GrowWindow(WindowPtr window, Point start, const Rect* sizeRect);
void SelectWindow(WindowPtr window);
void BringToFront(WindowPtr window);
void SendBehind(WindowPtr window, WindowPtr behind);
WindowPtr FrontWindow();
// The visible windows, front to back.
std::vector<WindowPtr> WindowOrder();

// Which window and part lies under a global point.
int16_t FindWindow(Point globalPt, WindowPtr* window);

// Coordinates of the current port.
void LocalToGlobal(Point* pt);
void GlobalToLocal(Point* pt);

// Update regions (local coordinates of the window's port).
void InvalWindowRect(WindowPtr window, const Rect* r);
void InvalWindowRgn(WindowPtr window, RgnHandle rgn);
void ValidWindowRect(WindowPtr window, const Rect* r);
void ValidWindowRgn(WindowPtr window, RgnHandle rgn);
// The toolbox's forms, on the current port.
void InvalRect(const Rect* r);
void InvalRgn(RgnHandle rgn);
void ValidRect(const Rect* r);
void ValidRgn(RgnHandle rgn);
void GetWindowUpdateRgn(WindowPtr window, RgnHandle rgn);
bool WindowNeedsUpdate(WindowPtr window);
// BeginUpdate limits drawing to the part needing update and empties the
// update region; EndUpdate restores the visible region.
void BeginUpdate(WindowPtr window);
void EndUpdate(WindowPtr window);

// The native window behind a window: an opaque non-zero id the host can
// keep in 32-bit fields. InvalidateNativeWindow invalidates the whole
// content without erasing it.
uint32_t GetNativeWindow(WindowPtr window);
WindowPtr WindowFromNative(uint32_t native);
void InvalidateNativeWindow(uint32_t native);

// Cursors: the cursor shown (an id the host reads; 0 is the arrow).
struct Cursor {
  uint16_t data[16];
  uint16_t mask[16];
  Point hotSpot;
};
void InitCursor();
void SetCursor(const Cursor* cursor);
// Sets the cursor from a 'CURS' resource; without one, ids 1 (the text
// cursor) and 4 (the watch) are the system's own. False when it is missing.
bool SetCursorFromResource(int16_t cursorId);
// The cursor now shown: its resource id (0 for the arrow, -1 for one set from
// data) and its data.
int16_t CurrentCursorId();
const Cursor& CurrentCursor();

// PNG snapshots of a port's pixels (a window's content).
OSErr SnapshotPort(GrafPtr port, const char* path);
OSErr SnapshotWindow(WindowPtr window, const char* path);
// Reads a PNG into 0x00RRGGBB pixels (for comparing with snapshots).
OSErr ReadPNGPixels(const char* path, int32_t* width, int32_t* height, std::vector<uint32_t>* pixels);
// A port's pixels as 0x00RRGGBB.
std::vector<uint32_t> PortPixelsRGB(GrafPtr port);
