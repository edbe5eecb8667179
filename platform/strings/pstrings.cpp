/*
 * Builds, copies, appends and compares counted strings, where byte 0 holds the length and the
 * bytes after it hold the data, and converts them to and from decimal numbers. Every writer cuts
 * its result at 255 bytes, and every reader stops at the length byte. A null source reads as the
 * static empty string below. A null destination makes the call do nothing.
 */
#include "platform/strings/pstrings.h"

#include <cstring>

namespace {
// A counted string of length zero that OrEmpty returns in place of a null source, so readers need
// no null checks of their own.
const unsigned char kEmpty[1] = {0};
inline ConstStringPtr OrEmpty(ConstStringPtr s) { return s ? s : kEmpty; }
}  // namespace

void PStrFromBytes(Str255 out, const void* bytes, size_t n) {
  if (!out) return;
  if (n > 255) n = 255;
  if (n && bytes) std::memmove(out + 1, bytes, n);
  // A null bytes pointer gives an empty result even when n is nonzero.
  out[0] = bytes ? static_cast<unsigned char>(n) : 0;
}

void PStrFromC(Str255 out, const char* s) { PStrFromBytes(out, s, s ? std::strlen(s) : 0); }

void PStrFromString(Str255 out, std::string_view s) { PStrFromBytes(out, s.data(), s.size()); }

std::string PStrToString(ConstStringPtr s) {
  s = OrEmpty(s);
  return std::string(reinterpret_cast<const char*>(s + 1), s[0]);
}

void PStrCopy(ConstStringPtr src, Str255 dst) {
  if (!dst) return;
  src = OrEmpty(src);
  std::memmove(dst, src, size_t(src[0]) + 1);
}

void PStrAppend(Str255 dst, ConstStringPtr src) {
  if (!dst) return;
  src = OrEmpty(src);
  // Free space left in dst. For example, a length of 250 leaves 5, so appending 10 bytes keeps
  // only the first 5.
  size_t room = 255 - dst[0];
  size_t n = src[0] < room ? src[0] : room;
  // src may be dst itself: memmove reads the bytes before the length changes.
  std::memmove(dst + 1 + dst[0], src + 1, n);
  dst[0] = static_cast<unsigned char>(dst[0] + n);
}

void PStrAppendC(Str255 dst, const char* s) {
  Str255 tmp;
  PStrFromC(tmp, s);
  PStrAppend(dst, tmp);
}

bool PStrEqual(ConstStringPtr a, ConstStringPtr b) {
  a = OrEmpty(a);
  b = OrEmpty(b);
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

void NumToString(int32_t theNum, Str255 theString) {
  if (!theString) return;
  char buf[12];
  // Work on the magnitude as unsigned so that INT32_MIN has no overflow.
  uint32_t mag = theNum < 0 ? 0u - static_cast<uint32_t>(theNum) : static_cast<uint32_t>(theNum);
  int pos = 12;
  do {
    // Digits are written right to left from the end of the 12-byte buffer, which holds ten digits
    // and a sign.
    buf[--pos] = char('0' + mag % 10);
    mag /= 10;
  } while (mag);
  if (theNum < 0) buf[--pos] = '-';
  PStrFromBytes(theString, buf + pos, size_t(12 - pos));
}

void StringToNum(ConstStringPtr theString, int32_t* theNum) {
  if (!theNum) return;
  theString = OrEmpty(theString);
  int len = theString[0];
  int i = 1;
  bool negative = false;
  if (i <= len && (theString[i] == '-' || theString[i] == '+')) {
    negative = theString[i] == '-';
    ++i;
  }
  uint32_t value = 0;
  for (; i <= len && theString[i] >= '0' && theString[i] <= '9'; ++i)
    value = value * 10u + uint32_t(theString[i] - '0');
  // Negating the unsigned sum wraps modulo 2^32, so "-2147483648" gives INT32_MIN.
  if (negative) value = 0u - value;
  *theNum = static_cast<int32_t>(value);
}
