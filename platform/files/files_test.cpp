/*
 * Runs the fork and Finder-information layer against a real folder created fresh for each test.
 * Files are made through FSpCreate and then checked two ways: through the toolbox calls, and
 * straight on disk with slurp and spit. The tests cover data-fork positioning, the companion's
 * byte layout, entries kept across rewrites, damaged companions, rename and delete, Mac Roman
 * paths and locking. TearDown removes the whole folder, so no test sees another's files.
 */
#include "platform/files/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/bits/bits.h"
#include "platform/events/datetime.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes so tests can compare what is on disk with what the calls
// wrote.
std::vector<uint8_t> slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Replaces the file's contents outright, which lets tests plant hand-built or damaged companions
// and data forks without going through the calls under test.
void spit(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class ForkFiles : public ::testing::Test {
 protected:
  // mkdtemp fills in the XXXXXX and creates the folder. A private folder keeps checks such as the
  // count of two directory entries free of other tests' files.
  void SetUp() override {
    char tmpl[] = "/tmp/gw_files_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A file specification for a file in the test folder.
  FSSpec spec(const std::string& macName, OSErr want = fnfErr) {
    // The expected result defaults to fnfErr because most specifications name files not yet
    // created. The spec is returned even when the check fails, so later expectations still run.
    FSSpec s;
    EXPECT_EQ(FSMakeFSSpecFromPath((dir_ / macName).c_str(), &s), want) << macName;
    return s;
  }
  // With creator and type both 0, FSpCreate writes no companion, so these files start with the
  // data fork alone.
  FSSpec created(const std::string& name, OSType creator = 0, OSType type = 0) {
    FSSpec s = spec(name);
    EXPECT_EQ(FSpCreate(&s, creator, type, smSystemScript), noErr);
    return s;
  }
  // Takes the UTF-8 name, because on disk the companion's name is the converted leaf with "._" in
  // front.
  fs::path companion(const std::string& utf8Name) const { return dir_ / ("._" + utf8Name); }

  fs::path dir_;
};

TEST_F(ForkFiles, DataForkReadWriteSeekAndEof) {
  FSSpec s = created("data");
  EXPECT_FALSE(fs::exists(companion("data")));  // nothing to keep yet
  FSSpec again = spec("data", noErr);
  EXPECT_EQ(FSpCreate(&again, 0, 0, 0), dupFNErr);

  int16_t ref = 0;
  ASSERT_EQ(FSpOpenDF(&s, fsRdWrPerm, &ref), noErr);
  int32_t n = 11;
  ASSERT_EQ(FSWrite(ref, &n, "hello world"), noErr);
  EXPECT_EQ(n, 11);

  struct Seek {
    int16_t mode;
    int32_t offset;
    OSErr err;
    int32_t mark;
  };
  // Each row starts from the mark the previous row left, beginning at 11 after the write. 6, then
  // 6-2=4, then 11-1=10. fsAtMark ignores the 99 and keeps 10, and -1 from the start fails with
  // the mark unchanged. 11+5=16 is past the end, so the mark is clamped to 11 with eofErr. Mode 7
  // is rejected and leaves the earlier 0.
  const Seek seeks[] = {
      {fsFromStart, 6, noErr, 6}, {fsFromMark, -2, noErr, 4},    {fsFromLEOF, -1, noErr, 10},
      {fsAtMark, 99, noErr, 10},  {fsFromStart, -1, posErr, 10}, {fsFromLEOF, 5, eofErr, 11},
      {fsFromStart, 0, noErr, 0}, {7, 0, paramErr, 0},
  };
  for (const Seek& k : seeks) {
    SCOPED_TRACE(testing::Message() << k.mode << "," << k.offset);
    EXPECT_EQ(SetFPos(ref, k.mode, k.offset), k.err);
    int32_t mark = -1;
    EXPECT_EQ(GetFPos(ref, &mark), noErr);
    EXPECT_EQ(mark, k.mark);
  }

  char buf[32] = {0};
  // From 6 of 11 bytes only 5 remain: asking for 20 gives 5 and eofErr, and the next read at the
  // end gives 0 and eofErr.
  ASSERT_EQ(SetFPos(ref, fsFromStart, 6), noErr);
  n = 20;
  EXPECT_EQ(FSRead(ref, &n, buf), eofErr);  // short read
  EXPECT_EQ(n, 5);
  EXPECT_EQ(std::string(buf, 5), "world");
  n = 1;
  EXPECT_EQ(FSRead(ref, &n, buf), eofErr);
  EXPECT_EQ(n, 0);

  // Shrinking pulls the mark back; growing fills with zeros.
  ASSERT_EQ(SetEOF(ref, 5), noErr);
  int32_t eof = 0, mark = 0;
  EXPECT_EQ(GetEOF(ref, &eof), noErr);
  EXPECT_EQ(eof, 5);
  EXPECT_EQ(GetFPos(ref, &mark), noErr);
  EXPECT_EQ(mark, 5);
  // Growing from 5 to 8 adds three zero bytes, as the on-disk check after close shows.
  EXPECT_EQ(SetEOF(ref, 8), noErr);
  EXPECT_EQ(SetEOF(ref, -1), paramErr);
  ASSERT_EQ(FSClose(ref), noErr);
  // A refNum is dead after its first close; both close and read then report rfNumErr.
  EXPECT_EQ(FSClose(ref), rfNumErr);
  n = 1;
  EXPECT_EQ(FSRead(ref, &n, buf), rfNumErr);
  EXPECT_EQ(slurp(dir_ / "data"), (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', 0, 0, 0}));

  // Read-only opens refuse writes; a second writer is refused.
  int16_t ro = 0, w1 = 0, w2 = 0;
  ASSERT_EQ(FSpOpenDF(&s, fsRdPerm, &ro), noErr);
  n = 1;
  EXPECT_EQ(FSWrite(ro, &n, "x"), wrPermErr);
  EXPECT_EQ(SetEOF(ro, 0), wrPermErr);
  ASSERT_EQ(FSpOpenDF(&s, fsRdWrPerm, &w1), noErr);
  // The refused second writer gets the refNum of the fork already open for writing.
  EXPECT_EQ(FSpOpenDF(&s, fsWrPerm, &w2), opWrErr);
  EXPECT_EQ(w2, w1);
  // Delete refuses while either refNum is still open.
  EXPECT_EQ(FSpDelete(&s), fBsyErr);
  FSClose(ro);
  FSClose(w1);

  FSSpec missing = spec("missing");
  EXPECT_EQ(FSpOpenDF(&missing, fsRdPerm, &ro), fnfErr);
  // A null output pointer is rejected before the missing file is looked up.
  EXPECT_EQ(FSpGetFInfo(&missing, nullptr), paramErr);
  FInfo fi;
  EXPECT_EQ(FSpGetFInfo(&missing, &fi), fnfErr);
}

TEST_F(ForkFiles, ForksInfoAndDatesRoundTripThroughTheCompanionLayout) {
  // A nonzero creator and type make FSpCreate write the companion at once.
  FSSpec s = created("doc", FourCC("ttxt"), FourCC("TEXT"));
  ASSERT_TRUE(fs::exists(companion("doc")));

  const std::vector<uint8_t> rsrc = {0, 0, 1, 0, 'r', 's', 'r', 'c', 0xFF};
  int16_t ref = 0;
  ASSERT_EQ(FSpOpenRF(&s, fsRdWrPerm, &ref), noErr);
  int32_t n = int32_t(rsrc.size());
  ASSERT_EQ(FSWrite(ref, &n, rsrc.data()), noErr);
  // Finder information changed while the fork is open survives its close.
  FInfo fi;
  ASSERT_EQ(FSpGetFInfo(&s, &fi), noErr);
  EXPECT_EQ(fi.fdType, FourCC("TEXT"));
  EXPECT_EQ(fi.fdCreator, FourCC("ttxt"));
  fi.fdFlags = kHasBundle | kIsInvisible;
  fi.fdLocation = {-5, 300};
  fi.fdFldr = -3;
  ASSERT_EQ(FSpSetFInfo(&s, &fi), noErr);
  // The close writes the buffered fork into the companion. The flags checked below show it merged
  // with the Finder information set while the fork was open.
  ASSERT_EQ(FSClose(ref), noErr);

  // 946684800 is 2000-01-01 00:00 GMT in Unix seconds, so the companion should hold 100 for
  // creation and -7 for backup. The modification time goes to the data file instead.
  FileDates dates{UnixToMacSeconds(946684800 + 100), UnixToMacSeconds(1600000000), UnixToMacSeconds(946684800 - 7)};
  ASSERT_EQ(FSpSetFileDates(&s, &dates), noErr);

  CatInfo ci;
  ASSERT_EQ(FSpGetCatInfo(&s, &ci), noErr);
  EXPECT_EQ(ci.finfo.fdFlags, kHasBundle | kIsInvisible);
  EXPECT_EQ(ci.finfo.fdLocation.v, -5);
  EXPECT_EQ(ci.finfo.fdLocation.h, 300);
  EXPECT_EQ(ci.finfo.fdFldr, -3);
  EXPECT_EQ(ci.rsrcLength, int32_t(rsrc.size()));
  EXPECT_EQ(ci.dataLength, 0);
  EXPECT_EQ(ci.dates.creation, dates.creation);
  EXPECT_EQ(ci.dates.modification, dates.modification);
  EXPECT_EQ(ci.dates.backup, dates.backup);
  std::vector<uint8_t> back;
  ASSERT_EQ(FSpReadResourceFork(&s, &back), noErr);
  EXPECT_EQ(back, rsrc);

  // The companion's bytes, in the published version 2 layout.
  const std::vector<uint8_t> ad = slurp(companion("doc"));
  // The header is 26 bytes: magic (4), version (4), 16 filler bytes, then a 2-byte entry count.
  // Each table row is 12 bytes: id, offset, length.
  ASSERT_GE(ad.size(), 26u);
  EXPECT_EQ(ReadBE32(&ad[0]), 0x00051607u);
  EXPECT_EQ(ReadBE32(&ad[4]), 0x00020000u);
  for (int i = 8; i < 24; ++i) EXPECT_EQ(ad[size_t(i)], 0) << "filler byte " << i;
  const size_t count = ReadBE16(&ad[24]);
  // Three entries: Finder information (9), dates (8) and resource fork (2). No real-name entry is
  // written here.
  ASSERT_EQ(count, 3u);
  ASSERT_GE(ad.size(), 26 + 12 * count);
  // Keyed by id, so the checks do not depend on the order of the rows.
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> entries;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = &ad[26 + 12 * i];
    entries[ReadBE32(e)] = {ReadBE32(e + 4), ReadBE32(e + 8)};
  }
  ASSERT_EQ(entries.count(9), 1u);
  ASSERT_EQ(entries.count(8), 1u);
  ASSERT_EQ(entries.count(2), 1u);
  EXPECT_EQ(entries[9].second, 32u);
  // Dates take 16 bytes: four 32-bit values for creation, modification, backup and access.
  EXPECT_EQ(entries[8].second, 16u);
  EXPECT_EQ(entries[2].second, rsrc.size());
  // Big-endian Finder information: type at 0, creator at 4, flags at 8.
  const uint8_t* finder = &ad[entries[9].first];
  EXPECT_EQ(ReadBE32(finder), FourCC("TEXT"));
  EXPECT_EQ(ReadBE32(finder + 4), FourCC("ttxt"));
  EXPECT_EQ(ReadBE16(finder + 8), kHasBundle | kIsInvisible);
  const uint8_t* d = &ad[entries[8].first];
  EXPECT_EQ(int32_t(ReadBE32(d)), 100);     // seconds since 2000-01-01 GMT
  EXPECT_EQ(int32_t(ReadBE32(d + 8)), -7);  // before 2000: negative
  EXPECT_EQ(std::vector<uint8_t>(ad.begin() + entries[2].first, ad.begin() + entries[2].first + rsrc.size()), rsrc);
  // The modification date is the data file's own time.
  struct stat sb;
  ASSERT_EQ(stat((dir_ / "doc").c_str(), &sb), 0);
  EXPECT_EQ(sb.st_mtime, 1600000000);

  // Emptying everything removes the companion; no temporary files remain.
  ASSERT_EQ(FSpWriteResourceFork(&s, {}), noErr);
  // A default FInfo is all zeros, which clears the Finder information.
  FInfo none;
  ASSERT_EQ(FSpSetFInfo(&s, &none), noErr);
  EXPECT_TRUE(fs::exists(companion("doc")));  // dates still kept
  size_t files = 0;
  // Exactly "doc" and "._doc" should remain; a leftover temporary file from the write-then-rename
  // would raise the count.
  for (auto& e : fs::directory_iterator(dir_)) files += (void(e), 1);
  EXPECT_EQ(files, 2u);
}

// No dates were ever set here, so clearing the Finder information leaves the companion with
// nothing to keep.
TEST_F(ForkFiles, CompanionDisappearsWhenNothingIsLeft) {
  FSSpec s = created("plain", FourCC("ttxt"), FourCC("TEXT"));
  ASSERT_TRUE(fs::exists(companion("plain")));
  FInfo none;
  ASSERT_EQ(FSpSetFInfo(&s, &none), noErr);
  EXPECT_FALSE(fs::exists(companion("plain")));
  ASSERT_EQ(FSpWriteResourceFork(&s, {1, 2, 3}), noErr);
  EXPECT_TRUE(fs::exists(companion("plain")));
  int16_t ref = 0;
  ASSERT_EQ(FSpOpenRF(&s, fsRdWrPerm, &ref), noErr);
  // Truncating the resource fork to 0 through an open refNum empties it again, and the close then
  // removes the companion.
  ASSERT_EQ(SetEOF(ref, 0), noErr);
  ASSERT_EQ(FSClose(ref), noErr);
  EXPECT_FALSE(fs::exists(companion("plain")));
}

// Plants a companion built by hand, with extra Finder bytes and an unknown entry 15. Writing the
// resource fork then rewrites it whole, and parsing shows both survived.
TEST_F(ForkFiles, UnknownEntriesAndExtendedFinderBytesSurviveRewrites) {
  FSSpec s = created("foreign");
  AppleDoubleData data;
  data.hasFinderInfo = true;
  WriteBE32(data.finderInfo, FourCC("APPL"));
  data.finderInfoTail = {'A', 'T', 'T', 'R', 1, 2, 3};
  data.others.push_back({15, {9, 8, 7}});
  spit(companion("foreign"), BuildAppleDouble(data));

  ASSERT_EQ(FSpWriteResourceFork(&s, {5, 5}), noErr);
  AppleDoubleData after;
  const std::vector<uint8_t> ad = slurp(companion("foreign"));
  ASSERT_EQ(ParseAppleDouble(ad.data(), ad.size(), &after), noErr);
  EXPECT_EQ(ReadBE32(after.finderInfo), FourCC("APPL"));
  EXPECT_EQ(after.finderInfoTail, data.finderInfoTail);
  ASSERT_EQ(after.others.size(), 1u);
  EXPECT_EQ(after.others[0].id, 15u);
  EXPECT_EQ(after.others[0].bytes, (std::vector<uint8_t>{9, 8, 7}));
  EXPECT_EQ(after.resourceFork, (std::vector<uint8_t>{5, 5}));
}

TEST_F(ForkFiles, DamagedCompanionIsReportedAndLeftAlone) {
  AppleDoubleData good;
  good.hasFinderInfo = true;
  good.resourceFork = {1, 2, 3, 4};
  const std::vector<uint8_t> valid = BuildAppleDouble(good);  // entries 9 then 2
  auto patched = [&](size_t at, uint32_t value) {
    std::vector<uint8_t> v = valid;
    WriteBE32(&v[at], value);
    return v;
  };
  // Rows start at 26 and 26+12=38. Within a row, +4 is the offset and +8 the length, so the cases
  // below patch exact fields.
  const size_t e0 = 26, e1 = 38;  // entry table rows
  struct Bad {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // The resource fork sits last with 4 bytes, so length 5 runs one byte past the end. Offset 10
  // lands inside the 26-byte header. The fork offset moved 8 bytes into the Finder information
  // overlaps it. Id 9 in the second row gives two Finder-information entries.
  const Bad cases[] = {
      {"empty", {}},
      {"truncated header", std::vector<uint8_t>(valid.begin(), valid.begin() + 20)},
      {"truncated entry table", std::vector<uint8_t>(valid.begin(), valid.begin() + 40)},
      {"wrong magic", patched(0, 0x00051600)},
      {"wrong version", patched(4, 0x00010000)},
      {"entry past end", patched(e1 + 8, 5)},
      {"offset past end", patched(e1 + 4, 0xFFFFFFF0u)},
      {"entries overlap", patched(e1 + 4, uint32_t(ReadBE32(&valid[e0 + 4]) + 8))},
      {"entry inside the table", patched(e0 + 4, 10)},
      {"short finder info", patched(e0 + 8, 16)},
      {"duplicate entry", patched(e1, 9)},
  };
  const std::vector<uint8_t> dataFork = {'d', 'a', 't', 'a'};
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.what);
    AppleDoubleData out;
    EXPECT_EQ(ParseAppleDouble(c.bytes.data(), c.bytes.size(), &out), ioErr);

    // Each round recreates the file deleted at the end of the previous one. With creator and type
    // 0 no companion is written, so spit supplies the damaged one.
    FSSpec s = created("victim");
    spit(dir_ / "victim", dataFork);
    spit(companion("victim"), c.bytes);
    FInfo fi;
    int16_t ref = 0;
    std::vector<uint8_t> rsrc;
    EXPECT_EQ(FSpGetFInfo(&s, &fi), ioErr);
    EXPECT_EQ(FSpOpenRF(&s, fsRdPerm, &ref), ioErr);
    EXPECT_EQ(FSpReadResourceFork(&s, &rsrc), ioErr);
    EXPECT_EQ(FSpSetFInfo(&s, &fi), ioErr);  // never overwrites what it cannot read
    // Reads and the failed set leave the damaged bytes exactly as planted.
    EXPECT_EQ(slurp(companion("victim")), c.bytes);
    // The data fork stays usable.
    ASSERT_EQ(FSpOpenDF(&s, fsRdPerm, &ref), noErr);
    char buf[8];
    int32_t n = 4;
    EXPECT_EQ(FSRead(ref, &n, buf), noErr);
    EXPECT_EQ(std::string(buf, 4), "data");
    FSClose(ref);
    // Delete still removes a companion it cannot parse.
    ASSERT_EQ(FSpDelete(&s), noErr);
    EXPECT_FALSE(fs::exists(companion("victim")));
  }
}

TEST_F(ForkFiles, RenameCarriesTheCompanionAndDeleteRemovesIt) {
  FSSpec s = created("old", FourCC("CREA"), FourCC("TYPE"));
  FSSpec taken = created("taken");
  // The taken name is refused and the original stays in place.
  EXPECT_EQ(FSpRename(&s, "taken"), dupFNErr);
  EXPECT_TRUE(fs::exists(dir_ / "old"));
  // A companion left behind by some other program must not attach itself.
  spit(companion("stale"), BuildAppleDouble(AppleDoubleData{}));
  FSSpec plain = created("plain");
  // Renaming a file that has no companion onto "stale" removes the stray "._stale" rather than
  // adopting it.
  ASSERT_EQ(FSpRename(&plain, "stale"), noErr);
  EXPECT_FALSE(fs::exists(companion("stale")));

  ASSERT_EQ(FSpRename(&s, "new"), noErr);
  EXPECT_FALSE(fs::exists(dir_ / "old"));
  EXPECT_FALSE(fs::exists(companion("old")));
  FSSpec renamed = spec("new", noErr);
  FInfo fi;
  ASSERT_EQ(FSpGetFInfo(&renamed, &fi), noErr);
  EXPECT_EQ(fi.fdType, FourCC("TYPE"));
  EXPECT_EQ(fi.fdCreator, FourCC("CREA"));
  EXPECT_EQ(FSpRename(&renamed, "._sneaky"), bdNamErr);
  // '/' is the host separator, so it cannot appear in a leaf name.
  EXPECT_EQ(FSpRename(&renamed, "a/b"), bdNamErr);

  ASSERT_EQ(FSpDelete(&renamed), noErr);
  EXPECT_FALSE(fs::exists(dir_ / "new"));
  EXPECT_FALSE(fs::exists(companion("new")));
  // A second delete finds nothing and reports fnfErr.
  EXPECT_EQ(FSpDelete(&renamed), fnfErr);
  (void)taken;
}

TEST_F(ForkFiles, MacRomanPathsAndSpecificationErrors) {
  // "café•.txt" in Mac Roman: é is 0x8E, the bullet 0xA5.
  FSSpec s = created("caf\x8E\xA5.txt", FourCC("ttxt"), FourCC("TEXT"));
  // The UTF-8 bytes of é (C3 A9) and the bullet (E2 80 A2) show the name was converted for the
  // file system.
  EXPECT_TRUE(fs::exists(dir_ / "caf\xC3\xA9\xE2\x80\xA2.txt"));
  EXPECT_TRUE(fs::exists(companion("caf\xC3\xA9\xE2\x80\xA2.txt")));
  // macName[0] is the count (9) and the Mac Roman bytes follow it unchanged.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s.macName + 1), s.macName[0]), "caf\x8E\xA5.txt");

  // Relative paths start at the current folder.
  const fs::path cwd = fs::current_path();
  // The current folder is process-wide, so it is restored once the relative-path checks are done.
  fs::current_path(dir_);
  FSSpec rel;
  EXPECT_EQ(FSMakeFSSpecFromPath("caf\x8E\xA5.txt", &rel), noErr);
  EXPECT_EQ(FSSpecPath(rel), FSSpecPath(s));
  const unsigned char counted[] =
      "\x09"
      "caf\x8E\xA5.txt";
  EXPECT_EQ(FSMakeFSSpecFromPString(counted, &rel), noErr);
  int16_t ref = 0;
  EXPECT_EQ(HOpenDF("caf\x8E\xA5.txt", fsRdPerm, &ref), noErr);
  FSClose(ref);
  fs::current_path(cwd);

  struct Case {
    std::string path;
    OSErr err;
  };
  // A path through a file counts as a missing folder. A trailing '/' leaves an empty name. ".."
  // and 256 bytes (over 255) are bad names.
  const Case cases[] = {
      {"", bdNamErr},
      {(dir_ / "nofolder/x").string(), dirNFErr},
      {(dir_ / "caf\x8E\xA5.txt/x").string(), dirNFErr},
      {(dir_ / "trailing/").string(), bdNamErr},
      {(dir_ / "._caf\x8E\xA5.txt").string(), bdNamErr},
      {(dir_ / "..").string(), bdNamErr},
      {(dir_ / std::string(256, 'x')).string(), bdNamErr},
  };
  for (const Case& c : cases) {
    FSSpec out;
    EXPECT_EQ(FSMakeFSSpecFromPath(c.path.c_str(), &out), c.err) << c.path;
  }
  EXPECT_EQ(FSMakeFSSpecFromPath(nullptr, &rel), paramErr);

  // A name too long for a companion still works as a plain file.
  const std::string longName(254, 'n');
  FSSpec longSpec = created(longName);
  FInfo fi;
  EXPECT_EQ(FSpGetFInfo(&longSpec, &fi), noErr);
  EXPECT_EQ(fi.fdType, 0u);
  fi.fdType = FourCC("TEXT");
  EXPECT_EQ(FSpSetFInfo(&longSpec, &fi), bdNamErr);
  EXPECT_EQ(FSpRename(&longSpec, std::string(253, 'm').c_str()), noErr);
  EXPECT_TRUE(fs::exists(dir_ / std::string(253, 'm')));
  fs::create_directory(dir_ / "folder");
  FSSpec folder = spec("folder", noErr);
  // A folder gets a valid specification but cannot be opened as a data fork.
  EXPECT_EQ(FSpOpenDF(&folder, fsRdPerm, &ref), notAFileErr);
}

TEST_F(ForkFiles, LockedFilesOpenReadOnly) {
  FSSpec s = created("locked");
  // Locking clears the data fork's write permission bits, which the later permErr and fLckdErr
  // results depend on.
  ASSERT_EQ(FSpSetLock(&s, true), noErr);
  CatInfo ci;
  ASSERT_EQ(FSpGetCatInfo(&s, &ci), noErr);
  EXPECT_TRUE(ci.locked);
  int16_t ref = 0;
  EXPECT_EQ(FSpOpenDF(&s, fsRdWrPerm, &ref), permErr);
  EXPECT_EQ(FSpOpenRF(&s, fsWrPerm, &ref), permErr);
  EXPECT_EQ(FSpWriteResourceFork(&s, {1}), permErr);
  // On a locked file fsCurPerm opens read-only, so the write fails. After unlocking, the same
  // permission allows writing.
  ASSERT_EQ(FSpOpenDF(&s, fsCurPerm, &ref), noErr);
  int32_t n = 1;
  EXPECT_EQ(FSWrite(ref, &n, "x"), wrPermErr);
  FSClose(ref);
  EXPECT_EQ(FSpDelete(&s), fLckdErr);
  EXPECT_EQ(FSpRename(&s, "other"), fLckdErr);
  ASSERT_EQ(FSpSetLock(&s, false), noErr);
  ASSERT_EQ(FSpOpenDF(&s, fsCurPerm, &ref), noErr);
  n = 1;
  EXPECT_EQ(FSWrite(ref, &n, "x"), noErr);
  FSClose(ref);
}

}  // namespace
