// What the form editor shows in place of a grid area: a pixel ruler along the
// top, the object's name and size, the plug-in's name and version and, when
// the object is larger than 150 x 80 pixels, mock scroll bars along its right
// and bottom edges.
#pragma once
#include "platform/core/mactypes.h"

namespace gridora {

// Draws into the current port; `name` is counted. The port's pen, font and
// colours are the caller's to restore.
void DrawDesignPlaceholder(const Rect* r, const unsigned char* name);
// A drop area's: its rectangle erased and framed, its name inside the top
// left corner.
void DrawDropAreaPlaceholder(const Rect* r, const unsigned char* name);

}  // namespace gridora
