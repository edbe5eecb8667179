// A picture pasted from the clipboard into a picture cell, then drawn in the
// cell by the column's display mode: any bytes on the clipboard's 'PICT'
// entry, any display mode and cell size. Input: the display mode byte, the
// cell's width and height bytes, then the picture.
#include <cstdlib>
#include <string>

#include "fuzz/drawing_port.h"
#include "gridora/paint/paint.h"
#include "platform/clipboard/scrap.h"
#include "platform/graphics/quickdraw.h"
#include "platform/memory/handles.h"
#include "platform/text/text.h"

namespace {
GWorldPtr world = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  world = MakeDrawingPort(Rect{0, 0, 64, 64});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > (1u << 20)) return 0;
  SetPort(world);
  ZeroScrap();
  if (PutScrap(int32_t(size - 3), FourCC("PICT"), data + 3) != noErr) std::abort();
  // As the picture entry pastes: into a new block, which becomes the cell's.
  Handle picture = NewHandle(0);
  if (GetScrap(picture, FourCC("PICT"), nullptr) != int32_t(size - 3)) std::abort();
  const std::string mode = std::to_string(data[0] % 8);
  unsigned char format[8];
  format[0] = uint8_t(mode.size());
  mode.copy(reinterpret_cast<char*>(format + 1), mode.size());
  const Rect cell{2, 2, int16_t(2 + data[2] % 80), int16_t(2 + data[1] % 80)};
  gridora::DrawPictureInCell(picture, cell, format);
  DisposeHandle(picture);
  return 0;
}
