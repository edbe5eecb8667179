/*
 * Runs each process on its own Lua thread, which the registry keeps alive, and on its own machine
 * stack with a ucontext. RunAll, on the main stack, drops ended processes and picks the next ready
 * one in round-robin order. It then swaps into that process until the process yields, stops or
 * returns through Entry, each of which swaps back to main_. Sleeping processes are woken by time
 * or by poll on a descriptor. When built with AddressSanitizer, each stack switch is announced to
 * it.
 */
#include "plughost/process.h"

#include <lua.hpp>
#include <poll.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "platform/events/events.h"
#include "plughost/database.h"

#if defined(__SANITIZE_ADDRESS__)
#define PLUGHOST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLUGHOST_ASAN 1
#endif
#endif
#ifdef PLUGHOST_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace plughost {

namespace {
// 2 << 20 bytes, which is 2 MiB per process.
constexpr size_t kStackSize = 2u << 20;

// Message handler for pcall. A non-string error is first converted with luaL_tolstring, and level
// 1 starts the traceback at the function that raised the error.
int Traceback(lua_State* L) {
  const char* msg = lua_tostring(L, 1);
  if (!msg) msg = luaL_tolstring(L, 1, nullptr);
  luaL_traceback(L, L, msg, 1);
  return 1;
}
}  // namespace

Scheduler& Scheduler::Get() {
  static Scheduler s;
  return s;
}

double Scheduler::Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Process* Scheduler::Find(int id) {
  for (auto& p : procs_)
    if (p->id == id) return p.get();
  return nullptr;
}

int Scheduler::Spawn(lua_State* L, const std::string& name, int nargs) {
  auto p = std::make_unique<Process>();
  p->id = nextId_++;
  p->name = name;
  p->nargs = nargs;
  // lua_newthread pushes the thread; luaL_ref pops it and keeps it from being collected until
  // RunAll unrefs it. With the thread popped, the function and its nargs arguments are on top
  // again for lua_xmove.
  p->L = lua_newthread(L);
  p->threadRef = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_xmove(L, p->L, nargs + 1);
  p->stackSize = kStackSize;
  p->stack.reset(new char[kStackSize]);
  // makecontext needs a context filled by getcontext. uc_link is null because Entry leaves with
  // setcontext and never returns.
  getcontext(&p->ctx);
  p->ctx.uc_stack.ss_sp = p->stack.get();
  p->ctx.uc_stack.ss_size = kStackSize;
  p->ctx.uc_link = nullptr;
  makecontext(&p->ctx, &Scheduler::Entry, 0);
  int id = p->id;
  procs_.push_back(std::move(p));
  return id;
}

void Scheduler::Entry() {
  Scheduler& s = Get();
#ifdef PLUGHOST_ASAN
  __sanitizer_finish_switch_fiber(nullptr, &s.mainBottom_, &s.mainSize_);
#endif
  Process* p = s.current_;
  lua_State* L = p->L;
  // The handler goes below the function, at index 1, which is the error function index given to
  // pcall.
  lua_pushcfunction(L, Traceback);
  lua_insert(L, 1);
  if (lua_pcall(L, p->nargs, 0, 1) != LUA_OK) {
    std::fflush(stdout);  // keep what the script printed before the report
    std::fprintf(stderr, "plughost: process %d (%s) failed: %s\n", p->id, p->name.c_str(), lua_tostring(L, -1));
    p->failed = true;
  }
  lua_settop(L, 0);
  if (s.hooks_.finish) s.hooks_.finish(p);
  // Once the state is kDone, RunAll's next pass removes the process.
  p->state = Process::kDone;
#ifdef PLUGHOST_ASAN
  __sanitizer_start_switch_fiber(nullptr, s.mainBottom_, s.mainSize_);
#endif
  // Resumes SwitchTo's swapcontext on the main stack.
  setcontext(&s.main_);
}

void Scheduler::SwitchTo(Process* p) {
  // Set before the switch, because Entry and Yield read the running process from current_.
  current_ = p;
#ifdef PLUGHOST_ASAN
  __sanitizer_start_switch_fiber(&mainFake_, p->stack.get(), p->stackSize);
#endif
  swapcontext(&main_, &p->ctx);
#ifdef PLUGHOST_ASAN
  __sanitizer_finish_switch_fiber(mainFake_, nullptr, nullptr);
#endif
  current_ = nullptr;
}

void Scheduler::Yield(double ticks) {
  Process* p = current_;
  if (!p) {
    // For example, 30 ticks sleep 0.5 seconds.
    if (ticks > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ticks / 60.0));
    return;
  }
  if (hooks_.turn) hooks_.turn(p);
  p->state = ticks > 0 ? Process::kSleeping : Process::kReady;
  // For example, 6 ticks give now plus 0.1 s. With 0 ticks the process is ready and runs on a
  // later turn.
  p->wakeAt = Now() + ticks / 60.0;
  const YieldWait wait = TakeYieldWait();
  // The descriptor named for this yield is taken either way, but it is only watched when the
  // process sleeps.
  p->waitFd = ticks > 0 ? wait.fd : -1;
  p->waitEvents = wait.events;
#ifdef PLUGHOST_ASAN
  __sanitizer_start_switch_fiber(&p->fakeStack, mainBottom_, mainSize_);
#endif
  swapcontext(&p->ctx, &main_);
#ifdef PLUGHOST_ASAN
  __sanitizer_finish_switch_fiber(p->fakeStack, &mainBottom_, &mainSize_);
#endif
  // Execution continues here when RunAll switches back to this process.
  current_ = p;
}

void Scheduler::Stop(int status) {
  Process* p = current_;
  if (!p) return;
  stopped_ = true;
  exitStatus_ = status;
  // Back to RunAll's stack, never to return: the process's stack stays
  // allocated (and unused) until the scheduler goes.
#ifdef PLUGHOST_ASAN
  __sanitizer_start_switch_fiber(&p->fakeStack, mainBottom_, mainSize_);
#endif
  swapcontext(&p->ctx, &main_);
  __builtin_unreachable();
}

int Scheduler::RunAll() {
  int failed = 0;
  size_t next = 0;
  for (;;) {
    // Drop ended processes.
    for (size_t i = 0; i < procs_.size();) {
      if (procs_[i]->state == Process::kDone) {
        if (procs_[i]->failed) failed++;
        if (Host::Get().db) Host::Get().db->ReleaseAll(procs_[i]->id);  // its locks and selections
        if (Host::Get().L) luaL_unref(Host::Get().L, LUA_REGISTRYINDEX, procs_[i]->threadRef);
        procs_.erase(procs_.begin() + static_cast<long>(i));
        if (next > i) next--;
      } else {
        i++;
      }
    }
    if (procs_.empty()) return failed;
    // Polls the sleepers' descriptors without waiting.
    WakeReady(0);
    double now = Now(), earliest = 1e300;
    Process* run = nullptr;
    for (size_t k = 0; k < procs_.size(); k++) {
      // The scan starts at next. With 3 processes, next = 1 and process 2 ready, process 2 runs
      // and next becomes 0.
      Process* p = procs_[(next + k) % procs_.size()].get();
      if (p->state == Process::kSleeping && p->wakeAt <= now) p->state = Process::kReady;
      if (p->state == Process::kReady) {
        run = p;
        next = (next + k + 1) % procs_.size();
        break;
      }
      // Only processes that were not picked count here; an awake process is picked and the loop
      // breaks.
      earliest = std::min(earliest, p->wakeAt);
    }
    if (!run) {
      // The wait is capped at half a second: a wake-up 2 s away waits 0.5 s and the loop scans
      // again.
      const double wait = std::min(earliest - now, 0.5);
      if (hooks_.wait) {
        // The live front end waits on the display; while a process waits on
        // a socket it looks at the sockets again every tick.
        bool socketWaits = false;
        for (auto& p : procs_) socketWaits |= p->state == Process::kSleeping && p->waitFd >= 0;
        hooks_.wait(socketWaits ? std::min(wait, 1.0 / 60) : wait);
      } else {
        WakeReady(wait);
      }
      continue;
    }
    SwitchTo(run);
    // After Stop, RunAll returns at once and leaves the other processes unrun.
    if (stopped_) return failed;
  }
}

void Scheduler::WakeReady(double seconds) {
  std::vector<pollfd> fds;
  std::vector<Process*> waiting;
  for (auto& p : procs_) {
    if (p->state != Process::kSleeping || p->waitFd < 0) continue;
    fds.push_back(pollfd{p->waitFd, p->waitEvents, 0});
    waiting.push_back(p.get());
  }
  if (fds.empty()) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return;
  }
  // Rounded up, so 0.0001 s waits 1 ms rather than polling without waiting.
  const int ms = seconds > 0 ? int(std::ceil(seconds * 1000)) : 0;
  // On a timeout or error every sleeper stays as it is; wake-ups by time are left to RunAll.
  if (poll(fds.data(), fds.size(), ms) <= 0) return;
  // Any event wakes the process, an error or a closed descriptor too: the
  // process looks at its stream again when it runs.
  for (size_t i = 0; i < fds.size(); i++) {
    if (!fds[i].revents) continue;
    waiting[i]->state = Process::kReady;
    waiting[i]->waitFd = -1;
  }
}

bool Scheduler::OthersAlive() const {
  for (auto& p : procs_)
    if (p.get() != current_ && p->state != Process::kDone) return true;
  return false;
}

// Clears every entry in the process list.
void Scheduler::Reset() { procs_.clear(); }

}  // namespace plughost
