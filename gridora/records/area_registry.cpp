/*
 * Keeps the process's grid areas in a fixed array of handle slots in the plug-in's globals,
 * recognises area and drop-area blocks by their size and leading tag, and classifies a raw area
 * reference. AreaFocus saves the current area and both blocks' lock states, locks the blocks, and
 * restores all of it when destroyed, so focuses nest in stack order.
 */
#include "gridora/records/area_registry.h"

#include <algorithm>
#include <iterator>

#include "gridora/records/plugin_globals.h"
#include "platform/memory/handles.h"

namespace gridora {

bool IsGridArea(Handle h) {
  if (!h || !IsValidHandle(h) || GetHandleSize(h) < AreaBlockSize(0)) return false;
  return GetField<OSType>(DerefHandle(h), 0) == kAreaTag;
}

bool IsDropArea(Handle h) {
  if (!h || !IsValidHandle(h) || GetHandleSize(h) < Size(sizeof(DropAreaRecord))) return false;
  return GetField<OSType>(DerefHandle(h), 0) == kDropAreaTag;
}

bool RegisterArea(Handle area) {
  PluginGlobals* g = Globals();
  if (!g) return false;
  // The first empty slot takes the handle; the result is false without globals or with every slot
  // full. Duplicates are not checked.
  for (Handle& slot : g->areas)
    if (!slot) {
      slot = area;
      return true;
    }
  return false;
}

void UnregisterArea(Handle area) {
  PluginGlobals* g = Globals();
  if (!g) return;
  for (Handle& slot : g->areas)
    if (slot == area) {
      slot = 0;
      return;
    }
}

bool IsRegistered(Handle area) {
  PluginGlobals* g = Globals();
  return g && std::find(std::begin(g->areas), std::end(g->areas), area) != std::end(g->areas);
}

// outer_ is read before SetCurrentArea replaces the current area.
AreaFocus::AreaFocus(Handle h) : outer_(gCurrentArea), area_(h), areaState_(HGetState(h)) {
  HLock(h);
  SetCurrentArea(h);
  columns_ = CurrentArea()->columnBlock;
  columnState_ = columns_ ? HGetState(columns_) : 0;
  if (columns_) HLock(columns_);
}

AreaFocus::~AreaFocus() {
  // The block may have been replaced while the area was current.
  if (columns_ && IsValidHandle(columns_)) HSetState(columns_, columnState_);
  HSetState(area_, areaState_);
  gCurrentArea = outer_;
  if (outer_.handle && IsValidHandle(outer_.handle)) SetCurrentArea(outer_.handle);
}

AreaCheckResult CheckArea(uint32_t ref) {
  if (ref == 0) return kAreaNotABlock;
  // Its result is unused; only the MemError it leaves is used to reject a reference that is not a
  // block.
  HGetState(ref);
  if (MemError() != noErr) return kAreaNotABlock;
  Size size = GetHandleSize(ref);
  const char* p = DerefHandle(ref);
  // A null pointer or a block shorter than a tag has nothing to read, so it counts as no grid.
  if (!p || size < Size(sizeof(OSType))) return kAreaNotAGrid;
  OSType tag = GetField<OSType>(p, 0);
  if (tag == kAreaTag) {
    // A block too short for the record cannot be one, whatever it starts with.
    return size >= AreaBlockSize(0) ? kAreaValid : kAreaNotAGrid;
  }
  return tag == kSiblingAreaTag ? kAreaSibling : kAreaNotAGrid;
}

}  // namespace gridora
