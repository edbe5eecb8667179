// Reading command arguments and writing results in the host's layouts.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/mactypes.h"

// params: one native pointer per declared parameter; result: the 32-bit cell.
struct CommandCall {
  void** params;
  void* result;

  int32_t Long(int i) const;
  int16_t Int(int i) const;
  Handle HandleArg(int i) const;  // B, P
  std::string Str(int i) const;   // S: counted string
  std::string Text(int i) const;  // T: TextBlock
  std::string BlobBytes(int i) const;
  void SetLong(int i, int32_t v) const;
  void SetStr(int i, std::string_view s) const;  // var S (cut to 255)
  void SetDate(int i, int16_t day, int16_t month, int16_t year) const;
  void DateArg(int i, int16_t& day, int16_t& month, int16_t& year) const;

  void ResultLong(int32_t v) const;
  void ResultZeroByte() const;
  void ResultStr(std::string_view s) const;   // into the host's 256-byte buffer
  void ResultText(std::string_view s) const;  // a new handle into the TextBlock
  void ResultTextHandle(Handle h) const;      // hands over h (0: empty text)
  void ResultTextLengthZero() const;
};

// The bytes of a block (empty for 0 or an invalid id).
std::string HandleBytes(Handle h, int32_t limit = -1);
