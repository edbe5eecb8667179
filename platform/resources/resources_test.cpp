/*
 * Exercises the resource manager through forks built in memory by BuildResourceFork, plus one
 * on-disk file. Since the manager's state is process-wide, the fixture records each file it opens
 * and closes them in TearDown; tests that close a file themselves drop it from that record. The
 * format tests corrupt one field at a time of a valid two-resource image and expect the parser and
 * the manager both to refuse it with mapReadErr.
 */
#include "platform/resources/resources.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/memory/handles.h"
#include "platform/resources/resfork.h"
#include "platform/strings/pstrings.h"

namespace {

const ResType kSTR = FourCC("STR#");
const ResType kDATA = FourCC("DATA");

ResourceRecord Rec(ResType type, int16_t id, std::string data, const char* name = nullptr, uint8_t attrs = 0) {
  ResourceRecord r;
  r.type = type;
  r.id = id;
  r.data.assign(data.begin(), data.end());
  if (name) {
    r.hasName = true;
    r.name = name;
  }
  r.attrs = attrs;
  return r;
}

// 'STR#' data: a two-byte big-endian count, then each string as a length byte and its bytes;
// StrList({"a"}) is 00 01 01 'a'.
std::string StrList(std::vector<std::string> items) {
  std::string d;
  d += char(items.size() >> 8);
  d += char(items.size());
  for (auto& s : items) {
    d += char(s.size());
    d += s;
  }
  return d;
}

// A failed build is reported here and yields an empty image, which the open that follows rejects.
std::vector<uint8_t> Fork(const std::vector<ResourceRecord>& recs) {
  std::vector<uint8_t> img;
  std::string err;
  EXPECT_TRUE(BuildResourceFork(recs, &img, &err)) << err;
  return img;
}

std::string Data(Handle h) { return std::string(DerefHandle(h), size_t(GetHandleSize(h))); }

class ResourceManager : public ::testing::Test {
 protected:
  // Records the number even when the open fails; closing -1 only sets resFNotFound.
  int16_t Open(const std::vector<ResourceRecord>& recs) {
    auto img = Fork(recs);
    int16_t ref = OpenResFileFromData(img.data(), img.size());
    EXPECT_GT(ref, 0);
    opened_.push_back(ref);
    return ref;
  }
  void TearDown() override {
    for (int16_t ref : opened_) CloseResFile(ref);
  }
  std::vector<int16_t> opened_;
};

TEST_F(ResourceManager, SearchOrderAcrossFilesAndCurrentFileOnly) {
  int16_t older = Open({Rec(kDATA, 1, "old one"), Rec(kDATA, 2, "only old")});
  int16_t newer = Open({Rec(kDATA, 1, "new one"), Rec(kDATA, 3, "only new")});
  EXPECT_EQ(CurResFile(), newer);

  // Most recently opened first; Get searches down the chain, Get1 does not.
  EXPECT_EQ(Data(GetResource(kDATA, 1)), "new one");
  EXPECT_EQ(Data(GetResource(kDATA, 2)), "only old");
  EXPECT_EQ(Get1Resource(kDATA, 2), nullHandle);
  EXPECT_EQ(ResError(), resNotFound);
  // 4 counts both files' DATA; Count1 sees the newer file's two. Index 3 passes the newer file's
  // two entries first, reaching the older DATA 1.
  EXPECT_EQ(CountResources(kDATA), 4);
  EXPECT_EQ(Count1Resources(kDATA), 2);
  EXPECT_EQ(Data(GetIndResource(kDATA, 3)), "old one");
  EXPECT_EQ(GetIndResource(kDATA, 5), nullHandle);
  EXPECT_EQ(GetIndResource(kDATA, 0), nullHandle);

  // With the older file current, the newer one is out of the search.
  UseResFile(older);
  EXPECT_EQ(Data(GetResource(kDATA, 1)), "old one");
  // DATA 3 lies only in the newer file, above older in the chain, so it is out of this search.
  EXPECT_EQ(GetResource(kDATA, 3), nullHandle);
  UseResFile(newer);
  EXPECT_EQ(Data(GetResource(kDATA, 3)), "only new");

  // Closing the current file falls back on the one below it.
  CloseResFile(newer);
  // Dropped so TearDown does not close it twice.
  opened_.pop_back();
  EXPECT_EQ(CurResFile(), older);
  EXPECT_EQ(Data(GetResource(kDATA, 1)), "old one");
  // The closed number is no longer open, so this fails and the current file stays.
  UseResFile(newer);
  EXPECT_EQ(ResError(), resFNotFound);
  EXPECT_EQ(CurResFile(), older);
}

TEST_F(ResourceManager, HandlesAreCachedResourceCopiesUntilReleased) {
  // attrs 0x24 and a name byte above 0x7F check that both come back unchanged.
  int16_t ref = Open({Rec(kDATA, 7, "payload", "Na\xAAme", 0x24)});
  Handle h = GetResource(kDATA, 7);
  ASSERT_NE(h, nullHandle);
  EXPECT_TRUE(HGetState(h) & kHandleResourceBit);
  EXPECT_EQ(GetResource(kDATA, 7), h);

  int16_t id = 0;
  ResType type = 0;
  Str255 name;
  GetResInfo(h, &id, &type, name);
  EXPECT_EQ(id, 7);
  EXPECT_EQ(type, kDATA);
  EXPECT_EQ(PStrToString(name), "Na\xAAme");
  EXPECT_EQ(GetResAttrs(h), 0x24);
  EXPECT_EQ(HomeResFile(h), ref);

  // Names compare byte for byte: a different case is another name.
  Str255 key;
  PStrFromC(key, "Na\xAAme");
  EXPECT_EQ(GetNamedResource(kDATA, key), h);
  PStrFromC(key, "NA\xAAME");
  EXPECT_EQ(GetNamedResource(kDATA, key), nullHandle);

  // Changing the copy does not change the file; release gives a fresh copy.
  DerefHandle(h)[0] = 'X';
  ReleaseResource(h);
  EXPECT_FALSE(IsValidHandle(h));
  Handle again = GetResource(kDATA, 7);
  EXPECT_EQ(Data(again), "payload");

  // A detached handle belongs to the caller and survives closing the file.
  DetachResource(again);
  EXPECT_FALSE(HGetState(again) & kHandleResourceBit);
  // A detached handle is unknown to the manager, so it no longer reads as a resource.
  EXPECT_EQ(GetResAttrs(again), -1);
  CloseResFile(ref);
  opened_.clear();
  EXPECT_EQ(Data(again), "payload");
  DisposeHandle(again);

  // With no file open, lookups fail cleanly.
  EXPECT_EQ(GetResource(kDATA, 7), nullHandle);
  EXPECT_EQ(ResError(), resFNotFound);
  EXPECT_EQ(CurResFile(), -1);
}

TEST_F(ResourceManager, IndexedStringsWithMissingEntriesAreEmpty) {
  // StrList's count is big-endian, so index 1 is its low byte.
  std::string truncated = StrList({"one", "two"});
  truncated[1] = 5;  // claims five entries, holds two
  Open({Rec(kSTR, 128, StrList({"first", "", "third"})), Rec(kSTR, 129, truncated)});
  Str255 s;
  const struct {
    int16_t list, index;
    const char* text;
    OSErr err;
  } cases[] = {
      {128, 1, "first", noErr},  {128, 3, "third", noErr},  {128, 2, "", noErr},
      {128, 0, "", resNotFound}, {128, 4, "", resNotFound}, {128, -1, "", resNotFound},
      {129, 2, "two", noErr},    {129, 3, "", resNotFound}, {999, 1, "", resNotFound},
  };
  // Each case starts from "stale" so the output must be cleared; list 128's empty second entry
  // succeeds, list 129's third entry lies past the data despite its count of five, and list 999
  // does not exist.
  for (const auto& c : cases) {
    PStrFromC(s, "stale");
    GetIndString(s, c.list, c.index);
    EXPECT_EQ(PStrToString(s), c.text) << c.list << "/" << c.index;
    EXPECT_EQ(ResError(), c.err) << c.list << "/" << c.index;
  }
}

TEST_F(ResourceManager, OpensPlainFilesAndReportsMissingOnes) {
  auto img = Fork({Rec(kDATA, 1, "on disk")});
  std::string path = ::testing::TempDir() + "res_open_test.rsrc";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(img.data(), 1, img.size(), f);
  std::fclose(f);
  int16_t ref = OpenResFile(path.c_str());
  ASSERT_GT(ref, 0);
  opened_.push_back(ref);
  EXPECT_EQ(Data(Get1Resource(kDATA, 1)), "on disk");
  // The bytes are already in memory, so removing the file is harmless.
  std::remove(path.c_str());

  // Fails with fnfErr and leaves the opened file current.
  EXPECT_EQ(OpenResFile((path + ".missing").c_str()), -1);
  EXPECT_EQ(ResError(), fnfErr);
  EXPECT_EQ(CurResFile(), ref);
}

// Offsets inside a fork built from one named resource.
uint32_t Be32(const std::vector<uint8_t>& v, size_t at) {
  return (uint32_t(v[at]) << 24) | (uint32_t(v[at + 1]) << 16) | (uint32_t(v[at + 2]) << 8) | v[at + 3];
}
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (24 - 8 * i));
}

TEST(ResourceForkFormat, CorruptFilesAreRejectedWithoutReadingPastTheEnd) {
  const auto good = Fork({Rec(kDATA, 1, "0123456789", "name"), Rec(kSTR, 2, StrList({"a"}))});
  const uint32_t mapOff = Be32(good, 4);
  // The map's fixed part is 28 bytes (16 header copy, 4, 2, 2, then the two list offsets), and the
  // type list follows it; it holds a 2-byte count and 8 bytes per type, so firstRef is the
  // reference to DATA 1.
  const size_t typeList = mapOff + 28;
  const size_t firstRef = typeList + 2 + 2 * 8;  // after two type entries
  // mapOff + 24 is the high byte of the type-list offset; typeList + 2 + 4 and + 6 are the high
  // bytes of the first type's count and reference-list offset; firstRef + 2 and + 5 are the high
  // bytes of the name offset and the 3-byte data offset; v.size() - 5 is the length byte of
  // "name"; Be32(v, 0) is where the first resource's length word lies; a map length of 20 is below
  // the 28-byte fixed part.
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> mutate;
  } cases[] = {
      {"empty file", [](auto& v) { v.clear(); }},
      {"truncated header", [](auto& v) { v.resize(10); }},
      {"truncated map", [](auto& v) { v.resize(v.size() - 3); }},
      {"map offset past end", [](auto& v) { Put32(v, 4, uint32_t(v.size())); }},
      {"map length past end", [](auto& v) { Put32(v, 12, Be32(v, 12) + 1); }},
      {"data length past end", [](auto& v) { Put32(v, 8, uint32_t(v.size())); }},
      {"map too short for its header", [](auto& v) { Put32(v, 12, 20); }},
      {"type list offset past map", [&](auto& v) { v[mapOff + 24] = 0xFF; }},
      {"type count past map", [&](auto& v) { v[typeList] = 0x7F; }},
      {"reference list past end", [&](auto& v) { v[typeList + 2 + 6] = 0xFF; }},
      {"reference count past end", [&](auto& v) { v[typeList + 2 + 4] = 0x40; }},
      {"name offset past end", [&](auto& v) { v[firstRef + 2] = 0x7F; }},
      {"name length past end", [&](auto& v) { v[v.size() - 5] = 200; }},
      {"data offset past end", [&](auto& v) { v[firstRef + 5] = 0x7F; }},
      {"resource length past end", [&](auto& v) { Put32(v, Be32(v, 0), 0x00FFFFFF); }},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bad = good;
    c.mutate(bad);
    // A copy of exactly the right size, so that the sanitizer sees any overread.
    std::vector<uint8_t> exact(bad.begin(), bad.end());
    std::vector<ResourceRecord> recs;
    EXPECT_EQ(ParseResourceFork(exact.data(), exact.size(), &recs), mapReadErr) << c.what;
    EXPECT_TRUE(recs.empty()) << c.what;
    EXPECT_EQ(OpenResFileFromData(exact.data(), exact.size()), -1) << c.what;
    EXPECT_EQ(ResError(), mapReadErr) << c.what;
  }
  // The unmodified image still parses; DATA comes first because types keep their order of first
  // appearance.
  std::vector<ResourceRecord> recs;
  ASSERT_EQ(ParseResourceFork(good.data(), good.size(), &recs), noErr);
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0].name, "name");
}

TEST(ResourceForkFormat, WriterRejectsWhatTheFormatCannotHold) {
  std::vector<uint8_t> img;
  std::string err;
  EXPECT_FALSE(BuildResourceFork({Rec(kDATA, 1, "a"), Rec(kDATA, 1, "b")}, &img, &err));
  EXPECT_NE(err.find("duplicate"), std::string::npos);
  ResourceRecord longName = Rec(kDATA, 1, "a", "x");
  // 256 bytes is one past a counted string's 255 limit.
  longName.name.assign(256, 'n');
  EXPECT_FALSE(BuildResourceFork({longName}, &img, &err));
  // The same id under two types is fine; an empty fork is valid too.
  EXPECT_TRUE(BuildResourceFork({Rec(kDATA, 1, "a"), Rec(kSTR, 1, StrList({}))}, &img, &err));
  // img now holds the empty fork, which must parse to no records.
  ASSERT_TRUE(BuildResourceFork({}, &img, &err));
  std::vector<ResourceRecord> recs;
  EXPECT_EQ(ParseResourceFork(img.data(), img.size(), &recs), noErr);
  EXPECT_TRUE(recs.empty());
}

}  // namespace
