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
void InitialiseModules();  // selector -1 for each module
void TerminateModules();   // selector -2 for each initialised module, then unload

// Declarations of a module: the 'STR#' list in the open host-side resource
// file (gridora 20001, WST 21001), or for other modules the text file
// PATH-without-extension.commands beside the module.
std::vector<std::string> ReadDeclarations(const std::string& name, const std::string& modulePath);

}  // namespace plughost
