// Counted strings (a length byte followed by up to 255 bytes) and the
// number conversions of the toolbox.
//
// Every function that writes a Str255 cuts the result at 255 bytes; none reads
// past the length byte of its source. Null string arguments are treated as the
// empty string.
#pragma once
#include <string>
#include <string_view>

#include "platform/core/mactypes.h"

// Builds a counted string from bytes (Mac Roman, no conversion), cut at 255.
void PStrFromBytes(Str255 out, const void* bytes, size_t n);
void PStrFromC(Str255 out, const char* s);
void PStrFromString(Str255 out, std::string_view s);
// The bytes of a counted string, unconverted.
std::string PStrToString(ConstStringPtr s);

// Copies src into dst (they may overlap).
void PStrCopy(ConstStringPtr src, Str255 dst);
// Appends src to dst, keeping at most 255 bytes.
void PStrAppend(Str255 dst, ConstStringPtr src);
void PStrAppendC(Str255 dst, const char* s);
// Byte-for-byte equality (length included).
bool PStrEqual(ConstStringPtr a, ConstStringPtr b);

// Decimal text of a number: optional '-', digits, no leading zeros.
void NumToString(int32_t theNum, Str255 theString);
// Toolbox contract: an optional sign ('+' or '-') then digits; conversion stops
// at the first byte that is not a digit, without any error. The value wraps
// modulo 2^32 on overflow, as the toolbox's does. An empty string gives 0.
void StringToNum(ConstStringPtr theString, int32_t* theNum);
