// Command routines reached from FourDPack, by selector range. The area of a
// command above 7 has been checked, locked and made current before these run.
#pragma once
#include <cstdint>

namespace gridora {

// 8..63: area commands.
void RunAreaCommand(int32_t selector, void* params, void* result);
// 64..76: the list-command switch (selector 0 and those below -6 also reach it
// and match no case).
void RunListCommand(int32_t selector, void* params, void* result);
// 5 and 77..85: drag codes and options.
void RunDragOptionCommand(int32_t selector, void* params, void* result);
// 86..91: field-mode commands.
void RunFieldModeCommand(int32_t selector, void* params, void* result);
// 3: the two values of a drop area.
void SetDropAreaValues(void* params);
// -6..-3: the drag handlers with their FourDPack parameters; the 16-bit result
// goes to *result.
void RunDragHandler(int32_t selector, void* params, void* result);

}  // namespace gridora
