// Reading and writing the parameters of a command: the host passes one
// pointer per declared parameter, each to the host's storage of it.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "host/plugin_abi.h"
#include "platform/core/mactypes.h"

namespace gridora {

struct CommandParams {
  void* params;
  void* result;

  void* at(int n) const { return params ? static_cast<void**>(params)[n] : nullptr; }
  int16_t i(int n) const { void* p = at(n); return p ? GetField<int16_t>(p, 0) : 0; }
  int32_t l(int n) const { void* p = at(n); return p ? GetField<int32_t>(p, 0) : 0; }
  // A counted string; an empty one when the parameter is missing.
  ConstStringPtr s(int n) const {
    void* p = at(n);
    return p ? static_cast<ConstStringPtr>(p) : reinterpret_cast<ConstStringPtr>("");
  }
  void* var(int n) const { return at(n); }
  void putI(int n, int16_t v) const { if (void* p = at(n)) PutField<int16_t>(p, 0, v); }
  void putL(int n, int32_t v) const { if (void* p = at(n)) PutField<int32_t>(p, 0, v); }
  void answer(int32_t v) const { if (result) PutField<int32_t>(result, 0, v); }
};

// Copies a counted string into a field of `room` bytes, cut to `max`
// characters (and to the room).
inline void StoreCounted(unsigned char* dst, int room, ConstStringPtr src, int max) {
  int n = src ? std::min<int>({src[0], max, room - 1}) : 0;
  dst[0] = uint8_t(n);
  if (n) std::memcpy(dst + 1, src + 1, size_t(n));
}

// 8..63 and the list commands this code owns; false when the selector is
// not one of them.
bool RunColumnCommand(int32_t selector, const CommandParams& p);
bool RunAreaOptionCommand(int32_t selector, const CommandParams& p);

// Invalidates the area's rectangle grown by 4 and asks for a new layout,
// unless the area waits for its first layout.
void RefreshArea(struct AreaRecord* a);

}  // namespace gridora
