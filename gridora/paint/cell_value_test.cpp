/*
 * Checks two paint helpers with table-driven cases. ApplyPlaceholderFormat copies a counted value
 * into the '#' slots of a counted format, working from the right, and pads the slots the value
 * does not reach. PictureDestination places a picture of a given size in a cell rectangle for each
 * display mode. Strings go in and come out as length-prefixed bytes, and every failing case prints
 * its inputs or the rectangle it got.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gridora/paint/paint.h"
#include "gridora/records/column_formats.h"

using namespace gridora;

namespace {

// Builds a counted string: one leading byte holding the length, then the characters. Every test
// string here is short enough for that single byte.
std::string Counted(const char* s) { return std::string(1, char(std::strlen(s))) + s; }
const unsigned char* P(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

TEST(PlaceholderFormat, FillsFromTheRightAndPadsWithNonBreakingSpaces) {
  // The single padding byte expected in slots the value does not reach, for example the six
  // leading slots when the four characters 1234 fill a ten-slot phone format.
  const std::string nbsp = "\xCA";
  struct Case {
    const char* value;
    const char* format;
    std::string want;
  } cases[] = {
      {"1234", "(###) ###-####", "(" + nbsp + nbsp + nbsp + ") " + nbsp + nbsp + nbsp + "-1234"},
      {"5551234567", "(###) ###-####", "(555) 123-4567"},
      {"ab", "##", "ab"},
      {"abcdef", "##-##", "cd-ef"},  // a longer value keeps its last characters
      {"x", "no placeholders", "no placeholders"},
      {"", "###", ""},  // an empty value gives an empty result
  };
  for (const auto& c : cases) {
    std::string value = Counted(c.value), format = Counted(c.format);
    // Zero-filled so that no stale bytes show. 256 bytes hold any counted result of up to 255
    // characters.
    unsigned char out[256] = {};
    ApplyPlaceholderFormat(P(value), P(format), out);
    // Reads the result back as a counted string: out[0] is its length and the characters start at
    // out + 1.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), c.want) << c.value << " in " << c.format;
  }
}

TEST(PictureDestination, FourModes) {
  const Rect cell = {10, 20, 70, 120};  // 100 wide, 60 high
  // Display mode, picture width and height, and the expected destination as top, left, bottom,
  // right.
  struct Case {
    int mode, pw, ph;
    Rect want;
  } cases[] = {
      {1, 20, 10, {35, 60, 45, 80}},                                       // centred at natural size
      {1, 200, 100, {-10, -30, 90, 170}}, {2, 20, 10, {10, 20, 70, 120}},  // stretched to the cell
      {3, 20, 10, {10, 20, 20, 40}},                                       // smaller: natural size
      {3, 200, 100, {10, 20, 60, 120}},                                    // wider: shrunk to the width
      {3, 50, 300, {10, 20, 70, 30}},                                      // taller: shrunk to the height
      {0, 30, 40, {10, 20, 50, 50}},                                       // natural at the top-left
      {7, 30, 40, {10, 20, 50, 50}},
  };
  // Worked case: mode 1 with a 20x10 picture in the 100x60 cell gives left 20 + (100 - 20) / 2 =
  // 60 and top 10 + (60 - 10) / 2 = 35, so {35, 60, 45, 80}. Mode 3 with 200x100 halves the
  // picture to 100x50 at the top-left. Modes 0 and 7 expect the same result.
  for (const auto& c : cases) {
    Rect got = PictureDestination(c.mode, c.pw, c.ph, cell);
    EXPECT_TRUE(got.top == c.want.top && got.left == c.want.left && got.bottom == c.want.bottom &&
                got.right == c.want.right)
        << "mode " << c.mode << " " << c.pw << "x" << c.ph << ": " << got.top << "," << got.left << "," << got.bottom
        << "," << got.right;
  }
}

}  // namespace
