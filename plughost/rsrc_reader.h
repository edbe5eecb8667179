// A whole 'STR#' list from the open resource files (the platform's resource
// manager searches them), as a vector of its entries.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plughost {
std::vector<std::string> ReadStringList(int16_t id);
}
