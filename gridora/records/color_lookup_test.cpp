/*
 * Checks the colour, pattern and font lookups against the host resource file. Colour cases start
 * from a fixed value, so a failed lookup is seen to leave the colour alone.
 */
#include "gridora/records/color_lookup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/graphics/quickdraw.h"
#include "platform/resources/resources.h"

using namespace gridora;

namespace {

// Builds a counted string, a length byte followed by the characters, so names must be under 256
// bytes.
std::string Counted(const char* s) { return std::string(1, char(std::strlen(s))) + s; }
const unsigned char* P(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

struct Specs : ::testing::Test {
  // The assertion in SetUp stops each test when the file does not open.
  void SetUp() override { ASSERT_GT(OpenHostResFile(), 0); }
};

TEST_F(Specs, ColoursByNameThenByHostNumber) {
  RGBColor palette2, host3;
  // Expected colours are read from the palettes themselves, so the cases compare against the
  // resources rather than fixed values.
  ASSERT_TRUE(PaletteEntry(20001, 2, &palette2));
  ASSERT_TRUE(PaletteEntry(1010, 2, &host3));
  const RGBColor untouched = {1, 2, 3};
  struct Case {
    const char* name;
    int16_t number;
    bool found;
    RGBColor want;
  } cases[] = {
      {"Red", 0, true, palette2},        // entry 3 of the names: palette entry 2
      {"rEd", 9, true, palette2},        // case-blind, and the name wins over the number
      {"Unknown", 3, false, untouched},  // a name that is not listed leaves the colour
      {"", 3, true, host3},              // number n: host palette entry n - 1
      {"", 0, false, untouched},         // neither: unchanged
      {"", -1, false, untouched},
      {"", 999, false, untouched},  // past the palette
  };
  for (const auto& c : cases) {
    RGBColor got = untouched;
    std::string name = Counted(c.name);
    EXPECT_EQ(LookupColorSpec(P(name), c.number, &got), c.found) << c.name << " " << c.number;
    EXPECT_TRUE(got.red == c.want.red && got.green == c.want.green && got.blue == c.want.blue)
        << c.name << " " << c.number;
  }
}

TEST_F(Specs, PatternsByName) {
  uint8_t pat[8] = {};
  std::string dashed = Counted("dashed"), none = Counted("Plaid");
  ASSERT_TRUE(LookupPatternSpec(P(dashed), pat));
  const uint8_t want[8] = {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F};
  EXPECT_EQ(std::memcmp(pat, want, 8), 0);
  EXPECT_FALSE(LookupPatternSpec(P(none), pat));
}

TEST_F(Specs, FontNamesMustBeInstalled) {
  // 77 marks an untouched value: a known font must replace it, and a missing one must leave it.
  int16_t font = 77;
  std::string geneva = Counted("Geneva"), missing = Counted("No Such Face 123");
  EXPECT_TRUE(LookupFontSpec(P(geneva), &font));
  EXPECT_NE(font, 77);
  font = 77;
  EXPECT_FALSE(LookupFontSpec(P(missing), &font));
  EXPECT_EQ(font, 77);
}

}  // namespace
