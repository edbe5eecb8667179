// Keys typed in the area: an open entry takes them first (KeyboardTakesKey);
// the rest move through the list (HandleListKey).
#pragma once
#include "gridora/records/area_record.h"
#include "platform/events/events.h"

namespace gridora {

// True when the key was handled by an open entry; otherwise it goes to the
// list. Until cell entry exists no key is taken.
bool KeyboardTakesKey(AreaRecord* a, const EventRecord& ev);

// Character codes of the keys the list knows.
enum ListKey : uint8_t {
  kKeyTab = 9,
  kKeyLeft = 28,
  kKeyRight = 29,
  kKeyUp = 30,
  kKeyDown = 31,
};
// What Tab answers in the message when the list hands it back to the host.
constexpr uint32_t kAnswerTab = 110, kAnswerShiftTab = 111;

// The arrows move the single-row selection or scroll, Tab goes back to the
// host, other characters search the sorted column.
void HandleListKey(AreaRecord* a, EventRecord& ev);

}  // namespace gridora
