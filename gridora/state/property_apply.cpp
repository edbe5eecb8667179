// What the properties mean for an area: a new area's defaults as a property
// set, and a property set applied to a new area.
#include <algorithm>
#include <cstring>

#include "gridora/commands/area_commands.h"
#include "gridora/fields/field_mode.h"
#include "gridora/input/cell_entry.h"
#include "gridora/input/choice_list.h"
#include "gridora/input/drag_drop.h"
#include "gridora/records/color_lookup.h"
#include "gridora/select/row_selection.h"
#include "gridora/state/property_blob.h"
#include "host/host_variables.h"
#include "host/plugin_abi.h"
#include "platform/memory/handles.h"

namespace gridora {
namespace {

// Method names live in 32-byte counted fields: a length byte and up to 31 characters.
constexpr int kMethodMax = 31;
constexpr int kTextMax = 81;
// Each drag code fits a 16-byte counted field, so it holds at most 15 characters.
constexpr int kDragCodeMax = 15;
constexpr int kDragCodeProperties = 3;  // slots the properties fill per set
// SetFieldColumnsFrom splits a run of one table's fields at this many per call.
constexpr int kMaxFieldsPerCall = 15;

// Longs stored as they are in a 16-bit field.
struct LongField {
  const char* name;
  int16_t AreaRecord::*field;
};
// ApplyProperties writes each entry through its member pointer, clamped into 16 bits, and
// DefaultProperties reads each one back the same way.
constexpr LongField kLongFields[] = {
    {"grd_row_selection_mode", &AreaRecord::rowSelectionMode},
    {"grd_no_selection", &AreaRecord::noSelection},
    {"grd_row_move_with_data", &AreaRecord::rowMoveWithData},
    {"grd_disable_row_highlight", &AreaRecord::disableRowHighlight},
    {"grd_column_resize", &AreaRecord::columnResize},
    {"grd_in_during", &AreaRecord::inDuring},
    {"grd_allow_column_lock", &AreaRecord::allowColumnLock},
    {"grd_hide_columns", &AreaRecord::hiddenColumns},
    {"grd_display_pixel_width", &AreaRecord::displayPixelWidth},
    {"grd_hide_headers", &AreaRecord::hideHeaders},
    {"grd_area_selected_mode", &AreaRecord::areaSelectedMode},
    {"grd_show_footers", &AreaRecord::showFooters},
    {"grd_use_modern_look", &AreaRecord::useModernLook},
    {"grd_include_hidden_columns", &AreaRecord::includeHiddenColumns},
    {"grd_lock_columns", &AreaRecord::lockedColumns},
    {"grd_sort_in_during", &AreaRecord::sortInDuring},
    {"grd_allow_user_sort", &AreaRecord::allowUserSort},
    {"grd_sort_editor", &AreaRecord::sortEditor},
    {"grd_show_sort_order", &AreaRecord::showSortOrder},
    {"grd_show_sort_dir_indicator", &AreaRecord::showSortDirIndicator},
    {"grd_header_lines", &AreaRecord::headerLines},
    {"grd_header_padding", &AreaRecord::headerPadding},
    {"grd_row_lines", &AreaRecord::rowLines},
    {"grd_row_padding", &AreaRecord::rowPadding},
    {"grd_footer_lines", &AreaRecord::footerLines},
    {"grd_footer_padding", &AreaRecord::footerPadding},
    {"grd_allow_return", &AreaRecord::allowReturn},
    {"grd_display_seconds", &AreaRecord::displaySeconds},
    {"grd_arrow_keys", &AreaRecord::arrowKeys},
    {"grd_enter_key_mapping", &AreaRecord::enterKeyMapping},
    {"grd_use_modern_popup", &AreaRecord::useModernPopup},
    {"grd_cell_selection_mode", &AreaRecord::cellSelectionMode},
    {"grd_cell_move_with_data", &AreaRecord::cellMoveWithData},
    {"grd_drag_with_option_key", &AreaRecord::dragWithOptionKey},
    {"grd_scroll_area_size", &AreaRecord::scrollAreaSize},
    {"grd_multi_row_drag", &AreaRecord::multiRowDrag},
    {"grd_row_drag_highlight", &AreaRecord::rowDragHighlight},
};

// Characters kept in 8-bit fields.
struct CharField {
  const char* name;
  uint8_t AreaRecord::*field;
};
// These are stored as long properties, and applying keeps only the low byte, so 300 becomes 44.
constexpr CharField kCharLongs[] = {
    {"grd_field_delimiter", &AreaRecord::fieldDelimiter},
    {"grd_record_delimiter", &AreaRecord::recordDelimiter},
    {"grd_field_wrapper", &AreaRecord::fieldWrapper},
};

struct NameField {
  const char* name;
  unsigned char (AreaRecord::*field)[32];
};
// Counted names, cut to kMethodMax when applied and read whole for the defaults.
constexpr NameField kMethods[] = {
    {"grd_on_entry_method", &AreaRecord::onEntryMethod},
    {"grd_on_exit_method", &AreaRecord::onExitMethod},
    {"grd_on_area_entry_method", &AreaRecord::onAreaEntryMethod},
    {"grd_on_area_exit_method", &AreaRecord::onAreaExitMethod},
};

struct ColorField {
  const char* name;
  RGBColor AreaRecord::*field;
};
// Each colour is a text parsed by ColorText, and it is applied only when the host reports colour
// available.
constexpr ColorField kAreaColors[] = {
    {"grd_column_divider_color", &AreaRecord::columnDividerColor},
    {"grd_row_divider_color", &AreaRecord::rowDividerColor},
    {"grd_upper_right_color", &AreaRecord::upperRightColor},
    {"grd_next_to_footer_color", &AreaRecord::nextToFooterColor},
    {"grd_lower_left_color", &AreaRecord::lowerLeftColor},
    {"grd_lower_right_color", &AreaRecord::lowerRightColor},
};

// Drag-code properties by set of the record (row, column, cell sources, then
// destinations), three each.
constexpr const char* kDragCodeNames[kDragCodeSets] = {"cs_row_src_drag_code",     "cs_column_src_drag_code",
                                                       "cs_cell_src_drag_code",    "cs_row_dest_drag_code",
                                                       "cs_column_dest_drag_code", "cs_cell_dest_drag_code"};

// Both overloads find a property through PropertyIndex by name and index the set's values with it.
PropertyValue& Value(PropertySet& s, const char* name) { return s.values[PropertyIndex(name)]; }
const PropertyValue& Value(const PropertySet& s, const char* name) { return s.values[PropertyIndex(name)]; }

std::string Text(const unsigned char* counted) {
  return std::string(reinterpret_cast<const char*>(counted + 1), counted[0]);
}

// The copy is cut to max characters and to the room less its length byte. A 100-character text
// with room 32 and max 31 keeps 31.
void ToCounted(const std::string& s, unsigned char* out, int room, int max) {
  const int n = std::min<int>({int(s.size()), max, room - 1});
  out[0] = uint8_t(n);
  std::memcpy(out + 1, s.data(), size_t(n));
}

// Out-of-range values saturate: 40000 becomes 32767 and -40000 becomes -32768.
int16_t Clamp16(int32_t v) { return int16_t(std::clamp<int32_t>(v, -32768, 32767)); }

// A colour given as a text: a number picks a host palette entry, anything
// else is a colour name.
bool ColorText(const std::string& s, RGBColor* out) {
  // An empty text leaves the colour as it was.
  if (s.empty()) return false;
  Str255 name;
  ToCounted(s, name, sizeof name, 255);
  const bool digits = std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  // Five digits cannot overflow stoi, and the clamp to 16 bits makes 99999 pick entry 32767.
  // Longer digit strings go to the name lookup.
  if (digits && s.size() <= 5) {
    static const unsigned char kNoName[1] = {0};
    return LookupColorSpec(kNoName, Clamp16(std::stoi(s)), out);
  }
  return LookupColorSpec(name, 0, out);
}

// An empty array of the property's kind: elements 0 and 1, no columns.
PropertyArray EmptyArray(PropertyKind kind) {
  PropertyArray a;
  // A count of 1 with two elements means elements 0 and 1 and no columns.
  a.count = 1;
  if (kind == kPropIntegers) {
    a.kind = kTypeIntegerArray;
    a.numbers.assign(2, 0);
  } else {
    a.kind = kTypeTextArray;
    a.texts.assign(2, std::string());
  }
  return a;
}

// Element `column + 2` of an array property, when the array has it.
const int16_t* NumberAt(const PropertySet& s, const char* name, int column) {
  const auto& v = Value(s, name).array.numbers;
  // Column 0 is element 2, so with four elements only columns 0 and 1 exist. Any other column
  // gives nullptr, and callers then leave the field alone.
  return size_t(column) + 2 < v.size() ? &v[size_t(column) + 2] : nullptr;
}
const std::string* TextAt(const PropertySet& s, const char* name, int column) {
  const auto& v = Value(s, name).array.texts;
  return size_t(column) + 2 < v.size() ? &v[size_t(column) + 2] : nullptr;
}

// The columns named by grd_column_arrays, set as by SetColumnArraysByName, 15
// names at a time.
void SetColumnsByName(const std::vector<std::string>& names) {
  constexpr int kChunk = 15;
  // Each chunk is one command call with the area, its first column counted from 1, the name count
  // and the counted names. Twenty names make a call for columns 1 to 15 and another for columns 16
  // to 20.
  for (size_t first = 0; first < names.size(); first += kChunk) {
    const int count = int(std::min<size_t>(kChunk, names.size() - first));
    uint32_t area = gCurrentArea.handle;
    int16_t firstColumn = int16_t(first + 1), n = int16_t(count);
    Str255 counted[kChunk];
    void* params[3 + kChunk] = {&area, &firstColumn, &n};
    for (int k = 0; k < count; ++k) {
      ToCounted(names[first + size_t(k)], counted[k], sizeof counted[k], 255);
      params[3 + k] = counted[k];
    }
    int32_t result = 0;
    SetColumnArraysByNameCmd(CommandCall{params, &result});
    if (result != 0) return;  // the rest cannot follow a column that failed
  }
}

void ApplyFont(const std::string* name, int16_t* font) {
  // An absent or empty name, or one the host cannot find, keeps the current font.
  if (!name || name->empty()) return;
  Str255 counted;
  ToCounted(*name, counted, sizeof counted, 255);
  int16_t number = 0;
  if (LookupFontSpec(counted, &number)) *font = number;
}

// What a column's properties need from the host, gathered before any column
// record is touched: its choice list, resolved by the array's name.
struct ColumnLookups {
  hostbridge::VarRecord choices;
};

ColumnLookups LookUpColumn(const PropertySet& s, int i) {
  ColumnLookups l;
  // An undefined record stands for no choice list when no array is named.
  l.choices.setUndefined();
  if (const std::string* name = TextAt(s, "grd_column_enterable_popups", i); name && !name->empty()) {
    Str255 counted;
    ToCounted(*name, counted, sizeof counted, 255);
    l.choices = hostbridge::ResolveVariable(counted);
  }
  return l;
}

void ApplyColumn(const PropertySet& s, int i, ColumnRecord& c, int32_t kind, const ColumnLookups& l, bool color) {
  // Values below least are ignored: sizes need at least 1 and everything else at least 0, so a
  // stored -1 keeps the column's own value.
  auto number = [&](const char* name, int16_t* field, int16_t least) {
    if (const int16_t* v = NumberAt(s, name, i); v && *v >= least) *field = *v;
  };
  // A text is cut to kTextMax characters and to the field's room.
  auto text = [&](const char* name, unsigned char* field, int room) {
    if (const std::string* t = TextAt(s, name, i)) ToCounted(*t, field, room, kTextMax);
  };
  auto colour = [&](const char* name, RGBColor* field) {
    if (const std::string* t = TextAt(s, name, i); t && color) ColorText(*t, field);
  };
  number("grd_column_widths", &c.requestedWidth, 0);
  if (const std::string* f = TextAt(s, "grd_column_formats", i)) {
    ToCounted(*f, c.format, sizeof c.format, kTextMax);
    c.dirty = 1;  // as the format command marks it: the next layout completes it by kind
  }
  number("grd_column_list_justification", &c.listJustification, 0);
  number("grd_column_head_justification", &c.headerJustification, 0);
  number("grd_column_foot_justification", &c.footerJustification, 0);
  number("grd_use_pict_height", &c.usePictHeight, 0);
  ApplyFont(TextAt(s, "grd_column_list_fonts", i), &c.listFont);
  number("grd_column_list_sizes", &c.listSize, 1);
  number("grd_column_list_styles", &c.listStyle, 0);
  text("grd_column_headers", c.headerText, sizeof c.headerText);
  ApplyFont(TextAt(s, "grd_column_header_fonts", i), &c.headerFont);
  number("grd_column_header_sizes", &c.headerSize, 1);
  number("grd_column_header_styles", &c.headerStyle, 0);
  colour("grd_column_header_font_colors", &c.headerForeColor);
  colour("grd_column_list_font_colors", &c.listForeColor);
  colour("grd_column_footer_font_colors", &c.footerForeColor);
  colour("grd_column_header_back_colors", &c.headerBackColor);
  colour("grd_column_list_back_colors", &c.listBackColor);
  colour("grd_column_footer_back_colors", &c.footerBackColor);
  text("grd_column_footers", c.footerText, sizeof c.footerText);
  ApplyFont(TextAt(s, "grd_column_footer_fonts", i), &c.footerFont);
  number("grd_column_footer_sizes", &c.footerSize, 1);
  number("grd_column_footer_styles", &c.footerStyle, 0);
  // The mode starts from the column's own, so a missing element keeps it. SetColumnEnterability
  // runs for every column with the looked-up choice list.
  int16_t mode = c.enterabilityMode;
  number("grd_column_enterability_modes", &mode, 0);
  SetColumnEnterability(c, kind, mode, l.choices, 0);
  if (const std::string* f = TextAt(s, "grd_column_enterable_filters", i)) {
    Str255 filter;
    ToCounted(*f, filter, sizeof filter, 255);
    CompileEntryFilter(&c, filter);  // an empty filter changes nothing
  }
  number("grd_column_boolean_controls", &c.booleanControls, 0);
}

// The columns of a field-mode area: column k shows field grd_column_fields[k]
// of table grd_column_tables[k] (0: the main table), set as SetFieldColumns
// sets them, a run of columns of one table (at most 15) at a time. The host
// answers for every table and field; the columns stop at the first call it
// refuses, so that no column takes the properties of another.
void SetFieldColumnsFrom(const PropertySet& s, size_t columns) {
  // Clamped to 16 bits. With 0, SetMainTable is not called.
  const int16_t mainTable = Clamp16(Value(s, "grd_main_table").number);
  if (mainTable != 0) SetMainTable(mainTable);  // refused: the first field's table becomes the main one
  const auto& tables = Value(s, "grd_column_tables").array.numbers;
  const auto& fields = Value(s, "grd_column_fields").array.numbers;
  // Only the columns that both arrays describe are set: with 10 columns asked for and a tables
  // array of 6 elements, 4 columns are set.
  columns = std::min({columns, tables.size() > 2 ? tables.size() - 2 : 0, fields.size() > 2 ? fields.size() - 2 : 0});
  // A column's table of 0 means the main table.
  auto tableOf = [&](size_t k) { return tables[k + 2] != 0 ? tables[k + 2] : mainTable; };
  for (size_t first = 0; first < columns;) {
    const int16_t table = tableOf(first);
    int16_t run[kMaxFieldsPerCall];
    int n = 0;
    // A run ends at a change of table or after kMaxFieldsPerCall fields. Tables 3, 3, 5 give one
    // call for table 3 with columns 1 and 2, then one for table 5 with column 3.
    while (first + size_t(n) < columns && n < kMaxFieldsPerCall && tableOf(first + size_t(n)) == table) {
      run[n] = fields[first + size_t(n) + 2];
      ++n;
    }
    // The run's first column goes to the host counted from 1.
    if (SetFieldColumns(table, int(first) + 1, n, run, false) != kFieldsOk) return;
    first += size_t(n);
  }
}

// A new area's selections, empty, of the kinds its modes ask for.
void ResetSelections(AreaRecord* a) {
  // There is one bit per row when rows can be selected; otherwise the block is released. Cell bits
  // exist only in cell mode 2, with rowCount times columnCount bits.
  if (a->rowSelectionMode) ResizeBitBlock(&a->selectionBits, a->rowCount);
  else ReleaseHandle(&a->selectionBits);
  if (a->cellSelectionMode == 2) ResizeBitBlock(&a->cellSelectionBits, a->rowCount * a->columnCount);
  else ReleaseHandle(&a->cellSelectionBits);
}

}  // namespace

PropertySet DefaultProperties() {
  static AreaRecord fresh;  // large; a new area's fields, filled once as its creation fills them
  static bool made = false;
  // The record is built on the first call only, through the initialisers a new area runs; later
  // calls reuse it.
  if (!made) {
    InitAreaRecord(&fresh, reinterpret_cast<const unsigned char*>(""));
    InitEntryState(&fresh);
    InitDragOptions(&fresh);
    made = true;
  }
  const AreaRecord& a = fresh;
  PropertySet s;
  // Array properties start as empty arrays of their kind, so a default set has no columns.
  for (int i = 0; i < kPropertyCount; ++i)
    if (kPropertyTable[i].kind == kPropIntegers || kPropertyTable[i].kind == kPropTexts)
      s.values[i].array = EmptyArray(kPropertyTable[i].kind);
  for (const LongField& f : kLongFields) Value(s, f.name).number = a.*f.field;
  for (const CharField& f : kCharLongs) Value(s, f.name).number = a.*f.field;
  for (const NameField& f : kMethods) Value(s, f.name).text = Text(a.*f.field);
  // The record keeps shown flags and the properties keep hide flags, so each is inverted in both
  // directions.
  Value(s, "grd_hide_vertical_scroll").number = a.verticalBarShown ? 0 : 1;
  Value(s, "grd_hide_horizontal_scroll").number = a.hScrollShown ? 0 : 1;
  // The record holds ten times the property's level: 30 is stored as 3, and ApplyProperties
  // multiplies it back.
  Value(s, "grd_cell_optimization").number = a.cellOptimization / 10;
  Value(s, "grd_entry_mode").number = EntryModeOf(&a);
  // The command key is a one-character text.
  Value(s, "grd_command_key").text = std::string(1, char(a.commandKey));
  Value(s, "grd_sort_editor_prompt").text = Text(a.sortEditorPrompt);
  // A zero decimal character leaves the text empty, and an empty text makes ApplyProperties keep
  // the area's own character.
  if (a.decimalCharacter) Value(s, "grd_decimal_character").text = std::string(1, char(a.decimalCharacter));
  return s;
}

void ApplyProperties(const PropertySet& s) {
  // The set is applied to whatever area is current.
  AreaRecord* a = CurrentArea();
  for (const LongField& f : kLongFields) a->*f.field = Clamp16(Value(s, f.name).number);
  for (const CharField& f : kCharLongs) a->*f.field = uint8_t(Value(s, f.name).number);
  for (const NameField& f : kMethods) ToCounted(Value(s, f.name).text, a->*f.field, 32, kMethodMax);
  a->verticalBarShown = Value(s, "grd_hide_vertical_scroll").number ? 0 : 1;
  a->hScrollShown = Value(s, "grd_hide_horizontal_scroll").number ? 0 : 1;
  // The kLongFields loop wrote these two fields unchecked. They are clamped afterwards: locked
  // columns to 0 through kMaxLockedColumns, scroll size to 0 through 30.
  a->lockedColumns = int16_t(std::clamp<int>(a->lockedColumns, 0, kMaxLockedColumns));
  a->scrollAreaSize = std::clamp<int16_t>(a->scrollAreaSize, 0, 30);
  // The level is clamped to 1 through 5 and stored times ten: 7 becomes 50 and 0 becomes 10.
  a->cellOptimization = int16_t(std::clamp<int32_t>(Value(s, "grd_cell_optimization").number, 1, 5) * 10);
  SetEntryMode(a, Value(s, "grd_entry_mode").number);
  // An empty command key or decimal character keeps the area's current one.
  if (const std::string& key = Value(s, "grd_command_key").text; !key.empty()) a->commandKey = uint8_t(key[0]);
  if (const std::string& c = Value(s, "grd_decimal_character").text; !c.empty()) a->decimalCharacter = uint8_t(c[0]);
  ToCounted(Value(s, "grd_sort_editor_prompt").text, a->sortEditorPrompt, sizeof a->sortEditorPrompt, kTextMax);
  Str255 pattern;
  ToCounted(Value(s, "grd_column_divider_pat").text, pattern, sizeof pattern, 255);
  // The pattern flag records whether the named pattern was found.
  a->columnDividerPatternSet = LookupPatternSpec(pattern, a->columnDividerPattern) ? 1 : 0;
  ToCounted(Value(s, "grd_row_divider_pat").text, pattern, sizeof pattern, 255);
  a->rowDividerPatternSet = LookupPatternSpec(pattern, a->rowDividerPattern) ? 1 : 0;
  // Without colour, no colour lookup runs and the area keeps its colours.
  const bool color = ColorAvailable();
  if (color)
    for (const ColorField& f : kAreaColors) ColorText(Value(s, f.name).text, &(a->*f.field));
  for (int set = 0; set < kDragCodeSets; ++set)
    for (int k = 0; k < kDragCodeProperties; ++k) {
      // Each property name is the set's name plus 1 to 3: set 0 with k 1 reads
      // cs_row_src_drag_code2.
      const std::string name = kDragCodeNames[set] + std::to_string(k + 1);
      ToCounted(Value(s, name.c_str()).text, a->dragCodes[set][k], 16, kDragCodeMax);
    }

  // The columns: array names from element 2 on, or fields, as many as the
  // header counts. Columns are counted whole while they are made; hidden
  // ones follow below.
  const size_t columns = std::min<size_t>(size_t(std::max<int16_t>(s.columns, 0)), kMaxColumns);
  // hiddenColumns is zeroed while columns are made, so every column counts; it is restored once
  // the columns exist.
  const int16_t hidden = a->hiddenColumns;
  a->hiddenColumns = 0;
  // A nonzero grd_arrays_or_fields makes field columns; otherwise the columns come from the named
  // arrays.
  if (Value(s, "grd_arrays_or_fields").number != 0) {
    SetFieldColumnsFrom(s, columns);
  } else {
    const auto& names = Value(s, "grd_column_arrays").array.texts;
    // Names start at element 2, and the number used is the smaller of the header's count and what
    // the array holds. With 3 columns and 10 elements, elements 2 to 4 are used.
    const size_t named = std::min(columns, names.size() > 2 ? names.size() - 2 : 0);
    if (named > 0) SetColumnsByName(std::vector<std::string>(names.begin() + 2, names.begin() + 2 + long(named)));
  }
  std::vector<ColumnLookups> lookups;
  // Each column's choice list is resolved before the column records are fetched, so no host lookup
  // runs while a column record pointer is held.
  for (int i = 0; i < TotalColumns(CurrentArea()); ++i) lookups.push_back(LookUpColumn(s, i));
  // The area is fetched again after the column commands and lookups.
  a = CurrentArea();
  const int total = TotalColumns(a);
  // Without column records no column properties apply, and the loop stops at the last column that
  // has a lookup.
  if (ColumnRecord* cols = Columns(a))
    for (int i = 0; i < std::min(total, int(lookups.size())); ++i)
      ApplyColumn(s, i, cols[i], ColumnArrays(a)[i].kind, lookups[size_t(i)], color);
  // Hidden columns as their command applies them, now that the columns exist.
  a->hiddenColumns = int16_t(std::clamp<int>(hidden, 0, std::max(total - 1, 0)));
  // columnCount counts only visible columns. Five columns with 7 hidden asked for keeps 4 hidden
  // and 1 visible, so any area with columns shows at least one.
  a->columnCount = int16_t(total - a->hiddenColumns);
  // Selections are rebuilt after columnCount is final, because the cell bits are sized from it.
  ResetSelections(a);
}

}  // namespace gridora
