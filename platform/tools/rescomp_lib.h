// The resource source compiler: turns the readable resource sources of the
// resources/ folder (format in resources/README.md) into resource records.
#pragma once
#include <string>
#include <vector>

#include "platform/resources/resfork.h"

struct ResSource {
  std::string path;  // shown in messages; `file` items are read relative to its folder
  std::string text;
};

// Compiles the sources in order into *out. On the first error returns false
// with *error = "PATH:LINE: message". A type and id pair may appear once across
// all sources.
// *filesRead (when given) receives the paths that `file` items read.
bool CompileResourceSources(const std::vector<ResSource>& sources, std::vector<ResourceRecord>* out,
                            std::string* error, std::vector<std::string>* filesRead = nullptr);
