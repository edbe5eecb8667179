#include "plughost/rsrc_reader.h"

#include <fstream>
#include <iterator>

namespace plughost {

namespace {
uint32_t Be(const std::string& s, size_t off, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; i++) v = (v << 8) | static_cast<uint8_t>(s[off + i]);
  return v;
}
}  // namespace

std::vector<std::string> ParseStringList(const std::string& f, int16_t id) {
  std::vector<std::string> out;
  if (f.size() < 16) return out;
  uint32_t dataOff = Be(f, 0, 4), mapOff = Be(f, 4, 4), mapLen = Be(f, 12, 4);
  if (mapOff > f.size() || mapLen > f.size() - mapOff || mapLen < 30) return out;
  uint32_t typeListOff = mapOff + Be(f, mapOff + 24, 2);
  if (typeListOff + 2 > mapOff + mapLen) return out;
  int types = static_cast<int16_t>(Be(f, typeListOff, 2)) + 1;
  for (int t = 0; t < types; t++) {
    size_t e = typeListOff + 2 + 8 * t;
    if (e + 8 > mapOff + mapLen) return out;
    if (f.compare(e, 4, "STR#") != 0) continue;
    int count = static_cast<int16_t>(Be(f, e + 4, 2)) + 1;
    size_t refs = typeListOff + Be(f, e + 6, 2);
    for (int r = 0; r < count; r++) {
      size_t ref = refs + 12 * r;
      if (ref + 12 > mapOff + mapLen) return out;
      if (static_cast<int16_t>(Be(f, ref, 2)) != id) continue;
      size_t d = static_cast<size_t>(dataOff) + (Be(f, ref + 4, 4) & 0xFFFFFF);
      if (d + 4 > f.size()) return out;
      size_t len = Be(f, d, 4), p = d + 4;
      if (len > f.size() - p || len < 2) return out;
      size_t end = p + len;
      int n = static_cast<int16_t>(Be(f, p, 2));
      p += 2;
      for (int i = 0; i < n && p < end; i++) {
        size_t sl = static_cast<uint8_t>(f[p]);
        if (p + 1 + sl > end) break;
        out.push_back(f.substr(p + 1, sl));
        p += 1 + sl;
      }
      return out;
    }
  }
  return out;
}

std::vector<std::string> ReadStringList(const std::string& path, int16_t id) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseStringList(f, id);
}

}  // namespace plughost
