// Picture, blob, file, timer and process commands.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "WST/codecs/gif.h"
#include "WST/codecs/picture_utils.h"
#include "WST/net/net_layer.h"
#include "WST/net/ping.h"
#include "host/plugin_abi.h"
#include "platform/files/files.h"
#include "platform/graphics/quickdraw.h"
#include "platform/memory/handles.h"
#include "platform/strings/macroman.h"
#include "platform/windows/windows.h"

namespace {

// Count of zero bytes put in front of a picture that is neither GIF nor JPEG when PictureToFileCmd
// writes it, and the most that FileToPictureCmd strips again from the front of a file that starts
// like neither, so such a picture survives the round trip.
constexpr int32_t kPictureFileHeader = 512;

// File errors in the numbering database code already knows from the host's
// own platform: not found 2, path not found 3, access denied 5, file exists
// 80, disk full 112, anything else 31 (a general failure).
int32_t FileErrorCode(int e) {
  // Several errno values fold into 5, so a caller cannot tell a read-only file system from a
  // permission error by the code alone.
  switch (e) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return 5;
    case EEXIST: return 80;
    case ENOSPC: return 112;
    default: return 31;
  }
}

// Names arrive as MacRoman bytes and the file system is given UTF-8; each open in this file goes
// through this conversion.
std::string NativePath(const std::string& macRoman) { return MacRomanToUtf8(macRoman); }

// Writes bytes into a file opened with flags at offset; 0 or the error code.
int32_t WriteFileBytes(const std::string& name, int flags, off_t offset, const char* data, size_t n) {
  // An empty name gets code 2 without the file system being asked.
  if (name.empty()) return FileErrorCode(ENOENT);
  // O_WRONLY is always added to the caller's flags, and 0644 applies only when O_CREAT is among
  // them and the file is new. Without O_TRUNC, bytes outside the written range stay as they were.
  const int fd = open(NativePath(name).c_str(), flags | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) return FileErrorCode(errno);
  int32_t result = 0;
  // Either a failed seek or a short write maps the errno left by that call. The descriptor is
  // closed on both paths, and 0 means every byte was written.
  if (lseek(fd, offset, SEEK_SET) < 0 || !WriteAll(fd, data, n)) result = FileErrorCode(errno);
  close(fd);
  return result;
}

// Reads from..to of a file as FileToBlob reads it; 0 when it cannot.
Handle ReadFileRange(const std::string& name, int32_t from, int32_t to) {
  // An empty name and a failed open both give 0, so a caller cannot tell them apart.
  if (name.empty()) return 0;
  const int fd = open(NativePath(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st {};
  fstat(fd, &st);
  // The size is capped at 0x7FFFFFFF so the int32 range arithmetic below cannot overflow.
  const int64_t size = std::min<int64_t>(st.st_size, 0x7FFFFFFF);
  // A positive start that cannot be sought falls back to the beginning; a start of 0 needs no seek
  // on a freshly opened descriptor.
  if (from > 0 && lseek(fd, from, SEEK_SET) < 0) from = 0;
  if (from < 0) from = 0;
  // An end past the file is pulled back to the index of its last byte.
  if (to > size) to = int32_t(size - 1);
  // The range is inclusive when from < to; otherwise, including the default 0, 0, the whole size
  // is asked for and the clamp below trims it to what follows from. Example: in a 100-byte file,
  // from 10 and to 19 read 10 bytes; from 30 and to 0 read 100 clamped to 70, bytes 30 through 99.
  int64_t count = from < to ? int64_t(to) - from + 1 : size;
  // Never more than the file holds from the starting point.
  count = std::clamp<int64_t>(count, 0, std::max<int64_t>(size - from, 0));
  // When the allocation fails, h is 0, the descriptor is still closed, and 0 is returned.
  Handle h = NewHandle(Size(count));
  if (h) {
    // The handle stays locked while read writes through a raw pointer into its block.
    HLock(h);
    ssize_t got = 0;
    // Short reads continue where the last one stopped; end of file or an error ends the loop
    // early.
    while (got < count) {
      const ssize_t n = read(fd, DerefHandle(h) + got, size_t(count - got));
      if (n <= 0) break;
      got += n;
    }
    HUnlock(h);
    // The handle shrinks to the bytes actually read, so a file cut short yields a shorter blob
    // rather than unread space.
    SetHandleSize(h, Size(got));
  }
  close(fd);
  return h;
}

// Only ASCII letters rotate, so applying it twice gives back the input. For example 'a' becomes
// 'n' and 'N' becomes 'A'; digits and bytes above 127 pass unchanged.
std::string Rot13(std::string s) {
  for (char& ch : s) {
    if (ch >= 'a' && ch <= 'z') ch = char('a' + (ch - 'a' + 13) % 26);
    else if (ch >= 'A' && ch <= 'Z') ch = char('A' + (ch - 'A' + 13) % 26);
  }
  return s;
}

// The handle goes into the first 32 bits of the call's result block.
void ResultHandle(const CommandCall& c, Handle h) { PutField<uint32_t>(c.result, 0, h); }

// Windows priority classes and the scheduling priorities (nice values) they
// map onto.
struct PriorityClass {
  int32_t windowsClass;
  int nice;
};
// ProcessPrioritySetCmd needs an exact class from this table, and ProcessPriorityGetCmd picks the
// nearest nice value. Because that search compares with a strict <, row order decides ties.
constexpr PriorityClass kPriorities[] = {
    {0x40, 19},    // idle
    {0x4000, 10},  // below normal
    {0x20, 0},     // normal
    {0x8000, -5},  // above normal
    {0x80, -10},   // high
    {0x100, -20},  // realtime
};

}  // namespace

// Returns false on the first error other than EINTR and leaves errno as set, which WriteFileBytes
// then maps. A length of 0 returns true at once.
bool WriteAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= size_t(w);
  }
  return true;
}

// The millisecond clock is narrowed to int32, so the value the script stores is the low 32 bits.
void TimerNowCmd(const CommandCall& c) { c.ResultLong(int32_t(MillisecondClock())); }
void TimerElapsedCmd(const CommandCall& c) {
  const int32_t start = c.Long(0);
  // A start of 0 is taken as a timer never started and gives 0. Otherwise the start is treated as
  // unsigned and subtracted from the current clock.
  c.ResultLong(start == 0 ? 0 : int32_t(MillisecondClock() - uint32_t(start)));
}
void TimerStopCmd(const CommandCall& c) {
  // The elapsed time has to be reported before parameter 0 is cleared; after the clear, another
  // elapsed call on the same variable returns 0.
  TimerElapsedCmd(c);
  c.SetLong(0, 0);
}

void PictureToGifCmd(const CommandCall& c) {
  // The source handle and five long options go to PictureToGif unchanged, and the new handle, or
  // 0, becomes the result.
  ResultHandle(c, wst::PictureToGif(c.HandleArg(0), c.Long(1), c.Long(2), c.Long(3), c.Long(4), c.Long(5)));
}
void GifToPictureCmd(const CommandCall& c) { ResultHandle(c, wst::GifToPicture(c.HandleArg(0))); }

void PictureInfoCmd(const CommandCall& c) {
  const Handle pic = c.HandleArg(0);
  // A null or invalid handle gives -1 and leaves out-parameters 1 to 5 untouched.
  if (!pic || !IsValidHandle(pic)) return c.ResultLong(-1);
  // Inspection works on a copy of the bytes, not on the handle's block.
  const std::string bytes = HandleBytes(pic);
  const wst::PictureFacts f = wst::InspectPicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  c.SetLong(1, f.top);
  c.SetLong(2, f.left);
  c.SetLong(3, f.bottom);
  c.SetLong(4, f.right);
  c.SetLong(5, f.kind);
  c.ResultLong(f.result);
}

void ImageMapHitCmd(const CommandCall& c) { c.ResultStr(wst::ImageMapHit(c.Text(0))); }

void PictureToFileCmd(const CommandCall& c) {
  // -1 is stored first so every early return reports failure; a later result replaces it.
  c.ResultLong(-1);
  const Handle pic = c.HandleArg(0);
  if (!pic || !IsValidHandle(pic)) return;
  const std::string bytes = HandleBytes(pic);
  const std::string name = FileNameArg(c, 1);
  int32_t from = c.Long(2), to = c.Long(3);
  const int32_t size = int32_t(bytes.size());
  std::string out;
  // With from and to both 0 the format decides what is written. A GIF signature writes the picture
  // whole, a JPEG span writes only its bytes from start to end inclusive, and anything else writes
  // the zero header followed by the picture.
  if (from == 0 && to == 0) {
    const wst::JpegSpan span = wst::JpegRange(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (bytes.compare(0, 4, "GIF8") == 0) out = bytes;
    else if (span.found()) out = bytes.substr(size_t(span.start), size_t(span.end - span.start + 1));
    else out = std::string(kPictureFileHeader, '\0') + bytes;
  } else {
    // Here the range is half-open, [from, to). Example: for 100 bytes, from 10 and to 50 write 40
    // bytes (offsets 10 to 49); from 60 and to 50 turn into from 0 and write 50; a negative to
    // leaves out empty, so an empty file is written.
    from = std::max(from, 0);
    to = std::min(to, size);
    if (to < from) from = 0;
    from = std::min(from, size);
    if (to > from) out = bytes.substr(size_t(from), size_t(to - from));
  }
  // O_TRUNC makes the file hold exactly out, even when that is empty.
  c.ResultLong(WriteFileBytes(name, O_CREAT | O_TRUNC, 0, out.data(), out.size()));
}

// The range is inclusive; ReadFileRange gives its edge cases.
void FileToBlobCmd(const CommandCall& c) { ResultHandle(c, ReadFileRange(FileNameArg(c, 0), c.Long(1), c.Long(2))); }

void FileToPictureCmd(const CommandCall& c) {
  const Handle h = ReadFileRange(FileNameArg(c, 0), c.Long(1), c.Long(2));
  if (h) {
    const Size size = GetHandleSize(h);
    const Ptr p = DerefHandle(h);
    // The first two bytes are checked for the JPEG start marker and, for GIF, just "GI", while
    // PictureToFileCmd checks four bytes of the GIF signature.
    const bool jpeg = size >= 2 && uint8_t(p[0]) == 0xFF && uint8_t(p[1]) == 0xD8;
    const bool gif = size >= 2 && p[0] == 'G' && p[1] == 'I';
    // The first min(size, 512) bytes are replaced with nothing, undoing the header
    // PictureToFileCmd adds; a file shorter than the header that starts like neither format ends
    // up empty.
    if (!jpeg && !gif) Munger(h, 0, nullptr, std::min<Size>(size, kPictureFileHeader), "", 0);
  }
  // The result is 0 when the file could not be read.
  ResultHandle(c, h);
}

void BlobToFileCmd(const CommandCall& c) {
  const Handle blob = c.HandleArg(0);
  if (!blob || !IsValidHandle(blob)) return c.ResultLong(-1);
  const std::string bytes = HandleBytes(blob);
  // Unlike PictureToFileCmd this range is inclusive, and parameter 1 is the file name. Example
  // with 100 bytes (last 99): from 0 and to 0 write all 100 bytes; from 10 and to 0 make to 10 and
  // write 1 byte; from 150 becomes 99.
  const int32_t last = int32_t(bytes.size()) - 1;
  int32_t from = std::max(c.Long(2), 0), to = c.Long(3);
  if (from > last) from = std::max(last, 0);
  if (to < from) to = from;
  if (to == 0 || to > last) to = last;
  const int32_t offset = std::max(c.Long(4), 0);
  // An empty blob gives last -1 and to -1, so n is 0 and only the file open and seek happen.
  const size_t n = bytes.empty() || to < from ? 0 : size_t(to - from + 1);
  // Without O_TRUNC the bytes land at offset inside any existing file, which grows when offset + n
  // passes its end.
  c.ResultLong(WriteFileBytes(FileNameArg(c, 1), O_CREAT, offset, bytes.data() + from, n));
}

void BlobReplaceCmd(const CommandCall& c) {
  const Handle blob = c.HandleArg(0);
  if (!blob || !IsValidHandle(blob)) return c.ResultLong(-1);
  const std::string find = c.Text(2), replacement = c.Text(3);
  // Whatever Munger returns becomes the command's result unchanged.
  c.ResultLong(
      Munger(blob, c.Long(1), find.data(), int32_t(find.size()), replacement.data(), int32_t(replacement.size())));
}

// Options bit 0 clear hands the argument's handle over as the result; set, the
// result is a copy and the argument keeps its handle.
void HandOver(const CommandCall& c) {
  const Handle h = c.HandleArg(0);
  // With bit 0 set, the copy is made only from a valid handle; otherwise the result is 0 and the
  // argument is left alone.
  if (c.Long(1) & 1) {
    ResultHandle(c, h && IsValidHandle(h) ? DuplicateHandle(h) : 0);
    return;
  }
  ResultHandle(c, h);
  // The argument's field is zeroed so that the caller's variable and the result do not both hold
  // the one handle.
  PutField<uint32_t>(c.params[0], 0, 0);
}
// Pictures and blobs are both plain handles here, so both conversions share one path.
void BlobToPictureCmd(const CommandCall& c) { HandOver(c); }
void PictureToBlobCmd(const CommandCall& c) { HandOver(c); }

// The text comes from parameter 1; parameter 0 is not read.
void Rot13TextCmd(const CommandCall& c) { c.ResultText(Rot13(c.Text(1))); }
void Rot13BlobCmd(const CommandCall& c) {
  const Handle blob = c.HandleArg(1);
  if (!blob || !IsValidHandle(blob)) return;
  // The handle's state is saved and restored around the lock, so a handle the caller already had
  // locked stays locked.
  const int8_t state = HGetState(blob);
  HLock(blob);
  char* p = DerefHandle(blob);
  const std::string turned = Rot13(std::string(p, size_t(GetHandleSize(blob))));
  // The rotated copy has the same length as the block, so it fits back exactly.
  std::memcpy(p, turned.data(), turned.size());
  HSetState(blob, state);
}

void ProcessPrioritySetCmd(const CommandCall& c) {
  const int32_t wanted = c.Long(0);
  for (const PriorityClass& p : kPriorities)
    if (p.windowsClass == wanted) {
      // Any failure of setpriority gives 5. Negative nice values usually need privilege on Linux,
      // so the higher classes may fail there.
      errno = 0;
      return c.ResultLong(setpriority(PRIO_PROCESS, 0, p.nice) == 0 ? 0 : 5);  // 5: access denied
    }
  // Only the six exact class values are accepted.
  c.ResultLong(87);  // not a priority class: invalid parameter
}

void ProcessPriorityGetCmd(const CommandCall& c) {
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, 0);
  // The class whose scheduling priority is nearest.
  const PriorityClass* best = &kPriorities[2];
  for (const PriorityClass& p : kPriorities)
    if (std::abs(p.nice - nice) < std::abs(best->nice - nice)) best = &p;
  c.ResultLong(best->windowsClass);
}

void WindowFillRectCmd(const CommandCall& c) {
  // A token that gives no window, or a port that is not a window, paints nothing and sets no
  // result.
  const GrafPtr window = PortFromToken(uint32_t(c.Long(0)));
  if (!window || !IsWindow(window)) return;
  GrafPtr saved = nullptr;
  // The current port and pen are saved here and restored at the end, so the caller's drawing state
  // comes back unchanged.
  GetPort(&saved);
  SetPort(window);
  PenState pen;
  GetPenState(&pen);
  const int32_t pattern = c.Long(5);
  Pattern pat;
  // A positive pattern number is capped to fit int16; when no pattern is found the pen pattern
  // stays as it was.
  if (pattern > 0 && GetIndPattern(&pat, 0, int16_t(std::min(pattern, 0x7FFF)))) PenPat(&pat);
  // Colour pixel patterns are not kept by this platform: other values paint
  // with the pen as it is.
  const Rect r{int16_t(c.Long(2)), int16_t(c.Long(1)), int16_t(c.Long(4)), int16_t(c.Long(3))};
  // The Rect is top, left, bottom, right, built from parameters 2, 1, 4 and 3, so the command
  // takes left, top, right, bottom.
  PaintRect(&r);
  // Besides painting now, the rectangle is added to the window's update region.
  InvalRect(&r);
  SetPenState(&pen);
  SetPort(saved);
}

void FileCanOpenCmd(const CommandCall& c) {
  const std::string name = c.Str(0);
  int16_t ref = 0;
  // The name goes straight to HOpenDF without the UTF-8 conversion used by the other file
  // commands.
  if (name.empty() || HOpenDF(name.c_str(), fsRdPerm, &ref) != noErr) return c.ResultLong(0);
  // The test only asks whether the file opens: it is closed again so that
  // repeated tests do not use up file references.
  FSClose(ref);
  // The number returned belongs to a file already closed, so it only serves as a nonzero yes and
  // must not be used as an open reference.
  c.ResultLong(ref);
}
