/*
 * Exercises picture recording, replay, reading and icons against pixels drawn on test worlds. The
 * main check draws one scene directly and again through a recorded picture, then compares the
 * pixels. Other tests build handles byte by byte to cover the layout of the size-and-frame prefix,
 * truncated or garbage opcodes, JPEG data, direct-bits rows that are too short, and
 * black-and-white and colour icons. The hand-built data is written big-endian, as the recorder
 * writes it, except for the prefix, which is in the machine's byte order.
 */
#include "platform/pictures/pictures.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstring>
#include <vector>

#include "platform/graphics/golden_test_util.h"
#include "platform/text/text.h"

namespace {

using World = TestWorld;

// Makes a length-prefixed string in one static buffer, so each call overwrites the last result.
const unsigned char* P(const char* s) {
  static unsigned char buf[256];
  buf[0] = uint8_t(strlen(s));
  memcpy(buf + 1, s, buf[0]);
  return buf;
}

// A scene with every recorded kind of drawing; `src` is a small image
// copied in.
void DrawScene(GWorldPtr src) {
  RGBColor red{0xFFFF, 0, 0}, blue{0, 0, 0xFFFF}, black{0, 0, 0};
  Rect a{4, 4, 30, 40};
  // A 2 x 2 pen before the first shape makes the recording carry a pen-size opcode.
  PenSize(2, 2);
  FrameRect(&a);
  RGBForeColor(&red);
  Rect b{10, 50, 36, 90};
  PaintOval(&b);
  RGBForeColor(&blue);
  Rect c{34, 6, 54, 46};
  FillRect(&c, &kGrayPat);
  RGBForeColor(&black);
  // A pen that is not square checks that both dimensions are recorded.
  PenSize(1, 3);
  MoveTo(50, 40);
  LineTo(94, 58);
  TextFont(geneva);
  TextSize(10);
  TextFace(bold);
  MoveTo(8, 22);
  DrawString(P("Pict"));
  Rect sb{0, 0, 4, 4}, db{40, 70, 56, 86};
  // The 4 x 4 source goes into a 16 x 16 rectangle, scaled by 4 in each direction.
  CopyBits(src, CurrentPort(), &sb, &db, srcCopy, 0);
}

// A 4 x 4, 32-bit world with its top-left and bottom-right 2 x 2 quarters painted green. The
// caller's port is saved and restored, so drawing stays on it.
GWorldPtr Checker() {
  GWorldPtr src = nullptr;
  Rect sb{0, 0, 4, 4};
  NewGWorld(&src, 32, &sb);
  GrafPtr saved;
  GetPort(&saved);
  SetPort(src);
  RGBColor green{0, 0xFFFF, 0};
  RGBForeColor(&green);
  Rect q{0, 0, 2, 2}, q2{2, 2, 4, 4};
  PaintRect(&q);
  PaintRect(&q2);
  SetPort(saved);
  return src;
}

// Records DrawScene on the current port inside a picture with the given frame.
PicHandle RecordScene(const Rect& frame, GWorldPtr src) {
  PicHandle pic = OpenPicture(&frame);
  EXPECT_NE(pic, 0u);
  DrawScene(src);
  ClosePicture();
  return pic;
}

TEST(Pictures, ReplayAtTheFrameMatchesDirectDrawing) {
  GWorldPtr src = Checker();
  World direct(100, 64);
  DrawScene(src);
  std::vector<uint32_t> want = PortPixelsRGB(direct.w);
  World rec(100, 64);
  Rect frame{0, 0, 64, 100};
  PicHandle pic = RecordScene(frame, src);
  // While recording, the port must stay all white.
  EXPECT_EQ(PortPixelsRGB(rec.w), std::vector<uint32_t>(want.size(), 0xFFFFFF)) << "recording must not draw";
  // Undoes the pen, face and colour that the scene left set, so the replay starts from the same
  // state as the direct drawing did.
  PenNormal();
  TextFace(normal);
  RGBColor black{0, 0, 0};
  RGBForeColor(&black);
  // Drawn at its own frame, so there is no scaling and the pixels must match exactly.
  DrawPicture(pic, &frame);
  EXPECT_EQ(QDError(), noErr);
  EXPECT_EQ(PortPixelsRGB(rec.w), want);
  KillPicture(pic);
  DisposeGWorld(src);
}

TEST(Pictures, FrameIsReadFromTheHeader) {
  World w(10, 10);
  // A negative top checks that coordinates are stored signed; the frame is 65 tall and 100 wide.
  Rect frame{-5, 7, 60, 107};
  PicHandle pic = OpenPicture(&frame);
  Rect r{0, 0, 5, 5};
  PaintRect(&r);
  ClosePicture();
  Size n = GetHandleSize(pic);
  const char* d = DerefHandle(pic);
  int16_t size16;
  Rect stored;
  // The prefix is read by memcpy in the machine's order, the same way ClosePicture wrote it.
  memcpy(&size16, d, 2);
  memcpy(&stored, d + 2, 8);
  EXPECT_EQ(size16, int16_t(n));
  EXPECT_TRUE(EqualRect(&stored, &frame));
  Rect got;
  ASSERT_TRUE(GetPictureFrame(pic, &got));
  EXPECT_TRUE(EqualRect(&got, &frame));
  KillPicture(pic);
}

TEST(Pictures, TruncatedOrGarbageDrawsNothingAndReportsIt) {
  GWorldPtr src = Checker();
  World w(100, 64);
  Rect frame{0, 0, 64, 100};
  PicHandle pic = RecordScene(frame, src);
  Size n = GetHandleSize(pic);
  std::vector<char> bytes(DerefHandle(pic), DerefHandle(pic) + n);
  const std::vector<uint32_t> blank = PortPixelsRGB(w.w);
  // Every prefix from 0 to 63 bytes, then every 37th (64, 101, 138, ...), must fail and leave the
  // world blank. ASSERT stops at the first cut that draws.
  for (Size cut = 0; cut < n; cut += (cut < 64 ? 1 : 37)) {
    Handle h = NewHandle(cut);
    if (cut) memcpy(DerefHandle(h), bytes.data(), size_t(cut));
    DrawPicture(h, &frame);
    EXPECT_NE(QDError(), noErr) << cut;
    ASSERT_EQ(PortPixelsRGB(w.w), blank) << "drew from a picture cut at " << cut;
    DisposeHandle(h);
  }
  std::vector<char> junk(bytes);
  // Keeps the 10-byte prefix and the first opcode word, then fills the rest with 0x9A bytes.
  for (size_t i = 12; i < junk.size(); ++i) junk[i] = char(0x9A);
  Handle h = NewHandle(Size(junk.size()));
  memcpy(DerefHandle(h), junk.data(), junk.size());
  DrawPicture(h, &frame);
  EXPECT_NE(QDError(), noErr);
  EXPECT_EQ(PortPixelsRGB(w.w), blank);
  DisposeHandle(h);
  KillPicture(pic);
  DisposeGWorld(src);
}

// Left half pure red, right half pure blue, with green zero throughout. Quality 95 and 4:4:4
// sampling keep the halves close to pure, so the bounds in the test hold.
std::vector<unsigned char> MakeJpeg(int w, int h) {
  std::vector<unsigned char> rgb(size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &rgb[(size_t(y) * w + x) * 3];
      p[0] = x < w / 2 ? 255 : 0;
      p[2] = x < w / 2 ? 0 : 255;
    }
  tjhandle tj = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_444, 95, 0);
  std::vector<unsigned char> jpeg(out, out + size);
  tjFree(out);
  tjDestroy(tj);
  return jpeg;
}

TEST(Pictures, JpegDataDrawsScaledAndBadJpegReportsAnError) {
  std::vector<unsigned char> jpeg = MakeJpeg(32, 16);
  Handle pic = 0;
  ASSERT_EQ(PtrToHand(jpeg.data(), &pic, Size(jpeg.size())), noErr);
  Rect frame;
  ASSERT_TRUE(GetPictureFrame(pic, &frame));
  EXPECT_EQ(frame.right, 32);
  EXPECT_EQ(frame.bottom, 16);
  World w(64, 32);
  Rect dst{0, 0, 32, 64};
  // The 32 x 16 image is drawn into 64 x 32, doubling it. Column 10 lies in the red half and
  // column 54 in the blue half.
  DrawPicture(pic, &dst);
  EXPECT_EQ(QDError(), noErr);
  RGBColor left, right;
  GetCPixel(10, 16, &left);
  GetCPixel(54, 16, &right);
  EXPECT_GT(left.red, 0xF000);
  EXPECT_LT(left.blue, 0x1000);
  EXPECT_GT(right.blue, 0xF000);
  EXPECT_LT(right.red, 0x1000);
  World w2(64, 32);
  // Half the JPEG data must give an error and leave the new world white.
  SetHandleSize(pic, Size(jpeg.size() / 2));
  DrawPicture(pic, &dst);
  EXPECT_NE(QDError(), noErr);
  EXPECT_EQ(PortPixelsRGB(w2.w), std::vector<uint32_t>(64 * 32, 0xFFFFFF));
  DisposeHandle(pic);
}

// A version 2 picture of one direct-bits opcode (0x9A) over a w x h image
// whose rows are `rowBytes` long, with `pixels` bytes of pixel data after
// it, then the end opcode: the picture ends exactly where its data does.
std::vector<uint8_t> DirectBitsPicture(int16_t w, int16_t h, uint16_t rowBytes, int16_t packType, int16_t pixelSize,
                                       const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> d;
  auto u16 = [&](uint16_t v) {
    d.push_back(uint8_t(v >> 8));
    d.push_back(uint8_t(v));
  };
  auto u32 = [&](uint32_t v) {
    u16(uint16_t(v >> 16));
    u16(uint16_t(v));
  };
  auto rect = [&](int16_t t, int16_t l, int16_t b, int16_t r) {
    u16(uint16_t(t));
    u16(uint16_t(l));
    u16(uint16_t(b));
    u16(uint16_t(r));
  };
  // The size and frame are in the machine's order, as recorded pictures have them.
  Rect frame{0, 0, h, w};
  // Room for the prefix; the size is filled in at the end, once the length is known.
  d.resize(10);
  std::memcpy(d.data() + 2, &frame, 8);
  u16(0x0011);
  u16(0x02FF);
  u16(0x009A);
  u32(0xFF);
  u16(uint16_t(0x8000 | rowBytes));
  rect(0, 0, h, w);
  u16(0);
  u16(uint16_t(packType));
  u32(0);
  u32(0x480000);
  u32(0x480000);
  u16(16);
  u16(uint16_t(pixelSize));
  u16(3);
  // Component size: 8 bits for 32-bit pixels, 5 for 16-bit.
  u16(uint16_t(pixelSize == 32 ? 8 : 5));
  u32(0);
  u32(0);
  u32(0);
  rect(0, 0, h, w);
  rect(0, 0, h, w);
  u16(0);  // source, destination, srcCopy
  d.insert(d.end(), pixels.begin(), pixels.end());
  // Pads so the end opcode starts at an even offset.
  if (d.size() % 2) d.push_back(0);
  u16(0x00FF);
  // The size counts the whole picture, including its own two bytes.
  int16_t size = int16_t(d.size());
  std::memcpy(d.data(), &size, 2);
  return d;
}

// Pixel data that holds fewer bytes than its rows read: rows of 32-bit
// pixels shorter than 8 bytes are unpacked, four bytes a pixel, whatever
// the packing type says; a 16-bit row is two bytes a pixel. Such a picture
// draws nothing and reports an error; one whose rows hold their pixels
// draws them.
TEST(Pictures, DirectBitsRowsMustHoldTheirPixels) {
  // dataBytes is always rowBytes times h, so each picture holds exactly its rows. A row fails when
  // it is shorter than its pixels need: 2 pixels of 32 bits need 8 bytes, so rows of 4 fail.
  struct Case {
    const char* what;
    int16_t w, h;
    uint16_t rowBytes;
    int16_t packType, pixelSize;
    size_t dataBytes;
    bool draws;
  } cases[] = {
      {"32-bit, dropped pad, rows of 4 bytes for 2 pixels", 2, 2, 4, 2, 32, 8, false},
      {"32-bit, dropped pad, rows of 6 bytes for 2 pixels", 2, 3, 6, 2, 32, 18, false},
      {"16-bit, dropped pad, rows of 4 bytes for 4 pixels", 4, 2, 4, 2, 16, 8, false},
      {"16-bit, unpacked, rows of 2 bytes for 3 pixels", 3, 2, 2, 1, 16, 4, false},
      {"32-bit, unpacked, rows of 4 bytes for 1 pixel", 1, 2, 4, 2, 32, 8, true},
      {"32-bit, unpacked, rows of 8 bytes for 2 pixels", 2, 2, 8, 1, 32, 16, true},
      {"16-bit, unpacked, rows of 6 bytes for 3 pixels", 3, 2, 6, 1, 16, 12, true},
  };
  for (const Case& c : cases) {
    // Every pixel pure red in either depth.
    std::vector<uint8_t> px(c.dataBytes);
    // 32-bit pixels are 00 FF 00 00; 16-bit pixels are the pair 7C 00.
    for (size_t i = 0; i < px.size(); ++i)
      px[i] = c.pixelSize == 32 ? (i % 4 == 1 ? 0xFF : 0) : (i % 2 ? 0x00 : 0x7C);
    std::vector<uint8_t> bytes = DirectBitsPicture(c.w, c.h, c.rowBytes, c.packType, c.pixelSize, px);
    Handle pic = 0;
    ASSERT_EQ(PtrToHand(bytes.data(), &pic, Size(bytes.size())), noErr);
    World w(8, 8);
    // The destination is the size of the image, so pixel (0, 0) is the image's first pixel.
    Rect dst{0, 0, c.h, c.w};
    DrawPicture(pic, &dst);
    RGBColor first;
    GetCPixel(0, 0, &first);
    if (c.draws) {
      EXPECT_EQ(QDError(), noErr) << c.what;
      EXPECT_EQ(first.red, 0xFFFF) << c.what;
      EXPECT_EQ(first.green, 0) << c.what;
    } else {
      EXPECT_EQ(QDError(), pictureDataErr) << c.what;
      EXPECT_EQ(PortPixelsRGB(w.w), std::vector<uint32_t>(64, 0xFFFFFF)) << c.what;
    }
    DisposeHandle(pic);
  }
}

TEST(Icons, BlackAndWhiteAndColourIcons) {
  World w(40, 40);
  Handle icon = NewHandleClear(128);
  uint8_t* bits = reinterpret_cast<uint8_t*>(DerefHandle(icon));
  // Row i is 4 bytes, and bit i within it is set: byte i*4 + i/8, mask 0x80 >> (i%8).
  for (int i = 0; i < 32; ++i) bits[i * 4 + i / 8] = uint8_t(0x80 >> (i % 8));  // diagonal
  Rect r{4, 4, 36, 36};
  PlotIcon(&r, icon);
  RGBColor c;
  // Row 10, column 10 is on the diagonal and is black; row 11, column 10 is off it and is white.
  GetCPixel(4 + 10, 4 + 10, &c);
  EXPECT_EQ(c.red, 0);
  GetCPixel(4 + 10, 4 + 11, &c);
  EXPECT_EQ(c.red, 0xFFFF);
  DisposeHandle(icon);

  // An 8 x 8 colour icon, 8 bits per pixel: a red left half, a green right
  // half, and a mask that hides the top row.
  std::vector<uint8_t> d;
  auto u16 = [&](uint16_t v) {
    d.push_back(uint8_t(v >> 8));
    d.push_back(uint8_t(v));
  };
  auto u32 = [&](uint32_t v) {
    u16(uint16_t(v >> 16));
    u16(uint16_t(v));
  };
  auto rect = [&](int t, int l, int b, int rr) {
    u16(uint16_t(t));
    u16(uint16_t(l));
    u16(uint16_t(b));
    u16(uint16_t(rr));
  };
  u32(0);
  u16(0x8008);
  rect(0, 0, 8, 8);
  u16(0);
  u16(0);
  u32(0);
  u32(0x480000);
  u32(0x480000);
  u16(0);
  u16(8);
  u16(1);
  u16(8);
  u32(0);
  u32(0);
  u32(0);
  u32(0);
  u16(1);
  rect(0, 0, 8, 8);
  u32(0);
  u16(1);
  rect(0, 0, 8, 8);
  u32(0);
  // A zero mask row hides row 0 of the icon.
  for (int y = 0; y < 8; ++y) d.push_back(y == 0 ? 0x00 : 0xFF);  // mask
  for (int y = 0; y < 8; ++y) d.push_back(0xFF);                  // 1-bit image
  u32(0);
  u16(0);
  u16(1);
  u16(0);
  u16(0xFFFF);
  u16(0);
  u16(0);
  u16(1);
  u16(0);
  u16(0xFFFF);
  u16(0);
  // Pixel value 0 in the left four columns and 1 in the right four; the table entries written
  // before map 0 to red and 1 to green.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) d.push_back(x < 4 ? 0 : 1);
  World w2(8, 8);
  Rect ir{0, 0, 8, 8};
  ASSERT_TRUE(PlotCIconData(&ir, d.data(), d.size()));
  GetCPixel(1, 0, &c);
  EXPECT_EQ(c.green, 0xFFFF);  // masked: still white
  EXPECT_EQ(c.red, 0xFFFF);
  GetCPixel(1, 3, &c);
  EXPECT_EQ(c.red, 0xFFFF);
  EXPECT_EQ(c.green, 0);
  GetCPixel(6, 3, &c);
  EXPECT_EQ(c.red, 0);
  EXPECT_EQ(c.green, 0xFFFF);
  // Data cut 10 bytes short must be rejected.
  EXPECT_FALSE(PlotCIconData(&ir, d.data(), d.size() - 10));
}

// Replays the 100 x 64 frame at 150 x 96, a 1.5 scale, and compares the result with the stored
// image.
TEST(GoldenPictures, RecordedSceneReplayedScaled) {
  GWorldPtr src = Checker();
  World w(150, 96);
  Rect frame{0, 0, 64, 100};
  PicHandle pic = RecordScene(frame, src);
  PenNormal();
  Rect dst{0, 0, 96, 150};
  DrawPicture(pic, &dst);
  EXPECT_EQ(QDError(), noErr);
  ExpectMatchesGolden(w.w, "pictures", "replay_scaled");
  KillPicture(pic);
  DisposeGWorld(src);
}

}  // namespace
