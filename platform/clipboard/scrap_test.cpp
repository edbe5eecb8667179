#include "platform/clipboard/scrap.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/memory/handles.h"

namespace {

std::string bytes(Handle h) { return std::string(DerefHandle(h), size_t(GetHandleSize(h))); }

TEST(Scrap, TypedEntriesReplaceAndReportOffsets) {
  ASSERT_EQ(ZeroScrap(), noErr);
  const int16_t count = ScrapCount();
  ASSERT_EQ(PutScrap(5, FourCC("TEXT"), "hello"), noErr);
  ASSERT_EQ(PutScrap(3, FourCC("PICT"), "\x01\x02\x03"), noErr);
  ASSERT_EQ(PutScrap(2, FourCC("TEXT"), "hi"), noErr);  // replaces, keeps its place
  EXPECT_EQ(ScrapTypes(), (std::vector<ResType>{FourCC("TEXT"), FourCC("PICT")}));

  Handle h = NewHandle(0);
  int32_t offset = -1;
  EXPECT_EQ(GetScrap(h, FourCC("TEXT"), &offset), 2);
  EXPECT_EQ(bytes(h), "hi");
  EXPECT_EQ(offset, 8);
  // PICT follows TEXT's 8-byte header and 2 data bytes.
  EXPECT_EQ(GetScrap(h, FourCC("PICT"), &offset), 3);
  EXPECT_EQ(bytes(h), std::string("\x01\x02\x03"));
  EXPECT_EQ(offset, 8 + 2 + 8);
  // A null handle asks only for the length.
  EXPECT_EQ(GetScrap(nullHandle, FourCC("PICT"), nullptr), 3);

  EXPECT_EQ(GetScrap(h, FourCC("styl"), &offset), noTypeErr);
  EXPECT_EQ(PutScrap(-1, FourCC("TEXT"), "x"), paramErr);
  EXPECT_EQ(PutScrap(4, FourCC("TEXT"), nullptr), paramErr);
  EXPECT_EQ(GetScrap(h, FourCC("TEXT"), nullptr), 2);  // failed puts changed nothing

  // Empty entries exist; ZeroScrap removes everything and counts the change.
  ASSERT_EQ(PutScrap(0, FourCC("EMPT"), nullptr), noErr);
  EXPECT_EQ(GetScrap(h, FourCC("EMPT"), nullptr), 0);
  EXPECT_EQ(GetHandleSize(h), 0);
  ZeroScrap();
  EXPECT_NE(ScrapCount(), count);
  EXPECT_TRUE(ScrapTypes().empty());
  EXPECT_EQ(GetScrap(h, FourCC("TEXT"), nullptr), noTypeErr);

  // A disposed destination is an error, not a crash.
  PutScrap(1, FourCC("TEXT"), "x");
  DisposeHandle(h);
  EXPECT_LT(GetScrap(h, FourCC("TEXT"), nullptr), 0);
}

// A desktop clipboard: text put here goes out; text the desktop got from
// elsewhere comes in before a read (and only then, so a picture put here
// stays while the desktop still holds the text last exchanged); text the
// clipboard cannot hold exactly empties it.
TEST(Scrap, DesktopTextIsExchangedBothWays) {
  std::string desktop;
  bool exact = true;
  int writes = 0;
  SetDesktopClipboard({[&](std::string* text, bool* ok) {
                         *text = desktop;
                         *ok = exact;
                         return exact && !desktop.empty();
                       },
                       [&](const std::string& text) {
                         desktop = text;
                         ++writes;
                       }});
  ZeroScrap();
  ASSERT_EQ(PutScrap(5, FourCC("TEXT"), "a\tb\r1"), noErr);
  EXPECT_EQ(desktop, "a\tb\r1");
  EXPECT_EQ(writes, 1);
  ZeroScrap();
  ASSERT_EQ(PutScrap(2, FourCC("PICT"), "pp"), noErr);
  EXPECT_EQ(writes, 1);                                           // only text goes out
  EXPECT_EQ(ScrapTypes(), std::vector<ResType>{FourCC("PICT")});  // the desktop's text is ours already

  desktop = "from \x8E";  // copied elsewhere
  const int16_t count = ScrapCount();
  Handle h = NewHandle(0);
  EXPECT_EQ(GetScrap(h, FourCC("TEXT"), nullptr), 6);
  EXPECT_EQ(bytes(h), "from \x8E");
  EXPECT_EQ(ScrapCount(), count + 1);
  EXPECT_EQ(GetScrap(nullHandle, FourCC("PICT"), nullptr), noTypeErr);
  EXPECT_EQ(GetScrap(h, FourCC("TEXT"), nullptr), 6);
  EXPECT_EQ(ScrapCount(), count + 1);  // read once, not again

  exact = false;  // text with characters the clipboard lacks
  desktop = "x";
  EXPECT_EQ(GetScrap(h, FourCC("TEXT"), nullptr), noTypeErr);
  EXPECT_TRUE(ScrapTypes().empty());
  DisposeHandle(h);
  SetDesktopClipboard({});
}

}  // namespace
