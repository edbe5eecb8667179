// host.on_dialog(fn): drives the next modal dialog a plug-in runs from a
// script. When the dialog first waits for input, fn starts as a host process
// of its own with the dialog object; the object's clicks, drags and keys
// are posted to the dialog as real input and each returns once the dialog
// has handled it. The dialog ends when that input ends it; when fn returns
// with the dialog still up, the dialog is cancelled. Without a hook, a front
// end that shows windows on screen (modal.h) lets a person answer it.
//
// host.dialog() answers the dialog that is up (nil when none), for scripts
// that drive it by win:click and its kin from another process.
#include <lua.hpp>

#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/dialogs/dialogs.h"
#include "plughost/forms.h"
#include "plughost/host.h"
#include "plughost/lua_forms.h"
#include "plughost/lua_util.h"
#include "plughost/modal.h"
#include "plughost/process.h"

namespace plughost {
namespace {

constexpr char kHookKey[] = "plughost.on_dialog";
constexpr char kDialogMeta[] = "plughost.dialog";
constexpr int kDragSteps = 8;

struct DialogObject {
  DialogPtr dialog;
  uint32_t serial;
};

// The run of the dialog that waits for input: which one, and the process
// of the script that drives it (0 for none).
struct Driver {
  uint32_t serial = 0;
  int process = 0;
} gDriver;

void PushDialog(lua_State* L, DialogPtr d) {
  auto* o = static_cast<DialogObject*>(lua_newuserdatauv(L, sizeof(DialogObject), 0));
  *o = {d, DialogSerial(d)};
  luaL_setmetatable(L, kDialogMeta);
}

// The dialog of argument 1, which must still be up.
DialogPtr CheckDialog(lua_State* L) {
  auto* o = static_cast<DialogObject*>(CheckUdata(L, 1, kDialogMeta));
  if (!IsDialog(o->dialog) || DialogSerial(o->dialog) != o->serial) Fail("the dialog has closed");
  return o->dialog;
}

int16_t CheckItem(lua_State* L, DialogPtr d, int arg) {
  lua_Integer item = CheckInteger(L, arg);
  if (item < 1 || item > CountDITL(d))
    ArgError(L, arg,
             ("no item " + std::to_string(item) + " (the dialog has " + std::to_string(CountDITL(d)) + ")").c_str());
  return int16_t(item);
}

Point ToGlobal(DialogPtr d, Point local) {
  Rect content;
  GetWindowBounds(d, &content);
  return {int16_t(local.v + content.top), int16_t(local.h + content.left)};
}

// A point of an item (local): its centre; with a row, the middle of that row
// (`edge`: the row's top edge instead, where a drop lands before it, so the
// row after the last one may be named); with x, that many pixels from the
// item's left edge (negative: from its right edge).
Point ItemPoint(lua_State* L, DialogPtr d, int16_t item, int rowArg, int xArg, bool edge) {
  int16_t type;
  Handle control;
  Rect box;
  GetDialogItem(d, item, &type, &control, &box);
  Point p{int16_t((box.top + box.bottom) / 2), int16_t((box.left + box.right) / 2)};
  lua_Integer row = OptInteger(L, rowArg, 0);
  if (row != 0) {
    DialogRows rows;
    if (!GetDialogItemRows(d, item, &rows) || rows.rowHeight < 1)
      ArgError(L, rowArg, ("item " + std::to_string(item) + " shows no rows").c_str());
    lua_Integer count = lua_Integer(rows.rows.size()) + (edge ? 1 : 0);
    if (row < 1 || row > count)
      ArgError(L, rowArg, ("item " + std::to_string(item) + " has no row " + std::to_string(row)).c_str());
    int k = int(row) - rows.firstRow;
    int shown = (rows.rowsRect.bottom - rows.rowsRect.top) / rows.rowHeight;
    if (k < 0 || k > shown || (k == shown && !edge))
      ArgError(L, rowArg,
               ("row " + std::to_string(row) + " of item " + std::to_string(item) + " is not in sight").c_str());
    p.v = int16_t(rows.rowsRect.top + k * rows.rowHeight + (edge ? 2 : rows.rowHeight / 2));
    p.h = int16_t((rows.rowsRect.left + rows.rowsRect.right) / 2);
  }
  if (xArg > 0 && !lua_isnoneornil(L, xArg)) {
    lua_Integer x = CheckInteger(L, xArg);
    p.h = int16_t(x >= 0 ? box.left + x : box.right + x);
  }
  return p;
}

// dlg:items(): {{kind, rect = {top, left, bottom, right}, text, enabled,
// rows = {{text, enabled, icon}...}, first_row}...}
int Items(lua_State* L) {
  DialogPtr d = CheckDialog(L);
  lua_createtable(L, CountDITL(d), 0);
  for (int16_t i = 1; i <= CountDITL(d); ++i) {
    int16_t type;
    Handle control;
    Rect box;
    GetDialogItem(d, i, &type, &control, &box);
    DialogRows rows;
    bool hasRows = GetDialogItemRows(d, i, &rows);
    const char* kind = "user";
    switch (type & 0x7F) {
      case btnCtrl: kind = "button"; break;
      case chkCtrl: kind = "checkbox"; break;
      case radCtrl: kind = "radio"; break;
      case statText: kind = "static"; break;
      case editText: kind = "edit"; break;
      default: kind = hasRows ? "list" : "user"; break;
    }
    lua_createtable(L, 0, 6);
    lua_pushstring(L, kind);
    lua_setfield(L, -2, "kind");
    PushRect(L, box);
    lua_setfield(L, -2, "rect");
    std::string text = GetDialogItemText(d, i);
    lua_pushlstring(L, text.data(), text.size());
    lua_setfield(L, -2, "text");
    lua_pushboolean(L, !(type & itemDisable) && !(control && GetControlHilite(control) == 255));
    lua_setfield(L, -2, "enabled");
    if (hasRows) {
      lua_createtable(L, int(rows.rows.size()), 0);
      for (size_t r = 0; r < rows.rows.size(); ++r) {
        lua_createtable(L, 0, 3);
        lua_pushlstring(L, rows.rows[r].data(), rows.rows[r].size());
        lua_setfield(L, -2, "text");
        lua_pushboolean(L, r < rows.enabled.size() ? bool(rows.enabled[r]) : true);
        lua_setfield(L, -2, "enabled");
        if (r < rows.icons.size() && rows.icons[r]) {
          lua_pushinteger(L, rows.icons[r]);
          lua_setfield(L, -2, "icon");
        }
        lua_rawseti(L, -2, lua_Integer(r + 1));
      }
      lua_setfield(L, -2, "rows");
      lua_pushinteger(L, rows.firstRow);
      lua_setfield(L, -2, "first_row");
    }
    lua_rawseti(L, -2, i);
  }
  return 1;
}

// dlg:click(item [, row [, x [, mods]]])
int Click(lua_State* L) {
  DialogPtr d = CheckDialog(L);
  Point p = ToGlobal(d, ItemPoint(L, d, CheckItem(L, d, 2), 3, 4, false));
  PressModal(p, CheckModifiers(L, 5, "dlg:click"), {{p, false, 1}});
  return 0;
}

// dlg:double_click(item, row [, x])
int DoubleClick(lua_State* L) {
  DialogPtr d = CheckDialog(L);
  int16_t item = CheckItem(L, d, 2);
  CheckInteger(L, 3);
  Point p = ToGlobal(d, ItemPoint(L, d, item, 3, 4, false));
  PressModal(p, 0, {{p, false, 1}});
  if (IsDialog(d)) PressModal(p, 0, {{p, false, 1}});
  return 0;
}

// dlg:drag(fromItem, fromRow, toItem, toRow [, steps]): rows may be 0 for
// the item's centre; the drop lands before row toRow.
int Drag(lua_State* L) {
  DialogPtr d = CheckDialog(L);
  Point from = ToGlobal(d, ItemPoint(L, d, CheckItem(L, d, 2), 3, 0, false));
  Point to = ToGlobal(d, ItemPoint(L, d, CheckItem(L, d, 4), 5, 0, true));
  lua_Integer steps = OptInteger(L, 6, kDragSteps);
  if (steps < 1 || steps > 1000) ArgError(L, 6, "steps must be 1 to 1000");
  std::vector<MouseState> path;
  for (lua_Integer i = 1; i <= steps; ++i)
    path.push_back(
        {{int16_t(from.v + (to.v - from.v) * i / steps), int16_t(from.h + (to.h - from.h) * i / steps)}, true, 1});
  path.push_back({to, false, 1});
  PressModal(from, 0, path);
  return 0;
}

// dlg:key(k [, mods]): a character, a code or a key name.
int Key(lua_State* L) {
  CheckDialog(L);
  uint32_t ch = CheckKeyChar(L, 2, "dlg:key");
  KeyModal(ch, CheckModifiers(L, 3, "dlg:key"));
  return 0;
}

int Snapshot(lua_State* L) {
  DialogPtr d = CheckDialog(L);
  const char* path = CheckString(L, 2);
  OSErr err = SnapshotWindow(d, path);
  if (err != noErr) Fail("dlg:snapshot(\"%s\"): error %d", path, int(err));
  return 0;
}

// dlg:rect(): the dialog's content in global coordinates.
int DialogRect(lua_State* L) {
  DialogPtr d = CheckDialog(L);
  Rect r;
  GetWindowBounds(d, &r);
  PushRect(L, r);
  return 1;
}

int IsOpen(lua_State* L) {
  auto* o = static_cast<DialogObject*>(CheckUdata(L, 1, kDialogMeta));
  lua_pushboolean(L, IsDialog(o->dialog) && DialogSerial(o->dialog) == o->serial);
  return 1;
}

// The hook's process for a dialog that starts waiting; 0 when no hook is set.
int StartHook(DialogPtr d) {
  Process* me = Scheduler::Get().Current();
  lua_State* L = me ? me->L : Host::Get().L;
  if (!L) return 0;
  if (lua_getfield(L, LUA_REGISTRYINDEX, kHookKey) != LUA_TFUNCTION) {
    lua_pop(L, 1);
    return 0;
  }
  // The hook drives one dialog.
  lua_pushnil(L);
  lua_setfield(L, LUA_REGISTRYINDEX, kHookKey);
  PushDialog(L, d);
  return Scheduler::Get().Spawn(L, "on_dialog", 1);
}

ModalInput OnModalWait(DialogPtr d) {
  Scheduler& s = Scheduler::Get();
  Process* me = s.Current();
  SetModalOwner(me ? me->id : 0);
  if (gDriver.serial != DialogSerial(d)) gDriver = {DialogSerial(d), StartHook(d)};
  if (gDriver.process) {
    Process* p = s.Find(gDriver.process);
    // The hook returned (or failed) and left the dialog up.
    return !p || p->state == Process::kDone ? kModalCancel : kModalWait;
  }
  // A person at the screen answers it.
  if (ServeModalFrontEnd(d)) return kModalWait;
  if (!me || !s.OthersAlive()) {
    Host::Get().ReportError(
        "a dialog waited for input that no process can give (set host.on_dialog, or click from another process); "
        "it was cancelled");
    return kModalCancel;
  }
  return kModalWait;
}

// host.on_dialog(fn | nil)
int HostOnDialog(lua_State* L) {
  SetHookFunction(L, "host.on_dialog", kHookKey);
  return 0;
}

// host.dialog(): the modal dialog that is up, or nil.
int HostDialog(lua_State* L) {
  DialogPtr d = FrontModalDialog();
  if (d) PushDialog(L, d);
  else lua_pushnil(L);
  return 1;
}

void Install(lua_State* L) {
  luaL_newmetatable(L, kDialogMeta);
  const luaL_Reg methods[] = {
      {"items", Guarded<Items>},     {"click", Guarded<Click>},    {"double_click", Guarded<DoubleClick>},
      {"drag", Guarded<Drag>},       {"key", Guarded<Key>},        {"snapshot", Guarded<Snapshot>},
      {"rect", Guarded<DialogRect>}, {"is_open", Guarded<IsOpen>}, {nullptr, nullptr}};
  luaL_newlib(L, methods);
  lua_setfield(L, -2, "__index");
  lua_pop(L, 1);
  const luaL_Reg fns[] = {{"on_dialog", Guarded<HostOnDialog>}, {"dialog", Guarded<HostDialog>}, {nullptr, nullptr}};
  AddHostFunctions(L, fns);
  SetModalInputHook(OnModalWait);
}

const bool registered = RegisterLuaLibrary("modal", Install);

}  // namespace
}  // namespace plughost
