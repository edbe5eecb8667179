// Opens arbitrary bytes as a resource fork and walks every resource, reading
// names, attributes, data and (for string lists) every entry.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/memory/handles.h"
#include "platform/resources/resfork.h"
#include "platform/resources/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<ResourceRecord> records;
  if (ParseResourceFork(data, size, &records) == noErr) {
    // What the parser accepts, the writer must be able to rebuild (unless ids
    // repeat, which the writer refuses), and the rebuild must parse the same.
    std::vector<uint8_t> image;
    if (BuildResourceFork(records, &image, nullptr)) {
      std::vector<ResourceRecord> again;
      if (ParseResourceFork(image.data(), image.size(), &again) != noErr || again.size() != records.size())
        __builtin_trap();
    }
  }

  int16_t ref = OpenResFileFromData(data, size);
  if (ref < 0) return 0;
  int16_t types = Count1Types();
  for (int16_t t = 1; t <= types; ++t) {
    ResType type = 0;
    Get1IndType(&type, t);
    int16_t count = Count1Resources(type);
    for (int16_t i = 1; i <= count; ++i) {
      Handle h = Get1IndResource(type, i);
      if (!h) continue;
      int16_t id = 0;
      ResType got = 0;
      Str255 name;
      GetResInfo(h, &id, &got, name);
      (void)GetNamedResource(type, name);
      volatile uint8_t sink = 0;
      const Size n = GetHandleSize(h);
      const char* p = DerefHandle(h);
      for (Size k = 0; k < n; ++k) sink = sink ^ uint8_t(p[k]);
      if (type == FourCC("STR#")) {
        Str255 s;
        for (int16_t k = 0; k <= 300; ++k) GetIndString(s, id, k);
      }
      ReleaseResource(h);
    }
  }
  CloseResFile(ref);
  return 0;
}
