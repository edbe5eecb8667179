// plughost: the Lua-scripted replacement host.
#include <lua.hpp>
#include <malloc.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/events/events.h"
#include "platform/resources/resources.h"
#include "plughost/database.h"
#include "plughost/host.h"
#include "plughost/live/live.h"
#include "plughost/modules.h"
#include "plughost/process.h"
#include "plughost/rsrc_reader.h"

using namespace plughost;

namespace {

// Printed to standard output for --help, and to standard error after an unknown argument.
const char* kUsage =
    "usage: plughost run SCRIPT.lua [args...]   run a script (arg[1..n] are the args)\n"
    "       plughost [options]                  interactive Lua prompt\n"
    "options (before run):\n"
    "  --plugin PATH    load a plug-in module (replaces one of the same name)\n"
    "  --no-default     do not load build/bin/gridora.4DX and WST.4DX\n"
    "  --db PATH        keep the database in a file (default: in memory)\n"
    "  --rsrc PATH      the host-side resource file (default: host.rsrc beside plughost)\n"
    "  --show           show every form window on screen (host.show shows one);\n"
    "                   the host then runs until the last window is closed\n"
    "  --scale N        magnify shown windows N times (1 to 8)\n"
    "  --help           this text\n"
    "A script error prints the Lua traceback and exits with 1; a plug-in that\n"
    "cannot be loaded exits with 2; a bad argument exits with 2. Without a\n"
    "display, or when it cannot be opened, --show prints one line and the\n"
    "script runs with its windows off-screen (the status is the script's).\n"
    "See README.md for the Lua interface.\n";

// Reads the /proc link to the running executable and keeps the part before the last slash; "."
// when the link cannot be read. readlink does not terminate the text, so one byte is held back for
// the zero written after it.
std::string ExeDir() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = 0;
  std::string s = buf;
  return s.substr(0, s.rfind('/'));
}

// Cuts the folder, then everything from the first dot, so "/opt/x/gridora.4DX" gives "gridora".
// This is the module name that decides whether a --plugin takes the place of a default module.
std::string BaseName(const std::string& path) {
  std::string b = path.substr(path.rfind('/') + 1);
  return b.substr(0, b.find('.'));
}

// Each line is first compiled as "return LINE", so "1+2" prints 3. Only when that does not compile
// is it run as a statement, and a compile error from that second try is printed.
int Repl(lua_State* L) {
  char line[4096];
  for (;;) {
    std::fputs("> ", stdout);
    std::fflush(stdout);
    if (!std::fgets(line, sizeof line, stdin)) break;
    std::string code = std::string("return ") + line;
    if (luaL_loadstring(L, code.c_str()) != LUA_OK) {
      lua_pop(L, 1);
      if (luaL_loadstring(L, line) != LUA_OK) {
        std::printf("%s\n", lua_tostring(L, -1));
        lua_pop(L, 1);
        continue;
      }
    }
    // After a successful pcall, the results take the loaded function's slot, so they lie at
    // base..top.
    int base = lua_gettop(L);
    if (lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK) {
      std::printf("%s\n", lua_tostring(L, -1));
      lua_settop(L, base - 1);
      continue;
    }
    // luaL_tolstring pushes the converted string, which is popped after printing so that the index
    // i still points at the results.
    for (int i = base; i <= lua_gettop(L); i++)
      std::printf("%s%s", i > base ? "\t" : "", luaL_tolstring(L, i, nullptr)), lua_pop(L, 1);
    // A line with no results, such as an assignment, prints no empty line.
    if (lua_gettop(L) >= base) std::printf("\n");
    lua_settop(L, base - 1);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Scripts move blobs of hundreds of megabytes between Lua and the plug-ins,
  // copying each a few times: the heap keeps freed memory for the next copy
  // instead of returning every large block to the system and faulting fresh
  // pages in again (which costs more than the copy itself).
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  std::vector<std::pair<std::string, std::string>> plugins;  // name, path
  std::string dir = ExeDir(), dbPath = ":memory:", rsrc, script;
  bool defaults = true, show = false;
  int scale = 1;
  // Stays argc when there is no "run", which leaves the arg table empty for the prompt.
  int scriptArg = argc;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--plugin" && i + 1 < argc) {
      std::string p = argv[++i];
      plugins.push_back({BaseName(p), p});
    } else if (a == "--db" && i + 1 < argc) {
      dbPath = argv[++i];
    } else if (a == "--rsrc" && i + 1 < argc) {
      rsrc = argv[++i];
    } else if (a == "--show") {
      show = true;
    } else if (a == "--scale" && i + 1 < argc) {
      char* end = nullptr;
      long n = std::strtol(argv[++i], &end, 10);
      // A non-empty *end refuses trailing text ("2x"). An empty argument gives n = 0, which the
      // range check refuses.
      if (*end || n < 1 || n > 8) {
        std::fprintf(stderr, "plughost: --scale takes a whole number from 1 to 8, not %s\n", argv[i]);
        return 2;
      }
      scale = static_cast<int>(n);
    } else if (a == "--no-default") {
      defaults = false;
    } else if (a == "run" && i + 1 < argc) {
      script = argv[i + 1];
      scriptArg = i + 1;
      break;
    } else {
      std::fprintf(stderr, "plughost: unknown argument %s\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  if (rsrc.empty()) rsrc = dir + "/host.rsrc";

  Host& host = Host::Get();
  host.db = std::make_unique<Database>();
  std::string err;
  if (!host.db->Open(dbPath, &err)) {
    std::fprintf(stderr, "plughost: %s\n", err.c_str());
    return 2;
  }
  // The plug-ins find their strings, alerts and tables in the host-side
  // resource file, and the host its command declarations; the release
  // statement is entry 212 of its 'STR#' 8.
  int16_t resFile = OpenResFile(rsrc.c_str());
  if (resFile <= 0) std::fprintf(stderr, "plughost: note: no host-side resource file %s\n", rsrc.c_str());
  auto hostNames = ReadStringList(8);
  // Index 211 is entry 212 of the 1-based list. An entry that is short or empty keeps the host's
  // default statement.
  if (hostNames.size() >= 212 && !hostNames[211].empty()) host.releaseStatement = hostNames[211];
  // Default modules are loaded when present; the ones asked for by name must load.
  if (defaults)
    for (const char* name : {"gridora", "WST"}) {
      std::string path = dir + "/" + name + ".4DX";
      bool named = false;
      for (auto& p : plugins) named |= p.first == name;
      // A default is skipped when a --plugin has the same base name (that one loads below) or when
      // the file is absent. A default that fails is recorded and the run goes on, but a named
      // plug-in that fails ends the run with 2.
      if (named || access(path.c_str(), F_OK) != 0) continue;
      if (!LoadModule(name, path, ReadDeclarations(name, path), &err)) {
        std::fprintf(stderr, "plughost: %s\n", err.c_str());
        host.loadErrors[name] = err;
      }
    }
  for (auto& [name, path] : plugins) {
    if (!LoadModule(name, path, ReadDeclarations(name, path), &err)) {
      std::fprintf(stderr, "plughost: %s\n", err.c_str());
      TerminateModules();
      if (resFile > 0) CloseResFile(resFile);
      return 2;
    }
  }

  lua_State* L = luaL_newstate();
  host.L = L;
  luaL_openlibs(L);
  InstallLuaLibraries(L);
  // arg[0] is the script path and arg[1..n] its arguments, which are also passed to the chunk as
  // "...".
  lua_createtable(L, argc - scriptArg, 1);
  for (int i = scriptArg; i < argc; i++) {
    lua_pushstring(L, argv[i]);
    lua_rawseti(L, -2, i - scriptArg);
  }
  lua_setglobal(L, "arg");

  // The platform's "give time to other tasks" lets the other processes run.
  SetYieldHook([] { Scheduler::Get().Yield(0); });
  // Tells the platform which process is yielding, identified by its Process pointer.
  SetYieldTaskHook([]() -> const void* { return Scheduler::Get().Current(); });
  DragLibraryPlace(dir);
  // Runs after DragLibraryPlace, whose host flags and drag library path the initialisation and its
  // report use.
  InitialiseModules();
  live::Configure(show, scale);
  int status = 0;
  if (!script.empty()) {
    if (luaL_loadfile(L, script.c_str()) != LUA_OK) {
      std::fprintf(stderr, "plughost: %s\n", lua_tostring(L, -1));
      status = 1;
    } else {
      int n = 0;
      // The loaded chunk stays on the stack; its arguments are pushed above it for Spawn to move.
      for (int i = scriptArg + 1; i < argc; i++, n++) lua_pushstring(L, argv[i]);
      Scheduler::Get().Spawn(L, "main", n);
    }
  } else {
    // The prompt also runs as a process, so that plug-ins it calls can yield to other processes.
    lua_pushcfunction(L, [](lua_State* L2) { return Repl(L2); });
    Scheduler::Get().Spawn(L, "prompt", 0);
  }
  // RunAll returns how many processes failed; any failure makes the status 1.
  if (Scheduler::Get().RunAll() > 0) status = 1;
  live::Shutdown();
  TerminateModules();
  host.interprocess.Clear();
  host.dialogContexts.clear();
  // The Lua state is closed only after the front end, the modules and the host's stores are done
  // with. host.L is then cleared, so nothing uses the closed state.
  lua_close(L);
  host.L = nullptr;
  SetYieldHook(nullptr);
  SetYieldTaskHook(nullptr);
  if (resFile > 0) CloseResFile(resFile);
  // A script's os.exit status replaces the status worked out above.
  if (int exitStatus; Scheduler::Get().ExitStatus(&exitStatus)) status = exitStatus;  // os.exit
  return status;
}
