// The cell attribute commands: font and style, colours and enterability of
// single cells, set over a rectangle or a list of cells, and read back.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "gridora/commands/area_commands.h"
#include "gridora/commands/attribute_commands.h"
#include "gridora/records/area_record.h"
#include "gridora/records/area_window.h"
#include "gridora/records/cell_attributes.h"
#include "gridora/records/color_lookup.h"
#include "host/host_arrays.h"
#include "host/host_variables.h"
#include "platform/text/text.h"

namespace gridora {
namespace {

using Cell = std::pair<int, int>;  // 0-based column, row

// Elements 1..count of an integer array (kind 15) as ints; false when the
// record is not one or its data is short.
bool IntegerElements(const hostbridge::VarRecord& rec, std::vector<int>* out) {
  if (rec.type() != kTypeIntegerArray || rec.arrayCount() < 0) return false;
  hostbridge::ArrayDescriptor d;
  if (!hostbridge::DescribeArray(rec.arrayData(), kTypeIntegerArray, &d)) return false;
  out->clear();
  for (int32_t i = 1; i <= rec.arrayCount(); ++i) {
    const char* e = hostbridge::ElementAt(d, i);
    if (!e) return false;
    out->push_back(GetField<int16_t>(e, 0));
  }
  return true;
}

// A cell list: a two-dimensional array of exactly two integer arrays of
// equal length, 1-based column numbers then row numbers. Cells outside the
// shown columns or the rows are skipped; anything else than such an array
// gives no cells.
std::vector<Cell> CellList(const AreaRecord* a, void* arg) {
  std::vector<Cell> cells;
  hostbridge::VarRecord list;
  if (!arg) return cells;
  std::memcpy(list.bytes, arg, kVarRecordSize);
  hostbridge::ArrayDescriptor d;
  if (list.type() != kType2DArray || list.arrayCount() != 2 ||
      !hostbridge::DescribeArray(list.arrayData(), kType2DArray, &d))
    return cells;
  hostbridge::VarRecord rows[2];
  std::vector<int> values[2];
  for (int k = 0; k < 2; ++k) {
    const char* e = hostbridge::ElementAt(d, k + 1);
    if (!e) return cells;
    std::memcpy(rows[k].bytes, e, kVarRecordSize);
    if (!IntegerElements(rows[k], &values[k])) return cells;
  }
  if (values[0].size() != values[1].size()) return cells;
  for (size_t i = 0; i < values[0].size(); ++i) {
    int c = values[0][i], r = values[1][i];
    if (c >= 1 && c <= a->columnCount && r >= 1 && r <= a->rowCount) cells.emplace_back(c - 1, r - 1);
  }
  return cells;
}

// Calls f(column, row) for every cell a set command addresses: the
// rectangle of parameters 1 to 4 (first column, first row, last column, last
// row) or, when its first column or row is below 1, the cell list of
// parameter 5. The rectangle's first corner is held within the shown columns
// and the rows; a last column or row below 1 makes it that one cell;
// otherwise the last corner is held too and the corners are ordered.
template <class F>
void ForTargetCells(const CommandCall& p, F f) {
  AreaRecord* a = CurrentArea();
  int columns = a->columnCount, rows = a->rowCount;
  if (columns <= 0 || rows <= 0) return;
  int c0 = p.Int(1), r0 = p.Int(2), c1 = p.Int(3), r1 = p.Int(4);
  if (c0 < 1 || r0 < 1) {
    for (const Cell& cell : CellList(a, p.Arg(5))) f(cell.first, cell.second);
    return;
  }
  c0 = std::min(c0, columns);
  r0 = std::min(r0, rows);
  if (c1 < 1 || r1 < 1) {
    c1 = c0;
    r1 = r0;
  }
  c1 = std::min(c1, columns);
  r1 = std::min(r1, rows);
  if (c1 < c0) std::swap(c0, c1);
  if (r1 < r0) std::swap(r0, r1);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) f(c - 1, r - 1);
}

// The cell of a get command's parameters 1 and 2, 0-based; false outside the
// shown columns or the rows.
bool CellArgument(const CommandCall& p, int* column, int* row) {
  const AreaRecord* a = CurrentArea();
  *column = p.Int(1) - 1;
  *row = p.Int(2) - 1;
  return *column >= 0 && *column < a->columnCount && *row >= 0 && *row < a->rowCount;
}

void Redraw(AreaRecord* a) {
  if (!a->reinitPending) InvalidateRect(a, &a->listRect);
}

// What a set command does with one attribute.
enum class Change { kNone, kSet, kClear };

// A colour specification of a set command: an empty name with a negative
// number clears, with 0 leaves alone; any other is resolved and set (left
// alone when it resolves to nothing).
Change ColorChange(ConstStringPtr name, int16_t number, RGBColor* color) {
  if (name[0] == 0 && number < 0) return Change::kClear;
  if (name[0] == 0 && number == 0) return Change::kNone;
  return LookupColorSpec(name, number, color) ? Change::kSet : Change::kNone;
}

// The 1-based entry of the host palette that is exactly `color`, or -1.
int16_t HostPaletteNumber(const RGBColor& color) {
  static const unsigned char kNoName[1] = {0};
  RGBColor entry;
  for (int k = 1; k <= 32767 && LookupColorSpec(kNoName, int16_t(k), &entry); ++k)
    if (entry.red == color.red && entry.green == color.green && entry.blue == color.blue) return int16_t(k);
  return -1;
}

}  // namespace

void SetCellFontCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  int16_t style = p.Int(6);
  ConstStringPtr name = p.Counted(7);
  AttrValue font;
  Change fontChange = (name[0] == 2 && name[1] == '-' && name[2] == '1') ? Change::kClear
                      : LookupFontSpec(name, &font.number)               ? Change::kSet
                                                                         : Change::kNone;
  Change styleChange = style < 0 ? Change::kClear : style <= 255 ? Change::kSet : Change::kNone;
  if (fontChange == Change::kNone && styleChange == Change::kNone) return;
  ForTargetCells(p, [&](int c, int r) {
    if (fontChange != Change::kNone) SetCellAttribute(a, c, r, kAttrFont, font, fontChange == Change::kClear);
    if (styleChange != Change::kNone)
      SetCellAttribute(a, c, r, kAttrStyle, AttrValue{style, {}}, styleChange == Change::kClear);
  });
  Redraw(a);
}

void GetCellFontCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  int c, r;
  if (!CellArgument(p, &c, &r)) return;
  AttrValue v;
  p.SetInt(3, GetCellAttribute(a, c, r, kAttrStyle, &v) ? v.number : int16_t(-1));
  if (!GetCellAttribute(a, c, r, kAttrFont, &v)) {
    p.SetStr(4, "-1");
    return;
  }
  Str255 name;
  GetFontName(v.number, name);
  p.SetStr(4, std::string_view(reinterpret_cast<const char*>(name + 1), name[0]));
}

void SetCellColorsCmd(const CommandCall& p) {
  if (!ColorAvailable()) return;
  AreaRecord* a = CurrentArea();
  AttrValue fore, back;
  Change foreChange = ColorChange(p.Counted(6), p.Int(7), &fore.color);
  Change backChange = ColorChange(p.Counted(8), p.Int(9), &back.color);
  if (foreChange == Change::kNone && backChange == Change::kNone) return;
  ForTargetCells(p, [&](int c, int r) {
    if (foreChange != Change::kNone) SetCellAttribute(a, c, r, kAttrForeColor, fore, foreChange == Change::kClear);
    if (backChange != Change::kNone) SetCellAttribute(a, c, r, kAttrBackColor, back, backChange == Change::kClear);
  });
  Redraw(a);
}

void GetCellColorCmd(const CommandCall& p) {
  p.SetInt(3, -1);
  p.SetInt(4, -1);
  int c, r;
  if (!ColorAvailable() || !CellArgument(p, &c, &r)) return;
  AttrValue v;
  if (GetCellAttribute(CurrentArea(), c, r, kAttrForeColor, &v)) p.SetInt(3, HostPaletteNumber(v.color));
  if (GetCellAttribute(CurrentArea(), c, r, kAttrBackColor, &v)) p.SetInt(4, HostPaletteNumber(v.color));
}

void SetCellEnterableCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  int16_t value = p.Int(6);
  ForTargetCells(p, [&](int c, int r) {
    SetCellAttribute(a, c, r, kAttrEnterable, AttrValue{int16_t(value & 1), {}}, value < 0);
  });
}

void GetCellEnterableCmd(const CommandCall& p) {
  int c, r;
  AttrValue v;
  bool set = CellArgument(p, &c, &r) && GetCellAttribute(CurrentArea(), c, r, kAttrEnterable, &v);
  p.SetInt(3, set ? v.number : int16_t(-1));
}

}  // namespace gridora
