/*
 * Each CommandCall accessor goes through Arg and treats a missing pointer as zero or empty.
 * Numbers sit at fixed offsets in the parameter storage, while text and blobs are handle ids kept
 * there, which the setters resize in place or replace with a new handle. String and text results
 * go to a buffer found through a 32-bit token in the result cell.
 */
#include "host/command_args.h"

#include <algorithm>
#include <cstring>

#include "host/plugin_abi.h"
#include "platform/memory/address_tokens.h"
#include "platform/memory/handles.h"

// The size is cut to limit only when limit is 0 or more; a null or invalid handle, or one without
// data, gives an empty string.
std::string HandleBytes(Handle h, int32_t limit) {
  if (!h || !IsValidHandle(h)) return {};
  Size n = GetHandleSize(h);
  if (limit >= 0) n = std::min<Size>(n, limit);
  const Ptr p = DerefHandle(h);
  if (!p || n <= 0) return {};
  return std::string(p, size_t(n));
}

bool HostPassesKinds(HostCallbackProc host, int32_t command, const char* kinds) {
  if (!host || !kinds) return true;
  alignas(8) unsigned char block[hcb::kSize] = {};
  PutField<int32_t>(block, hcb::arg1, command);
  const size_t n = std::min<size_t>(std::strlen(kinds), 255);
  block[hcb::name] = uint8_t(n);
  std::memcpy(block + hcb::name + 1, kinds, n);
  host(kHostCheckParameters, block);
  // Blocks only when the host marked the check as done (arg2 1) and answered a nonzero error; the
  // zeroed block leaves arg2 at 0 for a host that ignores the selector.
  return GetField<int32_t>(block, hcb::arg2) != 1 || GetField<int16_t>(block, hcb::error) == 0;
}

namespace {
// Needs room for 256 bytes at out: a length byte, then at most 255 bytes.
void PutCounted(unsigned char* out, std::string_view s) {
  const size_t n = std::min<size_t>(s.size(), 255);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, s.data(), n);
}
}  // namespace

int32_t CommandCall::Long(int i) const {
  void* p = Arg(i);
  return p ? GetField<int32_t>(p, 0) : 0;
}
int16_t CommandCall::Int(int i) const {
  void* p = Arg(i);
  return p ? GetField<int16_t>(p, 0) : 0;
}
Handle CommandCall::HandleArg(int i) const {
  void* p = Arg(i);
  return p ? GetField<uint32_t>(p, 0) : 0;
}

ConstStringPtr CommandCall::Counted(int i) const {
  void* p = Arg(i);
  return p ? static_cast<ConstStringPtr>(p) : reinterpret_cast<ConstStringPtr>("");
}

std::string CommandCall::Str(int i) const {
  ConstStringPtr s = Counted(i);
  return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

std::string CommandCall::Text(int i) const {
  void* p = Arg(i);
  if (!p) return {};
  // A TextBlock holds the 16-bit length at offset 0 and the handle id at 2; only the first len
  // bytes of the handle are read.
  const int16_t len = GetField<int16_t>(p, 0);
  const Handle h = GetField<uint32_t>(p, 2);
  if (len <= 0) return {};
  return HandleBytes(h, len);
}

std::string CommandCall::BlobBytes(int i) const { return HandleBytes(HandleArg(i)); }

void CommandCall::SetInt(int i, int16_t v) const {
  if (void* p = Arg(i)) PutField<int16_t>(p, 0, v);
}
void CommandCall::SetLong(int i, int32_t v) const {
  if (void* p = Arg(i)) PutField<int32_t>(p, 0, v);
}

void CommandCall::SetStr(int i, std::string_view s) const {
  if (void* p = Arg(i)) PutCounted(static_cast<unsigned char*>(p), s);
}

void CommandCall::SetText(int i, std::string_view s) const {
  void* block = Arg(i);
  if (!block) return;
  const Size n = Size(std::min<size_t>(s.size(), 0x7FFF));
  // A failed resize leaves the old handle and length; the length is written last, once the bytes
  // are in.
  Handle h = GetField<uint32_t>(block, 2);
  if (h && IsValidHandle(h)) {
    SetHandleSize(h, n);
    if (MemError() != noErr) return;
  } else {
    h = NewHandle(n);
    if (!h) return;
    PutField<uint32_t>(block, 2, h);
  }
  if (n > 0) std::memcpy(DerefHandle(h), s.data(), size_t(n));
  PutField<int16_t>(block, 0, int16_t(n));
}

void CommandCall::SetBlob(int i, std::string_view s) const {
  void* block = Arg(i);
  if (!block) return;
  Handle h = GetField<uint32_t>(block, 0);
  if (h && IsValidHandle(h)) {
    // The lock state is saved and the handle unlocked so the resize may move it; the state is put
    // back even when the resize fails, and then the old bytes stay.
    const int8_t state = HGetState(h);
    HUnlock(h);
    SetHandleSize(h, Size(s.size()));
    const bool ok = MemError() == noErr;
    if (ok && !s.empty()) std::memcpy(DerefHandle(h), s.data(), s.size());
    HSetState(h, state);
    return;
  }
  h = NewHandle(Size(s.size()));
  if (!h) return;
  if (!s.empty()) std::memcpy(DerefHandle(h), s.data(), s.size());
  PutField<uint32_t>(block, 0, h);
}

void CommandCall::SetDate(int i, int16_t day, int16_t month, int16_t year) const {
  void* p = Arg(i);
  if (!p) return;
  PutField<int16_t>(p, 0, day);
  PutField<int16_t>(p, 2, month);
  PutField<int16_t>(p, 4, year);
}

void CommandCall::DateArg(int i, int16_t& day, int16_t& month, int16_t& year) const {
  void* p = Arg(i);
  day = p ? GetField<int16_t>(p, 0) : 0;
  month = p ? GetField<int16_t>(p, 2) : 0;
  year = p ? GetField<int16_t>(p, 4) : 0;
}

void CommandCall::ResultLong(int32_t v) const {
  if (result) PutField<int32_t>(result, 0, v);
}
void CommandCall::ResultZeroByte() const {
  if (result) static_cast<uint8_t*>(result)[0] = 0;
}

void CommandCall::ResultStr(std::string_view s) const {
  if (!result) return;
  // The result cell holds a token, not a pointer; TokenAddress turns it into the host's buffer.
  auto* out = static_cast<unsigned char*>(TokenAddress(GetField<uint32_t>(result, 0)));
  if (out) PutCounted(out, s);
}

void CommandCall::ResultTextHandle(Handle h) const {
  void* block = result ? TokenAddress(GetField<uint32_t>(result, 0)) : nullptr;
  // h is handed over on every path, so without a result block it is disposed here.
  if (!block) {
    DisposeHandle(h);
    return;
  }
  // The handle holds every byte; the length field is 16 bits, so a result
  // above the host's text limit shows only its first 32000 characters.
  const Size size = h ? GetHandleSize(h) : 0;
  PutField<int16_t>(block, 0, int16_t(std::min<Size>(size, kMaxTextLength)));
  PutField<uint32_t>(block, 2, h);
}

void CommandCall::ResultText(std::string_view s) const {
  Handle h = 0;
  // Empty text, or a copy that fails, hands over 0, which gives length 0 and handle 0.
  if (!s.empty() && PtrToHand(s.data(), &h, Size(s.size())) != noErr) h = 0;
  ResultTextHandle(h);
}

void CommandCall::ResultTextLengthZero() const {
  void* block = result ? TokenAddress(GetField<uint32_t>(result, 0)) : nullptr;
  if (block) PutField<int16_t>(block, 0, 0);
}
