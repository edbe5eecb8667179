/*
 * Builds and runs the controls that edit a boolean cell in place. OpenBooleanEditor creates a
 * check box or a pair of radio buttons over entryRect and stores their handles in entryControl and
 * entryControl2. The key, click, draw, move and dispose calls all act through those two fields,
 * and a null entryControl2 marks the single check box. Keys and clicks set entryModified and
 * redraw only when the shown value changes. The labels are read from the column's format buffer as
 * two counted strings.
 */
#include "gridora/input/boolean_entry.h"

#include <algorithm>

#include "platform/controls/controls.h"
#include "platform/graphics/quickdraw.h"
#include "platform/text/text.h"

namespace gridora {
namespace {

enum BooleanControls : int16_t { kUntitledBox = 0, kTitledBox = 1, kRadioPair = 2 };

// The column's labels: the true label, then the false label, both counted.
const unsigned char* TrueLabel(const ColumnRecord& c) { return c.format; }
const unsigned char* FalseLabel(const ColumnRecord& c) {
  // The false label starts right after the true one: a true label of length 3 puts it at format +
  // 4.
  const unsigned char* f = c.format + 1 + c.format[0];
  static const unsigned char kNone[1] = {0};
  // A false label whose end lies outside the format buffer is read as empty.
  return f + f[0] < c.format + sizeof c.format ? f : kNone;
}

// Maps only ASCII a to z to upper case, so key matching ignores case.
uint8_t Upper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 'a' + 'A') : c; }

void SetValue(AreaRecord* a, bool value) {
  SetControlValue(a->entryControl, value ? 1 : 0);
  // The radio pair always shows opposite values; the second button is on when the value is false.
  if (a->entryControl2) SetControlValue(a->entryControl2, value ? 0 : 1);
}

}  // namespace

void OpenBooleanEditor(AreaRecord* a, bool value) {
  const ColumnRecord& c = Columns(a)[a->entryColumn];
  // When the cell is the last locked column, the controls stay clear of the divider after it.
  if (a->entryColumn + 1 == a->lockedColumns) a->entryRect.right = int16_t(a->entryRect.right - 1);
  const Rect e = a->entryRect;
  FontInfo fi;
  GetFontInfo(&fi);
  Rect r = e;
  // Caps the controls at about two text lines: a rowBaseline of 12, ascent 9, descent 3 and
  // leading 2 give top + 20.
  r.bottom = int16_t(std::min<int>(e.bottom, e.top + 2 * a->rowBaseline - fi.ascent + fi.descent + fi.leading));
  WindowPtr w = static_cast<WindowPtr>(a->window);
  unsigned char trueLabel[256], falseLabel[256];
  std::copy_n(TrueLabel(c), TrueLabel(c)[0] + 1, trueLabel);
  std::copy_n(FalseLabel(c), FalseLabel(c)[0] + 1, falseLabel);
  static const unsigned char kUntitled[1] = {0};
  if (c.booleanControls == kRadioPair) {
    Rect t = r;
    t.right = int16_t(std::min<int>(e.right, r.left + StringWidth(trueLabel) + 20));
    Rect f = r;
    f.left = t.right;
    f.right = e.right;
    Handle first = NewControl(w, &t, trueLabel, true, 0, 0, 1, radioButProc, 0);
    Handle second = NewControl(w, &f, falseLabel, true, 0, 0, 1, radioButProc, 0);
    // The area record is fetched again after the controls are made, and the handles go into that
    // record.
    a = CurrentArea();
    a->entryControl = first;
    a->entryControl2 = second;
  } else {
    Handle box = NewControl(w, &r, c.booleanControls == kTitledBox ? trueLabel : kUntitled, true, 0, 0, 1,
                            checkBoxProc, 0);
    a = CurrentArea();
    a->entryControl = box;
    a->entryControl2 = 0;
  }
  SetValue(a, value);
  // The controls stand for the cell: it is not painted again under them.
  ValidRect(&a->entryRect);
}

void DisposeBooleanEditor(AreaRecord* a) {
  // The controls went with the window when it closed first.
  for (ControlHandle c : {a->entryControl, a->entryControl2})
    if (c && IsValidControlHandle(c)) DisposeControl(c);
  // With both fields null, the value, draw, move and key calls do nothing.
  a->entryControl = a->entryControl2 = 0;
}

bool BooleanEntryValue(const AreaRecord* a) { return a->entryControl && GetControlValue(a->entryControl) != 0; }

void BooleanEntryKey(AreaRecord* a, uint8_t c) {
  if (!a->entryControl) return;
  const ColumnRecord& col = Columns(a)[a->entryColumn];
  bool now = BooleanEntryValue(a);
  const unsigned char* t = TrueLabel(col);
  const unsigned char* f = FalseLabel(col);
  c = Upper(c);
  int value = -1;
  // The labels' initials win over the fixed letters, so a false label starting with T makes T set
  // false.
  if (t[0] && c == Upper(t[1])) value = 1;
  else if (f[0] && c == Upper(f[1])) value = 0;
  else if (c == ' ') value = now ? 0 : 1;
  else if (c == 'F' || c == 'N') value = 0;
  else if (c == 'T' || c == 'Y') value = 1;
  // No matching key, or no change, leaves entryModified alone.
  if (value < 0 || (value != 0) == now) return;
  SetValue(a, value != 0);
  a->entryModified = 1;
  DrawBooleanEditor(a);
}

void BooleanEntryClick(AreaRecord* a, Point where) {
  ControlHandle first = a->entryControl, second = a->entryControl2;
  if (!first) return;
  // The values are read before tracking and set afterwards, whatever the
  // tracking did to the control itself.
  ControlHandle hit = TestControl(first, where) ? first : second && TestControl(second, where) ? second : 0;
  if (!hit) return;
  bool before = GetControlValue(hit) != 0;
  // A release outside the control puts back the value it had before tracking.
  if (TrackControl(hit, where, nullptr) != inCheckBox) {
    SetControlValue(hit, before ? 1 : 0);
    return;
  }
  a = CurrentArea();
  // Clicking a radio button that is already on changes nothing.
  if (second && before) return;  // the button already on
  // For a radio pair, hitting the first button sets true; a lone check box toggles.
  SetValue(a, second ? hit == first : !before);
  a->entryModified = 1;
  DrawBooleanEditor(a);
}

void DrawBooleanEditor(AreaRecord* a) {
  EraseRect(&a->entryRect);
  if (a->entryControl) Draw1Control(a->entryControl);
  if (a->entryControl2) Draw1Control(a->entryControl2);
}

void MoveBooleanEditor(AreaRecord* a, int16_t dh, int16_t dv) {
  for (ControlHandle c : {a->entryControl, a->entryControl2}) {
    if (!c) continue;
    Rect r;
    GetControlBounds(c, &r);
    MoveControl(c, int16_t(r.left + dh), int16_t(r.top + dv));
  }
}

}  // namespace gridora
