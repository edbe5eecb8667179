// resdump FILE
// Lists the resources of a resource file: type, id, name, size, attributes,
// and the strings of 'STR#' lists or a short hexadecimal preview of the data.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/mactypes.h"
#include "platform/resources/resfork.h"
#include "platform/strings/macroman.h"

namespace {

// Unpacks the four bytes high first, as the compiler packs them, then converts them from Mac Roman
// to UTF-8 for the terminal.
std::string TypeText(ResType t) {
  std::string s;
  for (int i = 3; i >= 0; --i) s += char(t >> (8 * i));
  return MacRomanToUtf8(s);
}

// Shows control characters as escapes so that one entry stays on one line.
std::string Printable(const std::string& macRoman) {
  std::string out;
  for (unsigned char c : macRoman) {
    // Byte 0x0D, for example, prints as \x0D. Every other byte is converted one at a time.
    if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += MacRomanToUtf8(&c, 1);
    }
  }
  return out;
}

// A list is a big-endian count followed by counted strings. Each length byte and its text are
// checked against the data size before reading, so a truncated list reports where it stops instead
// of reading past the end.
void DumpStrList(const std::vector<uint8_t>& d) {
  if (d.size() < 2) {
    std::printf("    (malformed string list)\n");
    return;
  }
  unsigned count = (d[0] << 8) | d[1];
  size_t at = 2;
  for (unsigned i = 1; i <= count; ++i) {
    if (at >= d.size() || at + 1 + d[at] > d.size()) {
      std::printf("    (list ends before entry %u of %u)\n", i, count);
      return;
    }
    std::string s(reinterpret_cast<const char*>(&d[at + 1]), d[at]);
    std::printf("    %3u \"%s\"\n", i, Printable(s).c_str());
    at += 1 + d[at];
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: resdump FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "resdump: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<ResourceRecord> records;
  OSErr err = ParseResourceFork(bytes.data(), bytes.size(), &records);
  if (err != noErr) {
    std::fprintf(stderr, "resdump: %s is not a valid resource file (error %d)\n", argv[1], err);
    return 1;
  }
  std::printf("%zu resources\n", records.size());
  for (const auto& r : records) {
    std::printf("'%s' %6d", TypeText(r.type).c_str(), r.id);
    if (r.hasName) std::printf(" \"%s\"", Printable(r.name).c_str());
    std::printf(" size %zu attrs 0x%02X\n", r.data.size(), r.attrs);
    // String lists are decoded; any other non-empty data gets a hex preview of at most 32 bytes,
    // with "..." when there is more.
    if (r.type == FourCC("STR#")) {
      DumpStrList(r.data);
    } else if (!r.data.empty()) {
      std::printf("   ");
      size_t n = r.data.size() < 32 ? r.data.size() : 32;
      for (size_t i = 0; i < n; ++i) std::printf(" %02X", r.data[i]);
      std::printf("%s\n", n < r.data.size() ? " ..." : "");
    }
  }
  return 0;
}
