// rescomp -o OUTPUT [-d DEPFILE] SOURCE.r...
// Compiles resource sources, in the order given, into one resource file.
// With -d, also writes a make-style dependency file naming the sources and
// every file their `file` items read.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/tools/rescomp_lib.h"

int main(int argc, char** argv) {
  std::string outPath, depPath;
  std::vector<ResSource> sources;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      outPath = argv[++i];
    } else if (std::strcmp(argv[i], "-d") == 0 && i + 1 < argc) {
      depPath = argv[++i];
    } else if (std::strcmp(argv[i], "--help") == 0) {
      std::printf(
          "usage: rescomp -o OUTPUT [-d DEPFILE] SOURCE.r...\n"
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
    std::fprintf(stderr, "usage: rescomp -o OUTPUT [-d DEPFILE] SOURCE.r...\n");
    return 2;
  }
  std::vector<ResourceRecord> records;
  std::string error;
  std::vector<uint8_t> image;
  std::vector<std::string> filesRead;
  if (!CompileResourceSources(sources, &records, &error, &filesRead) || !BuildResourceFork(records, &image, &error)) {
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
  if (!depPath.empty()) {
    // Spaces in paths are escaped as make expects.
    auto escape = [](const std::string& p) {
      std::string e;
      for (char c : p) {
        if (c == ' ') e += '\\';
        e += c;
      }
      return e;
    };
    std::ofstream dep(depPath, std::ios::trunc);
    dep << escape(outPath) << ":";
    for (const auto& s : sources) dep << " \\\n  " << escape(s.path);
    for (const auto& f : filesRead) dep << " \\\n  " << escape(f);
    dep << "\n";
    if (!dep) {
      std::fprintf(stderr, "rescomp: cannot write %s\n", depPath.c_str());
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
