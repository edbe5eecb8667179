#include "platform/windows/windows.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/events/events.h"

namespace {

const unsigned char kTitle[] = "\x04Test";

TEST(Windows, FindWindowFollowsFrontToBackOrder) {
  Rect a{100, 100, 200, 300}, b{150, 200, 250, 400};
  WindowPtr wa = NewWindow(&a, kTitle, true, true, 1);
  WindowPtr wb = NewWindow(&b, kTitle, true, false, 2);
  EXPECT_EQ(FrontWindow(), wb);
  struct Case {
    int16_t h, v;
    int16_t part;
    WindowPtr win;
  };
  const Case cases[] = {
      {250, 170, inContent, wb},                         // overlap: the front one
      {150, 120, inContent, wa}, {150, 90, inDrag, wa},  // title bar
      {110, 88, inGoAway, wa},                           // close box
      {210, 140, inDrag, wb},                            // b's title bar covers a's content
      {10, 10, inDesk, nullptr},
  };
  for (const Case& c : cases) {
    WindowPtr found = nullptr;
    EXPECT_EQ(FindWindow(Point{c.v, c.h}, &found), c.part) << c.h << "," << c.v;
    EXPECT_EQ(found, c.win) << c.h << "," << c.v;
  }
  SelectWindow(wa);
  WindowPtr found = nullptr;
  EXPECT_EQ(FindWindow(Point{170, 250}, &found), inContent);
  EXPECT_EQ(found, wa);
  HideWindow(wa);
  EXPECT_EQ(FindWindow(Point{170, 250}, &found), inContent);
  EXPECT_EQ(found, wb);
  EXPECT_EQ(WindowOrder().size(), 1u);
  DisposeWindow(wa);
  DisposeWindow(wb);
  EXPECT_EQ(FrontWindow(), nullptr);
  EXPECT_FALSE(IsWindow(wa));
}

// A window of zero width or height has no pixels; growing it again gives
// white pixels (nothing is copied from the empty buffer) and keeps those of
// a window that had some.
TEST(Windows, SizeWindowThroughZeroWidthOrHeight) {
  Rect bounds{100, 100, 200, 300};
  WindowPtr w = NewWindow(&bounds, kTitle, true, false, 1);
  SetPort(w);
  const RGBColor red{0xFFFF, 0, 0};
  auto size = [w] {
    Rect r;
    GetPortBounds(w, &r);
    return std::pair{r.right - r.left, r.bottom - r.top};
  };
  for (const auto& [zw, zh] : {std::pair{0, 80}, {150, 0}, {0, 0}}) {
    SetCPixel(0, 0, &red);
    SizeWindow(w, int16_t(zw), int16_t(zh), true);
    EXPECT_EQ(size(), std::pair(zw, zh));
    SizeWindow(w, 120, 90, true);
    const std::vector<uint32_t> pixels = PortPixelsRGB(w);
    ASSERT_EQ(pixels.size(), size_t(120 * 90));
    EXPECT_EQ(pixels[0], 0xFFFFFFu) << zw << " x " << zh;
  }
  SetCPixel(0, 0, &red);
  SizeWindow(w, 60, 40, true);
  EXPECT_EQ(PortPixelsRGB(w)[0], 0xFF0000u);
  DisposeWindow(w);
}

TEST(Windows, UpdateRegionsLimitDrawingBetweenBeginAndEnd) {
  Rect b{50, 60, 90, 100};
  WindowPtr w = NewWindow(&b, nullptr, true, false, 0);
  EXPECT_TRUE(WindowNeedsUpdate(w));  // a new window is all invalid
  BeginUpdate(w);
  EndUpdate(w);
  EXPECT_FALSE(WindowNeedsUpdate(w));
  SetPort(w);
  Rect inval{10, 10, 20, 20};
  InvalRect(&inval);
  Rect part{15, 15, 20, 20};
  ValidRect(&part);
  RgnHandle upd = NewRgn();
  GetWindowUpdateRgn(w, upd);
  EXPECT_TRUE(PtInRgn(Point{11, 11}, upd));
  EXPECT_FALSE(PtInRgn(Point{16, 16}, upd));
  BeginUpdate(w);
  Rect all{0, 0, 40, 40};
  PaintRect(&all);
  EndUpdate(w);
  RGBColor c;
  GetCPixel(11, 11, &c);
  EXPECT_EQ(c.red, 0);  // inside the update region: painted
  GetCPixel(16, 16, &c);
  EXPECT_EQ(c.red, 0xFFFF);  // validated: left alone
  GetCPixel(30, 30, &c);
  EXPECT_EQ(c.red, 0xFFFF);
  EXPECT_FALSE(WindowNeedsUpdate(w));
  PaintRect(&all);  // after EndUpdate the whole window draws again
  GetCPixel(30, 30, &c);
  EXPECT_EQ(c.red, 0);
  // The native window id finds the window and invalidates all of it.
  uint32_t native = GetNativeWindow(w);
  EXPECT_NE(native, 0u);
  EXPECT_EQ(WindowFromNative(native), w);
  InvalidateNativeWindow(native);
  GetWindowUpdateRgn(w, upd);
  Rect ub;
  GetRegionBounds(upd, &ub);
  EXPECT_TRUE(EqualRect(&ub, &all));
  DisposeRgn(upd);
  DisposeWindow(w);
  EXPECT_EQ(WindowFromNative(native), nullptr);
}

TEST(Windows, LocalAndGlobalPoints) {
  Rect b{50, 60, 90, 100};
  WindowPtr w = NewWindow(&b, nullptr, true, false, 0);
  SetPort(w);
  SetOrigin(5, 7);
  Point p{10, 20};
  LocalToGlobal(&p);
  EXPECT_EQ(p.h, 20 - 5 + 60);
  EXPECT_EQ(p.v, 10 - 7 + 50);
  GlobalToLocal(&p);
  EXPECT_EQ(p.h, 20);
  EXPECT_EQ(p.v, 10);
  MoveWindow(w, 0, 0, true);
  p = {0, 0};
  LocalToGlobal(&p);
  EXPECT_EQ(p.h, -5);
  DisposeWindow(w);
}

TEST(Snapshots, WindowToPngAndBack) {
  Rect b{0, 0, 20, 30};
  WindowPtr w = NewWindow(&b, nullptr, true, false, 0);
  SetPort(w);
  RGBColor red{0xFFFF, 0, 0};
  RGBForeColor(&red);
  Rect r{2, 3, 10, 12};
  PaintRect(&r);
  std::string path = (std::filesystem::temp_directory_path() / "gw_snapshot_test.png").string();
  ASSERT_EQ(SnapshotWindow(w, path.c_str()), noErr);
  int32_t width = 0, height = 0;
  std::vector<uint32_t> px;
  ASSERT_EQ(ReadPNGPixels(path.c_str(), &width, &height, &px), noErr);
  EXPECT_EQ(width, 30);
  EXPECT_EQ(height, 20);
  EXPECT_EQ(px, PortPixelsRGB(w));
  EXPECT_EQ(px[size_t(2) * 30 + 3], 0xFF0000u);
  std::filesystem::remove(path);
  EXPECT_NE(SnapshotWindow(w, "/nonexistent-dir/x.png"), noErr);
  EXPECT_EQ(SnapshotWindow(nullptr, path.c_str()), paramErr);
  EXPECT_NE(ReadPNGPixels("/nonexistent-dir/x.png", &width, &height, &px), noErr);
  DisposeWindow(w);
}

TEST(Cursors, SetAndReported) {
  InitCursor();
  EXPECT_EQ(CurrentCursorId(), 0);
  Cursor c{};
  c.data[0] = 0x8000;
  c.hotSpot = {1, 2};
  SetCursor(&c);
  EXPECT_EQ(CurrentCursorId(), -1);
  EXPECT_EQ(CurrentCursor().data[0], 0x8000);
  EXPECT_EQ(CurrentCursor().hotSpot.h, 2);
  EXPECT_FALSE(SetCursorFromResource(32000));  // no such resource
  EXPECT_EQ(CurrentCursorId(), -1);
  // The system's text cursor needs no resource file.
  EXPECT_TRUE(SetCursorFromResource(1));
  EXPECT_EQ(CurrentCursorId(), 1);
  EXPECT_NE(CurrentCursor().data[0], 0);
}

}  // namespace

// Grow tracking: the size follows the pointer within the limits; released
// at the window's own size it answers 0, else (height << 16) | width. The
// outline it drew is gone afterwards.
TEST(Windows, GrowWindowKeepsTheSizeWithinTheLimits) {
  Rect bounds{100, 100, 300, 400};  // 300 x 200
  WindowPtr w = NewWindow(&bounds, kTitle, true, false, 1);
  SetPort(w);
  std::vector<uint32_t> before = PortPixelsRGB(w);
  const Rect limits{120, 150, 260, 350};  // height 120..260, width 150..350
  const Point start{295, 395};
  struct Case {
    int16_t dh, dv;
    int32_t want;
  };
  const Case cases[] = {
      {-40, -20, (180 << 16) | 260},
      {-300, -300, (120 << 16) | 150},  // the minimum
      {200, 200, (260 << 16) | 350},    // the maximum
      {0, 0, 0},                        // its own size
  };
  for (const Case& c : cases) {
    Point to{int16_t(start.v + c.dv), int16_t(start.h + c.dh)};
    SetMouseState(start, true);
    QueueMouseStates({{to, true, 1}, {to, false, 1}});
    EXPECT_EQ(GrowWindow(w, start, &limits), c.want) << c.dh << "," << c.dv;
    ClearMouseStates();
    FlushEvents(everyEvent, 0);
  }
  EXPECT_EQ(PortPixelsRGB(w), before);
  EXPECT_EQ(GrowWindow(nullptr, start, &limits), 0);
  DisposeWindow(w);
}
