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
  int waitFd = -1;    // while sleeping: woken early when this is ready
  short waitEvents = 0;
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
  // Gives the other processes a turn; the caller sleeps `ticks` sixtieths of
  // a second (0: just let the others run), or less when it named a
  // descriptor for this yield (SetYieldWait) and that becomes ready first.
  // Outside any process it sleeps the ticks.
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
  // A front end that shows windows serves them from the processes that
  // opened them (their variables are the ones the areas see): `turn` runs in
  // a process each time it yields, `finish` when its function has returned
  // (the process ends after it), and `wait`, when no process is ready,
  // waits up to `seconds` on the front end's input instead of sleeping (and
  // readies the processes that handle it). Null members keep the defaults.
  struct Hooks {
    void (*turn)(Process*) = nullptr;
    void (*finish)(Process*) = nullptr;
    void (*wait)(double seconds) = nullptr;
  };
  void SetHooks(const Hooks& hooks) { hooks_ = hooks; }
  Process* Find(int id);
  bool HasProcesses() const { return !procs_.empty(); }
  // Whether a process besides the running one has not ended (so it may
  // still act).
  bool OthersAlive() const;
  void Reset();  // drops ended processes' bookkeeping

  static double Now();

 private:
  static void Entry();
  void SwitchTo(Process* p);
  // Wakes the sleeping processes whose descriptor is ready, waiting up to
  // `seconds` for one when none is (sleeping that long when none waits on a
  // descriptor).
  void WakeReady(double seconds);
  std::vector<std::unique_ptr<Process>> procs_;
  Process* current_ = nullptr;
  int nextId_ = 1;
  Hooks hooks_;
  ucontext_t main_{};
  const void* mainBottom_ = nullptr;
  size_t mainSize_ = 0;
  void* mainFake_ = nullptr;
  bool stopped_ = false;  // by Stop
  int exitStatus_ = 0;
};

}  // namespace plughost
