/*
 * Serves the host's dialog selectors on a parameter block b, and keeps two stores keyed by integer
 * ids: dialog contexts held by Host, which map names to longs, texts and array records, and open
 * dialogs held in a file-local map. Selector 200 creates a context. Selector 201 opens a dialog on
 * a named form and context, seeding the context from the form's registered variables. Selector 203
 * steps a dialog by calling the form's Lua function with a table whose get and set reach that same
 * context, and 202 forgets the dialog. Selectors 205 to 212 read and write context values under
 * the name held in the block's text field.
 */
#include "plughost/dialogs.h"

#include <lua.hpp>

#include <cstring>

#include "platform/memory/address_tokens.h"
#include "plughost/database.h"
#include "plughost/host.h"
#include "plughost/lua_util.h"
#include "plughost/lua_values.h"
#include "plughost/process.h"

namespace plughost {

namespace {

struct Dialog {
  int32_t context = 0;
  std::string form, title;
  bool ended = false, cancelled = false;
};
std::map<int32_t, Dialog>& Dialogs() {
  static std::map<int32_t, Dialog> d;
  return d;
}
int32_t nextDialog = 1;

// Reads at most max bytes and stops at the first zero, so a field filled to the end without a
// terminator is still bounded.
std::string CName(const uint8_t* p, size_t max) {
  size_t n = 0;
  while (n < max && p[n]) n++;
  return std::string(reinterpret_cast<const char*>(p), n);
}

// Returns null for an unknown id; every caller treats that as having no context.
DialogContext* Context(int32_t id) {
  auto& m = Host::Get().dialogContexts;
  auto it = m.find(id);
  return it == m.end() ? nullptr : it->second.get();
}

int32_t ContextOf(lua_State* L) {
  CheckType(L, 1, LUA_TTABLE);  // the dialog, as in dlg:get(name)
  // A missing or non-integer context field reads as 0 through lua_tointeger.
  lua_getfield(L, 1, "context");
  int32_t c = static_cast<int32_t>(lua_tointeger(L, -1));
  lua_pop(L, 1);
  return c;
}

void SetContextArray(lua_State* L, DialogContext* c, const std::string& name) {
  VarRecord copy;
  std::string error;
  // The value is converted before the slot is touched, so the stored array is only freed once a
  // new copy exists.
  if (!LuaToRecord(L, 3, &copy, &error)) Fail("dialog:set: %s", error.c_str());
  auto& slot = c->arrays[name];
  // An existing record has its contents freed before being overwritten; a name seen for the first
  // time gets a fresh record.
  if (slot) FreeValue(slot.get());
  else slot = std::make_unique<VarRecord>();
  *slot = copy;
}

// The variables a form carries (host.form's third argument) into the
// context of a dialog that opens.
void SetFormVariables(const std::string& form, int32_t context) {
  // Uses the running process's Lua state when there is one, otherwise the host's own state.
  DialogContext* c = Context(context);
  Host& h = Host::Get();
  Process* p = Scheduler::Get().Current();
  lua_State* L = p ? p->L : h.L;
  if (!c || !L) return;
  const int top = lua_gettop(L);
  lua_getfield(L, LUA_REGISTRYINDEX, "plughost.formvars");
  // The registry table plughost.formvars maps form names to tables of initial variables.
  if (lua_istable(L, -1) && lua_getfield(L, -1, form.c_str()) == LUA_TTABLE) {
    lua_pushnil(L);
    // Checked when registered; a table changed since keeps its good entries.
    while (lua_next(L, -2)) {
      if (lua_type(L, -2) == LUA_TSTRING) {
        const std::string name = lua_tostring(L, -2);
        // Only entries with string keys and integer or string values are copied; other entries are
        // skipped without error.
        if (lua_isinteger(L, -1)) c->longs[name] = static_cast<int32_t>(lua_tointeger(L, -1));
        else if (lua_type(L, -1) == LUA_TSTRING) c->texts[name] = lua_tostring(L, -1);
      }
      lua_pop(L, 1);
    }
  }
  // Restores the stack to its height on entry, whichever branch pushed values.
  lua_settop(L, top);
}

// dialog:get(name): a long, a text, or an array's values, in that order.
int DlgGet(lua_State* L) {
  // An unknown context makes get return nothing, which Lua sees as nil.
  DialogContext* c = Context(ContextOf(L));
  std::string name = CheckString(L, 2);
  if (!c) return 0;
  // When a name is stored in more than one map, the long wins over the text, and the text wins
  // over the array.
  if (c->longs.count(name)) lua_pushinteger(L, c->longs[name]);
  else if (c->texts.count(name)) lua_pushlstring(L, c->texts[name].data(), c->texts[name].size());
  else if (c->arrays.count(name)) PushRecord(L, *c->arrays[name]);
  else lua_pushnil(L);
  return 1;
}

// dialog:set(name, value): integers are longs, strings texts, host arrays
// (host.array) copies of them.
int DlgSet(lua_State* L) {
  DialogContext* c = Context(ContextOf(L));
  std::string name = CheckString(L, 2);
  if (!c) return 0;
  // Integers are tested before strings, so a float value falls through to the host-array check.
  if (lua_isinteger(L, 3)) c->longs[name] = static_cast<int32_t>(lua_tointeger(L, 3));
  else if (lua_type(L, 3) == LUA_TSTRING) c->texts[name] = lua_tostring(L, 3);
  else if (CheckArrayRef(L, 3)) SetContextArray(L, c, name);
  else Fail("dialog:set: %s must be an integer, a string or a host array", name.c_str());
  return 0;
}

// Runs the form once with a fresh dialog table. A nil return keeps the dialog open; any other
// return ends it. A missing form or a Lua error both end and cancel it.
void Step(Dialog& d, uint8_t* b) {
  Host& h = Host::Get();
  Process* p = Scheduler::Get().Current();
  lua_State* L = p ? p->L : h.L;
  int top = lua_gettop(L);
  lua_getfield(L, LUA_REGISTRYINDEX, "plughost.forms");
  if (lua_getfield(L, -1, d.form.c_str()) != LUA_TFUNCTION) {
    h.ReportError("dialog form \"" + d.form + "\" is not defined (host.form)");
    d.ended = d.cancelled = true;
  } else {
    lua_createtable(L, 0, 4);
    lua_pushinteger(L, d.context);
    lua_setfield(L, -2, "context");
    lua_pushlstring(L, d.title.data(), d.title.size());
    lua_setfield(L, -2, "title");
    lua_pushcfunction(L, Guarded<DlgGet>);
    lua_setfield(L, -2, "get");
    lua_pushcfunction(L, Guarded<DlgSet>);
    lua_setfield(L, -2, "set");
    if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
      h.ReportError("dialog form \"" + d.form + "\" failed: " + std::string(lua_tostring(L, -1)));
      d.ended = d.cancelled = true;
    } else if (!lua_isnil(L, -1)) {
      d.ended = true;
      // Returning false or "cancel" cancels the dialog; returning true or "ok" ends it without
      // cancelling.
      d.cancelled = !lua_toboolean(L, -1) ||
                    (lua_type(L, -1) == LUA_TSTRING && std::strcmp(lua_tostring(L, -1), "cancel") == 0);
    }
  }
  lua_settop(L, top);
  // The flags are written back into the block on every step, and the first byte of the text field
  // is cleared.
  b[hcb::flagB] = d.ended;
  b[hcb::flagA] = d.cancelled;
  b[hcb::text] = 0;
}

}  // namespace

void DialogSelector(int16_t selector, uint8_t* b) {
  Host& h = Host::Get();
  // The error field is cleared first, so each selector that does not set it reports 0.
  PutField<int16_t>(b, hcb::error, 0);
  int32_t ref = GetField<int32_t>(b, hcb::arg1);
  // The variable name is read from the text field, up to 88 bytes, for every selector; only 205 to
  // 212 use it.
  std::string var = CName(b + hcb::text, 88);
  DialogContext* c = Context(ref);
  switch (selector) {
    case 200: {
      int32_t id = h.nextDialogContext++;
      h.dialogContexts[id] = std::make_unique<DialogContext>();
      PutField<int32_t>(b, hcb::arg1, id);
      return;
    }
    case 201: {
      Dialog d;
      d.form = CName(b + hcb::name, 256);
      // The title arrives as a length byte followed by its bytes, with the length capped at 87.
      d.title = std::string(reinterpret_cast<char*>(b + hcb::text + 1), std::min<int>(b[hcb::text], 87));
      d.context = GetField<int32_t>(b, hcb::arg4);
      // The context is seeded from the form's variables before the dialog is stored and its id
      // returned.
      SetFormVariables(d.form, d.context);
      int32_t id = nextDialog++;
      Dialogs()[id] = d;
      PutField<int32_t>(b, hcb::arg1, id);
      return;
    }
    // Erasing an unknown id does nothing, and the dialog's context stays in the host.
    case 202: Dialogs().erase(ref); return;
    case 203: {
      auto it = Dialogs().find(ref);
      if (it == Dialogs().end()) {
        // An unknown dialog reports itself as both ended and cancelled, with error -1.
        b[hcb::flagB] = 1;
        b[hcb::flagA] = 1;
        return PutField<int16_t>(b, hcb::error, -1);
      }
      return Step(it->second, b);
    }
    case 205: {
      // The handle field is an address token for a VarRecord; a missing context or name copies an
      // empty record into it.
      auto* out = static_cast<VarRecord*>(TokenAddress(GetField<uint32_t>(b, hcb::handle)));
      if (!out) return PutField<int16_t>(b, hcb::error, -1);
      *out = (c && c->arrays.count(var)) ? *c->arrays[var] : VarRecord{};
      return;
    }
    case 206: {
      auto* in = static_cast<VarRecord*>(TokenAddress(GetField<uint32_t>(b, hcb::handle)));
      if (!c || !in) return PutField<int16_t>(b, hcb::error, -1);
      VarRecord copy;
      // The copy is made before the old record is freed, so a -108 failure leaves the stored array
      // unchanged.
      if (!CopyValue(*in, &copy)) return PutField<int16_t>(b, hcb::error, -108);
      auto& slot = c->arrays[var];
      if (slot) FreeValue(slot.get());
      else slot = std::make_unique<VarRecord>();
      *slot = copy;
      return;
    }
    // A missing context or name reads as 0.
    case 207: PutField<int32_t>(b, hcb::longValue, c && c->longs.count(var) ? c->longs[var] : 0); return;
    case 208:
      if (c) c->longs[var] = GetField<int32_t>(b, hcb::longValue);
      return;
    case 211: {
      // The text comes back as a length byte followed by at most 255 bytes, written into the name
      // field.
      std::string t = c && c->texts.count(var) ? c->texts[var] : "";
      t.resize(std::min<size_t>(t.size(), 255));
      b[hcb::name] = static_cast<uint8_t>(t.size());
      std::memcpy(b + hcb::name + 1, t.data(), t.size());
      return;
    }
    case 212:
      // Stores the name field's bytes, taking the length from its first byte.
      if (c) c->texts[var] = std::string(reinterpret_cast<char*>(b + hcb::name + 1), b[hcb::name]);
      return;
    // Any other selector reports -1.
    default: PutField<int16_t>(b, hcb::error, -1);
  }
}

}  // namespace plughost
