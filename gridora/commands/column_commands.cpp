// Column commands: binding arrays to columns, deleting columns, and the
// per-column widths, texts, formats, fonts and colours.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gridora/commands/area_commands.h"
#include "gridora/input/choice_list.h"
#include "gridora/records/area_record.h"
#include "gridora/records/cell_attributes.h"
#include "gridora/records/color_lookup.h"
#include "gridora/records/column_changes.h"
#include "gridora/records/plugin_globals.h"
#include "gridora/records/row_attributes.h"
#include "host/host_variables.h"
#include "host/plugin_abi.h"
#include "platform/graphics/quickdraw.h"
#include "platform/memory/handles.h"
#include "platform/windows/windows.h"

namespace gridora {
namespace {

// Fallback colours for SpecOr: a fore colour whose specification resolves to nothing becomes
// black, and a back colour becomes white.
constexpr RGBColor kBlack = {0, 0, 0};
constexpr RGBColor kWhite = {0xFFFF, 0xFFFF, 0xFFFF};
// Cap on the number of columns in the area, counted with TotalColumns, so hidden ones are
// included; SetArrays trims a call to fit under it.
constexpr int kMaxTotalColumns = 255;
// Most arrays one set or insert call takes, in parameters 3 onward; a count is clamped to 1..15.
constexpr int kMaxListCount = 15;
constexpr int kTextMax = 81;

// Codes SetArrays hands back through ResultLong; a nonzero code can still come with some columns
// changed.
enum ArraysResult : int32_t {
  kArraysOk = 0,
  kArrayUndefined = 1,
  kArrayKindUnsupported = 2,
  kArraySizeDiffers = 3,
  kTooManyColumns = 4,
  kNoMemory = 5,
  kAreaShowsFields = 6,  // array columns cannot join field columns
};

// With no plugin globals the defaults load with 0 as the strings id.
ColumnDefaults NewColumnDefaults() {
  PluginGlobals* g = Globals();
  return LoadColumnDefaults(g ? g->stringsId5 : 0, PlatformFontLookup);
}

// Only in row selection mode, gives the selection one bit per row, rounded up to whole bytes (10
// rows take (10+7)/8 = 2), all cleared; the existing block is zeroed only if resizing reported no
// error.
void ResetRowSelection(AreaRecord* a) {
  if (!a->rowSelectionMode) return;
  Size bytes = (Size(std::max<int>(a->rowCount, 0)) + 7) / 8;
  if (!a->selectionBits) {
    a->selectionBits = NewHandleClear(bytes);
    return;
  }
  SetHandleSize(a->selectionBits, bytes);
  if (MemError() == noErr && bytes) std::memset(DerefHandle(a->selectionBits), 0, size_t(bytes));
}

// One array that passed the checks, held until every parameter is checked so columns change only
// once; the name stays empty unless bound by name.
struct Accepted {
  Handle data;
  int32_t kind;
  unsigned char name[40];
};

// Checks parameters 3.. in order and stops at the first failing one; the arrays before it are
// still bound, so a call can both change columns and return an error code.
int32_t SetArrays(const CommandCall& p, bool inserting, bool byName) {
  EntryGivesWay(CurrentArea(), false);  // no entry outlives the column it edits
  AreaRecord* a = CurrentArea();
  if (a->fieldModeInfo) return kAreaShowsFields;
  int total = TotalColumns(a);
  a->columnCount = int16_t(total);
  bool hadNone = total == 0;
  int16_t oldRows = a->rowCount;
  int first = p.Int(1) - 1;
  // The first column may equal the total, which appends after the last column.
  first = std::clamp(first, 0, total);
  int count = std::clamp<int>(p.Int(2), 1, kMaxListCount);

  PluginGlobals* g = Globals();
  // With no plugin globals, real arrays are taken as 8-byte reals.
  bool reals8 = g ? g->realsAre8Bytes != 0 : true;
  int32_t code = kArraysOk;
  std::vector<Accepted> arrays;
  for (int k = 0; k < count; ++k) {
    hostbridge::VarRecord rec;
    if (byName) {
      rec = hostbridge::ResolveVariable(p.Counted(3 + k));
    } else if (void* v = p.Arg(3 + k)) {
      std::memcpy(rec.bytes, v, kVarRecordSize);
    } else {
      rec.setUndefined();
    }
    uint8_t type = rec.type();
    int32_t kind = 0;
    if (type == 0 || type == kTypeUndefined) {
      code = kArrayUndefined;
      break;
    }
    if (type == kTypeRealArray) {
      kind = reals8 ? hostbridge::kKindReal8 : kTypeRealArray;
    } else if ((type >= kTypeIntegerArray && type <= kTypePictureArray) || type == kTypeStringArray ||
               type == kTypeBooleanArray) {
      kind = type;
    } else {
      code = kArrayKindUnsupported;
      break;
    }
    // Arrays hold their rows after the spare element 0; rows are counted in
    // 16 bits, so a longer array cannot be shown and counts as a mismatch.
    int32_t elements = rec.arrayCount();
    if (elements < 0 || elements > 32767) {
      code = kArraySizeDiffers;
      break;
    }
    // When the area had no columns, the first array's length becomes the row count every later
    // array must match.
    if (hadNone && arrays.empty()) {
      a->rowCount = int16_t(elements);
    } else if (elements != a->rowCount) {
      code = kArraySizeDiffers;
      break;
    }
    Accepted acc{rec.arrayData(), kind, {}};
    if (byName) StoreCounted(acc.name, sizeof acc.name, p.Counted(3 + k), 39);
    arrays.push_back(acc);
  }

  int n = int(arrays.size());
  // Room left: inserting adds to the total, replacing fills from `first`. With 250 columns,
  // inserting 10 gives a limit of 5: five are still added and the result is kTooManyColumns.
  int limit = inserting ? kMaxTotalColumns - total : kMaxTotalColumns - first;
  if (n > limit) {
    n = std::max(limit, 0);
    code = kTooManyColumns;
  }
  if (n > 0) {
    // Replacing grows only past the end: 3 columns, first 2 and 3 arrays give 5, creating columns
    // 3 and 4; inserting 2 at 1 also gives 5, opening a gap at 1.
    int newTotal = inserting ? total + n : std::max(total, first + n);
    if (newTotal > total) {
      // On failure the row and column counts go back to their values on entry before the change is
      // finished without success.
      if (GrowColumns(total, newTotal) != noErr) {
        a = CurrentArea();
        a->rowCount = oldRows;
        a->columnCount = int16_t(total);
        FinishColumnChange(a, false);
        return kNoMemory;
      }
      a = CurrentArea();
      ColumnArray* desc = ColumnArrays(a);
      if (inserting) OpenColumnGap(a, first, n, total);
      int from = inserting ? first : total;
      int to = inserting ? first + n - 1 : newTotal - 1;
      CreateColumns(a, from, to, NewColumnDefaults());
      // Created columns start with an empty array descriptor.
      for (int i = from; i <= to; ++i) desc[i] = ColumnArray{};
      a->columnCount = int16_t(newTotal);
    }
    ColumnRecord* cols = Columns(a);
    ColumnArray* desc = ColumnArrays(a);
    // Each accepted array is bound to column first+k; its descriptor is reset so only the kind
    // carries over from the check.
    for (int k = 0; k < n; ++k) {
      ColumnRecord& c = cols[first + k];
      c.arrayRef = arrays[size_t(k)].data;
      std::memcpy(c.arrayName, arrays[size_t(k)].name, sizeof c.arrayName);
      desc[first + k] = ColumnArray{};
      desc[first + k].kind = arrays[size_t(k)].kind;
    }
  }
  // Per-row storage is sized only when the area gained its first columns, since only then can the
  // row count have changed.
  if (hadNone) {
    ResetRowSelection(a);
    ResizeRowAttributes(a);
    ResizeCellAttributes(a);
  }
  // Finished with success even when a later array failed, as the earlier ones were bound.
  FinishColumnChange(a, true);
  return code;
}

// Clamps both ends: with 5 columns, parameters 9 and 4 delete only column index 4.
void DeleteColumns(const CommandCall& p) {
  EntryGivesWay(CurrentArea(), false);
  AreaRecord* a = CurrentArea();
  if (a->fieldModeInfo) return;
  int total = TotalColumns(a);
  if (total <= 0) return;
  // An out-of-range first column is moved to the nearest column instead of doing nothing.
  int first = std::clamp(p.Int(1) - 1, 0, total - 1);
  int count = std::clamp<int>(p.Int(2), 1, total - first);
  FinishColumnChange(RemoveColumns(first, count), false);
}

// Commands that take a list of values, one per column from `first`.
template <class F>
void ForColumnList(const CommandCall& p, F f) {
  AreaRecord* a = CurrentArea();
  // Column first+k takes parameter 3+k, after ClampColumnRange trims the range to existing
  // columns.
  int first = p.Int(1) - 1, count = p.Int(2);
  ClampColumnRange(a, &first, &count);
  ColumnRecord* cols = Columns(a);
  for (int k = 0; k < count; ++k) f(cols[first + k], 3 + k);
}

// Commands that apply one value to a column or to all (0 or -1).
template <class F>
void ForColumnRange(int16_t column, F f) {
  AreaRecord* a = CurrentArea();
  int first = column - 1, last = 0;
  ColumnRange(a, &first, &last);
  ColumnRecord* cols = Columns(a);
  for (int i = first; i <= last; ++i) f(cols[i]);
}

// The fallback stands unless LookupColorSpec writes a colour from the name at nameAt and the
// number after it.
RGBColor SpecOr(const CommandCall& p, int nameAt, RGBColor fallback) {
  RGBColor c = fallback;
  LookupColorSpec(p.Counted(nameAt), p.Int(nameAt + 1), &c);
  return c;
}

// The font number changes only when the name resolves; size and style are always stored.
void SetFont(ConstStringPtr name, int16_t size, int16_t style, int16_t* font, int16_t* sizeOut, int16_t* styleOut) {
  int16_t number = 0;
  if (LookupFontSpec(name, &number)) *font = number;
  *sizeOut = size;
  *styleOut = style;
}

}  // namespace

void SetColumnArraysCmd(const CommandCall& p) { p.ResultLong(SetArrays(p, false, false)); }
void InsertColumnArraysCmd(const CommandCall& p) { p.ResultLong(SetArrays(p, true, false)); }
void SetColumnArraysByNameCmd(const CommandCall& p) { p.ResultLong(SetArrays(p, false, true)); }
void InsertColumnArraysByNameCmd(const CommandCall& p) { p.ResultLong(SetArrays(p, true, true)); }
void DeleteColumnsCmd(const CommandCall& p) { DeleteColumns(p); }

void SetColumnWidthsCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  // Clamped here as well as inside ForColumnList so the flag below is set only when some column
  // changed.
  int first = p.Int(1) - 1, count = p.Int(2);
  ClampColumnRange(a, &first, &count);
  ForColumnList(p, [&](ColumnRecord& c, int at) { c.requestedWidth = p.Int(at); });
  if (count > 0) a->widthResetPending = 1;
}

void SetColumnHeadersCmd(const CommandCall& p) {
  ForColumnList(
      p, [&](ColumnRecord& c, int at) { StoreCounted(c.headerText, sizeof c.headerText, p.Counted(at), kTextMax); });
}

void SetColumnFootersCmd(const CommandCall& p) {
  ForColumnList(
      p, [&](ColumnRecord& c, int at) { StoreCounted(c.footerText, sizeof c.footerText, p.Counted(at), kTextMax); });
}

// Reports each column's current width, not the requested width the set command stores.
void GetColumnWidthsCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  int first = p.Int(1) - 1, count = p.Int(2);
  ClampColumnRange(a, &first, &count);
  ColumnRecord* cols = Columns(a);
  for (int k = 0; k < count; ++k) p.SetInt(3 + k, cols[first + k].width);
}

// Format, justifications and picture-height option go to every column in the range; dirty marks
// the column as changed.
void SetColumnFormatCmd(const CommandCall& p) {
  ForColumnRange(p.Int(1), [&](ColumnRecord& c) {
    StoreCounted(c.format, sizeof c.format, p.Counted(2), kTextMax);
    c.dirty = 1;
    c.listJustification = p.Int(3);
    c.headerJustification = p.Int(4);
    c.footerJustification = p.Int(5);
    c.usePictHeight = p.Int(6);
  });
}

void SetColumnListFontCmd(const CommandCall& p) {
  ForColumnRange(p.Int(1), [&](ColumnRecord& c) {
    SetFont(p.Counted(2), p.Int(3), p.Int(4), &c.listFont, &c.listSize, &c.listStyle);
  });
}

void SetColumnHeaderFontCmd(const CommandCall& p) {
  ForColumnRange(p.Int(1), [&](ColumnRecord& c) {
    SetFont(p.Counted(2), p.Int(3), p.Int(4), &c.headerFont, &c.headerSize, &c.headerStyle);
  });
}

void SetColumnFooterFontCmd(const CommandCall& p) {
  ForColumnRange(p.Int(1), [&](ColumnRecord& c) {
    SetFont(p.Counted(2), p.Int(3), p.Int(4), &c.footerFont, &c.footerSize, &c.footerStyle);
  });
}

// Both fore-colour commands set the same three colours.
void SetColumnForeColorsCmd(const CommandCall& p) {
  if (!ColorAvailable()) return;
  ForColumnRange(p.Int(1), [&](ColumnRecord& c) {
    c.headerForeColor = SpecOr(p, 2, kBlack);
    c.listForeColor = SpecOr(p, 4, kBlack);
    c.footerForeColor = SpecOr(p, 6, kBlack);
  });
}

void SetColumnBackColorsCmd(const CommandCall& p) {
  if (!ColorAvailable()) return;
  ForColumnRange(p.Int(1), [&](ColumnRecord& c) {
    c.headerBackColor = SpecOr(p, 2, kWhite);
    c.listBackColor = SpecOr(p, 4, kWhite);
    c.footerBackColor = SpecOr(p, 6, kWhite);
  });
}

// Applies to every column, then also gives the two corner colours the header and footer back
// colours.
void SetAllBackColorsCmd(const CommandCall& p) {
  if (!ColorAvailable()) return;
  AreaRecord* a = CurrentArea();
  RGBColor header = SpecOr(p, 1, kWhite), list = SpecOr(p, 3, kWhite), footer = SpecOr(p, 5, kWhite);
  ForColumnRange(0, [&](ColumnRecord& c) {
    c.headerBackColor = header;
    c.listBackColor = list;
    c.footerBackColor = footer;
  });
  a->upperRightColor = header;
  a->nextToFooterColor = footer;
}

// The column's index, from its offset in the column block, picks its array descriptor so
// enterability is set knowing the bound array's kind; parameter 4 is read as a handle.
void SetCellEnterabilityCmd(const CommandCall& p) {
  hostbridge::VarRecord list;
  if (void* v = p.Arg(3)) std::memcpy(list.bytes, v, kVarRecordSize);
  else list.setUndefined();
  const Handle menu = Handle(p.Long(4));
  AreaRecord* a = CurrentArea();
  ColumnArray* desc = ColumnArrays(a);
  ForColumnRange(
      p.Int(1), [&](ColumnRecord& c) { SetColumnEnterability(c, desc[&c - Columns(a)].kind, p.Int(2), list, menu); });
}

void SetBooleanControlsCmd(const CommandCall& p) {
  ForColumnRange(p.Int(1), [&](ColumnRecord& c) { c.booleanControls = p.Int(2); });
}

}  // namespace gridora
