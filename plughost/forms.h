// Forms: windows that hold grid areas and drop areas, and the events the host
// sends them. This is the host's side without any scripting, shared by the
// Lua binding (lua_forms.cpp) and any front end that feeds real input.
//
// Events reach an area through the area procedure's four arguments (event
// record, rectangle, name, handle cell) with the window as the current port;
// points are local to the window. Like the real host, after every event the
// window takes the command-key events the areas posted (their wake-up key),
// hands each to the grid areas until one answers kAnswerWokeHost, and then
// reads the process variable "GridoEvt".
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "platform/events/events.h"
#include "platform/windows/windows.h"

namespace plughost {

// Event codes the host sends to areas besides the platform's mouseDown,
// keyDown and updateEvt.
enum FormEvent : uint16_t {
  kFormIdle = 0,         // host idle time
  kFormCreate = 16,      // the area is made; the plug-in fills in the cell
  kFormDestroy = 17,     // the area goes away with its window
  kFormShow = 20,        // first display
  kFormActivate = 21,    // the window comes to the front
  kFormDeactivate = 22,  // the window goes to the back
  kFormMoved = 25,       // the area is moved or resized
};

// A grid area's answer to its own wake-up key: the host reads "GridoEvt".
constexpr uint32_t kAnswerWokeHost = 301;

struct FormArea {
  bool grid = true;              // a grid area, else a drop area
  unsigned char name[32] = {};   // the area's name, a Pascal string
  Rect rect{};                   // local to the window
  uint32_t cell = 0;             // the area reference, set by the plug-in
};

struct FormWindow {
  WindowPtr window = nullptr;
  // A deque, so that an area's record never moves: during an event the
  // plug-in holds pointers to its rectangle, name and cell, and a method it
  // runs may open another area in the same window.
  std::deque<FormArea> areas;
  int focus = -1;      // index of the area with the focus
  int sending = 0;     // events under way (the window must not close then)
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
};

// True when the grid-area module is loaded and initialised.
bool FormsAvailable();

// Makes the window (content rectangle in global coordinates).
bool OpenFormWindow(FormWindow& w, const Rect& bounds, const std::string& title);
// Destroys the areas and the window; false (and nothing done) while an
// event is under way.
bool CloseFormWindow(FormWindow& w);

// Creates and shows an area; nullptr when the plug-in made none.
FormArea* AddFormArea(FormWindow& w, const FormArea& area);
// The live area whose reference is `ref`, or nullptr.
FormArea* FindFormArea(FormWindow& w, uint32_t ref);

// One event to every live area (those that exist when it starts).
void SendToAllAreas(FormWindow& w, uint16_t what);
// Activate to every area; the first grid area then has the focus.
void ActivateForm(FormWindow& w);
// A quick click (the button is up again when the area looks) to the area
// under the local point, which takes the focus if it is a grid area.
void ClickForm(FormWindow& w, Point where, uint16_t modifiers);
// A key to the area with the focus; returns the area's answer (the key
// itself when no area has the focus).
uint32_t KeyForm(FormWindow& w, uint32_t ch, uint16_t modifiers);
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
// disable the items (event 43, whose message is the menu: a block whose first
// 32-bit word holds the enable flags, bit n for item n).
struct EditMenuCommand {
  const char* name;  // "undo", "cut", "copy", "paste", "clear", "selectall"
  uint16_t what;     // the area event
  int item;          // the item's place in the menu
};
extern const EditMenuCommand kEditMenuCommands[6];
// The command of a name, or nullptr.
const EditMenuCommand* FindEditMenuCommand(const char* name);
// Sends the command to the area with the focus; false when no area has it.
bool EditMenuForm(FormWindow& w, const EditMenuCommand& command);
// The enable flags the area with the focus leaves in a menu whose items all
// start disabled (0 when no area has the focus).
uint32_t EditMenuStateForm(FormWindow& w);

}  // namespace plughost
