/*
 * Tests the resource compiler end to end. Sources are compiled in memory, built into a
 * resource-fork image and read back through the resource manager calls, so each expected byte
 * checks both the compiler and the reader. A table of bad sources checks each error's PATH:LINE
 * prefix, and a temp-folder test checks that file items are read beside their source and reported
 * as dependencies. The HostResources fixture opens the host.rsrc the build produces and checks the
 * links among its resources and its two character tables.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/memory/handles.h"
#include "platform/resources/resfork.h"
#include "platform/resources/resources.h"
#include "platform/strings/macroman.h"
#include "platform/strings/pstrings.h"
#include "platform/tools/rescomp_lib.h"

namespace {

// Returns "" on success, otherwise the first error from either the compile stage or the build
// stage.
std::string Compile(const std::vector<ResSource>& sources, std::vector<uint8_t>* image) {
  std::vector<ResourceRecord> recs;
  std::string err;
  if (!CompileResourceSources(sources, &recs, &err)) return err;
  if (!BuildResourceFork(recs, image, &err)) return err;
  return "";
}

std::string Data(Handle h) { return std::string(DerefHandle(h), size_t(GetHandleSize(h))); }

TEST(ResourceCompiler, SourcesRoundTripThroughTheReader) {
  const char* source = R"SRC(# bundle map and friends
resource '4BNX' 128 "Gridora\xAA Pkg Bundle" attrs 0x20 {
  int16 1
  ostype 'STR#'  int16 1  int16 1000   # trailing comment
}
resource 'STR#' 1000 "Names" {
  strlist {
    "TcpOpen(long)"
    "Café \"quoted\" \\ #not a comment"
    ""
  }
}
resource 'DATA' -5 {
  int8 -1 int8 255 int16 -2 int16 0xBEEF int32 -1 int32 0x01020304
  pstring "ab" cstring "cd" text "ef™" hex "0a 0B
  0c" text "\r\n\t\x00"
}
)SRC";
  std::vector<uint8_t> img;
  ASSERT_EQ(Compile({{"test.r", source}}, &img), "");
  int16_t ref = OpenResFileFromData(img.data(), img.size());
  ASSERT_GT(ref, 0);

  Str255 name;
  PStrFromC(name, "Gridora\xAA Pkg Bundle");
  Handle bundle = GetNamedResource(FourCC("4BNX"), name);
  ASSERT_NE(bundle, nullHandle);
  // Trace: int16 1 gives 00 01, ostype gives the four letters STR#, int16 1 gives 00 01 and int16
  // 1000 gives 03 E8, ten bytes in all. The length is passed because the data holds zero bytes.
  EXPECT_EQ(Data(bundle), std::string("\x00\x01STR#\x00\x01\x03\xE8", 10));
  EXPECT_EQ(GetResAttrs(bundle), 0x20);
  int16_t id;
  ResType type;
  Str255 got;
  GetResInfo(bundle, &id, &type, got);
  EXPECT_EQ(id, 128);
  EXPECT_EQ(PStrToString(got), "Gridora\xAA Pkg Bundle");

  Str255 s;
  // Entry 2 checks that escaped quotes, a backslash and a '#' inside quotes survive, and that é
  // round-trips through Mac Roman.
  GetIndString(s, 1000, 2);
  EXPECT_EQ(PStrToUtf8(s), "Café \"quoted\" \\ #not a comment");
  GetIndString(s, 1000, 3);
  EXPECT_EQ(s[0], 0);
  EXPECT_EQ(ResError(), noErr);

  // Trace: FF, FF, FF FE, BE EF, FF FF FF FF and 01 02 03 04 come from the integers. Then 02 "ab",
  // "cd" 00, "ef" AA, 0A 0B 0C and 0D 0A 09 00 follow, 30 bytes in all.
  EXPECT_EQ(Data(GetResource(FourCC("DATA"), -5)),
            std::string("\xFF\xFF\xFF\xFE\xBE\xEF\xFF\xFF\xFF\xFF\x01\x02\x03\x04"
                        "\x02"
                        "ab"
                        "cd\x00"
                        "ef\xAA"
                        "\x0A\x0B\x0C"
                        "\r\n\t\x00",
                        30));
  CloseResFile(ref);
}

TEST(ResourceCompiler, BadInputGivesLineNumberedErrors) {
  const struct {
    std::string source, error;
  } cases[] = {
      {"resource 'STR#' 2 { strlist { \"a\" } }\n\nresource 'STR#' 2 { }",
       "b.r:3: resource 2 of this type is already defined at b.r:1"},
      {"\nresource 'STR#' 1 { }", "b.r:2: resource 1 of this type is already defined at a.r:1"},
      {"resource 'TEXT' 1 {\n  text \"snow \xE2\x98\x83\"\n}", "b.r:2: text has a character that Mac Roman lacks"},
      {"resource 'TEXT' 1 {\n  int16 70000\n}", "b.r:2: int16 value out of range: 70000"},
      {"resource 'TEXT' 40000 { }", "b.r:1: resource id out of range"},
      {"resource 'TEX' 1 { }", "b.r:1: a four-character code must have exactly four characters"},
      {"resource 'TEXT' 1 {\n\n  word 3 }", "b.r:3: unknown item 'word'"},
      {"resource 'TEXT' 1 {\n  text \"open\n}", "b.r:2: unterminated quoted text"},
      {"resource 'TEXT' 1 {\n  text \"two\nlines\" }", "b.r:2: quoted text runs past the end of its line"},
      {"resource 'TEXT' 1 { hex \"ABC\" }", "b.r:1: odd number of hexadecimal digits"},
      {"resource 'TEXT' 1 { hex \"zz\" }", "b.r:1: not a hexadecimal digit"},
      {"resource 'TEXT' 1 { text \"\\q\" }", "b.r:1: unknown escape"},
      {"resource 'TEXT' 1 { int8 12abc }", "b.r:1: malformed number"},
      {"resource 'TEXT' 1 {\n  int8 1\n", "b.r:3: expected an item"},
      {"resource 'TEXT' 1 { file \"no/such/file\" }", "b.r:1: cannot read file"},
      {"resource 'TEXT' 1 { pstring \"" + std::string(256, 'x') + "\" }",
       "b.r:1: counted string longer than 255 bytes"},
      {"\n\nstray", "b.r:3: expected 'resource'"},
  };
  // Every case is compiled after a.r, which already defines STR# 1. That makes the second case a
  // duplicate across files, while line numbers still count from the start of b.r.
  const ResSource first{"a.r", "resource 'STR#' 1 { strlist { } }\n"};
  for (const auto& c : cases) {
    std::vector<uint8_t> img;
    std::string err = Compile({first, {"b.r", c.source}}, &img);
    // Only the prefix is compared, because some messages carry further detail.
    EXPECT_EQ(err.substr(0, c.error.size()), c.error) << c.source;
  }
}

TEST(ResourceCompiler, FileItemsReadRelativeToTheSource) {
  std::string dir = ::testing::TempDir();
  // x.r itself is never written; only its path matters, because file items resolve against its
  // folder.
  std::ofstream(dir + "rescomp_payload.bin", std::ios::binary) << std::string("\x00\x01\xFF", 3);
  std::vector<ResourceRecord> recs;
  std::vector<std::string> read;
  std::string err;
  ASSERT_TRUE(CompileResourceSources({{dir + "x.r", "resource 'BIN ' 1 { file \"rescomp_payload.bin\" int8 7 }"}},
                                     &recs, &err, &read))
      << err;
  EXPECT_EQ(read, std::vector<std::string>{dir + "rescomp_payload.bin"});  // for the build's dependencies
  ASSERT_EQ(recs.size(), 1u);
  // The file's bytes come first, and int8 7 follows in source order.
  EXPECT_EQ(recs[0].data, (std::vector<uint8_t>{0, 1, 0xFF, 7}));
}

// The host-side resource file the build produces.
class HostResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // The build puts host.rsrc beside the test programs, in bin/.
    ref_ = OpenHostResFile();
    ASSERT_GT(ref_, 0) << "host.rsrc missing or unreadable, error " << ResError();
  }
  void TearDown() override {
    CloseResFile(ref_);
    // After the close, no resource file may remain current.
    EXPECT_EQ(CurResFile(), -1);
  }

  std::string Bytes(const char* type, int16_t id) {
    // Treats the pointer as a five-char array for FourCC, so the type must be four characters plus
    // a terminator.
    Handle h = GetResource(FourCC(*reinterpret_cast<const char(*)[5]>(type)), id);
    return h ? Data(h) : std::string();
  }
  int16_t ref_ = -1;
};

TEST_F(HostResources, BundleMapPointsAtTheStringsAndTheAlert) {
  Str255 name;
  PStrFromC(name, "Gridora\xAA Pkg Bundle");
  Handle h = GetNamedResource(FourCC("4BNX"), name);
  ASSERT_NE(h, nullHandle);
  std::string map = Data(h);
  ASSERT_GE(map.size(), 2u);
  // The map is a big-endian count followed by 8-byte entries (type, local number, id), and the
  // size must match exactly.
  size_t n = (uint8_t(map[0]) << 8) | uint8_t(map[1]);
  ASSERT_EQ(map.size(), 2 + 8 * n);
  // Returns 0 when no entry matches.
  auto lookup = [&](const char* type, int local) {
    for (size_t i = 0; i < n; ++i) {
      const char* e = map.data() + 2 + 8 * i;
      if (std::string(e, 4) == type && ((uint8_t(e[4]) << 8) | uint8_t(e[5])) == local)
        return int16_t((uint8_t(e[6]) << 8) | uint8_t(e[7]));
    }
    return int16_t(0);
  };
  Str255 s;
  for (int code = 2; code <= 4; ++code) {
    GetIndString(s, lookup("STR#", 6), int16_t(code));
    EXPECT_GT(s[0], 0) << "area error " << code;
  }
  GetIndString(s, lookup("STR#", 5), 9);
  EXPECT_EQ(ResError(), noErr) << "nine default font entries";
  GetIndString(s, lookup("STR#", 4), 6);
  EXPECT_EQ(ResError(), noErr) << "six default formats";
  // Bytes 8 and 9 of the alert are read as the big-endian id of its item list.
  std::string alrt = Bytes("ALRT", lookup("ALRT", 1));
  ASSERT_GE(alrt.size(), 12u);
  int16_t items = int16_t((uint8_t(alrt[8]) << 8) | uint8_t(alrt[9]));
  EXPECT_NE(Bytes("DITL", items).find("^0^1^2^3"), std::string::npos);

  GetIndString(s, 8, 212);
  EXPECT_EQ(PStrToString(s), "UNLOAD RECORD");
}

TEST_F(HostResources, CharacterTablesAreInversePermutations) {
  Str255 name;
  PStrFromC(name, "Mac2ISO");
  Handle m = GetNamedResource(FourCC("WSTc"), name);
  PStrFromC(name, "ISO2Mac");
  Handle i = GetNamedResource(FourCC("WSTc"), name);
  ASSERT_TRUE(m && i);
  std::string mac2iso = Data(m), iso2mac = Data(i);
  ASSERT_EQ(mac2iso.size(), 256u);
  ASSERT_EQ(iso2mac.size(), 256u);
  // iso2mac[mac2iso[b]] == b for all 256 values makes mac2iso one-to-one, so the two tables are
  // inverse permutations. Below 128 both tables are identity.
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(uint8_t(iso2mac[uint8_t(mac2iso[b])]), b);
    if (b < 128) {
      EXPECT_EQ(uint8_t(mac2iso[b]), b);
    }
  }
  // A few letters and the pairs the HTML entity names rely on.
  const std::pair<int, int> pairs[] = {{0x8E, 0xE9}, {0x80, 0xC4}, {0xA7, 0xDF}, {0xCA, 0xA0},
                                       {0xDB, 0xA4}, {0xA0, 0xDD}, {0xDC, 0xD0}, {0xD0, 0xAD}};
  for (auto [mac, iso] : pairs) EXPECT_EQ(uint8_t(mac2iso[mac]), iso) << std::hex << mac;
}

}  // namespace
