/*
 * Wraps the host's dialog selectors: each function fills a fresh call block, calls the host with
 * it and reads the answer from the same block. A caller creates a context, opens a form with it,
 * calls DialogStep until it reports the end, then closes the dialog. Dialog variables are read and
 * written by name through the context. Addresses the host must use, such as the rectangle, the
 * idle procedure or a variable record, are passed as address tokens, and each token is released as
 * soon as the host returns.
 */
#include "host/host_dialogs.h"

#include <algorithm>
#include <cstring>

#include "host/host_bridge.h"
#include "platform/memory/address_tokens.h"

namespace hostbridge {
namespace {

enum : int16_t {
  kNewContext = 200,
  kOpen = 201,
  kClose = 202,
  kStep = 203,
  kGetArray = 205,
  kSetArray = 206,
  kGetLong = 207,
  kSetLong = 208,
  kGetText = 211,
  kSetText = 212,
};

// The dialog-variable name goes into the text area, NUL-terminated.
CallBlock VariableBlock(uint32_t context, const char* name) {
  CallBlock b;
  b.put<uint32_t>(hcb::arg1, context);
  // Names are cut at 87 bytes so that the 88-byte text area keeps a last byte for the terminating
  // NUL.
  const size_t n = std::min<size_t>(std::strlen(name), 87);
  std::memcpy(b.data() + hcb::text, name, n);
  return b;
}

// The plug-in's idle procedure while a dialog runs: nothing to do.
void IdleProc(int32_t, int32_t, int32_t, int32_t, int32_t) {}

}  // namespace

uint32_t NewDialogContext() {
  CallBlock b;
  CallHost(kNewContext, b.data());
  // A host error gives 0, the same value as when the host has no context.
  return b.error() ? 0 : b.get<uint32_t>(hcb::arg1);
}

uint32_t OpenDialog(const char* form, const unsigned char* title, uint32_t context) {
  CallBlock b;
  // The form name is cut at 255 bytes so that the 256-byte name area keeps room for its
  // terminating NUL.
  const size_t n = std::min<size_t>(std::strlen(form), 255);
  std::memcpy(b.data() + hcb::name, form, n);
  b.putString(hcb::text, title, 88);
  Rect empty = {0, 0, 0, 0};
  // The rectangle lives in this stack frame, so its token is released right after the host
  // returns.
  const uint32_t rect = NewAddressToken(&empty);
  b.put<uint32_t>(hcb::arg2, rect);
  b.put<int32_t>(hcb::longValue, 1);
  b.put<int32_t>(hcb::arg3, 5);
  b.data()[hcb::flagA] = 0;
  b.put<uint32_t>(hcb::arg4, context);
  CallHost(kOpen, b.data());
  ReleaseAddressToken(rect);
  return b.error() ? 0 : b.get<uint32_t>(hcb::arg1);
}

bool DialogStep(uint32_t dialog, bool* cancelled) {
  CallBlock b;
  b.put<uint32_t>(hcb::arg1, dialog);
  // The idle procedure's token is valid only for this one step.
  const uint32_t idle = NewAddressToken(reinterpret_cast<void*>(&IdleProc));
  b.put<uint32_t>(hcb::arg2, idle);
  CallHost(kStep, b.data());
  ReleaseAddressToken(idle);
  // A failed step reports the dialog as ended and cancelled, so a caller's step loop stops instead
  // of repeating the error.
  if (b.error()) {
    *cancelled = true;
    return true;
  }
  *cancelled = b.data()[hcb::flagA] != 0;
  return b.data()[hcb::flagB] != 0;
}

void CloseDialog(uint32_t dialog) {
  CallBlock b;
  b.put<uint32_t>(hcb::arg1, dialog);
  CallHost(kClose, b.data());
}

int32_t GetDialogLong(uint32_t context, const char* name) {
  CallBlock b = VariableBlock(context, name);
  CallHost(kGetLong, b.data());
  return b.get<int32_t>(hcb::longValue);
}

void SetDialogLong(uint32_t context, const char* name, int32_t value) {
  CallBlock b = VariableBlock(context, name);
  b.put<int32_t>(hcb::longValue, value);
  CallHost(kSetLong, b.data());
}

void GetDialogText(uint32_t context, const char* name, unsigned char* out) {
  CallBlock b = VariableBlock(context, name);
  CallHost(kGetText, b.data());
  // On error the count is forced to 0, so `out` becomes an empty counted string. The text comes
  // back in the name area, not in the text area that held the variable name. `out` needs 256 bytes
  // because the count can reach 255.
  const int n = b.error() ? 0 : b.data()[hcb::name];
  out[0] = uint8_t(n);
  std::memcpy(out + 1, b.data() + hcb::name + 1, size_t(n));
}

void SetDialogText(uint32_t context, const char* name, const unsigned char* value) {
  CallBlock b = VariableBlock(context, name);
  b.putString(hcb::name, value, 256);
  CallHost(kSetText, b.data());
}

VarRecord GetDialogArray(uint32_t context, const char* name) {
  VarRecord rec;
  rec.setUndefined();
  CallBlock b = VariableBlock(context, name);
  // The host writes the array's record through this token; on error the record is reset to
  // undefined, so nothing partly written is returned.
  const uint32_t token = NewAddressToken(rec.bytes);
  b.put<uint32_t>(hcb::handle, token);
  CallHost(kGetArray, b.data());
  ReleaseAddressToken(token);
  if (b.error()) rec.setUndefined();
  return rec;
}

void SetDialogArray(uint32_t context, const char* name, const VarRecord& value) {
  CallBlock b = VariableBlock(context, name);
  // The token is taken on a local copy because the caller's record is const.
  VarRecord copy = value;
  const uint32_t token = NewAddressToken(copy.bytes);
  b.put<uint32_t>(hcb::handle, token);
  CallHost(kSetArray, b.data());
  ReleaseAddressToken(token);
}

}  // namespace hostbridge
