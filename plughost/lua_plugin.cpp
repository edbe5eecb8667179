// The Lua function plugin(name): a table of the module's commands, each a Lua
// function that marshals its arguments from the command's declaration.
#include <lua.hpp>

#include <cstring>
#include <memory>

#include "platform/memory/address_tokens.h"
#include "plughost/database.h"
#include "plughost/host.h"
#include "plughost/lua_forms.h"
#include "plughost/lua_util.h"
#include "plughost/lua_values.h"
#include "plughost/process.h"

namespace plughost {

namespace {

void FreeSlot(char kind, struct Slot& s);

// Storage of one parameter; it disposes of the handles it holds when it goes.
struct Slot {
  Slot() = default;
  Slot(const Slot&) = delete;
  ~Slot() { FreeSlot(kind, *this); }
  char kind = 0;
  alignas(8) uint8_t buf[256] = {};
  VarRecord temp;            // A and V given as Lua values
  VarRecord* ref = nullptr;  // the record handed to the plug-in
  ArrayRef* array = nullptr;
  bool tempOwned = false;
};

[[noreturn]] void ArgError(lua_State*, const Module& m, const CommandDecl& d, int n, const std::string& why) {
  Fail("%s.%s: parameter %d: %s", m.name.c_str(), d.name.c_str(), n, why.c_str());
}

int64_t CheckInt(lua_State* L, int idx, const Module& m, const CommandDecl& d, int n, int64_t lo, int64_t hi) {
  if (lua_isnoneornil(L, idx)) return 0;
  if (lua_isboolean(L, idx)) return lua_toboolean(L, idx);
  int ok = 0;
  lua_Integer v = lua_tointegerx(L, idx, &ok);
  if (!ok && luaL_testudata(L, idx, "plughost.window"))
    ArgError(L, m, d, n, "a window where an integer belongs (for an area, pass the value win:area{...} returned)");
  if (!ok) ArgError(L, m, d, n, std::string("an integer expected, got ") + luaL_typename(L, idx));
  if (v < lo || v > hi)
    ArgError(L, m, d, n,
             "value " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
  return v;
}

// The bytes stay valid while the value is on the Lua stack (the whole call).
std::string_view CheckBytes(lua_State* L, int idx, const Module& m, const CommandDecl& d, int n, size_t max) {
  if (lua_isnoneornil(L, idx)) return {};
  if (lua_type(L, idx) != LUA_TSTRING && lua_type(L, idx) != LUA_TNUMBER)
    ArgError(L, m, d, n, std::string("a string expected, got ") + luaL_typename(L, idx));
  size_t len;
  const char* s = lua_tolstring(L, idx, &len);
  if (len > max)
    ArgError(L, m, d, n, "a string of " + std::to_string(len) + " bytes (at most " + std::to_string(max) + ")");
  return std::string_view(s, len);
}

// Pushes what a slot holds after the call, for var and out parameters.
void PushSlot(lua_State* L, char kind, Slot& s) {
  switch (kind) {
    case 'I': lua_pushinteger(L, GetField<int16_t>(s.buf, 0)); break;
    case 'L': lua_pushinteger(L, GetField<int32_t>(s.buf, 0)); break;
    case 'R': lua_pushnumber(L, GetField<double>(s.buf, 0)); break;
    case 'S': lua_pushlstring(L, reinterpret_cast<char*>(s.buf + 1), s.buf[0]); break;
    case 'T': {
      int16_t len = GetField<int16_t>(s.buf, 0);
      std::string b = HandleBytes(GetField<uint32_t>(s.buf, 2));
      if (len >= 0 && static_cast<size_t>(len) < b.size()) b.resize(len);
      lua_pushlstring(L, b.data(), b.size());
      break;
    }
    case 'B':
    case 'P': {
      // Straight from the block: blobs may be hundreds of megabytes.
      const Handle h = GetField<uint32_t>(s.buf, 0);
      const char* p = h && IsValidHandle(h) ? DerefHandle(h) : nullptr;
      lua_pushlstring(L, p ? p : "", p ? size_t(GetHandleSize(h)) : 0);
      break;
    }
    case 'D':
      PushDate(L, {GetField<int16_t>(s.buf, 0), GetField<int16_t>(s.buf, 2), GetField<int16_t>(s.buf, 4)});
      break;
    default:
      if (s.array) {
        PushArrayRef(L, *s.array);
      } else {
        PushRecord(L, *s.ref);
      }
  }
}

// Disposes of whatever handles a slot holds after the call.
void FreeSlot(char kind, Slot& s) {
  if (kind == 'T') {
    if (Handle h = GetField<uint32_t>(s.buf, 2)) DisposeHandle(h);
  } else if (kind == 'B' || kind == 'P') {
    if (Handle h = GetField<uint32_t>(s.buf, 0)) DisposeHandle(h);
  }
  if (s.tempOwned) FreeValue(&s.temp);
  s.tempOwned = false;
  std::memset(s.buf, 0, 8);
}

int CallCommand(lua_State* L) {
  Host& h = Host::Get();
  const char* modName = lua_tostring(L, lua_upvalueindex(1));
  int number = static_cast<int>(lua_tointeger(L, lua_upvalueindex(2)));
  Module* m = h.FindModule(modName);
  if (!m) Fail("plug-in %s is not loaded", modName);
  if (number < 1 || number >= static_cast<int>(m->commands.size()) || !m->commands[number])
    Fail("%s has no command number %d", modName, number);
  const CommandDecl d = *m->commands[number];  // a copy: a nested call may reload modules
  int nslots = SlotCount(d);
  std::vector<std::unique_ptr<Slot>> slots;
  std::vector<char> kinds;
  std::vector<bool> returned;
  std::vector<void*> params;
  // For a "{N@K}" out parameter: each slot's place in its group, and how
  // many of the group come back (-1: all).
  std::vector<int> slotIndex, slotCap;
  std::vector<int64_t> firstSlotValue;  // the value given for each declared parameter
  int arg = 1, n = 0;
  for (const ParamDecl& p : d.params) {
    int cap = -1;
    if (p.countParam > 0) {
      const int64_t want = firstSlotValue[size_t(p.countParam - 1)];
      cap = static_cast<int>(want < 0 ? 0 : want > p.repeat ? p.repeat : want);
    }
    firstSlotValue.push_back(!p.isOut && p.repeat == 1 && (p.kind == 'I' || p.kind == 'L') && arg <= lua_gettop(L)
                                 ? (p.kind == 'I' ? int64_t(int16_t(CheckInt(L, arg, *m, d, n + 1, -32768, 65535)))
                                                  : CheckInt(L, arg, *m, d, n + 1, INT32_MIN, UINT32_MAX))
                                 : 0);
    for (int r = 0; r < p.repeat; r++) {
      slotIndex.push_back(r);
      slotCap.push_back(cap);
      n++;
      auto s = std::make_unique<Slot>();
      s->kind = p.kind;
      bool given = !p.isOut && arg <= lua_gettop(L);
      int idx = p.isOut ? 0 : arg++;
      if (given) {
        switch (p.kind) {
          case 'I':  // the same 16 bits: 32768..65535 are -32768..-1 unsigned, as ports are written
            PutField<int16_t>(s->buf, 0,
                              static_cast<int16_t>(static_cast<uint16_t>(CheckInt(L, idx, *m, d, n, -32768, 65535))));
            break;
          case 'L':
            PutField<int32_t>(s->buf, 0, static_cast<int32_t>(CheckInt(L, idx, *m, d, n, INT32_MIN, UINT32_MAX)));
            break;
          case 'R':
            if (!lua_isnoneornil(L, idx) && !lua_isnumber(L, idx)) ArgError(L, *m, d, n, "a number expected");
            PutField<double>(s->buf, 0, lua_tonumber(L, idx));
            break;
          case 'S': {
            const std::string_view v = CheckBytes(L, idx, *m, d, n, 255);
            s->buf[0] = static_cast<uint8_t>(v.size());
            std::memcpy(s->buf + 1, v.data(), v.size());
            break;
          }
          case 'T': {
            const std::string_view v = CheckBytes(L, idx, *m, d, n, kMaxTextLength);
            PutField<int16_t>(s->buf, 0, static_cast<int16_t>(v.size()));
            PutField<uint32_t>(s->buf, 2, BytesHandle(v));
            break;
          }
          case 'B':
          case 'P': PutField<uint32_t>(s->buf, 0, BytesHandle(CheckBytes(L, idx, *m, d, n, 0x7FFFFFF0))); break;
          case 'D': {
            Date dt;
            if (!LuaToDate(L, idx, &dt)) ArgError(L, *m, d, n, "a date {day=, month=, year=} expected");
            PutField<int16_t>(s->buf, 0, dt.day);
            PutField<int16_t>(s->buf, 2, dt.month);
            PutField<int16_t>(s->buf, 4, dt.year);
            break;
          }
          default: {  // A, V
            if (auto* vref = static_cast<ArrayRef*>(luaL_testudata(L, idx, "plughost.varref"));
                vref && p.kind == 'V') {
              Process* owner = vref->scope > 0 ? Scheduler::Get().Find(vref->scope) : nullptr;
              VarRecord* live = vref->scope == 0 ? h.interprocess.Find(vref->name)
                                : owner          ? owner->vars.Find(vref->name)
                                                 : nullptr;
              if (!live) ArgError(L, *m, d, n, "the variable " + vref->name + " no longer exists");
              s->ref = live;
            } else if (ArrayRef* ref = CheckArrayRef(L, idx)) {
              VarRecord copy, *live;
              if (!LoadArray(*ref, &copy, &live) || !live)
                ArgError(
                    L, *m, d, n,
                    "the array " + ref->name + " does not exist (rows of 2d arrays are not passed by reference)");
              if (p.kind == 'A' && live->type() != kTypeLongintArray)
                ArgError(L, *m, d, n,
                         std::string("a longint array expected, got a ") + ArrayKindName(live->type()) + " array");
              s->ref = live;
              s->array = ref;
            } else if (p.kind == 'A') {
              if (!lua_istable(L, idx)) ArgError(L, *m, d, n, "a longint array or a list of integers expected");
              int32_t cnt = static_cast<int32_t>(lua_rawlen(L, idx));
              if (!NewArray(&s->temp, kTypeLongintArray, cnt)) ArgError(L, *m, d, n, "out of memory");
              s->tempOwned = true;
              for (int32_t i = 1; i <= cnt; i++) {
                lua_rawgeti(L, idx, i);
                std::string err;
                if (!SetElement(L, -1, &s->temp, i, &err)) {
                  lua_pop(L, 1);
                  ArgError(L, *m, d, n, "element " + std::to_string(i) + ": " + err);
                }
                lua_pop(L, 1);
              }
              s->ref = &s->temp;
            } else {
              std::string err;
              if (!LuaToRecord(L, idx, &s->temp, &err)) ArgError(L, *m, d, n, "cannot pass " + err);
              if (IsArrayType(s->temp.type())) {
                // A list becomes an array of the process that lives as long
                // as the process does: a command may keep it (a grid column
                // shows it), so it cannot go when the call returns.
                static int lists = 0;
                VarRecord* kept = h.CreateVariable("(list " + std::to_string(++lists) + ")", false);
                *kept = s->temp;
                s->temp = VarRecord{};
                s->ref = kept;
              } else {
                s->tempOwned = true;
                s->ref = &s->temp;
              }
            }
          }
        }
      } else if (p.kind == 'A' || p.kind == 'V') {
        if (p.kind == 'A') NewArray(&s->temp, kTypeLongintArray, 0);
        s->tempOwned = true;
        s->ref = &s->temp;
      }
      params.push_back(s->ref ? static_cast<void*>(s->ref) : static_cast<void*>(s->buf));
      kinds.push_back(p.kind);
      returned.push_back(p.isOut || (p.isVar && !(s->array)));
      slots.push_back(std::move(s));
    }
  }
  if (arg <= lua_gettop(L))
    Fail("%s.%s: %d arguments given, the command takes %d", modName, d.name.c_str(), lua_gettop(L), arg - 1);
  (void)nslots;

  // The result cell; string and text results get a buffer whose token the
  // command finds in the cell.
  alignas(8) uint8_t result[8] = {};
  alignas(8) uint8_t resultBuf[256] = {};
  uint32_t token = 0;
  if (d.result == 'S' || d.result == 'T') {
    token = NewAddressToken(resultBuf);
    PutField<uint32_t>(result, 0, token);
  }
  // A command run from a method that another command's plug-in called keeps
  // the outer command's pending report apart from its own.
  std::string outerError = std::move(h.pendingError);
  h.pendingError.clear();
  h.commandInCall = &d;
  h.commandNumberInCall = number;
  {
    // A grid command given an area (its first argument) keeps the area's
    // window alive while it runs, methods and yields included.
    const bool areaFirst = IsFormsModule(*m) && !d.params.empty() && d.params[0].kind == 'L' && !d.params[0].isOut;
    FormCallHold hold(L, areaFirst ? GetField<uint32_t>(slots[0]->buf, 0) : 0);
    m->pack(number, params.data(), &m->data, result);
  }
  h.commandInCall = nullptr;
  if (token) ReleaseAddressToken(token);
  std::string ownError = std::move(h.pendingError);
  h.pendingError = std::move(outerError);

  int nret = 0;
  // Room for the result and every returned parameter (a command may return
  // hundreds of out values).
  if (!lua_checkstack(L, static_cast<int>(slots.size()) + 2)) Fail("too many results");
  switch (d.result) {
    case 'I':
      lua_pushinteger(L, GetField<int16_t>(result, 0));
      nret++;
      break;
    case 'L':
      lua_pushinteger(L, GetField<int32_t>(result, 0));
      nret++;
      break;
    case 'R':
      lua_pushnumber(L, GetField<double>(result, 0));
      nret++;
      break;
    case 'S':
      lua_pushlstring(L, reinterpret_cast<char*>(resultBuf + 1), resultBuf[0]);
      nret++;
      break;
    case 'T': {
      Slot s;
      s.kind = 'T';
      std::memcpy(s.buf, resultBuf, kTextBlockSize);
      PushSlot(L, 'T', s);
      nret++;
      break;
    }
    case 'B':
    case 'P': {
      Slot s;
      s.kind = d.result;
      std::memcpy(s.buf, result, 4);
      PushSlot(L, d.result, s);
      nret++;
      break;
    }
    default: break;
  }
  for (size_t i = 0; i < slots.size(); i++) {
    if (returned[i] && !(slotCap[i] >= 0 && slotIndex[i] >= slotCap[i])) {
      PushSlot(L, kinds[i], *slots[i]);
      nret++;
    }
  }
  slots.clear();
  if (!ownError.empty()) Fail("%s.%s: %s", modName, d.name.c_str(), ownError.c_str());
  return nret;
}

int PluginIndex(lua_State* L) {
  lua_getfield(L, 1, "__name");
  std::string mod = lua_tostring(L, -1);
  Fail("plug-in %s has no command named %s", mod.c_str(), luaL_tolstring(L, 2, nullptr));
  return 0;
}

int PluginCall(lua_State* L) {  // p.call(number, ...): the module's name is the upvalue
  lua_Integer n = CheckInteger(L, 1);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushinteger(L, n);
  lua_pushcclosure(L, Guarded<CallCommand>, 2);
  lua_replace(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

int Plugin(lua_State* L) {
  const char* name = CheckString(L, 1);
  Module* m = Host::Get().FindModule(name);
  if (!m) {
    // A default plug-in that was found but failed to load says why.
    auto failed = Host::Get().loadErrors.find(name);
    if (failed != Host::Get().loadErrors.end()) Fail("%s", failed->second.c_str());
    Fail("plug-in %s is not loaded", name);
  }
  lua_newtable(L);
  lua_pushstring(L, name);
  lua_setfield(L, -2, "__name");
  lua_newtable(L);  // names by number
  for (size_t i = 1; i < m->commands.size(); i++) {
    if (!m->commands[i]) continue;
    lua_pushstring(L, name);
    lua_pushinteger(L, static_cast<lua_Integer>(i));
    lua_pushcclosure(L, Guarded<CallCommand>, 2);
    lua_setfield(L, -3, m->commands[i]->name.c_str());
    lua_pushstring(L, m->commands[i]->name.c_str());
    lua_rawseti(L, -2, static_cast<lua_Integer>(i));
  }
  lua_setfield(L, -2, "__commands");
  lua_pushstring(L, name);
  lua_pushcclosure(L, PluginCall, 1);
  lua_setfield(L, -2, "call");
  lua_newtable(L);
  lua_pushcfunction(L, Guarded<PluginIndex>);
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, -2);
  return 1;
}

int Plugins(lua_State* L) {
  lua_newtable(L);
  int i = 1;
  for (auto& m : Host::Get().modules) {
    lua_pushstring(L, m->name.c_str());
    lua_rawseti(L, -2, i++);
  }
  return 1;
}

void Install(lua_State* L) {
  lua_register(L, "plugin", Guarded<Plugin>);
  lua_register(L, "plugins", Plugins);
}

const bool registered = RegisterLuaLibrary("plugin", Install);

}  // namespace
}  // namespace plughost
