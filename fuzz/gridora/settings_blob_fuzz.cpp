// Restores arbitrary bytes as a settings blob. What is accepted must save,
// restore into a fresh area and save again to the same bytes.
#include <cstdlib>
#include <cstring>

#include "fuzz/gridora/fuzz_area.h"
#include "gridora/state/settings_blob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gridora;
  Handle first = NewFuzzArea(3);
  if (RestoreAreaSettings(data, size)) {
    Handle saved = 0;
    if (!SaveAreaSettings(CurrentArea(), &saved)) std::abort();
    Handle second = NewFuzzArea(3);
    HLock(saved);
    if (!RestoreAreaSettings(DerefHandle(saved), size_t(GetHandleSize(saved)))) std::abort();
    Handle again = 0;
    if (!SaveAreaSettings(CurrentArea(), &again)) std::abort();
    if (GetHandleSize(again) != GetHandleSize(saved) ||
        std::memcmp(DerefHandle(again), DerefHandle(saved), size_t(GetHandleSize(saved))) != 0)
      std::abort();
    DisposeHandle(again);
    DisposeHandle(saved);
    DisposeFuzzArea(second);
  }
  DisposeFuzzArea(first);
  return 0;
}
