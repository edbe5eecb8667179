/*
 * Resolves names to colours, patterns and fonts through string lists and palette and pattern
 * resources whose ids come from LookupBundleId. A name's 1-based position in a list indexes the
 * data, while numbered colours go straight to a host palette. Resource data is read as big-endian
 * 16-bit fields, and offsets are checked against the block size.
 */
#include "gridora/records/color_lookup.h"

#include "gridora/records/area_record.h"
#include "gridora/records/plugin_globals.h"
#include "platform/graphics/quickdraw.h"
#include "platform/memory/handles.h"
#include "platform/resources/resources.h"
#include "platform/strings/macroman.h"
#include "platform/strings/pstrings.h"
#include "platform/text/text.h"

namespace gridora {
namespace {

// A palette has a 16-byte header whose first 16-bit field is the entry count; each 16-byte entry
// begins with red, green and blue.
constexpr int kPaletteHead = 16;
constexpr int kPaletteEntry = 16;

uint16_t Big16(const unsigned char* p) { return uint16_t((p[0] << 8) | p[1]); }

// 1-based entry of `name` in a string list, compared without regard to case
// or diacritics; 0 when absent (the list ends at its first empty entry).
int FindName(int16_t listId, ConstStringPtr name) {
  if (!name || name[0] == 0 || listId == 0) return 0;
  // The search gives up after entry 999.
  for (int16_t k = 1; k < 1000; ++k) {
    Str255 entry;
    GetIndString(entry, listId, k);
    if (entry[0] == 0) return 0;
    if (EqualString(entry, name, false, false)) return k;
  }
  return 0;
}

}  // namespace

bool ColorAvailable() {
  PluginGlobals* g = Globals();
  // Without globals, the graphics system is asked directly.
  return g ? g->hasColor != 0 : HasColorQD();
}

bool PaletteEntry(int16_t palettId, int index, RGBColor* out) {
  if (index < 0) return false;
  Handle h = GetResource(FourCC("pltt"), palettId);
  if (!h) return false;
  Size n = GetHandleSize(h);
  auto* p = static_cast<const unsigned char*>(static_cast<void*>(DerefHandle(h)));
  if (!p || n < kPaletteHead) return false;
  int count = Big16(p);
  // Example: index 2 needs 16 + 3 * 16 = 64 bytes.
  if (index >= count || Size(kPaletteHead + (index + 1) * kPaletteEntry) > n) return false;
  const unsigned char* e = p + kPaletteHead + index * kPaletteEntry;
  *out = RGBColor{Big16(e), Big16(e + 2), Big16(e + 4)};
  return true;
}

bool LookupColorSpec(ConstStringPtr name, int16_t number, RGBColor* out) {
  if (name && name[0]) {
    int k = FindName(LookupBundleId(FourCC("STR#"), 2), name);
    // A listed name picks palette entry k - 1. An unlisted name fails even when a number is given.
    if (k) return PaletteEntry(LookupBundleId(FourCC("pltt"), 1), k - 1, out);
    return false;
  }
  if (number >= 1) {
    // Palette 1010 is used when it exists, otherwise palette 2000.
    if (GetResource(FourCC("pltt"), 1010)) return PaletteEntry(1010, number - 1, out);
    return PaletteEntry(2000, number - 1, out);
  }
  return false;
}

bool LookupPatternSpec(ConstStringPtr name, uint8_t pattern[8]) {
  int k = FindName(LookupBundleId(FourCC("STR#"), 3), name);
  if (!k) return false;
  Handle h = GetResource(FourCC("PAT#"), LookupBundleId(FourCC("PAT#"), 1));
  if (!h) return false;
  Size n = GetHandleSize(h);
  auto* p = static_cast<const unsigned char*>(static_cast<void*>(DerefHandle(h)));
  // k is 1-based and checked against the count at offset 0; pattern k fills bytes 2 + (k - 1) * 8
  // to 2 + k * 8 - 1.
  if (!p || n < 2 || k > Big16(p) || Size(2 + k * 8) > n) return false;
  for (int i = 0; i < 8; ++i) pattern[i] = p[2 + (k - 1) * 8 + i];
  return true;
}

bool LookupFontSpec(ConstStringPtr name, int16_t* font) {
  if (!name) return false;
  int16_t number = 0;
  if (!PlatformFontLookup(name, &number)) return false;
  // A result of 0 is accepted only when the name matches font 0's own name, ignoring case.
  if (number == 0) {
    Str255 system;
    GetFontName(0, system);
    if (!EqualString(system, name, false, false)) return false;
  }
  *font = number;
  return true;
}

}  // namespace gridora
