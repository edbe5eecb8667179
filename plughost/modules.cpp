/*
 * Loads plug-in shared libraries, finds their FourDPack entry point, and builds for each a table
 * of parsed commands indexed by command number and a map from name to number. A module is kept in
 * the Host list, taking the place of one with the same name. DragLibraryPlace must run before
 * InitialiseModules, which calls each pack with selector -1 and then reports a missing drag
 * library using the path chosen. TerminateModules calls selector -2 in reverse order, then unloads
 * every library and empties the list.
 */
#include "plughost/modules.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/files/files.h"
#include "platform/memory/address_tokens.h"
#include "plughost/rsrc_reader.h"

namespace plughost {

Module* LoadModule(const std::string& name, const std::string& path, const std::vector<std::string>& decls,
                   std::string* error) {
  // Checking for the file first separates a missing file from a library that fails to load in the
  // error text.
  std::ifstream probe(path);
  if (!probe) {
    *error = "plug-in " + name + ": no file " + path;
    return nullptr;
  }
  // RTLD_NOW makes unresolved symbols fail here rather than at a later call; RTLD_LOCAL keeps each
  // plug-in's symbols out of the others'.
  void* dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!dl) {
    *error = "plug-in " + name + ": cannot load " + path + ": " + dlerror();
    return nullptr;
  }
  auto pack = reinterpret_cast<FourDPackProc>(dlsym(dl, "FourDPack"));
  if (!pack) {
    dlclose(dl);
    *error = "plug-in " + name + ": " + path + " does not export FourDPack";
    return nullptr;
  }
  auto m = std::make_unique<Module>();
  m->name = name;
  m->path = path;
  m->dl = dl;
  m->pack = pack;
  // Slot n holds command n, so slot 0 stays empty. Empty or unparsable lines leave a null slot,
  // and the other commands still load.
  m->commands.resize(decls.size() + 1);
  for (size_t i = 0; i < decls.size(); i++) {
    if (decls[i].empty()) continue;
    std::string err;
    auto d = ParseDeclaration(decls[i], &err);
    if (!d) {
      std::fprintf(stderr, "plughost: %s command %zu: %s\n", name.c_str(), i + 1, err.c_str());
      continue;
    }
    m->byName[d->name] = static_cast<int>(i + 1);
    m->commands[i + 1] = std::move(d);
  }
  Host& h = Host::Get();
  // A replaced module keeps its place in the list.
  for (auto& old : h.modules)
    if (old->name == name) {
      old = std::move(m);
      return old.get();
    }
  h.modules.push_back(std::move(m));
  return h.modules.back().get();
}

namespace {

constexpr int32_t kDragInHostFolder = 1 << 26;
std::string gDragLibraryPath;

// Says on standard error when a plug-in that offers drag and drop is loaded
// but the drag library it was pointed to is not.
void ReportMissingDragLibrary() {
  bool offered = false;
  for (auto& m : Host::Get().modules) offered |= m->byName.count("IsDragAvailable") > 0;
  if (!offered || gDragLibraryPath.empty()) return;
  // RTLD_NOLOAD gives a handle only if a plug-in already loaded the library; dlclose drops the
  // extra reference taken here.
  if (void* loaded = dlopen(gDragLibraryPath.c_str(), RTLD_LAZY | RTLD_NOLOAD)) {
    dlclose(loaded);
    return;
  }
  std::string why = "no such file";
  if (access(gDragLibraryPath.c_str(), F_OK) == 0) {
    // A test load tells a file that loads but was not loaded by a plug-in apart from one that
    // cannot load.
    if (void* tried = dlopen(gDragLibraryPath.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      dlclose(tried);
      why = "the plug-in did not load it";
    } else {
      // dlerror names the file first; the message names it already.
      const char* e = dlerror();
      why = e ? e : "it does not load";
      // "/p/W4D_DRAG.DLL: wrong ELF class" becomes "wrong ELF class".
      if (why.rfind(gDragLibraryPath + ": ", 0) == 0) why.erase(0, gDragLibraryPath.size() + 2);
    }
  }
  std::fprintf(stderr, "plughost: no drag library loaded (%s: %s); drag and drop is off\n", gDragLibraryPath.c_str(),
               why.c_str());
}

}  // namespace

std::string DragLibraryPlace(const std::string& hostDir) {
  Host& h = Host::Get();
  SetSystemFolder(hostDir);
  char cwd[4096];
  // If getcwd fails, local stays empty and the host folder is used.
  const std::string local = getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/WIN4DX/W4D_DRAG.DLL" : std::string();
  if (!local.empty() && access(local.c_str(), F_OK) == 0) {
    h.hostFlags &= ~kDragInHostFolder;
    gDragLibraryPath = local;
  } else {
    h.hostFlags |= kDragInHostFolder;
    gDragLibraryPath = hostDir + "/ACI/" + h.hostFolder + "/W4D_DRAG.DLL";
  }
  return gDragLibraryPath;
}

void InitialiseModules() {
  // Plug-ins get the callback as a 32-bit token, not as a raw pointer.
  uint32_t token = NewAddressToken(reinterpret_cast<void*>(&HostCallback));
  for (auto& m : Host::Get().modules) {
    // Each module gets its own zeroed block.
    uint8_t block[kInitBlockSize] = {};
    PutField<int32_t>(block, kInitInterfaceLevel, 20);
    PutField<uint32_t>(block, kInitHostCallback, token);
    int32_t result = 0;
    m->pack(-1, block, &m->data, &result);
    m->initialised = true;
  }
  ReportMissingDragLibrary();
}

void TerminateModules() {
  Host& h = Host::Get();
  // Modules are terminated in reverse order of loading, and no library is closed until every
  // module has been terminated.
  for (auto it = h.modules.rbegin(); it != h.modules.rend(); ++it) {
    Module& m = **it;
    if (m.initialised) {
      int32_t result = 0;
      m.pack(-2, nullptr, &m.data, &result);
      m.initialised = false;
    }
  }
  for (auto& m : h.modules)
    if (m->dl) dlclose(m->dl);
  h.modules.clear();
}

std::vector<std::string> ReadDeclarations(const std::string& name, const std::string& modulePath) {
  // With neither list, the .commands file is read. If that file is absent, the list is empty and
  // the module loads with no commands.
  int16_t id = name == "gridora" ? 20001 : name == "WST" ? 21001 : 0;
  if (id) return ReadStringList(id);
  std::string base = modulePath.substr(0, modulePath.rfind('.'));
  std::ifstream in(base + ".commands");
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    // Lines ending in CRLF lose the CR, so declarations parse the same as with LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

}  // namespace plughost
