// Parses arbitrary bytes as a property blob. What is accepted must write back
// to a blob that parses and writes the same, and must apply to a new area.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz/gridora/fuzz_area.h"
#include "gridora/state/property_blob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gridora;
  auto set = std::make_unique<PropertySet>();
  if (!ParsePropertyBlob(data, size, set.get())) return 0;
  Handle written = WritePropertyBlob(*set);
  if (!written) std::abort();
  HLock(written);
  auto again = std::make_unique<PropertySet>();
  if (!ParsePropertyBlob(DerefHandle(written), size_t(GetHandleSize(written)), again.get())) std::abort();
  Handle rewritten = WritePropertyBlob(*again);
  if (!rewritten || GetHandleSize(rewritten) != GetHandleSize(written) ||
      std::memcmp(DerefHandle(rewritten), DerefHandle(written), size_t(GetHandleSize(written))) != 0)
    std::abort();
  DisposeHandle(rewritten);
  DisposeHandle(written);

  Handle area = NewFuzzArea(0);
  ApplyProperties(*set);
  DisposeFuzzArea(area);
  return 0;
}
