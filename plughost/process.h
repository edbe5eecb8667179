// Cooperative host processes. Each runs a Lua function on its own Lua thread
// and its own machine stack, so that a plug-in that yields from deep inside
// its C frames (HostCallback 89/93) can be switched away from and resumed.
#pragma once
#include <ucontext.h>

#include <memory>
#include <string>
#include <vector>

#include "plughost/host.h"

namespace plughost {

struct Process {
  int id = 0;
  std::string name;
  lua_State* L = nullptr;  // the process's Lua thread
  int threadRef = 0;
  int nargs = 0;
  enum State { kReady, kSleeping, kDone } state = kReady;
  double wakeAt = 0;  // seconds on the monotonic clock
  bool failed = false;
  VarStore vars;
  ucontext_t ctx{};
  std::unique_ptr<char[]> stack;
  size_t stackSize = 0;
  void* fakeStack = nullptr;  // AddressSanitizer's per-fiber bookkeeping
};

class Scheduler {
 public:
  static Scheduler& Get();
  // Starts a process running the function (and nargs arguments above it) on
  // top of L's stack; they are popped. Returns the process id.
  int Spawn(lua_State* L, const std::string& name, int nargs);
  // Gives the other processes a turn; the caller sleeps at least `ticks`
  // sixtieths of a second (0: just let the others run). Outside any process
  // it does nothing.
  void Yield(double ticks);
  // Runs until every process has ended, or until one calls Stop. Returns
  // the number that failed.
  int RunAll();
  // Ends the current process's run for good: RunAll returns at once, leaving
  // every process where it is, and ExitStatus gives `status` (a script's
  // os.exit). Does nothing outside a process.
  void Stop(int status);
  // The status given to Stop; false when nothing stopped the run.
  bool ExitStatus(int* status) const {
    *status = exitStatus_;
    return stopped_;
  }
  Process* Current() { return current_; }
  Process* Find(int id);
  bool HasProcesses() const { return !procs_.empty(); }
  void Reset();  // drops ended processes' bookkeeping

  static double Now();

 private:
  static void Entry();
  void SwitchTo(Process* p);
  std::vector<std::unique_ptr<Process>> procs_;
  Process* current_ = nullptr;
  int nextId_ = 1;
  ucontext_t main_{};
  const void* mainBottom_ = nullptr;
  size_t mainSize_ = 0;
  void* mainFake_ = nullptr;
  bool stopped_ = false;  // by Stop
  int exitStatus_ = 0;
};

}  // namespace plughost
