// JPEG location, picture facts, image maps and the echo request checksum.
#include "WST/codecs/picture_utils.h"

#include <gtest/gtest.h>

#include <cstring>

#include "WST/codecs/icmp_echo.h"

namespace {

std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s += char(v);
  return s;
}

wst::PictureFacts Inspect(const std::string& s) {
  return wst::InspectPicture(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// A JPEG skeleton: SOI, an APP0 segment, SOF0 of 480 x 640, EOI.
std::string Jpeg() {
  return Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x4A, 0x46, 0xFF, 0xC0, 0x00, 0x0B,
                0x08, 0x01, 0xE0, 0x02, 0x80, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xD9});
}

TEST(WstPictureFacts, KindsAndFrames) {
  const std::string jpeg = Jpeg();
  auto f = Inspect(jpeg);
  EXPECT_EQ(f.kind, 2);
  EXPECT_EQ(f.bottom, 480);
  EXPECT_EQ(f.right, 640);
  EXPECT_EQ(f.result, int32_t(jpeg.size()));

  f = Inspect("wrap" + jpeg + "tail");
  EXPECT_EQ(f.kind, 3);
  EXPECT_EQ(f.bottom, 480);
  EXPECT_EQ(f.result, int32_t(jpeg.size()));

  f = Inspect("GIF89a" + Bytes({20, 0, 10, 0}) + std::string(30, '\0'));
  EXPECT_EQ(f.kind, 1);
  EXPECT_EQ(f.right, 20);
  EXPECT_EQ(f.bottom, 10);
  EXPECT_EQ(f.result, 40);

  std::string pict(40, '\0');
  const int16_t frame[4] = {1, 2, 30, 40};
  std::memcpy(pict.data() + 2, frame, 8);
  f = Inspect(pict);
  EXPECT_EQ(f.kind, 0);
  EXPECT_EQ(f.top, 1);
  EXPECT_EQ(f.left, 2);
  EXPECT_EQ(f.bottom, 30);
  EXPECT_EQ(f.right, 40);
}

TEST(WstPictureFacts, SegmentWalkStaysInsideTheData) {
  // Segment lengths that point past the end, a start-of-frame cut short, and
  // markers at the very end: no frame, and nothing read beyond the block.
  const std::string cases[] = {
      Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xFF, 0xFF, 0xD9}),
      Bytes({0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0xFF, 0xD9}),
      Bytes({0xFF, 0xD8, 0xFF, 0xD9}),
      Bytes({0xFF, 0xD8, 0xFF}),
  };
  for (const std::string& s : cases) {
    // An exact-size heap copy lets the address sanitizer catch any overread.
    std::vector<uint8_t> exact(s.begin(), s.end());
    const auto f = wst::InspectPicture(exact.data(), exact.size());
    EXPECT_EQ(f.bottom, 0);
    EXPECT_EQ(f.right, 0);
  }
  const auto none = wst::JpegRange(reinterpret_cast<const uint8_t*>("\xFF\xD8 no end"), 9);
  EXPECT_FALSE(none.found());
  const std::string jpeg = Jpeg();
  const auto span = wst::JpegRange(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size());
  EXPECT_EQ(span.start, 0);
  EXPECT_EQ(span.end, int32_t(jpeg.size()) - 1);
}

TEST(WstImageMap, Hits) {
  const std::string areas =
      "\rrect a 10,10 20,20"
      "\rcirc c 100,100 140,120"
      "\rpoly p 200,0 260,0 200,60"
      "\rdefault d";
  const struct {
    const char* point;
    const char* url;
  } cases[] = {
      {"15,15 ", "a"},   {"25,25 ", "d"},   {"20,15 ", "d"},  // right edge excluded
      {"120,110 ", "c"}, {"101,101 ", "d"},                   // corner of the oval's box
      {"210,10 ", "p"},  {"250,50 ", "d"},                    // outside the triangle
      {"15,-1 ", ""},                                         // negative y: nothing tested
  };
  for (const auto& c : cases) EXPECT_EQ(wst::ImageMapHit(std::string(c.point) + areas), c.url) << c.point;
  EXPECT_EQ(wst::ImageMapHit("15,15 \rrect a 10,10 20,20"), "a");
  EXPECT_EQ(wst::ImageMapHit("5,5 \rrect a 10,10 20,20"), "");
}

TEST(WstImageMap, MalformedLines) {
  const char* maps[] = {
      "",
      "garbage",
      "15,15 \rrect",
      "15,15 \rrect a",
      "15,15 \rrect a 10,10",
      "15,15 \rrect a x,y 20,20\rdefa b",
      "15,15 \rpoly a 1,1 2,2",
      "15,15 \rcirc a 10,10 99999999999,5",
      "15,15 \r\r\r",
      ",\rrect a 1,1 2,2",
  };
  for (const char* m : maps) {
    const std::string url = wst::ImageMapHit(m);
    EXPECT_TRUE(url.empty() || url == "b") << m;
  }
  EXPECT_EQ(wst::ImageMapHit("15,15 \rrect a x,y 20,20\rdefa b"), "b");
}

TEST(WstEcho, RequestAndChecksum) {
  for (int size : {-1, 8, 63, 64, 1000, 3}) {
    const auto m = wst::EchoRequest(size);
    const size_t expected = size < 0 ? 64 : size < 8 ? 8 : size_t(size);
    ASSERT_EQ(m.size(), expected);
    EXPECT_EQ(m[0], 8);
    EXPECT_EQ(m[4], 1);
    EXPECT_EQ(m[5], 0);
    // A message with its checksum in place sums to zero.
    EXPECT_EQ(wst::InternetChecksum(m.data(), m.size()), 0) << size;
  }
  // The final odd byte is the high half of a word: {0x01} sums to 0x0100.
  const uint8_t odd[] = {0x01};
  EXPECT_EQ(wst::InternetChecksum(odd, 1), 0xFEFF);
  const uint8_t carry[] = {0xFF, 0xFF, 0x00, 0x02};
  EXPECT_EQ(wst::InternetChecksum(carry, 4), 0xFFFD);
}

}  // namespace
