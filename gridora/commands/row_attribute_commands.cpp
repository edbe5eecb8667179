// The row commands: a row's style and font, and its colours.
#include <algorithm>

#include "gridora/commands/attribute_commands.h"
#include "gridora/records/area_record.h"
#include "gridora/records/area_window.h"
#include "gridora/records/color_lookup.h"
#include "gridora/records/row_attributes.h"

namespace gridora {
namespace {

// Applies a row command's style, font or colour change to row `row`, or to
// every row when it is -1.
void ForRows(AreaRecord* a, int row, Attribute what, AttrValue value, bool clear) {
  if (row >= 0) {
    SetRowAttribute(a, row, what, value, clear);
    return;
  }
  for (int r = 0; r < a->rowCount; ++r) SetRowAttribute(a, r, what, value, clear);
}

// The row parameter of the row commands: held within 0..rowCount, 0 for
// every row; as a 0-based row, -1 for every row.
int RowArgument(const AreaRecord* a, int row) { return std::clamp<int>(row, 0, std::max<int>(a->rowCount, 0)) - 1; }

void Redraw(AreaRecord* a) {
  if (!a->reinitPending) InvalidateRect(a, &a->listRect);
}

}  // namespace

void SetRowStyleCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  int row = RowArgument(a, p.Int(1));
  int16_t style = p.Int(2);
  ConstStringPtr name = p.Counted(3);
  AttrValue font;
  if (name[0] == 2 && name[1] == '-' && name[2] == '1') ForRows(a, row, kAttrFont, {}, true);
  else if (LookupFontSpec(name, &font.number)) ForRows(a, row, kAttrFont, font, false);
  if (style < 0) ForRows(a, row, kAttrStyle, {}, true);
  else if (style <= 255) ForRows(a, row, kAttrStyle, AttrValue{style, {}}, false);
  Redraw(a);
}

void SetRowColorsCmd(const CommandCall& p) {
  if (!ColorAvailable()) return;
  AreaRecord* a = CurrentArea();
  int row = RowArgument(a, p.Int(1));
  for (int k = 0; k < 2; ++k) {
    ConstStringPtr name = p.Counted(2 + 2 * k);
    int16_t number = p.Int(3 + 2 * k);
    Attribute what = k == 0 ? kAttrForeColor : kAttrBackColor;
    AttrValue v;
    if (name[0] == 0 && number < 0) ForRows(a, row, what, {}, true);
    else if ((name[0] || number != 0) && LookupColorSpec(name, number, &v.color)) ForRows(a, row, what, v, false);
  }
  Redraw(a);
}

}  // namespace gridora
