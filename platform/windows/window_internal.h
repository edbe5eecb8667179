// The window record behind a window port. Not for the plug-ins.
#pragma once
#include <string>
#include <vector>

#include "platform/graphics/port_internal.h"
#include "platform/windows/windows.h"

struct WindowData {
  Rect content{};  // global
  std::string title;
  bool visible = true;
  bool goAway = false;
  int32_t refCon = 0;
  uint32_t native = 0;
  pixman_region32_t update;  // local coordinates
  pixman_region32_t savedVis;
  bool inUpdate = false;
  std::vector<Handle> controls;  // in creation order
  WindowData() {
    pixman_region32_init(&update);
    pixman_region32_init(&savedVis);
  }
  ~WindowData() {
    pixman_region32_fini(&update);
    pixman_region32_fini(&savedVis);
  }
};
