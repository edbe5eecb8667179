/*
 * Maps the plug-in's local resource ids to real ids through the bundle map resource, and shows the
 * plug-in's alert with one message.
 */
#include "gridora/records/plugin_globals.h"

#include "platform/alerts/alerts.h"
#include "platform/bits/bits.h"
#include "platform/memory/handles.h"
#include "platform/resources/resources.h"

namespace gridora {

int16_t LookupBundleId(OSType type, int16_t localId) {
  static const unsigned char kBundleName[] = "\x13Gridora\xAA Pkg Bundle";
  Handle map = GetNamedResource(FourCC("4BNX"), kBundleName);
  if (!map) return 0;
  Size size = GetHandleSize(map);
  const auto* p = reinterpret_cast<const unsigned char*>(DerefHandle(map));
  if (!p || size < 2) return 0;
  int n = int16_t(ReadBE16(p));
  // The map is a big-endian count followed by 8-byte entries: type, local id, real id. The size
  // test stops before any entry the block does not wholly hold.
  for (int i = 0; i < n && 2 + (i + 1) * 8 <= size; ++i) {
    const unsigned char* e = p + 2 + i * 8;
    if (ReadBE32(e) == type && int16_t(ReadBE16(e + 4)) == localId) return int16_t(ReadBE16(e + 6));
  }
  return 0;
}


void ShowPluginAlert(const unsigned char* message) {
  static const unsigned char kEmpty[1] = {0};
  // The message fills the first alert parameter; the other three are set empty.
  ParamText(message, kEmpty, kEmpty, kEmpty);
  Alert(LookupBundleId(FourCC("ALRT"), 1));
}

}  // namespace gridora
