/*
 * Checks the counted-string helpers and the Mac Roman text functions with gtest. The cases cover
 * number round trips, the StringToNum parsing rules, the 255-byte cut in build, copy and append,
 * and RelString, EqualString and RelText against a table of expected orders. They also check that
 * RelText is a consistent order in all four case and diacritic modes, and test upper-casing and
 * UTF-8 conversion both ways. Test text is written as UTF-8 and turned into Mac Roman bytes by M
 * before use, and P turns a counted string back into a std::string so it can be compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/strings/macroman.h"
#include "platform/strings/pstrings.h"

namespace {

std::string P(ConstStringPtr s) { return PStrToString(s); }

// Mac Roman bytes from UTF-8 test text.
std::string M(const char* utf8) { return Utf8ToMacRoman(utf8); }

TEST(CountedStrings, NumberConversions) {
  Str255 s;
  // Each number goes to text and back again, including both ends of the int32_t range.
  for (auto [n, text] : std::vector<std::pair<int32_t, std::string>>{
           {0, "0"}, {-1, "-1"}, {1234567, "1234567"}, {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}}) {
    NumToString(n, s);
    EXPECT_EQ(P(s), text);
    // 99 is not among the expected values, so a StringToNum that wrote nothing would fail the
    // check.
    int32_t back = 99;
    StringToNum(s, &back);
    EXPECT_EQ(back, n) << text;
  }
  // Sign, digits, and a stop at the first non-digit without error; wrap on overflow.
  for (auto [text, n] : std::vector<std::pair<std::string, int32_t>>{{"", 0},
                                                                     {"+12", 12},
                                                                     {"-34x7", -34},
                                                                     {"abc", 0},
                                                                     {"-", 0},
                                                                     {" 5", 0},
                                                                     {"12.5", 12},
                                                                     {"2147483648", INT32_MIN},
                                                                     {"4294967297", 1}}) {
    // "4294967297" is 2^32 + 1 and wraps to 1, and "2147483648" wraps to INT32_MIN. A leading
    // blank is not a digit, so " 5" gives 0.
    PStrFromString(s, text);
    int32_t v = 99;
    StringToNum(s, &v);
    EXPECT_EQ(v, n) << text;
  }
}

TEST(CountedStrings, BuildCopyAppendCutAt255) {
  Str255 a, b;
  // 300 bytes are cut to 255.
  PStrFromString(a, std::string(300, 'x'));
  EXPECT_EQ(a[0], 255);
  PStrFromC(b, "abc");
  // The source and the destination are the same buffer here.
  PStrAppend(b, b);  // appending a string to itself
  EXPECT_EQ(P(b), "abcabc");
  PStrFromString(a, std::string(250, 'y'));
  // Only 5 bytes of room remain after 250, so only "01234" is kept.
  PStrAppendC(a, "0123456789");
  EXPECT_EQ(P(a), std::string(250, 'y') + "01234");
  // The arguments go source first, so this copies b into a.
  PStrCopy(b, a);
  EXPECT_TRUE(PStrEqual(a, b));
  // A null C string gives a counted string of length zero.
  PStrFromC(a, nullptr);
  EXPECT_EQ(a[0], 0);
}

// One ordering case: two UTF-8 words, the two sensitivity flags, and the expected RelString result
// of -1, 0 or 1.
struct OrderCase {
  const char* a;
  const char* b;
  bool caseSens, diacSens;
  int expected;
};

TEST(MacRomanText, OrderingTable) {
  const OrderCase cases[] = {
      {"apple", "apple", true, true, 0},
      {"apple", "APPLE", false, false, 0},
      {"apple", "APPLE", true, false, 1},  // upper case first
      {"Apple", "apple", true, true, -1},
      {"été", "ete", false, false, 0},  // diacritics ignored
      {"été", "ete", false, true, 1},   // plain letter before accented
      {"été", "Été", false, true, 0},
      {"été", "Été", true, true, 1},
      {"Äpfel", "apple", false, false, -1},  // Ä sorts as A, next to its base letter
      {"Äpfel", "Azur", false, true, -1},    // not after Z as byte order would put it
      {"cote", "côte", true, true, -1},
      {"côte", "coté", false, true, 1},  // first differing diacritic decides
      {"ab", "abc", false, false, -1},
      {"abc", "ab", true, true, 1},
      {"b", "Ab", false, false, 1},
      {"Zebra", "apple", true, true, 1},  // letters first, case only breaks ties
      {"i", "\xC4\xB1", true, true, -1},  // i and dotless i are distinct when sensitive
      {"i", "\xC4\xB1", false, false, 0},
  };
  // Each case is checked in both directions for antisymmetry, against EqualString, and through
  // RelText on the raw bytes, which must give the same answer.
  for (const auto& c : cases) {
    std::string a = M(c.a), b = M(c.b);
    Str255 pa, pb;
    PStrFromString(pa, a);
    PStrFromString(pb, b);
    EXPECT_EQ(RelString(pa, pb, c.caseSens, c.diacSens), c.expected)
        << c.a << " vs " << c.b << " case " << c.caseSens << " diac " << c.diacSens;
    EXPECT_EQ(RelString(pb, pa, c.caseSens, c.diacSens), -c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(EqualString(pa, pb, c.caseSens, c.diacSens), c.expected == 0);
    EXPECT_EQ(RelText(a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), c.caseSens, c.diacSens), c.expected);
  }
}

TEST(MacRomanText, OrderingIsATotalOrderForSorting) {
  std::vector<std::string> words;
  for (const char* w : {"apple", "Apple", "APPLE", "äpfel", "Äpfel", "apfel", "azur", "b", "B", "é",  "e",
                        "E",     "É",     "ë",     "ee",    "",      "1",     "ß",    "æ", "Æ", "zz", "œuvre"})
    words.push_back(M(w));
  for (int mode = 0; mode < 4; ++mode) {
    // Bit 0 of mode turns case sensitivity on and bit 1 turns diacritic sensitivity on, so all
    // four combinations run.
    bool cs = mode & 1, ds = mode & 2;
    auto rel = [&](const std::string& x, const std::string& y) {
      return RelText(x.data(), int32_t(x.size()), y.data(), int32_t(y.size()), cs, ds);
    };
    for (const auto& x : words)
      for (const auto& y : words) {
        ASSERT_EQ(rel(x, y), -rel(y, x));
        for (const auto& z : words)
          if (rel(x, y) <= 0 && rel(y, z) <= 0) {
            ASSERT_LE(rel(x, z), 0) << x << y << z;
          }
      }
    // Long runs compare past 255 bytes.
    std::string longA(300, 'a'), longB = longA;
    // RelText takes an int32_t length, so these 300-byte runs differ only at byte 280, past any
    // counted-string limit.
    longB[280] = 'b';
    EXPECT_EQ(rel(longA, longB), -1);
  }
}

TEST(MacRomanText, UpperCasingAccentedLetters) {
  std::string s = M("àéîõüÿæøœçñß abc");
  // ß has no single-byte capital, so it stays as it is while the other accented letters gain their
  // capitals.
  UppercaseText(s.data(), int16_t(s.size()));
  EXPECT_EQ(MacRomanToUtf8(s), "ÀÉÎÕÜŸÆØŒÇÑß ABC");

  Str255 p;
  PStrFromString(p, M("déjà vu ÿ"));
  // With true, diacritics are kept. With false, they are stripped from letters that have them,
  // while ø becomes Ø with its stroke kept.
  UpperString(p, true);
  EXPECT_EQ(PStrToUtf8(p), "DÉJÀ VU Ÿ");
  PStrFromString(p, M("déjà vu Åø"));
  UpperString(p, false);
  EXPECT_EQ(PStrToUtf8(p), "DEJA VU AØ");
}

TEST(MacRomanText, Utf8RoundTripOfEveryByte) {
  std::string all;
  // All 256 byte values must survive the trip to UTF-8 and back, and the lossless flag must come
  // back true.
  for (int i = 0; i < 256; ++i) all += char(i);
  bool lossless = false;
  std::string back = Utf8ToMacRoman(MacRomanToUtf8(all), &lossless);
  EXPECT_TRUE(lossless);
  EXPECT_EQ(back, all);
  EXPECT_EQ(MacRomanToUtf8(M("Gridora\xE2\x84\xA2")), "Gridora™");
  EXPECT_EQ(MacRomanToUnicode(0xAA), U'\u2122');
  EXPECT_EQ(UnicodeToMacRoman(U'\u20AC'), 0xDB);
}

TEST(MacRomanText, Utf8ThatMacRomanCannotHoldBecomesQuestionMarks) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\xE4\xB8\xAD"
       "b",
       "a?b"},                  // CJK character Mac Roman lacks
      {"\xFF", "?"},            // invalid lead byte
      {"x\xC3", "x?"},          // truncated sequence
      {"\xC0\x80", "??"},       // overlong form
      {"\xED\xA0\x80", "???"},  // surrogate
      {"\x80"
       "A",
       "?A"},                     // stray continuation byte
      {"\xF0\x9F\x98\x80", "?"},  // emoji
  };
  for (const auto& [in, out] : cases) {
    // The flag starts true, so the check sees each conversion clear it.
    bool lossless = true;
    EXPECT_EQ(Utf8ToMacRoman(in, &lossless), out);
    EXPECT_FALSE(lossless);
  }
}

}  // namespace
