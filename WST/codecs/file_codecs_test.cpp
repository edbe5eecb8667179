// BinHex, MacBinary and uuencoded files: round trips through our own coders
// and through macutils and python3, forks and Finder information included.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "WST/codecs/binhex.h"
#include "WST/codecs/macbinary.h"
#include "WST/codecs/uucode.h"
#include "platform/files/files.h"

using namespace wst;

namespace {

// The same size and seed always give the same bytes, so a failing case can be reproduced exactly.
std::string Bytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  // About one byte in seven is forced to 0x90; any other byte takes a second draw from the
  // generator, so a byte uses one or two draws.
  for (char& c : s) c = char(rng() % 7 == 0 ? 0x90 : rng());  // plenty of run markers
  return s;
}

// A file that cannot be opened reads as an empty string, so callers compare contents rather than
// check errors.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
// Asks the shell whether the command exists, so tests needing external tools skip instead of
// failing.
bool Have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) == 0; }
// Returns std::system's raw status; 0 means the command succeeded.
int Shell(const std::string& cmd) { return std::system(cmd.c_str()); }

// The parts a codec must carry across: both forks, the Finder type and creator, and the Finder
// flags.
struct MacFile {
  std::string data, rsrc;
  OSType type = 0, creator = 0;
  uint16_t flags = 0;
};

// Deletes any earlier file (result ignored, so a missing one is fine), then creates it with type
// and creator. The data fork is written, the resource fork only when non-empty, and the flags are
// set by read-modify-write of the Finder info. An ASSERT failing here leaves only this helper, not
// the calling test.
void MakeMacFile(const std::string& path, const MacFile& f) {
  FSSpec spec;
  FSMakeFSSpecFromPath(path.c_str(), &spec);
  FSpDelete(&spec);
  ASSERT_EQ(FSpCreate(&spec, f.creator, f.type, smSystemScript), noErr);
  int16_t ref = 0;
  ASSERT_EQ(FSpOpenDF(&spec, fsRdWrPerm, &ref), noErr);
  int32_t n = int32_t(f.data.size());
  ASSERT_EQ(FSWrite(ref, &n, f.data.data()), noErr);
  FSClose(ref);
  if (!f.rsrc.empty()) {
    ASSERT_EQ(FSpWriteResourceFork(&spec, std::vector<uint8_t>(f.rsrc.begin(), f.rsrc.end())), noErr);
  }
  FInfo info;
  ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
  info.fdFlags = f.flags;
  ASSERT_EQ(FSpSetFInfo(&spec, &info), noErr);
}

// Only the path lookup is checked, with the path in the failure message; the fork and Finder info
// reads are not.
MacFile ReadMacFile(const std::string& path) {
  MacFile f;
  FSSpec spec;
  EXPECT_EQ(FSMakeFSSpecFromPath(path.c_str(), &spec), noErr) << path;
  f.data = ReadFile(path);
  std::vector<uint8_t> rsrc;
  FSpReadResourceFork(&spec, &rsrc);
  f.rsrc.assign(rsrc.begin(), rsrc.end());
  FInfo info;
  FSpGetFInfo(&spec, &info);
  f.type = info.fdType;
  f.creator = info.fdCreator;
  f.flags = info.fdFlags;
  return f;
}

// flagMask lets a test ignore flag bits a codec may change; by default all 16 bits must match.
void ExpectSame(const MacFile& a, const MacFile& b, uint16_t flagMask = 0xFFFF) {
  EXPECT_EQ(a.data, b.data);
  EXPECT_EQ(a.rsrc, b.rsrc);
  EXPECT_EQ(a.type, b.type);
  EXPECT_EQ(a.creator, b.creator);
  EXPECT_EQ(a.flags & flagMask, b.flags & flagMask);
}

// Bits the decoders are expected to clear. Expectations are masked with this, so the sample's
// 0x2100 becomes 0x2000.
constexpr uint16_t kClearedOnDecode = ~uint16_t(0x0001 | 0x0100 | 0x4000);

class WstFileCodecs : public ::testing::Test {
 protected:
  // Each test gets a fresh directory from mkdtemp and a sample of 70000 data bytes and 3000
  // resource bytes. The two forks use seeds 1 and 2, so they differ.
  void SetUp() override {
    char tmpl[] = "/tmp/wst_files_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    sample_.data = Bytes(70000, 1);
    sample_.rsrc = Bytes(3000, 2);
    sample_.type = FourCC("TEXT");
    sample_.creator = FourCC("ttxt");
    sample_.flags = 0x2000 | 0x0100;
  }
  // The directory is single-quoted for the shell; the mkdtemp template holds no quote.
  void TearDown() override { Shell("rm -rf '" + dir_ + "'"); }
  std::string P(const std::string& name) const { return dir_ + "/" + name; }
  std::string dir_;
  MacFile sample_;
};

}  // namespace

TEST_F(WstFileCodecs, BinHexRoundTripKeepsForksAndFinderInfo) {
  // Data sizes cover each position of the last CRC in its 3-byte group.
  for (size_t size : {0u, 1u, 2u, 3u, 200u}) {
    for (bool withRsrc : {false, true}) {
      // Copies sample_ so every case starts unchanged; resize keeps the first size bytes of the
      // random data.
      MacFile f = sample_;
      f.data.resize(size);
      if (!withRsrc) f.rsrc.clear();
      MakeMacFile(P("src"), f);
      ASSERT_EQ(BinHexEncodeFile(P("src"), P("src.hqx")), 0);
      const std::string hqx = ReadFile(P("src.hqx"));
      // rfind at position 0 is a prefix test: the text must start with the banner and end with the
      // closing colon and CR.
      EXPECT_EQ(hqx.rfind("\r(This file must be converted with BinHex 4.0)\r\r:", 0), 0u);
      EXPECT_EQ(hqx.substr(hqx.size() - 2), ":\r");
      // Each CR-terminated line, banner lines included, must be 64 characters or fewer.
      for (size_t at = 0, end; at < hqx.size(); at = end + 1) {
        end = hqx.find('\r', at);
        if (end == std::string::npos) break;
        EXPECT_LE(end - at, 64u);
      }
      ASSERT_EQ(BinHexDecodeFile(P("src.hqx"), P("out")), 0) << size << " rsrc " << withRsrc;
      f.flags &= kClearedOnDecode;
      ExpectSame(ReadMacFile(P("out")), f);
    }
  }
}

TEST_F(WstFileCodecs, BinHexDecodeFailuresAreReported) {
  MakeMacFile(P("src"), sample_);
  ASSERT_EQ(BinHexEncodeFile(P("src"), P("good.hqx")), 0);
  const std::string good = ReadFile(P("good.hqx"));
  // The search from offset 40 skips the leading CR and finds the one after the banner; +2 skips
  // that and the empty line's CR. colon then indexes the ':' opening the encoded body.
  const size_t colon = good.find('\r', 40) + 2;
  std::string flipped = good;
  flipped[colon + 200] = flipped[colon + 200] == 'A' ? 'B' : 'A';  // data fork CRC no longer matches
  std::string badChar = good;
  badChar[colon + 100] = 'o';  // not in the table
  // Each bad text must give a nonzero result: a changed character, one outside the alphabet, the
  // first half of the text, and no BinHex at all.
  const std::string truncated = good.substr(0, good.size() / 2);
  for (const auto& [name, text] :
       {std::pair{"crc", flipped}, {"char", badChar}, {"cut", truncated}, {"none", std::string("hello")}}) {
    WriteFile(P("bad.hqx"), text);
    EXPECT_NE(BinHexDecodeFile(P("bad.hqx"), P("out")), 0) << name;
  }
  // A missing source must give fnfErr specifically, in both directions.
  EXPECT_EQ(BinHexDecodeFile(P("missing.hqx"), P("out")), fnfErr);
  EXPECT_EQ(BinHexEncodeFile(P("missing"), P("out.hqx")), fnfErr);
}

TEST_F(WstFileCodecs, BinHexWithMacutils) {
  if (!Have("hexbin") || !Have("binhex")) GTEST_SKIP() << "macutils missing";
  MakeMacFile(P("src"), sample_);
  // Ours -> hexbin (three-fork output: name.data, name.rsrc, name.info).
  ASSERT_EQ(BinHexEncodeFile(P("src"), P("ours.hqx")), 0);
  // hexbin names its three outputs from the file name stored in our encoding, here src.
  ASSERT_EQ(Shell("cd '" + dir_ + "' && hexbin -3 ours.hqx 2>/dev/null"), 0);
  EXPECT_EQ(ReadFile(P("src.data")), sample_.data);
  EXPECT_EQ(ReadFile(P("src.rsrc")), sample_.rsrc);
  // binhex (which compresses runs) reads MacBinary; ours decodes its text.
  ASSERT_EQ(MacBinaryEncodeFile(P("src"), P("src.bin")), 0);
  ASSERT_EQ(Shell("cd '" + dir_ + "' && binhex src.bin > theirs.hqx 2>/dev/null"), 0);
  ASSERT_EQ(BinHexDecodeFile(P("theirs.hqx"), P("back")), 0);
  MacFile expected = sample_;
  expected.flags &= kClearedOnDecode;
  ExpectSame(ReadMacFile(P("back")), expected);
}

// Expects a 128-byte header and the data fork padded with zeros to a multiple of 128, so 200 bytes
// become 256 with 56 zeros. There is no resource section when that fork is empty. The output file
// itself is typed MACB.
TEST_F(WstFileCodecs, MacBinaryLayout) {
  MacFile f = sample_;
  f.data = std::string(200, 'd');
  f.rsrc.clear();
  MakeMacFile(P("src"), f);
  ASSERT_EQ(MacBinaryEncodeFile(P("src"), P("src.bin")), 0);
  const std::string bin = ReadFile(P("src.bin"));
  ASSERT_EQ(bin.size(), 128u + 256u);
  EXPECT_EQ(bin.substr(128, 200), f.data);
  EXPECT_EQ(bin.substr(328), std::string(56, '\0'));
  EXPECT_EQ(bin[1], 3);
  EXPECT_EQ(bin.substr(2, 3), "src");
  EXPECT_EQ(bin.substr(65, 8), "TEXTttxt");
  EXPECT_EQ(uint8_t(bin[122]), 0x81);
  EXPECT_EQ(ReadMacFile(P("src.bin")).type, FourCC("MACB"));
}

TEST_F(WstFileCodecs, MacBinaryHeaderChecks) {
  MacFile f = sample_;
  MakeMacFile(P("src"), f);
  ASSERT_EQ(MacBinaryEncodeFile(P("src"), P("src.bin")), 0);
  const std::string good = ReadFile(P("src.bin"));
  // The cases are byte 0 nonzero, a name length of 64, and header bytes 101 to 125 zeroed, which
  // must be accepted as MacBinary I. Then one bit of byte 124 flipped, a cut to 100 bytes inside
  // the header, and a cut to 1000 bytes inside the 70000-byte data fork.
  std::string byte0 = good, longName = good, version1 = good, badCrc = good;
  byte0[0] = 1;
  longName[1] = 64;
  for (int i = 101; i <= 125; ++i) version1[i] = 0;  // MacBinary I: no CRC
  badCrc[124] ^= 1;
  for (const auto& [name, bytes, ok] : {std::tuple{"byte0", byte0, false},
                                        {"name", longName, false},
                                        {"v1", version1, true},
                                        {"crc", badCrc, false},
                                        {"short", good.substr(0, 100), false},
                                        {"cut", good.substr(0, 1000), false}}) {
    WriteFile(P("in.bin"), bytes);
    // Clears the previous case's output and its ._out companion so results cannot carry over.
    Shell("rm -f '" + P("out") + "' '" + P("._out") + "'");
    const int32_t result = MacBinaryDecodeFile(P("in.bin"), P("out"));
    if (ok) {
      EXPECT_EQ(result, 0) << name;
      EXPECT_EQ(ReadMacFile(P("out")).data, f.data) << name;
    } else {
      EXPECT_NE(result, 0) << name;
    }
  }
}

TEST_F(WstFileCodecs, MacBinaryRoundTripAndMacutils) {
  MakeMacFile(P("src"), sample_);
  FSSpec spec;
  FSMakeFSSpecFromPath(P("src").c_str(), &spec);
  // Decoding must restore creation 3000000000 and modification 3100000000; the third field is left
  // 0.
  FileDates dates{3000000000u, 3100000000u, 0};
  ASSERT_EQ(FSpSetFileDates(&spec, &dates), noErr);
  ASSERT_EQ(MacBinaryEncodeFile(P("src"), P("src.bin")), 0);
  ASSERT_EQ(MacBinaryDecodeFile(P("src.bin"), P("out")), 0);
  MacFile expected = sample_;
  expected.flags &= kClearedOnDecode;
  ExpectSame(ReadMacFile(P("out")), expected);
  FSSpec outSpec;
  FSMakeFSSpecFromPath(P("out").c_str(), &outSpec);
  FileDates back;
  ASSERT_EQ(FSpGetFileDates(&outSpec, &back), noErr);
  EXPECT_EQ(back.creation, dates.creation);
  EXPECT_EQ(back.modification, dates.modification);

  // The round trip above runs even without macutils; only the interoperability half is skipped.
  if (!Have("macsave") || !Have("hexbin")) GTEST_SKIP() << "macutils missing";
  // macsave reads our stream ...
  ASSERT_EQ(Shell("cd '" + dir_ + "' && macsave -3 < src.bin 2>/dev/null"), 0);
  EXPECT_EQ(ReadFile(P("src.data")), sample_.data);
  EXPECT_EQ(ReadFile(P("src.rsrc")), sample_.rsrc);
  const std::string info = ReadFile(P("src.info"));
  ASSERT_GE(info.size(), 128u);
  EXPECT_EQ(info.substr(65, 8), "TEXTttxt");
  // ... and hexbin writes MacBinary that ours reads.
  ASSERT_EQ(BinHexEncodeFile(P("src"), P("src.hqx")), 0);
  // Removing src.bin ensures the file decoded next is hexbin's output, not ours from earlier.
  Shell("rm -f '" + P("src.bin") + "'");
  ASSERT_EQ(Shell("cd '" + dir_ + "' && hexbin -b src.hqx 2>/dev/null"), 0);
  ASSERT_EQ(MacBinaryDecodeFile(P("src.bin"), P("fromhexbin")), 0);
  ExpectSame(ReadMacFile(P("fromhexbin")), expected);
}

TEST_F(WstFileCodecs, UuencodedFiles) {
  const std::string data = Bytes(10000, 5);
  WriteFile(P("src"), data);
  ASSERT_EQ(UuencodeFile(P("src"), P("src.uu"), "name.bin"), 0);
  const std::string uu = ReadFile(P("src.uu"));
  // The text must start with a CR and then the begin line, mode 700 and the given name. It must
  // end with the backquote line and end, each followed by CR.
  EXPECT_EQ(uu.rfind("\rbegin 700 name.bin\r", 0), 0u);
  EXPECT_EQ(uu.substr(uu.size() - 6), "`\rend\r");
  ASSERT_EQ(UudecodeFile(P("src.uu"), P("back")), 0);
  EXPECT_EQ(ReadFile(P("back")), data);

  // This family reports errno values, unlike the Mac result codes of BinHex and MacBinary.
  EXPECT_EQ(UuencodeFile(P("missing"), P("x.uu"), "x"), ENOENT);
  EXPECT_EQ(UudecodeFile(P("missing"), P("x")), ENOENT);
  EXPECT_EQ(UuencodeFile(P("src"), P("no/such/dir/x.uu"), "x"), ENOENT);
  // A folder, or a source with nothing to decode, is an error and leaves the
  // target as it was.
  Shell("mkdir '" + P("folder") + "'");
  WriteFile(P("kept"), "kept");
  // Two chunks of 10 and 100 bytes put a short line before the last one; this must decode to the
  // first 110 bytes.
  const std::string shortLines = "begin 644 s\r" + UuencodeString(data.substr(0, 10)) +
                                 UuencodeString(data.substr(10, 100)) + "`\rend\r";
  // Each malformed input must give EINVAL and leave the existing target alone; the check comes
  // after the folder cases.
  for (const auto& [name, text] : {std::pair{"nothing", std::string("hello\r")},
                                   {"no lines", std::string("begin 644 x\r")},
                                   {"bad first line", std::string("begin 644 x\r~~~~\r`\rend\r")}}) {
    WriteFile(P("bad.uu"), text);
    EXPECT_EQ(UudecodeFile(P("bad.uu"), P("kept")), EINVAL) << name;
  }
  EXPECT_EQ(UudecodeFile(P("folder"), P("kept")), EISDIR);
  EXPECT_EQ(UuencodeFile(P("folder"), P("kept"), "x"), EISDIR);
  EXPECT_EQ(ReadFile(P("kept")), "kept");

  // Line ends: CR (ours), LF alone (python3's uu) and CR LF; encoded lines
  // may be shorter than full length before the last one.
  struct Source {
    const char* name;
    std::string text, bytes;
  };
  std::vector<Source> sources = {{"ours", uu, data}, {"short lines", shortLines, data.substr(0, 110)}};
  // The python3 cases run only when its uu module imports; warnings are suppressed.
  if (std::system("python3 -W ignore -c 'import uu' 2>/dev/null") == 0) {
    // Python's uu reads ours once its line ends are LF, and writes LF.
    std::string lf = uu;
    for (char& c : lf) c = c == '\r' ? '\n' : c;
    WriteFile(P("lf.uu"), lf);
    ASSERT_EQ(Shell("cd '" + dir_ + "' && python3 -W ignore -c \"import uu;uu.decode('lf.uu','py.out')\""), 0);
    EXPECT_EQ(ReadFile(P("py.out")), data);
    ASSERT_EQ(Shell("cd '" + dir_ + "' && python3 -W ignore -c \"import uu;uu.encode('src','py.uu')\""), 0);
    sources.push_back({"python3", ReadFile(P("py.uu")), data});
  }
  for (const Source& s : sources) {
    for (const char* end : {"\r", "\n", "\r\n"}) {
      std::string text;
      // Every CR or LF becomes the chosen ending, so each source is decoded with CR, LF and CR LF.
      for (char c : s.text) text += c == '\r' || c == '\n' ? std::string(end) : std::string(1, c);
      WriteFile(P("in.uu"), text);
      Shell("rm -f '" + P("out") + "'");
      // The ending's first two bytes are printed as numbers; for a one-character ending the second
      // is the terminating zero.
      EXPECT_EQ(UudecodeFile(P("in.uu"), P("out")), 0) << s.name << " " << int(end[0]) << int(end[1]);
      EXPECT_EQ(ReadFile(P("out")), s.bytes) << s.name << " " << int(end[0]) << int(end[1]);
    }
  }
}

// A target that is the source itself, however it is spelled, is refused
// before anything is written, and the file stays as it was.
TEST_F(WstFileCodecs, TargetThatIsTheSourceIsRefused) {
  // Encoded copies of the sample give each decoder valid input to be refused on.
  MakeMacFile(P("orig"), sample_);
  ASSERT_EQ(BinHexEncodeFile(P("orig"), P("orig.hqx")), 0);
  ASSERT_EQ(MacBinaryEncodeFile(P("orig"), P("orig.bin")), 0);
  ASSERT_EQ(UuencodeFile(P("orig"), P("orig.uu"), "orig"), 0);
  using Run = int32_t (*)(const std::string&, const std::string&);
  // Each command with the bytes written to f before every attempt and the code it must return:
  // fBsyErr for BinHex and MacBinary, EBUSY for uucode.
  const struct {
    const char* name;
    Run run;
    std::string input;
    int32_t refused;
  } commands[] = {
      {"BinHexEncode", BinHexEncodeFile, sample_.data, fBsyErr},
      {"BinHexDecode", BinHexDecodeFile, ReadFile(P("orig.hqx")), fBsyErr},
      {"MacBinaryEncode", MacBinaryEncodeFile, sample_.data, fBsyErr},
      {"MacBinaryDecode", MacBinaryDecodeFile, ReadFile(P("orig.bin")), fBsyErr},
      {"UuencodeFile", [](const std::string& s, const std::string& t) { return UuencodeFile(s, t, "x"); },
       sample_.data, EBUSY},
      {"UudecodeFile", UudecodeFile, ReadFile(P("orig.uu")), EBUSY},
  };
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // Relative spellings resolve inside the temporary directory; the old directory is restored at
  // the end.
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  WriteFile("f", "");
  ASSERT_EQ(symlink("f", "link"), 0);
  ASSERT_EQ(link("f", "hard"), 0);
  Shell("mkdir sub");
  const std::pair<std::string, std::string> spellings[] = {
      {"f", "f"}, {"f", "./f"}, {"./f", "f"}, {"f", "link"}, {"link", "f"}, {"f", "hard"}, {dir_ + "/sub/../f", "f"}};
  for (const auto& c : commands) {
    for (const auto& [source, target] : spellings) {
      WriteFile("f", c.input);  // in place: the links keep pointing at it
      EXPECT_EQ(c.run(source, target), c.refused) << c.name << " " << source << " -> " << target;
      // Comparing with == keeps a mismatch from printing the whole 70000-byte contents.
      EXPECT_TRUE(ReadFile("f") == c.input) << c.name << " " << source << " -> " << target;
    }
  }
  ASSERT_EQ(chdir(cwd), 0);
}
