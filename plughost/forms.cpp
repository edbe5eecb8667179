// Forms: the host's side of windows with grid and drop areas (see forms.h).
#include "plughost/forms.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/graphics/quickdraw.h"
#include "platform/memory/address_tokens.h"
#include "platform/memory/handles.h"
#include "plughost/host.h"
#include "plughost/modal.h"
#include "plughost/process.h"
#include "plughost/statement.h"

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
  if (w.sending >= kMaxFormEventDepth) {
    if (w.failure.empty())
      w.failure = "events nested " + std::to_string(kMaxFormEventDepth) +
                  " deep in one window (do methods the areas run send events back to it?)";
    return ev;
  }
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
  BeginFormCall(w);
  m->pack(a.grid ? 1 : 2, params, &m->data, &result);
  EndFormCall(w);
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

// The open windows, for wake-up keys that belong to an area of another
// window than the one whose event posted them.
std::vector<FormWindow*>& OpenWindows() {
  static std::vector<FormWindow*> windows;
  return windows;
}

void NoteWakeUp(FormWindow& w) {
  w.hasEvent = true;
  w.lastEvent = ReadEventVariable();
}

// An area that follows its window asked for a new window size (from its grow
// box, or a window below its minimum): the host applies it, as a form's
// method would, through the plug-in's command "ApplyWindowSize".
constexpr int16_t kWindowSizeRequested = -9;

void ApplyRequestedSize(FormArea& a) {
  Module* m = Gridora();
  if (!m) return;
  auto it = m->byName.find("ApplyWindowSize");
  if (it == m->byName.end()) return;
  int32_t ref = static_cast<int32_t>(a.cell);
  void* params[1] = {&ref};
  alignas(8) uint8_t result[8] = {};
  m->pack(it->second, params, &m->data, result);
}

// Event methods wait until the input that caused them is over (a scripted
// press runs its whole path first), then run in order.
struct PendingMethod {
  FormWindow* window;
  std::string method, area;
  int16_t event;
};
std::vector<PendingMethod>& PendingMethods() {
  static std::vector<PendingMethod> pending;
  return pending;
}
int gPressDepth = 0;

void QueueEventMethod(FormWindow& w, const FormArea& a, int16_t event) {
  if (a.eventMethod.empty()) return;
  PendingMethods().push_back(
      {&w, a.eventMethod, std::string(reinterpret_cast<const char*>(a.name + 1), a.name[0]), event});
}

// Runs the queued event methods, each with its area's name and the event; a
// failure is its window's to report (when the window is still open). A
// method may close windows or change their areas: nothing of them is held
// across it.
void RunEventMethods() {
  while (gPressDepth == 0 && !PendingMethods().empty()) {
    PendingMethod m = std::move(PendingMethods().front());
    PendingMethods().erase(PendingMethods().begin());
    StatementArg name, code;
    name.text = m.area;
    code.kind = StatementArg::kNumber;
    code.number = m.event;
    VarRecord result;
    std::string error;
    if (CallMethod(m.method, {name, code}, &result, &error)) continue;
    const auto& open = OpenWindows();
    if (std::count(open.begin(), open.end(), m.window) && m.window->failure.empty()) m.window->failure = error;
  }
}

// Offers a wake-up key to the grid areas of one window. True when an area
// reported an event; *firstAnswer is the first window where an area
// answered the key at all.
bool OfferWakeUp(FormWindow& w, const EventRecord& ev, FormWindow** firstAnswer) {
  for (size_t i = 0; i < w.areas.size() && w.window; ++i) {
    if (!w.areas[i].grid || !w.areas[i].cell) continue;
    if (Send(w, w.areas[i], keyDown, ev.message, {}, ev.modifiers).message != kAnswerWokeHost) continue;
    const int16_t event = ReadEventVariable();
    if (!*firstAnswer) *firstAnswer = &w;
    if (event != 0) {
      NoteWakeUp(w);
      w.areas[i].lastEvent = event;
      if (event == kWindowSizeRequested) ApplyRequestedSize(w.areas[i]);
      QueueEventMethod(w, w.areas[i], event);
      return true;
    }
  }
  return false;
}

// The wake-up keys the areas posted: each goes to the grid areas of the
// window, then of the other open windows, until one reports an event; when
// none does, the first window where an area answered notes the 0. Other
// queued keys stay.
void TakeWakeUps(FormWindow& w) {
  std::vector<EventRecord> others;
  EventRecord ev;
  while (GetNextEvent(keyDownMask, &ev)) {
    if (!(ev.modifiers & cmdKey)) {
      others.push_back(ev);
      continue;
    }
    FormWindow* firstAnswer = nullptr;
    bool reported = OfferWakeUp(w, ev, &firstAnswer);
    const std::vector<FormWindow*> windows = OpenWindows();
    for (size_t k = 0; k < windows.size() && !reported; ++k)
      if (windows[k] != &w && std::count(OpenWindows().begin(), OpenWindows().end(), windows[k]))
        reported = OfferWakeUp(*windows[k], ev, &firstAnswer);
    if (!reported && firstAnswer) NoteWakeUp(*firstAnswer);
  }
  for (const auto& e : others) PostEventRecord(e);
  RunEventMethods();
}

}  // namespace

bool FormsAvailable() { return Gridora() != nullptr; }

bool IsFormsModule(const Module& m) { return Gridora() == &m; }

bool OpenFormWindow(FormWindow& w, const Rect& bounds, const std::string& title) {
  int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  if (width < 1 || height < 1 || width > kMaxFormWindowSide || height > kMaxFormWindowSide) return false;
  unsigned char ptitle[256];
  ptitle[0] = static_cast<unsigned char>(std::min<size_t>(title.size(), 255));
  std::memcpy(ptitle + 1, title.data(), ptitle[0]);
  w.window = NewWindow(&bounds, ptitle, true, true, 0);
  if (w.window) OpenWindows().push_back(&w);
  return w.window != nullptr;
}

namespace {
int CurrentProcessId() {
  Process* p = Host::Get().Current();
  return p ? p->id : 0;
}
}  // namespace

void BeginFormCall(FormWindow& w) { w.callers.push_back(CurrentProcessId()); }

void EndFormCall(FormWindow& w) {
  // The innermost call of this process ends (calls of one process nest).
  auto it = std::find(w.callers.rbegin(), w.callers.rend(), CurrentProcessId());
  if (it != w.callers.rend()) w.callers.erase(std::next(it).base());
}

FormWindow* FindAreaWindow(uint32_t ref) {
  if (!ref) return nullptr;
  for (FormWindow* w : OpenWindows())
    if (FindFormArea(*w, ref)) return w;
  return nullptr;
}

bool CloseFormWindow(FormWindow& w) {
  if (!w.window) return true;
  if (FormInUse(w)) {
    if (std::count(w.callers.begin(), w.callers.end(), CurrentProcessId())) return false;
    // Closed for everyone but the calls under way: off the screen, so that
    // it takes no input and no drag ends over it.
    w.closeRequested = true;
    HideWindow(w.window);
    return true;
  }
  w.closeRequested = false;
  for (auto& a : w.areas)
    if (a.cell) {
      Send(w, a, kFormDestroy);
      ++w.received.destroys;
    }
  w.areas.clear();
  w.focus = -1;
  DisposeWindow(w.window);
  w.window = nullptr;
  OpenWindows().erase(std::remove(OpenWindows().begin(), OpenWindows().end(), &w), OpenWindows().end());
  return true;
}

bool CloseDeferredFormWindow(FormWindow& w) {
  if (!w.closeRequested || FormInUse(w) || !w.window) return false;
  return CloseFormWindow(w);
}

FormArea* AddFormArea(FormWindow& w, const FormArea& area) {
  FormArea& added = w.areas.emplace_back(area);
  if (w.design) return &added;  // the form editor only draws it
  Send(w, added, kFormCreate);
  if (!added.cell) return nullptr;
  Send(w, added, kFormShow);
  TakeWakeUps(w);
  return &added;
}

namespace {

// A fixed block holding a copy of `bytes`, addressed by a token; the host
// owns it until ReleaseBlock.
uint32_t NewBlock(const std::string& bytes) {
  Ptr p = NewPtr(static_cast<Size>(bytes.size()));
  if (!p) return 0;
  if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
  return NewAddressToken(p);
}

void ReleaseBlock(uint32_t token) {
  DisposePtr(static_cast<Ptr>(TokenAddress(token)));
  ReleaseAddressToken(token);
}

}  // namespace

FormArea* AddStoredFormArea(FormWindow& w, const FormArea& area, const std::string& properties) {
  FormArea& added = w.areas.emplace_back(area);
  const uint32_t block = NewBlock(properties);
  Send(w, added, kFormCreateStored, block);
  ReleaseBlock(block);
  if (!added.cell) return nullptr;
  Send(w, added, kFormShow);
  TakeWakeUps(w);
  return &added;
}

FormArea* FindDesignArea(FormWindow& w, const std::string& name) {
  for (auto& a : w.areas)
    if (a.name[0] == name.size() && std::memcmp(a.name + 1, name.data(), name.size()) == 0) return &a;
  return nullptr;
}

void DrawFormDesign(FormWindow& w) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(w.window);
  Rect all;
  GetPortBounds(w.window, &all);
  EraseRect(&all);
  SetPort(saved);
  for (size_t i = 0, n = w.areas.size(); i < n; ++i) Send(w, w.areas[i], kFormDesignDraw);
}

bool RunAreaProperties(FormWindow& w, FormArea& a, std::string* properties) {
  // The property record: the block's token and its length.
  uint32_t record[2] = {NewBlock(*properties), static_cast<uint32_t>(properties->size())};
  const uint32_t mine = record[0];
  const uint32_t token = NewAddressToken(record);
  const bool accepted = Send(w, a, kFormPropertiesDialog, token).modifiers == kAnswerAccepted;
  ReleaseAddressToken(token);
  if (record[0] != mine) {
    // The plug-in's new block: read within its real size, then released by it.
    Ptr p = static_cast<Ptr>(TokenAddress(record[0]));
    const Size n = std::min<Size>(p ? GetPtrSize(p) : 0, static_cast<Size>(record[1]));
    if (accepted) properties->assign(p && n > 0 ? p : "", n > 0 ? static_cast<size_t>(n) : 0);
    if (record[0]) Send(w, a, kFormReleaseProperties, record[0]);
  }
  ReleaseBlock(mine);
  return accepted;
}

bool MenuForm(FormWindow& w, uint16_t what) {
  if (w.focus < 0 || !w.areas[static_cast<size_t>(w.focus)].cell) return false;
  Send(w, w.areas[static_cast<size_t>(w.focus)], what);
  TakeWakeUps(w);
  return true;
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

Point ToGlobal(const FormWindow& w, Point local) {
  Rect content;
  GetWindowBounds(w.window, &content);
  return {int16_t(local.v + content.top), int16_t(local.h + content.left)};
}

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

// The Edit menu's command for a command-key shortcut, or nullptr.
const EditMenuCommand* EditShortcut(uint32_t message) {
  static const struct {
    char key;
    const char* command;
  } kShortcuts[] = {{'a', "selectall"}, {'c', "copy"}, {'x', "cut"}, {'v', "paste"}, {'z', "undo"}};
  const char c = static_cast<char>(message & charCodeMask);
  for (const auto& s : kShortcuts)
    if (c == s.key || c == s.key - 'a' + 'A') return FindEditMenuCommand(s.command);
  return nullptr;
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
  // A command key the area left alone is the Edit menu's shortcut, run as
  // the menu runs it (and only when the area enables that item).
  if ((modifiers & cmdKey) && what == keyDown && answer == kAnswerKeyNotHandled && w.window)
    if (const EditMenuCommand* c = EditShortcut(message); c && (EditMenuStateForm(w) >> c->item & 1))
      MenuForm(w, c->what);
  return answer;
}

}  // namespace

void PressForm(FormWindow& w, Point where, uint16_t modifiers, const std::vector<PointerStep>& path,
               const std::vector<std::string>& snapshots) {
  UseManualClock(true);
  std::vector<MouseState> script;
  script.reserve(path.size() + 1);
  for (const PointerStep& step : path) script.push_back({ToGlobal(w, step.where), step.down, step.ticks});
  if (script.empty() || script.back().down)
    script.push_back({script.empty() ? ToGlobal(w, where) : script.back().where, false, 1});
  // A plug-in's modal dialog takes the press wherever it lands.
  if (PressModal(ToGlobal(w, where), modifiers, script)) return;
  ClearMouseStates();
  SetModifierState(modifiers);
  SetMouseState(ToGlobal(w, where), true);
  ++gPressDepth;
  QueueMouseStates(script);
  // A step's snapshot is taken when the area reads the state after it.
  const size_t total = script.size();
  SetMouseStepHook([&w, &snapshots, total](size_t queued) {
    size_t taken = total - queued;
    if (taken < 1 || taken > snapshots.size() || snapshots[taken - 1].empty()) return;
    if (SnapshotWindow(w.window, snapshots[taken - 1].c_str()) != noErr && w.failure.empty())
      w.failure = "cannot write the snapshot " + snapshots[taken - 1];
  });
  MouseDownForm(w, where, modifiers, 0);
  // What the area did not read still happens: the press takes its whole
  // time and ends with the button up.
  while (QueuedMouseStateCount() > 0) Button();
  SetMouseStepHook(nullptr);
  SetMouseState(script.back().where, false);
  FlushEvents(mDownMask | mUpMask, 0);
  SetModifierState(0);
  --gPressDepth;
  TakeWakeUps(w);
}

void ClickForm(FormWindow& w, Point where, uint16_t modifiers) {
  PressForm(w, where, modifiers, {{where, false, 1}});
}

void DoubleClickForm(FormWindow& w, Point where, uint16_t modifiers) {
  ClickForm(w, where, modifiers);
  ClickForm(w, where, modifiers);
}

void DragForm(FormWindow& w, Point from, Point to, uint16_t modifiers, int steps) {
  steps = std::max(steps, 1);
  std::vector<PointerStep> path;
  for (int i = 1; i <= steps; ++i)
    path.push_back({{int16_t(from.v + (to.v - from.v) * i / steps), int16_t(from.h + (to.h - from.h) * i / steps)}});
  path.push_back({to, false, 1});
  PressForm(w, from, modifiers, path);
}

void DragAcrossForms(FormWindow& w, Point from, FormWindow& to, Point at, uint16_t modifiers, int steps) {
  // The target point in the first window's coordinates: the press follows
  // the pointer over the whole desktop.
  Rect here, there;
  GetWindowBounds(w.window, &here);
  GetWindowBounds(to.window, &there);
  Point end{int16_t(at.v + there.top - here.top), int16_t(at.h + there.left - here.left)};
  DragForm(w, from, end, modifiers, steps);
}

void HoldForm(FormWindow& w, Point where, uint32_t ticks, uint16_t modifiers) {
  std::vector<PointerStep> path(std::max<uint32_t>(ticks, 1) - 1, PointerStep{where, true, 1});
  path.push_back({where, false, 1});
  PressForm(w, where, modifiers, path);
}

bool BeginPress(FormWindow& w, Point where, uint16_t modifiers) {
  if (w.pressing && w.pressReleased) {
    // The next press of a path that let the button up.
    w.pressReleased = false;
    w.pressPath.push_back({where, true, 1});
    w.pressSnapshots.emplace_back();
    return true;
  }
  if (w.pressing) return false;
  w.pressing = true;
  w.pressAt = where;
  w.pressModifiers = modifiers;
  w.pressPath.clear();
  w.pressSnapshots.clear();
  return true;
}

bool MovePress(FormWindow& w, Point where, const std::string& snapshot) {
  if (!w.pressing) return false;
  w.pressPath.push_back({where, !w.pressReleased, 1});
  w.pressSnapshots.push_back(snapshot);
  return true;
}

bool EndPress(FormWindow& w, Point where, bool more) {
  if (!w.pressing || w.pressReleased) return false;
  if (more) {
    w.pressReleased = true;
    w.pressPath.push_back({where, false, 1});
    w.pressSnapshots.emplace_back();
    return true;
  }
  w.pressing = false;
  std::vector<PointerStep> path = std::move(w.pressPath);
  std::vector<std::string> snapshots = std::move(w.pressSnapshots);
  w.pressPath.clear();
  w.pressSnapshots.clear();
  path.push_back({where, false, 1});
  PressForm(w, w.pressAt, w.pressModifiers, path, snapshots);
  return true;
}

uint32_t KeyForm(FormWindow& w, uint32_t ch, uint16_t modifiers, bool* reached) {
  UseManualClock(true);
  if (reached) *reached = true;
  if (KeyModal(ch, modifiers)) return ch;
  if (reached) *reached = w.focus >= 0 && w.areas[static_cast<size_t>(w.focus)].cell;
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
    case autoKey: KeyToFocus(w, ev.what, ev.message, ev.modifiers, ev.when); break;
    case updateEvt: {
      SendToAllAreas(w, updateEvt);
      // The areas drew everything they show; what they invalidated while
      // drawing (their own scroll bars, say) is drawn already.
      Rect all{-32768, -32768, 32767, 32767};
      ValidWindowRect(w.window, &all);
      break;
    }
    case kWheelEvt: {
      Rect content;
      GetWindowBounds(w.window, &content);
      Point local{static_cast<int16_t>(ev.where.v - content.top), static_cast<int16_t>(ev.where.h - content.left)};
      WheelForm(w, local, static_cast<int16_t>(ev.message >> 16), static_cast<int16_t>(ev.message & 0xFFFF));
      break;
    }
    case activateEvt:
      if (ev.modifiers & activeFlag) ActivateForm(w);
      else SendToAllAreas(w, kFormDeactivate);
      break;
    default: break;
  }
}

bool WheelForm(FormWindow& w, Point where, int rows, int columns) {
  for (auto& a : w.areas) {
    if (!a.cell || !a.grid || !PtInRect(where, &a.rect)) continue;
    const auto clamp16 = [](int v) {
      return static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -32768, 32767)));
    };
    Send(w, a, kFormWheel, static_cast<uint32_t>(clamp16(rows)) << 16 | clamp16(columns), where);
    TakeWakeUps(w);
    return true;
  }
  return false;
}

bool TypeForm(FormWindow& w, const std::string& text, uint32_t gap) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (i > 0) AdvanceHostTicks(gap);
    bool reached = true;
    KeyForm(w, static_cast<unsigned char>(text[i]), 0, &reached);
    if (!reached) return false;
  }
  return true;
}

bool KeyCodeForName(const std::string& name, uint32_t* ch) {
  static const struct {
    const char* name;
    uint32_t code;
  } kKeys[] = {{"up", 30},   {"down", 31},   {"left", 28},     {"right", 29},  {"home", 1},
               {"end", 4},   {"pageup", 11}, {"pagedown", 12}, {"tab", 9},     {"return", 13},
               {"enter", 3}, {"escape", 27}, {"backspace", 8}, {"delete", 127}};
  for (const auto& k : kKeys)
    if (name == k.name) {
      *ch = k.code;
      return true;
    }
  return false;
}

bool ModifiersFromNames(const std::string& names, uint16_t* modifiers, std::string* bad) {
  static const struct {
    const char* name;
    uint16_t bit;
  } kMods[] = {{"shift", shiftKey}, {"cmd", cmdKey},         {"command", cmdKey},  {"option", optionKey},
               {"alt", optionKey},  {"control", controlKey}, {"ctrl", controlKey}, {"capslock", alphaLock}};
  uint16_t m = 0;
  size_t start = 0;
  while (start <= names.size()) {
    size_t end = names.find('+', start);
    if (end == std::string::npos) end = names.size();
    std::string part = names.substr(start, end - start);
    bool found = false;
    for (const auto& k : kMods)
      if (part == k.name) {
        m = uint16_t(m | k.bit);
        found = true;
      }
    if (!found && !(part.empty() && names.empty())) {
      if (bad) *bad = part;
      return false;
    }
    start = end + 1;
  }
  *modifiers = m;
  return true;
}

int16_t CursorForm(FormWindow& w, Point where) {
  InitCursor();
  for (auto& a : w.areas)
    if (a.cell && PtInRect(where, &a.rect)) {
      Send(w, a, kFormCursor, 0, where);
      break;
    }
  TakeWakeUps(w);
  return CurrentCursorId();
}

uint32_t HostTicks() { return TickCount(); }

void AdvanceHostTicks(uint32_t ticks) {
  UseManualClock(true);
  AdvanceTicks(ticks);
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
    {"undo", kFormUndo, 1},   {"cut", kFormCut, 3},     {"copy", kFormCopy, 4},
    {"paste", kFormPaste, 5}, {"clear", kFormClear, 6}, {"selectall", kFormSelectAll, 7},
};

const EditMenuCommand* FindEditMenuCommand(const char* name) {
  for (const EditMenuCommand& c : kEditMenuCommands)
    if (std::strcmp(c.name, name) == 0) return &c;
  return nullptr;
}

uint32_t EditMenuStateForm(FormWindow& w) {
  if (w.focus < 0 || !w.areas[static_cast<size_t>(w.focus)].cell) return 0;
  Handle menu = NewHandleClear(4);
  if (!menu) return 0;
  Send(w, w.areas[static_cast<size_t>(w.focus)], kFormMenuUpdate, menu);
  uint32_t flags = 0;
  if (IsValidHandle(menu) && GetHandleSize(menu) >= 4) std::memcpy(&flags, DerefHandle(menu), 4);
  DisposeHandle(menu);
  return flags;
}

}  // namespace plughost
