// Named colours, patterns and fonts of the column and area commands, looked
// up in the host-side resource file through the bundle map.
#pragma once
#include <cstdint>

#include "platform/core/mactypes.h"

namespace gridora {

// Whether colour drawing is available to the running process.
bool ColorAvailable();

// A colour given as (name, number): a name from the colour-name list picks
// its entry of the plug-in palette; otherwise a number of 1 or more picks
// entry number - 1 of the host palette. Returns false (and leaves *out
// alone) when neither applies or the entry does not exist.
bool LookupColorSpec(ConstStringPtr name, int16_t number, RGBColor* out);
// A divider pattern by name; false when the name is not in the list.
bool LookupPatternSpec(ConstStringPtr name, uint8_t pattern[8]);
// A font name: its number, or false when the name is not accepted (unknown,
// or number 0 under another name than the system font's).
bool LookupFontSpec(ConstStringPtr name, int16_t* font);

// Entry `index` (0-based) of a palette resource's data; false when missing.
bool PaletteEntry(int16_t palettId, int index, RGBColor* out);

}  // namespace gridora
