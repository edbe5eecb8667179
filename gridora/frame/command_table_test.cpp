// The command table against the command declarations the host reads
// (resources/gridora_commands.r): every declared command has an entry under
// its number, name, parameter kinds and handler, and the table holds nothing
// that is not declared.
#include "gridora/frame/command_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

using namespace gridora;

namespace {

// Entry n of the declarations' string list: number -> declaration, for the
// non-empty entries.
std::map<int, std::string> DeclaredCommands() {
  const char* root = std::getenv("GW_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/resources/gridora_commands.r");
  std::map<int, std::string> names;
  std::string line;
  bool inList = false;
  int n = 0;
  while (std::getline(in, line)) {
    if (line.find("strlist {") != std::string::npos) {
      inList = true;
      continue;
    }
    if (!inList) continue;
    size_t open = line.find('"');
    if (open == std::string::npos) {
      if (line.find('}') != std::string::npos) break;
      continue;
    }
    ++n;
    std::string entry = line.substr(open + 1, line.rfind('"') - open - 1);
    if (!entry.empty()) names[n] = entry;
  }
  return names;
}

TEST(CommandTable, MatchesTheDeclarations) {
  std::map<int, std::string> declared = DeclaredCommands();
  ASSERT_EQ(declared.size(), 88u);
  ASSERT_EQ(declared.rbegin()->first, kLastCommand);
  for (const auto& [number, declaration] : declared) {
    const CommandEntry* e = FindCommand(number);
    ASSERT_NE(e, nullptr) << number << " " << declaration << " has no entry";
    EXPECT_EQ(e->number, number);
    EXPECT_NE(e->run, nullptr) << number << " " << declaration << " has no handler";
    // Name(kinds): the entry's kinds are the declared ones without var and
    // out marks, nor the "@K" that tells the host how many out values to
    // give back (the storage is the same).
    size_t open = declaration.find('('), close = declaration.find(')');
    EXPECT_EQ(declaration.substr(0, open), e->name) << number;
    std::string kinds = declaration.substr(open + 1, close - open - 1);
    std::erase_if(kinds, [](char c) { return c == '*' || c == '>'; });
    for (size_t at = kinds.find('@'); at != std::string::npos; at = kinds.find('@'))
      kinds.erase(at, kinds.find('}', at) - at);
    EXPECT_EQ(kinds, e->params) << number << " " << e->name;
  }
  int previous = 0;
  for (const CommandEntry& e : CommandTable()) {
    EXPECT_GT(e.number, previous) << "out of order or repeated";
    previous = e.number;
    EXPECT_EQ(declared.count(e.number), 1u) << e.number << " " << e.name << " is not declared";
  }
}

TEST(CommandTable, NumbersWithoutACommandFindNothing) {
  for (int32_t s : {-7, -1, 0, 1, 2, 7, kLastCommand + 1, 1000}) EXPECT_EQ(FindCommand(s), nullptr) << s;
  // Running one does nothing (and reads no parameters).
  RunCommand(7, nullptr, nullptr);
}

}  // namespace
