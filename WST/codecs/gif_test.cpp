// GIF: our encoder and decoder against each other, against giflib's and
// gifsicle's tools, malformed input, and the picture conversions.
#include "WST/codecs/gif.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/graphics/quickdraw.h"
#include "platform/memory/handles.h"
#include "platform/pictures/pictures.h"

namespace {

using wst::GifDecode;
using wst::GifEncode;
using wst::GifImage;
using wst::GifRgb;

// Holds width x height palette indices, one byte per pixel, row after row with no gap, so the
// encoder is given rowBytes equal to width.
struct Image {
  int width, height;
  std::vector<uint8_t> pixels;
};

// Deterministic for a given seed. Pixel 0 and about one pixel in four get a fresh index below
// colours, which may repeat the old one; every other pixel copies the one before it. colours must
// not be 0.
Image Random(int w, int h, int colours, unsigned seed) {
  std::mt19937 rng(seed);
  Image im{w, h, std::vector<uint8_t>(size_t(w) * size_t(h))};
  // Runs of equal pixels, so the string table fills and restarts.
  for (size_t i = 0; i < im.pixels.size(); ++i)
    im.pixels[i] = (rng() % 4 == 0 || i == 0) ? uint8_t(rng() % unsigned(colours)) : im.pixels[i - 1];
  return im;
}

// The same 256 colours on every call: entry i is (i, 255 - i, i * 7 wrapped to a byte). For
// example, entry 40 is (40, 215, 24), because 280 wraps to 24.
std::vector<GifRgb> Palette() {
  std::vector<GifRgb> p(256);
  for (int i = 0; i < 256; ++i) p[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
  return p;
}

// Rows are packed, so rowBytes is width. The temporary palette lives until the end of the full
// expression, so its data pointer stays valid for the whole call.
std::string Encode(const Image& im, bool interlaced, int transparent = -1) {
  return GifEncode(im.width, im.height, im.pixels.data(), size_t(im.width), Palette().data(), interlaced,
                   transparent);
}

bool Decode(const std::string& gif, GifImage& out) {
  return GifDecode(reinterpret_cast<const uint8_t*>(gif.data()), gif.size(), out);
}

// The process id in the name keeps test runs that share TMPDIR, or /tmp when it is unset, from
// overwriting each other's files.
std::string TempPath(const char* stem) {
  return std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/wst_gif_" +
         std::to_string(getpid()) + "_" + stem;
}

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Asks the shell whether the command exists. A nonzero status makes the tool tests skip instead of
// fail.
bool HaveTool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null").c_str()) == 0;
}

// Expands each index to three bytes, red, green and blue, in pixel order. This is the layout the
// tests compare against gif2rgb's output. Every index must be below the palette size.
std::string Rgb(const GifImage& im) {
  std::string rgb;
  for (uint8_t i : im.pixels) {
    const GifRgb c = im.palette[i];
    rgb += char(c.r);
    rgb += char(c.g);
    rgb += char(c.b);
  }
  return rgb;
}

TEST(WstGif, RoundTripsThroughOurDecoder) {
  const struct {
    int w, h, colours;
  } cases[] = {{1, 1, 2}, {3, 5, 4}, {64, 64, 256}, {300, 200, 256}, {1024, 768, 16}, {17, 9, 2}};
  for (const auto& c : cases)
    for (bool interlaced : {false, true}) {
      // The seed comes from the case's size, so a failure reproduces; for example, 64x64 gives
      // seed 64 * 31 + 64 = 2048.
      const Image im = Random(c.w, c.h, c.colours, unsigned(c.w * 31 + c.h));
      GifImage out;
      ASSERT_TRUE(Decode(Encode(im, interlaced), out)) << c.w << "x" << c.h;
      EXPECT_EQ(out.width, c.w);
      EXPECT_EQ(out.height, c.h);
      EXPECT_EQ(out.pixels, im.pixels) << c.w << "x" << c.h << " interlaced " << interlaced;
    }
}

TEST(WstGif, LayoutOfTheFile) {
  const Image im = Random(40, 30, 256, 7);
  const std::string plain = Encode(im, false);
  EXPECT_EQ(plain.substr(0, 6), "GIF87a");
  // Packed screen byte 0xE7 = 1110 0111: a global table, colour resolution 6 + 1 bits, no sorting,
  // and a table of 2^(7+1) = 256 entries.
  EXPECT_EQ(uint8_t(plain[10]), 0xE7);
  // The 13-byte header and the 768-byte table (256 x 3) come first, then the image separator.
  EXPECT_EQ(plain[13 + 768], ',');
  EXPECT_EQ(plain[13 + 768 + 9], 0);  // not interlaced
  EXPECT_EQ(plain.back(), ';');
  // Sub-blocks of at most 254 bytes, the first one full for a large image.
  size_t at = 13 + 768 + 10 + 1;
  EXPECT_EQ(uint8_t(plain[at]), 254);
  while (uint8_t(plain[at]) != 0) {
    EXPECT_LE(uint8_t(plain[at]), 254);
    at += 1 + uint8_t(plain[at]);
  }
  // The loop stops on the zero-length terminator block; one more byte, the ';' trailer, ends the
  // file.
  EXPECT_EQ(at + 2, plain.size());

  const std::string clear = Encode(im, true, 42);
  EXPECT_EQ(clear.substr(0, 6), "GIF89a");
  // A graphic control extension: introducer, label, block size 4, flags 1 (transparent colour
  // present), delay 0, index 0x2A = 42, terminator. Only GIF89a allows it.
  EXPECT_EQ(clear.substr(13 + 768, 8), std::string("\x21\xF9\x04\x01\x00\x00\x2A\x00", 8));
  // The extension pushes the descriptor 8 bytes later; bit 0x40 of its packed byte marks
  // interlacing.
  EXPECT_EQ(clear[13 + 768 + 8 + 9], 0x40);  // interlaced
  // Our decoder reads no extensions: a GIF with one before its image is refused.
  GifImage out;
  EXPECT_FALSE(Decode(clear, out));
}

TEST(WstGif, GiflibDecodesOurOutput) {
  if (!HaveTool("gif2rgb")) GTEST_SKIP() << "gif2rgb missing";
  for (bool interlaced : {false, true}) {
    // Each mode gets a different seed, so the two files differ in content as well as in layout.
    const Image im = Random(333, 111, 256, interlaced ? 3 : 4);
    const std::string gifPath = TempPath("ours.gif"), rgbPath = TempPath("ours.rgb");
    const std::string gif = Encode(im, interlaced);
    WriteFile(gifPath, gif);
    // gif2rgb writes the decoded pixels as raw bytes; comparing them with Rgb checks both the
    // indices and the palette our decoder read.
    ASSERT_EQ(std::system(("gif2rgb -1 -o " + rgbPath + " " + gifPath).c_str()), 0);
    GifImage ours;
    ASSERT_TRUE(Decode(gif, ours));
    EXPECT_EQ(ReadFile(rgbPath), Rgb(ours)) << "interlaced " << interlaced;
    std::remove(gifPath.c_str());
    std::remove(rgbPath.c_str());
  }
}

TEST(WstGif, ReadsGifsWrittenByGiflibAndGifsicle) {
  if (!HaveTool("gif2rgb") || !HaveTool("gifsicle")) GTEST_SKIP() << "giflib tools or gifsicle missing";
  // giflib writes an 8-colour image; gifsicle re-encodes it, plainly and
  // interlaced; gif2rgb gives the reference pixels of each.
  const int w = 97, h = 61;
  std::string rgb;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Diagonal bands 7 pixels wide and 5 high cycling through 8 colours. For example, x = 14, y
      // = 5 gives k = (2 + 1) % 8 = 3, which is (96, 159, 48).
      const int k = (x / 7 + y / 5) % 8;
      rgb += char(k * 32);
      rgb += char(255 - k * 32);
      rgb += char(k * 16);
    }
  const std::string in = TempPath("in.rgb"), g = TempPath("giflib.gif");
  WriteFile(in, rgb);
  ASSERT_EQ(std::system(
                ("gif2rgb -1 -c 8 -s " + std::to_string(w) + " " + std::to_string(h) + " " + in + " > " + g).c_str()),
            0);
  const std::string s = TempPath("gifsicle.gif"), si = TempPath("gifsicle_i.gif");
  // Without extensions the output stays within what our decoder accepts, because it refuses any
  // extension before the image.
  ASSERT_EQ(std::system(("gifsicle --no-extensions " + g + " > " + s).c_str()), 0);
  ASSERT_EQ(std::system(("gifsicle --no-extensions -i " + g + " > " + si).c_str()), 0);
  // Every file, giflib's own and gifsicle's two re-encodings, is decoded by both decoders and
  // removed after the comparison.
  for (const std::string& path : {g, s, si}) {
    const std::string ref = TempPath("ref.rgb");
    ASSERT_EQ(std::system(("gif2rgb -1 -o " + ref + " " + path).c_str()), 0);
    GifImage image;
    ASSERT_TRUE(Decode(ReadFile(path), image)) << path;
    EXPECT_EQ(Rgb(image), ReadFile(ref)) << path;
    std::remove(ref.c_str());
    std::remove(path.c_str());
  }
  std::remove(in.c_str());
}

TEST(WstGif, MalformedInputIsRefused) {
  const Image im = Random(50, 40, 256, 9);
  const std::string good = Encode(im, false);
  // The offset of the LZW minimum code size in a GIF87a file with no extension: header, table,
  // then the 10-byte descriptor.
  const size_t minSizeAt = 13 + 768 + 10;
  // Returns a copy of the good file with the byte at one offset replaced.
  const auto with = [&](size_t at, char value) {
    std::string s = good;
    s[at] = value;
    return s;
  };
  // A 2 x 1 image whose codes (clear, 0, 1) stop without the end code.
  const std::string noEnd(
      "GIF87a\x02\x00\x01\x00\x80\x00\x00"
      "\0\0\0\xFF\xFF\xFF"
      ",\0\0\0\0\x02\x00\x01\x00\x00"
      "\x02"
      "\x02\x44\x00"
      "\x00;",
      35);
  // The same image with its end code decodes.
  std::string withEnd = noEnd;
  // Byte 32 is the second data byte. With minimum size 2, clear is 4 and end is 5, in 3-bit codes
  // packed from the low bit. 0x44 holds clear (100), 0 (000) and the low two bits of 1. 0x0A then
  // gives the high bit of 1 (0), followed by the end code 101.
  withEnd[32] = 0x0A;
  GifImage tiny;
  ASSERT_TRUE(Decode(withEnd, tiny));
  EXPECT_EQ(tiny.pixels, (std::vector<uint8_t>{0, 1}));
  // A stream that never sends the end code: clear, then literal codes only.
  std::string codesBeyond = good.substr(0, minSizeAt + 1) + std::string("\x03\x00\xFF\xFF\x00;", 6);
  // Each case carries a label, so a failure names which malformation was wrongly accepted.
  const struct {
    const char* what;
    std::string data;
  } cases[] = {
      {"signature", with(3, '9')},
      {"extension before the image", with(13 + 768, '!')},
      {"minimum code size 1", with(minSizeAt, 1)},
      {"minimum code size 9", with(minSizeAt, 9)},
      {"truncated", good.substr(0, good.size() / 2)},
      {"no end code", noEnd},
      {"codes beyond the table", codesBeyond},
      {"sub-block past the end", with(minSizeAt + 1, char(254)).substr(0, minSizeAt + 100)},
      {"header only", good.substr(0, 13)},
      {"empty", std::string()},
  };
  for (const auto& c : cases) {
    GifImage out;
    EXPECT_FALSE(Decode(c.data, out)) << c.what;
  }
}

class WstGifPictures : public ::testing::Test {
 protected:
  // Rect fields run top, left, bottom, right, so the frame is 20 high and 30 wide and the black
  // area covers rows 5..15 and columns 10..20. The world is restored and disposed before
  // returning; the caller owns the picture handle.
  Handle MakePicture() {
    GWorldPtr world = nullptr;
    const Rect bounds{0, 0, 20, 30};
    NewGWorld(&world, 32, &bounds);
    SetGWorld(world);
    const PicHandle pic = OpenPicture(&bounds);
    const Rect black{5, 10, 15, 20};
    PaintRect(&black);
    ClosePicture();
    SetGWorld(nullptr);
    DisposeGWorld(world);
    return pic;
  }
};

TEST_F(WstGifPictures, PictureToGifAndBack) {
  const Handle pic = MakePicture();
  ASSERT_NE(pic, 0u);
  // Width and height 0 take the frame; the transparent index is the pixel at (12, 7).
  const Handle gif = wst::PictureToGif(pic, 2, 0, 0, 12, 7);
  ASSERT_NE(gif, 0u);
  const std::string bytes(DerefHandle(gif), size_t(GetHandleSize(gif)));
  EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
  // The GIF screen width and height are little-endian at offsets 6 and 8; 30 and 20 fit in their
  // low bytes.
  EXPECT_EQ(uint8_t(bytes[6]), 30);
  EXPECT_EQ(uint8_t(bytes[8]), 20);
  // Offset 6 of the 8-byte graphic control extension is the transparent index, as the layout test
  // shows with 0x2A. The pixel at (12, 7) lies inside the black area.
  EXPECT_EQ(uint8_t(bytes[13 + 768 + 6]), 255);  // black is index 255
  GifImage image;
  // The 8 extension bytes are cut out, so our decoder, which refuses extensions, can read the
  // pixels.
  ASSERT_TRUE(Decode(bytes.substr(0, 13 + 768) + bytes.substr(13 + 768 + 8), image));
  EXPECT_EQ(image.pixels[0], 0);              // white outside
  // Pixel (12, 7) is at row 7 x width 30 + column 12 = 222.
  EXPECT_EQ(image.pixels[7 * 30 + 12], 255);  // black inside
  EXPECT_EQ(wst::GifToPicture(gif), 0u);      // an extension before the image

  // Built with flags 0, so the assertion below requires GifToPicture to accept this file.
  const Handle plain = wst::PictureToGif(pic, 0, 0, 0, 0, 0);
  const Handle back = wst::GifToPicture(plain);
  ASSERT_NE(back, 0u);
  Rect frame{};
  ASSERT_TRUE(GetPictureFrame(back, &frame));
  EXPECT_EQ(frame.right - frame.left, 30);
  EXPECT_EQ(frame.bottom - frame.top, 20);
  GWorldPtr world = nullptr;
  NewGWorld(&world, 32, &frame);
  SetGWorld(world);
  DrawPicture(back, &frame);
  RGBColor inside{}, outside{};
  // Point (12, 7) lies inside the painted area (columns 10..20, rows 5..15); (1, 1) lies outside
  // it.
  GetCPixel(12, 7, &inside);
  GetCPixel(1, 1, &outside);
  EXPECT_EQ(inside.red, 0);
  EXPECT_EQ(outside.red, 0xFFFF);
  SetGWorld(nullptr);
  DisposeGWorld(world);
  // A null picture gives 0 rather than a handle.
  EXPECT_EQ(wst::PictureToGif(0, 0, 0, 0, 0, 0), 0u);
  for (Handle h : {pic, gif, plain, back}) DisposeHandle(h);
}

}  // namespace
