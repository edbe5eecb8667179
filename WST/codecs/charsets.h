// Mac Roman / ISO-8859-1 conversion, HTML entity and URL coding, and the text
// filters that the TCP transfer commands apply.
//
// Texts are byte strings (Mac Roman unless said otherwise). Every coder takes
// its input by value or view and returns a new string; nothing here fails.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace wst {

enum class Charset { MacToIso, IsoToMac };

// Source of the 256-byte conversion tables ('WSTc' resources in the host-side
// resource file). `number` is the caller's table number (already mapped to 1
// when it was 0 or less); `namedOnly` asks for the table under its default name
// ("ISO2Mac"/"Mac2ISO") without the 'STR#' name list. Returns nullptr when the
// table does not exist; the returned bytes must stay valid until the next call.
using CharsetLookup = const uint8_t* (*)(Charset dir, int32_t number, bool namedOnly);
void SetCharsetLookup(CharsetLookup lookup);
const uint8_t* CharsetTable(Charset dir, int32_t number, bool namedOnly = false);

// Byte-by-byte conversion; a missing table leaves the text unchanged.
void ConvertInPlace(std::string& text, Charset dir, int32_t number);
std::string MacToIso(std::string_view text, int32_t table);
std::string IsoToMac(std::string_view text, int32_t table);

// Replaces every occurrence of find, scanning from the start and continuing
// after each replacement (a replacement is never searched again).
std::string ReplaceAll(std::string_view text, std::string_view find, std::string_view replacement);

// Every escape character followed by two hexadecimal digits (either case)
// becomes the byte they give; other bytes are kept, "+" turning into a space
// when plusIsSpace is set.
std::string DecodeHexEscapes(std::string_view text, char escape, bool plusIsSpace);

std::string HtmlEncode(std::string_view text, int32_t mode);
std::string HtmlDecode(std::string_view text, int32_t mode);
std::string UrlEncode(std::string_view text, int32_t mode);
std::string UrlDecode(std::string_view text, int32_t mode);

// TextFilters bits.
enum : uint32_t {
  kFilterMacToIso = 0x1,
  kFilterIsoToMac = 0x2,
  kFilterCrToCrLf = 0x4,
  kFilterCrLfToCr = 0x8,
  kFilterHtmlEncode0 = 0x10,
  kFilterHtmlDecode0 = 0x20,
  kFilterHtmlEncode1 = 0x40,
  kFilterBase64Encode = 0x80,
  kFilterBase64Decode = 0x100,
  kFilterQpEncode = 0x200,
  kFilterQpDecode = 0x400,
};
void ApplyTextFilters(std::string& text, uint32_t filters);

}  // namespace wst
