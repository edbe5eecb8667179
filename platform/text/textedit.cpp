/*
 * Implements the editing record: it breaks text into lines, maps points to byte offsets and back,
 * draws text with its selection or caret, and applies keys, clicks, clipboard commands and one
 * level of undo. lineStarts is the shared structure that hit testing and drawing read. Layout
 * leaves it with at least two entries, first 0 and last text.size(). Every measuring or drawing
 * step runs under a TextState, so the record's font is on its port while it works. Edits go
 * through Replace, which lays the text out again and then calls Select to clamp the selection,
 * restart the blink and scroll a single line.
 */
#include "platform/text/textedit.h"

#include <algorithm>

#include "platform/clipboard/scrap.h"
#include "platform/events/events.h"
#include "platform/memory/handles.h"
#include "platform/text/text.h"

namespace {

// Sets the record's port and font for measuring or drawing, and gives back
// the caller's port and the port's font when it goes.
class TextState {
 public:
  // The constructor saves the caller's port, switches to the record's port when there is one, and
  // notes that port's font, size and face before applying the record's. The destructor restores
  // the font while the record's port is still current and only then switches back, so the caller's
  // port keeps its own font.
  explicit TextState(TEPtr te) {
    GetPort(&savedPort_);
    if (te->inPort) SetPort(te->inPort);
    port_ = CurrentPort();
    font_ = GetPortTextFont(port_);
    size_ = GetPortTextSize(port_);
    face_ = GetPortTextFace(port_);
    TextFont(te->txFont);
    TextSize(te->txSize);
    TextFace(te->txFace);
  }
  ~TextState() {
    TextFont(font_);
    TextSize(size_);
    TextFace(face_);
    SetPort(savedPort_);
  }
  TextState(const TextState&) = delete;
  TextState& operator=(const TextState&) = delete;

 private:
  GrafPtr savedPort_ = nullptr, port_ = nullptr;
  int16_t font_ = 0, size_ = 0, face_ = 0;
};

constexpr uint8_t kCR = 0x0D;

// Returns 0 for an empty or reversed range. Offsets are narrowed to int16_t, which holds the
// default limit of 32000.
int32_t Width(TEPtr te, int32_t from, int32_t to) {
  if (to <= from) return 0;
  return TextWidth(te->text.data(), int16_t(from), int16_t(to - from));
}

// Word bytes are ASCII digits, ASCII letters, underscore and every byte from 0x80 up.
bool IsWordByte(uint8_t b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_' || b >= 0x80;
}

// Breaks the text into lines (font already set).
void Layout(TEPtr te) {
  // For example, with a box 50 wide, 10-pixel characters and "ab cd ef", the blank at 5 does not
  // force a break. 'e' at 6 would pass 50, so the line ends after the last blank and lineStarts
  // becomes [0, 6, 8].
  te->lineStarts.assign(1, 0);
  const std::string& s = te->text;
  int32_t n = int32_t(s.size());
  if (!te->wrap) {
    te->lineStarts.push_back(n);
    return;
  }
  int32_t boxW = te->destRect.right - te->destRect.left;
  int32_t i = 0;
  while (i < n) {
    int32_t w = 0, lastBreak = -1, j = i;
    for (; j < n && uint8_t(s[j]) != kCR; ++j) {
      int32_t a = CharWidth(uint8_t(s[j]));
      // A blank never breaks a line; it is counted and may hang past the edge. Requiring j > i
      // makes each line take at least one byte, even when that byte alone is wider than the box.
      if (w + a > boxW && j > i && s[j] != ' ') break;
      w += a;
      if (s[j] == ' ') lastBreak = j;
    }
    int32_t next = j;
    if (j < n && uint8_t(s[j]) == kCR) {
      next = j + 1;
    } else if (j < n) {
      // When the line has no blank, it breaks mid-word at j.
      if (lastBreak >= i) next = lastBreak + 1;
      while (next < n && s[next] == ' ') ++next;  // blanks hang at the line's end
    }
    te->lineStarts.push_back(next);
    i = next;
  }
  // A CR at the very end starts an empty last line.
  if (n > 0 && uint8_t(s[n - 1]) == kCR) te->lineStarts.push_back(n);
  // Empty text gets [0, 0], which is one empty line.
  if (te->lineStarts.size() == 1) te->lineStarts.push_back(n);
}

int32_t LineCount(TEPtr te) { return int32_t(te->lineStarts.size()) - 1; }

// The end of line `l`'s visible text (before its CR and hanging blanks).
int32_t LineShownEnd(TEPtr te, int32_t l) {
  int32_t start = te->lineStarts[l], end = te->lineStarts[l + 1];
  while (end > start && (uint8_t(te->text[end - 1]) == kCR || te->text[end - 1] == ' ')) --end;
  return end;
}

// The furthest a caret may stand on line `l`.
int32_t LineCaretEnd(TEPtr te, int32_t l) {
  int32_t start = te->lineStarts[l], end = te->lineStarts[l + 1];
  // The last line's caret may reach the end of the text. On other lines, the caret stops before a
  // closing CR or blank, because the offset equal to the next line's start belongs to that next
  // line in LineOf.
  if (l == LineCount(te) - 1) return end;
  if (end > start && (uint8_t(te->text[end - 1]) == kCR || te->text[end - 1] == ' ')) return end - 1;
  return end;
}

int32_t LineLeft(TEPtr te, int32_t l) {
  int32_t w = Width(te, te->lineStarts[l], LineShownEnd(te, l));
  int32_t boxW = te->destRect.right - te->destRect.left;
  // Integer halving: with a box 140 wide and text 51 wide, the line starts 44 pixels in.
  if (te->just == teCenter) return te->destRect.left + (boxW - w) / 2;
  if (te->just == teFlushRight) return te->destRect.right - w;
  return te->destRect.left;
}

// Scans from the last line down for the first start that is not after the offset. An offset at a
// line start belongs to that line, which places the caret after a final CR on the empty last line.
int32_t LineOf(TEPtr te, int32_t offset) {
  int32_t n = LineCount(te);
  for (int32_t l = n - 1; l > 0; --l)
    if (offset >= te->lineStarts[l]) return l;
  return 0;
}

Point PointOf(TEPtr te, int32_t offset) {
  int32_t l = LineOf(te, offset);
  // The line's left edge, plus the width of the shown text up to the offset, plus the width of any
  // hanging blanks or CR before the offset. The v value is the line's top, not its baseline.
  int32_t x = LineLeft(te, l) + Width(te, te->lineStarts[l], std::min(offset, LineShownEnd(te, l))) +
              (offset > LineShownEnd(te, l) ? Width(te, LineShownEnd(te, l), offset) : 0);
  return {int16_t(te->destRect.top + l * te->lineHeight), int16_t(x)};
}

int32_t OffsetOf(TEPtr te, Point pt) {
  // max(1, ...) guards against a zero line height. The clamp keeps the line within the record's
  // lines.
  int32_t l = (pt.v - te->destRect.top) / std::max<int32_t>(1, te->lineHeight);
  if (pt.v < te->destRect.top) l = 0;
  l = std::clamp<int32_t>(l, 0, LineCount(te) - 1);
  int32_t x = LineLeft(te, l);
  int32_t start = te->lineStarts[l], end = LineCaretEnd(te, l);
  for (int32_t i = start; i < end; ++i) {
    int32_t a = CharWidth(uint8_t(te->text[i]));
    // Returns the byte whose midpoint lies right of the point. With 8-pixel characters from x=10,
    // h=13 gives that byte and h=14 gives the next.
    if (pt.h < x + a / 2) return i;
    x += a;
  }
  return end;
}

// Keeps the caret (the selection's moving end) in view on a single line.
void ScrollToShow(TEPtr te, int32_t offset) {
  // Only single-line records scroll; wrapped text stays put.
  if (te->wrap) return;
  int32_t x = PointOf(te, offset).h;
  int32_t dh = 0;
  // A caret beyond right - 1 shifts the text left; a caret left of the view shifts it right.
  if (x > te->viewRect.right - 1) dh = te->viewRect.right - 1 - x;
  else if (x < te->viewRect.left) dh = te->viewRect.left - x;
  // Never leave empty room at the right when the text has become shorter.
  int32_t newLeft = te->destRect.left + dh;
  // The text's left edge never moves right of the view's left edge.
  if (newLeft > te->viewRect.left) newLeft = te->viewRect.left;
  int32_t textW = Width(te, 0, int32_t(te->text.size()));
  int32_t viewW = te->viewRect.right - te->viewRect.left;
  // For text at least as wide as the view, the end is pinned at right - 1 when it would leave
  // room. With a view of 10..190, textW 200 and newLeft -30, the end would stop at 171, so newLeft
  // becomes 189 - 200 = -11.
  if (newLeft + textW + 1 < te->viewRect.right && textW + 1 >= viewW) newLeft = te->viewRect.right - 1 - textW;
  if (textW + 1 < viewW) newLeft = te->viewRect.left;
  dh = newLeft - te->destRect.left;
  // Both edges move together, so the layout width, and with it the wrapping, does not change.
  te->destRect.left = int16_t(te->destRect.left + dh);
  te->destRect.right = int16_t(te->destRect.right + dh);
}

void Draw(TEPtr te, const Rect* within) {
  if (!te->inPort) return;
  TextState ts(te);
  Rect box = te->viewRect;
  // An empty intersection with the update area means there is nothing to draw.
  if (within && !SectRect(&box, within, &box)) return;
  RgnHandle saved = NewRgn();
  GetClip(saved);
  RgnHandle boxRgn = NewRgn();
  RectRgn(boxRgn, &box);
  // Clipping to the caller's clip as well keeps drawing inside it. The saved region is put back at
  // the end.
  SectRgn(saved, boxRgn, boxRgn);
  SetClip(boxRgn);
  EraseRect(&box);
  for (int32_t l = 0; l < LineCount(te); ++l) {
    int32_t top = te->destRect.top + l * te->lineHeight;
    // Lines below the box end the loop; lines wholly above it are skipped.
    if (top >= box.bottom) break;
    if (top + te->lineHeight <= box.top) continue;
    int32_t start = te->lineStarts[l], end = LineShownEnd(te, l);
    MoveTo(int16_t(LineLeft(te, l)), int16_t(top + te->fontAscent));
    if (end > start) DrawText(te->text.data(), int16_t(start), int16_t(end - start));
  }
  if (te->active && te->selStart != te->selEnd) {
    // The selection: one band per line it touches, to the view's edge where it
    // runs on to the next line.
    int32_t first = LineOf(te, te->selStart), last = LineOf(te, te->selEnd);
    for (int32_t l = first; l <= last; ++l) {
      // The first line's band starts at selStart and later bands start at the line's left edge.
      // Every line but the last runs to the view's right edge.
      int32_t a = l == first ? PointOf(te, te->selStart).h : LineLeft(te, l);
      int32_t b = l == last ? PointOf(te, te->selEnd).h : te->viewRect.right;
      // A selection ending exactly at a line's start gets no band on that line.
      if (l == last && te->selEnd == te->lineStarts[l] && l > first) continue;
      int32_t top = te->destRect.top + l * te->lineHeight;
      Rect r{int16_t(top), int16_t(a), int16_t(top + te->lineHeight), int16_t(b)};
      InvertRect(&r);
    }
  } else if (te->active && te->caretShown) {
    Point p = PointOf(te, te->selStart);
    // The caret is one pixel wide, one pixel left of the offset's x unless it is at the view's
    // left edge. Both it and the bands are inversions, which Draw can apply only because it erases
    // the box first.
    Rect r{p.v, int16_t(p.h > te->viewRect.left ? p.h - 1 : p.h), int16_t(p.v + te->lineHeight),
           int16_t((p.h > te->viewRect.left ? p.h - 1 : p.h) + 1)};
    InvertRect(&r);
  }
  SetClip(saved);
  DisposeRgn(boxRgn);
  DisposeRgn(saved);
}

void Redraw(TEPtr te) {
  // Inactive records are left for TEUpdate to draw.
  if (te->active) Draw(te, nullptr);
}

// A selection change: the caret shows at once and the view follows.
void Select(TEPtr te, int32_t start, int32_t end, int32_t moving) {
  int32_t n = int32_t(te->text.size());
  te->selStart = std::clamp<int32_t>(std::min(start, end), 0, n);
  te->selEnd = std::clamp<int32_t>(std::max(start, end), 0, n);
  te->caretShown = true;
  te->caretTime = TickCount();
  TextState ts(te);
  // `moving` is the end the view follows. TextState is needed here because ScrollToShow measures.
  ScrollToShow(te, std::clamp<int32_t>(moving, 0, n));
}

void SaveUndo(TEPtr te) {
  te->canUndo = true;
  // Snapshots the text and selection before an edit, so TEUndo can swap them back.
  te->undoText = te->text;
  te->undoSelStart = te->selStart;
  te->undoSelEnd = te->selEnd;
}

// Replaces the selection with `bytes`; the caret ends after them.
void Replace(TEPtr te, std::string bytes) {
  if (!te->wrap) std::replace(bytes.begin(), bytes.end(), char(kCR), ' ');
  // Room is maxLength less the bytes kept outside the selection. CRs become blanks before the cut:
  // with limit 8, " hello" and a caret, "x\ryzw" is cut to "x " and gives "x  hello". A negative
  // room inserts nothing.
  int32_t room = te->maxLength - (int32_t(te->text.size()) - (te->selEnd - te->selStart));
  if (int32_t(bytes.size()) > room) bytes.resize(size_t(std::max(0, room)));
  te->text.replace(size_t(te->selStart), size_t(te->selEnd - te->selStart), bytes);
  int32_t caret = te->selStart + int32_t(bytes.size());
  {
    TextState ts(te);
    Layout(te);
  }
  Select(te, caret, caret, caret);
  // Moving the anchor to the caret makes later shift moves extend from the new caret.
  te->anchor = caret;
}

int32_t WordStart(TEPtr te, int32_t i) {
  while (i > 0 && IsWordByte(uint8_t(te->text[i - 1]))) --i;
  return i;
}
int32_t WordEnd(TEPtr te, int32_t i) {
  int32_t n = int32_t(te->text.size());
  while (i < n && IsWordByte(uint8_t(te->text[i]))) ++i;
  return i;
}

// The word (or the single non-word byte) at offset.
void WordAt(TEPtr te, int32_t offset, int32_t* start, int32_t* end) {
  int32_t n = int32_t(te->text.size());
  // On a word byte the whole word is picked; just after a word, the word ending at offset.
  // Otherwise it is the single byte, or nothing at the end of the text.
  if (offset < n && IsWordByte(uint8_t(te->text[offset]))) {
    *start = WordStart(te, offset);
    *end = WordEnd(te, offset);
  } else if (offset > 0 && IsWordByte(uint8_t(te->text[offset - 1]))) {
    *start = WordStart(te, offset);
    *end = offset;
  } else {
    *start = offset;
    *end = std::min(n, offset + 1);
  }
}

}  // namespace

TEPtr TENew(const Rect* destRect, const Rect* viewRect) {
  // A null rectangle gives no record. The caller owns the result and frees it with TEDispose.
  if (!destRect || !viewRect) return nullptr;
  auto* te = new TERec;
  te->destRect = *destRect;
  te->viewRect = *viewRect;
  te->inPort = CurrentPort();
  te->txFont = GetPortTextFont(te->inPort);
  te->txSize = GetPortTextSize(te->inPort);
  te->txFace = GetPortTextFace(te->inPort);
  TECalText(te);
  return te;
}

void TEDispose(TEPtr te) { delete te; }

void TECalText(TEPtr te) {
  if (!te) return;
  TextState ts(te);
  FontInfo fi;
  GetFontInfo(&fi);
  te->fontAscent = fi.ascent;
  // Every line gets this same height, ascent plus descent plus leading.
  te->lineHeight = int16_t(fi.ascent + fi.descent + fi.leading);
  Layout(te);
}

void TESetText(const void* text, int32_t length, TEPtr te) {
  if (!te) return;
  // Null text counts as empty, and the length is clamped to [0, maxLength].
  length = std::clamp<int32_t>(text ? length : 0, 0, te->maxLength);
  te->text.assign(static_cast<const char*>(text ? text : ""), size_t(length));
  if (!te->wrap) std::replace(te->text.begin(), te->text.end(), char(kCR), ' ');
  te->canUndo = false;
  te->typing = false;
  TECalText(te);
  // The caret goes to the end. Resetting typing and canUndo makes the next keystroke start a fresh
  // undo step.
  Select(te, length, length, length);
  te->anchor = length;
}

const std::string& TEGetText(TEPtr te) { return te->text; }

void TESetWrap(bool wrap, TEPtr te) {
  if (!te) return;
  te->wrap = wrap;
  // Leaving wrap mode turns CRs into blanks for good; turning wrap back on does not restore them.
  if (!wrap) std::replace(te->text.begin(), te->text.end(), char(kCR), ' ');
  TECalText(te);
}

void TESetAlignment(int16_t just, TEPtr te) {
  // Takes effect at the next draw, since LineLeft reads `just` each time. Any value other than
  // teCenter or teFlushRight draws flush left.
  if (te) te->just = just;
}

void TEMove(int16_t dh, int16_t dv, TEPtr te) {
  if (!te) return;
  OffsetRect(&te->destRect, dh, dv);
  OffsetRect(&te->viewRect, dh, dv);
}

void TESetSelect(int32_t start, int32_t end, TEPtr te) {
  if (!te) return;
  te->typing = false;
  Select(te, start, end, end);
  // The anchor is start, and Select follows end, so shift moves later extend from end.
  te->anchor = std::min<int32_t>(std::max<int32_t>(start, 0), int32_t(te->text.size()));
  Redraw(te);
}

// kTEMaxLength is clamped down to the text's size by Select.
void TESelectAll(TEPtr te) { TESetSelect(0, kTEMaxLength, te); }

void TEUpdate(const Rect* rUpdate, TEPtr te) {
  if (te) Draw(te, rUpdate);
}

void TEActivate(TEPtr te) {
  if (!te || te->active) return;
  te->active = true;
  te->caretShown = true;
  te->caretTime = TickCount();
  Draw(te, nullptr);
}

void TEDeactivate(TEPtr te) {
  if (!te || !te->active) return;
  te->active = false;
  te->caretShown = false;
  Draw(te, nullptr);
}

void TEIdle(TEPtr te) {
  if (!te || !te->active || te->selStart != te->selEnd) return;
  // Only a bare caret blinks. It toggles once GetCaretTime ticks have passed since the last caret
  // change.
  if (TickCount() - te->caretTime < GetCaretTime()) return;
  te->caretShown = !te->caretShown;
  te->caretTime = TickCount();
  Draw(te, nullptr);
}

bool TEKey(int16_t ch, uint16_t modifiers, TEPtr te) {
  if (!te) return false;
  uint8_t c = uint8_t(ch);
  int32_t n = int32_t(te->text.size());
  bool extend = (modifiers & shiftKey) != 0;
  // Moves the caret, or the selection's moving end when extending.
  auto moveTo = [&](int32_t to) {
    to = std::clamp<int32_t>(to, 0, n);
    te->typing = false;
    if (extend) {
      Select(te, te->anchor, to, to);
    } else {
      Select(te, to, to, to);
      te->anchor = to;
    }
    Redraw(te);
    return true;
  };
  // The moving end is whichever end is not the anchor.
  int32_t moving = te->selStart == te->anchor ? te->selEnd : te->selStart;
  bool empty = te->selStart == te->selEnd;
  switch (c) {
    // Without shift, a selection collapses to its left (or right) end; otherwise the moving end
    // steps one byte.
    case kLeftArrowChar: return moveTo(extend || empty ? moving - 1 : te->selStart);
    case kRightArrowChar: return moveTo(extend || empty ? moving + 1 : te->selEnd);
    case kUpArrowChar:
    case kDownArrowChar:
    case kPageUpChar:
    case kPageDownChar: {
      TextState ts(te);
      // Without shift, up and page up start from selStart, and down and page down from selEnd.
      int32_t from = extend ? moving : (c == kUpArrowChar || c == kPageUpChar ? te->selStart : te->selEnd);
      int32_t l = LineOf(te, from);
      int32_t lines = c == kUpArrowChar ? -1 : c == kDownArrowChar ? 1 : 0;
      if (!lines) {
        // A page is the number of whole lines that fit the view, at least 1: a view 60 high with
        // 15-pixel lines gives 4.
        int32_t page = std::max(1, (te->viewRect.bottom - te->viewRect.top) / std::max<int32_t>(1, te->lineHeight));
        lines = c == kPageUpChar ? -page : page;
      }
      int32_t target = l + lines;
      if (target < 0) return moveTo(0);
      if (target >= LineCount(te)) return moveTo(n);
      // Keeps the horizontal position and moves to the target line's top, so OffsetOf finds the
      // nearest byte there.
      Point p = PointOf(te, from);
      p.v = int16_t(te->destRect.top + target * te->lineHeight);
      return moveTo(OffsetOf(te, p));
    }
    case kHomeChar: return moveTo(0);
    case kEndChar: return moveTo(n);
    case kBackspaceChar:
    case kDeleteChar: {
      te->typing = false;
      if (empty) {
        // Backspace at the start, or delete at the end, changes nothing but still counts as
        // handled.
        if (c == kBackspaceChar ? te->selStart == 0 : te->selEnd == n) return true;
        // Widens the caret by one byte so Replace removes it.
        if (c == kBackspaceChar) te->selStart -= 1;
        else te->selEnd += 1;
      }
      SaveUndo(te);
      if (empty) {  // the undo puts back the caret, not a selection
        te->undoSelStart = te->undoSelEnd = c == kBackspaceChar ? te->selEnd : te->selStart;
      }
      Replace(te, {});
      Redraw(te);
      return true;
    }
    default: break;
  }
  // Bytes from 0x20 up, tab, and CR only when wrapping are inserted. Delete (0x7F) and the other
  // listed keys were taken by the switch above.
  bool insertable = c >= 0x20 || c == kTabChar || (c == kReturnChar && te->wrap);
  if (!insertable) return false;
  // A full text beeps. With a selection, its bytes count as free, because typing replaces them.
  if (int32_t(te->text.size()) - (te->selEnd - te->selStart) >= te->maxLength) {
    SysBeep(1);
    return false;
  }
  // Only the first key of a run saves undo. Every other action clears typing, which ends the run.
  if (!te->typing) SaveUndo(te);
  Replace(te, std::string(1, char(c)));
  te->typing = true;
  Redraw(te);
  return true;
}

void TEClick(Point pt, bool extend, TEPtr te) {
  if (!te) return;
  te->typing = false;
  int32_t offset;
  {
    TextState ts(te);
    offset = OffsetOf(te, pt);
  }
  uint32_t now = TickCount();
  // A double click is an unshifted click at the same offset within GetDblTime ticks of the last
  // one.
  bool dbl = !extend && offset == te->clickOffset && now - te->clickTime <= GetDblTime();
  te->clickTime = now;
  te->clickOffset = offset;
  int32_t wordStart = offset, wordEnd = offset;
  if (dbl) WordAt(te, offset, &wordStart, &wordEnd);
  if (dbl) {
    te->anchor = wordStart;
    Select(te, wordStart, wordEnd, wordEnd);
  } else if (extend) {
    Select(te, te->anchor, offset, offset);
  } else {
    te->anchor = offset;
    Select(te, offset, offset, offset);
  }
  Redraw(te);
  // Follow the drag: the selection runs from the anchor (or the double-clicked
  // word) to the byte, or the word, under the mouse.
  while (StillDown()) {
    Point m;
    GetMouse(&m);
    int32_t at;
    {
      TextState ts(te);
      at = OffsetOf(te, m);
    }
    int32_t a = te->anchor, b = at;
    if (dbl) {
      int32_t ws, we;
      WordAt(te, at, &ws, &we);
      // Dragging before the double-clicked word anchors at its end and reaches the start of the
      // word under the mouse. Otherwise the selection runs from the word's start to the end of the
      // further word.
      if (at < wordStart) {
        a = wordEnd;
        b = ws;
      } else {
        a = wordStart;
        b = std::max(we, wordEnd);
      }
    }
    int32_t s = std::min(a, b), e = std::max(a, b);
    // Selects and redraws only when the range changes.
    if (s != te->selStart || e != te->selEnd) {
      Select(te, a, b, b);
      Redraw(te);
    }
  }
}

void TECopy(TEPtr te) {
  // An empty selection leaves the clipboard as it was; otherwise the clipboard is cleared and the
  // selected bytes go in as 'TEXT'.
  if (!te || te->selStart == te->selEnd) return;
  ZeroScrap();
  PutScrap(te->selEnd - te->selStart, FourCC("TEXT"), te->text.data() + te->selStart);
}

void TECut(TEPtr te) {
  if (!te || te->selStart == te->selEnd) return;
  // Copies first, because TEDelete removes the bytes and saves the undo.
  TECopy(te);
  TEDelete(te);
}

void TEDelete(TEPtr te) {
  if (!te || te->selStart == te->selEnd) return;
  te->typing = false;
  SaveUndo(te);
  Replace(te, {});
  Redraw(te);
}

void TEInsert(const void* text, int32_t length, TEPtr te) {
  // Nothing happens for null text or a length of zero or less. The insert ends any typing run and
  // is undone as one step.
  if (!te || !text || length <= 0) return;
  te->typing = false;
  SaveUndo(te);
  Replace(te, std::string(static_cast<const char*>(text), size_t(length)));
  Redraw(te);
}

bool TECanPaste() { return GetScrap(0, FourCC("TEXT"), nullptr) > 0; }

bool TEPaste(TEPtr te) {
  if (!te) return false;
  Handle h = NewHandle(0);
  if (!h) return false;
  // The handle starts empty, and GetScrap returns the byte count. Replace still cuts the paste to
  // the room left.
  int32_t len = GetScrap(h, FourCC("TEXT"), nullptr);
  bool ok = len > 0;
  if (ok) TEInsert(DerefHandle(h), len, te);
  DisposeHandle(h);
  return ok;
}

void TEUndo(TEPtr te) {
  if (!te || !te->canUndo) return;
  te->typing = false;
  // Swapping text and selection with the saved copies means a second TEUndo redoes the edit.
  std::swap(te->text, te->undoText);
  int32_t s = te->undoSelStart, e = te->undoSelEnd;
  te->undoSelStart = te->selStart;
  te->undoSelEnd = te->selEnd;
  {
    TextState ts(te);
    Layout(te);
  }
  Select(te, s, e, e);
  te->anchor = te->selStart;
  Redraw(te);
}

bool TECanUndo(TEPtr te) { return te && te->canUndo; }

int32_t TEGetOffset(Point pt, TEPtr te) {
  if (!te) return 0;
  TextState ts(te);
  return OffsetOf(te, pt);
}

Point TEGetPoint(int32_t offset, TEPtr te) {
  if (!te) return {};
  TextState ts(te);
  Point p = PointOf(te, std::clamp<int32_t>(offset, 0, int32_t(te->text.size())));
  // PointOf gives the line's top, so the ascent is added to return the baseline.
  p.v = int16_t(p.v + te->fontAscent);
  return p;
}
