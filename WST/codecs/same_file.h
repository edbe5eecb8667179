// Whether a command's target is the very file it reads, so that no command
// empties its own source before reading it.
#pragma once
#include <string>

#include "platform/files/files.h"

namespace wst {

// True when the open descriptor and the path are one file (same device and
// inode): "x", "./x", a symbolic or a hard link to it all match. False when
// the path names no file.
bool SameFile(int fd, const std::string& path);
// The same for a platform file and a target path (Mac Roman, as the commands
// take it).
bool SameFile(const FSSpec& source, const std::string& macRomanTarget);

}  // namespace wst
