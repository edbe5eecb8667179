/*
 * Converts between a Mac file and a MacBinary stream. The stream is a 128-byte header followed by
 * the data fork and then the resource fork, each padded with zeros to a multiple of 128. Encoding
 * gathers catalog information into a MacBinaryHeader, serialises it with BuildMacBinaryHeader,
 * then appends both forks through CopyFork. Decoding reads and checks the header before touching
 * the target, then creates or reuses the target, sets its Finder information, splits the forks out
 * in stream order and sets the dates last. Open forks are Fork objects, so an early return still
 * closes them.
 */
#include "WST/codecs/macbinary.h"

#include <cstring>
#include <vector>

#include "WST/codecs/crc16.h"
#include "WST/codecs/open_fork.h"
#include "WST/codecs/same_file.h"
#include "WST/codecs/uucode.h"
#include "platform/files/files.h"

namespace wst {
namespace {

// Copy buffer size: each read moves at most this many bytes, and CodecYield runs between pieces.
constexpr int32_t kPiece = 16384;

// Big-endian helpers, the byte order MacBinary header fields use.
void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = uint8_t(v >> (24 - 8 * k));
}
uint16_t Get16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
uint32_t Get32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
// Rounds up to a multiple of 128: 0 stays 0, 128 stays 128, 129 becomes 256.
uint32_t Padded(uint32_t n) { return (n + 127) / 128 * 128; }


// A zero-length write is skipped; FSWrite takes its count by pointer.
OSErr Write(int16_t ref, const void* p, int32_t n) { return n > 0 ? FSWrite(ref, &n, p) : OSErr(noErr); }

// Copies a fork of the source into the target, then zero fill to 128 bytes.
OSErr CopyFork(const FSSpec& spec, bool resource, int16_t out, uint32_t length) {
  // An empty fork is neither opened nor padded, since Padded(0) is 0.
  if (length == 0) return noErr;
  Fork in;
  OSErr err = resource ? FSpOpenRF(&spec, fsRdPerm, &in.ref) : FSpOpenDF(&spec, fsRdPerm, &in.ref);
  if (err != noErr) return err;
  std::vector<uint8_t> buf(kPiece);
  uint32_t done = 0;
  while (done < length) {
    // Reads never ask for more than the announced length remains, so a fork that grew after the
    // catalog was read adds nothing extra.
    int32_t count = int32_t(std::min<uint32_t>(kPiece, length - done));
    err = FSRead(in.ref, &count, buf.data());
    // A read ending in eofErr may still return bytes; they are written before the loop stops.
    if (count > 0 && (err == noErr || err == eofErr)) {
      if (OSErr w = Write(out, buf.data(), count); w != noErr) return w;
      done += uint32_t(count);
    }
    if (err == eofErr) break;
    if (err != noErr) return err;
    CodecYield();
  }
  // A fork that shrank while it was read is filled up to its announced length.
  std::vector<uint8_t> zeros(Padded(length) - done, 0);
  if (OSErr w = Write(out, zeros.data(), int32_t(zeros.size())); w != noErr) return w;
  return in.Close();
}

// fnfErr means the path is valid but the file is absent. existed records whether the file was
// there. dupFNErr from the create counts as success, so an existing file is reused.
OSErr CreateOrReuse(const std::string& path, OSType creator, OSType type, FSSpec* spec, bool* existed) {
  OSErr err = FSMakeFSSpecFromPath(path.c_str(), spec);
  if (err != noErr && err != fnfErr) return err;
  *existed = err == noErr;
  err = FSpCreate(spec, creator, type, smSystemScript);
  return err == dupFNErr ? OSErr(noErr) : err;
}

}  // namespace

// Layout: name length at 1 and up to 63 name bytes from 2; Finder flags split into a high byte at
// 73 and a low byte at 101; 0x81 at 122 and 123 marks version 2. The CRC covers bytes 0..123 and
// must be computed last.
void BuildMacBinaryHeader(const MacBinaryHeader& h, uint8_t out[kMacBinaryHeaderSize]) {
  std::memset(out, 0, kMacBinaryHeaderSize);
  const size_t n = std::min<size_t>(h.name.size(), 63);
  out[1] = uint8_t(n);
  std::memcpy(out + 2, h.name.data(), n);
  Put32(out + 65, h.type);
  Put32(out + 69, h.creator);
  out[73] = uint8_t(h.flags >> 8);
  Put16(out + 75, uint16_t(h.iconV));
  Put16(out + 77, uint16_t(h.iconH));
  Put16(out + 79, uint16_t(h.folder));
  out[81] = h.locked ? 1 : 0;
  Put32(out + 83, h.dataLength);
  Put32(out + 87, h.rsrcLength);
  Put32(out + 91, h.created);
  Put32(out + 95, h.modified);
  out[101] = uint8_t(h.flags);
  out[122] = 0x81;
  out[123] = 0x81;
  Put16(out + 124, Crc16Update(0, out, 124));
}

int ParseMacBinaryHeader(const uint8_t in[kMacBinaryHeaderSize], MacBinaryHeader* h) {
  // Bytes 0, 74 and 82 must be zero, and so must the high bytes of both fork lengths (83 and 87);
  // the name length must be at most 63.
  if (in[0] || in[74] || in[82] || in[83] || in[87] || in[1] > 63) return 0;
  int version;
  // A matching CRC with byte 123 at most 0x81 means version 2. Otherwise every byte from 101 to
  // 124 must be zero for version 1.
  if (Crc16Update(0, in, 124) == Get16(in + 124) && in[123] <= 0x81) {
    version = 2;
  } else {
    for (int i = 101; i <= 124; ++i)
      if (in[i]) return 0;
    version = 1;
  }
  h->name.assign(reinterpret_cast<const char*>(in + 2), in[1]);
  h->type = Get32(in + 65);
  h->creator = Get32(in + 69);
  // For a version 1 header byte 101 is zero, so only the high flag byte survives.
  h->flags = uint16_t((in[73] << 8) | in[101]);
  h->iconV = int16_t(Get16(in + 75));
  h->iconH = int16_t(Get16(in + 77));
  h->folder = int16_t(Get16(in + 79));
  h->locked = in[81] & 1;
  h->dataLength = Get32(in + 83);
  h->rsrcLength = Get32(in + 87);
  h->created = Get32(in + 91);
  h->modified = Get32(in + 95);
  return version;
}

int32_t MacBinaryEncodeFile(const std::string& source, const std::string& target) {
  FSSpec src;
  OSErr err = FSMakeFSSpecFromPath(source.c_str(), &src);
  if (err != noErr) return err;
  if (SameFile(src, target)) return fBsyErr;  // it would be emptied before it is read
  CatInfo info;
  if ((err = FSpGetCatInfo(&src, &info)) != noErr) return err;
  MacBinaryHeader h;
  // macName is a length-prefixed string: byte 0 holds the count.
  h.name.assign(reinterpret_cast<const char*>(src.macName + 1), src.macName[0]);
  h.type = info.finfo.fdType;
  h.creator = info.finfo.fdCreator;
  h.flags = info.finfo.fdFlags;
  h.iconV = info.finfo.fdLocation.v;
  h.iconH = info.finfo.fdLocation.h;
  h.folder = info.finfo.fdFldr;
  h.locked = info.locked;
  h.dataLength = uint32_t(info.dataLength);
  h.rsrcLength = uint32_t(info.rsrcLength);
  h.created = info.dates.creation;
  h.modified = info.dates.modification;
  FSSpec dst;
  bool existed = false;
  if ((err = CreateOrReuse(target, FourCC("SITx"), FourCC("MACB"), &dst, &existed)) != noErr) return err;
  FInfo finfo;
  // The current Finder information is read first, so only the type and creator change.
  FSpGetFInfo(&dst, &finfo);
  finfo.fdType = FourCC("MACB");
  finfo.fdCreator = FourCC("SITx");
  if ((err = FSpSetFInfo(&dst, &finfo)) != noErr) return err;
  Fork out;
  if ((err = FSpOpenDF(&dst, fsRdWrPerm, &out.ref)) != noErr) return err;
  // Truncating first keeps a longer existing target from leaving old bytes after the new stream.
  if ((err = SetEOF(out.ref, 0)) != noErr) return err;
  uint8_t header[kMacBinaryHeaderSize];
  BuildMacBinaryHeader(h, header);
  if ((err = Write(out.ref, header, kMacBinaryHeaderSize)) != noErr) return err;
  // The data fork comes first, then the resource fork; each is padded to 128 bytes.
  if ((err = CopyFork(src, false, out.ref, h.dataLength)) != noErr) return err;
  if ((err = CopyFork(src, true, out.ref, h.rsrcLength)) != noErr) return err;
  // Closing reports any error a write leaves until close.
  return out.Close();
}

int32_t MacBinaryDecodeFile(const std::string& source, const std::string& target) {
  FSSpec src;
  OSErr err = FSMakeFSSpecFromPath(source.c_str(), &src);
  if (err != noErr) return err;
  if (SameFile(src, target)) return fBsyErr;  // it would be emptied before it is read
  Fork in;
  if ((err = FSpOpenDF(&src, fsRdPerm, &in.ref)) != noErr) return err;
  uint8_t header[kMacBinaryHeaderSize];
  int32_t count = kMacBinaryHeaderSize;
  err = FSRead(in.ref, &count, header);
  if (err != noErr) return err;
  MacBinaryHeader h;
  // Checked before the target is touched, so a stream that is not MacBinary
  // leaves no empty file behind.
  if (!ParseMacBinaryHeader(header, &h)) return paramErr;
  FSSpec dst;
  bool existed = false;
  if ((err = CreateOrReuse(target, h.creator, h.type, &dst, &existed)) != noErr) return err;
  FInfo finfo;
  FSpGetFInfo(&dst, &finfo);
  // These Finder flags come from the file on disk, or are cleared for a new file; the stream's
  // values for them are ignored.
  constexpr uint16_t kKept = kIsOnDesk | kHasBeenInited | kIsInvisible;
  finfo.fdType = h.type;
  finfo.fdCreator = h.creator;
  finfo.fdFlags = uint16_t((h.flags & ~kKept) | (existed ? finfo.fdFlags & kKept : 0));
  finfo.fdLocation.v = h.iconV;
  finfo.fdLocation.h = h.iconH;
  finfo.fdFldr = h.folder;
  if ((err = FSpSetFInfo(&dst, &finfo)) != noErr) return err;

  std::vector<uint8_t> buf(kPiece);
  // Fork 0 is the data fork and fork 1 the resource fork. Both are opened and truncated even at
  // length 0, so a reused target keeps none of its old fork contents.
  for (int fork = 0; fork < 2; ++fork) {
    const uint32_t length = fork == 0 ? h.dataLength : h.rsrcLength;
    Fork out;
    err = fork == 0 ? FSpOpenDF(&dst, fsRdWrPerm, &out.ref) : FSpOpenRF(&dst, fsRdWrPerm, &out.ref);
    if (err == noErr) err = SetEOF(out.ref, 0);
    if (err != noErr) return err;
    uint32_t done = 0;
    const uint32_t total = Padded(length);
    // The padding is read too, so the next fork starts at the right 128-byte boundary.
    while (done < total) {
      count = int32_t(std::min<uint32_t>(kPiece, total - done));
      err = FSRead(in.ref, &count, buf.data());
      if (count > 0 && done < length) {
        // The padding is not written. For example, length 200 padded to 256 and read in one piece
        // writes 200 bytes.
        const int32_t useful = int32_t(std::min<uint32_t>(uint32_t(count), length - done));
        if (OSErr w = Write(out.ref, buf.data(), useful); w != noErr) return w;
      }
      // A negative count would otherwise move done backwards.
      done += uint32_t(std::max(count, 0));
      if (err == eofErr) {
        // The last fork's fill may be missing; its bytes may not.
        if (done < length || (fork == 0 && h.rsrcLength > 0)) return eofErr;
        break;
      }
      if (err != noErr) return err;
      CodecYield();
    }
    if ((err = out.Close()) != noErr) return err;
  }
  FileDates dates;
  FSpGetFileDates(&dst, &dates);
  dates.creation = h.created;
  // Only the creation and modification dates come from the header; the other dates are kept as
  // read.
  dates.modification = h.modified;
  if ((err = FSpSetFileDates(&dst, &dates)) != noErr) return err;
  return in.Close();
}

}  // namespace wst
