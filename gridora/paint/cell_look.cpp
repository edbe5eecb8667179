/*
 * Works out a cell's colours, font, size and style. The column's list settings come first. The row
 * record can then replace the fore and back colours (while row colours are in use) and the font
 * and style (while row styles are in use). Size always comes from the column.
 */
#include "gridora/paint/cell_look.h"

#include "gridora/records/cell_attributes.h"
#include "gridora/records/row_attributes.h"

namespace gridora {

CellLook LookOfCell(const AreaRecord* a, int column, int row) {
  const ColumnRecord& c = Columns(a)[column];
  CellLook look{c.listForeColor, c.listBackColor, c.listFont, c.listSize, c.listStyle};
  RowAttrRecord rec;
  if ((a->rowStylesInUse || a->rowColorsInUse) && FindRowRecord(a, row, &rec)) {
    uint8_t f = rec.attrFlags;
    if (a->rowColorsInUse) {
      if (f & AttrBit(kAttrForeColor)) look.fore = rec.attrForeColor;
      if (f & AttrBit(kAttrBackColor)) look.back = rec.attrBackColor;
    }
    if (a->rowStylesInUse) {
      if (f & AttrBit(kAttrFont)) look.font = rec.attrFont;
      if (f & AttrBit(kAttrStyle)) look.style = rec.attrStyle;
    }
  }
  // The cell's own entry is applied last, so any of its four overrides wins over the row's.
  CellEntry e;
  if (a->cellAttributes && FindCellEntry(a, column, row, &e)) {
    if (e.flags & AttrBit(kAttrForeColor)) look.fore = e.fore;
    if (e.flags & AttrBit(kAttrBackColor)) look.back = e.back;
    if (e.flags & AttrBit(kAttrFont)) look.font = e.font;
    if (e.flags & AttrBit(kAttrStyle)) look.style = e.style;
  }
  return look;
}

RGBColor RowBackColorOr(const AreaRecord* a, int row, const RGBColor& fallback) {
  AttrValue v;
  // The override is looked up only while row colours are in use.
  if (a->rowColorsInUse && GetRowAttribute(a, row, kAttrBackColor, &v)) return v.color;
  return fallback;
}

}  // namespace gridora
