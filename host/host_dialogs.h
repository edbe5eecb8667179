// The host's dialogs: a context of named dialog variables, a dialog form
// opened with it, run step by step and closed (selectors 200 to 212).
#pragma once
#include <cstdint>

#include "host/host_variables.h"

namespace hostbridge {

// Selector 200: a new context for dialog variables (0 when the host has none).
uint32_t NewDialogContext();
// Selector 201: opens the host form `form` (a C string) with a window title
// (counted) and the context; returns the dialog reference.
uint32_t OpenDialog(const char* form, const unsigned char* title, uint32_t context);
// Selector 203, once: false while the dialog runs on; when it has ended,
// *cancelled says whether by cancel. A host error ends it as cancelled.
bool DialogStep(uint32_t dialog, bool* cancelled);
// Selector 202.
void CloseDialog(uint32_t dialog);

// Dialog variables by name (C strings), through the context.
int32_t GetDialogLong(uint32_t context, const char* name);                           // 207
void SetDialogLong(uint32_t context, const char* name, int32_t value);               // 208
void GetDialogText(uint32_t context, const char* name, unsigned char* out);          // 211, counted
void SetDialogText(uint32_t context, const char* name, const unsigned char* value);  // 212
VarRecord GetDialogArray(uint32_t context, const char* name);                        // 205
void SetDialogArray(uint32_t context, const char* name, const VarRecord& value);     // 206

}  // namespace hostbridge
