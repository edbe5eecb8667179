// Forms: the host's side of windows with grid and drop areas (see forms.h).
#include "plughost/forms.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/graphics/quickdraw.h"
#include "platform/memory/handles.h"
#include "plughost/host.h"

namespace plughost {
namespace {

Module* Gridora() {
  Module* m = Host::Get().FindModule("gridora");
  return m && m->pack && m->initialised ? m : nullptr;
}

// Sends one event to one area with the window as the current port.
EventRecord Send(FormWindow& w, FormArea& a, uint16_t what, uint32_t message = 0, Point where = {},
                 uint16_t modifiers = 0, uint32_t when = 0) {
  EventRecord ev;
  ev.what = what;
  ev.message = message;
  ev.when = when ? when : TickCount();
  ev.where = where;
  ev.modifiers = modifiers;
  Module* m = Gridora();
  if (!m) return ev;
  void* params[4] = {&ev, &a.rect, a.name, &a.cell};
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(w.window);
  int32_t result = 0;
  // The window keeps what failed during its events apart from the report of
  // a plug-in command that may be sending this one.
  Host& h = Host::Get();
  std::string outerError = std::move(h.pendingError);
  h.pendingError.clear();
  ++w.sending;
  m->pack(a.grid ? 1 : 2, params, &m->data, &result);
  --w.sending;
  if (w.failure.empty()) w.failure = std::move(h.pendingError);
  h.pendingError = std::move(outerError);
  SetPort(saved);
  return ev;
}

int16_t ReadEventVariable() {
  VarRecord* r = Host::Get().FindVariable("GridoEvt", false);
  if (!r) return 0;
  if (r->type() == kTypeInteger) return GetField<int16_t>(r->b, 2);
  if (r->type() == kTypeLongint) return static_cast<int16_t>(GetField<int32_t>(r->b, 2));
  return 0;
}

void NoteWakeUp(FormWindow& w) {
  w.hasEvent = true;
  w.lastEvent = ReadEventVariable();
}

// The wake-up keys the areas posted: each goes to the grid areas until one
// answers kAnswerWokeHost; the host then reads "GridoEvt". Other queued keys
// stay.
void TakeWakeUps(FormWindow& w) {
  std::vector<EventRecord> others;
  EventRecord ev;
  while (GetNextEvent(keyDownMask, &ev)) {
    if (!(ev.modifiers & cmdKey)) {
      others.push_back(ev);
      continue;
    }
    for (size_t i = 0, n = w.areas.size(); i < n; ++i) {
      FormArea& a = w.areas[i];
      if (!a.grid || !a.cell) continue;
      if (Send(w, a, keyDown, ev.message, {}, ev.modifiers).message == kAnswerWokeHost) {
        NoteWakeUp(w);
        break;
      }
    }
  }
  for (const auto& e : others) PostEventRecord(e);
}

}  // namespace

bool FormsAvailable() { return Gridora() != nullptr; }

bool OpenFormWindow(FormWindow& w, const Rect& bounds, const std::string& title) {
  unsigned char ptitle[256];
  ptitle[0] = static_cast<unsigned char>(std::min<size_t>(title.size(), 255));
  std::memcpy(ptitle + 1, title.data(), ptitle[0]);
  w.window = NewWindow(&bounds, ptitle, true, true, 0);
  return w.window != nullptr;
}

bool CloseFormWindow(FormWindow& w) {
  if (!w.window) return true;
  if (w.sending) return false;
  for (auto& a : w.areas)
    if (a.cell) {
      Send(w, a, kFormDestroy);
      ++w.received.destroys;
    }
  w.areas.clear();
  w.focus = -1;
  DisposeWindow(w.window);
  w.window = nullptr;
  return true;
}

FormArea* AddFormArea(FormWindow& w, const FormArea& area) {
  FormArea& added = w.areas.emplace_back(area);
  Send(w, added, kFormCreate);
  if (!added.cell) return nullptr;
  Send(w, added, kFormShow);
  TakeWakeUps(w);
  return &added;
}

FormArea* FindFormArea(FormWindow& w, uint32_t ref) {
  for (auto& a : w.areas)
    if (a.cell && a.cell == ref) return &a;
  return nullptr;
}

void SendToAllAreas(FormWindow& w, uint16_t what) {
  for (size_t i = 0, n = w.areas.size(); i < n; ++i)
    if (w.areas[i].cell) Send(w, w.areas[i], what);
  TakeWakeUps(w);
}

void ActivateForm(FormWindow& w) {
  SendToAllAreas(w, kFormActivate);
  for (size_t i = 0; i < w.areas.size() && w.focus < 0; ++i)
    if (w.areas[i].grid) w.focus = static_cast<int>(i);
}

namespace {

// A mouse-down at a local point to the area under it.
void MouseDownForm(FormWindow& w, Point where, uint16_t modifiers, uint32_t when) {
  for (size_t i = 0; i < w.areas.size(); ++i) {
    FormArea& a = w.areas[i];
    if (!a.cell || !PtInRect(where, &a.rect)) continue;
    if (a.grid) w.focus = static_cast<int>(i);
    ++w.received.mouseDowns;
    w.received.lastClick = where;
    w.received.lastClickArea = a.cell;
    Send(w, a, mouseDown, 0, where, modifiers, when);
    break;
  }
  TakeWakeUps(w);
}

uint32_t KeyToFocus(FormWindow& w, uint16_t what, uint32_t message, uint16_t modifiers, uint32_t when) {
  uint32_t answer = message;
  if (w.focus >= 0 && w.areas[static_cast<size_t>(w.focus)].cell) {
    ++w.received.keys;
    w.received.lastKey = message;
    answer = Send(w, w.areas[static_cast<size_t>(w.focus)], what, message, {}, modifiers, when).message;
    if ((modifiers & cmdKey) && answer == kAnswerWokeHost) NoteWakeUp(w);
  }
  TakeWakeUps(w);
  return answer;
}

}  // namespace

void ClickForm(FormWindow& w, Point where, uint16_t modifiers) {
  Point global = where;
  Rect content;
  GetWindowBounds(w.window, &content);
  global.h = static_cast<int16_t>(global.h + content.left);
  global.v = static_cast<int16_t>(global.v + content.top);
  SetMouseState(global, false);
  MouseDownForm(w, where, modifiers, 0);
}

uint32_t KeyForm(FormWindow& w, uint32_t ch, uint16_t modifiers) {
  return KeyToFocus(w, keyDown, ch, modifiers, 0);
}

void DeliverFormEvent(FormWindow& w, const EventRecord& ev) {
  switch (ev.what) {
    case mouseDown: {
      Rect content;
      GetWindowBounds(w.window, &content);
      Point local{static_cast<int16_t>(ev.where.v - content.top), static_cast<int16_t>(ev.where.h - content.left)};
      MouseDownForm(w, local, ev.modifiers, ev.when);
      break;
    }
    case keyDown:
    case autoKey:
      KeyToFocus(w, ev.what, ev.message, ev.modifiers, ev.when);
      break;
    case updateEvt: {
      SendToAllAreas(w, updateEvt);
      // The areas drew everything they show; what they invalidated while
      // drawing (their own scroll bars, say) is drawn already.
      Rect all{-32768, -32768, 32767, 32767};
      ValidWindowRect(w.window, &all);
      break;
    }
    case activateEvt:
      if (ev.modifiers & activeFlag)
        ActivateForm(w);
      else
        SendToAllAreas(w, kFormDeactivate);
      break;
    default:
      break;
  }
}

void MoveFormArea(FormWindow& w, FormArea& a, const Rect& rect) {
  // The area learns its new rectangle from the event and still has the old
  // one in its own record.
  FormArea moved = a;
  moved.rect = rect;
  Send(w, moved, kFormMoved);
  a.rect = rect;
  a.cell = moved.cell;
  TakeWakeUps(w);
}

EventRecord SendToArea(FormWindow& w, FormArea& a, uint16_t what, uint32_t message, uint16_t modifiers) {
  EventRecord ev = Send(w, a, what, message, {}, modifiers);
  TakeWakeUps(w);
  return ev;
}

const EditMenuCommand kEditMenuCommands[6] = {
    {"undo", 30, 1}, {"cut", 31, 3}, {"copy", 32, 4}, {"paste", 33, 5}, {"clear", 34, 6}, {"selectall", 35, 7},
};

const EditMenuCommand* FindEditMenuCommand(const char* name) {
  for (const EditMenuCommand& c : kEditMenuCommands)
    if (std::strcmp(c.name, name) == 0) return &c;
  return nullptr;
}

bool EditMenuForm(FormWindow& w, const EditMenuCommand& command) {
  if (w.focus < 0 || !w.areas[static_cast<size_t>(w.focus)].cell) return false;
  Send(w, w.areas[static_cast<size_t>(w.focus)], command.what);
  TakeWakeUps(w);
  return true;
}

uint32_t EditMenuStateForm(FormWindow& w) {
  if (w.focus < 0 || !w.areas[static_cast<size_t>(w.focus)].cell) return 0;
  Handle menu = NewHandleClear(4);
  if (!menu) return 0;
  Send(w, w.areas[static_cast<size_t>(w.focus)], 43, menu);
  uint32_t flags = 0;
  if (IsValidHandle(menu) && GetHandleSize(menu) >= 4) std::memcpy(&flags, DerefHandle(menu), 4);
  DisposeHandle(menu);
  return flags;
}

}  // namespace plughost
