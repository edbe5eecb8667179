// The areas of the running process: the drop area's record, which handles
// are live grid or drop areas, the registry in the plug-in's globals, the
// check of a command's area argument, and making another area current for a
// while.
#pragma once
#include <cstdint>

#include "gridora/records/area_record.h"

namespace gridora {

// The drop area's record.
struct DropAreaRecord {
  OSType tag;  // 'GRDZ'
  void* window;
  Rect rect;
  int16_t hostValue;
  int16_t highlighted;
  int16_t acceptable;
  unsigned char codes[10][16];
  int16_t option1;
  int16_t option2;
};

// Whether a handle is a live grid area's record, or a drop area's.
bool IsGridArea(Handle h);
bool IsDropArea(Handle h);

// The registry of the running process's globals.
bool RegisterArea(Handle area);
void UnregisterArea(Handle area);
bool IsRegistered(Handle area);

// While it lives, grid area h is the current area with its record and its
// column block locked; afterwards the locks and the area current before come
// back. For work on another area than the one an event came to (a drop
// target, an area a moved row goes to).
class AreaFocus {
 public:
  explicit AreaFocus(Handle h);
  ~AreaFocus();
  AreaFocus(const AreaFocus&) = delete;
  AreaFocus& operator=(const AreaFocus&) = delete;

 private:
  CurrentAreaState outer_;
  Handle area_, columns_;
  int8_t areaState_, columnState_;
};

// Results of the area-argument check.
enum AreaCheckResult : int16_t {
  kAreaValid = 0,
  kAreaNotABlock = 2,
  kAreaNotAGrid = 3,
  kAreaSibling = 4,
};
AreaCheckResult CheckArea(uint32_t ref);

}  // namespace gridora
