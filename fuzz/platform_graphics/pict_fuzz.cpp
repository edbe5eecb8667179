// Picture playback on outside bytes: any input draws or reports an error,
// never reads or writes out of bounds.
#include <cstddef>
#include <cstdint>

#include "fuzz/drawing_port.h"
#include "platform/pictures/pictures.h"
#include "platform/text/text.h"

namespace {
GWorldPtr world = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  world = MakeDrawingPort(Rect{0, 0, 64, 64});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  SetPort(world);
  Handle h = 0;
  if (PtrToHand(data, &h, Size(size)) != noErr) return 0;
  Rect frame;
  GetPictureFrame(h, &frame);
  Rect dst{-8, -8, 72, 72};
  DrawPicture(h, &dst);
  Rect small{10, 10, 26, 26};
  PlotCIconData(&small, data, size);
  DisposeHandle(h);
  return 0;
}
