/*
 * Loads the drag library from a path built from the host's flags and folder name, and forwards
 * each drag call to a function looked up by name in it. A wrapper can reach the library only after
 * LoadDragLibrary has succeeded; until then, or when a name is not found, it returns 0 or false.
 * Functions already found are cached in gLibrary.entries, and a load or an unload resets that
 * cache along with the module and its path.
 */
#include "gridora/drag_library/drag_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>

#include "host/host_bridge.h"
#include "platform/files/files.h"

namespace gridora {
namespace {

// Holds the dlopen handle, the path it was opened from and the functions found so far, indexed by
// Entry.
struct DragLibrary {
  void* module = nullptr;
  std::string path;
  void* entries[6] = {};
};
DragLibrary gLibrary;

// Entry values index both kEntryNames and DragLibrary::entries, so the order of the enumerators
// must match the order of the names.
enum Entry { kInstallTracking, kInstallReceive, kRemoveTracking, kRemoveReceive, kTrackDrag, kWaitMouseMoved };
const char* const kEntryNames[6] = {
    "W4D_InstallTrackingHandler",
    "W4D_InstallReceiveHandler",
    "W4D_RemoveTrackingHandler",
    "W4D_RemoveReceiveHandler",
    "W4D_TrackDrag",
    "W4D_WaitMouseMoved",
};

template <class Proc>
Proc Bind(Entry e) {
  if (!gLibrary.module) return nullptr;
  // A failed lookup leaves the slot null, so it is tried again on the next call.
  if (!gLibrary.entries[e]) gLibrary.entries[e] = dlsym(gLibrary.module, kEntryNames[e]);
  return reinterpret_cast<Proc>(gLibrary.entries[e]);
}

}  // namespace

std::string DragLibraryPath(uint32_t hostFlags, const unsigned char* hostFolder) {
  // With bit 26 clear the library is looked for under the current working folder; a failing getcwd
  // gives an empty path, which makes the load fail.
  if (!(hostFlags & (1u << 26))) {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return {};
    return std::string(cwd) + "/WIN4DX/W4D_DRAG.DLL";
  }
  // hostFolder is a counted string: its first byte is the length of the name that follows.
  std::string folder(reinterpret_cast<const char*>(hostFolder + 1), hostFolder[0]);
  // The name is one folder: it may not climb out of "ACI" or name a path.
  if (folder.empty() || folder == "." || folder == ".." ||
      folder.find_first_of(std::string("/\0", 2)) != std::string::npos)
    return {};
  return SystemFolder() + "/ACI/" + folder + "/W4D_DRAG.DLL";
}

bool LoadDragLibrary() {
  hostbridge::HostInfo info = hostbridge::GetHostInfo();
  if (info.error != 0) return false;
  std::string path = DragLibraryPath(info.flags, info.folder);
  if (path.empty()) return false;
  // The new module is opened before the old one is closed, so a failed load keeps any library
  // already loaded.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return false;
  UnloadDragLibrary();
  gLibrary.module = module;
  gLibrary.path = path;
  return true;
}

void UnloadDragLibrary() {
  if (gLibrary.module) dlclose(gLibrary.module);
  // Resetting to a default DragLibrary also clears the cached functions, which belonged to the
  // closed module.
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

}  // namespace gridora
