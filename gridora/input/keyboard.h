// Keys typed in the area that no open cell entry took (EntryTakesKey, in
// cell_entry.h, sees them first): they move through the list (HandleListKey).
#pragma once
#include "gridora/records/area_record.h"
#include "platform/events/events.h"

namespace gridora {

// Character codes of the keys the list knows.
enum ListKey : uint8_t {
  kKeyHome = 1,
  kKeyEnd = 4,
  kKeyTab = 9,
  kKeyPageUp = 11,
  kKeyPageDown = 12,
  kKeyLeft = 28,
  kKeyRight = 29,
  kKeyUp = 30,
  kKeyDown = 31,
};
// What Tab answers in the message when the list hands it back to the host.
constexpr uint32_t kAnswerTab = 110, kAnswerShiftTab = 111;

// The arrows move the single-row selection or scroll, Tab goes back to the
// host, other characters search the sorted column. Beyond the classic keys:
// Page Up and Page Down scroll a page as the scroll bar's page parts do (in
// single-row selection they move the current row a page), Home and End go to
// the first and last row as option-up and option-down do; none of the four
// searches the sorted column.
void HandleListKey(AreaRecord* a, EventRecord& ev);

}  // namespace gridora
