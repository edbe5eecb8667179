// The off-screen port that fuzz targets which draw share: a 32-bit world of
// the given bounds, made current, with the fonts looked up once before any
// input is timed (the first text drawn in a process looks the fonts up,
// which is slow on a busy machine).
#pragma once

#include "platform/graphics/quickdraw.h"
#include "platform/text/text.h"

inline GWorldPtr MakeDrawingPort(Rect bounds) {
  GWorldPtr world = nullptr;
  NewGWorld(&world, 32, &bounds);
  SetPort(world);
  DrawText("Aa", 0, 2);
  return world;
}
