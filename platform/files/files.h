// Files with forks and Finder information.
//
// The data fork of a file is the host file itself. Its resource fork, Finder
// information (type, creator, flags, icon position, folder) and dates live in
// an AppleDouble (version 2) companion file named "._" + name in the same
// folder, the layout other systems use for them on plain file systems. The
// companion exists only while there is something to keep in it, and it is
// always replaced whole (written to a temporary file, then renamed), so an
// interrupted write leaves the previous companion intact.
//
// Names and paths given to these calls are Mac Roman texts; they are
// converted to UTF-8 for the file system. Relative paths start at the
// process's current folder. Paths use the host's '/' separator; ':' is an
// ordinary name character.
//
// Errors are the toolbox's codes (see mactypes.h); a damaged companion makes
// the fork and Finder-information calls fail with ioErr (reading never goes
// past its end) while the data fork stays usable.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/mactypes.h"

// A file specification: the folder and name (both UTF-8, ready for the file
// system) of a file that may or may not exist.
struct FSSpec {
  std::string folder;               // absolute folder path, no trailing '/' (except "/")
  std::string name;                 // leaf name in UTF-8
  unsigned char macName[64] = {0};  // leaf name as a counted Mac Roman string (up to 63 bytes)
};

struct FInfo {
  OSType fdType = 0;
  OSType fdCreator = 0;
  uint16_t fdFlags = 0;
  Point fdLocation;
  int16_t fdFldr = 0;
};

struct FXInfo {
  int16_t fdIconID = 0;
  int16_t fdReserved[3] = {0, 0, 0};
  int8_t fdScript = 0;
  int8_t fdXFlags = 0;
  int16_t fdComment = 0;
  int32_t fdPutAway = 0;
};

// Dates in the platform's seconds count (since 1904-01-01, local time).
struct FileDates {
  uint32_t creation = 0;
  uint32_t modification = 0;
  uint32_t backup = 0;
};

// What a catalogue read returns about a file.
struct CatInfo {
  FInfo finfo;
  FXInfo fxinfo;
  FileDates dates;
  int32_t dataLength = 0;  // data fork bytes (capped at 0x7FFFFFFF)
  int32_t rsrcLength = 0;  // resource fork bytes
  bool locked = false;     // the file cannot be written
};

// Open permissions.
enum : int8_t {
  fsCurPerm = 0,
  fsRdPerm = 1,
  fsWrPerm = 2,
  fsRdWrPerm = 3,
  fsRdWrShPerm = 4,
};

// Positioning modes of SetFPos.
enum : int16_t {
  fsAtMark = 0,
  fsFromStart = 1,
  fsFromLEOF = 2,
  fsFromMark = 3,
};

// Finder flag bits used by callers.
enum : uint16_t {
  kIsOnDesk = 0x0001,
  kHasBeenInited = 0x0100,
  kHasCustomIcon = 0x0400,
  kIsStationery = 0x0800,
  kNameLocked = 0x1000,
  kHasBundle = 0x2000,
  kIsInvisible = 0x4000,
  kIsAlias = 0x8000,
};

constexpr int16_t smSystemScript = -1;

// The system folder (a UTF-8 path): where the host keeps the libraries that
// plug-ins look for by folder rather than beside the current one. The host
// sets it at start-up; until then it is "/usr/lib".
std::string SystemFolder();
void SetSystemFolder(const std::string& utf8Path);

// Builds a file specification from a path. noErr when the file exists, fnfErr when
// only the folder exists (the FSSpec is still filled, ready for FSpCreate),
// dirNFErr when the folder does not, bdNamErr for an empty name, a name
// longer than 255 bytes, or a name beginning "._" (a companion's).
OSErr FSMakeFSSpecFromPath(const char* macRomanPath, FSSpec* spec);
// The same from a counted Mac Roman path.
OSErr FSMakeFSSpecFromPString(ConstStringPtr macRomanPath, FSSpec* spec);
// Full UTF-8 path of the data fork.
std::string FSSpecPath(const FSSpec& spec);

// Creates an empty file with the given creator and type (the companion is
// written only when they are not both 0). dupFNErr when it exists.
OSErr FSpCreate(const FSSpec* spec, OSType creator, OSType fileType, int16_t scriptTag);
// Deletes the file and its companion; fBsyErr while any fork is open,
// fLckdErr for a locked file.
OSErr FSpDelete(const FSSpec* spec);
// Renames the file in its folder (the companion follows). dupFNErr when the
// new name is taken, fLckdErr for a locked file.
OSErr FSpRename(const FSSpec* spec, const char* newMacRomanName);

OSErr FSpOpenDF(const FSSpec* spec, int8_t permission, int16_t* refNum);
// Opens the resource fork (an absent fork reads as empty). Written bytes are
// kept in memory and stored in the companion at FlushFork and FSClose. A
// fork open for writing elsewhere gives opWrErr (with that refNum).
OSErr FSpOpenRF(const FSSpec* spec, int8_t permission, int16_t* refNum);
// Opens by path (Mac Roman), for callers that have only a name.
OSErr HOpenDF(const char* macRomanPath, int8_t permission, int16_t* refNum);
OSErr HOpenRF(const char* macRomanPath, int8_t permission, int16_t* refNum);

// Reads up to *count bytes; *count becomes the number read; eofErr when fewer
// than asked were read (including 0 at the end).
OSErr FSRead(int16_t refNum, int32_t* count, void* buffPtr);
// Writes *count bytes at the mark; *count becomes the number written.
OSErr FSWrite(int16_t refNum, int32_t* count, const void* buffPtr);
OSErr GetFPos(int16_t refNum, int32_t* filePos);
// Moves the mark; posErr for a position before the start, eofErr (mark set to
// the end) for one past the end.
OSErr SetFPos(int16_t refNum, int16_t posMode, int32_t posOff);
OSErr GetEOF(int16_t refNum, int32_t* logEOF);
OSErr SetEOF(int16_t refNum, int32_t logEOF);
// Stores a written resource fork in the companion now (no-op for data forks
// beyond fsync-free flushing).
OSErr FlushFork(int16_t refNum);
OSErr FSClose(int16_t refNum);
// Volume flush: everything is written through already.
OSErr FlushVol(ConstStringPtr volName, int16_t vRefNum);

OSErr FSpGetFInfo(const FSSpec* spec, FInfo* fndrInfo);
OSErr FSpSetFInfo(const FSSpec* spec, const FInfo* fndrInfo);
OSErr FSpGetFXInfo(const FSSpec* spec, FXInfo* info);
OSErr FSpSetFXInfo(const FSSpec* spec, const FXInfo* info);
// Dates: creation and backup come from the companion (creation falls back to
// the file's status-change time, backup to 0); modification is the data
// fork's own time. Setting the modification date sets the data file's time.
OSErr FSpGetFileDates(const FSSpec* spec, FileDates* dates);
OSErr FSpSetFileDates(const FSSpec* spec, const FileDates* dates);
OSErr FSpGetCatInfo(const FSSpec* spec, CatInfo* info);
// Locks or unlocks the file (write permission bits of the data fork).
OSErr FSpSetLock(const FSSpec* spec, bool locked);

// Whole resource fork in and out (for archive formats). Writing an empty
// fork removes it from the companion.
OSErr FSpReadResourceFork(const FSSpec* spec, std::vector<uint8_t>* bytes);
OSErr FSpWriteResourceFork(const FSSpec* spec, const std::vector<uint8_t>& bytes);

// Result of opening something that is a folder, not a file.
enum : OSErr { notAFileErr = -1302 };

// Maps an errno value to a toolbox code.
OSErr OSErrFromErrno(int err);

// ---- AppleDouble companion ------------------------------------------------

// The contents of a companion file, as parsed or to be written.
struct AppleDoubleData {
  bool hasFinderInfo = false;
  uint8_t finderInfo[32] = {0};  // FInfo (16 bytes) then FXInfo (16 bytes), big-endian
  // Bytes some writers keep after the 32 bytes of Finder information (their
  // extended attributes); kept as they are so rewriting loses nothing.
  std::vector<uint8_t> finderInfoTail;
  bool hasDates = false;
  int32_t createDate = 0;  // seconds since 2000-01-01 00:00 GMT
  int32_t modifyDate = 0;
  int32_t backupDate = 0;
  int32_t accessDate = 0;
  std::vector<uint8_t> resourceFork;
  std::string realName;  // entry 3 when present (bytes as stored)
  // Entries of other kinds, kept so rewriting loses nothing.
  struct Other {
    uint32_t id;
    std::vector<uint8_t> bytes;
  };
  std::vector<Other> others;
};

// Parses companion bytes. noErr, or ioErr for any damage (short header, wrong
// magic or version, entries past the end, overlapping entries, wrong sizes of
// fixed entries); never reads outside [bytes, bytes+length).
OSErr ParseAppleDouble(const uint8_t* bytes, size_t length, AppleDoubleData* out);
// Serialises a companion: header, entry table, then Finder info, dates, real
// name, other entries and the resource fork last.
std::vector<uint8_t> BuildAppleDouble(const AppleDoubleData& data);
// Path of the companion of the file a file specification names.
std::string AppleDoublePath(const FSSpec& spec);
// Seconds between 1904-01-01 and 2000-01-01 in UTC.
constexpr int64_t kMac1904To2000 = 3029529600;
