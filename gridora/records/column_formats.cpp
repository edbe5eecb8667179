/*
 * Sets up column display formats. A column whose format is empty gets the default string for its
 * array kind. A boolean column's format is rewritten as two counted labels. A placeholder format
 * can be filled from a value.
 */
#include "gridora/records/column_formats.h"

#include <algorithm>
#include <cstring>

#include "gridora/records/plugin_globals.h"
#include "host/host_bridge.h"
#include "platform/resources/resources.h"

namespace gridora {
namespace {

// The longest default format copied into a column's format, in characters.
constexpr int kFormatMax = 81;
constexpr unsigned char kNonBreakingSpace = 202;

}  // namespace

void ApplyPlaceholderFormat(ConstStringPtr value, ConstStringPtr format, unsigned char* out) {
  out[0] = 0;
  if (!value || value[0] == 0 || !format) return;
  std::memcpy(out, format, size_t(format[0]) + 1);
  int next = value[0];
  // Walks the format right to left and gives each '#' the next value character from the end, then
  // non-breaking spaces once the value runs out. For example, value "42" with format "##-#"
  // becomes a non-breaking space, then "4-2".
  for (int i = out[0]; i >= 1; --i) {
    if (out[i] != '#') continue;
    out[i] = next >= 1 ? value[next--] : kNonBreakingSpace;
  }
}

void DefaultColumnFormat(AreaRecord* a, int column) {
  ColumnRecord& c = Columns(a)[column];
  int32_t kind = ColumnArrays(a)[column].kind;
  if (c.format[0] == 0) {
    int k = 0;
    // Each array kind maps to an entry from 1 to 6 in the plug-in's default format strings. Any
    // other kind keeps its empty format.
    switch (kind) {
      case kTypeIntegerArray: k = 1; break;
      case kTypeLongintArray: k = 2; break;
      case kTypeRealArray:
      case hostbridge::kKindReal8: k = 3; break;
      case kTypeBooleanArray: k = 4; break;
      case kTypeDateArray: k = 5; break;
      case kTypePictureArray: k = 6; break;
      default: break;
    }
    if (k) {
      PluginGlobals* g = Globals();
      Str255 s;
      // Outside a call there are no globals, so the string list id comes straight from the bundle
      // map's local id 4.
      GetIndString(s, g ? g->stringsId4 : LookupBundleId(FourCC("STR#"), 4), int16_t(k));
      c.format[0] = uint8_t(std::min<int>(s[0], kFormatMax));
      std::memcpy(c.format + 1, s + 1, c.format[0]);
    }
  }
  if (kind != kTypeBooleanArray) return;
  // Booleans keep two labels: the true label, then the false label.
  unsigned char src[82];
  std::memcpy(src, c.format, sizeof src);
  // Only the first ';' splits the labels. Later semicolons stay inside the false label.
  int n = src[0], split = 0;
  for (int i = 1; i <= n; ++i)
    if (src[i] == ';') {
      split = i;
      break;
    }
  unsigned char out[82] = {0};
  if (!split) {
    // Without a ';' the column gets the default True and False labels, whatever text it had.
    std::memcpy(out,
                "\x04True\x05"
                "False",
                11);
  } else {
    // For "Yes;No" (n = 6, split = 4), t = 3 and f = 2, giving a counted "Yes" followed by a
    // counted "No".
    int t = split - 1, f = n - split;
    out[0] = uint8_t(t);
    std::memcpy(out + 1, src + 1, size_t(t));
    out[1 + t] = uint8_t(f);
    std::memcpy(out + 2 + t, src + split + 1, size_t(f));
  }
  std::memcpy(c.format, out, sizeof out);
}

}  // namespace gridora
