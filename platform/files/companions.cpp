// Companion files on disk: reading and writing a file's "._name" companion
// whole (replaced atomically, removed when it holds nothing), and the
// conversions between the toolbox's Finder information and dates and the
// companion's byte forms.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bits/bits.h"
#include "platform/events/datetime.h"
#include "platform/files/companion_internal.h"
#include "platform/files/files.h"

using namespace files;

namespace {

// This is the gap between the companion's 2000-based signed seconds and Unix seconds.
constexpr int64_t kUnix2000 = 946684800;  // 2000-01-01 00:00 UTC in Unix seconds
constexpr size_t kMaxCompanionSize = size_t(INT32_MAX);

// ---- Whole-file helpers -----------------------------------------------------

// Reads a whole file; returns 0 or an errno value (EFBIG when too large).
int readWholeFile(const std::string& path, std::vector<uint8_t>* out) {
  // The function returns raw errno values; loadCompanion decides which of them mean "no
  // companion".
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat sb;
  if (fstat(fd, &sb) != 0) {
    int e = errno;
    ::close(fd);
    return e;
  }
  // The size is checked before reading so that a huge file is refused without allocating memory
  // for it.
  if (sb.st_size < 0 || uint64_t(sb.st_size) > kMaxCompanionSize) {
    ::close(fd);
    return EFBIG;
  }
  out->clear();
  out->reserve(size_t(sb.st_size));
  uint8_t buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      return e;
    }
    if (n == 0) break;
    // The limit is checked again while reading because the file may have grown after the fstat
    // call.
    if (out->size() + size_t(n) > kMaxCompanionSize) {
      ::close(fd);
      return EFBIG;
    }
    out->insert(out->end(), buf, buf + n);
  }
  ::close(fd);
  return 0;
}

// Loops over short writes and retries after EINTR, returning 0 or the errno of the first real
// failure.
int writeAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += w;
    n -= size_t(w);
  }
  return 0;
}

// hasFinderInfo alone does not keep a companion: all-zero Finder information with nothing else
// gets the companion removed. A dates entry on its own does keep it.
bool companionNeeded(const AppleDoubleData& d) {
  return !finderInfoEmpty(d) || d.hasDates || !d.resourceFork.empty() || !d.realName.empty() || !d.others.empty();
}

}  // namespace

namespace files {

// A missing companion is not an error: data stays empty and noErr is returned. A malformed
// companion yields ParseAppleDouble's error.
OSErr loadCompanion(const FSSpec& spec, AppleDoubleData* data) {
  *data = AppleDoubleData{};
  std::vector<uint8_t> bytes;
  int e = readWholeFile(AppleDoublePath(spec), &bytes);
  // A name too long to have a companion has none.
  if (e == ENOENT || e == ENAMETOOLONG) return noErr;
  if (e == EFBIG) return ioErr;
  if (e != 0) return OSErrFromErrno(e);
  return ParseAppleDouble(bytes.data(), bytes.size(), data);
}

OSErr storeCompanion(const FSSpec& spec, const AppleDoubleData& data) {
  const std::string path = AppleDoublePath(spec);
  // When nothing is worth keeping, the companion is deleted instead of written; an already absent
  // companion counts as success.
  if (!companionNeeded(data)) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return OSErrFromErrno(errno);
    return noErr;
  }
  std::vector<uint8_t> bytes = BuildAppleDouble(data);
  // The temporary name starts with "._", which validLeaf refuses, so it can never clash with a
  // user file. mkostemp rewrites the XXXXXX in place, so tmpl then holds the real name used by
  // rename and unlink.
  std::string tmpl = joinPath(spec.folder, "._#tmp#XXXXXX");
  int fd = mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return OSErrFromErrno(errno);
  int e = writeAll(fd, bytes.data(), bytes.size());
  // fsync runs before the rename so that the companion's new name never points at unwritten bytes.
  // A close error is recorded only when no earlier step failed.
  if (e == 0 && ::fsync(fd) != 0) e = errno;
  if (::close(fd) != 0 && e == 0) e = errno;
  if (e == 0 && ::rename(tmpl.c_str(), path.c_str()) != 0) e = errno;
  // On any failure the temporary file is removed; the old companion stays untouched because the
  // rename never happened.
  if (e != 0) {
    ::unlink(tmpl.c_str());
    return OSErrFromErrno(e);
  }
  return noErr;
}

// ---- Dates ---------------------------------------------------------------------

uint32_t macFromAppleDouble(int32_t secs2000) { return UnixToMacSeconds(int64_t(secs2000) + kUnix2000); }

// The lower clamp bound is INT32_MIN + 1 so the result can never equal kUnknownDate. Toolbox
// seconds near 0 lie about 96 years, roughly 3.0e9 seconds, before 2000 and are clamped to that
// bound.
int32_t appleDoubleFromMac(uint32_t mac) {
  int64_t v = MacSecondsToUnix(mac) - kUnix2000;
  return int32_t(std::clamp<int64_t>(v, INT32_MIN + 1, INT32_MAX));
}

// ---- Finder information bytes -------------------------------------------------

void decodeFInfo(const uint8_t* b, FInfo* f) {
  // Byte layout: type 0 to 3, creator 4 to 7, flags 8 to 9, location v then h at 10 to 13, folder
  // 14 to 15. encodeFInfo writes the same positions.
  f->fdType = ReadBE32(b);
  f->fdCreator = ReadBE32(b + 4);
  f->fdFlags = ReadBE16(b + 8);
  f->fdLocation.v = int16_t(ReadBE16(b + 10));
  f->fdLocation.h = int16_t(ReadBE16(b + 12));
  f->fdFldr = int16_t(ReadBE16(b + 14));
}

void encodeFInfo(const FInfo& f, uint8_t* b) {
  WriteBE32(b, f.fdType);
  WriteBE32(b + 4, f.fdCreator);
  WriteBE16(b + 8, f.fdFlags);
  WriteBE16(b + 10, uint16_t(f.fdLocation.v));
  WriteBE16(b + 12, uint16_t(f.fdLocation.h));
  WriteBE16(b + 14, uint16_t(f.fdFldr));
}

void decodeFXInfo(const uint8_t* b, FXInfo* x) {
  // Byte layout: icon 0 to 1, three reserved words 2 to 7, script byte 8, extended flags byte 9,
  // comment 10 to 11, put-away 12 to 15. encodeFXInfo mirrors it.
  x->fdIconID = int16_t(ReadBE16(b));
  for (int i = 0; i < 3; ++i) x->fdReserved[i] = int16_t(ReadBE16(b + 2 + 2 * i));
  x->fdScript = int8_t(b[8]);
  x->fdXFlags = int8_t(b[9]);
  x->fdComment = int16_t(ReadBE16(b + 10));
  x->fdPutAway = int32_t(ReadBE32(b + 12));
}

void encodeFXInfo(const FXInfo& x, uint8_t* b) {
  WriteBE16(b, uint16_t(x.fdIconID));
  for (int i = 0; i < 3; ++i) WriteBE16(b + 2 + 2 * i, uint16_t(x.fdReserved[i]));
  b[8] = uint8_t(x.fdScript);
  b[9] = uint8_t(x.fdXFlags);
  WriteBE16(b + 10, uint16_t(x.fdComment));
  WriteBE32(b + 12, uint32_t(x.fdPutAway));
}

}  // namespace files

// The companion sits beside its file in the same folder. Because validLeaf refuses "._" names, no
// user file can be taken for a companion.
std::string AppleDoublePath(const FSSpec& spec) { return joinPath(spec.folder, "._" + spec.name); }
