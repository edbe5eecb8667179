/*
 * Reads a 'STR#' resource: a big-endian 16-bit count, then that many length-prefixed strings. A
 * missing or too-short resource gives an empty list, and a string that runs past the data ends the
 * list there.
 */
#include "plughost/rsrc_reader.h"

#include "platform/memory/handles.h"
#include "platform/resources/resources.h"
#include "plughost/values.h"

namespace plughost {

std::vector<std::string> ReadStringList(int16_t id) {
  std::vector<std::string> out;
  Handle h = GetResource(FourCC("STR#"), id);
  if (!h) return out;
  std::string bytes = HandleBytes(h);
  if (bytes.size() < 2) return out;
  int count = (static_cast<uint8_t>(bytes[0]) << 8) | static_cast<uint8_t>(bytes[1]);
  size_t p = 2;
  for (int i = 0; i < count && p < bytes.size(); i++) {
    size_t len = static_cast<uint8_t>(bytes[p]);
    if (p + 1 + len > bytes.size()) break;
    out.push_back(bytes.substr(p + 1, len));
    p += 1 + len;
  }
  return out;
}

}  // namespace plughost
