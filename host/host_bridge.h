// The plug-in side of the host bridge: every request a plug-in makes of the
// host goes through CallHost with a selector and a HostCallBlock.
//
// The host may run plug-in code again from inside a call (a method executed
// for the plug-in that calls another plug-in command). A plug-in registers the
// state that such a nested run may change (gridora's current area) with
// SetReentrySlot; CallHost saves it before the call and puts it back after.
#pragma once
#include <cstddef>
#include <cstdint>

#include "host/plugin_abi.h"

namespace hostbridge {

// A zeroed HostCallBlock on the caller's stack.
struct CallBlock {
  alignas(8) unsigned char bytes[hcb::kSize] = {};
  unsigned char* data() { return bytes; }
  template <class T>
  T get(int offset) const {
    return GetField<T>(bytes, offset);
  }
  template <class T>
  void put(int offset, T v) {
    PutField<T>(bytes, offset, v);
  }
  int16_t error() const { return get<int16_t>(hcb::error); }
  // The counted string at `offset` (name or text), cut to `room` - 1 bytes.
  void putString(int offset, const unsigned char* pstr, int room);
};

void SetHostCallback(HostCallbackProc proc);
HostCallbackProc HostCallback();

// Bytes that CallHost saves before each call and restores afterwards; then
// `restored` (when given) runs, to find again what the bytes refer to (a
// nested run may have moved a block they point into).
void SetReentrySlot(void* slot, size_t size, void (*restored)() = nullptr);

// Calls the host; without a callback nothing is called and the block's error
// field says -1.
void CallHost(int16_t selector, void* block);

// Host selectors used by more than one part of a plug-in.
struct HostInfo {
  int16_t error = -1;
  uint32_t flags = 0;
  uint16_t version = 0;            // low 16 bits as the host reports them
  unsigned char folder[256] = {};  // counted
};
HostInfo GetHostInfo();  // selector 56
// Version with the old hosts' offset taken out: below 0x600, 0x200 less.
uint16_t NormalizedHostVersion(uint16_t version);
// Selector 153: size in bytes of a host type; -1 when the host reports an error.
int32_t GetTypeSize(OSType type);
// Selector 91, asked only of hosts whose normalised version is 0x300 or more;
// 1 otherwise.
int16_t GetHostParameter91();
// Selector 80: the form page shown, 0 on error.
int16_t GetFormPage();

}  // namespace hostbridge
