/*
 * Computes an area's whole geometry in one pass. It measures band heights from the column fonts,
 * row height from fonts or picture frames, and column widths and edges. It then fits the list to
 * whole rows and places the two scroll bars and the lock and corner boxes. ComputeLayout runs its
 * stages in a fixed order because each reads earlier results: edges before the horizontal-bar
 * decision, list height before visible rows, visible rows before restoring the scroll positions.
 * Sorting and cell-selection sync go through LayoutSteps callbacks, and the area pointer is
 * re-read after each. The scroll helpers keep firstRow, lastRow, column edges, scrolledOut flags
 * and the bar controls in step.
 */
#include "gridora/layout/layout.h"

#include <algorithm>
#include <cstring>

#include "gridora/fields/field_mode.h"
#include "gridora/records/column_formats.h"
#include "gridora/records/field_window.h"
#include "host/host_bridge.h"
#include "host/host_calls.h"
#include "platform/controls/controls.h"
#include "platform/graphics/quickdraw.h"
#include "platform/memory/handles.h"
#include "platform/pictures/pictures.h"
#include "platform/text/text.h"

namespace gridora {
namespace {

constexpr int kScrollBarWidth = 15;
constexpr int kTextInset = 3;
constexpr int kMinColumnWidth = 3;
constexpr int kLockReserve = 60;

// Values outside the int16 range saturate at its ends.
int16_t Clamp16(int v) { return int16_t(std::clamp(v, -32768, 32767)); }

// A format counts as a time format when its counted text has at least two characters and begins
// with "&/".
bool IsTimeFormat(ConstStringPtr f) { return f[0] >= 2 && f[1] == '&' && f[2] == '/'; }

// Header or footer band height from the shown columns' fonts; the baseline
// of the first column with the largest line height.
int BandHeight(AreaRecord* a, bool header, int16_t* baseline) {
  ColumnRecord* cols = Columns(a);
  int largest = 0, lines = header ? a->headerLines : a->footerLines;
  int padding = header ? a->headerPadding : a->footerPadding;
  for (int i = 0; cols && i < a->columnCount; ++i) {
    const ColumnRecord& c = cols[i];
    int h = 0, ascent = 0;
    if (header) FontLine(c.headerFont, c.headerSize, c.headerStyle, &h, &ascent);
    else FontLine(c.footerFont, c.footerSize, c.footerStyle, &h, &ascent);
    // The strict comparison keeps the first column when heights tie.
    if (h > largest) {
      largest = h;
      *baseline = int16_t(ascent);
    }
  }
  *baseline = int16_t(*baseline + padding / 2);
  return largest * lines + padding;
}

// A null string measures 0.
int TextWidthOf(ConstStringPtr s) { return s ? StringWidth(s) : 0; }

// Changes the current port's text settings and leaves them changed; callers measure with them
// next.
void FontFor(int16_t font, int16_t size, int16_t style) {
  TextFont(font);
  TextSize(size);
  TextFace(style);
}

Handle PictureAt(const ColumnArray& d, int row) {
  const char* v = hostbridge::ElementAt(d, row);
  // The element's first four bytes are read as the picture handle. A missing element gives a null
  // handle.
  return v ? Handle(GetField<uint32_t>(v, 0)) : Handle(0);
}

// Places or removes a scroll-bar control at `r`.
void PlaceScrollBar(AreaRecord* a, Handle* bar, const Rect& r, bool shown, bool vertical) {
  // A hidden bar is disposed, and the field is cleared even when the handle was already invalid.
  if (!shown) {
    if (*bar && IsValidControlHandle(*bar)) DisposeControl(*bar);
    *bar = 0;
    return;
  }
  // A missing or invalid bar is made at r, not visible, with value and range 0. The last argument
  // is 1 for the vertical bar. Without a window the field stays 0.
  if (!*bar || !IsValidControlHandle(*bar)) {
    *bar = a->window ? NewControl(a->window, &r, reinterpret_cast<ConstStringPtr>(""), false, 0, 0, 0, scrollBarProc,
                                  vertical ? 1 : 0)
                     : 0;
    return;
  }
  Rect now;
  GetControlBounds(*bar, &now);
  // An existing bar is hidden and moved only when its bounds differ. This helper never shows it.
  if (!EqualRect(&now, &r)) {
    HideControl(*bar);
    MoveControl(*bar, r.left, r.top);
    SizeControl(*bar, int16_t(r.right - r.left), int16_t(r.bottom - r.top));
  }
}

}  // namespace

// Leaves the port set to this font. The height includes leading.
void FontLine(int16_t font, int16_t size, int16_t style, int* height, int* ascent) {
  FontFor(font, size, style);
  FontInfo fi;
  GetFontInfo(&fi);
  *height = fi.ascent + fi.descent + fi.leading;
  *ascent = fi.ascent;
}

// Array kinds from real to date, and the host's 8-byte real, default to justification 3. Every
// other kind defaults to 1.
int16_t DefaultListJustification(int32_t kind) {
  return (kind >= kTypeRealArray && kind <= kTypeDateArray) || kind == hostbridge::kKindReal8 ? 3 : 1;
}

// Column i's left edge is columnEdge[i]. The result is the highest column from 1 up whose left
// edge is short of the list's right edge, which is the last partly visible column, or 0.
int LastVisibleColumn(const AreaRecord* a) {
  for (int i = a->lastColumnIndex; i >= 1; --i)
    if (a->columnEdge[i] < a->listRect.right) return i;
  return 0;
}

// columnEdge[i] is where the first i columns end. The result is the largest i that still leaves
// kLockReserve (60) pixels for scrolling. At most columnCount - 2 columns can lock.
int MaxLockableColumns(const AreaRecord* a) {
  for (int i = a->lastColumnIndex - 1; i >= 1; --i)
    if (a->columnEdge[i] <= a->listRect.right - kLockReserve) return i;
  return 0;
}

// Scans left from the second-to-last column for the first one where the columns from there to the
// end no longer fit the scrolling width. The maximum is that column's offset past the locked ones,
// plus 1. Example: nothing locked, width 300, five 100-pixel columns: first at i = 1 (400), so the
// maximum is 2.
int HorizontalScrollMax(const AreaRecord* a) {
  int n = a->columnCount;
  for (int i = n - 2; i >= a->lockedColumns; --i)
    if (a->columnEdge[n] - a->columnEdge[i] > a->listRect.right - a->columnEdge[a->firstScrollColumn])
      return i - a->lockedColumns + 1;
  return 0;
}

// Shifts every edge from `from` up to the one past the last column, never past the array,
// saturating at the int16 range.
void ShiftColumnEdges(AreaRecord* a, int from, int delta) {
  for (int i = std::max(from, 0); i <= a->lastColumnIndex + 1 && i < kMaxColumns; ++i)
    a->columnEdge[i] = Clamp16(a->columnEdge[i] + delta);
}

// Moves the first scrolling column by delta and shifts the unlocked edges so the new column starts
// where the old one did. Returns that shift in pixels. Example: edges 0, 100, 250 and delta 1 from
// column 0 give a shift of -100.
int ScrollColumns(AreaRecord* a, int delta) {
  int target = a->firstScrollColumn + delta;
  // A target outside the edge array changes nothing and returns 0.
  if (target < 0 || target > kMaxColumns - 1) return 0;
  // firstColumn follows the scroll only when no columns are locked.
  if (a->lockedColumns == 0) a->firstColumn = int16_t(a->firstColumn + delta);
  int shift = a->columnEdge[a->firstScrollColumn] - a->columnEdge[target];
  a->firstScrollColumn = int16_t(target);
  ShiftColumnEdges(a, a->lockedColumns, shift);
  a->lastColumn = int16_t(LastVisibleColumn(a));
  // Unlocked columns left of the new first scrolling column are flagged as scrolled out.
  for (int i = a->lockedColumns; i <= a->lastColumnIndex; ++i) a->scrolledOut[i] = i < a->firstScrollColumn;
  SetScrollValue(a, false, int16_t(a->firstScrollColumn - a->lockedColumns));
  return shift;
}

// Does no bounds check, so callers clamp delta. In field mode the record window is reloaded for
// the new rows.
void ScrollRows(AreaRecord* a, int delta) {
  a->firstRow = int16_t(a->firstRow + delta);
  a->lastRow = int16_t(a->lastRow + delta);
  if (a->fieldModeInfo) LoadRecordWindow(a, a->firstRow, a->lastRow, delta);
  SetScrollValue(a, true, a->firstRow);
}

void SetScrollMax(AreaRecord* a, bool vertical, int16_t n) {
  Handle bar = vertical ? a->vScrollBar : a->hScrollBar;
  // The field is written even when there is no bar, so it always holds the limit.
  if (bar && IsValidControlHandle(bar)) SetControlMaximum(bar, n);
  (vertical ? a->vScrollMax : a->hScrollMax) = n;
}

void SetScrollValue(AreaRecord* a, bool vertical, int16_t n) {
  Handle bar = vertical ? a->vScrollBar : a->hScrollBar;
  if (bar && IsValidControlHandle(bar)) SetControlValue(bar, n);
  (vertical ? a->vScrollValue : a->hScrollValue) = n;
}

// Estimates a width from a sample in the list font. Numbers and dates use fixed sample values,
// texts and strings use the longest of the first rowsToScan elements, and pictures use the widest
// frame. It then adds the row inset and 10, plus 20 for pop-up columns. The result is the largest
// of that and the header and footer widths.
int16_t AutoColumnWidth(AreaRecord* a, int column, int rowsToScan) {
  ColumnRecord& c = Columns(a)[column];
  const ColumnArray& d = ColumnArrays(a)[column];
  FontFor(c.listFont, c.listSize, c.listStyle);
  unsigned char text[256] = {0};
  int sample = 0;
  // With no rows to scan or no data, the sample is 30 pixels.
  if (rowsToScan <= 0 || !d.data) {
    sample = 30;
  } else {
    switch (d.kind) {
      case kTypeRealArray:
      case hostbridge::kKindReal8: {
        double v = 444333.333444;
        hostbridge::ValueToText(kTypeReal, &v, c.format, 0, text);
        sample = TextWidthOf(text) + 14;
        break;
      }
      case kTypeIntegerArray: {
        int16_t v = -32768;
        hostbridge::ValueToText(kTypeInteger, &v, c.format, 0, text);
        sample = TextWidthOf(text) + 14;
        break;
      }
      case kTypeLongintArray: {
        bool time = IsTimeFormat(c.format);
        int32_t v = time ? 45030 : INT32_MIN;
        hostbridge::ValueToText(kTypeLongint, &v, c.format, 0, text);
        // Time formats get no extra pixels; the other long values get 14.
        sample = TextWidthOf(text) + (time ? 0 : 14);
        break;
      }
      case kTypeDateArray: {
        int16_t v[3] = {24, 9, 1958};
        // A date format's first character is passed as a digit value. An empty format passes 0.
        hostbridge::ValueToText(kTypeDate, v, c.format, c.format[0] ? c.format[1] - '0' : 0, text);
        sample = TextWidthOf(text);
        break;
      }
      case kTypeTextArray: {
        int best = -1, bestLen = -1;
        for (int r = 1; r <= rowsToScan && hostbridge::HasElement(d, r); ++r) {
          // Text elements are 6 bytes each, indexed by row: a 16-bit length, then a 4-byte handle
          // at offset 2.
          int len = GetField<int16_t>(d.data, r * 6);
          if (len > bestLen) {
            bestLen = len;
            best = r;
          }
        }
        Handle h = best > 0 ? Handle(GetField<uint32_t>(d.data, best * 6 + 2)) : 0;
        Size n = h ? GetHandleSize(h) : 0;
        if (!h || n <= 0) {
          sample = 30;
        } else {
          // Measures no more than the recorded length, the handle's size, or 32767 bytes,
          // whichever is smallest.
          int len = int(std::min<Size>({Size(bestLen), n, 32767}));
          // The handle is locked while its bytes are measured, then its earlier state is restored.
          int8_t state = HGetState(h);
          HLock(h);
          sample = TextWidth(DerefHandle(h), 0, int16_t(len));
          HSetState(h, state);
        }
        break;
      }
      case kTypePictureArray:
        for (int r = 1; r <= rowsToScan; ++r) {
          Rect f;
          Handle pic = PictureAt(d, r);
          // Missing elements give a null picture and are skipped.
          if (pic && GetPictureFrame(pic, &f)) sample = std::max(sample, f.right - f.left);
        }
        break;
      case kTypeStringArray: {
        int size = d.elementSize;
        int best = 0, bestLen = -1;
        for (int r = 1; r <= rowsToScan && size > 0 && hostbridge::HasElement(d, r); ++r) {
          // The first byte of each string element is its length, limited to the element size minus
          // one.
          int len = std::min<int>(uint8_t(d.data[r * size]), size - 1);
          if (len > bestLen) {
            bestLen = len;
            best = r;
          }
        }
        if (bestLen >= 0) {
          unsigned char value[256];
          value[0] = uint8_t(bestLen);
          std::memcpy(value + 1, d.data + best * size + 1, size_t(bestLen));
          // With a placeholder format, the formatted text is measured instead of the raw string.
          if (c.format[0]) {
            ApplyPlaceholderFormat(value, c.format, text);
            sample = TextWidthOf(text);
          } else {
            sample = TextWidthOf(value);
          }
        }
        break;
      }
      case kTypeBooleanArray: {
        const unsigned char* t = c.format;
        // The format holds two counted strings back to back: the true text, then the false text.
        // The one with the larger count is measured, and ties go to the true text.
        const unsigned char* f = c.format + 1 + c.format[0];
        sample = TextWidthOf(t[0] >= f[0] ? t : f);
        break;
      }
      default: sample = 30; break;
    }
  }
  int w = sample + a->rowInset + 10;
  // The extra 20 pixels match the 20-pixel pop-up zone at the right of columns with enterability 2
  // or 3.
  if (c.enterabilityMode == 2 || c.enterabilityMode == 3) w += 20;
  int header = 0, footer = 0;
  if (!a->hideHeaders) {
    FontFor(c.headerFont, c.headerSize, c.headerStyle);
    header = TextWidthOf(c.headerText) + a->headerInset + 10;
  }
  if (a->showFooters) {
    FontFor(c.footerFont, c.footerSize, c.footerStyle);
    footer = TextWidthOf(c.footerText) + a->footerInset + 10;
  }
  return Clamp16(std::max({w, header, footer}));
}

void ComputeLayout(AreaRecord* a, const LayoutSteps& steps) {
  // Form page and last indexes.
  if (a->reinitPending) {
    // The form page is read only while a reinit is pending. A page of 0 or less becomes 1.
    int16_t page = hostbridge::GetFormPage();
    a->formPage = page > 0 ? page : 1;
  }
  a->lastColumnIndex = int16_t(a->columnCount - 1);
  // Each last index is its count minus one, so it is -1 when the count is 0.
  a->lastRowIndex = int16_t(a->rowCount - 1);
  ColumnRecord* cols = Columns(a);
  ColumnArray* arrays = ColumnArrays(a);
  int total = TotalColumns(a);

  // Horizontal frame, insets and baselines.
  a->footerRect.left = a->listRect.left = a->headerRect.left = a->areaRect.left;
  // Leaves one pixel on the right, plus 15 for the vertical bar when it is shown.
  a->headerRect.right = Clamp16(a->areaRect.right - 1 - (a->verticalBarShown ? kScrollBarWidth : 0));
  a->footerRect.right = a->listRect.right = a->headerRect.right;
  a->footerInset = a->rowInset = a->headerInset = kTextInset;
  a->footerBaseline = a->rowBaseline = a->headerBaseline = 0;

  // Header height.
  int headerHeight = 0;
  // Hidden headers also turn column resizing off.
  if (a->hideHeaders) a->columnResize = 0;
  else headerHeight = BandHeight(a, true, &a->headerBaseline);

  // Row height and baseline: pictures by their frames, text by its fonts.
  int rowsToScan = FieldModeRowsToScan(a);
  int rowHeight = 0, rowBaseline = 0;
  for (int i = 0; cols && i < a->columnCount; ++i) {
    const ColumnRecord& c = cols[i];
    // Picture columns are at least 10 pixels high and grow to their frames only when usePictHeight
    // is set. They never set the baseline.
    if (arrays[i].kind == kTypePictureArray) {
      int h = 10;
      if (c.usePictHeight && arrays[i].data)
        for (int r = 1; r <= rowsToScan; ++r) {
          Rect f;
          Handle pic = PictureAt(arrays[i], r);
          if (pic && GetPictureFrame(pic, &f)) h = std::max(h, f.bottom - f.top);
        }
      rowHeight = std::max(rowHeight, h);
    } else {
      int line = 0, ascent = 0;
      FontLine(c.listFont, c.listSize, c.listStyle, &line, &ascent);
      // Text rows are the line height times rowLines plus 2. The tallest column sets both height
      // and baseline, and a shorter column can still raise the baseline.
      int h = line * a->rowLines + 2, b = ascent + 1;
      if (h > rowHeight) {
        rowHeight = h;
        rowBaseline = b;
      } else if (b > rowBaseline) {
        rowBaseline = b;
      }
    }
  }
  rowHeight += a->rowPadding;
  rowBaseline += a->rowPadding / 2;
  // One more pixel makes room for the row divider.
  if (a->rowDividerPatternSet) rowHeight += 1;
  a->rowBaseline = Clamp16(rowBaseline);

  // Footer height.
  int footerHeight = a->showFooters ? BandHeight(a, false, &a->footerBaseline) : 0;

  // Default formats of columns changed since the last pass.
  for (int i = 0; cols && i < total; ++i)
    if (cols[i].dirty) {
      DefaultColumnFormat(a, i);
      cols[i].dirty = 0;
    }

  // Column edges and widths.
  int listWidth = a->listRect.right - a->listRect.left;
  a->columnEdge[0] = a->listRect.left;
  for (int i = 0; cols && i < total && i < kMaxColumns - 1; ++i) {
    ColumnRecord& c = cols[i];
    a->scrolledOut[i] = 0;
    // Out-of-range justifications take defaults: the list from the array kind, the header centred
    // only when the list is centred (2), and the footer as the list.
    if (c.listJustification < 1 || c.listJustification > 3)
      c.listJustification = DefaultListJustification(arrays[i].kind);
    if (c.headerJustification < 1 || c.headerJustification > 3)
      c.headerJustification = c.listJustification == 2 ? 2 : 1;
    if (c.footerJustification < 1 || c.footerJustification > 3) c.footerJustification = c.listJustification;
    // Requested widths apply while a width reset is pending or inDuring is set; otherwise the
    // current width stays. A width of 0 means automatic.
    int w = (a->widthResetPending || a->inDuring) ? c.requestedWidth : c.width;
    if (w == 0) w = AutoColumnWidth(a, i, rowsToScan);
    // A single column always fills the list, and resizing is turned off.
    if (a->columnCount == 1 && i == 0) {
      w = listWidth;
      a->columnResize = 0;
    } else {
      if (w < kMinColumnWidth) w = kMinColumnWidth;
      // Other widths stay between 3 and the list width less 20. A 300-pixel list caps a 400-pixel
      // column at 280.
      if (w > listWidth - 20) w = std::max(listWidth - 20, kMinColumnWidth);
    }
    c.width = Clamp16(w);
    a->columnEdge[i + 1] = Clamp16(a->columnEdge[i] + w);
  }
  a->widthResetPending = 0;

  // Re-sort when the sort order asks for it.
  if (a->sortCheckSkip) {
    // sortCheckSkip skips a single check and clears itself.
    a->sortCheckSkip = 0;
  } else if (a->sortInDuring && !a->reinitPending) {
    int k = std::abs(a->sortOrder[0]);
    // When the first two sort entries are equal and name a valid column, only the indicator column
    // is set and the second entry is cleared.
    if (a->sortOrder[0] == a->sortOrder[1] && k >= 1 && k <= a->columnCount) {
      a->sortOrder[1] = 0;
      a->sortIndicatorColumn = int16_t(k - 1);
    } else if (EntryInUse(a)) {
      a->sortAfterEntry = 1;  // no row moves under an open entry: the entry's end re-sorts
    } else {
      steps.sortRows(a);
      // The area pointer is read again after the sort callback.
      a = CurrentArea();
    }
  }

  // Horizontal bar, upper-right box, header band.
  if (!a->horizontalBarFixed)
    a->hScrollShown = (a->columnResize || a->columnEdge[std::max<int>(a->columnCount, 0)] > a->listRect.right) ? 1
                                                                                                               : 0;
  a->upperRightBox.left = a->headerRect.right;
  a->upperRightBox.right = Clamp16(a->upperRightBox.left + (a->verticalBarShown ? kScrollBarWidth : 0));
  if (a->hideHeaders) {
    // With headers hidden, the header has zero height one pixel below the area top, and the list
    // starts there.
    a->headerRect.top = Clamp16(a->areaRect.top + 1);
    a->headerRect.bottom = a->headerRect.top;
    a->listRect.top = a->headerRect.bottom;
  } else {
    a->headerRect.top = a->areaRect.top;
    a->headerRect.bottom = Clamp16(a->headerRect.top + headerHeight);
    a->listRect.top = Clamp16(a->headerRect.bottom + 1);
  }
  a->upperRightBox.top = a->headerRect.top;
  a->upperRightBox.bottom = a->headerRect.bottom;

  // List height: whole rows. A row needs at least one pixel; an area
  // without room for one row shows none.
  int listHeight = a->areaRect.bottom - a->listRect.top - footerHeight - (a->showFooters ? 1 : 0) -
                   (a->hScrollShown ? kScrollBarWidth : 0);
  listHeight = std::max(listHeight, 0);
  // Keeping rowHeight at 1 or more means the visible-row division never divides by zero.
  if (rowHeight < 1) rowHeight = 1;
  if (listHeight >= rowHeight) listHeight -= listHeight % rowHeight;
  else if (listHeight > 0) rowHeight = listHeight;
  a->rowHeight = Clamp16(rowHeight);
  a->listRect.bottom = Clamp16(a->listRect.top + listHeight);

  // Footer band.
  if (a->showFooters) {
    a->footerRect.top = Clamp16(a->listRect.bottom + 1);
    a->footerRect.bottom = Clamp16(a->footerRect.top + footerHeight);
  } else {
    a->footerRect.top = a->footerRect.bottom = a->listRect.bottom;
  }

  // Visible rows.
  a->visibleRows = Clamp16(std::min<int>(listHeight / a->rowHeight, std::max<int>(a->rowCount, 0)));
  // The scroll position is reset to the top left here and restored from the saved bar values
  // below.
  a->firstColumn = 0;
  a->firstRow = 0;
  a->lastColumn = int16_t(LastVisibleColumn(a));
  a->lastRow = int16_t(a->visibleRows - 1);

  // Lower-right box.
  bool middle = false;
  a->lowerRightBox.left = Clamp16(a->footerRect.right + 1);
  a->lowerRightBox.right = Clamp16(a->footerRect.right + kScrollBarWidth);
  if (a->hScrollShown) {
    a->lowerRightBox.top = Clamp16(a->footerRect.bottom + 1);
    a->lowerRightBox.bottom = Clamp16(a->lowerRightBox.top + 14);
  } else if (a->displayPixelWidth || a->userResizable) {
    a->lowerRightBox.top = Clamp16(a->footerRect.bottom - 14);
    a->lowerRightBox.bottom = Clamp16(a->lowerRightBox.top + 14);
    middle = true;
  } else {
    // No corner is needed, so the box has zero height.
    a->lowerRightBox.top = a->lowerRightBox.bottom = Clamp16(a->footerRect.bottom + 1);
  }

  // Vertical scroll bar.
  Rect vr;
  vr.left = a->listRect.right;
  vr.right = Clamp16(vr.left + 16);
  // The bar reaches one pixel above and one below the list unless it stops at the corner box.
  vr.top = Clamp16(a->listRect.top - 1);
  vr.bottom = middle ? a->lowerRightBox.top : Clamp16(a->listRect.bottom + 1);
  PlaceScrollBar(a, &a->vScrollBar, vr, a->verticalBarShown != 0, true);

  // Vertical scroll-bar maximum and value.
  SetScrollMax(a, true, Clamp16(std::max(a->rowCount - a->visibleRows, 0)));
  // The saved vertical value is clamped to the new maximum and re-applied from zero through
  // ScrollRows.
  a->vScrollValue = std::clamp<int16_t>(a->vScrollValue, 0, a->vScrollMax);
  int16_t v = a->vScrollValue;
  a->vScrollValue = 0;
  if (a->fieldModeInfo) {  // the window is filled for the rows scrolled to
    a->firstRow = int16_t(a->firstRow + v);
    a->lastRow = int16_t(a->lastRow + v);
    v = 0;
  }
  // In field mode this passes a delta of 0, so the record window loads once for the restored rows.
  ScrollRows(a, v);

  // Column lock.
  if (a->columnCount <= 2) {
    a->allowColumnLock = 0;
    a->lockedColumns = 0;
  } else {
    // The kept lock count is held between 0 and the number of lockable columns.
    a->lockedColumns = int16_t(std::min(std::max<int>(a->lockedColumns, 0), MaxLockableColumns(a)));
  }
  a->firstScrollColumn = a->lockedColumns;

  // Lock box.
  a->lockBox.left = Clamp16(a->columnEdge[a->firstScrollColumn] - 1);
  // The lock box is 5 pixels wide only when locking is allowed and the horizontal bar shows;
  // otherwise it is empty.
  a->lockBox.right = Clamp16(a->lockBox.left + (a->allowColumnLock && a->hScrollShown ? 5 : 0));
  a->lockBox.top = a->footerRect.bottom;
  a->lockBox.bottom = Clamp16(a->lockBox.top + 16);

  // Horizontal scroll bar.
  Rect hr = {a->footerRect.bottom, a->lockBox.right, Clamp16(a->footerRect.bottom + 16),
             Clamp16(a->footerRect.right + 1)};
  PlaceScrollBar(a, &a->hScrollBar, hr, a->hScrollShown != 0, false);

  // Horizontal scroll-bar maximum and value.
  SetScrollMax(a, false, Clamp16(HorizontalScrollMax(a)));
  // The saved horizontal value is clamped to the new maximum and restored by scrolling that many
  // columns from the locked edge. A value of 0 only resets the bar.
  int16_t h = std::clamp<int16_t>(a->hScrollValue, 0, a->hScrollMax);
  a->hScrollValue = 0;
  if (h) ScrollColumns(a, h);
  else SetScrollValue(a, false, 0);

  // Selection: kept, cleared, or the pending current row. The cell
  // selection is rebuilt (empty) when the column or row count changed.
  if (a->cellSelectionMode == 2) {
    // Cell-selection mode 2 syncs through the callback, and the area is re-read after it.
    steps.syncCellSelection(a);
    a = CurrentArea();
  }
  if (a->rowSelectionMode) {
    // keepSelection keeps the row selection for a single pass. Otherwise every selection byte is
    // zeroed and the anchor, end and current row go to 0.
    if (a->keepSelection) {
      a->keepSelection = 0;
    } else {
      if (a->selectionBits) {
        Size n = GetHandleSize(a->selectionBits);
        if (n > 0) std::memset(DerefHandle(a->selectionBits), 0, size_t(n));
      }
      a->selectionAnchor = a->selectionEnd = 0;
      a->currentRow = 0;
    }
  } else if (a->pendingRow == -2) {
    a->currentRow = 0;
  } else {
    a->currentRow = std::min(a->pendingRow, a->lastRowIndex);
    a->pendingRow = -2;
  }

  // The pixel-width display goes with its option.
  if (!a->displayPixelWidth) a->pixelWidthShown = 0;
}

void RunLayoutPass(AreaRecord* a, const LayoutSteps& steps) {
  // Makes the area's window the current port so font measurement uses it.
  if (a->window) SetPort(a->window);
  ComputeLayout(a, steps);
}

void OffsetArea(AreaRecord* a, int16_t dh, int16_t dv) {
  // Moves every rect and every column edge, unused slots included, and both bars. Rows, scroll
  // values and widths stay unchanged.
  for (Rect* r : {&a->listRect, &a->headerRect, &a->upperRightBox, &a->lowerRightBox, &a->footerRect, &a->lockBox})
    OffsetRect(r, dh, dv);
  for (int16_t& edge : a->columnEdge) edge = int16_t(edge + dh);
  for (Handle bar : {a->vScrollBar, a->hScrollBar}) {
    // A missing or invalid bar is skipped.
    if (!bar || !IsValidControlHandle(bar)) continue;
    Rect r;
    GetControlBounds(bar, &r);
    MoveControl(bar, int16_t(r.left + dh), int16_t(r.top + dv));
  }
}

}  // namespace gridora
