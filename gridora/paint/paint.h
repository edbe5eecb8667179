// Painting an area: the frame, border, headers and footers, the rows and
// cells of the list, and the values inside cells.
#pragma once
#include <cstdint>

#include "gridora/records/area_record.h"
#include "platform/text/text.h"

namespace gridora {

// Locks the column arrays for drawing outside a relayout and puts their
// lock states back afterwards.
class ArraysLock {
 public:
  explicit ArraysLock(AreaRecord* a);
  ~ArraysLock();
  ArraysLock(const ArraysLock&) = delete;
  ArraysLock& operator=(const ArraysLock&) = delete;

 private:
  int8_t states_[kMaxColumns] = {};
};

// Saves the fore and back colours (with colour) and restores them at the
// end, with the clip back to the port rectangle and a normal pen.
class PaintScope {
 public:
  PaintScope();
  ~PaintScope();
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  const bool color;

 private:
  RGBColor fore_{}, back_{};
};

// Area painting.
void PaintAreaFrame(AreaRecord* a, const Rect& r);
void PaintAreaBorder(AreaRecord* a, const Rect& r, bool updating);
void PaintHeaders(AreaRecord* a);
void PaintFooters(AreaRecord* a);

// Rows and cells.
void PaintList(AreaRecord* a);
// The whole area: frame, border, bands, rows, and its scroll bars shown.
void PaintArea(AreaRecord* a);
// The focus frame of an area that shows it, on or off.
void DrawFocusFrame(AreaRecord* a, bool on);
void PaintRows(AreaRecord* a, bool full);
// The top of a row in the list (the row need not be shown), and the row's
// rectangle across the list.
int RowTop(const AreaRecord* a, int row);
Rect RowBounds(const AreaRecord* a, int row);
// Paints every row again at once in the area's window (nothing when it has
// none), the caller's port given back after.
void RepaintRowsNow(AreaRecord* a);
void ScrollAndRepaint(AreaRecord* a, const Rect& r, int dh, int dv);
// Scrolls by whole columns and rows and repaints what the scroll exposes.
void ScrollBy(AreaRecord* a, int columns, int rows);
void HighlightRow(AreaRecord* a, int row);
void HighlightCell(AreaRecord* a, int column, int row);
void SelectCellAttributes(AreaRecord* a, int column, int row);

// Cell values.
void DrawCellValue(AreaRecord* a, int row, int column, const Rect& cell);
void DrawTextInBox(const void* text, int length, const Rect& r, int justification, int baseline, int inset,
                   int lines);
void DrawPictureInCell(Handle picture, const Rect& r, ConstStringPtr format);
// Where a picture of frame size pw x ph lands in r for a display mode.
Rect PictureDestination(int mode, int pw, int ph, const Rect& r);
void DrawPopupArrow(AreaRecord* a, const Rect& cell);

// Fixed colours of the painting.
constexpr RGBColor kBlackColor = {0, 0, 0};
constexpr RGBColor kWhiteColor = {0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kModernHeaderGrey = {0xCE73, 0xCE73, 0xCE73};
constexpr RGBColor kBevelShadowGrey = {0x8C63, 0x8C63, 0x8C63};
constexpr RGBColor kOutlineGrey = {0x318C, 0x318C, 0x318C};
constexpr RGBColor kPressedLightGrey = {0x5294, 0x5294, 0x5294};
constexpr RGBColor kPressedShadowGrey = {0xAD6B, 0xAD6B, 0xAD6B};

}  // namespace gridora
