/*
 * Converts command arguments and results between the host's raw memory layouts and C++ values.
 * Each params[i] points at one argument's storage, and fields are read and written at byte offsets
 * through GetField and PutField. A counted string is a length byte followed by up to 255 bytes. A
 * TextBlock holds an int16 length at offset 0 and a handle at offset 2. Long and zero-byte results
 * go straight into the result cell, while string and text results go through the address token
 * stored in that cell.
 */
#include "WST/net/command_args.h"

#include <algorithm>
#include <cstring>

#include "host/plugin_abi.h"
#include "platform/memory/address_tokens.h"
#include "platform/memory/handles.h"

// A negative limit takes the whole block; otherwise the copy is capped at limit bytes.
std::string HandleBytes(Handle h, int32_t limit) {
  if (!h || !IsValidHandle(h)) return {};
  Size n = GetHandleSize(h);
  if (limit >= 0) n = std::min<Size>(n, limit);
  const Ptr p = DerefHandle(h);
  if (!p || n <= 0) return {};
  return std::string(p, size_t(n));
}

int32_t CommandCall::Long(int i) const { return GetField<int32_t>(params[i], 0); }
int16_t CommandCall::Int(int i) const { return GetField<int16_t>(params[i], 0); }
Handle CommandCall::HandleArg(int i) const { return GetField<uint32_t>(params[i], 0); }

std::string CommandCall::Str(int i) const {
  const auto* s = static_cast<const unsigned char*>(params[i]);
  // The first byte is the length, so at most 255 bytes are read.
  return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

std::string CommandCall::Text(int i) const {
  const int16_t len = GetField<int16_t>(params[i], 0);
  const Handle h = GetField<uint32_t>(params[i], 2);
  // The TextBlock's own length decides how much is copied, not the handle's size: a length of 3
  // over a 10-byte handle gives 3 bytes.
  if (len <= 0) return {};
  return HandleBytes(h, len);
}

std::string CommandCall::BlobBytes(int i) const { return HandleBytes(HandleArg(i)); }

void CommandCall::SetLong(int i, int32_t v) const { PutField<int32_t>(params[i], 0, v); }

void CommandCall::SetStr(int i, std::string_view s) const {
  auto* out = static_cast<unsigned char*>(params[i]);
  const size_t n = std::min<size_t>(s.size(), 255);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, s.data(), n);
}

void CommandCall::SetDate(int i, int16_t day, int16_t month, int16_t year) const {
  PutField<int16_t>(params[i], 0, day);
  PutField<int16_t>(params[i], 2, month);
  PutField<int16_t>(params[i], 4, year);
}

void CommandCall::DateArg(int i, int16_t& day, int16_t& month, int16_t& year) const {
  day = GetField<int16_t>(params[i], 0);
  month = GetField<int16_t>(params[i], 2);
  year = GetField<int16_t>(params[i], 4);
}

void CommandCall::ResultLong(int32_t v) const { PutField<int32_t>(result, 0, v); }
void CommandCall::ResultZeroByte() const { static_cast<uint8_t*>(result)[0] = 0; }

void CommandCall::ResultStr(std::string_view s) const {
  // The result cell holds a token, not an address; if it resolves to nothing, no string is
  // written.
  auto* out = static_cast<unsigned char*>(TokenAddress(GetField<uint32_t>(result, 0)));
  if (!out) return;
  const size_t n = std::min<size_t>(s.size(), 255);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, s.data(), n);
}

void CommandCall::ResultTextHandle(Handle h) const {
  void* block = TokenAddress(GetField<uint32_t>(result, 0));
  if (!block) {
    // Ownership of h passes here either way, so a result with nowhere to go is freed rather than
    // leaked.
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
  // Empty text, or a failed copy into a new handle, gives handle 0, which the host sees as empty
  // text.
  if (!s.empty() && PtrToHand(s.data(), &h, Size(s.size())) != noErr) h = 0;
  ResultTextHandle(h);
}

void CommandCall::ResultTextLengthZero() const {
  if (void* block = TokenAddress(GetField<uint32_t>(result, 0))) PutField<int16_t>(block, 0, 0);
}
