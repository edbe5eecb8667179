// Stored property blocks and settings blobs as a script reaches them: through
// the plug-in's entry point, with a small host behind it. An area is made from
// stored properties (the first part of the input), given three columns over
// host arrays, then restores a settings blob (the rest), saves and restores
// what it saved, and goes away. Nothing may read or write out of bounds, and
// every block the plug-in made for the area goes away with it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gridora/frame/frame.h"
#include "gridora/records/area_record.h"
#include "host/plugin_abi.h"
#include "platform/events/events.h"
#include "platform/graphics/quickdraw.h"
#include "platform/memory/address_tokens.h"
#include "platform/memory/handles.h"

namespace {

// The host answers what the plug-in asks at initialisation; every other
// request is refused, as by a host without the feature.
void Host(int16_t selector, void* block) {
  auto* b = static_cast<unsigned char*>(block);
  PutField<int16_t>(b, hcb::error, 0);
  switch (selector) {
    case 56:
      PutField<uint32_t>(b, hcb::arg1, 0);
      PutField<uint32_t>(b, hcb::arg2, 0x700);
      std::memcpy(b + hcb::name, "\x04Host", 5);
      break;
    case 153: PutField<int16_t>(b, hcb::shortValue, 8); break;
    case 91: PutField<uint32_t>(b, hcb::arg1, 5); break;
    default: PutField<int16_t>(b, hcb::error, -1); break;
  }
}

Handle gData = 0;

}  // namespace

// The plug-in started once, drawing into an off-screen port.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  GWorldPtr world = nullptr;
  Rect bounds{0, 0, 200, 300};
  NewGWorld(&world, 32, &bounds);
  SetGWorld(world);
  unsigned char block[kInitBlockSize] = {};
  PutField<int32_t>(block, kInitInterfaceLevel, 20);
  PutField<uint32_t>(block, kInitHostCallback, NewAddressToken(reinterpret_cast<void*>(&Host)));
  gridora::GridoraEntry(-1, block, &gData, nullptr);
  return 0;
}

namespace {

// A host array variable record of `count` elements of `size` bytes.
struct HostArray {
  unsigned char record[kVarRecordSize] = {};
  HostArray(uint8_t type, int32_t count, Size size) {
    record[0] = type;
    PutField<int32_t>(record, kVarArrayCount, count);
    PutField<uint32_t>(record, kVarArrayHandle, NewHandleClear((count + 1) * size));
  }
  ~HostArray() { DisposeHandle(GetField<uint32_t>(record, kVarArrayHandle)); }
};

struct Area {
  EventRecord ev{};
  Rect rect{10, 10, 190, 290};
  unsigned char name[8] =
      "\x04"
      "Fuzz";
  uint32_t cell = 0;
  void Send(uint16_t what, uint32_t message) {
    ev = EventRecord{};
    ev.what = what;
    ev.message = message;
    void* params[4] = {&ev, &rect, name, &cell};
    gridora::GridoraEntry(1, params, &gData, nullptr);
  }
};

int32_t Command(int32_t selector, std::vector<void*> params) {
  int32_t result = 0;
  gridora::GridoraEntry(selector, params.data(), &gData, &result);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 65536) return 0;
  const size_t split = std::min<size_t>(size - 2, size_t(data[0]) << 8 | data[1]);
  const uint8_t* props = data + 2;
  const uint8_t* settings = props + split;
  const size_t settingsSize = size - 2 - split;
  const int32_t handlesBefore = LiveHandleCount();

  {
    HostArray reals(kTypeRealArray, 4, 8), texts(kTypeTextArray, 4, 6), pictures(kTypePictureArray, 4, 4);
    // The stored properties, as the host hands them over: a fixed block.
    Ptr fixed = NewPtr(Size(split));
    if (split) std::memcpy(fixed, props, split);
    const uint32_t token = NewAddressToken(fixed);
    Area area;
    area.Send(gridora::kAreaCreateStored, token);
    ReleaseAddressToken(token);
    DisposePtr(fixed);
    if (area.cell) {
      int16_t first = 1, count = 3;
      Command(8, {&area.cell, &first, &count, reals.record, texts.record, pictures.record});
      Handle blob = 0;
      if (PtrToHand(settings, &blob, Size(settingsSize)) != noErr) std::abort();
      Command(49, {&area.cell, &blob});
      uint32_t saved = 0;
      if (Command(48, {&area.cell, &saved}) != 1) std::abort();
      if (Command(49, {&area.cell, &saved}) != 1) std::abort();
      DisposeHandle(blob);
      DisposeHandle(saved);
      area.Send(gridora::kAreaDestroy, 0);
      if (area.cell) std::abort();
    }
  }
  // What the area made went with it.
  if (LiveHandleCount() != handlesBefore) std::abort();
  return 0;
}
