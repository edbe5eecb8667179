// Patterns: the standard black, white and grey patterns, and patterns read
// from 'PAT ' and 'PAT#' resources.
#include <cstring>

#include "platform/graphics/quickdraw.h"
#include "platform/resources/resources.h"

const Pattern kBlackPat = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
const Pattern kWhitePat = {{0, 0, 0, 0, 0, 0, 0, 0}};
const Pattern kGrayPat = {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
const Pattern kLtGrayPat = {{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}};
const Pattern kDkGrayPat = {{0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}};

namespace {

bool ReadPatternAt(Handle h, Size offset, Pattern* pat) {
  if (!h || !pat || GetHandleSize(h) < offset + 8) return false;
  Ptr d = DerefHandle(h);
  if (!d) return false;
  std::memcpy(pat->pat, d + offset, 8);
  return true;
}

}  // namespace

bool GetPattern(int16_t patID, Pattern* pat) { return ReadPatternAt(GetResource(FourCC("PAT "), patID), 0, pat); }

bool GetIndPattern(Pattern* pat, int16_t patListID, int16_t index) {
  Handle h = GetResource(FourCC("PAT#"), patListID);
  if (!h || index < 1 || GetHandleSize(h) < 2) return false;
  const uint8_t* d = reinterpret_cast<const uint8_t*>(DerefHandle(h));
  if (!d) return false;
  int32_t count = (d[0] << 8) | d[1];  // the list is big-endian, as in resource files
  if (index > count) return false;
  return ReadPatternAt(h, 2 + Size(index - 1) * 8, pat);
}
