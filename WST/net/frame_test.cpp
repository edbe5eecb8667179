// The stream table and yielding to the host, called directly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "WST/net/command_kinds.h"
#include "WST/net/net_globals.h"
#include "WST/net/net_layer.h"
#include "WST/net/stream_record.h"
#include "host/plugin_abi.h"
#include "platform/memory/address_tokens.h"
#include "platform/memory/handles.h"

extern "C" void FourDPack(int32_t selector, void* params, Handle* data, void* result);

namespace {

struct HostCall {
  int16_t selector;
  int32_t arg1, arg2;
};
std::vector<HostCall> gCalls;
void FakeHost(int16_t selector, void* block) {
  gCalls.push_back({selector, GetField<int32_t>(block, hcb::arg1), GetField<int32_t>(block, hcb::arg2)});
  if (selector == 91) PutField<int32_t>(block, hcb::arg1, 42);
}

// A host that checks the parameter kinds a command reads, agreeing or not.
std::string gAskedKinds;
int32_t gAskedCommand = 0;
bool gHostDisagrees = false;
void CheckingHost(int16_t selector, void* block) {
  if (selector != kHostCheckParameters) return;
  auto* b = static_cast<unsigned char*>(block);
  gAskedCommand = GetField<int32_t>(b, hcb::arg1);
  gAskedKinds.assign(reinterpret_cast<char*>(b + hcb::name + 1), b[hcb::name]);
  PutField<int32_t>(b, hcb::arg2, 1);
  PutField<int16_t>(b, hcb::error, int16_t(gHostDisagrees ? -1 : 0));
}

}  // namespace

// Every declared command's kinds, as the host-side resource file declares
// them without var and out marks, and nothing undeclared.
TEST(WstFrame, ParameterKindsMatchTheDeclarations) {
  const char* root = std::getenv("GW_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/resources/wst_commands.r");
  std::string line;
  bool inList = false;
  int n = 0, declared = 0;
  while (std::getline(in, line)) {
    if (line.find("strlist {") != std::string::npos) inList = true;
    size_t open = line.find('"');
    if (!inList || open == std::string::npos) continue;
    std::string entry = line.substr(open + 1, line.rfind('"') - open - 1);
    ++n;
    if (entry.empty()) {
      EXPECT_EQ(CommandParameterKinds(n), nullptr) << n;
      continue;
    }
    ++declared;
    std::string kinds = entry.substr(entry.find('(') + 1, entry.find(')') - entry.find('(') - 1);
    std::erase_if(kinds, [](char c) { return c == '*' || c == '>'; });
    ASSERT_NE(CommandParameterKinds(n), nullptr) << entry;
    EXPECT_EQ(kinds, CommandParameterKinds(n)) << entry;
  }
  EXPECT_EQ(declared, 95);
  EXPECT_EQ(CommandParameterKinds(n + 1), nullptr);
}

// A command whose parameters the host passes otherwise than it reads them
// reads none of them (here one parameter is passed, of two read).
TEST(WstFrame, CommandsReadNothingTheHostPassesOtherwise) {
  const uint32_t token = NewAddressToken(reinterpret_cast<void*>(&CheckingHost));
  uint8_t init[kInitBlockSize] = {};
  PutField<uint32_t>(init, kInitHostCallback, token);
  Handle data = 0;
  FourDPack(-1, init, &data, nullptr);
  unsigned char date[] = "\x1dThu, 01 Jan 1970 00:01:40 GMT";
  int32_t zone = 0;
  for (bool disagrees : {true, false}) {
    gHostDisagrees = disagrees;
    std::vector<void*> params{date};
    if (!disagrees) params.push_back(&zone);
    int32_t result = -7;
    FourDPack(50, params.data(), &data, &result);  // Rfc822ToSeconds(S;L):L
    EXPECT_EQ(gAskedCommand, 50);
    EXPECT_EQ(gAskedKinds, "S;L");
    if (disagrees) {
      EXPECT_EQ(result, -7);
    } else {
      EXPECT_NE(result, -7);
    }
  }
  FourDPack(-2, nullptr, &data, nullptr);
  ReleaseAddressToken(token);
}

TEST(WstFrame, HostYieldAsksTheHostOnlyForPositiveTicks) {
  const uint32_t token = NewAddressToken(reinterpret_cast<void*>(&FakeHost));
  uint8_t init[kInitBlockSize] = {};
  PutField<uint32_t>(init, kInitHostCallback, token);
  Handle data = 0;
  FourDPack(-1, init, &data, nullptr);
  gCalls.clear();
  HostYield(-1);
  HostYield(0);
  EXPECT_TRUE(gCalls.empty());
  HostYield(6);
  ASSERT_EQ(gCalls.size(), 3u);
  EXPECT_EQ(gCalls[0].selector, 91);
  EXPECT_EQ(gCalls[1].selector, 89);
  EXPECT_EQ(gCalls[1].arg1, 42);
  EXPECT_EQ(gCalls[1].arg2, 6);
  EXPECT_EQ(gCalls[2].selector, 93);
  FourDPack(-2, nullptr, &data, nullptr);
  ReleaseAddressToken(token);
}

TEST(WstFrame, StreamTableIds) {
  NetGlobals g{};
  std::vector<StreamRecord*> records;
  for (int i = 1; i < kStreamSlots; ++i) {
    records.push_back(new StreamRecord);
    ASSERT_EQ(AddStream(&g, records.back()), i);
  }
  EXPECT_EQ(g.openStreams, 1023);
  StreamRecord extra;
  EXPECT_EQ(AddStream(&g, &extra), 0);  // full: the caller releases its record
  for (int32_t id : {0, 1024, -1, 70000}) EXPECT_EQ(FindStream(&g, id), nullptr) << id;
  EXPECT_EQ(FindStream(&g, 1), records[0]);
  EXPECT_EQ(FindStream(&g, 1023), records.back());
  ReleaseStreamSlot(&g, 5);
  EXPECT_EQ(FindStream(&g, 5), nullptr);
  StreamRecord again;
  EXPECT_EQ(AddStream(&g, &again), 5);  // the first free slot is reused
  g.streams[5] = nullptr;
  for (int32_t slot = 1; slot < kStreamSlots; ++slot)
    if (g.streams[slot]) ReleaseStreamSlot(&g, slot);
  EXPECT_EQ(g.openStreams, 1);  // "again" was never released through the table
}

TEST(WstFrame, BlobReceivePassesStopAtTheMaximumAndTheSizeLimit) {
  struct Case {
    int64_t held;
    int32_t maximum;
    bool filtered;
    int32_t room;
  } const cases[] = {
      {0, 0, false, 16384},                           // no maximum: a full pass
      {0, 100, false, 100},                           // the maximum bounds a pass
      {100, 100, false, 0},                           // reached
      {150, 100, false, 0},                           // appended past it already
      {0, 10, true, 10},                              // a small maximum with filters
      {kReceivedBlobLimit - 5, 0, false, 5},          // the last bytes below the limit
      {kReceivedBlobLimit, 0, false, 0},              // a full blob ends the receive
      {kReceivedBlobLimit - 5, INT32_MAX, false, 5},  // above any maximum
      {kReceivedBlobLimit - 16 * 100, 0, true, 100},  // filters may grow a pass 16-fold
      {kReceivedBlobLimit + 70000, 0, false, 0},      // never negative
  };
  for (const Case& c : cases)
    EXPECT_EQ(BlobReadRoom(c.held, c.maximum, c.filtered), c.room) << c.held << " " << c.maximum;
}
