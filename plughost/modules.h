// Loading plug-in modules and calling their commands.
#pragma once
#include <string>
#include <vector>

#include "plughost/host.h"

namespace plughost {

// Loads a module and its command declarations (one per line of `decls`,
// line n = command n). Returns nullptr with *error set.
Module* LoadModule(const std::string& name, const std::string& path, const std::vector<std::string>& decls,
                   std::string* error);
// Selector -1 for each module. Before it, the host chooses where a plug-in
// finds the drag library (see DragLibraryPlace); after it, when a plug-in
// that offers drag and drop (it declares IsDragAvailable) is loaded but the
// library is not, it says so once on standard error.
void InitialiseModules();
// Where the drag library is for this run, as the host tells the plug-ins
// (host flags and folder, the platform's system folder): WIN4DX/W4D_DRAG.DLL
// below the current folder when that file exists; otherwise the host's own
// folder `hostDir`, under ACI and the host folder's name (flag bit 26 set),
// so a script run from any folder has drag and drop. Returns the path.
std::string DragLibraryPlace(const std::string& hostDir);
void TerminateModules();  // selector -2 for each initialised module, then unload

// Declarations of a module: the 'STR#' list in the open host-side resource
// file (gridora 20001, WST 21001), or for other modules the text file
// PATH-without-extension.commands beside the module.
std::vector<std::string> ReadDeclarations(const std::string& name, const std::string& modulePath);

}  // namespace plughost
