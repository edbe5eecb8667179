// Base64, quoted-printable, character sets, HTML and URL coding, text
// filters, uuencoded strings, RFC 822 dates and digests, checked against known
// answers and against the standard tools on random data.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "WST/codecs/charsets.h"
#include "WST/codecs/digests.h"
#include "WST/codecs/mime.h"
#include "WST/codecs/rfc822.h"
#include "WST/codecs/test_charsets.h"
#include "WST/codecs/uucode.h"

using namespace wst;

namespace {

// The charset lookup and the zone override are process-wide, so TearDown clears both to keep them
// from reaching later tests.
class WstCodecs : public ::testing::Test {
 protected:
  void SetUp() override { SetCharsetLookup(TestCharsets); }
  void TearDown() override {
    SetCharsetLookup(nullptr);
    SetZoneOffsetForTesting(std::nullopt);
  }
};

// A fixed seed gives the same bytes on every run, so a failure repeats; char(rng()) keeps the low
// eight bits of each draw.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = char(rng());
  return s;
}

// Each byte becomes two lowercase hex digits; b holds the two digits and the terminator.
std::string Hex(std::string_view s) {
  std::string out;
  char b[3];
  for (unsigned char c : s) {
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out;
}

// Runs a python3 snippet with `data` (hexadecimal) in argv[1]; returns stdout.
std::string Python(const std::string& code, std::string_view data) {
  // One script file per test process: ctest runs the tests in parallel.
  const std::string path = ::testing::TempDir() + "wst_py_" + std::to_string(getpid()) + ".py";
  std::ofstream(path) << code;
  // Passing the data as hex keeps NUL bytes, quotes and spaces out of the shell's parsing.
  const std::string cmd = "python3 -W ignore " + path + " " + Hex(data);
  std::string out;
  // When popen fails the result is empty, so the comparison fails instead of the test crashing.
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// Checks for python3 and every module the snippets import; without them the comparison tests skip
// rather than fail.
bool HavePython() { return std::system("python3 -c 'import binascii,quopri,email.utils,hashlib' 2>/dev/null") == 0; }

}  // namespace

TEST_F(WstCodecs, Base64KnownAnswers) {
  // The second argument 1 adds "=" padding and 0 leaves it off.
  EXPECT_EQ(Base64Encode("abcd", 0), "YWJjZA");
  EXPECT_EQ(Base64Encode("abcd", 1), "YWJjZA==");
  EXPECT_EQ(Base64Encode("abcde", 1), "YWJjZGU=");
  EXPECT_EQ(Base64Encode("", 1), "");
  // 24501 bytes is over the encoder's limit and gives empty text; 24500 bytes unpadded gives 24500
  // * 4 / 3 + 1 = 32667 characters, since the two leftover bytes need three.
  EXPECT_EQ(Base64Encode(std::string(24501, 'x'), 1), "");
  EXPECT_EQ(Base64Encode(std::string(24500, 'x'), 0).size(), 24500u * 4 / 3 + 1);
  // Spaces and CR inside the text are skipped.
  EXPECT_EQ(Base64Decode("YW Jj\rZA=="), "abcd");
  // One character cannot make a byte, so nothing is produced.
  EXPECT_EQ(Base64Decode("Y"), "");
  // Bytes outside the alphabet, and a leading "=" or "*", are skipped rather than ending the
  // decode.
  EXPECT_EQ(Base64Decode("\x80\xff=*YWJj"), "abc");
}

TEST_F(WstCodecs, Base64AgreesWithPython) {
  if (!HavePython()) GTEST_SKIP() << "python3 missing";
  // One byte needs "==" padding, two need "=", and 24000 is a multiple of 3 and under the size
  // limit.
  for (size_t n : {1u, 2u, 24000u}) {
    const std::string data = RandomBytes(n, unsigned(n));
    const std::string ours = Base64Encode(data, 1);
    EXPECT_EQ(ours,
              Python("import sys,base64;print(base64.b64encode(bytes.fromhex(sys.argv[1])).decode(),end='')", data));
    // Python's output with line breaks every 76 characters decodes the same.
    const std::string mime = Python(
        "import sys,base64;print(base64.encodebytes(bytes.fromhex(sys.argv[1])).decode(),end='')", data);
    EXPECT_EQ(Base64Decode(mime), data);
  }
}

TEST_F(WstCodecs, QuotedPrintableKnownAnswers) {
  EXPECT_EQ(QpEncode("a=b", 1), "a=3Db");
  // Whitespace before a line end is escaped, both before CR LF and before a lone CR.
  EXPECT_EQ(QpEncode("a \r\nb\t\r", 1), "a=20\r\nb=09\r");
  // A soft break "=\r\n" is placed after 75 characters, so the line with its "=" is 76 long.
  EXPECT_EQ(QpEncode(std::string(80, 'x'), 1), std::string(75, 'x') + "=\r\n" + std::string(5, 'x'));
  EXPECT_EQ(QpEncode("\x8E", 0), "=E9");  // Mac Roman e-acute as ISO-8859-1
  EXPECT_EQ(QpEncode("\x8E", 1), "=8E");
  EXPECT_EQ(QpDecode("x=3D=\r\ny", 1), "x=y");
  // Lowercase hex is accepted, an invalid escape "=ZZ" is kept as it is, "=\r" is a soft break and
  // dropped, but "=\n" stays.
  EXPECT_EQ(QpDecode("=4a=ZZ=\ra=\n", 1), "J=ZZa=\n");
  EXPECT_EQ(QpDecode("=E9", 0), "\x8E");
  // Escapes cut short at the end of the text are kept literally.
  EXPECT_EQ(QpDecode("=", 1), "=");
  EXPECT_EQ(QpDecode("=4", 1), "=4");
}

TEST_F(WstCodecs, QuotedPrintableLinesStayShortAfterTextLineBreaks) {
  // The byte before a text CR may reach column 76; later lines must still
  // break at 76 characters.
  const std::string text = std::string(75, 'a') + "b\r\n" + std::string(200, 'c');
  const std::string enc = QpEncode(text, 1);
  size_t start = 0;
  while (start < enc.size()) {
    size_t end = enc.find("\r\n", start);
    if (end == std::string::npos) end = enc.size();
    EXPECT_LE(end - start, 76u) << "line at " << start;
    // Adding 2 skips the CR LF; the text's own CR LF also splits lines here.
    start = end + 2;
  }
  EXPECT_EQ(QpDecode(enc, 1), text);
}

TEST_F(WstCodecs, QuotedPrintableAgreesWithPython) {
  if (!HavePython()) GTEST_SKIP() << "python3 missing";
  std::string text = RandomBytes(3000, 7);
  // Each 37th position becomes CR LF, so the random data mixes hard line breaks with bytes that
  // need escaping.
  for (size_t i = 0; i < text.size(); i += 37) text[i] = '\r';
  for (size_t i = 1; i < text.size(); i += 37) text[i] = '\n';
  const std::string ours = QpEncode(text, 1);
  EXPECT_EQ(
      Python("import sys,quopri;sys.stdout.buffer.write(quopri.decodestring(bytes.fromhex(sys.argv[1])))", ours),
      text);
  // Python's soft breaks end in a bare LF; rewriting them to "=\r\n" makes them soft breaks for
  // QpDecode, while 500 letters force breaks and "\xff" and "=" force escapes.
  const std::string theirs = Python(
      "import sys,quopri;sys.stdout.buffer.write(quopri.encodestring(bytes.fromhex(sys.argv[1])).replace(b'=\\n', b'=\\r\\n'))",
      std::string(500, 'q') + "\xff=x");
  EXPECT_EQ(QpDecode(theirs, 1), std::string(500, 'q') + "\xff=x");
}

TEST_F(WstCodecs, CharsetTables) {
  EXPECT_EQ(MacToIso("\x8E"
                     "a",
                     1),
            "\xE9"
            "a");
  EXPECT_EQ(IsoToMac("\xE9", 0), "\x8E");  // 0 means table 1
  EXPECT_EQ(MacToIso("\x8E", 2), "\x8E");  // missing table: unchanged
  // With no lookup installed, mode 0 no longer maps through a table, so 0x8E stays =8E.
  SetCharsetLookup(nullptr);
  EXPECT_EQ(QpEncode("\x8E", 0), "=8E");
}

TEST_F(WstCodecs, HtmlEncode) {
  struct Case {
    std::string in;
    int mode;
    std::string out;
  } cases[] = {
      {"\x8E", 0, "&eacute;"},      {"\x8E", 1, "&eacute;"},
      {"a<b&c", 0, "a&lt;b&amp;c"}, {"a<b&c", 1, "a<b&c"},
      {"a & b", 1, "a &amp; b"},    {"\xB2", 0, "&lt;="},
      {"\xD2q\xD5", 0, "&quot;q'"}, {"\xAA\xC9\xCE", 0, "(TM)...OE"},
      {"\xE1", 0, "&#183;"},  // middle dot: no entity, ISO byte as a number
  };
  for (const Case& c : cases) EXPECT_EQ(HtmlEncode(c.in, c.mode), c.out) << c.in << " mode " << c.mode;
}

TEST_F(WstCodecs, HtmlDecode) {
  struct Case {
    std::string in;
    int mode;
    std::string out;
  } cases[] = {
      {"&eacute;&#233;", 0, "\x8E\x8E"},
      {"&lt;&amp;", 1, "&lt;&amp;"},
      {"&lt;&amp;&quot;&gt;", 0, "<&\">"},
      {"&amp;lt;", 0, "<"},
      {"<b>x</b>", 2, "x"},
      {"&#65x&#66", 1, "AxB"},  // the character ending the digits is kept
      {"&#300;&#", 1, "&#300;&#"},
      {"&sup2;&times;&brvbar;", 1, "2x|"},
      {"&#99999999999999999999;", 1, "&#99999999999999999999;"},
  };
  for (const Case& c : cases) EXPECT_EQ(HtmlDecode(c.in, c.mode), c.out) << c.in << " mode " << c.mode;
}

TEST_F(WstCodecs, UrlCoding) {
  // Modes 0 and 2 give form coding with "+" and an escaped "/"; mode 1 gives "%20", keeps "/" and
  // maps Mac Roman to ISO; mode 7 changes nothing.
  EXPECT_EQ(UrlEncode("a b/c", 0), "a+b%2Fc");
  EXPECT_EQ(UrlEncode("a b/c", 1), "a%20b/c");
  EXPECT_EQ(UrlEncode("a b/c", 2), "a+b%2Fc");
  EXPECT_EQ(UrlEncode("\x8E<%", 1), "%E9%3C%25");
  EXPECT_EQ(UrlEncode("a b", 7), "a b");
  EXPECT_EQ(UrlDecode("a+b%2fc", 0), "a b/c");
  EXPECT_EQ(UrlDecode("a+b%2fc", 1), "a+b/c");
  // "%e9" maps from ISO back to Mac Roman 0x8E, while "%G1" and a trailing "%" stay as they are.
  EXPECT_EQ(UrlDecode("%2B%e9%G1%", 0), "+\x8E%G1%");
}

TEST_F(WstCodecs, TextFilters) {
  struct Case {
    std::string in;
    uint32_t filters;
    std::string out;
  } cases[] = {
      {"a\r\nb", 0x4, "a\r\n\nb"},
      {"a\r\n\r\nb\r", 0x8, "a\r\rb\r"},
      {"\x8E", 0x1, "\xE9"},
      {"<\x8E>", 0x10 | 0x40, "<&eacute;>"},  // only the last conversion of a group counts
      {"abcd", 0x80, "YWJjZA"},
      {"abcd", 0x80 | 0x100, "i\xB7\x1D"},  // decoding wins over encoding
      {"a=b", 0x200, "a=3Db"},
      {"x", 0, "x"},
  };
  for (const Case& c : cases) {
    std::string t = c.in;
    ApplyTextFilters(t, c.filters);
    EXPECT_EQ(t, c.out) << std::hex << c.filters;
  }
}

TEST_F(WstCodecs, UuencodeStrings) {
  // The count character is 32 + 3 = '#', then four characters for the three bytes, then CR.
  EXPECT_EQ(UuencodeString("Cat"), "#0V%T\r");
  // 181 bytes is over the limit, so the result is empty; 180 is the largest size that encodes.
  EXPECT_EQ(UuencodeString(std::string(181, 'x')), "");
  // 45 bytes make one line: a count character, 60 encoded characters and CR, 62 in all.
  EXPECT_EQ(UuencodeString(std::string(45, 'x')).size(), 62u);
  // Six-bit values of 0 are written as a backquote, not a space.
  EXPECT_EQ(UuencodeString(std::string(3, '\0')), "#````\r");
  EXPECT_EQ(UudecodeString("#0V%T\r"), "Cat");
  EXPECT_EQ(UudecodeString("#0V%T"), "");                      // no CR after the line
  EXPECT_EQ(UudecodeString("a0V%T\r"), "");                    // count 65
  EXPECT_EQ(UudecodeString("#0V%T\n"), "");                    // LF alone
  EXPECT_EQ(UudecodeString("#0V\r"), std::string("C`\0", 3));  // short line: the rest counts as 0
  // Several lines give all their bytes.
  const std::string data = RandomBytes(180, 3);
  EXPECT_EQ(UudecodeString(UuencodeString(data)), data);
}

TEST_F(WstCodecs, Rfc822Dates) {
  SetZoneOffsetForTesting(3600);
  CalendarDate d{1998, 1, 5, 9, 3, 7};
  const uint32_t s = CalendarToSeconds(d);
  // Mode 1 prints the seconds unchanged with GMT; with an offset of 3600, mode 0 shows 10:03:07
  // +0100.
  EXPECT_EQ(SecondsToRfc822(s, 1), "Mon, 5 Jan 1998 09:03:07 GMT");
  EXPECT_EQ(SecondsToRfc822(s, 0), "Mon, 5 Jan 1998 10:03:07 +0100");
  SetZoneOffsetForTesting(-5 * 3600);
  EXPECT_EQ(SecondsToRfc822(s, 0), "Mon, 5 Jan 1998 04:03:07 -0500");
  SetZoneOffsetForTesting(0);
  EXPECT_EQ(SecondsToRfc822(s, 0), "Mon, 5 Jan 1998 09:03:07 GMT");

  SetZoneOffsetForTesting(3600);
  // 09:03:07 at +0100 is 08:03:07 GMT, one hour before s.
  EXPECT_EQ(Rfc822ToSeconds("Mon, 05 Jan 1998 09:03:07 +0100", 0), s - 3600);
  // EST adds 18000 seconds, so 09:03 becomes 14:03 GMT; the two-digit year reads as 1998.
  EXPECT_EQ(Rfc822ToSeconds("5 Jan 98 09:03 EST", 0), CalendarToSeconds({1998, 1, 5, 14, 3, 0}));
  // A lowercase month matches, and "-0030" adds 1800 seconds.
  EXPECT_EQ(Rfc822ToSeconds("Mon, 5 jan 1998 09:03:07 -0030", 0), s + 1800);
  EXPECT_EQ(Rfc822ToSeconds("no digits", 0), 0u);
  EXPECT_EQ(Rfc822ToSeconds("", 0), 0u);
  // Twelve characters are local time, so the offset of 3600 is subtracted; with "Z" the text is
  // GMT.
  EXPECT_EQ(Rfc822ToSeconds("980105090307", 1), s - 3600);
  EXPECT_EQ(Rfc822ToSeconds("980105090307Z", 1), s);
  EXPECT_EQ(SecondsToCalendar(Rfc822ToSeconds("390105000000Z", 1)).year, 2039);
  EXPECT_EQ(SecondsToCalendar(Rfc822ToSeconds("400105000000Z", 1)).year, 1940);

  // Mode 1 converts to GMT one way and not back.
  const uint32_t secs = DateTimeToSeconds(5, 1, 1998, 9 * 3600, 1);
  int16_t day, month, year;
  int32_t time;
  // DateTimeToSeconds mode 1 subtracts 3600, and SecondsToDateTime mode 1 adds nothing back, so
  // 09:00 returns as 08:00.
  SecondsToDateTime(secs, 1, day, month, year, time);
  EXPECT_EQ(day, 5);
  EXPECT_EQ(month, 1);
  EXPECT_EQ(year, 1998);
  EXPECT_EQ(time, 8 * 3600);
}

TEST_F(WstCodecs, Rfc822AgreesWithPython) {
  if (!HavePython()) GTEST_SKIP() << "python3 missing";
  SetZoneOffsetForTesting(-7 * 3600);
  const uint32_t s = CalendarToSeconds({2026, 12, 15, 3, 4, 5});
  const std::string text = SecondsToRfc822(s, 0);
  // Python reads our text as the same instant.
  const std::string unixSecs = Python(
      "import sys,email.utils;print(int(email.utils.parsedate_to_datetime(bytes.fromhex(sys.argv[1]).decode()).timestamp()),end='')",
      text);
  // 2082844800 is the number of seconds from 1 January 1904 to 1 January 1970 (24107 days); Python
  // reads the "-0700" text as the same instant.
  EXPECT_EQ(std::stoll(unixSecs), int64_t(s) - 2082844800);
  // Python's "GMT" ending makes no correction, so the text reads back as s.
  const std::string theirs = Python(
      "import sys,email.utils;print(email.utils.formatdate(int(bytes.fromhex(sys.argv[1]).decode()),usegmt=True),end='')",
      std::to_string(int64_t(s) - 2082844800));
  EXPECT_EQ(Rfc822ToSeconds(theirs, 0), s);
}

TEST_F(WstCodecs, DigestKnownAnswers) {
  const uint32_t md5 = Md5Open();
  // Two Md5Add calls give the digest of "abc", so input builds up across calls.
  Md5Add(md5, "a");
  Md5Add(md5, "bc");
  EXPECT_EQ(Md5Close(md5, 1), "900150983cd24fb0d6963f7d28e17f72");
  const uint32_t raw = Md5Open();
  Md5Add(raw, "abc");
  // Format 0 returns the 16 raw bytes, shown here as hex.
  EXPECT_EQ(Hex(Md5Close(raw, 0)), "900150983cd24fb0d6963f7d28e17f72");

  struct Case {
    int32_t algorithm, format;
    std::string out;
  } cases[] = {
      {kDigestSha1, 0, "A9993E36 4706816A BA3E2571 7850C26C 9CD0D89D"},
      {kDigestSha1, 1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {kDigestMd2, 1, "da853b0d3f88d99b30283a69e6ded6bb"},
      {kDigestMd5, 1, "900150983cd24fb0d6963f7d28e17f72"},
      {kDigestRipemd160, 1, "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
      {kDigestMd5, 2, ""},
  };
  for (const Case& c : cases) {
    const uint32_t ctx = DigestOpen(c.algorithm);
    ASSERT_NE(ctx, 0u);
    DigestAdd(ctx, "abc");
    EXPECT_EQ(DigestClose(ctx, c.format), c.out) << c.algorithm;
  }
  EXPECT_EQ(Md2(""), std::string("\x83\x50\xe5\xa3\xe2\x4c\x15\x3d\xf2\x27\x5c\x9f\x80\x69\x27\x73", 16));
  // An unknown algorithm id gives context 0.
  EXPECT_EQ(DigestOpen(3), 0u);
  // Ids of closed, unknown or other-family contexts are ignored.
  const uint32_t ctx = DigestOpen(kDigestMd5);
  // A DigestOpen context is not accepted by the Md5 calls, so "x" is never added and the digest is
  // that of empty input; a second close returns empty text and every context is released.
  Md5Add(ctx, "x");
  EXPECT_EQ(Md5Close(ctx, 1), "");
  EXPECT_EQ(DigestClose(ctx, 1), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(DigestClose(ctx, 1), "");
  EXPECT_EQ(OpenDigestContexts(), 0);
}

TEST_F(WstCodecs, DigestsAgreeWithHashlib) {
  if (!HavePython()) GTEST_SKIP() << "python3 missing";
  const std::string data = RandomBytes(60000, 11);
  const std::string expected = Python(
      "import sys,hashlib;d=bytes.fromhex(sys.argv[1]);print(' '.join(hashlib.new(n,d).hexdigest() for n in "
      "('sha1','md5')),end='')",
      data);
  std::string ours;
  for (int32_t a : {kDigestSha1, kDigestMd5}) {
    const uint32_t ctx = DigestOpen(a);
    // Chunks of 7777 bytes are not a multiple of 64, so the digests must carry partial blocks
    // between calls.
    for (size_t at = 0; at < data.size(); at += 7777) DigestAdd(ctx, std::string_view(data).substr(at, 7777));
    if (!ours.empty()) ours += ' ';
    ours += DigestClose(ctx, 1);
  }
  EXPECT_EQ(ours, expected);
}
