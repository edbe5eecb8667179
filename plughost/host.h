// The replacement host's state: processes and their variables, interprocess
// variables, loaded plug-in modules, the database, and what the plug-ins
// showed. One Host per program run; the plug-ins reach it through
// HostCallback.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/plugin_abi.h"
#include "plughost/decl.h"
#include "plughost/values.h"

struct lua_State;
struct luaL_Reg;

namespace plughost {

class Database;
struct Process;

// A named store of host variables; records stay at a fixed address, so the
// plug-ins may keep a pointer to one during a call.
class VarStore {
 public:
  ~VarStore();
  VarRecord* Find(const std::string& name);
  VarRecord* Create(const std::string& name);  // existing contents are freed
  void Clear();

 private:
  std::map<std::string, std::unique_ptr<VarRecord>> vars_;
};

struct Module {
  std::string name;  // "gridora", "WST", or the file's base name
  std::string path;
  void* dl = nullptr;
  FourDPackProc pack = nullptr;
  Handle data = 0;
  std::vector<std::optional<CommandDecl>> commands;  // index = command number
  std::map<std::string, int> byName;
  bool initialised = false;
};

struct DialogContext {
  std::map<std::string, int32_t> longs;
  std::map<std::string, std::string> texts;
  std::map<std::string, std::unique_ptr<VarRecord>> arrays;
  ~DialogContext();
};

class Host {
 public:
  static Host& Get();

  VarStore interprocess;
  std::vector<std::unique_ptr<Module>> modules;
  std::map<std::string, std::string> loadErrors;  // plug-in name -> why it did not load
  std::unique_ptr<Database> db;
  lua_State* L = nullptr;                // the main Lua state
  std::vector<std::string> alertsShown;  // alerts shown through the host itself
  int32_t hostOption57 = 1;
  int32_t option57AtSort = -1;  // option 57 while the last record sort ran
  int32_t formPage = 1;
  int16_t parameter91 = 1;
  std::map<int32_t, std::unique_ptr<DialogContext>> dialogContexts;
  int32_t nextDialogContext = 1;
  std::string releaseStatement = "RELEASE RECORD";
  int32_t hostFlags = 0;
  int32_t hostVersion = 0x0700;
  std::string hostFolder = "plughost";
  std::map<int, int32_t> pendingDelay;  // process id -> ticks asked by selector 89
  std::string pendingError;             // a host-side failure during a plug-in call
  // The command whose call is being handed to its plug-in (null between
  // calls): what the plug-in's check of its parameter kinds is compared with.
  const CommandDecl* commandInCall = nullptr;
  int32_t commandNumberInCall = 0;

  // Records a failure met while serving a plug-in; the Lua call that made the
  // plug-in call raises it once the plug-in returns.
  void ReportError(const std::string& message);

  Process* Current();
  VarStore& ProcessVars();
  // Resolves "<>name" and the 0xD7 prefix to the interprocess store.
  VarRecord* FindVariable(const std::string& name, bool interprocess);
  VarRecord* CreateVariable(const std::string& name, bool interprocess);

  Module* FindModule(const std::string& name);
};

// The host entry point handed to the plug-ins.
extern "C" void HostCallback(int16_t selector, void* block);

// Strips an interprocess prefix; returns whether there was one.
bool SplitInterprocess(const std::string& name, std::string* base);

// Calls the Lua method `name` with the statement's arguments on the current
// process's Lua thread. Returns false with *error set when the method is
// unknown or fails; *result receives the first result as a variable record.
bool CallMethod(const std::string& name, const std::vector<struct StatementArg>& args, VarRecord* result,
                std::string* error);

// Lua library installers: each file that adds Lua functions registers one.
using LuaInstaller = void (*)(lua_State*);
bool RegisterLuaLibrary(const char* name, LuaInstaller installer);
void InstallLuaLibraries(lua_State* L);
// Adds the functions of `fns` (ended by {nullptr, nullptr}) to the global
// table `host`, which it makes when there is none yet.
void AddHostFunctions(lua_State* L, const luaL_Reg* fns);

}  // namespace plughost
