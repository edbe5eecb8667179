#include "platform/controls/controls.h"

#include <gtest/gtest.h>

#include "platform/events/events.h"
#include "platform/graphics/golden_test_util.h"
#include "platform/text/text.h"

namespace {

// A window at global (100, 50) with a vertical scroll bar at local
// (0, 180)-(100, 196), 0..100, value 30.
struct Fixture : ::testing::Test {
  WindowPtr w = nullptr;
  ControlHandle bar = 0;
  void SetUp() override {
    Rect b{100, 50, 220, 250};
    w = NewWindow(&b, nullptr, true, false, 0);
    SetPort(w);
    // Each scripted poll of the button is a tick on the test's own clock.
    UseManualClock(true);
    Rect r{0, 180, 100, 196};
    bar = NewControl(w, &r, nullptr, true, 30, 0, 100, scrollBarProc, 7);
    ASSERT_NE(bar, 0u);
  }
  void TearDown() override {
    ClearMouseStates();
    DisposeWindow(w);
  }
  // Starts a press at a local point with nothing left from earlier presses.
  void Press(int16_t h, int16_t v) {
    ClearMouseStates();
    FlushEvents(everyEvent, 0);
    SetMouseState(At(h, v, true).where, true);
  }
  // Global mouse state at a local point of the window.
  MouseState At(int16_t h, int16_t v, bool down) {
    return MouseState{Point{int16_t(v + 100), int16_t(h + 50)}, down, 1};
  }
};

TEST_F(Fixture, PartCodesOfAScrollBar) {
  // Thumb: track from 16 to 84, thumb of 16 at 16 + 30 * 52 / 100 = 31.
  struct Case {
    int16_t h, v, part;
  };
  const Case cases[] = {
      {188, 5, inUpButton}, {188, 95, inDownButton}, {188, 20, inPageUp},
      {188, 40, inThumb},   {188, 70, inPageDown},   {170, 40, kControlNoPart},
  };
  for (const Case& c : cases) {
    ControlHandle found = 0;
    EXPECT_EQ(FindControl(Point{c.v, c.h}, w, &found), c.part) << c.v;
    EXPECT_EQ(found, c.part ? bar : 0u);
    EXPECT_EQ(TestControl(bar, Point{c.v, c.h}), c.part);
  }
  HideControl(bar);
  EXPECT_EQ(TestControl(bar, Point{5, 188}), kControlNoPart);
  ShowControl(bar);
  SetControlMaximum(bar, 0);  // nothing to scroll: inactive
  EXPECT_EQ(TestControl(bar, Point{5, 188}), kControlNoPart);
  EXPECT_EQ(GetControlValue(bar), 0);
}

TEST_F(Fixture, ValuesStayWithinMinimumAndMaximum) {
  SetControlValue(bar, 500);
  EXPECT_EQ(GetControlValue(bar), 100);
  SetControlValue(bar, -3);
  EXPECT_EQ(GetControlValue(bar), 0);
  SetControlValue(bar, 60);
  SetControlMaximum(bar, 40);
  EXPECT_EQ(GetControlValue(bar), 40);
  SetControlMinimum(bar, 50);
  EXPECT_EQ(GetControlMinimum(bar), 50);
  EXPECT_EQ(GetControlMaximum(bar), 50);
  EXPECT_EQ(GetControlValue(bar), 50);
  EXPECT_EQ(GetControlReference(bar), 7);
  MoveControl(bar, 150, 10);
  SizeControl(bar, 16, 60);
  Rect r;
  GetControlBounds(bar, &r);
  EXPECT_EQ(r.left, 150);
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(r.bottom, 70);
  // Bad handles are ignored.
  SetControlValue(0x7FFFFFF0u, 3);
  EXPECT_EQ(GetControlValue(0x7FFFFFF0u), 0);
}

int gCalls = 0;
int gOutside = 0;
void StepDown(ControlHandle c, int16_t part) {
  if (part == 0) {
    ++gOutside;
    return;
  }
  ++gCalls;
  SetControlValue(c, int16_t(GetControlValue(c) + 1));
}

TEST_F(Fixture, TrackingCallsTheActionWhileTheButtonIsHeld) {
  gCalls = gOutside = 0;
  Press(188, 95);
  QueueMouseStates({At(188, 95, true), At(188, 95, true), At(188, 95, true), At(188, 95, true), At(100, 95, true),
                    At(100, 95, true), At(188, 95, true), At(188, 95, true), At(188, 95, false), At(188, 95, false)});
  int16_t part = TrackControl(bar, Point{95, 188}, StepDown);
  EXPECT_EQ(part, inDownButton);
  EXPECT_GE(gCalls, 3);
  EXPECT_GE(gOutside, 1);  // the mouse left the arrow for a while
  EXPECT_EQ(GetControlValue(bar), 30 + gCalls);
}

// Polls within one tick (a real hand polls far more often than the clock
// ticks) repeat the action once per tick, not once per poll.
TEST_F(Fixture, HeldPartsRepeatOncePerTick) {
  gCalls = gOutside = 0;
  Press(188, 95);
  auto same = [&](bool down) { return MouseState{At(188, 95, down).where, down, 0}; };
  QueueMouseStates({same(true), same(true), same(true), At(188, 95, true), same(true), same(true), At(188, 95, true),
                    same(true), At(188, 95, false)});
  EXPECT_EQ(TrackControl(bar, Point{95, 188}, StepDown), inDownButton);
  EXPECT_EQ(gCalls, 3);  // at the press, then at each of the two new ticks
  EXPECT_EQ(gOutside, 0);
}

TEST_F(Fixture, ReleasingOutsideThePartReturnsNone) {
  gCalls = gOutside = 0;
  Press(188, 20);
  QueueMouseStates({At(188, 20, true), At(10, 10, true), At(10, 10, false), At(10, 10, false)});
  EXPECT_EQ(TrackControl(bar, Point{20, 188}, StepDown), kControlNoPart);
  EXPECT_EQ(gCalls, 2);  // at the press and while held inside; not outside
}

TEST_F(Fixture, DraggingTheThumbSetsTheValue) {
  // Thumb top at 31; grab it at 35 and drag 26 pixels down: position 41 of 52.
  Press(188, 35);
  QueueMouseStates({At(188, 45, true), At(188, 61, true), At(188, 61, false), At(188, 61, false)});
  EXPECT_EQ(TrackControl(bar, Point{35, 188}, nullptr), inThumb);
  EXPECT_EQ(GetControlValue(bar), (41 * 100 + 26) / 52);
  // Beyond the end of the track: the maximum.
  Press(188, 65);  // the thumb is now at 57
  QueueMouseStates({At(188, 300, true), At(188, 300, false), At(188, 300, false)});
  EXPECT_EQ(TrackControl(bar, Point{65, 188}, nullptr), inThumb);
  EXPECT_EQ(GetControlValue(bar), 100);
}

TEST_F(Fixture, ButtonsToggleWhenReleasedInside) {
  Rect cb{10, 10, 30, 120};
  ControlHandle check = NewControl(w, &cb,
                                   reinterpret_cast<const unsigned char*>("\x05"
                                                                          "Check"),
                                   true, 0, 0, 1, checkBoxProc, 0);
  Press(20, 20);
  QueueMouseStates({At(20, 20, false), At(20, 20, false)});
  EXPECT_EQ(TrackControl(check, Point{20, 20}, nullptr), inCheckBox);
  EXPECT_EQ(GetControlValue(check), 1);
  EXPECT_EQ(GetControlNativeWindow(check), GetNativeWindow(w));
  DisposeControl(check);
  EXPECT_FALSE(IsValidControlHandle(check));
}

TEST(GoldenControls, ScrollBarPartsAndButtons) {
  Rect b{40, 40, 200, 300};
  WindowPtr w = NewWindow(&b, nullptr, true, false, 0);
  SetPort(w);
  TextFont(geneva);
  TextSize(12);
  Rect v{0, 244, 144, 260}, h{144, 0, 160, 244}, idle{0, 220, 144, 236};
  NewControl(w, &v, nullptr, true, 30, 0, 100, scrollBarProc, 0);
  ControlHandle hb = NewControl(w, &h, nullptr, true, 0, 0, 10, scrollBarProc, 0);
  NewControl(w, &idle, nullptr, true, 0, 0, 0, scrollBarProc, 0);
  HiliteControl(hb, inDownButton);
  Rect pb{10, 10, 30, 90}, cb{40, 10, 58, 150}, rb{64, 10, 82, 150};
  NewControl(w, &pb, reinterpret_cast<const unsigned char*>("\x02OK"), true, 0, 0, 1, pushButProc, 0);
  NewControl(w, &cb,
             reinterpret_cast<const unsigned char*>("\x08"
                                                    "Checked!"),
             true, 1, 0, 1, checkBoxProc, 0);
  NewControl(w, &rb, reinterpret_cast<const unsigned char*>("\x05Radio"), true, 1, 0, 1, radioButProc, 0);
  ExpectMatchesGolden(w, "controls", "controls");
  DisposeWindow(w);
}

}  // namespace
