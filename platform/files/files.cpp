// Files with forks, their plain operations: file specifications from
// paths, creating, deleting, renaming and locking files, their Finder
// information, dates and catalogue information (kept in the companion
// files), and opening, reading, writing and closing data and resource forks.
#include "platform/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/events/datetime.h"
#include "platform/files/companion_internal.h"
#include "platform/strings/macroman.h"

using namespace files;

namespace {

// Reference numbers 1 to kMaxOpenForks map to slot refNum - 1.
constexpr int kMaxOpenForks = 1024;

// ---- Open forks --------------------------------------------------------------

struct OpenFork {
  bool used = false;
  bool resource = false;
  bool canWrite = false;
  // fd is valid only for data forks. A resource fork is held whole in rsrc from open until it is
  // stored back.
  int fd = -1;  // data forks
  // mark is the fork's read/write position. It is kept per fork because data forks use pread and
  // pwrite, which do not move the descriptor's offset.
  int64_t mark = 0;
  FSSpec spec;
  std::vector<uint8_t> rsrc;  // resource forks: the whole fork
  // dirty is set by resource-fork writes and truncations and cleared only after a successful
  // store.
  bool dirty = false;
};

// The fixed-size table is created on first use; FSClose resets a slot to its defaults so it can be
// reused.
std::vector<OpenFork>& forks() {
  static std::vector<OpenFork> f(kMaxOpenForks);
  return f;
}

// Returns null for reference numbers outside 1 to kMaxOpenForks and for slots that are not in use.
OpenFork* forkFor(int16_t refNum) {
  if (refNum < 1 || refNum > kMaxOpenForks) return nullptr;
  OpenFork& f = forks()[size_t(refNum - 1)];
  return f.used ? &f : nullptr;
}

// Compares the folder and name strings only, so two different spellings of the same file are
// treated as different files.
bool sameFile(const FSSpec& a, const FSSpec& b) { return a.folder == b.folder && a.name == b.name; }

bool fileIsOpen(const FSSpec& spec) {
  for (const OpenFork& f : forks())
    if (f.used && sameFile(f.spec, spec)) return true;
  return false;
}

// Existence and kind of the data file.
OSErr statDataFile(const FSSpec& spec, struct stat* sb) {
  // An empty name would make the path the folder itself, so it is rejected before stat.
  if (spec.name.empty()) return bdNamErr;
  if (::stat(FSSpecPath(spec).c_str(), sb) != 0) return OSErrFromErrno(errno);
  if (S_ISDIR(sb->st_mode)) return notAFileErr;
  return noErr;
}

// The data file's status and its companion's contents.
OSErr loadExisting(const FSSpec& spec, struct stat* sb, AppleDoubleData* data) {
  if (OSErr err = statDataFile(spec, sb); err != noErr) return err;
  return loadCompanion(spec, data);
}

// A file counts as locked when no one has write permission; FSpSetLock clears or sets these bits.
bool isLocked(const struct stat& sb) { return (sb.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

// A leaf name the file system can hold and that is not a companion's.
bool validLeaf(const std::string& utf8) {
  // The 255-byte limit applies to the UTF-8 form, so a MacRoman name with accented letters can
  // exceed it even with fewer characters.
  if (utf8.empty() || utf8.size() > 255) return false;
  if (utf8 == "." || utf8 == "..") return false;
  if (utf8.compare(0, 2, "._") == 0) return false;
  return utf8.find('/') == std::string::npos && utf8.find('\0') == std::string::npos;
}

// ---- Opening --------------------------------------------------------------------

OSErr openFork(const FSSpec* spec, int8_t permission, bool resource, int16_t* refNum) {
  if (!spec || !refNum) return paramErr;
  // The range check assumes the permission constants run from fsCurPerm to fsRdWrShPerm.
  if (permission < fsCurPerm || permission > fsRdWrShPerm) return paramErr;
  struct stat sb;
  if (OSErr err = statDataFile(*spec, &sb); err != noErr) return err;
  const bool locked = isLocked(sb);
  bool wantWrite = permission != fsRdPerm;
  if (wantWrite && locked) {
    // With fsCurPerm a locked file opens read-only instead of failing; asking explicitly for write
    // access gives permErr.
    if (permission != fsCurPerm) return permErr;
    wantWrite = false;  // the current permission of a locked file is read-only
  }
  // One writer per fork (shared read-write opens excepted).
  if (wantWrite && permission != fsRdWrShPerm) {
    for (size_t i = 0; i < forks().size(); ++i) {
      const OpenFork& f = forks()[i];
      // A second non-shared writer gets opWrErr, with refNum set to the existing writer's
      // reference; with fsCurPerm it is quietly opened read-only. A shared read-write open skips
      // this check, yet it still counts as a writer for later opens.
      if (f.used && f.resource == resource && f.canWrite && sameFile(f.spec, *spec)) {
        if (permission == fsCurPerm) {
          wantWrite = false;
          break;
        }
        *refNum = int16_t(i + 1);
        return opWrErr;
      }
    }
  }
  // The lowest free slot is taken, so closed reference numbers are reused first.
  size_t slot = 0;
  while (slot < forks().size() && forks()[slot].used) ++slot;
  if (slot == forks().size()) return tmfoErr;

  OpenFork f;
  f.resource = resource;
  f.canWrite = wantWrite;
  f.spec = *spec;
  if (resource) {
    AppleDoubleData data;
    // The resource fork is read once here. Later changes made through FSpWriteResourceFork are not
    // seen by this open fork, and its own writes stay in memory until FlushFork or FSClose.
    if (OSErr err = loadCompanion(*spec, &data); err != noErr) return err;
    f.rsrc = std::move(data.resourceFork);
  } else {
    int fd = ::open(FSSpecPath(*spec).c_str(), (wantWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    // Under fsCurPerm, a write open refused by the file system falls back to read-only instead of
    // failing.
    if (fd < 0 && wantWrite && permission == fsCurPerm && (errno == EACCES || errno == EROFS)) {
      f.canWrite = false;
      fd = ::open(FSSpecPath(*spec).c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) return OSErrFromErrno(errno);
    f.fd = fd;
  }
  // The slot is marked used only after every step has succeeded, so a failed open never uses up a
  // reference number.
  f.used = true;
  forks()[slot] = std::move(f);
  *refNum = int16_t(slot + 1);
  return noErr;
}

int64_t forkLength(const OpenFork& f, OSErr* err) {
  *err = noErr;
  if (f.resource) return int64_t(f.rsrc.size());
  struct stat sb;
  if (fstat(f.fd, &sb) != 0) {
    *err = OSErrFromErrno(errno);
    return 0;
  }
  return int64_t(sb.st_size);
}

// The companion is reloaded and only its resource fork is replaced, so Finder information and
// dates changed since the open survive. A failed store keeps dirty set, so the next flush or close
// tries again.
OSErr storeResourceFork(OpenFork& f) {
  if (!f.dirty) return noErr;
  AppleDoubleData data;
  if (OSErr err = loadCompanion(f.spec, &data); err != noErr) return err;
  data.resourceFork = f.rsrc;
  if (OSErr err = storeCompanion(f.spec, data); err != noErr) return err;
  f.dirty = false;
  return noErr;
}

}  // namespace

// ---- Errors -----------------------------------------------------------------------

OSErr OSErrFromErrno(int err) {
  // Any errno not listed here, EFBIG included, becomes ioErr.
  switch (err) {
    case 0: return noErr;
    case ENOENT: return fnfErr;
    case ENOTDIR: return dirNFErr;
    case EEXIST:
    case ENOTEMPTY: return dupFNErr;
    case EACCES:
    case EPERM: return permErr;
    case EROFS: return wPrErr;
    case ENAMETOOLONG:
    case EILSEQ: return bdNamErr;
    case EINVAL: return paramErr;
    case ENOSPC:
    case EDQUOT: return dskFulErr;
    case EMFILE:
    case ENFILE: return tmfoErr;
    case EISDIR: return notAFileErr;
    case EBUSY:
    case ETXTBSY: return fBsyErr;
    case EBADF: return rfNumErr;
    case EFBIG: return ioErr;
    default: return ioErr;
  }
}

std::string FSSpecPath(const FSSpec& spec) { return joinPath(spec.folder, spec.name); }

// ---- Specifications ------------------------------------------------------------

OSErr FSMakeFSSpecFromPath(const char* macRomanPath, FSSpec* spec) {
  // The path is split at its last '/'. For example, "docs/a" with working folder /home/u gives
  // folder /home/u/docs and name "a", while "/a" gives folder "/". A trailing slash leaves an
  // empty leaf, which gives bdNamErr.
  if (!macRomanPath || !spec) return paramErr;
  const std::string mac(macRomanPath);
  if (mac.empty()) return bdNamErr;
  const size_t slash = mac.rfind('/');
  const std::string macLeaf = slash == std::string::npos ? mac : mac.substr(slash + 1);
  const std::string leaf = MacRomanToUtf8(macLeaf);
  if (!validLeaf(leaf)) return bdNamErr;

  std::string folder;
  if (slash == std::string::npos) {
    folder = ".";
  } else if (slash == 0) {
    folder = "/";
  } else {
    folder = MacRomanToUtf8(std::string_view(mac).substr(0, slash));
  }
  if (folder[0] != '/') {
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return OSErrFromErrno(errno);
    std::string base(cwd);
    folder = folder == "." ? base : joinPath(base, folder);
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();

  struct stat sb;
  if (::stat(folder.c_str(), &sb) != 0) {
    OSErr err = OSErrFromErrno(errno);
    // A missing folder is reported as dirNFErr rather than fnfErr.
    return err == fnfErr ? OSErr(dirNFErr) : err;
  }
  if (!S_ISDIR(sb.st_mode)) return dirNFErr;

  FSSpec s;
  s.folder = folder;
  s.name = leaf;
  // macName is a length-prefixed string: the first byte holds the length and at most 63 MacRoman
  // bytes follow.
  const size_t n = std::min<size_t>(macLeaf.size(), 63);
  s.macName[0] = uint8_t(n);
  std::memcpy(s.macName + 1, macLeaf.data(), n);
  *spec = s;
  // The spec is filled in before the file's existence is checked, so fnfErr still returns a usable
  // spec, for example for FSpCreate.
  if (::stat(FSSpecPath(s).c_str(), &sb) != 0) return OSErrFromErrno(errno);
  return noErr;
}

OSErr FSMakeFSSpecFromPString(ConstStringPtr macRomanPath, FSSpec* spec) {
  if (!macRomanPath) return paramErr;
  // The first byte gives the length. An embedded NUL would silently cut the path passed on as a C
  // string, so it is rejected.
  std::string path(reinterpret_cast<const char*>(macRomanPath + 1), macRomanPath[0]);
  if (path.find('\0') != std::string::npos) return bdNamErr;
  return FSMakeFSSpecFromPath(path.c_str(), spec);
}

// ---- Catalogue operations --------------------------------------------------------

OSErr FSpCreate(const FSSpec* spec, OSType creator, OSType fileType, int16_t /*scriptTag*/) {
  if (!spec) return paramErr;
  if (!validLeaf(spec->name)) return bdNamErr;
  const std::string path = FSSpecPath(*spec);
  // O_EXCL makes an existing file fail with EEXIST, which maps to dupFNErr. fnfErr here means the
  // folder is missing, so it becomes dirNFErr.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    OSErr err = OSErrFromErrno(errno);
    return err == fnfErr ? OSErr(dirNFErr) : err;
  }
  ::close(fd);
  // A companion left behind by a file deleted by other means is not this
  // file's: drop it.
  ::unlink(AppleDoublePath(*spec).c_str());
  // A companion is written only for a nonzero creator or type. If it cannot be stored, the new
  // data file is removed so creation does not half succeed.
  if (creator != 0 || fileType != 0) {
    AppleDoubleData data;
    data.hasFinderInfo = true;
    FInfo fi;
    fi.fdType = fileType;
    fi.fdCreator = creator;
    encodeFInfo(fi, data.finderInfo);
    if (OSErr err = storeCompanion(*spec, data); err != noErr) {
      ::unlink(path.c_str());
      return err;
    }
  }
  return noErr;
}

OSErr FSpDelete(const FSSpec* spec) {
  if (!spec) return paramErr;
  struct stat sb;
  if (OSErr err = statDataFile(*spec, &sb); err != noErr) return err;
  // Order matters: an open file gives fBsyErr even when it is also locked. A failure to remove the
  // companion afterwards is ignored.
  if (fileIsOpen(*spec)) return fBsyErr;
  if (isLocked(sb)) return fLckdErr;
  if (::unlink(FSSpecPath(*spec).c_str()) != 0) return OSErrFromErrno(errno);
  ::unlink(AppleDoublePath(*spec).c_str());
  return noErr;
}

OSErr FSpRename(const FSSpec* spec, const char* newMacRomanName) {
  if (!spec || !newMacRomanName) return paramErr;
  const std::string macName(newMacRomanName);
  const std::string newName = MacRomanToUtf8(macName);
  if (!validLeaf(newName)) return bdNamErr;
  struct stat sb;
  if (OSErr err = statDataFile(*spec, &sb); err != noErr) return err;
  // Renaming to the same name succeeds even on a locked file; the comparison uses the converted
  // UTF-8 names.
  if (newName == spec->name) return noErr;
  if (isLocked(sb)) return fLckdErr;

  FSSpec target = *spec;
  target.name = newName;
  const size_t n = std::min<size_t>(macName.size(), 63);
  target.macName[0] = uint8_t(n);
  std::memcpy(target.macName + 1, macName.data(), n);

  const std::string from = FSSpecPath(*spec), to = FSSpecPath(target);
  // RENAME_NOREPLACE turns an existing target into EEXIST, which maps to dupFNErr. The fallback
  // path checks and then renames in two separate steps.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL && errno != ENOSYS) return OSErrFromErrno(errno);
    // File systems without no-replace renames: check, then rename.
    if (::lstat(to.c_str(), &sb) == 0) return dupFNErr;
    if (::rename(from.c_str(), to.c_str()) != 0) return OSErrFromErrno(errno);
  }
  // The companion follows the data file. If moving it fails, the data file is renamed back; the
  // result of that undo is not checked.
  const std::string adFrom = AppleDoublePath(*spec), adTo = AppleDoublePath(target);
  if (::lstat(adFrom.c_str(), &sb) != 0) {
    ::unlink(adTo.c_str());  // a stale companion must not attach to the file
  } else if (::rename(adFrom.c_str(), adTo.c_str()) != 0) {
    OSErr err = OSErrFromErrno(errno);
    ::rename(to.c_str(), from.c_str());
    return err;
  }
  // Open forks take the new spec, so a later resource-fork store writes to the renamed companion.
  for (OpenFork& f : forks())
    if (f.used && sameFile(f.spec, *spec)) f.spec = target;
  return noErr;
}

OSErr FSpGetFInfo(const FSSpec* spec, FInfo* fndrInfo) {
  if (!spec || !fndrInfo) return paramErr;
  struct stat sb;
  AppleDoubleData data;
  if (OSErr err = loadExisting(*spec, &sb, &data); err != noErr) return err;
  // Without a companion the Finder information is all zeros.
  decodeFInfo(data.finderInfo, fndrInfo);
  return noErr;
}

OSErr FSpSetFInfo(const FSSpec* spec, const FInfo* fndrInfo) {
  if (!spec || !fndrInfo) return paramErr;
  struct stat sb;
  AppleDoubleData data;
  if (OSErr err = loadExisting(*spec, &sb, &data); err != noErr) return err;
  encodeFInfo(*fndrInfo, data.finderInfo);
  // Setting hasFinderInfo does not by itself keep the companion: all-zero information with nothing
  // else still gets it removed.
  data.hasFinderInfo = true;
  return storeCompanion(*spec, data);
}

OSErr FSpGetFXInfo(const FSSpec* spec, FXInfo* info) {
  if (!spec || !info) return paramErr;
  struct stat sb;
  AppleDoubleData data;
  if (OSErr err = loadExisting(*spec, &sb, &data); err != noErr) return err;
  // The extended Finder information occupies bytes 16 to 31 of the Finder information block.
  decodeFXInfo(data.finderInfo + 16, info);
  return noErr;
}

OSErr FSpSetFXInfo(const FSSpec* spec, const FXInfo* info) {
  if (!spec || !info) return paramErr;
  struct stat sb;
  AppleDoubleData data;
  if (OSErr err = loadExisting(*spec, &sb, &data); err != noErr) return err;
  encodeFXInfo(*info, data.finderInfo + 16);
  data.hasFinderInfo = true;
  return storeCompanion(*spec, data);
}

namespace {

// The modification date always comes from the data file's mtime, never from the companion's
// modifyDate.
void datesFrom(const struct stat& sb, const AppleDoubleData& data, FileDates* dates) {
  dates->modification = UnixToMacSeconds(int64_t(sb.st_mtime));
  if (data.hasDates && data.createDate != kUnknownDate) {
    dates->creation = macFromAppleDouble(data.createDate);
  } else {
    // No creation date recorded: the oldest time the file system keeps.
    dates->creation = UnixToMacSeconds(int64_t(std::min(sb.st_mtime, sb.st_ctime)));
  }
  // A missing backup date reads as 0, matching FSpSetFileDates, which stores 0 as kUnknownDate.
  dates->backup = (data.hasDates && data.backupDate != kUnknownDate) ? macFromAppleDouble(data.backupDate) : 0;
}

}  // namespace

OSErr FSpGetFileDates(const FSSpec* spec, FileDates* dates) {
  if (!spec || !dates) return paramErr;
  struct stat sb;
  AppleDoubleData data;
  if (OSErr err = loadExisting(*spec, &sb, &data); err != noErr) return err;
  datesFrom(sb, data, dates);
  return noErr;
}

OSErr FSpSetFileDates(const FSSpec* spec, const FileDates* dates) {
  if (!spec || !dates) return paramErr;
  struct stat sb;
  AppleDoubleData data;
  if (OSErr err = loadExisting(*spec, &sb, &data); err != noErr) return err;
  const bool hadDates = data.hasDates;
  data.hasDates = true;
  data.createDate = appleDoubleFromMac(dates->creation);
  data.modifyDate = appleDoubleFromMac(dates->modification);
  data.backupDate = dates->backup == 0 ? kUnknownDate : appleDoubleFromMac(dates->backup);
  // An access date already in the companion is kept; only a new dates entry starts with it
  // unknown.
  if (!hadDates) data.accessDate = kUnknownDate;
  if (OSErr err = storeCompanion(*spec, data); err != noErr) return err;
  // The companion is stored before the mtime is changed, so a utimensat failure leaves the new
  // dates in the companion. Only the modification time is set; the access time is left as it is.
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = time_t(MacSecondsToUnix(dates->modification));
  times[1].tv_nsec = 0;
  if (::utimensat(AT_FDCWD, FSSpecPath(*spec).c_str(), times, 0) != 0) return OSErrFromErrno(errno);
  return noErr;
}

OSErr FSpGetCatInfo(const FSSpec* spec, CatInfo* info) {
  if (!spec || !info) return paramErr;
  struct stat sb;
  AppleDoubleData data;
  if (OSErr err = loadExisting(*spec, &sb, &data); err != noErr) return err;
  CatInfo ci;
  decodeFInfo(data.finderInfo, &ci.finfo);
  decodeFXInfo(data.finderInfo + 16, &ci.fxinfo);
  datesFrom(sb, data, &ci.dates);
  // Lengths above INT32_MAX are reported as INT32_MAX.
  ci.dataLength = int32_t(std::min<int64_t>(sb.st_size, INT32_MAX));
  ci.rsrcLength = int32_t(std::min<size_t>(data.resourceFork.size(), size_t(INT32_MAX)));
  ci.locked = isLocked(sb);
  *info = ci;
  return noErr;
}

OSErr FSpSetLock(const FSSpec* spec, bool locked) {
  if (!spec) return paramErr;
  struct stat sb;
  if (OSErr err = statDataFile(*spec, &sb); err != noErr) return err;
  mode_t mode = sb.st_mode & 07777;
  // Locking removes every write bit, but unlocking restores only the owner's write bit.
  mode = locked ? (mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
  if (::chmod(FSSpecPath(*spec).c_str(), mode) != 0) return OSErrFromErrno(errno);
  return noErr;
}

OSErr FSpReadResourceFork(const FSSpec* spec, std::vector<uint8_t>* bytes) {
  if (!spec || !bytes) return paramErr;
  struct stat sb;
  AppleDoubleData data;
  if (OSErr err = loadExisting(*spec, &sb, &data); err != noErr) return err;
  *bytes = std::move(data.resourceFork);
  return noErr;
}

OSErr FSpWriteResourceFork(const FSSpec* spec, const std::vector<uint8_t>& bytes) {
  if (!spec) return paramErr;
  struct stat sb;
  AppleDoubleData data;
  if (OSErr err = loadExisting(*spec, &sb, &data); err != noErr) return err;
  // A locked file refuses resource-fork writes, even though the fork is stored in the companion.
  if (isLocked(sb)) return permErr;
  data.resourceFork = bytes;
  return storeCompanion(*spec, data);
}

// ---- Open forks ---------------------------------------------------------------------

OSErr FSpOpenDF(const FSSpec* spec, int8_t permission, int16_t* refNum) {
  return openFork(spec, permission, false, refNum);
}

OSErr FSpOpenRF(const FSSpec* spec, int8_t permission, int16_t* refNum) {
  return openFork(spec, permission, true, refNum);
}

OSErr HOpenDF(const char* macRomanPath, int8_t permission, int16_t* refNum) {
  FSSpec spec;
  if (OSErr err = FSMakeFSSpecFromPath(macRomanPath, &spec); err != noErr) return err;
  return FSpOpenDF(&spec, permission, refNum);
}

OSErr HOpenRF(const char* macRomanPath, int8_t permission, int16_t* refNum) {
  FSSpec spec;
  if (OSErr err = FSMakeFSSpecFromPath(macRomanPath, &spec); err != noErr) return err;
  return FSpOpenRF(&spec, permission, refNum);
}

OSErr FSRead(int16_t refNum, int32_t* count, void* buffPtr) {
  OpenFork* f = forkFor(refNum);
  if (!f) return rfNumErr;
  // A negative count is rejected; a null buffer is allowed only with a count of zero.
  if (!count || *count < 0 || (!buffPtr && *count > 0)) return paramErr;
  const int32_t wanted = *count;
  int32_t got = 0;
  if (f->resource) {
    // If the mark lies past the end of the buffer, avail is 0 and nothing is copied.
    const int64_t avail = std::max<int64_t>(0, int64_t(f->rsrc.size()) - f->mark);
    got = int32_t(std::min<int64_t>(avail, wanted));
    if (got > 0) std::memcpy(buffPtr, f->rsrc.data() + f->mark, size_t(got));
  } else {
    uint8_t* out = static_cast<uint8_t*>(buffPtr);
    while (got < wanted) {
      // pread reads at mark + got without moving the descriptor's offset, and the loop repeats
      // short reads until end of file.
      ssize_t n = ::pread(f->fd, out + got, size_t(wanted - got), off_t(f->mark + got));
      if (n < 0) {
        if (errno == EINTR) continue;
        *count = got;
        f->mark += got;
        return OSErrFromErrno(errno);
      }
      if (n == 0) break;
      got += int32_t(n);
    }
  }
  f->mark += got;
  *count = got;
  // A short read still advances the mark and reports the bytes read through count, then returns
  // eofErr.
  return got < wanted ? eofErr : noErr;
}

OSErr FSWrite(int16_t refNum, int32_t* count, const void* buffPtr) {
  OpenFork* f = forkFor(refNum);
  if (!f) return rfNumErr;
  if (!count || *count < 0 || (!buffPtr && *count > 0)) return paramErr;
  if (!f->canWrite) {
    *count = 0;
    return wrPermErr;
  }
  const int32_t wanted = *count;
  // Positions must fit in 32 bits. For example, a mark of 2147483600 plus 100 bytes exceeds
  // INT32_MAX, so nothing is written and dskFulErr is returned.
  if (f->mark + int64_t(wanted) > INT32_MAX) {
    *count = 0;
    return dskFulErr;
  }
  if (f->resource) {
    const size_t end = size_t(f->mark) + size_t(wanted);
    // Writing past the end grows the buffer; resize fills the new bytes with zeros. Only nonzero
    // writes mark the fork dirty.
    if (end > f->rsrc.size()) f->rsrc.resize(end);
    if (wanted > 0) std::memcpy(f->rsrc.data() + f->mark, buffPtr, size_t(wanted));
    if (wanted > 0) f->dirty = true;
    f->mark += wanted;
    return noErr;
  }
  const uint8_t* in = static_cast<const uint8_t*>(buffPtr);
  int32_t done = 0;
  while (done < wanted) {
    // On a failing pwrite, count and mark reflect the bytes already written.
    ssize_t n = ::pwrite(f->fd, in + done, size_t(wanted - done), off_t(f->mark + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      *count = done;
      f->mark += done;
      return OSErrFromErrno(errno);
    }
    done += int32_t(n);
  }
  f->mark += done;
  *count = done;
  return noErr;
}

OSErr GetFPos(int16_t refNum, int32_t* filePos) {
  OpenFork* f = forkFor(refNum);
  if (!f) return rfNumErr;
  if (!filePos) return paramErr;
  *filePos = int32_t(f->mark);
  return noErr;
}

OSErr SetFPos(int16_t refNum, int16_t posMode, int32_t posOff) {
  OpenFork* f = forkFor(refNum);
  if (!f) return rfNumErr;
  OSErr err;
  // The length is fetched first, so a failed fstat gives an error even for fsAtMark.
  const int64_t eof = forkLength(*f, &err);
  if (err != noErr) return err;
  int64_t pos;
  switch (posMode) {
    case fsAtMark: return noErr;
    case fsFromStart: pos = posOff; break;
    case fsFromLEOF: pos = eof + posOff; break;
    case fsFromMark: pos = f->mark + posOff; break;
    default: return paramErr;
  }
  if (pos < 0) return posErr;
  // A position past the end moves the mark to the end and gives eofErr. For example, with a length
  // of 100, fsFromMark +50 at mark 80 gives 130, leaving the mark at 100.
  if (pos > eof) {
    f->mark = eof;
    return eofErr;
  }
  f->mark = pos;
  return noErr;
}

OSErr GetEOF(int16_t refNum, int32_t* logEOF) {
  OpenFork* f = forkFor(refNum);
  if (!f) return rfNumErr;
  if (!logEOF) return paramErr;
  OSErr err;
  const int64_t eof = forkLength(*f, &err);
  if (err != noErr) return err;
  *logEOF = int32_t(std::min<int64_t>(eof, INT32_MAX));
  return noErr;
}

OSErr SetEOF(int16_t refNum, int32_t logEOF) {
  OpenFork* f = forkFor(refNum);
  if (!f) return rfNumErr;
  if (logEOF < 0) return paramErr;
  if (!f->canWrite) return wrPermErr;
  if (f->resource) {
    if (size_t(logEOF) != f->rsrc.size()) {
      // The fork is marked dirty only when its size actually changes.
      f->rsrc.resize(size_t(logEOF));
      f->dirty = true;
    }
  } else if (::ftruncate(f->fd, off_t(logEOF)) != 0) {
    return OSErrFromErrno(errno);
  }
  // The mark is pulled back so it never lies past the new end.
  if (f->mark > logEOF) f->mark = logEOF;
  return noErr;
}

OSErr FlushFork(int16_t refNum) {
  OpenFork* f = forkFor(refNum);
  if (!f) return rfNumErr;
  // Data forks return noErr because their writes already went to the file through pwrite; no fsync
  // is done here.
  return f->resource ? storeResourceFork(*f) : OSErr(noErr);
}

OSErr FSClose(int16_t refNum) {
  OpenFork* f = forkFor(refNum);
  if (!f) return rfNumErr;
  OSErr err = noErr;
  if (f->resource) {
    // The slot is freed even when storing the resource fork fails, so its buffered changes are
    // lost and the error is returned.
    err = storeResourceFork(*f);
  } else if (::close(f->fd) != 0) {
    err = OSErrFromErrno(errno);
  }
  *f = OpenFork{};
  return err;
}

OSErr FlushVol(ConstStringPtr /*volName*/, int16_t /*vRefNum*/) { return noErr; }

namespace {
std::string& TheSystemFolder() {
  // This default applies until SetSystemFolder replaces it.
  static std::string folder = "/usr/lib";
  return folder;
}
}  // namespace

std::string SystemFolder() { return TheSystemFolder(); }
void SetSystemFolder(const std::string& utf8Path) { TheSystemFolder() = utf8Path; }
