#include "gridora/drag_library/drag_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>

#include "gridora/frame/frame.h"
#include "gridora/input/drop_targets.h"
#include "host/host_bridge.h"

namespace gridora {
namespace {

struct DragLibrary {
  void* module = nullptr;
  std::string path;
  void* entries[6] = {};
};
DragLibrary gLibrary;
std::string gSystemFolder = "/usr/lib";

enum Entry { kInstallTracking, kInstallReceive, kRemoveTracking, kRemoveReceive, kTrackDrag, kWaitMouseMoved };
const char* const kEntryNames[6] = {
    "W4D_InstallTrackingHandler", "W4D_InstallReceiveHandler", "W4D_RemoveTrackingHandler",
    "W4D_RemoveReceiveHandler",   "W4D_TrackDrag",             "W4D_WaitMouseMoved",
};

template <class Proc>
Proc Bind(Entry e) {
  if (!gLibrary.module) return nullptr;
  if (!gLibrary.entries[e]) gLibrary.entries[e] = dlsym(gLibrary.module, kEntryNames[e]);
  return reinterpret_cast<Proc>(gLibrary.entries[e]);
}

// Runs a drag handler through the entry point, with the plug-in globals the
// handler was installed with.
int16_t Dispatch(int32_t selector, void** params, uint32_t refCon) {
  int16_t result = 0;
  Handle globals = refCon;
  GridoraEntry(selector, params, &globals, &result);
  return result;
}

}  // namespace

void SetDragSystemFolder(const std::string& folder) { gSystemFolder = folder; }

std::string DragLibraryPath(uint32_t hostFlags, const unsigned char* hostFolder) {
  if (!(hostFlags & (1u << 26))) {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return {};
    return std::string(cwd) + "/WIN4DX/W4D_DRAG.DLL";
  }
  std::string folder(reinterpret_cast<const char*>(hostFolder + 1), hostFolder[0]);
  // The name is one folder: it may not climb out of "ACI" or name a path.
  if (folder.empty() || folder == "." || folder == ".." ||
      folder.find_first_of(std::string("/\0", 2)) != std::string::npos)
    return {};
  return gSystemFolder + "/ACI/" + folder + "/W4D_DRAG.DLL";
}

bool LoadDragLibrary() {
  hostbridge::HostInfo info = hostbridge::GetHostInfo();
  if (info.error != 0) return false;
  std::string path = DragLibraryPath(info.flags, info.folder);
  if (path.empty()) return false;
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return false;
  UnloadDragLibrary();
  gLibrary.module = module;
  gLibrary.path = path;
  return true;
}

void UnloadDragLibrary() {
  if (gLibrary.module) dlclose(gLibrary.module);
  gLibrary = DragLibrary{};
}

bool DragLibraryLoaded() { return gLibrary.module != nullptr; }
std::string LoadedDragLibraryPath() { return gLibrary.path; }

int16_t DragInstallTrackingHandler(W4DTrackingHandler h, void* window, uint32_t refCon) {
  auto p = Bind<W4DInstallTrackingProc>(kInstallTracking);
  return p ? p(h, window, refCon) : 0;
}
int16_t DragInstallReceiveHandler(W4DReceiveHandler h, void* window, uint32_t refCon) {
  auto p = Bind<W4DInstallReceiveProc>(kInstallReceive);
  return p ? p(h, window, refCon) : 0;
}
int16_t DragRemoveTrackingHandler(W4DTrackingHandler h, void* window) {
  auto p = Bind<W4DRemoveTrackingProc>(kRemoveTracking);
  return p ? p(h, window) : 0;
}
int16_t DragRemoveReceiveHandler(W4DReceiveHandler h, void* window) {
  auto p = Bind<W4DRemoveReceiveProc>(kRemoveReceive);
  return p ? p(h, window) : 0;
}
int16_t DragTrackDrag(void* drag, const EventRecord* event, Handle outline) {
  auto p = Bind<W4DTrackDragProc>(kTrackDrag);
  return p ? p(drag, event, outline) : 0;
}
bool DragWaitMouseMoved(Point globalWhere) {
  auto p = Bind<W4DWaitMouseMovedProc>(kWaitMouseMoved);
  return p ? p(globalWhere) != 0 : false;
}

extern "C" int16_t GridTrackingHandler(int16_t message, void* window, uint32_t refCon, void* drag) {
  void* params[4] = {&message, window, &refCon, &drag};
  return Dispatch(-3, params, refCon);
}
extern "C" int16_t GridReceiveHandler(void* window, uint32_t refCon, void* drag) {
  void* params[3] = {window, &refCon, &drag};
  return Dispatch(-4, params, refCon);
}
extern "C" int16_t DropTrackingHandler(int16_t message, void* window, uint32_t refCon, void* drag) {
  void* params[4] = {&message, window, &refCon, &drag};
  return Dispatch(-5, params, refCon);
}
extern "C" int16_t DropReceiveHandler(void* window, uint32_t refCon, void* drag) {
  void* params[3] = {window, &refCon, &drag};
  return Dispatch(-6, params, refCon);
}

void InstallWindowDragHandlers(void* window) {
  PluginGlobals* g = Globals();
  if (!g || !g->dragAvailable) return;
  DragInstallTrackingHandler(GridTrackingHandler, window, GlobalsHandle());
  DragInstallReceiveHandler(GridReceiveHandler, window, GlobalsHandle());
}
void RemoveWindowDragHandlers(void* window) {
  PluginGlobals* g = Globals();
  if (!g || !g->dragAvailable) return;
  DragRemoveTrackingHandler(GridTrackingHandler, window);
  DragRemoveReceiveHandler(GridReceiveHandler, window);
}
void InstallDropAreaDragHandlers(void* window) {
  PluginGlobals* g = Globals();
  if (!g || !g->dragAvailable) return;
  DragInstallTrackingHandler(DropTrackingHandler, window, GlobalsHandle());
  DragInstallReceiveHandler(DropReceiveHandler, window, GlobalsHandle());
}
void RemoveDropAreaDragHandlers(void* window) {
  PluginGlobals* g = Globals();
  if (!g || !g->dragAvailable) return;
  DragRemoveTrackingHandler(DropTrackingHandler, window);
  DragRemoveReceiveHandler(DropReceiveHandler, window);
}

void IsDragAvailableCmd(const CommandCall& c) {
  if (PluginGlobals* g = Globals()) c.SetInt(0, g->dragAvailable);
}

void RunDragHandler(int32_t selector, void* params, void* result) {
  // Tracking (-5, -3): (pointer to message, window, reference, pointer to
  // drag); receive (-6, -4): (window, reference, pointer to drag).
  const bool receive = selector == -6 || selector == -4;
  int16_t answer = receive ? kDragNotAccepted : int16_t(0);
  auto* p = static_cast<void**>(params);
  void** dragCell = p ? static_cast<void**>(p[receive ? 2 : 3]) : nullptr;
  const void* drag = dragCell ? *dragCell : nullptr;
  if (drag && p[receive ? 0 : 1]) {
    void* window = p[receive ? 0 : 1];
    if (receive) {
      answer = selector == -4 ? ReceiveDropOnGrids(window, drag) : ReceiveDropOnDropAreas(window, drag);
    } else if (p[0]) {
      int16_t message = *static_cast<int16_t*>(p[0]);
      if (selector == -3) TrackDragOverGrids(message, window, drag);
      else TrackDragOverDropAreas(message, window, drag);
    }
  }
  if (result) PutField<int16_t>(result, 0, answer);
}

}  // namespace gridora
