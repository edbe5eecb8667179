// Reads one 'STR#' list from a resource file in the resource-fork format
// (16-byte header, data, map with type list and reference lists), checking
// every offset against the file size.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plughost {
std::vector<std::string> ReadStringList(const std::string& path, int16_t id);
std::vector<std::string> ParseStringList(const std::string& fork, int16_t id);
}
