// What the file operations need of the AppleDouble companion files: loading
// and storing a file's companion whole, the Finder information and date
// fields in its byte form, and the path helpers both sides use. Not for the
// plug-ins.
#pragma once
#include <climits>
#include <cstdint>
#include <string>

#include "platform/files/files.h"

namespace files {

constexpr int32_t kUnknownDate = INT32_MIN;  // 0x80000000: no date stored

inline std::string joinPath(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// True when the Finder information (and its tail) is all zeros.
bool finderInfoEmpty(const AppleDoubleData& d);

// Loads the companion of spec; an absent companion gives empty data.
OSErr loadCompanion(const FSSpec& spec, AppleDoubleData* data);
// Replaces the companion whole: written to a temporary file in the same
// folder, then renamed over the old one. Removed when nothing is left to keep.
OSErr storeCompanion(const FSSpec& spec, const AppleDoubleData& data);

// Dates: a companion counts seconds from 2000 (signed), the toolbox from
// 1904 (unsigned).
uint32_t macFromAppleDouble(int32_t secs2000);
int32_t appleDoubleFromMac(uint32_t mac);

// Finder information (16 bytes) and extended Finder information (16 bytes)
// to and from their big-endian byte form.
void decodeFInfo(const uint8_t* b, FInfo* f);
void encodeFInfo(const FInfo& f, uint8_t* b);
void decodeFXInfo(const uint8_t* b, FXInfo* x);
void encodeFXInfo(const FXInfo& x, uint8_t* b);

}  // namespace files
