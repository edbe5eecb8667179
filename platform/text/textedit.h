// The text-editing record: an editable run of Mac Roman text in a port.
//
// A record draws its text in its own font (taken from the port when it is
// made) inside viewRect, laid out in destRect: word-wrapped to destRect's
// width (CR also ends a line), or on one line that scrolls sideways to keep
// the caret in view. The caller routes the user's actions to it: TEClick for
// a mouse-down (it tracks the drag itself through StillDown and GetMouse),
// TEKey for typed characters, TEIdle on null events (the caret blinks every
// GetCaretTime ticks), TEUpdate for update events, and the Edit menu's
// commands. Cut and copy put the selection on the clipboard as 'TEXT';
// paste takes 'TEXT' from it. One level of undo: TEUndo takes back the last
// edit (a run of typing counts as one edit) and, called again, redoes it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/mactypes.h"
#include "platform/graphics/quickdraw.h"

// Characters TEKey understands besides the ones it inserts.
enum : int16_t {
  kHomeChar = 0x01,
  kEndChar = 0x04,
  kBackspaceChar = 0x08,
  kTabChar = 0x09,
  kPageUpChar = 0x0B,
  kPageDownChar = 0x0C,
  kReturnChar = 0x0D,
  kEnterChar = 0x03,
  kLeftArrowChar = 0x1C,
  kRightArrowChar = 0x1D,
  kUpArrowChar = 0x1E,
  kDownArrowChar = 0x1F,
  kDeleteChar = 0x7F,
};

// The most bytes a record holds (the toolbox's limit).
constexpr int32_t kTEMaxLength = 32000;

struct TERec {
  Rect destRect{};  // layout box; its left moves when a single line scrolls
  Rect viewRect{};  // drawn and clipped to this
  GrafPtr inPort = nullptr;
  std::string text;  // Mac Roman bytes
  int32_t selStart = 0;
  int32_t selEnd = 0;
  int32_t anchor = 0;  // the fixed end of a selection being extended
  bool wrap = true;    // false: one line, scrolled sideways
  int16_t just = -2;   // teFlushLeft, teCenter or teFlushRight
  int16_t txFont = 0, txSize = 12, txFace = 0;
  int16_t lineHeight = 0, fontAscent = 0;
  int32_t maxLength = kTEMaxLength;
  std::vector<int32_t> lineStarts;  // first byte of each line, then text.size()
  bool active = false;
  bool caretShown = false;
  uint32_t caretTime = 0;  // tick of the last caret change
  uint32_t clickTime = 0;  // for double clicks
  int32_t clickOffset = -1;
  bool typing = false;  // inside a run of typing (one undo step)
  bool canUndo = false;
  std::string undoText;
  int32_t undoSelStart = 0, undoSelEnd = 0;
};
using TEPtr = TERec*;

// A new record in the current port, with the port's font, size and style.
// Empty, inactive, word-wrapped and flush left.
TEPtr TENew(const Rect* destRect, const Rect* viewRect);
void TEDispose(TEPtr te);

// Replaces the text (cut to maxLength; CRs become blanks on a single line),
// selects its end and forgets the undo. Does not draw.
void TESetText(const void* text, int32_t length, TEPtr te);
const std::string& TEGetText(TEPtr te);
// Word-wrapped (true) or a single line; lays the text out again.
void TESetWrap(bool wrap, TEPtr te);
void TESetAlignment(int16_t just, TEPtr te);
// Moves both rectangles by (dh, dv), e.g. when the owner moves. Does not draw.
void TEMove(int16_t dh, int16_t dv, TEPtr te);
// Recomputes the line starts after the caller changed the text or font.
void TECalText(TEPtr te);

// Selects [start, end) (clamped, in either order) and redraws when active.
void TESetSelect(int32_t start, int32_t end, TEPtr te);
void TESelectAll(TEPtr te);

// Draws the text, the selection and the caret, within viewRect ∩ rUpdate.
void TEUpdate(const Rect* rUpdate, TEPtr te);
// Active records show their selection and blink their caret.
void TEActivate(TEPtr te);
void TEDeactivate(TEPtr te);
// Blinks the caret when its time has come.
void TEIdle(TEPtr te);

// A typed character with the modifiers of its event (shiftKey extends the
// selection with the arrows, home and end). Returns false when the
// character was refused (control characters it does not know, CR on a single
// line, no room left: the last beeps).
bool TEKey(int16_t ch, uint16_t modifiers, TEPtr te);
// A mouse-down at pt (local): places the caret, extends the selection when
// `extend` (shift), selects a word on a double click, and follows the drag
// until the button is released.
void TEClick(Point pt, bool extend, TEPtr te);

// The Edit menu. TEPaste and TEInsert replace the selection; a paste with no
// text on the clipboard does nothing and returns false. Cut, paste, clear and
// insert are undoable.
void TECut(TEPtr te);
void TECopy(TEPtr te);
bool TEPaste(TEPtr te);
void TEDelete(TEPtr te);
void TEInsert(const void* text, int32_t length, TEPtr te);
void TEUndo(TEPtr te);
bool TECanUndo(TEPtr te);
// Whether the clipboard holds text TEPaste would take.
bool TECanPaste();

// Byte offset nearest a local point, and the point (baseline left) of an
// offset.
int32_t TEGetOffset(Point pt, TEPtr te);
Point TEGetPoint(int32_t offset, TEPtr te);
