/*
 * Holds the host callback and the reentry slot in file-level globals and sends every request
 * through CallHost. CallHost copies the slot's bytes before the call, writes them back after it
 * and then runs the registered hook. The request helpers each fill a zeroed CallBlock, call the
 * host and read their answers from that same block.
 */
#include "host/host_bridge.h"

#include <algorithm>
#include <vector>

#include "platform/memory/address_tokens.h"

namespace hostbridge {
namespace {
HostCallbackProc gCallback = nullptr;
void* gSlot = nullptr;
size_t gSlotSize = 0;
void (*gRestored)() = nullptr;
}  // namespace

// The length is cut to room - 1 so the length byte and the text fit in room bytes; a null pstr
// writes length 0.
void CallBlock::putString(int offset, const unsigned char* pstr, int room) {
  int n = pstr ? std::min<int>(pstr[0], room - 1) : 0;
  bytes[offset] = uint8_t(n);
  if (n) std::memcpy(bytes + offset + 1, pstr + 1, size_t(n));
}

void SetHostCallback(HostCallbackProc proc) { gCallback = proc; }
HostCallbackProc HostCallback() { return gCallback; }

void SetReentrySlot(void* slot, size_t size, void (*restored)()) {
  gSlot = slot;
  // Without a slot the size and hook are cleared, so CallHost copies nothing and calls no hook.
  gSlotSize = slot ? size : 0;
  gRestored = slot ? restored : nullptr;
}

void CallHost(int16_t selector, void* block) {
  if (!gCallback) {
    PutField<int16_t>(block, hcb::error, -1);
    return;
  }
  // Small fixed state; a vector keeps it general for any registered size.
  std::vector<unsigned char> saved(static_cast<unsigned char*>(gSlot),
                                   static_cast<unsigned char*>(gSlot) + gSlotSize);
  gCallback(selector, block);
  // The saved bytes overwrite whatever the nested run left, and only then does the hook run, so it
  // sees the restored state.
  if (gSlotSize) std::memcpy(gSlot, saved.data(), gSlotSize);
  if (gRestored) gRestored();
}

HostInfo GetHostInfo() {
  CallBlock b;
  CallHost(kHostInfo, b.data());
  HostInfo info;
  info.error = b.error();
  if (info.error == 0) {
    info.flags = b.get<uint32_t>(hcb::arg1);
    info.version = uint16_t(b.get<uint32_t>(hcb::arg2) & 0xFFFF);
    std::memcpy(info.folder, b.bytes + hcb::name, 256);
  }
  return info;
}

// For example 0x0500 becomes 0x0300, while 0x0650 stays as it is.
uint16_t NormalizedHostVersion(uint16_t version) { return version < 0x600 ? uint16_t(version - 0x200) : version; }

int32_t GetTypeSize(OSType type) {
  CallBlock b;
  b.put<uint32_t>(hcb::longValue, type);
  CallHost(kHostTypeSize, b.data());
  if (b.error() != 0) return -1;
  return b.get<int16_t>(hcb::shortValue);
}

int16_t GetHostParameter91() {
  HostInfo info = GetHostInfo();
  // Versions below 0x200 wrap to large values when normalised; treat them as old.
  if (info.error != 0 || info.version < 0x200 || NormalizedHostVersion(info.version) < 0x300) return 1;
  CallBlock b;
  CallHost(kHostParameter91, b.data());
  return int16_t(b.get<uint32_t>(hcb::arg1) & 0xFFFF);
}

int16_t GetFormPage() {
  CallBlock b;
  CallHost(kHostFormPage, b.data());
  if (b.error() != 0) return 0;
  return int16_t(b.get<int32_t>(hcb::arg1));
}

}  // namespace hostbridge
