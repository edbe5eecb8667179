// The grid-area and drop-area procedures (FourDPack selectors 1 and 2), the
// area registry, the wake-up key and the measuring cursor.
#pragma once
#include <cstdint>

#include "gridora/input/cursors.h"
#include "gridora/model/area_record.h"
#include "platform/events/events.h"

namespace gridora {

// Answers the host reads back from `message` or `modifiers`.
enum : uint32_t {
  kAnswerFirstDisplay = 101,
  kAnswerPlaceholder = 102,
  kAnswerKeepFocus = 103,
  kAnswerKeyNotHandled = 112,
  kAnswerWakeUp = 301,
  kAnswerAdvanced = 603,
  kAnswerDone = 0x600,
};

// The drop area's record.
struct DropAreaRecord {
  OSType tag;  // 'GRDZ'
  void* window;
  Rect rect;
  int16_t hostValue;
  int16_t highlighted;
  int16_t acceptable;
  unsigned char codes[10][16];
  int16_t option1;
  int16_t option2;
};

// Whether a handle is a live grid area's record, or a drop area's.
bool IsGridArea(Handle h);
bool IsDropArea(Handle h);

// Selectors 1 and 2: params is an array of four pointers: the event record,
// the area rectangle, the area name (counted) and the 32-bit cell holding the
// area handle. The port, clip and pen are saved around the procedure.
void RunAreaProcedure(int32_t selector, void* params);

// A command or an event of grid area h begins and ends. A destruction the
// host asks for while one runs (a method it ran closed the window) takes the
// area from the host at once, marks the record destroyPending, and frees it
// when the outermost call ends; whoever runs a method checks the mark
// afterwards and ends without going on.
void BeginAreaCall(Handle h);
void EndAreaCall(Handle h);

// The registry of the running process's globals.
bool RegisterArea(Handle area);
void UnregisterArea(Handle area);
bool IsRegistered(Handle area);

// While it lives, grid area h is the current area with its record and its
// column block locked; afterwards the locks and the area current before come
// back. For work on another area than the one an event came to (a drop
// target, an area a moved row goes to).
class AreaFocus {
 public:
  explicit AreaFocus(Handle h);
  ~AreaFocus();
  AreaFocus(const AreaFocus&) = delete;
  AreaFocus& operator=(const AreaFocus&) = delete;

 private:
  CurrentAreaState outer_;
  Handle area_, columns_;
  int8_t areaState_, columnState_;
};

// Posts the area's wake-up key: a key-down of `commandKey` with the command
// key, stamped with the current tick count.
void PostCommandKey(AreaRecord* a);
// Reports a user action: pendingEvent becomes `event` and the host is woken.
void ReportUserEvent(AreaRecord* a, int16_t event);
// The same for rows or cells dragged or moved by a press whose single click
// already woke the host (reported at once, with no entry by the pointer):
// then only the code changes.
void ReportAfterClick(AreaRecord* a, int16_t event);
// Assigns pendingEvent to the process variable "GridoEvt".
void ReportAreaEvent(AreaRecord* a);

// The measuring cursor: a small arrow and the last three digits of the area
// height down to the current row.
int32_t MeasuredHeight(const AreaRecord* a);
CursorBits MeasuringCursor(int32_t number);

// Port rectangle of a freshly opened port (the screen).
Rect ScreenPortBounds();

}  // namespace gridora
