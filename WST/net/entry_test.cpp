// Loads WST.4DX as the host does and drives FourDPack through its command
// table with a small fake host.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/plugin_abi.h"
#include "platform/memory/address_tokens.h"
#include "platform/memory/handles.h"
#include "platform/resources/resources.h"

namespace {

std::vector<int16_t> gHostCalls;
// Records each host selector so tests can check the calls, and answers selector 91 with 77 in
// arg1.
void FakeHost(int16_t selector, void* block) {
  gHostCalls.push_back(selector);
  if (selector == 91) PutField<int32_t>(block, hcb::arg1, 77);
}

// Builds a TextBlock that owns a fresh handle; its destructor disposes whatever handle the block
// holds at the end, including one the module placed there.
struct TextArg {
  uint8_t bytes[kTextBlockSize] = {};
  explicit TextArg(const std::string& s = {}) {
    Handle h = 0;
    if (!s.empty()) PtrToHand(s.data(), &h, Size(s.size()));
    PutField<int16_t>(bytes, 0, int16_t(s.size()));
    PutField<uint32_t>(bytes, 2, h);
  }
  Handle handle() const { return GetField<uint32_t>(bytes, 2); }
  std::string str() const {
    const int16_t n = GetField<int16_t>(bytes, 0);
    const Handle h = handle();
    if (n <= 0 || !h) return {};
    return std::string(DerefHandle(h), size_t(n));
  }
  ~TextArg() { DisposeHandle(handle()); }
};

// A 256-byte counted-string buffer, large enough for any 255-byte result.
struct StrArg {
  unsigned char bytes[256] = {};
  explicit StrArg(const std::string& s = {}) {
    bytes[0] = uint8_t(s.size());
    std::memcpy(bytes + 1, s.data(), s.size());
  }
  std::string str() const { return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]); }
};

class WstModule : public ::testing::Test {
 protected:
  // Loads the module, gives it a token for FakeHost, runs selector -1 and requires a globals
  // block. The host-call log is then cleared, so each test sees only its own calls.
  void SetUp() override {
    lib_ = dlopen(WST_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib_, nullptr) << dlerror();
    pack_ = reinterpret_cast<FourDPackProc>(dlsym(lib_, "FourDPack"));
    ASSERT_NE(pack_, nullptr);
    callbackToken_ = NewAddressToken(reinterpret_cast<void*>(&FakeHost));
    uint8_t init[kInitBlockSize] = {};
    PutField<uint32_t>(init, kInitHostCallback, callbackToken_);
    pack_(-1, init, &data_, nullptr);
    ASSERT_NE(data_, 0u);
    gHostCalls.clear();
  }
  // Terminate must zero the caller's handle; the callback token is released only afterwards.
  void TearDown() override {
    if (pack_) pack_(-2, nullptr, &data_, nullptr);
    EXPECT_EQ(data_, 0u);
    ReleaseAddressToken(callbackToken_);
    if (lib_) dlclose(lib_);
  }

  // Calls a command; the result cell starts as `cell`.
  uint32_t Call(int32_t selector, std::vector<void*> params, uint32_t cell = 0xDEADBEEF) {
    // The params vector's data serves as the native pointer array, and the cell is returned as it
    // stands after the call.
    pack_(selector, params.data(), &data_, &cell);
    return cell;
  }
  int32_t Long(int32_t selector, std::vector<void*> params) { return int32_t(Call(selector, std::move(params))); }
  // Text result: the cell holds a token of a TextBlock.
  std::string Text(int32_t selector, std::vector<void*> params) {
    // The output block starts empty; its token goes into the result cell, and the length and
    // handle the module wrote are read back.
    TextArg out;
    const uint32_t token = NewAddressToken(out.bytes);
    Call(selector, std::move(params), token);
    ReleaseAddressToken(token);
    return out.str();
  }
  std::string Str(int32_t selector, std::vector<void*> params) {
    // Starts as "unchanged", so a command that writes no string result is visible in the answer.
    StrArg out("unchanged");
    const uint32_t token = NewAddressToken(out.bytes);
    Call(selector, std::move(params), token);
    ReleaseAddressToken(token);
    return out.str();
  }

  void* lib_ = nullptr;
  FourDPackProc pack_ = nullptr;
  uint32_t callbackToken_ = 0;
  Handle data_ = 0;
};

}  // namespace

TEST_F(WstModule, ExportsOnlyTheEntryPointAndIgnoresUnknownSelectors) {
  // Only FourDPack is exported, so internal symbols such as HostYield cannot be resolved.
  EXPECT_EQ(dlsym(lib_, "HostYield"), nullptr);
  // Selectors outside 2 to 96 must leave the result cell exactly as passed.
  for (int32_t selector : {0, 1, 97, 1000, -3}) EXPECT_EQ(Call(selector, {}), 0xDEADBEEFu) << selector;
}

TEST_F(WstModule, FixedAnswers) {
  for (int32_t n : {21, 22, 23, 25, 78}) EXPECT_EQ(Long(n, {}), -1) << n;
  // Only the cell's first byte in memory is cleared; on this layout that is the low byte of the
  // 32-bit value.
  for (int32_t n : {24, 26, 27}) EXPECT_EQ(Call(n, {}), 0xDEADBE00u) << n;
  TextArg out("abc");
  const uint32_t token = NewAddressToken(out.bytes);
  Call(77, {}, token);
  ReleaseAddressToken(token);
  EXPECT_EQ(GetField<int16_t>(out.bytes, 0), 0);
  const Handle blob = NewHandle(4);
  uint32_t blobArg = blob, zero = 0;
  int32_t l = 0;
  EXPECT_EQ(Long(62, {&blobArg, &l, &l, &l, &l}), 0);
  // A handle argument of 0 gets no result, so the cell keeps its start value.
  EXPECT_EQ(Call(62, {&zero, &l, &l, &l, &l}), 0xDEADBEEFu);
  DisposeHandle(blob);
}

TEST_F(WstModule, StreamCommandsRejectIdsOutsideTheTable) {
  // None of these ids names an open stream, so each stream command must answer -1.
  for (int32_t id : {0, 1024, -1, 5}) {
    int32_t stream = id, other = 0;
    TextArg text;
    for (int32_t n : {4, 5, 7, 8, 9, 10, 11, 40, 42, 80})
      EXPECT_EQ(Long(n, {&stream, &other, &other, &other, &other, &other, &other}), -1) << n << " id " << id;
  }
  int32_t stat = -3;
  EXPECT_EQ(Long(6, {&stat, &stat}), 0);  // statistics query (bytes sent), not a stream id
}

TEST_F(WstModule, QueuesKeepOrderAndKeys) {
  int32_t key = 7, peek = 1, take = 0;
  for (const char* s : {"a", "b", "c"}) {
    TextArg t(s);
    Call(37, {&key, t.bytes});
  }
  EXPECT_EQ(Text(38, {&key, &peek}), "a");
  EXPECT_EQ(Long(36, {&key}), 3);
  EXPECT_EQ(Text(38, {&key, &take}), "a");
  EXPECT_EQ(Text(38, {&key, &take}), "b");
  EXPECT_EQ(Text(38, {&key, &take}), "c");
  EXPECT_EQ(Text(38, {&key, &take}), "");
  int32_t neg = -4;
  TextArg x("x");
  Call(37, {&neg, x.bytes});
  Call(37, {&key, x.bytes});
  Call(39, {&key});
  EXPECT_EQ(Long(36, {&key}), 0);
  // Keys 7 and -4 have each been used, giving a table size of 2 even though queue 7 was cleared.
  EXPECT_EQ(Long(90, {}), 2);
  // Index 0 returns the count, indexes 1 and up return the keys in the order they were created,
  // and any other index returns 0.
  for (auto [index, expected] : std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {1, 7}, {2, -4}, {3, 0}, {-1, 0}}) {
    int32_t i = index;
    EXPECT_EQ(Long(91, {&i}), expected) << index;
  }
  // One item stays queued under -4 so that TearDown exercises Terminate freeing a non-empty queue.
  EXPECT_EQ(Long(36, {&neg}), 1);  // left queued: termination must free it
}

TEST_F(WstModule, TextAndStringMarshalling) {
  TextArg in("abcd");
  int32_t fill = 1;
  EXPECT_EQ(Text(56, {in.bytes, &fill}), "YWJjZA==");
  TextArg enc("YWJjZA==");
  EXPECT_EQ(Text(57, {enc.bytes}), "abcd");
  StrArg cat("Cat");
  // The expected value is a single uuencoded line ending in CR.
  EXPECT_EQ(Str(73, {cat.bytes}), "#0V%T\r");
  TextArg empty;
  EXPECT_EQ(Text(56, {empty.bytes, &fill}), "");
}

TEST_F(WstModule, DigestCommandsClearTheContext) {
  int32_t ctx = Long(53, {});
  ASSERT_NE(ctx, 0);
  TextArg abc("abc");
  Call(54, {&ctx, abc.bytes});
  int32_t format = 1;
  EXPECT_EQ(Str(55, {&ctx, &format}), "900150983cd24fb0d6963f7d28e17f72");
  // The close command writes 0 back into the caller's context variable.
  EXPECT_EQ(ctx, 0);

  // A 40000-byte blob gives the digest of the same bytes added as texts.
  std::string data(40000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 7);
  int32_t algorithm = 1;
  int32_t a = Long(69, {&algorithm});
  Handle blob = 0;
  PtrToHand(data.data(), &blob, Size(data.size()));
  uint32_t blobArg = blob;
  Call(89, {&a, &blobArg});
  DisposeHandle(blob);
  int32_t b = Long(69, {&algorithm});
  for (size_t at = 0; at < data.size(); at += 15000) {
    TextArg piece(data.substr(at, 15000));
    Call(70, {&b, piece.bytes});
  }
  // The blob goes in as 16384-byte pieces and the texts as 15000-byte pieces, so equal digests
  // show that piece size does not change the result.
  EXPECT_EQ(Str(71, {&a, &format}), Str(71, {&b, &format}));
  int32_t unknown = 3;
  // An unknown algorithm number gives context 0.
  EXPECT_EQ(Long(69, {&unknown}), 0);
}

TEST_F(WstModule, DatesThroughTheirArguments) {
  int16_t date[3] = {5, 1, 1998};
  int32_t time = 9 * 3600 + 3 * 60 + 7, gmt = 2;
  // The date argument is three int16 fields: day, month, year.
  const int32_t secs = Long(49, {date, &time, &gmt});
  EXPECT_EQ(Str(48, {const_cast<int32_t*>(&secs), &gmt}), "Mon, 5 Jan 1998 09:03:07 GMT");
  int16_t back[3] = {};
  int32_t backTime = 0, one = 1;
  int32_t s = secs;
  // Command 51 writes only through its arguments, so the cell keeps its start value while the date
  // and time come back.
  EXPECT_EQ(Call(51, {&s, back, &backTime, &one}), 0xDEADBEEFu);
  EXPECT_EQ(back[0], 5);
  EXPECT_EQ(back[2], 1998);
  EXPECT_EQ(backTime, time);
}

TEST_F(WstModule, TerminateWithoutGlobalsStillRuns) {
  Handle none = 0;
  pack_(-2, nullptr, &none, nullptr);
  pack_(-2, nullptr, nullptr, nullptr);
  int32_t key = 1;
  // The real block survives both empty terminations, so command 36 still runs and writes 0 over
  // the cell's start value of 1.
  EXPECT_EQ(Call(36, {&key}, 1), 0u);  // the real block is still there
}

TEST_F(WstModule, ConversionTablesComeFromTheHostResources) {
  // The conversion tables load only while the host resource file is open.
  const int16_t file = OpenResFile(WST_HOST_RSRC);
  ASSERT_GE(file, 0);
  TextArg mac("caf\x8E");
  int32_t table = 1, zero = 0, two = 2;
  EXPECT_EQ(Text(32, {mac.bytes, &table}), "caf\xE9");
  EXPECT_EQ(Text(32, {mac.bytes, &zero}), "caf\xE9");
  TextArg iso("caf\xE9");
  EXPECT_EQ(Text(33, {iso.bytes, &table}), "caf\x8E");
  EXPECT_EQ(Text(32, {mac.bytes, &two}), "caf\xE9");  // no name for table 2: the default table
  TextArg html("&#233;");
  EXPECT_EQ(Text(29, {html.bytes, &table}), "\x8E");
  CloseResFile(file);
}
