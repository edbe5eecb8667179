/*
 * Keeps host variables in name-keyed stores: one per process, one for code outside any process,
 * and the interprocess store on the single Host, chosen by whether SplitInterprocess found a
 * prefix. CallMethod runs a Lua function from the registry table "plughost.methods" on the current
 * process's Lua state (else the main one), passing the statement's arguments and turning the first
 * result back into a record. Lua libraries add installers to a static list that
 * InstallLuaLibraries replays on a new state.
 */
#include "plughost/host.h"

#include <lua.hpp>

#include <cstdio>

#include "plughost/database.h"
#include "plughost/lua_values.h"
#include "plughost/process.h"
#include "plughost/statement.h"

namespace plughost {

VarStore::~VarStore() { Clear(); }

VarRecord* VarStore::Find(const std::string& name) {
  auto it = vars_.find(name);
  return it == vars_.end() ? nullptr : it->second.get();
}

VarRecord* VarStore::Create(const std::string& name) {
  auto& slot = vars_[name];
  // An existing record is reused rather than replaced, so its address stays the same for pointers
  // handed out earlier; only its old contents are freed.
  if (slot) FreeValue(slot.get());
  else slot = std::make_unique<VarRecord>();
  return slot.get();
}

void VarStore::Clear() {
  for (auto& [n, v] : vars_) FreeValue(v.get());
  vars_.clear();
}

DialogContext::~DialogContext() {
  for (auto& [n, v] : arrays) FreeValue(v.get());
}

Host& Host::Get() {
  // Never deleted, so no destructor runs for it at exit.
  static Host* h = new Host;  // lives to the end of the program
  return *h;
}

Process* Host::Current() { return Scheduler::Get().Current(); }

VarStore& Host::ProcessVars() {
  static VarStore outside;  // variables used outside any process
  Process* p = Current();
  return p ? p->vars : outside;
}

bool SplitInterprocess(const std::string& name, std::string* base) {
  // A name of at least two bytes whose first byte is 0xD7 loses just that byte, so a 0xD7 byte
  // followed by "x" gives base "x".
  if (name.size() >= 2 && static_cast<uint8_t>(name[0]) == 0xD7) {
    *base = name.substr(1);
    return true;
  }
  // The marker must be followed by at least one character, so "<>" alone stays an ordinary name,
  // while "<>count" gives base "count".
  if (name.size() >= 3 && name.compare(0, 2, "<>") == 0) {
    *base = name.substr(2);
    return true;
  }
  *base = name;
  return false;
}

VarRecord* Host::FindVariable(const std::string& name, bool inter) {
  return inter ? interprocess.Find(name) : ProcessVars().Find(name);
}

VarRecord* Host::CreateVariable(const std::string& name, bool inter) {
  return inter ? interprocess.Create(name) : ProcessVars().Create(name);
}

Module* Host::FindModule(const std::string& name) {
  for (auto& m : modules)
    if (m->name == name) return m.get();
  return nullptr;
}

void Host::ReportError(const std::string& message) {
  if (pendingError.empty()) pendingError = message;
}

namespace {
// The message handler for lua_pcall replaces the error with a traceback that starts above this
// handler's own level; an error that is not a string gets a fixed text.
int Traceback(lua_State* L) {
  const char* msg = lua_tostring(L, 1);
  luaL_traceback(L, L, msg ? msg : "(error object is not a string)", 1);
  return 1;
}
}  // namespace

bool CallMethod(const std::string& name, const std::vector<StatementArg>& args, VarRecord* result,
                std::string* error) {
  Host& h = Host::Get();
  Process* p = h.Current();
  lua_State* L = p ? p->L : h.L;
  *result = VarRecord{};
  if (!L) {
    *error = "no Lua state to run method " + name;
    return false;
  }
  int top = lua_gettop(L);
  // The handler is pushed first, so it sits at the fixed index top + 1 that lua_pcall is given
  // below.
  lua_pushcfunction(L, Traceback);
  lua_getfield(L, LUA_REGISTRYINDEX, "plughost.methods");
  // The || short-circuits, so the method is only fetched from a real table; settop then drops the
  // handler, the table and anything fetched.
  if (lua_type(L, -1) != LUA_TTABLE || lua_getfield(L, -1, name.c_str()) != LUA_TFUNCTION) {
    lua_settop(L, top);
    *error = "no method named \"" + name + "\" (define it with host.method)";
    return false;
  }
  // This drops the methods table, leaving only the handler and the function above top.
  lua_remove(L, -2);
  for (auto& a : args) {
    if (a.kind == StatementArg::kNumber) {
      // Whole numbers go in as Lua integers and others as floats: 3.0 becomes integer 3, while 2.5
      // stays a float.
      if (a.number == static_cast<double>(static_cast<lua_Integer>(a.number)))
        lua_pushinteger(L, static_cast<lua_Integer>(a.number));
      else lua_pushnumber(L, a.number);
    } else {
      lua_pushlstring(L, a.text.data(), a.text.size());
    }
  }
  // Exactly one result is asked for, so on success it is at -1; on failure the traceback made by
  // the handler is at -1.
  if (lua_pcall(L, static_cast<int>(args.size()), 1, top + 1) != LUA_OK) {
    *error = "method " + name + " failed: " + std::string(lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
    lua_settop(L, top);
    return false;
  }
  bool ok = LuaToRecord(L, -1, result, error);
  lua_settop(L, top);
  // A conversion message "x" becomes "method name returned x".
  if (!ok) *error = "method " + name + " returned " + *error;
  return ok;
}

namespace {
std::vector<std::pair<const char*, LuaInstaller>>& Installers() {
  // A function-local static, so it is built on first use, even by a registration made during
  // another file's static initialisation.
  static std::vector<std::pair<const char*, LuaInstaller>> v;
  return v;
}
}  // namespace

bool RegisterLuaLibrary(const char* name, LuaInstaller installer) {
  Installers().push_back({name, installer});
  return true;
}

void InstallLuaLibraries(lua_State* L) {
  // Installers run in registration order; the stored name plays no part here.
  for (auto& [n, f] : Installers()) f(L);
}

void AddHostFunctions(lua_State* L, const luaL_Reg* fns) {
  lua_getglobal(L, "host");
  // An existing host table is kept, so functions added by earlier calls stay; a non-table value is
  // replaced.
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
  }
  // Entries with the same name are overwritten, and no upvalues are shared.
  luaL_setfuncs(L, fns, 0);
  lua_setglobal(L, "host");
}

}  // namespace plughost
