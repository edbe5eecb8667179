/*
 * Tests for alerts. Each test gets an in-memory resource fork that SetUp builds: two 'ALRT'
 * records that share one 'DITL', and one 'ALRT' too short to name its item list. SetUp opens the
 * fork, clears the history and installs a hook that records every request and answers answer_. The
 * tests set the parameter texts, call the alert variants, then check the substituted text, the
 * buttons, the item returned, ResError and the history. TearDown puts back the default hook and
 * closes the fork.
 */
#include "platform/alerts/alerts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/resources/resfork.h"
#include "platform/resources/resources.h"
#include "platform/strings/pstrings.h"

namespace {

// Appends v big-endian: the high byte first, then the low byte.
void Add16(std::vector<uint8_t>& d, int v) {
  d.push_back(uint8_t(v >> 8));
  d.push_back(uint8_t(v));
}

// Each item is a zeroed 4-byte field, then a rect (top 0, left 0, bottom 20, right 100), the type
// byte and a length-prefixed text. A pad byte follows an odd-length text, so the next item starts
// on an even offset.
void AddItem(std::vector<uint8_t>& d, uint8_t type, const std::string& text) {
  for (int i = 0; i < 4; ++i) d.push_back(0);
  for (int v : {0, 0, 20, 100}) Add16(d, v);
  d.push_back(type);
  d.push_back(uint8_t(text.size()));
  d.insert(d.end(), text.begin(), text.end());
  if (text.size() & 1) d.push_back(0);
}

ResourceRecord Rec(const char* type, int16_t id, std::vector<uint8_t> data) {
  ResourceRecord r;
  // The cast works only for a four-character literal, whose array is five bytes with the
  // terminator.
  r.type = FourCC(*reinterpret_cast<const char(*)[5]>(type));
  r.id = id;
  r.data = std::move(data);
  return r;
}

class Alerts : public ::testing::Test {
 protected:
  void SetUp() override {
    // Alert 300: item 1 OK, item 2 the text, item 3 Cancel; stage bits make item 2 the default.
    std::vector<uint8_t> alrt, ditl, alrt2;
    // The rect, then 301 as the 'DITL' id, then the stage word.
    for (int v : {40, 40, 150, 440, 301, 0x5555}) Add16(alrt, v);
    // Alert 302 differs from 300 only in its stage word, so both show the same items with a
    // different default.
    for (int v : {40, 40, 150, 440, 301, 0x5558}) Add16(alrt2, v);
    // Three items follow, so the stored count is one less than the number of items.
    Add16(ditl, 2);
    AddItem(ditl, 4, "OK");
    AddItem(ditl, 0x88, "Error in ^0: ^1^2 (^3) ^^4 \x8E");
    AddItem(ditl, 4, "Cancel");
    std::vector<uint8_t> img;
    std::string err;
    ASSERT_TRUE(BuildResourceFork(
        {Rec("ALRT", 300, alrt), Rec("ALRT", 302, alrt2), Rec("DITL", 301, ditl), Rec("ALRT", 303, {0, 1})}, &img,
        &err));
    ref_ = OpenResFileFromData(img.data(), img.size());
    ASSERT_GT(ref_, 0);
    ClearAlertHistory();
    // A hook answer of 0 or less means the alert's default item, so answer_ = 0 tests the default
    // path.
    SetAlertHook([this](const AlertRequest& r) {
      shown_.push_back(r);
      return answer_;
    });
  }
  void TearDown() override {
    // Restores the default hook, so later code never calls a lambda that holds the freed fixture.
    SetAlertHook(nullptr);
    CloseResFile(ref_);
  }
  void Params(const char* a, const char* b, const char* c, const char* d) {
    Str255 p[4];
    PStrFromC(p[0], a);
    PStrFromC(p[1], b);
    PStrFromC(p[2], c);
    PStrFromC(p[3], d);
    ParamText(p[0], p[1], p[2], p[3]);
  }
  int16_t ref_ = -1;
  int16_t answer_ = 0;
  std::vector<AlertRequest> shown_;
};

TEST_F(Alerts, ParameterTextsAreSubstitutedAndShownThroughTheHook) {
  // "bad " ends in a space, so ^1 and ^2 join into "bad area".
  Params("SetColumnArrays", "bad ", "area", "x\x8E");
  EXPECT_EQ(StopAlert(300), 1);  // the hook answered 0: the default item
  ASSERT_EQ(shown_.size(), 1u);
  const AlertRequest r = shown_[0];
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.kind, kStopAlert);
  EXPECT_EQ(r.text, "Error in SetColumnArrays: bad area (xé) ^^4 é");
  EXPECT_EQ(r.buttons, (std::vector<std::string>{"OK", "Cancel"}));
  EXPECT_EQ(r.buttonItems, (std::vector<int16_t>{1, 3}));
  EXPECT_EQ(ResError(), noErr);

  answer_ = 3;
  EXPECT_EQ(NoteAlert(302), 3);
  answer_ = 0;
  // The stage word of 302 makes item 2 the default, so answer 0 gives 2 rather than 1.
  EXPECT_EQ(CautionAlert(302), 2);  // bold-item bit: item 2 is the default
  EXPECT_EQ(AlertHistory().size(), 3u);
  EXPECT_EQ(AlertHistory()[0], r.text);
}

TEST_F(Alerts, MissingOrMalformedAlertStillShowsTheParameterTexts) {
  // A null ^2 counts as empty. The missing-alert text is then the four parameters joined: "Cmd" +
  // " : the area…" + "" + "".
  Params("Cmd", " : the area is not a valid block", nullptr, "");
  EXPECT_EQ(Alert(0), 1);
  EXPECT_EQ(ResError(), resNotFound);
  EXPECT_EQ(Alert(303), 1);  // too short to name an item list
  EXPECT_NE(ResError(), noErr);
  ASSERT_EQ(shown_.size(), 2u);
  for (const auto& r : shown_) {
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.text, "Cmd : the area is not a valid block");
  }
  EXPECT_EQ(AlertHistory(), (std::vector<std::string>{shown_[0].text, shown_[1].text}));
  ClearAlertHistory();
  EXPECT_TRUE(AlertHistory().empty());
}

}  // namespace
