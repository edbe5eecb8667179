/*
 * Decides whether a descriptor or a platform file and a path name one file by comparing the device
 * and inode numbers from fstat and stat; any failed call gives false.
 */
#include "WST/codecs/same_file.h"

#include <sys/stat.h>

namespace wst {
namespace {

bool SameIdentity(const struct stat& a, const std::string& path) {
  struct stat b;
  return ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool SameFile(int fd, const std::string& path) {
  struct stat a;
  return ::fstat(fd, &a) == 0 && SameIdentity(a, path);
}

bool SameFile(const FSSpec& source, const std::string& macRomanTarget) {
  struct stat a;
  if (::stat(FSSpecPath(source).c_str(), &a) != 0) return false;
  FSSpec target;
  return FSMakeFSSpecFromPath(macRomanTarget.c_str(), &target) == noErr && SameIdentity(a, FSSpecPath(target));
}

}  // namespace wst
