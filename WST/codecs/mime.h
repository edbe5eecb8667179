// Base64 and quoted-printable (MIME transfer encodings) over byte strings.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace wst {

// Inputs of this many bytes or more give an empty result (the encoded text
// would exceed what the host can hold as a text).
constexpr size_t kBase64MaxInput = 24501;

// mode bit 0 adds the "=" fill characters. One line, no line breaks.
std::string Base64Encode(std::string_view text, int32_t mode);
// Characters outside the base64 alphabet (including "=") are dropped.
std::string Base64Decode(std::string_view text);

// mode 0 converts Mac Roman to ISO-8859-1 before encoding (table 1).
std::string QpEncode(std::string_view text, int32_t mode);
// mode 0 converts the result from ISO-8859-1 to Mac Roman (table 1).
std::string QpDecode(std::string_view text, int32_t mode);

}  // namespace wst
