// The module as the host sees it: loaded by path, driven through FourDPack
// with a small host callback, with the host-side resource file open.
#include "gridora/frame/frame.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "gridora/frame/area_proc.h"
#include "gridora/records/area_record.h"
#include "gridora/records/plugin_globals.h"
#include "gridora/records/reports.h"
#include "host/plugin_abi.h"
#include "platform/alerts/alerts.h"
#include "platform/controls/controls.h"
#include "platform/events/events.h"
#include "platform/graphics/quickdraw.h"
#include "platform/memory/address_tokens.h"
#include "platform/memory/handles.h"
#include "platform/resources/resfork.h"
#include "platform/resources/resources.h"
#include "platform/windows/windows.h"
#include "w4d_drag/w4d_drag.h"

using namespace gridora;

namespace {

// The build folder: the test program lives in its bin folder.
std::string BuildDir() {
  // readlink does not add a terminator, so only the returned length is used. A failure gives an
  // empty path.
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string path(exe, n > 0 ? size_t(n) : 0);
  path = path.substr(0, path.rfind('/'));  // .../bin
  // Drops the program name and then the bin folder: for example, /b/bin/tests becomes /b.
  return path.substr(0, path.rfind('/'));
}

// ---- The fake host ----------------------------------------------------------

FourDPackProc gPack = nullptr;
// The host's data cell for the plug-in, which holds the globals handle between calls.
Handle gData = 0;
// Answered by selector 56 as its first value.
uint32_t gHostFlags = 0;
std::vector<std::pair<std::string, int16_t>> gAssigned;  // selector 20
std::function<void()> gOnStatement;                      // selector 30
std::vector<int16_t> gFailing;                           // selectors answered with an error
std::string gCheckedKinds;                               // selector 240
bool gKindsDiffer = false;

// Each selector starts from error 0. Selectors listed in gFailing, and any selector not handled
// below, answer -1.
void FakeHost(int16_t selector, void* block) {
  auto* b = static_cast<unsigned char*>(block);
  PutField<int16_t>(b, hcb::error, 0);
  if (std::find(gFailing.begin(), gFailing.end(), selector) != gFailing.end()) {
    PutField<int16_t>(b, hcb::error, -1);
    return;
  }
  switch (selector) {
    case 56:
      PutField<uint32_t>(b, hcb::arg1, gHostFlags);
      PutField<uint32_t>(b, hcb::arg2, 0x700);
      std::memcpy(b + hcb::name, "\x04Host", 5);
      break;
    // The tests expect this answer of 8 to give realsAre8Bytes 1, and this selector failing to
    // give 0.
    case 153: PutField<int16_t>(b, hcb::shortValue, 8); break;
    // New areas take this value as hostParameter91 when the host information call succeeds, as
    // HostErrorsTurnFeaturesOff checks.
    case 91: PutField<uint32_t>(b, hcb::arg1, 5); break;
    case 20: {
      // Records the assigned name and the 16-bit value at offset 2 of the passed record. The
      // wake-up tests read these as ("GridoEvt", event).
      auto* rec = static_cast<unsigned char*>(TokenAddress(GetField<uint32_t>(b, hcb::handle)));
      gAssigned.emplace_back(std::string(reinterpret_cast<char*>(b + hcb::name + 1), b[hcb::name]),
                             GetField<int16_t>(rec, 2));
      break;
    }
    case 30:
      // Lets a test run nested plug-in calls from inside a method the plug-in has the host
      // execute.
      if (gOnStatement) gOnStatement();
      break;
    case kHostCheckParameters:
      // Records "selector:kinds" so a test can see what was checked. The error answer tells the
      // plug-in whether the kinds match.
      gCheckedKinds = std::to_string(GetField<int32_t>(b, hcb::arg1)) + ":" +
                      std::string(reinterpret_cast<char*>(b + hcb::name + 1), b[hcb::name]);
      PutField<int32_t>(b, hcb::arg2, 1);
      PutField<int16_t>(b, hcb::error, int16_t(gKindsDiffer ? -1 : 0));
      break;
    default: PutField<int16_t>(b, hcb::error, -1); break;
  }
}

// A command call: parameter 1 is the area reference.
int32_t Command(int32_t selector, uint32_t area, int32_t initialResult = 0x5A5A5A5A) {
  // The sentinel shows whether a command wrote its result: a rejected or empty command leaves
  // 0x5A5A5A5A.
  int32_t result = initialResult;
  // Only the area reference is passed. Later slots are null, so a command that reads them sees no
  // parameter.
  void* params[4] = {&area, nullptr, nullptr, nullptr};
  gPack(selector, params, &gData, &result);
  return result;
}

// Stands in for one host area. send builds the four-pointer area-procedure parameters and returns
// ev.message as the plug-in's answer. In these tests, event 16 creates the record into cell and
// event 17 destroys it and sets cell back to 0.
struct Area {
  EventRecord ev;
  Rect rect{10, 10, 200, 300};
  unsigned char name[32] =
      "\x05"
      "Grid1";
  uint32_t cell = 0;
  uint32_t send(int32_t selector, uint16_t what, uint32_t message = 0, uint16_t modifiers = 0) {
    ev = EventRecord{};
    ev.what = what;
    ev.message = message;
    ev.modifiers = modifiers;
    void* params[4] = {&ev, &rect, name, &cell};
    gPack(selector, params, &gData, nullptr);
    return ev.message;
  }
  // A plain dereference, only good until the block moves. The tests fetch it again after each
  // send.
  AreaRecord* record() { return reinterpret_cast<AreaRecord*>(DerefHandle(cell)); }
};

// Command names for the alert texts, shadowing the resource file's list.
int16_t OpenCommandNames() {
  ResourceRecord names;
  names.type = FourCC("STR#");
  // Given the same id that LookupBundleId gives list 1 under this host
  // (InitialisationFillsTheGlobals expects 20001 for CURS 1).
  names.id = 20001;
  std::vector<std::string> entries(12, "GRD_Filler(area)");
  // The vector is 0-based and the list 1-based, so entries[7] is entry 8, which ReportCommandError
  // reads for selector 8. In the same way, entries[8] serves selector 9 and entries[9] serves
  // selector 10.
  entries[7] = "GRD_SetColumns(area;count)";  // entry n is selector n
  entries[8] = "PlainName";
  entries[9] = "(starts with a bracket";
  // A STR# resource starts with a 16-bit big-endian count, here 0 then 12, followed by Pascal
  // strings.
  names.data = {0, uint8_t(entries.size())};
  for (auto& e : entries) {
    names.data.push_back(uint8_t(e.size()));
    names.data.insert(names.data.end(), e.begin(), e.end());
  }
  std::vector<uint8_t> fork;
  std::string error;
  EXPECT_TRUE(BuildResourceFork({names}, &fork, &error)) << error;
  return OpenResFileFromData(fork.data(), fork.size());
}

class Module : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The host resource file is opened first and the command-name file second, so the later file's
    // STR# 20001 is found before the host's.
    hostFile = OpenResFile((BuildDir() + "/bin/host.rsrc").c_str());
    namesFile = OpenCommandNames();
    // The module is loaded by path, and FourDPack is looked up by its exported name, as the host
    // does.
    module = dlopen((BuildDir() + "/bin/gridora.4DX").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    gPack = reinterpret_cast<FourDPackProc>(dlsym(module, "FourDPack"));
  }
  static void TearDownTestSuite() {
    CloseResFile(namesFile);
    CloseResFile(hostFile);
  }
  void SetUp() override {
    ASSERT_NE(gPack, nullptr);
    ASSERT_GT(hostFile, 0);
    gAssigned.clear();
    gOnStatement = nullptr;
    gFailing.clear();
    gKindsDiffer = false;
    ClearAlertHistory();
    ResetEventState();
    GWorldPtr world = nullptr;
    Rect bounds{0, 0, 300, 400};
    // Each test draws into a fresh 32-bit offscreen port of 300 by 400, which becomes the area's
    // window.
    ASSERT_EQ(NewGWorld(&world, 32, &bounds), noErr);
    port = world;
    SetGWorld(port);
    init(0);
  }
  void TearDown() override {
    // Terminates the plug-in only if it still holds globals, so that TearDown never passes an
    // empty cell.
    if (gData) gPack(-2, nullptr, &gData, nullptr);
    gData = 0;
    if (cwdChanged) {
      EXPECT_EQ(chdir(savedCwd.c_str()), 0);
    }
    SetGWorld(nullptr);
    DisposeGWorld(port);
    ReleaseAddressToken(callbackToken);
  }
  void init(uint32_t flags, int32_t level = 20) {
    // Any previous globals are terminated first, so each init starts from a freshly allocated
    // block.
    if (gData) gPack(-2, nullptr, &gData, nullptr);
    gHostFlags = flags;
    callbackToken = NewAddressToken(reinterpret_cast<void*>(&FakeHost));
    unsigned char block[kInitBlockSize] = {};
    PutField<int32_t>(block, kInitInterfaceLevel, level);
    PutField<uint32_t>(block, kInitHostCallback, callbackToken);
    gData = 0;
    // gData is cleared so selector -1 allocates into an empty cell. The answer is then read back
    // from the init block.
    gPack(-1, block, &gData, nullptr);
    answer = GetField<int32_t>(block, kInitAnswer);
  }
  // Runs from the build's bin folder, where WIN4DX/W4D_DRAG.DLL is.
  void initWithDragLibrary() {
    char buf[4096];
    savedCwd = getcwd(buf, sizeof buf);
    // The plug-in finds the drag library relative to the working directory, so the test moves
    // there and TearDown moves back.
    ASSERT_EQ(chdir((BuildDir() + "/bin").c_str()), 0);
    cwdChanged = true;
    init(0);
  }
  PluginGlobals* globals() { return reinterpret_cast<PluginGlobals*>(DerefHandle(gData)); }

  static inline int16_t hostFile = 0, namesFile = 0;
  static inline void* module = nullptr;
  GWorldPtr port = nullptr;
  uint32_t callbackToken = 0;
  int32_t answer = 0;
  std::string savedCwd;
  bool cwdChanged = false;
};

TEST_F(Module, InitialisationFillsTheGlobals) {
  // Level 20 gets 0x600. The re-init at level 19 below expects 0, the value the block was cleared
  // to.
  EXPECT_EQ(answer, 0x600);
  PluginGlobals* g = globals();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->cursorId, 20001);
  EXPECT_EQ(g->stringsId4, 20004);
  EXPECT_EQ(g->stringsId5, 20005);
  EXPECT_EQ(g->realsAre8Bytes, 1);
  EXPECT_EQ(g->dragAvailable, 0);  // no WIN4DX folder where the tests run
  init(0, 19);
  EXPECT_EQ(answer, 0);
}

TEST_F(Module, HostErrorsTurnFeaturesOff) {
  initWithDragLibrary();
  EXPECT_EQ(globals()->dragAvailable, 1);
  // With host information (56) and selector 153 failing, the library is not loaded and reals are
  // not taken as 8 bytes.
  gFailing = {56, 153};
  init(0);
  EXPECT_EQ(globals()->dragAvailable, 0);  // no host information, no library
  EXPECT_EQ(globals()->realsAre8Bytes, 0);
  // An old host (no selector 91) gives new areas the value 1.
  Area a;
  // Selector 91 itself still answers 5 here, yet the new area gets 1 while selector 56 fails. Once
  // nothing fails, the next new area gets 5.
  a.send(1, 16);
  EXPECT_EQ(a.record()->hostParameter91, 1);
  a.send(1, 17);
  gFailing.clear();
  a.send(1, 16);
  EXPECT_EQ(a.record()->hostParameter91, 5);
  a.send(1, 17);
}

TEST_F(Module, RejectedAreaArgumentsAlertOnceAndChangeNothing) {
  Area drop;
  drop.send(2, 16);
  Handle disposed = NewHandle(64);
  DisposeHandle(disposed);
  Handle sibling = NewHandleClear(64);
  PutField<OSType>(DerefHandle(sibling), 0, kSiblingAreaTag);
  Handle tiny = NewHandleClear(2);
  Handle shortGrid = NewHandleClear(16);  // tagged, but too small for a record
  PutField<OSType>(DerefHandle(shortGrid), 0, kAreaTag);
  // A disposed handle, a wrong tag, a block too small and a reference of 0 each have their own
  // alert text. Selector 10's name starts with "(", so its alert begins " : ".
  struct Case {
    uint32_t ref;
    int32_t selector;
    std::string alert;
  } cases[] = {
      {0, 8, "GRD_SetColumns : the area is not a valid block"},
      {0x7FFF1234, 9, "PlainName : the area is not a valid block"},
      {disposed, 8, "GRD_SetColumns : the area is not a valid block"},
      {drop.cell, 10, " : the block is not a grid area"},
      {sibling, 8, "GRD_SetColumns : the block is an area of another kind"},
      {tiny, 8, "GRD_SetColumns : the block is not a grid area"},
      {shortGrid, 8, "GRD_SetColumns : the block is not a grid area"},
  };
  for (const auto& c : cases) {
    ClearAlertHistory();
    std::vector<char> before;
    // A snapshot is taken so the test can show that validation wrote nothing into a live block.
    if (IsValidHandle(c.ref)) before.assign(DerefHandle(c.ref), DerefHandle(c.ref) + GetHandleSize(c.ref));
    EXPECT_EQ(Command(c.selector, c.ref), 0x5A5A5A5A) << c.alert;
    auto history = AlertHistory();
    ASSERT_EQ(history.size(), 1u) << c.alert;
    EXPECT_NE(history[0].find(c.alert), std::string::npos) << history[0];
    if (IsValidHandle(c.ref)) {
      // Besides leaving the contents unchanged, a rejected call must leave the block unlocked, as
      // it found it.
      EXPECT_EQ(std::vector<char>(DerefHandle(c.ref), DerefHandle(c.ref) + GetHandleSize(c.ref)), before);
      EXPECT_FALSE(HIsLocked(c.ref));
    }
  }
  EXPECT_FALSE(HIsLocked(gData));
  drop.send(2, 17);
  // Destroying the drop area clears its cell, like any area.
  EXPECT_EQ(drop.cell, 0u);
  for (Handle h : {sibling, tiny, shortGrid}) DisposeHandle(h);
}

TEST_F(Module, SelectorsWithoutWorkChangeNothing) {
  Area a;
  a.send(1, 16);
  std::vector<char> area(DerefHandle(a.cell), DerefHandle(a.cell) + GetHandleSize(a.cell));
  std::vector<char> glob(DerefHandle(gData), DerefHandle(gData) + GetHandleSize(gData));
  // Selectors routed nowhere change neither the area nor the globals. Selector 92 still passes
  // area validation, which is why Command(92, 0) below alerts.
  for (int32_t selector : {0, -7, -100, 7, 92, 500}) {
    Command(selector, a.cell);
    EXPECT_EQ(std::vector<char>(DerefHandle(a.cell), DerefHandle(a.cell) + GetHandleSize(a.cell)), area);
    EXPECT_EQ(std::vector<char>(DerefHandle(gData), DerefHandle(gData) + GetHandleSize(gData)), glob);
  }
  EXPECT_TRUE(AlertHistory().empty());
  Command(92, 0);  // still validated first
  EXPECT_EQ(AlertHistory().size(), 1u);
  a.send(1, 17);
}

TEST_F(Module, IsDragAvailableAnswersThroughItsParameter) {
  int16_t answer16 = 77;
  void* params[1] = {&answer16};
  // Selector 4 is below 8, so params[0] is not taken as an area. Its 16-bit answer is written
  // there, 0 without the library and 1 with it.
  gPack(4, params, &gData, nullptr);
  EXPECT_EQ(answer16, 0);
  initWithDragLibrary();
  gPack(4, params, &gData, nullptr);
  EXPECT_EQ(answer16, 1);
}

TEST_F(Module, NestedCommandsLeaveLockStatesAsTheyWere) {
  Area outer, other;
  outer.send(1, 16);
  other.send(1, 16);
  std::memcpy(outer.record()->onAreaEntryMethod, "\x06OnArea", 7);
  Handle outerColumns = outer.record()->columnBlock;
  Handle otherColumns = other.record()->columnBlock;
  int nested = 0;
  // Runs during the host statement of outer's area entry method, while outer's call holds its
  // blocks locked.
  gOnStatement = [&] {
    // Inside the activate event of `outer`: both of its blocks are locked.
    bool before[4] = {HIsLocked(outer.cell), HIsLocked(outerColumns), HIsLocked(other.cell), HIsLocked(otherColumns)};
    Command(92, outer.cell);  // checked and locked like every command, then ignored
    Command(92, other.cell);
    other.send(1, 0);
    bool after[4] = {HIsLocked(outer.cell), HIsLocked(outerColumns), HIsLocked(other.cell), HIsLocked(otherColumns)};
    // Before the nested calls, only outer's blocks are locked. After them, each of the four lock
    // states matches what it was before.
    EXPECT_TRUE(before[0] && before[1] && !before[2] && !before[3]);
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(after)));
    ++nested;
  };
  outer.record()->reinitPending = 0;
  // Event 21 with reinitPending cleared runs the area entry method set above, and so runs
  // gOnStatement.
  outer.send(1, 21);  // activate: runs the area entry method
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(outer.record()->hasFocus, 1);
  EXPECT_EQ(other.record()->hasFocus, 0);
  EXPECT_FALSE(HIsLocked(outer.cell));
  EXPECT_FALSE(HIsLocked(gData));
  outer.send(1, 17);
  other.send(1, 17);
}

// A method that has the host destroy the area whose event or command runs
// it (its window closed from inside the method, under a host that allows
// it): the host loses the area at once, the record lives until that call
// returns, and the call goes no further.
TEST_F(Module, AnAreaDestroyedDuringItsOwnCallGoesWhenTheCallReturns) {
  Area a;
  a.send(1, 16);
  Handle h = a.cell;
  // The host's destroy event arrives through a second Area sharing the same cell. Its cleared cell
  // is copied back, as the host would see it.
  auto destroy = [&] {
    Area closer;  // the host's destroy event, with the same cell
    closer.cell = a.cell;
    closer.send(1, 17);
    a.cell = closer.cell;
    EXPECT_EQ(a.cell, 0u) << "the host loses the area";
    EXPECT_TRUE(IsValidHandle(h)) << "the record lives while the call runs";
  };
  // The area entry method of an activate event.
  std::memcpy(a.record()->onAreaEntryMethod, "\x06OnArea", 7);
  a.record()->reinitPending = 0;
  gOnStatement = destroy;
  a.send(1, 21);
  // The record outlived the nested destroy and went when the activate event returned.
  EXPECT_FALSE(IsValidHandle(h)) << "gone when the event returned";

  // The declarations method of the first field column: nothing is applied.
  a.cell = 0;
  a.send(1, 16);
  h = a.cell;
  uint32_t ref = a.cell;
  int16_t table = 1, first = 1, count = 1, fields[15] = {1};
  void* params[19] = {&ref, &table, &first, &count};
  for (int k = 0; k < 15; ++k) params[4 + k] = &fields[k];
  int32_t result = -1;
  gOnStatement = destroy;
  gPack(87, params, &gData, &result);
  // The test expects command 87 to answer 7 even though the area was destroyed inside its
  // declarations method.
  EXPECT_EQ(result, 7);
  EXPECT_FALSE(IsValidHandle(h)) << "gone when the command returned";
  EXPECT_FALSE(HIsLocked(gData));
}

// A command gives the host the kinds it reads before reading any; when the
// host passes others it reads nothing, not even the area.
TEST_F(Module, CommandsReadNothingTheHostPassesOtherwise) {
  Area a;
  a.send(1, 16);
  a.record()->rowCount = 3;
  a.record()->inEntryMethod = 0;
  gKindsDiffer = true;
  // With the host reporting other kinds, SetRowCount reads nothing, so the row count stays 3.
  Command(13, a.cell);  // SetRowCount(L;I)
  EXPECT_EQ(gCheckedKinds, "13:L;I");
  EXPECT_EQ(a.record()->rowCount, 3);
  // The kinds check comes before area validation, so even a reference of 0 produces no alert.
  Command(13, 0);  // not even the area is read: no alert
  EXPECT_TRUE(AlertHistory().empty());
  gKindsDiffer = false;
  Command(13, a.cell);  // rows 0
  EXPECT_EQ(a.record()->rowCount, 0);
  a.send(1, 17);
}

TEST_F(Module, CommandKeyWakesTheAreaOnlyForItsOwnKey) {
  Area a;
  a.send(1, 16);
  a.send(1, 20);  // first display reports event 0
  ASSERT_EQ(gAssigned.size(), 1u);
  EXPECT_EQ(gAssigned[0], std::make_pair(std::string("GridoEvt"), int16_t(0)));
  // Dropped while the first layout is pending: the answer stays as sent.
  EXPECT_EQ(a.send(1, keyDown, '\\', cmdKey), uint32_t('\\'));
  a.record()->reinitPending = 0;
  a.record()->pendingEvent = -9;
  // Cmd-backslash is the area's own wake-up key: it answers 301 and reports pendingEvent -9
  // through the "GridoEvt" assignment. Another command-key event answers 112 and assigns nothing.
  EXPECT_EQ(a.send(1, keyDown, '\\', cmdKey), 301u);
  EXPECT_EQ(gAssigned.back(), std::make_pair(std::string("GridoEvt"), int16_t(-9)));
  EXPECT_EQ(a.send(1, autoKey, 'x', cmdKey), 112u);
  EXPECT_EQ(gAssigned.size(), 2u);

  // The wake-up key the area posts is the one it answers.
  PostCommandKey(a.record());
  EventRecord posted;
  ASSERT_TRUE(GetNextEvent(keyDownMask, &posted));
  EXPECT_EQ(posted.message & charCodeMask, uint32_t('\\'));
  EXPECT_TRUE(posted.modifiers & cmdKey);
  a.send(1, 17);
}

TEST_F(Module, MouseDownsWaitForTheFirstLayout) {
  Area a;
  a.send(1, 16);
  AreaRecord* r = a.record();
  r->displayPixelWidth = 1;
  // The click lands inside lowerRightBox, the box whose click is expected to show the pixel width.
  r->lowerRightBox = Rect{180, 280, 195, 295};
  auto click = [&] {
    a.ev = EventRecord{};
    a.ev.what = mouseDown;
    a.ev.where = Point{185, 285};
    // The button reads as already released, so any mouse tracking ends at once, at the pressed
    // point.
    SetMouseState(a.ev.where, false);  // released where it was pressed
    void* params[4] = {&a.ev, &a.rect, a.name, &a.cell};
    gPack(1, params, &gData, nullptr);
  };
  click();
  // The first click falls while reinitPending is set and is ignored. The second shows the width.
  // With layoutPending set, a third click is ignored again.
  EXPECT_EQ(a.record()->pixelWidthShown, 0);
  a.record()->reinitPending = 0;
  click();
  EXPECT_EQ(a.record()->pixelWidthShown, 1);
  a.record()->layoutPending = 1;
  click();
  EXPECT_EQ(a.record()->pixelWidthShown, 1);
  a.send(1, 17);
}

TEST_F(Module, UpdatesAndIdleTimeWaitForDataAndFollowTheClock) {
  Area a;
  a.send(1, 16);
  a.send(1, 20);
  EXPECT_EQ(a.record()->window, port);
  // One column, so that the layout has something to lay out.
  SetCurrentArea(a.cell);
  HLock(a.cell);
  ASSERT_EQ(ResizeAreaRecord(1), noErr);
  ASSERT_EQ(ResizeColumnBlock(CurrentArea(), 1), noErr);
  CurrentArea()->columnCount = 1;
  HUnlock(a.cell);

  // Without areaReady, the update leaves reinitPending set and draws nothing. Once areaReady is
  // set, the update lays out, draws and takes the host rectangle. An idle event (what 0) then
  // clears drawnSinceIdle.
  a.send(1, updateEvt);  // no data yet
  EXPECT_EQ(a.record()->reinitPending, 1);
  EXPECT_EQ(a.record()->drawnSinceIdle, 0);
  a.record()->areaReady = 1;
  a.send(1, updateEvt);
  EXPECT_EQ(a.record()->reinitPending, 0);
  EXPECT_EQ(a.record()->drawnSinceIdle, 1);
  EXPECT_EQ(a.record()->areaRect.bottom, a.rect.bottom);
  a.send(1, 0);
  EXPECT_EQ(a.record()->drawnSinceIdle, 0);

  // A single click waiting to be reported is reported once the
  // double-click time has passed; a click already reported is not again.
  UseManualClock(true);
  SetTicks(1000);
  a.record()->lastClickTime = int32_t(TickCount());
  a.send(1, 0);
  EXPECT_EQ(QueuedEventCount(), 0u);
  AdvanceTicks(GetDblTime());
  // With pendingEvent as it was, passing the double-click time only clears lastClickTime and posts
  // nothing. With pendingEvent 1, a Cmd key is posted once the time passes, and pendingEvent stays
  // 1.
  a.send(1, 0);
  EXPECT_EQ(QueuedEventCount(), 0u);
  EXPECT_EQ(a.record()->lastClickTime, 0);
  a.record()->lastClickTime = int32_t(TickCount());
  a.record()->pendingEvent = 1;
  a.send(1, 0);
  EXPECT_EQ(QueuedEventCount(), 0u);
  AdvanceTicks(GetDblTime());
  a.send(1, 0);
  EXPECT_EQ(a.record()->pendingEvent, 1);
  EXPECT_EQ(a.record()->lastClickTime, 0);
  EventRecord ev;
  ASSERT_TRUE(GetNextEvent(keyDownMask, &ev));
  EXPECT_TRUE(ev.modifiers & cmdKey);
  UseManualClock(false);

  // A resizable area in a window below its minimum asks for the minimum.
  AreaRecord* r = a.record();
  r->userResizable = 1;
  // The port is 400 wide and 300 high. The minimum width 500 is larger, so 500 is requested. The
  // minimum height 100 is smaller, so the height stays 300. The request is reported as event -9
  // through a posted key.
  r->minWidth = 500;
  r->minHeight = 100;
  a.send(1, updateEvt);
  r = a.record();
  EXPECT_EQ(r->requestedWindowWidth, 500);
  EXPECT_EQ(r->requestedWindowHeight, 300);
  EXPECT_EQ(r->pendingEvent, -9);
  EXPECT_EQ(r->windowResized, 0);
  ASSERT_TRUE(GetNextEvent(keyDownMask, &ev));
  a.send(1, 17);
}

TEST_F(Module, MovingAnAreaOffsetsItsGeometryAndResizingRelaysIt) {
  Area a;
  a.send(1, 16);
  AreaRecord* r = a.record();
  r->reinitPending = 0;
  r->areaRect = a.rect;
  r->listRect = Rect{30, 10, 200, 300};
  r->columnEdge[2] = 50;
  Rect bounds{0, 0, 300, 400}, vBar{30, 284, 184, 300}, hBar{184, 10, 200, 284};
  WindowPtr window = NewWindow(&bounds, nullptr, false, false, 0);
  ControlHandle v = NewControl(window, &vBar, nullptr, false, 0, 0, 10, scrollBarProc, 1);
  ControlHandle h = NewControl(window, &hBar, nullptr, false, 0, 0, 10, scrollBarProc, 0);
  r = a.record();
  r->vScrollBar = v;
  r->hScrollBar = h;
  // Every edge moved 20 right and 5 down. So listRect's top goes from 30 to 35 and its left from
  // 10 to 30, and column edge 50 becomes 70. Event 25 applies the move.
  a.rect = Rect{15, 30, 205, 320};  // moved by (20, 5)
  a.send(1, 25);
  r = a.record();
  EXPECT_EQ(r->listRect.top, 35);
  EXPECT_EQ(r->listRect.left, 30);
  EXPECT_EQ(r->columnEdge[2], 70);
  // The scroll bars go with the area.
  Rect moved;
  GetControlBounds(v, &moved);
  // The vertical bar goes from {30,284,184,300} to {35,304,189,320}, and the horizontal bar shifts
  // the same way.
  EXPECT_TRUE(moved.top == 35 && moved.left == 304 && moved.bottom == 189 && moved.right == 320);
  GetControlBounds(h, &moved);
  EXPECT_TRUE(moved.top == 189 && moved.left == 30 && moved.bottom == 205 && moved.right == 304);
  EXPECT_EQ(r->layoutPending, 0);
  EXPECT_EQ(r->areaRect.left, 30);
  r->vScrollBar = r->hScrollBar = 0;
  DisposeControl(v);
  DisposeControl(h);
  DisposeWindow(window);
  r = a.record();
  r->currentRow = 4;
  // Only the bottom changes, from 205 to 105, so this is a resize rather than a move. Layout is
  // deferred, and current row 4 is kept as the row to restore.
  a.rect = Rect{15, 30, 105, 320};  // smaller
  a.send(1, 25);
  r = a.record();
  EXPECT_EQ(r->layoutPending, 1);
  EXPECT_EQ(r->pendingRow, 4);
  EXPECT_EQ(r->areaRect.bottom, 105);
  a.send(1, 17);
}

TEST_F(Module, TheHundredAndFirstAreaWorksUnregistered) {
  // The registry holds 100 areas. The 101st still gets a record and answers its wake-up key, and a
  // command on it runs without any alert.
  std::vector<Area> areas(101);
  for (auto& a : areas) ASSERT_EQ(a.send(1, 16), 0u);
  PluginGlobals* g = globals();
  for (int i = 0; i < 100; ++i) EXPECT_EQ(g->areas[i], areas[size_t(i)].cell);
  Area& last = areas[100];
  ASSERT_NE(last.cell, 0u);
  EXPECT_EQ(std::count(std::begin(g->areas), std::end(g->areas), last.cell), 0);
  last.record()->reinitPending = 0;
  EXPECT_EQ(last.send(1, keyDown, '\\', cmdKey), 301u);
  EXPECT_EQ(Command(92, last.cell), 0x5A5A5A5A);
  EXPECT_TRUE(AlertHistory().empty());
  // A freed slot goes to the next new area.
  areas[3].send(1, 17);
  Area again;
  again.send(1, 16);
  EXPECT_EQ(globals()->areas[3], again.cell);
  again.send(1, 17);
  for (auto& a : areas) a.send(1, 17);
  EXPECT_TRUE(std::all_of(std::begin(globals()->areas), std::end(globals()->areas), [](Handle h) { return h == 0; }));
}

TEST_F(Module, WindowDragHandlersLiveAsLongAsTheWindowsLastArea) {
  initWithDragLibrary();
  ASSERT_EQ(globals()->dragAvailable, 1);
  // RTLD_NOLOAD only returns a library that is already loaded, so a non-null handle shows the
  // plug-in loaded it.
  void* lib = dlopen((BuildDir() + "/bin/WIN4DX/W4D_DRAG.DLL").c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(lib, nullptr);
  auto count = reinterpret_cast<int32_t (*)(void*)>(dlsym(lib, "W4D_CountHandlers"));
  ASSERT_NE(count, nullptr);
  Area a, b;
  a.send(1, 16);
  b.send(1, 16);
  a.send(1, 20);
  b.send(1, 20);
  EXPECT_EQ(a.send(1, 20), 101u);
  // Two areas in one port share a single handler pair, which stays until the last of them is
  // destroyed.
  EXPECT_EQ(count(port), 2);  // one tracking and one receive handler
  a.send(1, 17);
  EXPECT_EQ(count(port), 2);
  b.send(1, 17);
  EXPECT_EQ(count(port), 0);
  dlclose(lib);
}

TEST_F(Module, AreaEventsForNoAreaOrAWrongBlockAreIgnored) {
  Area a;
  a.send(1, 16);
  Handle real = a.cell;
  // Update and destroy events for a 0 or unknown cell are ignored, and the cell is left as it was.
  for (uint32_t bogus : {0u, 0x7FFF0001u}) {
    a.cell = bogus;
    a.send(1, updateEvt);
    a.send(1, 17);
    EXPECT_EQ(a.cell, bogus);
  }
  a.cell = real;
  // With a valid record, event 603 returns its message unchanged and event 26 answers 102.
  EXPECT_EQ(a.send(1, 603), 603u);
  EXPECT_EQ(a.send(1, 26), 102u);
  a.send(1, 17);
  EXPECT_EQ(a.cell, 0u);
}

// ---- Pieces linked directly ------------------------------------------------

TEST(Routing, EverySelectorReachesItsRoute) {
  struct Case {
    int32_t from, to;
    Route route;
  } cases[] = {
      {-1000, -7, Route::kNone},      {-6, -6, Route::kDropReceive},
      {-5, -5, Route::kDropTracking}, {-4, -4, Route::kGridReceive},
      {-3, -3, Route::kGridTracking}, {-2, -2, Route::kTerminate},
      {-1, -1, Route::kInitialise},   {0, 0, Route::kNone},
      {1, 1, Route::kGridAreaProc},   {2, 2, Route::kDropAreaProc},
      {3, 6, Route::kCommand},        {7, 7, Route::kNone},
      {8, 91, Route::kCommand},       {92, 1000, Route::kIgnoredCommand},
  };
  for (const auto& c : cases)
    for (int32_t s = c.from; s <= c.to; ++s) EXPECT_EQ(RouteForSelector(s), c.route) << s;
}

TEST(MeasuringCursor, ArrowAndThreeDigits) {
  // For 1234 only the last three digits show. Rows 1 to 3 hold the arrow, rows 5 to 11 the digit
  // glyphs. For example, row 0 of the digits is 6<<11 | 6<<6 | 1<<1 = 0x3182.
  CursorBits c = MeasuringCursor(1234);  // shows 234
  EXPECT_EQ(c.data[0], 0);
  EXPECT_EQ(c.data[1], 0x7000);
  EXPECT_EQ(c.data[2], 0x6000);
  EXPECT_EQ(c.data[3], 0x4000);
  EXPECT_EQ(c.data[4], 0);
  // Rows of 2, 3, 4 at columns 1..4, 6..9, 11..14.
  const uint8_t two[7] = {6, 9, 1, 6, 8, 8, 15}, three[7] = {6, 9, 1, 6, 1, 9, 6}, four[7] = {1, 3, 5, 9, 15, 1, 1};
  for (int r = 0; r < 7; ++r) EXPECT_EQ(c.data[5 + r], uint16_t(two[r] << 11 | three[r] << 6 | four[r] << 1)) << r;
  EXPECT_EQ(c.data[12], 0);
  EXPECT_EQ(c.mask[7], 0xFFFF);
  EXPECT_EQ(c.hotSpot.h, 1);
  EXPECT_EQ(c.hotSpot.v, 1);

  AreaRecord a{};
  a.headerRect = Rect{0, 0, 19, 100};
  a.footerRect = Rect{100, 0, 119, 100};
  a.firstRow = 4;
  a.lastRow = 9;
  a.currentRow = 6;
  a.rowHeight = 17;
  // The header occupies 0..19, giving 20, and rows 4 to 6 are three rows of 17. Footers and a
  // horizontal bar add 20 and 15. A current row past lastRow gives 0.
  EXPECT_EQ(MeasuredHeight(&a), 20 + 3 * 17);
  a.showFooters = 1;
  a.hScrollBar = 1;
  EXPECT_EQ(MeasuredHeight(&a), 20 + 3 * 17 + 20 + 15);
  a.currentRow = 10;
  EXPECT_EQ(MeasuredHeight(&a), 0);
}

}  // namespace
