// Arbitrary bytes as an AppleDouble companion: the parser must reject damage
// without reading outside the buffer, and whatever it accepts must survive a
// rewrite unchanged.
#include <cstdlib>
#include <cstring>

#include "platform/files/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Copy into an exact-size heap block so any over-read is caught.
  uint8_t* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
  if (size) std::memcpy(copy, data, size);
  AppleDoubleData parsed;
  OSErr err = ParseAppleDouble(copy, size, &parsed);
  std::free(copy);
  if (err != noErr) return 0;

  std::vector<uint8_t> rebuilt = BuildAppleDouble(parsed);
  AppleDoubleData again;
  if (ParseAppleDouble(rebuilt.data(), rebuilt.size(), &again) != noErr) std::abort();
  if (again.resourceFork != parsed.resourceFork || again.hasDates != parsed.hasDates ||
      std::memcmp(again.finderInfo, parsed.finderInfo, 32) != 0 || again.finderInfoTail != parsed.finderInfoTail ||
      again.realName != parsed.realName || again.others.size() != parsed.others.size())
    std::abort();
  if (parsed.hasDates && (again.createDate != parsed.createDate || again.modifyDate != parsed.modifyDate ||
                          again.backupDate != parsed.backupDate || again.accessDate != parsed.accessDate))
    std::abort();
  return 0;
}
