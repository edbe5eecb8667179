// The sort editor's lists: drawing the columns and the keys, and following a
// dragged row with its outline and the insertion marker.
#include <algorithm>
#include <string>

#include "gridora/fields/field_mode.h"
#include "gridora/paint/tracking.h"
#include "gridora/records/field_window.h"
#include "gridora/records/plugin_globals.h"
#include "gridora/select/sort_editor_internal.h"
#include "platform/controls/controls.h"
#include "platform/graphics/quickdraw.h"
#include "platform/pictures/pictures.h"
#include "platform/text/text.h"

namespace gridora {
namespace {

// Black for text and frames, gray for the prompt and separator lines, kDimmed for columns that
// cannot become keys.
constexpr RGBColor kBlack{0, 0, 0};
constexpr RGBColor kGray{0x8000, 0x8000, 0x8000};
constexpr RGBColor kDimmed{0xA000, 0xA000, 0xA000};

// The first byte is the length; at most 81 characters are drawn.
void DrawCounted(const unsigned char* s, int16_t h, int16_t v) {
  MoveTo(h, v);
  DrawText(reinterpret_cast<const char*>(s + 1), 0, std::min<int16_t>(s[0], 81));
}

// The lists' font, for one drawing; the port's own comes back after it
// (the dialog's texts are drawn in that).
struct ListFont {
  // Members are initialised before the constructor body runs, so the port's font, size and face
  // are saved before they are changed.
  GrafPtr port = CurrentPort();
  int16_t font = GetPortTextFont(port), size = GetPortTextSize(port), face = GetPortTextFace(port);
  ListFont() {
    TextFont(applFont);
    TextSize(10);
    TextFace(0);
  }
  ~ListFont() {
    TextFont(font);
    TextSize(size);
    TextFace(face);
  }
};

// The frame around a list's rows.
void FrameList(const Rect& rows) {
  // The frame lies one pixel outside the rows, which callers keep inset from the item's box.
  Rect frame = rows;
  InsetRect(&frame, -1, -1);
  RGBForeColor(&kBlack);
  FrameRect(&frame);
}

// The insertion marker's place: the strip left of the key list, centred on
// the boundary above position p.
Rect MarkerRect(const SortEditor& e, int p) {
  // Example: with the list top at 100 and p = 2, the boundary is at 130, and the 16-pixel marker
  // spans 122 to 138, ending just left of the list.
  int16_t v = int16_t(e.keyListRect.top + p * kEditorRowHeight);
  return {int16_t(v - 8), int16_t(e.keyListRect.left - 1 - kEditorIconWidth), int16_t(v + 8),
          int16_t(e.keyListRect.left - 1)};
}

std::string HeaderOf(const AreaRecord* a, int column) {
  // Columns out of range give an empty header, so a stale key column does not index past the
  // columns.
  if (column < 0 || column >= TotalColumns(a)) return {};
  const unsigned char* s = Columns(a)[column].headerText;
  return std::string(reinterpret_cast<const char*>(s + 1), std::min<int>(s[0], 81));
}

// The clip is widened one pixel past the rows so the list's frame is drawn too; the previous clip
// is restored afterwards.
void WithClip(const Rect& r, void (*draw)(SortEditor&), SortEditor& e) {
  RgnHandle saved = NewRgn();
  GetClip(saved);
  Rect frame = r;
  InsetRect(&frame, -1, -1);
  ClipRect(&frame);
  draw(e);
  SetClip(saved);
  DisposeRgn(saved);
}

}  // namespace

Rect EditorRowRect(const Rect& list, int k) {
  // Example: row 2 of a list whose top is 50 spans 80 to 95.
  return {int16_t(list.top + k * kEditorRowHeight), list.left, int16_t(list.top + (k + 1) * kEditorRowHeight),
          list.right};
}

bool EditorColumnAvailable(const SortEditor& e, int column) {
  AreaRecord* a = e.area;
  if (column < 0 || column >= TotalColumns(a)) return false;
  // Picture columns are never offered.
  if (ColumnArrays(a)[column].kind == kTypePictureArray) return false;
  // In field mode the field layer decides whether a column can sort.
  if (a->fieldModeInfo && !FieldColumnSortable(a, column)) return false;
  // A column that is already a key is not offered again, which keeps the keys distinct.
  for (int k = 0; k < e.keyCount; ++k)
    if (e.keys[k].column == column) return false;
  return true;
}

void DrawEditorColumnList(SortEditor& e) {
  const AreaRecord* a = e.area;
  FrameList(e.columnListRect);
  // Erasing after framing clears only the rows, which lie inside the frame.
  EraseRect(&e.columnListRect);
  ListFont font;
  const FieldModeInfo* info = a->fieldModeInfo ? FieldInfoOf(a) : nullptr;
  int first = e.scrollBar ? GetControlValue(e.scrollBar) : 0;
  // Up to 15 rows are drawn from the bar's value; rows past the last column stay blank.
  for (int k = 0; k < kEditorShownRows && first + k < a->columnCount; ++k) {
    int column = first + k;
    Rect r = EditorRowRect(e.columnListRect, k);
    // In field mode an indexed field's header is bold.
    bool bold = info && column < info->fieldCount && FieldEntries(a)[column].indexed;
    TextFace(bold ? 1 : 0);
    RGBForeColor(EditorColumnAvailable(e, column) ? &kBlack : &kDimmed);
    DrawCounted(Columns(a)[column].headerText, int16_t(r.left + 5), int16_t(r.top + 11));
    if (column == e.highlightedColumn) InvertRect(&r);
  }
  RGBForeColor(&kBlack);
  TextFace(0);
  if (e.scrollBar) Draw1Control(e.scrollBar);
  // What the list shows, for hosts that report the dialog.
  DialogRows rows;
  // Every column is reported, shown or not, with a 1-based firstRow.
  for (int column = 0; column < a->columnCount; ++column) {
    rows.rows.push_back(HeaderOf(a, column));
    rows.enabled.push_back(EditorColumnAvailable(e, column));
  }
  rows.icons.assign(rows.rows.size(), 0);
  rows.rowsRect = e.columnListRect;
  rows.rowHeight = kEditorRowHeight;
  rows.firstRow = int16_t(first + 1);
  SetDialogItemRows(e.dialog, kEditorColumnList, rows);
}

void DrawEditorKeyList(SortEditor& e) {
  FrameList(e.keyListRect);
  EraseRect(&e.keyListRect);
  ListFont font;
  RGBForeColor(&kBlack);
  for (int k = 0; k < e.keyCount; ++k) {
    Rect r = EditorRowRect(e.keyListRect, k);
    // A key whose column lies beyond the area's columns shows no header but keeps its icon.
    if (e.keys[k].column < TotalColumns(e.area))
      DrawCounted(Columns(e.area)[e.keys[k].column].headerText, int16_t(r.left + 4), int16_t(r.top + 11));
    // icons[2] for descending and icons[1] for ascending; icons[0] is the drag marker.
    Handle icon = e.icons[e.keys[k].direction == 2 ? 2 : 1];
    Rect box = {r.top, int16_t(r.right - kEditorIconWidth), int16_t(r.top + kEditorIconWidth), r.right};
    if (icon) PlotIcon(&box, icon);
    if (k == e.highlightedKey) InvertRect(&r);
  }
  DialogRows rows;
  for (int k = 0; k < e.keyCount; ++k) {
    rows.rows.push_back(HeaderOf(e.area, e.keys[k].column));
    // The reported icons are bundle ids 3 and 2, one above their icons[] index.
    rows.icons.push_back(LookupBundleId(FourCC("ICON"), int16_t(e.keys[k].direction == 2 ? 3 : 2)));
  }
  rows.enabled.assign(rows.rows.size(), true);
  rows.rowsRect = e.keyListRect;
  rows.rowHeight = kEditorRowHeight;
  SetDialogItemRows(e.dialog, kEditorKeyList, rows);
}

void DrawEditorLines(SortEditor& e) {
  int16_t type;
  Handle control;
  Rect prompt, separator;
  GetDialogItem(e.dialog, kEditorPrompt, &type, &control, &prompt);
  GetDialogItem(e.dialog, kEditorSeparator, &type, &control, &separator);
  RGBForeColor(&kGray);
  std::string text = GetDialogItemText(e.dialog, kEditorPrompt);
  int16_t width = TextWidth(text.data(), 0, int16_t(std::min<size_t>(text.size(), 255)));
  MoveTo(prompt.left, int16_t(prompt.bottom + 1));
  // The prompt's underline runs 8 pixels past its text, which is measured in the port's font, but
  // never past the prompt item.
  LineTo(int16_t(std::min<int>(prompt.left + width + 8, prompt.right) - 1), int16_t(prompt.bottom + 1));
  MoveTo(separator.left, separator.top);
  LineTo(int16_t(separator.right - 1), separator.top);
  RGBForeColor(&kBlack);
}

void RedrawEditorLists(SortEditor& e) {
  // Each list is drawn with the clip held to its own frame, so neither draws over the other or
  // over the dialog's items.
  WithClip(e.columnListRect, DrawEditorColumnList, e);
  WithClip(e.keyListRect, DrawEditorKeyList, e);
}

EditorDrop TrackEditorDrag(SortEditor& e, const Rect& row, Point start) {
  PenState pen;
  GetPenState(&pen);
  // The outline is drawn in XOR with a gray pattern, so drawing it again in the same place erases
  // it; the saved pen comes back at the end.
  PenNormal();
  PenPat(&kGrayPat);
  PenMode(patXor);
  Rect port;
  GetPortBounds(e.dialog, &port);
  auto position = [&](Point p) {
    if (!PtInRect(p, &port)) return kDropOutsideDialog;
    if (!PtInRect(p, &e.keyListRect)) return kDropOutsideList;
    // A point in the key list maps to the nearest row boundary, with +7 rounding at half a row.
    // Example: 23 pixels below the top gives (23 + 7) / 15 = 2; the result never exceeds keyCount,
    // so a drop below the last key appends.
    return std::min((p.v - e.keyListRect.top + 7) / kEditorRowHeight, e.keyCount);
  };
  Rect outline{};
  bool shown = false;
  int marker = -1;
  Point last = start;
  // Starting one tick behind lets the first pass draw at once.
  uint32_t lastTick = TickCount() - 1;
  auto showMarker = [&](int p) {
    if (p == marker) return;
    if (marker >= 0) {
      Rect old = MarkerRect(e, marker);
      EraseRect(&old);
    }
    marker = p;
    if (marker >= 0 && e.icons[0]) {
      Rect box = MarkerRect(e, marker);
      PlotIcon(&box, e.icons[0]);
    }
  };
  while (StillDown()) {
    Point p = MouseInPort();
    // A pass redraws only when the pointer has moved or nothing is shown yet, and at most once per
    // tick.
    if ((p.h == last.h && p.v == last.v && shown) || TickCount() == lastTick) continue;
    // Drawing the old outline again in XOR removes it before the new one appears.
    if (shown) FrameRect(&outline);
    int at = position(p);
    showMarker(at >= 0 ? at : -1);
    outline = row;
    OffsetRect(&outline, int16_t(p.h - start.h), int16_t(p.v - start.v));
    FrameRect(&outline);
    shown = true;
    last = p;
    lastTick = TickCount();
  }
  if (shown) FrameRect(&outline);
  // The marker is erased before returning.
  showMarker(-1);
  SetPenState(&pen);
  Point end = MouseInPort();
  // The position is taken at the release point, and moved compares it with the press point, so a
  // drag that returns to its start counts as not moved.
  return {position(end), end.h != start.h || end.v != start.v};
}

}  // namespace gridora
