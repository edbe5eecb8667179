// The drag library as the plug-in uses it: loaded by path, bound by name.
#include "w4d_drag/w4d_drag.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/events/events.h"
#include "platform/windows/windows.h"

namespace {

// readlink adds no terminating zero, so the string is built from the returned length. On failure
// the path is empty, and so is the result.
std::string BinDir() {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string path(exe, n > 0 ? size_t(n) : 0);
  return path.substr(0, path.rfind('/'));
}

// One entry per handler call, in the order the library made them.
struct Seen {
  char who;         // 'a' or 'b'
  int16_t message;  // 0 for a receive
  void* drag;
};
std::vector<Seen> gSeen;
int16_t gReceiveAnswer = 0;

// The refCon carries the window's tag character, so entries show which window's handler ran.
int16_t TrackA(int16_t m, void*, uint32_t refCon, void* d) {
  gSeen.push_back({char(refCon), m, d});
  return 0;
}
// Answers with gReceiveAnswer, so a test can make the drop accepted or refused.
int16_t ReceiveA(void*, uint32_t refCon, void* d) {
  gSeen.push_back({char(refCon), 0, d});
  return gReceiveAnswer;
}

class DragLibrary : public ::testing::Test {
 protected:
  // Loads the library from the WIN4DX folder beside the test program and binds all six entry
  // points by name. Windows a and b sit side by side: a spans h 100–300 and b spans h 400–600,
  // both at v 100–200.
  void SetUp() override {
    lib = dlopen((BinDir() + "/WIN4DX/W4D_DRAG.DLL").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    installT = reinterpret_cast<W4DInstallTrackingProc>(dlsym(lib, "W4D_InstallTrackingHandler"));
    installR = reinterpret_cast<W4DInstallReceiveProc>(dlsym(lib, "W4D_InstallReceiveHandler"));
    removeT = reinterpret_cast<W4DRemoveTrackingProc>(dlsym(lib, "W4D_RemoveTrackingHandler"));
    removeR = reinterpret_cast<W4DRemoveReceiveProc>(dlsym(lib, "W4D_RemoveReceiveHandler"));
    track = reinterpret_cast<W4DTrackDragProc>(dlsym(lib, "W4D_TrackDrag"));
    wait = reinterpret_cast<W4DWaitMouseMovedProc>(dlsym(lib, "W4D_WaitMouseMoved"));
    ASSERT_TRUE(installT && installR && removeT && removeR && track && wait);
    ResetEventState();
    gSeen.clear();
    Rect ra{100, 100, 200, 300}, rb{100, 400, 200, 600};
    a = NewWindow(&ra, nullptr, true, false, 0);
    b = NewWindow(&rb, nullptr, true, false, 0);
  }
  // The handlers are removed so that the next test starts with none installed; errors for handlers
  // never installed are ignored.
  void TearDown() override {
    if (removeT) {
      removeT(TrackA, a);
      removeR(ReceiveA, a);
      removeT(TrackA, b);
      removeR(ReceiveA, b);
    }
    DisposeWindow(a);
    DisposeWindow(b);
    if (lib) dlclose(lib);
  }
  void* lib = nullptr;
  W4DInstallTrackingProc installT = nullptr;
  W4DInstallReceiveProc installR = nullptr;
  W4DRemoveTrackingProc removeT = nullptr;
  W4DRemoveReceiveProc removeR = nullptr;
  W4DTrackDragProc track = nullptr;
  W4DWaitMouseMovedProc wait = nullptr;
  WindowPtr a = nullptr, b = nullptr;
};

TEST_F(DragLibrary, DragCrossesWindowsAndEndsWithTheReceiverUnderThePointer) {
  for (WindowPtr w : {a, b}) {
    uint32_t tag = w == a ? 'a' : 'b';
    ASSERT_EQ(installT(TrackA, w, tag), 0);
    ASSERT_EQ(installR(ReceiveA, w, tag), 0);
  }
  unsigned char drag[kDragDataSize];
  for (int i = 0; i < kDragDataSize; ++i) drag[i] = uint8_t(i * 7);
  EventRecord start;
  start.what = mouseDown;
  start.where = Point{150, 150};
  // Trace: the press at (150,150) gives a2. Poll 1 at h 160 stays in a, giving a3. Poll 2 at h 450
  // gives a4 then b2. Poll 3 releases, giving the final b3, the receive b0, then b4. The trail is
  // the same whether the drop is taken or refused.
  for (int16_t answer : {int16_t(0), kDragNotAccepted}) {
    gSeen.clear();
    gReceiveAnswer = answer;
    SetMouseState(start.where, true);
    // Every poll of the button takes one state; the library then reads the
    // position the state put the mouse at.
    QueueMouseStates({{{150, 160}, true}, {{150, 450}, true}, {{150, 460}, false}});
    EXPECT_EQ(track(drag, &start, 0), answer);
    std::string trail;
    for (const auto& s : gSeen) {
      trail += s.who;
      trail += char('0' + s.message);
      EXPECT_EQ(s.drag, drag);
    }
    EXPECT_EQ(trail, "a2a3a4b2b3b0b4");
  }
  // The drag data must come back unchanged.
  for (int i = 0; i < kDragDataSize; ++i) ASSERT_EQ(drag[i], uint8_t(i * 7));

  // A drop outside every window is refused without a receive call.
  gSeen.clear();
  SetMouseState(start.where, true);
  // The first poll already releases at (10,10), outside both windows, so after a2 the drag leaves
  // a with a4 and no window remains to receive it.
  QueueMouseStates({{{10, 10}, false}});
  EXPECT_EQ(track(drag, &start, 0), kDragNotAccepted);
  ASSERT_FALSE(gSeen.empty());
  EXPECT_NE(gSeen.back().message, 0);
}

// Installing the same routine again for a window keeps one entry, so a second remove finds
// nothing. A null routine is a parameter error.
TEST_F(DragLibrary, HandlersAreOnePerRoutineAndWindow) {
  EXPECT_EQ(installT(TrackA, a, 'a'), 0);
  EXPECT_EQ(installT(TrackA, a, 'a'), 0);  // a second area in the same window
  EXPECT_EQ(removeT(TrackA, a), 0);
  EXPECT_EQ(removeT(TrackA, a), kDragNoHandler);
  EXPECT_EQ(installT(nullptr, a, 'a'), paramErr);
}

// Points are vertical then horizontal. A move of 1 stays below the 3-pixel threshold, so releasing
// gives 0. A move from h 150 to 156 is 6, so the gesture counts as a drag and returns 1.
TEST_F(DragLibrary, WaitMouseMovedReportsADragGesture) {
  Point at{150, 150};
  SetMouseState(at, true);
  QueueMouseStates({{{151, 151}, true}, {{151, 151}, false}});
  EXPECT_EQ(wait(at), 0);
  SetMouseState(at, true);
  QueueMouseStates({{{151, 151}, true}, {{150, 156}, true}, {{150, 156}, false}});
  EXPECT_EQ(wait(at), 1);
}

}  // namespace
