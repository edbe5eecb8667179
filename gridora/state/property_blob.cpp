/*
 * Reads and writes the property blob by walking kPropertyTable in order, so a property's table
 * position is both its place in the blob and its slot in PropertySet::values. ParsePropertyBlob
 * checks the header and then has ReadProperty decode each value by its kind. For arrays,
 * ReadArrayHead bounds the element count by the bytes left before any vector is sized.
 * WritePropertyBlob emits the same sequence through WriteProperty, which takes each array's count
 * from its vector, not from PropertyArray::count. PropertyIndex maps a dialog variable's name to
 * its table position.
 */
#include "gridora/state/property_blob.h"

#include <algorithm>
#include <cstring>

#include "gridora/records/color_lookup.h"
#include "gridora/state/blob_io.h"
#include "host/plugin_abi.h"
#include "platform/memory/handles.h"

namespace gridora {

// Entry order is the blob order and each index is a slot in PropertySet::values, so inserting or
// reordering entries changes the layout while the version check still passes.
const PropertyInfo kPropertyTable[kPropertyCount] = {
    {"grd_arrays_or_fields", kPropLong},
    {"grd_column_arrays", kPropTexts},
    {"grd_main_table", kPropLong},
    {"grd_column_tables", kPropIntegers},
    {"grd_column_fields", kPropIntegers},
    {"grd_column_widths", kPropIntegers},
    {"grd_column_formats", kPropTexts},
    {"grd_column_list_justification", kPropIntegers},
    {"grd_column_head_justification", kPropIntegers},
    {"grd_column_foot_justification", kPropIntegers},
    {"grd_use_pict_height", kPropIntegers},
    {"grd_column_list_fonts", kPropTexts},
    {"grd_column_list_sizes", kPropIntegers},
    {"grd_column_list_styles", kPropIntegers},
    {"grd_column_headers", kPropTexts},
    {"grd_column_header_fonts", kPropTexts},
    {"grd_column_header_sizes", kPropIntegers},
    {"grd_column_header_styles", kPropIntegers},
    {"grd_column_header_font_colors", kPropTexts},
    {"grd_column_list_font_colors", kPropTexts},
    {"grd_column_footer_font_colors", kPropTexts},
    {"grd_column_header_back_colors", kPropTexts},
    {"grd_column_list_back_colors", kPropTexts},
    {"grd_column_footer_back_colors", kPropTexts},
    {"grd_column_footers", kPropTexts},
    {"grd_column_footer_fonts", kPropTexts},
    {"grd_column_footer_sizes", kPropIntegers},
    {"grd_column_footer_styles", kPropIntegers},
    {"grd_column_enterability_modes", kPropIntegers},
    {"grd_column_enterable_popups", kPropTexts},
    {"grd_column_enterable_filters", kPropTexts},
    {"grd_column_boolean_controls", kPropIntegers},
    {"grd_row_selection_mode", kPropLong},
    {"grd_no_selection", kPropLong},
    {"grd_row_move_with_data", kPropLong},
    {"grd_disable_row_highlight", kPropLong},
    {"grd_column_resize", kPropLong},
    {"grd_in_during", kPropLong},
    {"grd_allow_column_lock", kPropLong},
    {"grd_hide_columns", kPropLong},
    {"grd_display_pixel_width", kPropLong},
    {"grd_hide_headers", kPropLong},
    {"grd_area_selected_mode", kPropLong},
    {"grd_command_key", kPropText},
    {"grd_show_footers", kPropLong},
    {"grd_use_modern_look", kPropLong},
    {"grd_include_hidden_columns", kPropLong},
    {"grd_field_delimiter", kPropLong},
    {"grd_record_delimiter", kPropLong},
    {"grd_field_wrapper", kPropLong},
    {"grd_hide_vertical_scroll", kPropLong},
    {"grd_hide_horizontal_scroll", kPropLong},
    {"grd_lock_columns", kPropLong},
    {"grd_column_divider_pat", kPropText},
    {"grd_column_divider_color", kPropText},
    {"grd_row_divider_pat", kPropText},
    {"grd_row_divider_color", kPropText},
    {"grd_sort_in_during", kPropLong},
    {"grd_allow_user_sort", kPropLong},
    {"grd_sort_editor", kPropLong},
    {"grd_sort_editor_prompt", kPropText},
    {"grd_show_sort_order", kPropLong},
    {"grd_show_sort_dir_indicator", kPropLong},
    {"grd_header_lines", kPropLong},
    {"grd_header_padding", kPropLong},
    {"grd_row_lines", kPropLong},
    {"grd_row_padding", kPropLong},
    {"grd_footer_lines", kPropLong},
    {"grd_footer_padding", kPropLong},
    {"grd_on_entry_method", kPropText},
    {"grd_on_exit_method", kPropText},
    {"grd_entry_mode", kPropLong},
    {"grd_allow_return", kPropLong},
    {"grd_display_seconds", kPropLong},
    {"grd_arrow_keys", kPropLong},
    {"grd_enter_key_mapping", kPropLong},
    {"grd_decimal_character", kPropText},
    {"grd_use_modern_popup", kPropLong},
    {"grd_cell_selection_mode", kPropLong},
    {"grd_cell_move_with_data", kPropLong},
    {"grd_cell_optimization", kPropLong},
    {"cs_row_src_drag_code1", kPropText},
    {"cs_row_src_drag_code2", kPropText},
    {"cs_row_src_drag_code3", kPropText},
    {"cs_column_src_drag_code1", kPropText},
    {"cs_column_src_drag_code2", kPropText},
    {"cs_column_src_drag_code3", kPropText},
    {"cs_cell_src_drag_code1", kPropText},
    {"cs_cell_src_drag_code2", kPropText},
    {"cs_cell_src_drag_code3", kPropText},
    {"cs_row_dest_drag_code1", kPropText},
    {"cs_row_dest_drag_code2", kPropText},
    {"cs_row_dest_drag_code3", kPropText},
    {"cs_column_dest_drag_code1", kPropText},
    {"cs_column_dest_drag_code2", kPropText},
    {"cs_column_dest_drag_code3", kPropText},
    {"cs_cell_dest_drag_code1", kPropText},
    {"cs_cell_dest_drag_code2", kPropText},
    {"cs_cell_dest_drag_code3", kPropText},
    {"grd_drag_with_option_key", kPropLong},
    {"grd_scroll_area_size", kPropLong},
    {"grd_multi_row_drag", kPropLong},
    {"grd_row_drag_highlight", kPropLong},
    {"grd_on_area_entry_method", kPropText},
    {"grd_on_area_exit_method", kPropText},
    {"grd_upper_right_color", kPropText},
    {"grd_next_to_footer_color", kPropText},
    {"grd_lower_left_color", kPropText},
    {"grd_lower_right_color", kPropText},
};

// A linear scan comparing whole names that returns the first match; for example
// "grd_column_widths" gives 5.
int PropertyIndex(const char* name) {
  for (int i = 0; i < kPropertyCount; ++i)
    if (std::strcmp(kPropertyTable[i].name, name) == 0) return i;
  return -1;
}

namespace {

// The version WritePropertyBlob writes and the only one ParsePropertyBlob accepts.
constexpr int16_t kVersion = 3;

void PutText(BlobWriter* w, const std::string& s) {
  // Longer text is cut: a 300-byte string is stored as length 255 followed by its first 255 bytes,
  // so it does not come back whole.
  const size_t n = std::min<size_t>(s.size(), 255);
  Put8(w, uint8_t(n));
  PutRaw(w, s.data(), Size(n));
}

std::string GetText(BlobReader* r) {
  const size_t n = Get8(r);
  // The string is sized from the length byte first so GetRaw can fill it in place.
  std::string s(n, '\0');
  GetRaw(r, s.data(), n);
  return s;
}

// An array's elements cannot outnumber the bytes left for them: each takes at
// least `least` bytes. Checked before anything is reserved for them.
bool ReadArrayHead(BlobReader* r, PropertyArray* a, bool texts, size_t least) {
  // Read in blob order; only text arrays carry the element-size field.
  a->kind = Get8(r);
  a->count = Get32(r);
  a->selected = Get16(r);
  if (texts) a->elementSize = Get16(r);
  // One check covers every header read, since the reader records any failure.
  if (r->failed || a->count < 0) return false;
  // count is the last index, so element 0 adds one: count 0 still means one element.
  const size_t elements = size_t(a->count) + 1;
  // For example, an integer array (least 2) claiming count 999 with 1500 bytes left needs 1000 >
  // 750 elements, so it is rejected before resize allocates.
  if (elements > (r->size - r->offset) / least) return false;
  return true;
}

// Fills only the member of *v that matches kind; the other members keep whatever they held.
bool ReadProperty(BlobReader* r, PropertyKind kind, PropertyValue* v) {
  switch (kind) {
    case kPropLong: v->number = Get32(r); break;
    case kPropText: v->text = GetText(r); break;
    case kPropIntegers: {
      PropertyArray& a = v->array;
      if (!ReadArrayHead(r, &a, false, 2)) return false;
      a.numbers.resize(size_t(a.count) + 1);
      for (int16_t& n : a.numbers) n = Get16(r);
      break;
    }
    case kPropTexts: {
      PropertyArray& a = v->array;
      if (!ReadArrayHead(r, &a, true, 1)) return false;
      a.texts.resize(size_t(a.count) + 1);
      for (std::string& t : a.texts) t = GetText(r);
      break;
    }
  }
  // Longs and texts are checked only here, through the reader's failed flag.
  return !r->failed;
}

void WriteProperty(BlobWriter* w, PropertyKind kind, const PropertyValue& v) {
  switch (kind) {
    case kPropLong: Put32(w, v.number); return;
    case kPropText: PutText(w, v.text); return;
    case kPropIntegers:
    case kPropTexts: {
      const PropertyArray& a = v.array;
      const bool texts = kind == kPropTexts;
      // An empty vector gives -1; a.count is not used.
      const int32_t count = int32_t(texts ? a.texts.size() : a.numbers.size()) - 1;
      Put8(w, a.kind);
      // For example, an empty vector is written as count 0 with one padding element (0 or an empty
      // text), which a reader takes as one element; three numbers give count 2 and elements 0..2.
      Put32(w, std::max(count, 0));
      Put16(w, a.selected);
      if (texts) Put16(w, a.elementSize);
      for (int32_t i = 0; i <= std::max(count, 0); ++i) {
        if (texts) PutText(w, i <= count ? a.texts[size_t(i)] : std::string());
        else Put16(w, i <= count ? a.numbers[size_t(i)] : int16_t(0));
      }
      return;
    }
  }
}

}  // namespace

// out->columns is set before the header check, and values are read straight into out, so a false
// return can leave earlier slots changed.
bool ParsePropertyBlob(const void* bytes, size_t size, PropertySet* out) {
  BlobReader r = ReadBlob(bytes, size);
  const int32_t tag = Get32(&r);
  const int16_t version = Get16(&r);
  out->columns = Get16(&r);
  // The tag is compared as a 32-bit value with kAreaTag, matching the four bytes WritePropertyBlob
  // puts.
  if (r.failed || tag != int32_t(kAreaTag) || version != kVersion) return false;
  for (int i = 0; i < kPropertyCount; ++i)
    if (!ReadProperty(&r, kPropertyTable[i].kind, &out->values[i])) return false;
  return true;
}

Handle WritePropertyBlob(const PropertySet& set) {
  BlobWriter w;
  // The starting capacity: 5 columns give 6 * 300 + 2300 = 4100 bytes, and negative counts are
  // taken as 0. On failure, 0 is returned with nothing written.
  if (!BeginBlob(&w, Size(std::max<int>(set.columns, 0) + 1) * 300 + 2300)) return 0;
  PutRaw(&w, "GRD ", 4);
  Put16(&w, kVersion);
  Put16(&w, set.columns);
  // Each value is written by its table kind in table order, mirroring ParsePropertyBlob.
  for (int i = 0; i < kPropertyCount; ++i) WriteProperty(&w, kPropertyTable[i].kind, set.values[i]);
  return FinishBlob(&w);
}

}  // namespace gridora
