// Reading the arguments of a plug-in command and writing its results, in the
// host's layouts. Both plug-ins read their parameter blocks through this one
// reader.
//
// params holds one native pointer per declared parameter, each addressing the
// host's storage of that parameter; result is the 32-bit result cell. A
// missing block or parameter reads as zero or empty, and writing to one does
// nothing.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "host/plugin_abi.h"
#include "platform/core/mactypes.h"

struct CommandCall {
  void** params;
  void* result;

  // The host's storage of parameter i; nullptr when it was not passed.
  void* Arg(int i) const { return params ? params[i] : nullptr; }

  int32_t Long(int i) const;
  int16_t Int(int i) const;
  Handle HandleArg(int i) const;  // B, P
  std::string Str(int i) const;   // S: counted string
  // S in place: the counted string in the host's storage (empty when missing).
  ConstStringPtr Counted(int i) const;
  std::string Text(int i) const;  // T: TextBlock
  std::string BlobBytes(int i) const;
  void SetInt(int i, int16_t v) const;
  void SetLong(int i, int32_t v) const;
  void SetStr(int i, std::string_view s) const;   // var S (cut to 255)
  void SetText(int i, std::string_view s) const;  // var T (cut to 32767), reusing its handle
  void SetBlob(int i, std::string_view s) const;  // var B, reusing its handle
  void SetDate(int i, int16_t day, int16_t month, int16_t year) const;
  void DateArg(int i, int16_t& day, int16_t& month, int16_t& year) const;

  void ResultLong(int32_t v) const;
  void ResultZeroByte() const;
  void ResultStr(std::string_view s) const;   // into the host's 256-byte buffer
  void ResultText(std::string_view s) const;  // a new handle into the TextBlock
  void ResultTextHandle(Handle h) const;      // hands over h (0: empty text)
  void ResultTextLengthZero() const;
};

// Before a command reads its parameters, the plug-in tells the host the kinds
// it reads, written as in the command declarations without var and out marks
// ("L;I;I;V{255}"): HostCallback selector kHostCheckParameters, with the
// command number in arg1 and the kinds as a counted string in name. A host
// that checks sets arg2 to 1 and answers error -1 when it passes other kinds,
// reporting the difference as the command's error; the command then reads
// nothing and does nothing. A host that does not check leaves arg2 at 0 and
// the command runs as before. Returns whether the command may run.
bool HostPassesKinds(HostCallbackProc host, int32_t command, const char* kinds);

// The bytes of a block (empty for 0 or an invalid id).
std::string HandleBytes(Handle h, int32_t limit = -1);
