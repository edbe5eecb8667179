// Dialogs the plug-ins open through the host (selectors 200..212). A dialog
// form is a Lua function registered with host.form(name, fn); each
// DialogStep runs it once with the dialog's object.
#pragma once
#include <cstdint>

namespace plughost {
void DialogSelector(int16_t selector, uint8_t* block);
}
