/*
 * Receives every host call to a grid area or a drop area, unpacks its four parameters and routes
 * the event. RunAreaProcedure saves the current port, clip and pen, picks the grid or drop-area
 * procedure by selector, and restores them afterward. For grid areas, creation, destruction and
 * the design-time events act directly on the cell. Every other event locks the area record and its
 * column block, makes the area current, and counts the call, so a destruction that arrives
 * meanwhile is deferred. Handlers re-read CurrentArea() after calls that can run host code, rather
 * than keeping an earlier pointer.
 */
#include "gridora/frame/area_proc.h"

#include <algorithm>
#include <cstring>

#include "gridora/commands/copy_rows.h"
#include "gridora/fields/field_mode.h"
#include "gridora/frame/drag_handlers.h"
#include "gridora/frame/frame.h"
#include "gridora/input/cell_entry.h"
#include "gridora/input/clicks.h"
#include "gridora/input/drag_drop.h"
#include "gridora/input/entry_editing.h"
#include "gridora/input/header_clicks.h"
#include "gridora/input/keyboard.h"
#include "gridora/input/scroll_bars.h"
#include "gridora/layout/layout.h"
#include "gridora/paint/design_placeholder.h"
#include "gridora/paint/paint.h"
#include "gridora/paint/scroll_bar_controls.h"
#include "gridora/records/area_registry.h"
#include "gridora/records/area_window.h"
#include "gridora/records/cell_attributes.h"
#include "gridora/records/cursors.h"
#include "gridora/records/plugin_globals.h"
#include "gridora/records/reports.h"
#include "gridora/records/row_attributes.h"
#include "gridora/select/layout_steps.h"
#include "gridora/select/row_selection.h"
#include "gridora/state/properties_dialog.h"
#include "host/host_bridge.h"
#include "host/host_dialogs.h"
#include "host/host_variables.h"
#include "platform/graphics/quickdraw.h"
#include "platform/memory/address_tokens.h"
#include "platform/memory/handles.h"

namespace gridora {
namespace {

// The four parameters the host passes: the event, the area's rectangle, its name, and the cell
// that holds the area's handle.
struct AreaArgs {
  EventRecord* ev;
  Rect* rect;
  const unsigned char* name;
  uint32_t* cell;
};

// Name given to InitAreaRecord when the host passes none.
const unsigned char kEmptyName[1] = {0};

}  // namespace


namespace {

// The test is half-open: with right at 100, h 99 is inside and h 100 is outside.
bool Inside(Point p, const Rect& r) { return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right; }

// With a row selection mode, the selection is flagged to be kept across the coming layout;
// otherwise the current row is remembered as the pending row.
void KeepSelection(AreaRecord* a) {
  if (a->rowSelectionMode != 0) a->keepSelection = 1;
  else a->pendingRow = a->currentRow;
}

// ---- Creation and destruction ---------------------------------------------

void CreateArea(const AreaArgs& args, bool fromStored) {
  // A cleared block lets every sub-state start empty. When allocation fails, the cell holds 0 and
  // nothing else happens.
  Handle h = NewHandleClear(AreaBlockSize(0));
  *args.cell = h;
  if (!h) return;
  HLock(h);
  SetCurrentArea(h);
  Handle region = NewRgn();
  Handle columns = NewHandle(0);
  int16_t hostValue = hostbridge::GetHostParameter91();
  AreaRecord* a = CurrentArea();  // nothing allocates from here on
  a->updateRegion = region;
  a->columnBlock = columns;
  InitAreaRecord(a, args.name ? args.name : kEmptyName);
  a->hostParameter91 = hostValue;
  InitRowAttributes(a);
  InitCellAttributes(a);
  InitEntryState(a);
  InitDragOptions(a);
  InitFieldMode(a);
  RegisterArea(h);  // a full registry leaves the area working, unregistered
  if (fromStored) {
    // A stored area applies the saved properties that the event's message names, and answers done
    // in the modifiers.
    ApplyStoredProperties(CurrentArea(), args.ev->message);
    args.ev->modifiers = uint16_t(kAnswerDone);
  }
  HUnlock(h);
}

// Frees a grid area's record and everything it holds.
void DisposeArea(Handle h) {
  // The record and the column block are locked because the release calls below work through
  // pointers into them; columns are freed before their block is disposed.
  HLock(h);
  SetCurrentArea(h);
  AreaRecord* a = CurrentArea();
  HLock(a->columnBlock);
  DisposeRgn(a->updateRegion);
  a->updateRegion = 0;
  DisposeScrollBars(a);
  ReleaseFieldMode(a);
  ReleaseEntryState(a);
  ReleaseCellAttributes(a);
  ReleaseDragState(a);
  ReleaseRowAttributes(a);
  FreeColumns(a, 0, TotalColumns(a) - 1);
  DisposeHandle(a->columnBlock);
  a->columnBlock = 0;
  UnregisterArea(h);
  // Drag handlers belong to the window, so they are removed only when no other registered grid
  // area uses the same window.
  void* window = a->window;
  bool shared = false;
  if (PluginGlobals* g = Globals()) {
    for (Handle other : g->areas)
      if (other && other != h && IsGridArea(other) &&
          reinterpret_cast<AreaRecord*>(DerefHandle(other))->window == window)
        shared = true;
  }
  if (window && !shared) RemoveWindowDragHandlers(window);
  DisposeHandle(h);
  // Clears the current area so later code cannot reach the freed record.
  gCurrentArea = {0, nullptr};
}

void DestroyArea(const AreaArgs& args) {
  Handle h = *args.cell;
  if (!IsGridArea(h)) return;
  auto* a = reinterpret_cast<AreaRecord*>(DerefHandle(h));
  // While callsUnderWay is above 0, the record is still in use. It is only marked and
  // unregistered, and DisposeArea is handed to SetAreaDisposer to free it later.
  if (a->callsUnderWay > 0) {
    // A call into the area is still running: the host has lost the area,
    // drags find it no more, and the record goes when that call returns.
    a->destroyPending = 1;
    SetAreaDisposer(DisposeArea);
    UnregisterArea(h);
  } else {
    DisposeArea(h);
  }
  *args.cell = 0;
}

// ---- Platform events ------------------------------------------------------

void Update(AreaRecord* a, const AreaArgs& args) {
  if (!a->areaReady) return;
  // Without a window the bounds stay zero, giving a 0 by 0 port.
  Rect port = {};
  if (a->window) GetPortBounds(static_cast<GrafPtr>(a->window), &port);
  int16_t portWidth = int16_t(port.right - port.left);
  int16_t portHeight = int16_t(port.bottom - port.top);
  // A user-resizable area notices a changed window size here, but not while a reinit or an earlier
  // resize is already pending.
  if (a->userResizable && !a->reinitPending && !a->windowResized &&
      (portWidth != a->areaRect.right || portHeight != a->areaRect.bottom)) {
    // A window below the minimum is not laid out; the clamped size is reported instead. For
    // example, a 150-wide port with minWidth 200 requests 200.
    if (portWidth < a->minWidth || portHeight < a->minHeight) {
      a->requestedWindowWidth = std::max(portWidth, a->minWidth);
      a->requestedWindowHeight = std::max(portHeight, a->minHeight);
      ReportUserEvent(a, kPendingWindowResize);
      return;
    }
    a->windowResized = 1;
    if (!a->cellSelectionMode) KeepSelection(a);
  }
  bool relayout = a->reinitPending || a->layoutPending || a->windowResized;
  if (relayout) {
    // A failure here returns before the flags are cleared, so the next update tries the layout
    // again.
    if (a->fieldModeInfo && !LoadVisibleRecords(a)) return;
    if (!LockColumnArrays(a)) return;
    if (args.rect) a->areaRect = *args.rect;
    if (a->userResizable) {
      // On the first resize, the minimums become at least 100 past the area's left and top, and
      // each maximum ends up between its minimum and the area's right or bottom; for example, left
      // 20 gives minWidth at least 120.
      if (!a->resizeStarted) {
        const Rect& r = a->areaRect;
        a->minWidth = std::max<int16_t>(a->minWidth, int16_t(r.left + 100));
        a->minHeight = std::max<int16_t>(a->minHeight, int16_t(r.top + 100));
        a->maxWidth = std::min<int16_t>(std::max(a->maxWidth, a->minWidth), r.right);
        a->maxHeight = std::min<int16_t>(std::max(a->maxHeight, a->minHeight), r.bottom);
        a->resizeStarted = 1;
      }
      // The layout runs one pixel wider than the port, and that pixel is taken back after the
      // pass.
      a->areaRect.right = int16_t(portWidth + 1);
      a->areaRect.bottom = portHeight;
    }
    RunLayoutPass(a, SelectionLayoutSteps());
    a = CurrentArea();
    if (a->userResizable) {
      a->areaRect.right = int16_t(a->areaRect.right - 1);
      // With the horizontal bar shown, the height becomes the footer's bottom plus 15 for the bar.
      if (a->hScrollBar && a->hScrollShown) a->areaRect.bottom = int16_t(a->footerRect.bottom + 15);
      SizeWindow(a, a->areaRect.right, a->areaRect.bottom);
    }
  }
  PaintArea(a);
  a = CurrentArea();
  // The draw port is set only after painting, before the scroll bars and the entry's post-draw.
  a->drawPort = a->window;
  DrawScrollBars(a);
  EntryPostDraw(a);
  if (relayout) {
    UnlockColumnArrays(a);
    a->reinitPending = a->layoutPending = a->windowResized = 0;
  }
  // Tells the next idle to run EntryPostDraw once.
  a->drawnSinceIdle = 1;
}

void MouseDown(AreaRecord* a, EventRecord& ev) {
  Point p = ev.where;
  if (EntryTakesClick(a, ev)) return;
  // A click that sorts, moves or resizes first ends the entry as any click
  // elsewhere does; an entry that stays open (its value refused, or its exit
  // method refusing) takes the click.
  if (a->userResizable && InGrowBox(a, p)) {
    if (EndEntry(a, kEntryClick)) TrackGrowBox(CurrentArea(), ev);
  } else if (Inside(p, a->headerRect) || Inside(p, a->upperRightBox)) {
    if (EndEntry(a, kEntryClick)) HeaderClick(CurrentArea(), ev);
  } else if (Inside(p, a->lowerRightBox)) {
    // The lower-right box goes to PixelWidthClick without ending the entry.
    PixelWidthClick(a, ev);
  } else if (Inside(p, a->lockBox)) {
    if (EndEntry(a, kEntryClick)) ColumnLockDrag(CurrentArea(), ev);
  } else {
    ListClick(a, ev);
  }
}

void PlatformEvent(AreaRecord* a, const AreaArgs& args) {
  EventRecord& ev = *args.ev;
  switch (ev.what) {
    case mouseDown: MouseDown(a, ev); break;
    case keyDown:
    case autoKey:
      // Keys the entry does not take reach ListClick with the key event.
      if (!EntryTakesKey(a, ev)) ListClick(CurrentArea(), ev);
      break;
    case updateEvt: Update(a, args); break;
    case kAreaCopy:
      if (!EntryCopy(a)) CopySelectedRows(a);
      break;
    default: break;
  }
}

// ---- Host area events -----------------------------------------------------

void Idle(AreaRecord* a) {
  if (!a->areaReady) return;
  ResumePendingEntry(a);
  a = CurrentArea();
  if (a->drawnSinceIdle) {
    EntryPostDraw(a);
    a->drawnSinceIdle = 0;
  }
  // The tick difference is unsigned, so it stays correct across a TickCount wrap; for example, a
  // click at 100, now 130 and a double-click time of 30 clears it.
  if (a->lastClickTime && TickCount() - uint32_t(a->lastClickTime) >= GetDblTime()) {
    a->lastClickTime = 0;
    // A single click still waiting to be reported (its double-click
    // interval has passed without a second click).
    if (a->pendingEvent == kPendingSingleClick) PostCommandKey(a);
  }
  EntryIdle(a);
}

void Cursor(AreaRecord* a, const EventRecord& ev) {
  Point p = ev.where;
  if (EntrySetsCursor(a, p)) return;
  // Precedence: the entry first, then a resizable header, the lock box, the pixel-width display,
  // and otherwise the arrow.
  if (Inside(p, a->headerRect) && a->columnResize) {
    HeaderResizeCursor(a, p);
  } else if (Inside(p, a->lockBox)) {
    if (PluginGlobals* g = Globals()) SetPluginCursor(g->cursorId);
  } else if (a->pixelWidthShown) {
    // The cursor shows the pixel height down to the current row.
    SetMeasuringCursor(MeasuringCursor(MeasuredHeight(a)));
  } else {
    SetArrowCursor();
  }
}

void MoveArea(AreaRecord* a, const AreaArgs& args) {
  // While a reinit is pending, or without a rectangle, only the rectangle is stored.
  if (a->reinitPending || !args.rect) {
    if (args.rect) a->areaRect = *args.rect;
    return;
  }
  const Rect& n = *args.rect;
  const Rect& o = a->areaRect;
  int16_t oldW = int16_t(o.right - o.left), oldH = int16_t(o.bottom - o.top);
  int16_t newW = int16_t(n.right - n.left), newH = int16_t(n.bottom - n.top);
  // At the same size this is a pure move: rectangles, column edges and an open entry shift by the
  // delta. A size change instead ends the entry, invalidates the old area grown by 4 on each side,
  // and schedules a layout.
  if (oldW == newW && oldH == newH) {
    OffsetArea(a, int16_t(n.left - o.left), int16_t(n.top - o.top));
    EntryFollowArea(a, int16_t(n.left - o.left), int16_t(n.top - o.top));
  } else {
    EndEntry(a, kEntryFocusLost);
    a = CurrentArea();
    Rect r = a->areaRect;
    InsetRect(&r, -4, -4);
    InvalidateRect(a, &r);
    a->layoutPending = 1;
    KeepSelection(a);
  }
  CurrentArea()->areaRect = n;
}

void RouteEvent(AreaRecord* a, const AreaArgs& args) {
  EventRecord& ev = *args.ev;
  uint16_t what = ev.what;
  // Platform events and copy: while any relayout is pending, only updates get through.
  if ((what >= 1 && what <= 15) || what == kAreaCopy) {
    if ((a->reinitPending || a->layoutPending || a->windowResized) && what != updateEvt) return;
    // Command-key combinations never reach the list. The area's own command key is reported and
    // answered with wake-up; any other is answered as not handled.
    if ((what == keyDown || what == autoKey) && (ev.modifiers & cmdKey)) {
      if ((ev.message & charCodeMask) == a->commandKey) {
        ReportAreaEvent(a);
        ev.message = kAnswerWakeUp;
      } else {
        ev.message = kAnswerKeyNotHandled;
      }
      return;
    }
    // The unlock goes through CurrentArea because the handler may change the current record.
    LockColumnArrays(a);
    PlatformEvent(a, args);
    UnlockColumnArrays(CurrentArea());
    return;
  }
  switch (what) {
    case kAreaIdle: Idle(a); break;
    case kAreaCursor: Cursor(a, ev); break;
    case kAreaFirstDisplay: {
      // First display takes the current port as the area's window and resets type-ahead and click
      // state before reporting and installing the window's drag handlers.
      ev.message = kAnswerFirstDisplay;
      GrafPtr port = nullptr;
      GetPort(&port);
      a->window = port;
      a->typeAheadTimeout = int32_t(GetDblTime());
      a->typeAheadCount = a->typeAheadRow = 0;
      a->typeAheadTime = 0;
      a->pixelWidthShown = 0;
      a->lastClickTime = 0;
      a->lastClickV = a->lastClickH = 0;
      a->pendingEvent = kPendingNone;
      ReportAreaEvent(a);
      InstallWindowDragHandlers(CurrentArea()->window);
      break;
    }
    case kAreaActivate:
      a->hasFocus = 1;
      // A message of 1 activates without drawing the focus frame or running the entry method.
      if (!a->reinitPending && ev.message != 1) {
        if (a->areaSelectedMode > 0) DrawFocusFrame(a, true);
        // ExecuteStatement receives 0 when no on-entry method is named.
        hostbridge::ExecuteStatement(
            a->onAreaEntryMethod[0] ? hostbridge::NewMethodCallText(a->onAreaEntryMethod, a->areaName) : Handle(0));
      }
      break;
    case kAreaDeactivate:
      // An entry that refuses to close keeps the focus, and the area answers so.
      if (!EndEntry(a, kEntryFocusLost)) {
        ev.message = kAnswerKeepFocus;
        break;
      }
      a = CurrentArea();
      a->hasFocus = 0;
      if (ev.message != 1) {
        hostbridge::ExecuteStatement(
            a->onAreaExitMethod[0] ? hostbridge::NewMethodCallText(a->onAreaExitMethod, a->areaName) : Handle(0));
        a = CurrentArea();
        if (a->areaSelectedMode > 0) DrawFocusFrame(a, false);
      }
      // An event still pending is posted when the area loses focus.
      if (a->pendingEvent) PostCommandKey(a);
      break;
    case kAreaMoved: MoveArea(a, args); break;
    case kAreaAnswerZero: ev.message = 0; break;
    case kAreaUndo:
    case kAreaCut:
    case kAreaPaste:
    case kAreaClear: EntryEditCommand(a, what); break;
    case kAreaSelectAll:
      // Nothing happens during a pending layout, or when the entry takes select-all.
      if (a->layoutPending || EntryTakesSelectAll(a)) break;
      SelectAll(a);
      a = CurrentArea();
      InvalidateRect(a, &a->listRect);
      ReportUserEvent(a, kPendingAllSelected);
      break;
    case kAreaMenuUpdate:
      if (!EntryTakesMenuUpdate(a, ev.message)) UpdateEditMenu(a, ev.message);
      break;
    case kAreaWheel:
      if (a->reinitPending || a->layoutPending || a->windowResized) break;
      LockColumnArrays(a);
      // The message packs two 16-bit values, high half then low half; for example, 0x0003FFFD
      // gives 3 and -3.
      WheelScroll(a, int16_t(ev.message >> 16), int16_t(ev.message & 0xFFFF));
      UnlockColumnArrays(CurrentArea());
      break;
    case kAreaPageShown:
      // The page number travels in the point (byte 12 of the packed record).
      if (ev.where.h == a->formPage) ShowScrollBars(a);
      break;
    default: break;
  }
}

void GridAreaProc(const AreaArgs& args) {
  EventRecord& ev = *args.ev;
  switch (ev.what) {
    case kAreaCreate: CreateArea(args, false); return;
    case kAreaCreateStored: CreateArea(args, true); return;
    case kAreaDestroy: DestroyArea(args); return;
    case kAreaDesignPlaceholder:
      ev.message = kAnswerPlaceholder;
      DrawDesignPlaceholder(args.rect, args.name);
      return;
    case kAreaPropertiesDialog:
      ev.modifiers = RunPropertiesDialog(ev.message, args.name) ? uint16_t(kAnswerDone) : uint16_t(0);
      return;
    case kAreaReleaseProperties:
      // The property block is a fixed block the host hands over by address.
      DisposePtr(static_cast<Ptr>(TokenAddress(ev.message)));
      ReleaseAddressToken(ev.message);
      ev.modifiers = uint16_t(kAnswerDone);
      return;
    case kAreaAdvancedQuery: ev.message = kAnswerAdvanced; return;
    default: break;
  }
  Handle h = *args.cell;
  if (!IsGridArea(h)) return;  // 0, or a value that is not a grid area
  // Each handle's prior lock state is saved and restored rather than simply unlocked, so a caller
  // that had it locked keeps it locked.
  int8_t areaState = HGetState(h);
  HLock(h);
  SetCurrentArea(h);
  Handle columns = CurrentArea()->columnBlock;
  int8_t columnState = HGetState(columns);
  HLock(columns);
  BeginAreaCall(h);
  RouteEvent(CurrentArea(), args);
  HSetState(columns, columnState);
  HSetState(h, areaState);
  // EndAreaCall comes last, after both states are restored.
  EndAreaCall(h);
}

// ---- Drop areas -----------------------------------------------------------

void DropAreaProc(const AreaArgs& args) {
  EventRecord& ev = *args.ev;
  Handle h = *args.cell;
  switch (ev.what) {
    case kAreaCreate: {
      // The host value is read before the allocation; both options start at 1.
      int16_t hostValue = hostbridge::GetHostParameter91();
      Handle d = NewHandleClear(Size(sizeof(DropAreaRecord)));
      *args.cell = d;
      if (!d) return;
      auto* r = reinterpret_cast<DropAreaRecord*>(DerefHandle(d));
      r->tag = kDropAreaTag;
      r->hostValue = hostValue;
      r->option1 = r->option2 = 1;
      RegisterArea(d);
      return;
    }
    case kAreaDestroy:
      if (!IsDropArea(h)) return;
      UnregisterArea(h);
      // The window's handlers serve all its drop areas: they go with the last.
      if (void* w = reinterpret_cast<DropAreaRecord*>(DerefHandle(h))->window) {
        bool shared = false;
        if (PluginGlobals* g = Globals())
          for (Handle other : g->areas)
            if (IsDropArea(other) && reinterpret_cast<DropAreaRecord*>(DerefHandle(other))->window == w)
              shared = true;
        if (!shared) RemoveDropAreaDragHandlers(w);
      }
      DisposeHandle(h);
      *args.cell = 0;
      return;
    case kAreaDesignPlaceholder:
      ev.message = kAnswerPlaceholder;
      DrawDropAreaPlaceholder(args.rect, args.name);
      return;
    case kAreaAdvancedQuery: ev.message = 0; return;
    default: break;
  }
  // Events other than those above need a live drop area.
  if (!IsDropArea(h)) return;
  auto* r = reinterpret_cast<DropAreaRecord*>(DerefHandle(h));
  if (ev.what == kAreaFirstDisplay) {
    ev.message = 0;
    GrafPtr port = nullptr;
    GetPort(&port);
    r->window = port;
    InstallDropAreaDragHandlers(port);
  } else if (ev.what == updateEvt && args.rect) {
    r->rect = *args.rect;
  }
}

}  // namespace

void RunAreaProcedure(int32_t selector, void* params) {
  // A call without parameters, an event or a cell is ignored.
  if (!params) return;
  void** p = static_cast<void**>(params);
  AreaArgs args{static_cast<EventRecord*>(p[0]), static_cast<Rect*>(p[1]), static_cast<const unsigned char*>(p[2]),
                static_cast<uint32_t*>(p[3])};
  if (!args.ev || !args.cell) return;

  GrafPtr savedPort = nullptr;
  GetPort(&savedPort);
  // The methods the area runs during the event may close the window whose
  // port was current (or let another process close it): the port is kept
  // by token and restored, with its clip and pen, only while it exists.
  uint32_t savedToken = GetPortToken(savedPort);
  // The clip is saved into a fresh region, which is disposed at the end whatever happens.
  RgnHandle savedClip = NewRgn();
  GetClip(savedClip);
  PenState pen;
  GetPenState(&pen);

  if (selector == 1) GridAreaProc(args);
  else DropAreaProc(args);

  // Clip and pen are restored only when the saved port still resolves.
  GrafPtr restore = PortFromToken(savedToken);
  SetPort(restore);
  if (restore) {
    SetClip(savedClip);
    SetPenState(&pen);
  }
  DisposeRgn(savedClip);
}


// The platform's desktop has no size of its own; a port opened on it covers
// the desktop this host lays its windows out on.
constexpr Rect kDesktopBounds = {0, 0, 768, 1024};

// Given as top, left, bottom, right, this is 768 pixels high and 1024 wide.
Rect ScreenPortBounds() { return kDesktopBounds; }

int32_t MeasuredHeight(const AreaRecord* a) {
  // An off-screen current row gives 0. Otherwise the height is the header plus one, the rows
  // through the current one, the footer plus one when shown, and 15 for a horizontal bar; for
  // example, a 20-high header and row 3 of 16-high rows give 21 + 48 = 69.
  if (a->currentRow < a->firstRow || a->currentRow > a->lastRow) return 0;
  int32_t n = a->headerRect.bottom - a->headerRect.top + 1;
  n += int32_t(a->currentRow - a->firstRow + 1) * a->rowHeight;
  if (a->showFooters) n += a->footerRect.bottom - a->footerRect.top + 1;
  if (a->hScrollBar) n += 15;
  return n;
}

CursorBits MeasuringCursor(int32_t number) {
  static const uint8_t kGlyphs[10][7] = {
      {6, 9, 9, 9, 9, 9, 6},  {2, 6, 2, 2, 2, 2, 2},   {6, 9, 1, 6, 8, 8, 15}, {6, 9, 1, 6, 1, 9, 6},
      {1, 3, 5, 9, 15, 1, 1}, {15, 8, 8, 14, 1, 9, 6}, {6, 9, 8, 14, 9, 9, 6}, {15, 1, 1, 2, 2, 4, 4},
      {6, 9, 9, 6, 9, 9, 6},  {6, 9, 9, 7, 1, 9, 6},
  };
  CursorBits c{};
  c.data[1] = 0x7000;  // pixels 1..3
  c.data[2] = 0x6000;  // pixels 1, 2
  c.data[3] = 0x4000;  // pixel 1
  // A full mask makes the whole square of the cursor drawn, not just its set bits.
  std::fill(std::begin(c.mask), std::end(c.mask), uint16_t(0xFFFF));
  c.hotSpot = {1, 1};
  // The magnitude is taken modulo 1000 and always shown as three digits with leading zeros: 1234
  // shows 234, and 7 shows 007.
  uint32_t n = uint32_t(number < 0 ? -int64_t(number) : number) % 1000;
  const int digits[3] = {int(n / 100), int(n / 10 % 10), int(n % 10)};
  // Shifting by 12 minus the column puts each glyph's four low bits at pixels column through
  // column plus 3, in rows 5 to 11, below the mark in rows 1 to 3.
  const int columns[3] = {1, 6, 11};
  for (int d = 0; d < 3; ++d)
    for (int row = 0; row < 7; ++row) c.data[5 + row] |= uint16_t(kGlyphs[digits[d]][row] << (12 - columns[d]));
  return c;
}

}  // namespace gridora
