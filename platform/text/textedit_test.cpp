#include "platform/text/textedit.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/clipboard/scrap.h"
#include "platform/events/events.h"
#include "platform/graphics/golden_test_util.h"
#include "platform/memory/handles.h"
#include "platform/text/text.h"

namespace {

// A world with an editor in it, the manual clock on and a clean event state.
struct Fixture : ::testing::Test {
  TestWorld world{200, 100};
  TEPtr te = nullptr;
  void SetUp() override {
    ResetEventState();
    UseManualClock(true);
    SetTicks(1000);
    TextFont(geneva);
    TextSize(12);
    Rect r{10, 10, 70, 190};
    te = TENew(&r, &r);
  }
  void TearDown() override {
    TEDispose(te);
    UseManualClock(false);
    ResetEventState();
  }
  void Set(const std::string& s) { TESetText(s.data(), int32_t(s.size()), te); }
  std::string Sel() const { return te->text.substr(size_t(te->selStart), size_t(te->selEnd - te->selStart)); }
  std::string Clipboard() {
    Handle h = NewHandle(0);
    int32_t n = GetScrap(h, FourCC("TEXT"), nullptr);
    std::string s = n > 0 ? std::string(DerefHandle(h), size_t(n)) : "";
    DisposeHandle(h);
    return s;
  }
  // Clicks (button up at once) at the caret place of `offset`.
  void ClickAt(int32_t offset, bool extend = false) {
    Point p = TEGetPoint(offset, te);
    p.v = int16_t(p.v - 2);
    SetMouseState(p, false);
    TEClick(p, extend, te);
  }
};

using TextEdit = Fixture;

// Keys: the text and selection before, the key and modifiers, and after.
// The selection is marked with [ and ] (or | for a caret).
struct KeyCase {
  const char* before;
  int16_t key;
  uint16_t mods;
  const char* after;
};

// Reads "ab[cd]e" or "ab|cde" into text and selection.
void Parse(const std::string& marked, std::string* text, int32_t* s, int32_t* e) {
  text->clear();
  for (char c : marked) {
    if (c == '[' || c == '|') *s = int32_t(text->size());
    if (c == ']' || c == '|') *e = int32_t(text->size());
    if (c != '[' && c != ']' && c != '|') text->push_back(c);
  }
}

std::string Mark(TEPtr te) {
  std::string t = te->text;
  if (te->selStart == te->selEnd) return t.insert(size_t(te->selStart), "|");
  t.insert(size_t(te->selEnd), "]");
  return t.insert(size_t(te->selStart), "[");
}

TEST_F(TextEdit, KeysEditAndMoveTheSelection) {
  const KeyCase cases[] = {
      {"ab|c", 'x', 0, "abx|c"},
      {"a[bc]d", 'x', 0, "ax|d"},
      {"ab|c", kBackspaceChar, 0, "a|c"},
      {"|abc", kBackspaceChar, 0, "|abc"},
      {"a[bc]d", kBackspaceChar, 0, "a|d"},
      {"ab|c", kDeleteChar, 0, "ab|"},
      {"abc|", kDeleteChar, 0, "abc|"},
      {"ab|c", kLeftArrowChar, 0, "a|bc"},
      {"|abc", kLeftArrowChar, 0, "|abc"},
      {"a[bc]d", kLeftArrowChar, 0, "a|bcd"},
      {"a[bc]d", kRightArrowChar, 0, "abc|d"},
      {"ab|cd", kRightArrowChar, shiftKey, "ab[c]d"},
      {"ab|cd", kLeftArrowChar, shiftKey, "a[b]cd"},
      {"ab|cd", kHomeChar, 0, "|abcd"},
      {"ab|cd", kEndChar, shiftKey, "ab[cd]"},
      {"ab|cd", kHomeChar, shiftKey, "[ab]cd"},
      {"one\rtw|o", kUpArrowChar, 0, "on|e\rtwo"},
      {"on|e\rtwo", kDownArrowChar, 0, "one\rtw|o"},
      {"on|e\rtwo", kUpArrowChar, 0, "|one\rtwo"},
      {"ab|", kReturnChar, 0, "ab\r|"},
      {"ab|", kTabChar, 0, "ab\t|"},
      {"ab|", 0x8E, 0, "ab\x8E|"},  // Mac Roman e acute
  };
  for (const KeyCase& c : cases) {
    std::string text;
    int32_t s = 0, e = 0;
    Parse(c.before, &text, &s, &e);
    Set(text);
    TESetSelect(s, e, te);
    EXPECT_TRUE(TEKey(c.key, c.mods, te)) << c.before << " key " << c.key;
    EXPECT_EQ(Mark(te), c.after) << c.before << " key " << c.key;
  }
}

TEST_F(TextEdit, RefusedKeysChangeNothing) {
  Set("abc");
  EXPECT_FALSE(TEKey(0x02, 0, te));  // unknown control character
  TESetWrap(false, te);
  EXPECT_FALSE(TEKey(kReturnChar, 0, te));  // a single line takes no CR
  te->maxLength = 3;
  ResetBeepCount();
  EXPECT_FALSE(TEKey('d', 0, te));
  EXPECT_EQ(BeepCount(), 1);
  EXPECT_EQ(te->text, "abc");
}

TEST_F(TextEdit, ClickShiftClickAndDoubleClickSelect) {
  Set("alpha beta gamma");
  ClickAt(2);
  EXPECT_EQ(Mark(te), "al|pha beta gamma");
  ClickAt(8, true);
  EXPECT_EQ(Sel(), "pha be");
  AdvanceTicks(GetDblTime() + 1);
  ClickAt(8);
  AdvanceTicks(5);
  ClickAt(8);  // second click in time at the same place: the word
  EXPECT_EQ(Sel(), "beta");
  AdvanceTicks(GetDblTime() + 1);
  ClickAt(8);  // too late: a caret again
  EXPECT_EQ(Mark(te), "alpha be|ta gamma");
}

TEST_F(TextEdit, DragFollowsTheMouseUntilRelease) {
  Set("alpha beta gamma");
  Point from = TEGetPoint(1, te), to = TEGetPoint(9, te), back = TEGetPoint(0, te);
  from.v = to.v = back.v = int16_t(from.v - 2);
  SetMouseState(from, true);
  QueueMouseStates({{to, true}, {back, true}, {to, true}, {to, false}});
  TEClick(from, false, te);
  EXPECT_EQ(Sel(), "lpha bet");
  EXPECT_EQ(QueuedMouseStateCount(), 0u);
  // A drag after a double click grows by whole words.
  FlushEvents(everyEvent, 0);  // the release above, which the caller would take
  AdvanceTicks(100);
  Point w = TEGetPoint(13, te);
  w.v = from.v;
  SetMouseState(w, false);
  TEClick(w, false, te);
  AdvanceTicks(2);
  SetMouseState(w, true);
  QueueMouseStates({{TEGetPoint(2, te), true}, {TEGetPoint(2, te), false}});
  TEClick(w, false, te);
  EXPECT_EQ(Sel(), "alpha beta gamma");
}

TEST_F(TextEdit, CaretBlinksOnIdleByTheTickClock) {
  Set("abc");
  TEActivate(te);
  EXPECT_TRUE(te->caretShown);
  AdvanceTicks(GetCaretTime() - 1);
  TEIdle(te);
  EXPECT_TRUE(te->caretShown);
  AdvanceTicks(1);
  TEIdle(te);
  EXPECT_FALSE(te->caretShown);
  AdvanceTicks(GetCaretTime());
  TEIdle(te);
  EXPECT_TRUE(te->caretShown);
  TEKey('d', 0, te);  // typing shows the caret at once and restarts the blink
  AdvanceTicks(GetCaretTime() - 1);
  TEIdle(te);
  EXPECT_TRUE(te->caretShown);
}

TEST_F(TextEdit, ClipboardRoundTripAndOneLevelOfUndo) {
  Set("hello world");
  TESetSelect(0, 5, te);
  TECut(te);
  EXPECT_EQ(Clipboard(), "hello");
  EXPECT_EQ(Mark(te), "| world");
  TEUndo(te);
  EXPECT_EQ(Mark(te), "[hello] world");
  TEUndo(te);  // undo of the undo redoes
  EXPECT_EQ(Mark(te), "| world");
  TESetSelect(6, 6, te);
  EXPECT_TRUE(TEPaste(te));
  EXPECT_EQ(Mark(te), " worldhello|");
  TESetSelect(1, 6, te);
  TECopy(te);
  EXPECT_EQ(Clipboard(), "world");
  TEDelete(te);
  EXPECT_EQ(Mark(te), " |hello");
  // A run of typing is one step.
  for (char c : std::string("abc")) TEKey(c, 0, te);
  EXPECT_EQ(te->text, " abchello");
  TEUndo(te);
  EXPECT_EQ(Mark(te), " |hello");
  ZeroScrap();
  EXPECT_FALSE(TECanPaste());
  EXPECT_FALSE(TEPaste(te));
  // Pasting never goes past the limit; a single line gets blanks for CRs.
  te->maxLength = 8;
  TESetWrap(false, te);
  PutScrap(5, FourCC("TEXT"), "x\ryzw");
  TESetSelect(0, 0, te);
  EXPECT_TRUE(TEPaste(te));
  EXPECT_EQ(te->text, "x  hello");
}

TEST_F(TextEdit, WrapsAtBlanksAndScrollsASingleLine) {
  std::string s = "the quick brown fox jumps over the lazy dog and runs away";
  Set(s);
  ASSERT_GT(te->lineStarts.size(), 2u);
  for (size_t l = 1; l + 1 < te->lineStarts.size(); ++l)
    EXPECT_EQ(s[size_t(te->lineStarts[l]) - 1], ' ') << "line " << l;
  // A click below a line's end puts the caret at that line's end.
  Point p{int16_t(te->destRect.top + te->lineHeight / 2), 189};
  SetMouseState(p, false);
  TEClick(p, false, te);
  EXPECT_EQ(te->selStart, te->lineStarts[1] - 1);
  TESetWrap(false, te);
  TESetSelect(int32_t(s.size()), int32_t(s.size()), te);
  EXPECT_LT(te->destRect.left, te->viewRect.left);  // scrolled to show the caret
  EXPECT_LE(TEGetPoint(te->selEnd, te).h, te->viewRect.right);
  TEKey(kHomeChar, 0, te);
  EXPECT_EQ(te->destRect.left, te->viewRect.left);
}

TEST_F(TextEdit, GoldenSelectionAndCaret) {
  Rect frame{9, 9, 71, 191};
  FrameRect(&frame);
  Set("Editable text, word-wrapped\rwith a selection \x8E\x8F across lines.");
  TEActivate(te);
  TESetSelect(9, 40, te);
  // A single line with its caret.
  Rect r2{78, 10, 94, 150};
  TEPtr line = TENew(&r2, &r2);
  TESetWrap(false, line);
  TESetText("caret here", 10, line);
  TESetSelect(5, 5, line);
  TEActivate(line);
  TEDispose(line);
  ExpectMatchesGolden(world.w, "text", "textedit");
}

}  // namespace
