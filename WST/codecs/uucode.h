// Uuencoding of strings and files. Lines end in a single CR.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace wst {

constexpr size_t kUuLineBytes = 45;
constexpr size_t kUuStringMax = 180;

// Lines of 45 bytes: length character, 4 characters per 3 bytes, CR. Value 0
// is written as the grave accent.
void UuencodeBytes(std::string& out, const uint8_t* data, size_t count);
// Empty when data holds more than 180 bytes.
std::string UuencodeString(std::string_view data);
// Decodes line after line; any malformed line gives an empty result.
std::string UudecodeString(std::string_view lines);

// Called between pieces of the file commands (the module yields to the host).
using YieldProc = void (*)();
void SetCodecYield(YieldProc proc);
void CodecYield();

// File commands. Results: 0, or the system's error number (errno) of the
// failed open, read or write; a failed write of an encoded line gives -1.
// Checked before the target is created: EISDIR for a folder as the source,
// EBUSY for a target that is the source itself (under any name or link), and
// for decoding EINVAL when the source holds no "begin" line followed by a
// decodable line. Decoding accepts lines ending in CR, LF or CR LF.
int32_t UuencodeFile(const std::string& source, const std::string& target, std::string_view headerName);
int32_t UudecodeFile(const std::string& source, const std::string& target);

}  // namespace wst
