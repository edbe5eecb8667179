// Forms: windows that hold grid areas and drop areas, and the events the host
// sends them. This is the host's side without any scripting, shared by the
// Lua binding (lua_forms.cpp) and any front end that feeds real input.
//
// Events reach an area through the area procedure's four arguments (event
// record, rectangle, name, handle cell) with the window as the current port;
// points are local to the window. Like the real host, after every event the
// window takes the command-key events the areas posted (their wake-up key),
// hands each to the grid areas until one answers kAnswerWokeHost with an
// event to report, and reads the process variable "GridoEvt". The areas of
// the window come first, then those of the other open windows (a drag
// dropped on another window wakes an area there); an area that answers with
// no event waiting (0) passes the key on.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/events/events.h"
#include "platform/windows/windows.h"

namespace plughost {

struct Module;

// Event codes the host sends to areas besides the platform's mouseDown,
// keyDown and updateEvt.
enum FormEvent : uint16_t {
  kFormIdle = 0,                 // host idle time
  kFormCreate = 16,              // the area is made; the plug-in fills in the cell
  kFormDestroy = 17,             // the area goes away with its window
  kFormShow = 20,                // first display
  kFormActivate = 21,            // the window comes to the front
  kFormDeactivate = 22,          // the window goes to the back
  kFormCursor = 18,              // set the cursor for the pointer at a point
  kFormMoved = 25,               // the area is moved or resized
  kFormDesignDraw = 26,          // draw the form editor's placeholder
  kFormUndo = 30,                // Edit menu: undo
  kFormCut = 31,                 // Edit menu: cut
  kFormCopy = 32,                // Edit menu: copy
  kFormPaste = 33,               // Edit menu: paste
  kFormClear = 34,               // Edit menu: clear
  kFormSelectAll = 35,           // Edit menu: select all
  kFormMenuUpdate = 43,          // set the Edit menu's enable flags before it shows
  kFormWheel = 80,               // the mouse wheel over a grid area (see WheelForm)
  kFormPropertiesDialog = 600,   // the form editor's advanced-properties dialog
  kFormReleaseProperties = 601,  // release a property block the plug-in made
  kFormCreateStored = 602,       // the area is made from stored properties
};

// A grid area's answer to its own wake-up key: the host reads "GridoEvt".
constexpr uint32_t kAnswerWokeHost = 301;
// A grid area's answer to a command key it does not use: the host offers
// the key to the Edit menu.
constexpr uint32_t kAnswerKeyNotHandled = 112;
// The queued event a front end posts for a turn of the mouse wheel (an
// application event code): message = rows << 16 | columns (each a signed
// 16-bit count), where = the pointer (global).
constexpr uint16_t kWheelEvt = 12;
// The answer (in `modifiers`) to an accepted properties dialog.
constexpr uint16_t kAnswerAccepted = 0x600;

// The largest window side, in pixels: a window's pixels are allocated at
// once (4096 x 4096 at 32 bits is 64 MB).
constexpr int kMaxFormWindowSide = 4096;
// How deeply events to one window may nest (a method an area runs during an
// event sending another event to the same window, and so on); deeper events
// are not sent and fail instead.
constexpr int kMaxFormEventDepth = 8;

// One step of a press's path (see PressForm).
struct PointerStep {
  Point where{};  // local to the window
  bool down = true;
  uint32_t ticks = 1;  // the host clock advances this much when it is read
};

struct FormArea {
  bool grid = true;             // a grid area, else a drop area
  unsigned char name[32] = {};  // the area's name, a Pascal string
  Rect rect{};                  // local to the window
  uint32_t cell = 0;            // the area reference, set by the plug-in
  int16_t lastEvent = 0;        // the last non-zero "GridoEvt" it reported
  // The host method run after each event the area reports, as a form
  // object's method: name(areaName, event); empty for none.
  std::string eventMethod;
};

struct FormWindow {
  WindowPtr window = nullptr;
  // A deque, so that an area's record never moves: during an event the
  // plug-in holds pointers to its rectangle, name and cell, and a method it
  // runs may open another area in the same window.
  std::deque<FormArea> areas;
  int focus = -1;   // index of the area with the focus
  int sending = 0;  // events under way, nested (see kMaxFormEventDepth)
  // The host processes (0: none) of the plug-in calls into the window's
  // areas under way: events being sent and commands given one of its areas.
  // While there is one the window must not close (see CloseFormWindow).
  std::vector<int> callers;
  bool closeRequested = false;  // closed by another process during a call
  bool hasEvent = false;
  int16_t lastEvent = 0;  // "GridoEvt" as read on the last wake-up
  // What the areas were sent (so a script or test sees that input arrived,
  // whether scripted or from a real mouse and keyboard): mouse-downs, keys
  // and destroy events, with the last click's local point and area and the
  // last key's message.
  struct Received {
    uint32_t mouseDowns = 0, keys = 0, destroys = 0;
    Point lastClick{};
    uint32_t lastClickArea = 0;
    uint32_t lastKey = 0;
  } received;
  // The first host-side failure (a method that failed, say) while the areas
  // handled events, for the caller to report and clear.
  std::string failure;
  // A form editor's window: areas are not created, an update draws each
  // one's placeholder.
  bool design = false;
  // A press being put together (BeginPress .. EndPress).
  bool pressing = false;
  bool pressReleased = false;  // let up by EndPress(..., more), going on
  Point pressAt{};
  uint16_t pressModifiers = 0;
  std::vector<PointerStep> pressPath;
  std::vector<std::string> pressSnapshots;  // per step of pressPath: a PNG path or ""
};

// True when the grid-area module is loaded and initialised.
bool FormsAvailable();
// Whether `m` is that module (the one whose areas the forms hold).
bool IsFormsModule(const Module& m);

// Makes the window (content rectangle in global coordinates); false when
// either side is below 1 or above kMaxFormWindowSide.
bool OpenFormWindow(FormWindow& w, const Rect& bounds, const std::string& title);
// Destroys the areas and the window. While a plug-in call into the window's
// areas is under way (an event, or a command given one of its areas, with
// every method, hook and yield it runs), the window and its areas stay
// alive: closing from a process that made one of those calls is refused
// (false, nothing done); closing from another process (the caller sleeps
// or yields) is deferred (true): the window leaves the screen at once (it
// takes no input and no drop) and closes when CloseDeferredFormWindow is
// called with no call under way.
bool CloseFormWindow(FormWindow& w);
// Closes the window if a close was deferred and no call is under way now;
// whoever makes calls into the areas calls it after each outermost one.
// True when closed.
bool CloseDeferredFormWindow(FormWindow& w);
// A plug-in call into the window's areas begins and ends (EndFormCall does
// not close a deferred close: CloseDeferredFormWindow does).
void BeginFormCall(FormWindow& w);
void EndFormCall(FormWindow& w);
// Whether a call into the window's areas is under way.
inline bool FormInUse(const FormWindow& w) { return !w.callers.empty(); }
// The open window one of whose areas has the reference `ref` (its close
// may be pending), or nullptr.
FormWindow* FindAreaWindow(uint32_t ref);

// Creates and shows an area; nullptr when the plug-in made none.
FormArea* AddFormArea(FormWindow& w, const FormArea& area);
// Creates an area from a stored property block (event 602) and shows it.
FormArea* AddStoredFormArea(FormWindow& w, const FormArea& area, const std::string& properties);
// A design window's area by name, or nullptr.
FormArea* FindDesignArea(FormWindow& w, const std::string& name);
// Design windows: erases the window and draws every area's placeholder.
void DrawFormDesign(FormWindow& w);
// The advanced-properties dialog for an area of a design window (event 600)
// with its property block; true when accepted, and then *properties holds
// the block the plug-in wrote.
bool RunAreaProperties(FormWindow& w, FormArea& a, std::string* properties);
// An Edit-menu event (kFormUndo..kFormSelectAll) to the area with the
// focus; false when no area has it.
bool MenuForm(FormWindow& w, uint16_t what);

// The live area whose reference is `ref`, or nullptr.
FormArea* FindFormArea(FormWindow& w, uint32_t ref);

// One event to every live area (those that exist when it starts).
void SendToAllAreas(FormWindow& w, uint16_t what);
// Activate to every area; the first grid area then has the focus.
void ActivateForm(FormWindow& w);

// ---- Input ----------------------------------------------------------------
// Scripted input and a live front end feed the platform's one event source
// through these. A press delivers a mouse-down to the area under the point
// (which takes the focus if it is a grid area) with the button down; while
// the area tracks the mouse (Button, StillDown, WaitMouseUp, GetMouse), each
// poll takes the next step of the press's path, moving the pointer and
// advancing the host's tick clock by the step's ticks. The modifier keys are
// held for the whole press. Points are local to the window.
//
// Scripted input runs on the host's manual tick clock (the first press, key
// or AdvanceHostTicks turns it on), so double clicks and type-ahead bursts
// depend only on the documented tick amounts:
//   a click        1 tick (the release)
//   a double click two clicks, 2 ticks
//   a drag         1 tick per step, 1 for the release
//   a hold         `ticks` ticks: the button is down for that long
//   a key          0 ticks; typing advances `gap` ticks between characters

// A press at `where`, then `path`. A path that leaves the button down is
// ended by a release where it stopped; steps the area did not read are run
// through after it returns, so a press always takes its whole time and ends
// with the button up.
// `snapshots` (empty, or one per step): where to write the window as a PNG
// once the area has taken that step (when it reads the next one); "" none.
void PressForm(FormWindow& w, Point where, uint16_t modifiers, const std::vector<PointerStep>& path,
               const std::vector<std::string>& snapshots = {});
// A click: press and release at the point (1 tick).
void ClickForm(FormWindow& w, Point where, uint16_t modifiers);
// Two clicks at the point, within the double-click interval.
void DoubleClickForm(FormWindow& w, Point where, uint16_t modifiers);
// Press at `from`, move in `steps` equal steps to `to`, release there.
void DragForm(FormWindow& w, Point from, Point to, uint16_t modifiers, int steps);
// The same from a point of window `w` to a point of window `to` (each local
// to its window): the pointer crosses the desktop between them.
void DragAcrossForms(FormWindow& w, Point from, FormWindow& to, Point at, uint16_t modifiers, int steps);
// The button held at the point for `ticks` ticks (at least 1), then released.
void HoldForm(FormWindow& w, Point where, uint32_t ticks, uint16_t modifiers);
// A press put together piece by piece (a script's mouse_down, mouse_move,
// mouse_up): nothing reaches the area until the release, which delivers the
// press with the recorded path. False when out of order (a move or release
// with no press begun, a second press).
bool BeginPress(FormWindow& w, Point where, uint16_t modifiers);
// A step of the press; with `snapshot`, the window is written there as a PNG
// once the area has taken the step (when it reads the next one).
// A move after EndPress(..., more) is made with the button up, and a
// BeginPress then presses again within the same path.
bool MovePress(FormWindow& w, Point where, const std::string& snapshot = {});
// The release; with `more` the press goes on (nothing delivered yet).
bool EndPress(FormWindow& w, Point where, bool more = false);

// The pointer at a point: the arrow, then the cursor event (18) to the area
// under it, which may set another. Returns the cursor shown
// (CurrentCursorId: 0 the arrow, 1 the text cursor).
int16_t CursorForm(FormWindow& w, Point where);

// A key to the modal dialog that is up, else to the area with the focus;
// returns the area's answer (the key itself when nothing took it), and
// *reached says whether a dialog or an area took it (no area has the focus
// before the window is activated or an area is clicked).
uint32_t KeyForm(FormWindow& w, uint32_t ch, uint16_t modifiers, bool* reached = nullptr);
// The command-key shortcuts of the Edit menu (beyond the classic keys): a
// command key with A, C, X, V or Z that the focused area does not use runs
// select all, copy, cut, paste or undo through MenuForm when the area
// enables the item (EditMenuStateForm), else nothing. KeyForm and queued
// keys (DeliverFormEvent) both go this way; auto-repeats do not.
// The mouse wheel (beyond the classic events): `rows` rows down (negative:
// up) and `columns` columns right in the grid area under the local point
// (event kFormWheel); nothing where no grid area is. Returns whether an area
// was there.
bool WheelForm(FormWindow& w, Point where, int rows, int columns);
// Types each byte of `text` as a key, the host clock advanced by `gap`
// ticks between characters. False, at the first key, when it reached
// nothing.
bool TypeForm(FormWindow& w, const std::string& text, uint32_t gap);

// Key names and the character codes the areas receive: up 30, down 31, left
// 28, right 29, home 1, end 4, pageup 11, pagedown 12, tab 9, return 13,
// enter 3, escape 27, backspace 8, delete 127. False for another name.
bool KeyCodeForName(const std::string& name, uint32_t* ch);
// Modifier names joined by "+" (e.g. "shift+cmd"): shift, cmd (command),
// option (alt), control (ctrl), capslock. False (naming nothing) for an
// unknown name, whose text goes to *bad.
bool ModifiersFromNames(const std::string& names, uint16_t* modifiers, std::string* bad);

// The host's tick clock: reading it, and moving it on (manual clock).
uint32_t HostTicks();
void AdvanceHostTicks(uint32_t ticks);
// Moves or resizes an area.
void MoveFormArea(FormWindow& w, FormArea& a, const Rect& rect);
// A platform event as taken from the event queue (`where` global, `when`
// kept): a mouse-down goes to the area under it (a grid area takes the
// focus), a key-down or auto-key to the area with the focus, an update to
// every area (the window is then valid), an activate event to every area as
// activate or deactivate (by activeFlag). Others are ignored.
void DeliverFormEvent(FormWindow& w, const EventRecord& ev);
// Any event to one area; returns the event record the area answered.
EventRecord SendToArea(FormWindow& w, FormArea& a, uint16_t what, uint32_t message, uint16_t modifiers);

// The Edit menu: the host sends its commands to the area with the focus as
// area events, and before showing the menu asks that area to enable or
// disable the items (kFormMenuUpdate, whose message is the menu: a block whose first
// 32-bit word holds the enable flags, bit n for item n).
struct EditMenuCommand {
  const char* name;  // "undo", "cut", "copy", "paste", "clear", "selectall"
  uint16_t what;     // the area event
  int item;          // the item's place in the menu
};
extern const EditMenuCommand kEditMenuCommands[6];
// The command of a name, or nullptr.
const EditMenuCommand* FindEditMenuCommand(const char* name);
// The enable flags the area with the focus leaves in a menu whose items all
// start disabled (0 when no area has the focus).
uint32_t EditMenuStateForm(FormWindow& w);

}  // namespace plughost
