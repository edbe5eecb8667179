// Copying rows to the clipboard (the Edit menu's Copy with no cell entry
// open): the selected rows, or the current row in single-row selection, as
// text with the area's field and record delimiters and wrapper character,
// each value shown as the area formats it.
#pragma once
#include <string>

#include "gridora/records/area_record.h"

namespace gridora {

// One row's text (0-based row, arrays locked), delimiters included, appended
// to `out`.
void AppendRowText(const AreaRecord* a, int row, std::string* out);
// Puts the rows on the clipboard as 'TEXT'; nothing when no row is selected.
void CopySelectedRows(AreaRecord* a);

}  // namespace gridora
