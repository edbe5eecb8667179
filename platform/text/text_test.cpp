/*
 * Tests the text layer: font names resolving to numbers and to installed font files, the fallback
 * when a registered file cannot load, metrics and widths following font, size and style, pen
 * movement and clipping while drawing, and golden images for every style and for TETextBox
 * justification. Each test makes a TestWorld whose port receives the TextFont, MoveTo and
 * DrawString calls and whose pixels GetCPixel and ExpectMatchesGolden read back.
 */
#include "platform/text/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/graphics/golden_test_util.h"

namespace {

// Builds a Pascal string, a length byte followed by the bytes, in one static buffer. Each call
// overwrites the previous result, so a result must be passed straight into the call that uses it.
const unsigned char* P(const char* s) {
  static unsigned char buf[256];
  buf[0] = uint8_t(strlen(s));
  memcpy(buf + 1, s, buf[0]);
  return buf;
}

using World = TestWorld;

// Each case gives a name to look up, the font number expected, a face, and the file that number
// and face should load. Mixed-case names such as "HELVETICA" and "geneva" expect the lookup to
// ignore case.
TEST(Fonts, NamesMapToPinnedFiles) {
  struct Case {
    const char* name;
    int16_t num;
    int16_t face;
    const char* file;
  };
  const Case cases[] = {
      {"geneva", geneva, normal, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
      {"Chicago", systemFont, normal, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
      {"monaco", monaco, normal, "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"},
      {"New York", newYork, bold, "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"},
      {"times", times, normal, "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf"},
      {"HELVETICA", helvetica, italic, "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf"},
      {"courier", courier, bold | italic, "/usr/share/fonts/truetype/liberation2/LiberationMono-BoldItalic.ttf"},
      {"Arial", 1000, normal, "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"},
  };
  for (const Case& c : cases) {
    // Checking that the file exists first makes a missing package fail with this message rather
    // than with a confusing path mismatch.
    ASSERT_TRUE(std::filesystem::exists(c.file)) << c.file << " (install the font packages)";
    // Starting at -1 catches a GetFNum that leaves the output unwritten.
    int16_t num = -1;
    GetFNum(P(c.name), &num);
    EXPECT_EQ(num, c.num) << c.name;
    EXPECT_EQ(FontFileFor(num, c.face), c.file) << c.name;
  }
  // Starting at 77 shows that an unknown name writes 0 rather than leaving the value alone.
  int16_t num = 77;
  GetFNum(P("No Such Font"), &num);
  EXPECT_EQ(num, 0);
  EXPECT_FALSE(FindFontNumber("No Such Font", &num));
  Str255 name;
  GetFontName(systemFont, name);
  // The name comes back as a Pascal string, so the bytes after the length byte are compared.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Chicago");
}

TEST(Fonts, UnloadableFileFallsBackToTheSystemFace) {
  RegisterFontFile(2000, "Broken", "/nonexistent/broken.ttf");
  EXPECT_EQ(FontFileFor(2000, normal), FontFileFor(systemFont, normal));
  World w(40, 20);
  TextFont(2000);
  TextSize(12);
  int16_t broken = StringWidth(P("Hello"));
  TextFont(systemFont);
  EXPECT_EQ(broken, StringWidth(P("Hello")));
  // Equal widths mean the broken font measured with the system face, and a positive width shows
  // that it measured anything at all.
  EXPECT_GT(broken, 0);
}

TEST(Text, MetricsAndWidthsFollowFontSizeAndStyle) {
  World w(10, 10);
  TextFont(geneva);
  TextSize(12);
  FontInfo fi;
  GetFontInfo(&fi);
  EXPECT_GT(fi.ascent, 8);
  EXPECT_GT(fi.descent, 1);
  EXPECT_GE(fi.leading, 0);
  EXPECT_GE(fi.widMax, CharWidth('W'));
  int16_t plain = StringWidth(P("Hello"));
  // Offset 2 and length 5 pick "Hello" out of "xxHelloyy", so it must measure the same as the
  // whole string.
  EXPECT_EQ(plain, TextWidth("xxHelloyy", 2, 5));
  TextFace(condense);
  // Condense takes one pixel from each character and extend adds one, so five characters give
  // plain - 5 and plain + 5.
  EXPECT_EQ(StringWidth(P("Hello")), plain - 5);
  TextFace(extend);
  EXPECT_EQ(StringWidth(P("Hello")), plain + 5);
  TextFace(bold);
  EXPECT_GT(StringWidth(P("Hello")), plain);
  TextFace(normal);
  TextSize(24);
  // Doubling the size from 12 to 24 must give more than one and a half times the 12-point width.
  EXPECT_GT(StringWidth(P("Hello")), plain * 3 / 2);
  // Monaco is fixed width; Mac Roman bytes above 127 have glyphs.
  TextFont(monaco);
  TextSize(12);
  EXPECT_EQ(CharWidth('i'), CharWidth('W'));
  EXPECT_EQ(CharWidth(0x8A /* a umlaut */), CharWidth('a'));
}

TEST(Text, DrawingMovesThePenAndHonoursTheClip) {
  World w(100, 30);
  TextFont(geneva);
  TextSize(12);
  MoveTo(5, 20);
  DrawString(P("Hi there"));
  Point pen;
  GetPen(&pen);
  EXPECT_EQ(pen.h, 5 + StringWidth(P("Hi there")));
  bool inked = false;
  for (int16_t v = 0; v < 30; ++v)
    for (int16_t h = 0; h < 100; ++h) {
      RGBColor c;
      GetCPixel(h, v, &c);
      // Any pixel whose red is below half counts as ink from the string.
      inked |= c.red < 0x8000;
    }
  EXPECT_TRUE(inked);
  // Clipped away entirely: nothing drawn.
  World w2(100, 30);
  // An empty clip rectangle in a fresh world means every pixel must stay white.
  Rect none{0, 0, 0, 0};
  ClipRect(&none);
  TextFont(geneva);
  MoveTo(5, 20);
  DrawString(P("Hi there"));
  for (int16_t v = 0; v < 30; ++v)
    for (int16_t h = 0; h < 100; ++h) {
      RGBColor c;
      GetCPixel(h, v, &c);
      ASSERT_EQ(c.red, 0xFFFF);
    }
}

TEST(GoldenText, EveryStyle) {
  World w(200, 170);
  TextFont(geneva);
  TextSize(12);
  const int16_t faces[] = {
      normal, bold, italic, underline, outline, shadow, condense, extend, bold | italic | underline};
  int16_t y = 15;
  for (int16_t f : faces) {
    TextFace(f);
    MoveTo(4, y);
    DrawString(P("Quick fox \x8A\x8E 0123"));
    // Nine faces at 18-pixel steps from 15 put the last baseline at 159, inside the 170-pixel
    // world.
    y = int16_t(y + 18);
  }
  ExpectMatchesGolden(w.w, "text", "styles");
}

TEST(GoldenText, TextBoxJustifications) {
  World w(240, 160);
  TextFont(times);
  TextSize(12);
  const char* text = "The quick brown fox jumps over the lazy dog.\rNew line after a return.";
  const int16_t just[] = {teFlushLeft, teCenter, teFlushRight};
  int16_t top = 2;
  for (int16_t j : just) {
    // Boxes 46 high at 52-pixel steps leave a 6-pixel gap for each frame, and the last box ends at
    // 152 within the 160-pixel world.
    Rect box{top, 10, int16_t(top + 46), 150};
    TETextBox(text, int32_t(strlen(text)), &box, j);
    Rect outline = box;
    InsetRect(&outline, -1, -1);
    FrameRect(&outline);  // just outside the box; the text must stay inside it
    top = int16_t(top + 52);
  }
  ExpectMatchesGolden(w.w, "text", "textbox");
}

}  // namespace
