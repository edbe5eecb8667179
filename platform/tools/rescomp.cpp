// rescomp -o OUTPUT SOURCE.r...
// Compiles resource sources, in the order given, into one resource file.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/tools/rescomp_lib.h"

int main(int argc, char** argv) {
  std::string outPath;
  std::vector<ResSource> sources;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      outPath = argv[++i];
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("usage: rescomp -o OUTPUT SOURCE.r...\n"
                  "Compiles resource sources, in order, into one resource file.\n");
      return 0;
    } else {
      std::ifstream in(argv[i], std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "rescomp: cannot read %s\n", argv[i]);
        return 1;
      }
      sources.push_back({argv[i], std::string(std::istreambuf_iterator<char>(in), {})});
    }
  }
  if (outPath.empty()) {
    std::fprintf(stderr, "usage: rescomp -o OUTPUT SOURCE.r...\n");
    return 2;
  }
  std::vector<ResourceRecord> records;
  std::string error;
  std::vector<uint8_t> image;
  if (!CompileResourceSources(sources, &records, &error) ||
      !BuildResourceFork(records, &image, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // Write beside the target and rename, so that a failed run leaves no half file.
  std::string tmp = outPath + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    if (!out) {
      std::fprintf(stderr, "rescomp: cannot write %s\n", tmp.c_str());
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, outPath, ec);
  if (ec) {
    std::fprintf(stderr, "rescomp: cannot write %s: %s\n", outPath.c_str(), ec.message().c_str());
    return 1;
  }
  return 0;
}
