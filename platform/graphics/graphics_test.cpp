/*
 * Checks the drawing calls by drawing into a small off-screen world, which becomes the current
 * port, and reading pixels back through GetCPixel. Px packs a pixel into 0xRRGGBB, and Row spells
 * a run of pixels as letters so that whole rows compare as strings. The tests cover transfer
 * modes, pens and lines, clipping, ScrollRect, CopyBits, region algebra and recording, arcs and
 * port tokens. The golden scenes compare whole worlds with stored PNGs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/golden_test_util.h"
#include "platform/graphics/quickdraw.h"

namespace {

constexpr RGBColor kRed{0xFFFF, 0, 0}, kGreen{0, 0xFFFF, 0}, kBlue{0, 0, 0xFFFF};
constexpr RGBColor kBlack{0, 0, 0};

uint32_t Px(int16_t h, int16_t v) {
  RGBColor c;
  GetCPixel(h, v, &c);
  // Keeps the top 8 bits of each 16-bit channel, so 0xFFFF becomes 0xFF.
  return (uint32_t(c.red >> 8) << 16) | (uint32_t(c.green >> 8) << 8) | (c.blue >> 8);
}

using World = TestWorld;

// Pixels of a row as a string: one letter per pixel for the colours used.
std::string Row(int16_t v, int16_t from, int16_t to) {
  std::string s;
  for (int16_t h = from; h < to; ++h) {
    switch (Px(h, v)) {
      case 0xFF0000: s += 'R'; break;
      case 0x00FF00: s += 'G'; break;
      case 0x0000FF: s += 'B'; break;
      case 0xFF00FF: s += 'M'; break;
      case 0x00FFFF: s += 'C'; break;
      case 0xFFFF00: s += 'Y'; break;
      case 0x000000: s += 'k'; break;
      case 0xFFFFFF: s += '.'; break;
      // Any colour outside the table shows as '?', so a blended or wrong colour makes the
      // comparison fail.
      default: s += '?';
    }
  }
  return s;
}

// The arguments are in left, top, right, bottom order, while Rect's fields are top, left, bottom,
// right.
Rect R(int16_t l, int16_t t, int16_t r, int16_t b) { return Rect{t, l, b, r}; }

TEST(TransferModes, PatternModesOnEightPixels) {
  struct Case {
    int16_t mode;
    const char* expect;
  };
  const Case cases[] = {
      {patCopy, "RRRRBBBB"},
      {patOr, "RRRRGGGG"},
      {patXor, "MMMMGGGG"},
      {patBic, "BBBBGGGG"},
      {notPatCopy, "BBBBRRRR"},
      {notPatOr, "GGGGRRRR"},
      {notPatXor, "GGGGMMMM"},
      {notPatBic, "GGGGBBBB"},
      // Source modes on shapes act as their pattern forms.
      {srcCopy, "RRRRBBBB"},
      {srcXor, "MMMMGGGG"},
  };
  // Each row 0xF0 sets the left four pixels: those take the pattern bits (red foreground), and the
  // right four take the clear bits (blue background), over a green destination.
  const Pattern halves = {{0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0}};
  for (const Case& c : cases) {
    // A fresh world per case, so each mode starts from a green row.
    World w(8, 1);
    Rect all = R(0, 0, 8, 1);
    RGBForeColor(&kGreen);
    PaintRect(&all);
    RGBForeColor(&kRed);
    RGBBackColor(&kBlue);
    PenPat(&halves);
    PenMode(c.mode);
    PaintRect(&all);
    EXPECT_EQ(Row(0, 0, 8), c.expect) << "mode " << c.mode;
  }
}

TEST(TransferModes, SourceModesOfCopyBits) {
  // Source pixels black, white, red, white onto green, back colour blue.
  struct Case {
    int16_t mode;
    const char* expect;
  };
  const Case cases[] = {
      {srcCopy, "k.R."},    {srcOr, "kGRG"},    {srcXor, "MGBG"},    {srcBic, "BGBG"},
      {notSrcCopy, ".kCk"}, {notSrcOr, "GkCk"}, {notSrcXor, "GMYM"}, {notSrcBic, "GBBB"},
  };
  World src(4, 1);
  RGBForeColor(&kBlack);
  Rect p0 = R(0, 0, 1, 1);
  PaintRect(&p0);
  RGBForeColor(&kRed);
  Rect p2 = R(2, 0, 3, 1);
  PaintRect(&p2);
  for (const Case& c : cases) {
    // Creating dst makes it the current port, so the colour calls that follow set dst's colours
    // while src keeps its pixels.
    World dst(4, 1);
    Rect all = R(0, 0, 4, 1);
    RGBForeColor(&kGreen);
    PaintRect(&all);
    RGBBackColor(&kBlue);
    CopyBits(src.w, dst.w, &all, &all, c.mode, 0);
    EXPECT_EQ(Row(0, 0, 4), c.expect) << "mode " << c.mode;
  }
}

TEST(TransferModes, PatternsAlignToThePortOrigin) {
  World w(8, 2);
  const Pattern pat = {{0x80, 0x40, 0, 0, 0, 0, 0, 0}};
  Rect all = R(0, 0, 8, 2);
  // Row 0 of the pattern sets column 0 and row 1 sets column 1, so with the origin at (0, 0) the
  // dots fall on the diagonal.
  FillRect(&all, &pat);
  EXPECT_EQ(Row(0, 0, 8), "k.......");
  EXPECT_EQ(Row(1, 0, 8), ".k......");
  SetOrigin(3, 1);  // local (3, 1) is now the top-left pixel
  all = R(3, 1, 11, 3);
  FillRect(&all, &pat);
  // Local row 1 uses pattern row 1, whose bit is column 1: local x 9.
  EXPECT_EQ(Row(1, 3, 11), "......k.");
  EXPECT_EQ(Row(2, 3, 11), "........");  // pattern row 2 is empty
}

TEST(Drawing, InvertRectTwiceRestoresEveryDepth) {
  for (int16_t depth : {int16_t(8), int16_t(32)}) {
    World w(6, 4, depth);
    RGBForeColor(&kRed);
    Rect a = R(0, 0, 3, 4);
    PaintRect(&a);
    std::vector<uint32_t> before;
    for (int16_t v = 0; v < 4; ++v)
      for (int16_t h = 0; h < 6; ++h) before.push_back(Px(h, v));
    Rect inv = R(1, 1, 5, 3);
    InvertRect(&inv);
    // before[7] is the pixel at h 1, v 1 (row 1 of a 6-wide grid), which lies inside the inverted
    // rectangle.
    EXPECT_NE(Px(1, 1), before[7]) << depth;
    InvertRect(&inv);
    std::vector<uint32_t> after;
    for (int16_t v = 0; v < 4; ++v)
      for (int16_t h = 0; h < 6; ++h) after.push_back(Px(h, v));
    EXPECT_EQ(before, after) << depth;
  }
}

TEST(Drawing, PenHangsBelowAndRight) {
  World w(12, 6);
  PenSize(3, 2);
  MoveTo(1, 1);
  // The pen rectangle hangs below and to the right of each point: a 3 by 2 pen from h 1 to h 6
  // covers h 1 to 8 and v 1 to 2. The pen stays at the line's end.
  LineTo(6, 1);
  EXPECT_EQ(Row(0, 0, 12), "............");
  EXPECT_EQ(Row(1, 0, 12), ".kkkkkkkk...");
  EXPECT_EQ(Row(2, 0, 12), ".kkkkkkkk...");
  EXPECT_EQ(Row(3, 0, 12), "............");
  Point pen;
  GetPen(&pen);
  EXPECT_EQ(pen.h, 6);
  // A frame keeps the pen inside the rectangle.
  World w2(8, 6);
  PenSize(2, 1);
  Rect f = R(1, 1, 7, 5);
  // Vertical sides are two pixels wide and horizontal ones one pixel tall, all inside f.
  FrameRect(&f);
  EXPECT_EQ(Row(1, 0, 8), ".kkkkkk.");
  EXPECT_EQ(Row(2, 0, 8), ".kk..kk.");
  EXPECT_EQ(Row(4, 0, 8), ".kkkkkk.");
  EXPECT_EQ(Row(5, 0, 8), "........");
}

// A line reaching far beyond the port draws the pen's footprints that fall
// on its pixels, also those that start left of or above it, in the port's
// local coordinates.
TEST(Drawing, LongLineDrawsWhereItCrossesThePort) {
  World w(6, 6);
  SetOrigin(10, 20);
  PenSize(2, 2);
  // Start and end are on the same diagonal as the local point (10, 20), so the 2 by 2 footprints
  // overlap to give the two- and three-pixel runs below.
  MoveTo(-30000 + 10, -30000 + 20);
  LineTo(30000 + 10, 30000 + 20);
  EXPECT_EQ(Row(20, 10, 16), "kk....");
  EXPECT_EQ(Row(21, 10, 16), "kkk...");
  EXPECT_EQ(Row(22, 10, 16), ".kkk..");
  EXPECT_EQ(Row(25, 10, 16), "....kk");
  World w2(4, 3);
  PenSize(3, 1);
  MoveTo(-2, 1);
  LineTo(-32000, 32000);  // only its first footprint reaches the port
  EXPECT_EQ(Row(0, 0, 4), "....");
  EXPECT_EQ(Row(1, 0, 4), "k...");
  EXPECT_EQ(Row(2, 0, 4), "....");
}

TEST(Drawing, PenStateRoundTripsAndNormal) {
  World w(4, 4);
  PenSize(5, 6);
  PenMode(patXor);
  PenPat(&kGrayPat);
  MoveTo(2, 3);
  PenState s;
  GetPenState(&s);
  // PenNormal and MoveTo change the state between saving and restoring, so the checks prove
  // SetPenState brings every field back.
  PenNormal();
  MoveTo(0, 0);
  SetPenState(&s);
  PenState t;
  GetPenState(&t);
  EXPECT_EQ(t.pnSize.h, 5);
  EXPECT_EQ(t.pnSize.v, 6);
  EXPECT_EQ(t.pnMode, patXor);
  EXPECT_EQ(t.pnLoc.h, 2);
  EXPECT_EQ(t.pnLoc.v, 3);
  EXPECT_EQ(0, memcmp(t.pnPat.pat, kGrayPat.pat, 8));
}

TEST(Drawing, BadRectanglesAndFarCoordinatesStayInBounds) {
  World w(10, 10);
  Rect flipped = R(8, 8, 2, 2);
  // Rectangles with left past right draw nothing in any verb.
  PaintRect(&flipped);
  FrameRect(&flipped);
  InvertRect(&flipped);
  PaintOval(&flipped);
  EXPECT_EQ(Row(5, 0, 10), "..........");
  Rect huge = R(-32768, -32768, 32767, 32767);
  PenSize(300, 300);
  // A 300-pixel pen on the full 16-bit range must be handled without crashing or writing outside
  // the 10 by 10 world.
  FrameRect(&huge);
  FrameOval(&huge);
  MoveTo(-32768, -32768);
  LineTo(32767, 32767);
  MoveTo(32767, -32768);
  LineTo(-32768, 32767);
  EXPECT_EQ(Px(5, 5), 0x000000u);  // the diagonal's pen covers the middle
  Rect edge = R(9, 9, 32767, 32767);
  EraseRect(&edge);
  EXPECT_EQ(Px(9, 9), 0xFFFFFFu);
}

TEST(Drawing, ClipLimitsDrawing) {
  World w(10, 1);
  Rect clip = R(2, 0, 5, 1);
  ClipRect(&clip);
  Rect all = R(0, 0, 10, 1);
  PaintRect(&all);
  EXPECT_EQ(Row(0, 0, 10), "..kkk.....");
  RgnHandle saved = NewRgn();
  GetClip(saved);
  Rect b;
  // The saved clip's bounds equal the rectangle set, showing GetClip returns the clip in local
  // coordinates.
  GetRegionBounds(saved, &b);
  EXPECT_TRUE(EqualRect(&b, &clip));
  DisposeRgn(saved);
}

TEST(Drawing, ScrollRectMovesPixelsAndReportsTheExposedStrip) {
  World w(6, 6);
  // Even rows blue, odd rows red, so a moved row shows by its colour.
  for (int16_t v = 0; v < 6; ++v) {
    RGBColor c = v % 2 ? kRed : kBlue;
    RGBForeColor(&c);
    Rect row = R(0, v, 6, int16_t(v + 1));
    PaintRect(&row);
  }
  RgnHandle upd = NewRgn();
  Rect area = R(1, 1, 5, 5);
  ScrollRect(&area, 0, 2, upd);
  Rect exposed;
  GetRegionBounds(upd, &exposed);
  Rect want = R(1, 1, 5, 3);
  // Scrolling rows 1 to 4 down by 2 exposes rows 1 to 2 of the area, which become white.
  EXPECT_TRUE(EqualRect(&exposed, &want));
  EXPECT_EQ(Row(1, 0, 6), "R....R");
  EXPECT_EQ(Row(2, 0, 6), "B....B");
  EXPECT_EQ(Row(3, 0, 6), "RRRRRR");  // row 1 moved down by 2
  EXPECT_EQ(Row(4, 0, 6), "BBBBBB");  // row 2 moved down by 2
  EXPECT_EQ(Row(5, 0, 6), "RRRRRR");  // outside the area: untouched
  // Scrolling left by more than the width exposes all of it.
  ScrollRect(&area, -10, 0, upd);
  GetRegionBounds(upd, &exposed);
  EXPECT_TRUE(EqualRect(&exposed, &area));
  DisposeRgn(upd);
}

TEST(Drawing, CopyBitsScalesMasksAndConvertsDepth) {
  GWorldPtr src = nullptr;
  Rect sb = R(0, 0, 2, 2);
  ASSERT_EQ(NewGWorld(&src, 8, &sb), noErr);
  SetPort(src);
  RGBForeColor(&kRed);
  Rect px = R(0, 0, 1, 1);
  PaintRect(&px);
  RGBForeColor(&kBlue);
  px = R(1, 1, 2, 2);
  PaintRect(&px);
  World dst(6, 4);
  Rect d = R(1, 0, 5, 4);
  // Each source pixel becomes a 2 by 2 block: d starts at h 1, so h 1 to 2 are red and source
  // pixel (1, 0) is white.
  CopyBits(src, dst.w, &sb, &d, srcCopy, 0);
  EXPECT_EQ(Row(0, 0, 6), ".RR...");
  EXPECT_EQ(Row(3, 0, 6), "...BB.");
  // Through a mask: only its pixels change.
  RgnHandle mask = NewRgn();
  SetRectRgn(mask, 0, 0, 2, 4);
  Rect d2 = R(0, 0, 6, 4);
  RGBForeColor(&kGreen);
  PaintRect(&d2);
  // Scaling 2 to 6 wide maps h 0 to 2 to source column 0. The mask keeps only h 0 to 1, and in row
  // 3 those read the white source pixel (0, 1).
  CopyBits(src, dst.w, &sb, &d2, srcCopy, mask);
  EXPECT_EQ(Row(0, 0, 6), "RRGGGG");
  EXPECT_EQ(Row(3, 0, 6), "..GGGG");
  DisposeRgn(mask);
  DisposeGWorld(src);
}

// ---- Regions ---------------------------------------------------------------

struct Rgns {
  // Three fresh regions per use, disposed with the struct.
  RgnHandle a = NewRgn(), b = NewRgn(), out = NewRgn();
  ~Rgns() {
    DisposeRgn(a);
    DisposeRgn(b);
    DisposeRgn(out);
  }
};

int Area(RgnHandle rgn) {
  int n = 0;
  // Counts lattice points over a grid from -5 to 29, wide enough for every region these tests
  // build. Point lists v before h.
  for (int16_t v = -5; v < 30; ++v)
    for (int16_t h = -5; h < 30; ++h) n += PtInRgn(Point{v, h}, rgn);
  return n;
}

TEST(Regions, SetAlgebraTable) {
  struct Case {
    const char* name;
    void (*op)(RgnHandle, RgnHandle, RgnHandle);
    int area;
    Rect bounds;
  };
  // Two 10 by 10 squares overlapping in a 5 by 5 corner: union 100 + 100 - 25 = 175, xor 175 - 25
  // = 150.
  const Case cases[] = {
      {"union", UnionRgn, 175, R(0, 0, 15, 15)},
      {"sect", SectRgn, 25, R(5, 5, 10, 10)},
      {"diff", DiffRgn, 75, R(0, 0, 10, 10)},
      {"xor", XorRgn, 150, R(0, 0, 15, 15)},
  };
  for (const Case& c : cases) {
    Rgns r;
    SetRectRgn(r.a, 0, 0, 10, 10);
    SetRectRgn(r.b, 5, 5, 15, 15);
    c.op(r.a, r.b, r.out);
    EXPECT_EQ(Area(r.out), c.area) << c.name;
    Rect bb;
    GetRegionBounds(r.out, &bb);
    EXPECT_TRUE(EqualRect(&bb, &c.bounds)) << c.name;
  }
}

TEST(Regions, OffsetInsetAndTests) {
  Rgns r;
  SetRectRgn(r.a, 0, 0, 10, 10);
  OffsetRgn(r.a, 3, 4);
  // Point{4, 3} is v 4, h 3: the top-left pixel of the offset square. (14, 13) lies on its
  // exclusive bottom-right edge.
  EXPECT_TRUE(PtInRgn(Point{4, 3}, r.a));
  EXPECT_FALSE(PtInRgn(Point{14, 13}, r.a));
  InsetRgn(r.a, 2, 3);  // shrink
  Rect bb, want = R(5, 7, 11, 11);
  GetRegionBounds(r.a, &bb);
  EXPECT_TRUE(EqualRect(&bb, &want));
  InsetRgn(r.a, -2, -3);  // grow back
  SetRectRgn(r.b, 3, 4, 13, 14);
  EXPECT_TRUE(EqualRgn(r.a, r.b));
  // An L shape shrinks and grows exactly.
  SetRectRgn(r.a, 0, 0, 10, 4);
  SetRectRgn(r.b, 0, 0, 4, 10);
  UnionRgn(r.a, r.b, r.a);
  CopyRgn(r.a, r.out);
  InsetRgn(r.out, 1, 1);
  // The 10 by 4 and 4 by 10 arms inset by 1 leave an 8 by 2 strip plus a 2 by 6 strip, 28 pixels
  // with no overlap.
  EXPECT_EQ(Area(r.out), 8 * 2 + 2 * 6);
  InsetRgn(r.a, 5, 5);  // nothing left
  EXPECT_TRUE(EmptyRgn(r.a));
  Rect in = R(2, 2, 4, 4), out = R(20, 20, 25, 25);
  EXPECT_TRUE(RectInRgn(&in, r.b));
  EXPECT_FALSE(RectInRgn(&out, r.b));
  SetEmptyRgn(r.b);
  EXPECT_TRUE(EmptyRgn(r.b));
  // Two empty regions compare equal.
  EXPECT_TRUE(EqualRgn(r.a, r.b));
}

TEST(Regions, BadHandlesAreEmptyNotFatal) {
  RgnHandle garbage = NewHandle(40);
  memset(DerefHandle(garbage), 0xAB, 40);
  EXPECT_TRUE(EmptyRgn(garbage));
  // A bare number used as a handle must also read as empty, and as an empty operand in UnionRgn.
  EXPECT_TRUE(EmptyRgn(0x7FFFFFF0u));
  Rgns r;
  SetRectRgn(r.a, 0, 0, 5, 5);
  UnionRgn(r.a, 0x7FFFFFF0u, r.out);
  EXPECT_TRUE(EqualRgn(r.a, r.out));
  DisposeHandle(garbage);
}

TEST(Regions, BuiltFromShapesAndRecordedOutlines) {
  World w(20, 20);
  Rgns r;
  // Two nested frames enclose a ring.
  OpenRgn();
  Rect outer = R(0, 0, 10, 10), inner = R(2, 2, 8, 8);
  FrameRect(&outer);
  FrameRect(&inner);
  // The two frames are combined by xor, so the inner frame cuts a hole and leaves a ring.
  CloseRgn(r.a);
  RectRgn(r.b, &outer);
  RectRgn(r.out, &inner);
  DiffRgn(r.b, r.out, r.b);
  EXPECT_TRUE(EqualRgn(r.a, r.b));
  EXPECT_EQ(Row(0, 0, 10), "..........");  // recording draws nothing
  // Lines make a closed outline.
  OpenRgn();
  MoveTo(0, 0);
  LineTo(10, 0);
  LineTo(10, 10);
  LineTo(0, 10);
  LineTo(0, 0);
  // A closed path of lines records the area it encloses, equal to the 10 by 10 rectangle.
  CloseRgn(r.a);
  RectRgn(r.b, &outer);
  EXPECT_TRUE(EqualRgn(r.a, r.b));
  // An oval region is symmetric and inside its rectangle.
  OvalRgn(r.a, &outer);
  EXPECT_TRUE(PtInRgn(Point{5, 5}, r.a));
  EXPECT_FALSE(PtInRgn(Point{0, 0}, r.a));
  // (1, 1) and (8, 8) are mirror images across the oval's centre, so both are in or both are out.
  EXPECT_EQ(PtInRgn(Point{1, 1}, r.a), PtInRgn(Point{8, 8}, r.a));
  // A triangle polygon.
  PolyHandle tri = OpenPoly();
  MoveTo(0, 0);
  LineTo(10, 0);
  LineTo(0, 10);
  LineTo(0, 0);
  ClosePoly();
  // (1, 1) lies inside the triangle; (8, 8) lies beyond its hypotenuse.
  PolyRgn(r.a, tri);
  EXPECT_TRUE(PtInRgn(Point{1, 1}, r.a));
  EXPECT_FALSE(PtInRgn(Point{8, 8}, r.a));
  KillPoly(tri);
}

// ---- Golden scenes -----------------------------------------------------------

TEST(GoldenScenes, WidePenLines) {
  World w(64, 48);
  PenSize(4, 2);
  MoveTo(4, 4);
  LineTo(58, 40);
  PenSize(1, 6);
  MoveTo(4, 40);
  LineTo(58, 8);
  PenSize(3, 3);
  RGBForeColor(&kRed);
  MoveTo(10, 24);
  LineTo(54, 24);
  MoveTo(30, 2);
  LineTo(30, 44);
  // With GW_UPDATE_GOLDEN=1 a missing golden is written from this world instead of failing.
  ExpectMatchesGolden(w.w, "graphics", "wide_pens");
}

TEST(GoldenScenes, XorPatterns) {
  World w(64, 48);
  Rect a = R(4, 4, 40, 30), b = R(24, 18, 60, 44);
  FillRect(&a, &kGrayPat);
  PenPat(&kDkGrayPat);
  PenMode(patXor);
  PaintRect(&b);
  PenPat(&kLtGrayPat);
  Rect c = R(10, 8, 54, 40);
  PaintOval(&c);
  ExpectMatchesGolden(w.w, "graphics", "xor_patterns");
}

TEST(GoldenScenes, RegionsOvalsAndPolygons) {
  World w(80, 60);
  RgnHandle a = NewRgn(), b = NewRgn();
  Rect o = R(4, 4, 44, 34), rr = R(30, 20, 76, 56);
  OvalRgn(a, &o);
  OpenRgn();
  FrameRoundRect(&rr, 16, 12);
  CloseRgn(b);
  // Xor of the oval and the recorded round-rectangle outline leaves their overlap empty before
  // filling and framing.
  XorRgn(a, b, a);
  FillRgn(a, &kGrayPat);
  FrameRgn(a);
  PolyHandle p = OpenPoly();
  MoveTo(50, 4);
  LineTo(76, 16);
  LineTo(56, 18);
  LineTo(50, 4);
  ClosePoly();
  RGBForeColor(&kBlue);
  PaintPoly(p);
  RGBForeColor(&kBlack);
  FramePoly(p);
  KillPoly(p);
  Rect round = R(6, 40, 26, 56);
  FrameRoundRect(&round, 8, 8);
  DisposeRgn(a);
  DisposeRgn(b);
  ExpectMatchesGolden(w.w, "graphics", "regions");
}

}  // namespace

namespace {
TEST(Drawing, CopyBitsWithinOnePortHandlesOverlap) {
  World w(8, 3);
  const RGBColor colours[] = {kRed, kGreen, kBlue};
  for (int16_t h = 0; h < 6; ++h) {
    RGBForeColor(&colours[h % 3]);
    Rect px = R(h, 1, int16_t(h + 1), 2);
    PaintRect(&px);
  }
  Rect src = R(0, 1, 6, 2), dst = R(2, 1, 8, 2);
  // Source h 0 to 5 overlaps destination h 2 to 7. The result shows every pixel was read before
  // being overwritten: h 2 to 7 repeat the original R G B R G B.
  CopyBits(w.w, w.w, &src, &dst, srcCopy, 0);
  EXPECT_EQ(Row(1, 0, 8), "RGRGBRGB");
}
}  // namespace

namespace {
TEST(Drawing, ArcsCoverTheirWedgeOnly) {
  World w(20, 20);
  Rect r = R(0, 0, 20, 20);
  PaintArc(&r, 0, 90);  // the top-right quarter
  EXPECT_EQ(Px(15, 5), 0x000000u);
  EXPECT_EQ(Px(5, 5), 0xFFFFFFu);
  EXPECT_EQ(Px(15, 15), 0xFFFFFFu);
  InvertArc(&r, 180, -90);  // the bottom-right quarter, swept backwards
  EXPECT_EQ(Px(15, 15), 0x000000u);
  EXPECT_EQ(Px(5, 15), 0xFFFFFFu);
  EraseArc(&r, 0, 360);
  EXPECT_EQ(Px(15, 5), 0xFFFFFFu);
  FrameArc(&r, 270, 90);  // only the curved edge of the top-left quarter
  EXPECT_EQ(Px(0, 9), 0x000000u);
  EXPECT_EQ(Px(5, 5), 0xFFFFFFu);
}
}  // namespace

namespace {
// A token stays the same for a live world and finds it. Once the world is disposed, or for a
// number never handed out, lookup gives nullptr. A 16-bit depth is refused with pixmapTooDeepErr
// and the out pointer is left null.
TEST(Ports, TokensFindLivePortsOnly) {
  GWorldPtr a = nullptr;
  Rect b = R(0, 0, 4, 4);
  ASSERT_EQ(NewGWorld(&a, 32, &b), noErr);
  uint32_t t = GetPortToken(a);
  EXPECT_NE(t, 0u);
  EXPECT_EQ(GetPortToken(a), t);
  EXPECT_EQ(PortFromToken(t), a);
  DisposeGWorld(a);
  EXPECT_EQ(PortFromToken(t), nullptr);
  EXPECT_EQ(PortFromToken(0x12345u), nullptr);
  EXPECT_EQ(NewGWorld(&a, 16, &b), pixmapTooDeepErr);
  EXPECT_EQ(a, nullptr);
}
}  // namespace
