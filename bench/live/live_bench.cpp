// The live front end's speed (see CMakeLists.txt).
//
// ClickToPixels: a real click (button down and up at a row) goes into the
// event queue, is delivered to the grid area, the row is drawn inverted (what
// selecting it draws), and the changed pixels are uploaded to the window.
// Beside it, its parts: the click alone (queue and delivery) and the upload
// alone, and a full repaint of the grid with its upload for scale.
// IdleCpu: the window is open and nothing happens for two seconds while its
// process serves it as it does after its script ends; reports CPU per wall
// time in percent.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/events/events.h"
#include "platform/resources/resources.h"
#include "platform/windows/windows.h"
#include "plughost/forms.h"
#include "plughost/host.h"
#include "plughost/live/input.h"
#include "plughost/live/live.h"
#include "plughost/lua_forms.h"
#include "plughost/modules.h"
#include "plughost/process.h"

using namespace plughost;

namespace {

FormWindow* g_window = nullptr;
constexpr int kWidth = 1280, kHeight = 800;

Point Global(int x, int y) {
  Rect c;
  GetWindowBounds(g_window->window, &c);
  return Point{static_cast<int16_t>(c.top + y), static_cast<int16_t>(c.left + x)};
}

void Click(int x, int y) {
  live::InputMouseButton(Global(x, y), true, TickCount());
  live::InputMouseButton(Global(x, y), false, TickCount());
  live::DeliverQueuedEvents();
}

void InvertRow(int row) {
  GrafPtr saved;
  GetPort(&saved);
  SetPort(g_window->window);
  Rect r{static_cast<int16_t>(40 + row * 16), 10, static_cast<int16_t>(56 + row * 16), kWidth - 26};
  InvertRect(&r);
  SetPort(saved);
}

void BM_ClickToPixels(benchmark::State& state) {
  int row = 0;
  for (auto _ : state) {
    Click(200, 48 + row * 16);
    InvertRow(row);
    live::PresentAll();
    row = (row + 1) % 20;
  }
}

void BM_ClickOnly(benchmark::State& state) {
  for (auto _ : state) Click(200, 100);
}

void BM_UploadRow(benchmark::State& state) {
  int row = 0;
  for (auto _ : state) {
    InvertRow(row);
    live::PresentAll();
    row = (row + 1) % 20;
  }
}

void BM_RepaintAndUpload(benchmark::State& state) {
  int row = 0;
  for (auto _ : state) {
    live::InputUpdate(g_window->window);
    live::DeliverQueuedEvents();
    // A different row each time, so that pixels change whatever the grid drew.
    InvertRow(row);
    live::PresentAll();
    row = (row + 1) % 20;
  }
}

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_IdleCpu(benchmark::State& state) {
  double percent = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    double cpu = CpuSeconds();
    // What a process serving its windows does: a pass, then sleep until
    // input or idle time (the scheduler waits on the display meanwhile).
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) Scheduler::Get().Yield(15);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    percent = 100.0 * (CpuSeconds() - cpu) / wall;
  }
  state.counters["cpu_percent"] = percent;
}

BENCHMARK(BM_ClickToPixels)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClickOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UploadRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintAndUpload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

int g_argc;
char** g_argv;

// Runs the benchmarks inside the script's process, with the window shown.
int RunBenchmarks(lua_State* L) {
  g_window = CheckFormWindow(L);
  benchmark::Initialize(&g_argc, g_argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

const char* kScript = R"(
local run = ...
local grd = plugin("gridora")
local n, names, prices, qty = 2000, {}, {}, {}
for i = 1, n do names[i] = "Product " .. i; prices[i] = i * 1.25; qty[i] = i % 500 end
host.array("aName", "text", names)
host.array("aPrice", "real", prices)
host.array("aQty", "integer", qty)
local win = host.window{title = "live bench", rect = {0, 0, 800, 1280}}
local g = win:area{kind = "grid", name = "G", rect = {10, 10, 790, 1270}}
grd.SetColumnArraysByName(g, 1, 3, "aName", "aPrice", "aQty")
grd.SetColumnHeaders(g, 1, 3, "Name", "Price", "Qty")
grd.SetColumnWidths(g, 1, 3, 400, 200, 100)
win:update()
assert(host.show(win), "no window")
host.sleep(2)
run(win)
win:close()
)";

}  // namespace

int main(int argc, char** argv) {
  g_argc = argc;
  g_argv = argv;
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
  int16_t res = OpenResFile(GW_HOST_RSRC);
  Host& host = Host::Get();
  lua_State* L = luaL_newstate();
  host.L = L;
  luaL_openlibs(L);
  InstallLuaLibraries(L);
  std::string err;
  if (!LoadModule("gridora", GW_GRIDORA_MODULE, ReadDeclarations("gridora", GW_GRIDORA_MODULE), &err)) {
    std::fprintf(stderr, "live_bench: %s\n", err.c_str());
    return 1;
  }
  SetYieldHook([] { Scheduler::Get().Yield(0); });
  SetYieldTaskHook([]() -> const void* { return Scheduler::Get().Current(); });
  InitialiseModules();
  if (luaL_loadstring(L, kScript) != LUA_OK) {
    std::fprintf(stderr, "live_bench: %s\n", lua_tostring(L, -1));
    return 1;
  }
  lua_pushcfunction(L, RunBenchmarks);
  Scheduler::Get().Spawn(L, "bench", 1);
  int failed = Scheduler::Get().RunAll();
  live::Shutdown();
  TerminateModules();
  host.interprocess.Clear();
  lua_close(L);
  host.L = nullptr;
  if (res > 0) CloseResFile(res);
  return failed ? 1 : 0;
}
