/*
 * Converts a Mac file to and from BinHex 4.0 text, and wraps both directions in file commands.
 * BinHexEncoder takes the header, the fork bytes and their CRCs, escapes each 0x90 byte, packs
 * every three bytes into four alphabet characters and wraps lines at 64 columns. BinHexEncodeFile
 * drives the encoder one fork at a time and writes its out text after each piece. BinHexDecoder
 * runs the reverse chain Feed, Unpack, Decoded: Decoded is a stage machine that checks each
 * section's CRC and hands the header and fork bytes to a BinHexSink. FileSink is the sink used by
 * BinHexDecodeFile: it creates the target, sets its Finder information and writes each fork in
 * turn.
 */
#include "WST/codecs/binhex.h"

#include <array>
#include <cstring>
#include <vector>

#include "WST/codecs/crc16.h"
#include "WST/codecs/open_fork.h"
#include "WST/codecs/same_file.h"
#include "WST/codecs/uucode.h"
#include "platform/files/files.h"

namespace wst {
namespace {

// A 64-character alphabet indexed by 6-bit values. The encoder reads it forward, and kReverse maps
// each character back to its value.
constexpr char kTable[] = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";
// Marks characters that are not in the alphabet. No 6-bit value can equal it.
constexpr uint8_t kBad = 0xFF;
struct Reverse {
  std::array<uint8_t, 256> v{};
  // Built at compile time. Every byte starts as kBad, then each alphabet character gets its index,
  // so Feed can reject any other character with a single lookup.
  constexpr Reverse() {
    for (auto& x : v) x = kBad;
    for (int i = 0; i < 64; ++i) v[uint8_t(kTable[i])] = uint8_t(i);
  }
};
constexpr Reverse kReverse;
// Read size for both file commands. Each piece is coded before the next read, with CodecYield
// called in between.
constexpr size_t kPiece = 16384;

// Writes the most significant byte first, as the header layout needs; Get32 reads the same order
// back.
void Put32(std::string& s, uint32_t v) {
  for (int k = 3; k >= 0; --k) s += char(v >> (8 * k));
}
uint32_t Get32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

// ---- encoder -----------------------------------------------------------------

void BinHexEncoder::Char(char c) {
  out += c;
  // A line holds 64 characters and ends with a CR. The CR does not count toward the column.
  if (++column_ == 64) {
    out += '\r';
    column_ = 0;
  }
}

void BinHexEncoder::Byte(uint8_t b) {
  // Bytes are shifted in from the right, so three bytes fill 24 bits, which are cut into four
  // 6-bit indices from the top. Example: bytes 0x01 0x02 0x03 give 0x010203, which yields the
  // indices 0, 16, 8 and 3.
  group_ = (group_ << 8) | b;
  if (++groupBytes_ == 3) {
    Char(kTable[(group_ >> 18) & 63]);
    Char(kTable[(group_ >> 12) & 63]);
    Char(kTable[(group_ >> 6) & 63]);
    Char(kTable[group_ & 63]);
    group_ = 0;
    groupBytes_ = 0;
  }
  // Counts every byte passed in, including escapes and fill bytes. Finish uses this count to tell
  // which bytes of an open group are real.
  ++emitted_;
}

void BinHexEncoder::Raw(uint8_t b) {
  Byte(b);
  if (b == 0x90) Byte(0);  // runs are never compressed; the marker is escaped
}

void BinHexEncoder::Begin(const BinHexHeader& h) {
  // The banner and the ':' start the stream. column_ is set to 1 because the ':' already sits on
  // the new line.
  out += "\r(This file must be converted with BinHex 4.0)\r\r:";
  column_ = 1;
  std::string head;
  // Names are cut to 63 bytes, because the decoder rejects a length byte above 63.
  const size_t nameLen = std::min<size_t>(h.name.size(), 63);
  head += char(nameLen);
  head.append(h.name, 0, nameLen);
  // Header layout: the length byte, the name, a zero byte, type, creator, two flag bytes, then the
  // data and resource lengths. The decoder parses the same offsets.
  head += '\0';
  Put32(head, h.type);
  Put32(head, h.creator);
  head += char(h.flags >> 8);
  head += char(h.flags);
  Put32(head, h.dataLength);
  Put32(head, h.rsrcLength);
  // The header gets its own CRC, which EndFork writes. fork_ is reset afterwards, so from then on
  // it counts only the data and resource forks.
  crc_ = 0;
  Data(reinterpret_cast<const uint8_t*>(head.data()), head.size());
  EndFork();
  fork_ = 0;
  // Finish needs this to write the resource fork's CRC when the caller skips that fork's EndFork.
  rsrcEmpty_ = h.rsrcLength == 0;
}

void BinHexEncoder::Data(const uint8_t* p, size_t n) {
  // The CRC covers the bytes before escaping; Raw changes only the encoded stream.
  crc_ = Crc16Update(crc_, p, n);
  for (size_t i = 0; i < n; ++i) Raw(p[i]);
}

void BinHexEncoder::EndFork() {
  Raw(uint8_t(crc_ >> 8));
  Raw(uint8_t(crc_));
  crc_ = 0;
  // fork_ becomes 1 after the data fork and 2 after the resource fork.
  ++fork_;
}

void BinHexEncoder::Finish() {
  // Three zero bytes push out the last group. With an empty resource fork the
  // first two of them are its CRC; when that leaves the fork's CRC in an
  // unfinished group, the group is completed so no CRC byte is lost.
  uint64_t real = emitted_;
  // Example: emitted_ is E and groupBytes_ is 2, so real is E+2. The first zero completes a group,
  // the second zero (the last CRC byte) starts a new group, and the fill zero brings the group to
  // 2 bytes. Since E+3-2 is less than E+2, the group is then padded and written.
  if (rsrcEmpty_ && fork_ < 2) {
    Byte(0);
    Byte(0);
    real += 2;
    Byte(0);
  } else {
    Byte(0);
    Byte(0);
    Byte(0);
  }
  // In the other branch this test never holds, because the three fill bytes leave groupBytes_
  // where it was, so any open group holds only fill. Bytes in an incomplete group are never
  // written.
  if (groupBytes_ > 0 && emitted_ - uint64_t(groupBytes_) < real)
    while (groupBytes_ > 0) Byte(0);
  // The closing ':' is what triggers the decoder's EndOfStream.
  out += ":\r";
}

// ---- decoder -----------------------------------------------------------------

bool BinHexDecoder::FlushFork() {
  // Sends the buffered fork bytes to the sink; stage 3 marks them as resource-fork bytes. The
  // buffer is emptied even when the sink fails.
  if (buffered_ == 0) return true;
  const bool ok = sink_.ForkData(stage_ == 3, buffer_, buffered_);
  buffered_ = 0;
  return ok;
}

void BinHexDecoder::Decoded(uint8_t b) {
  switch (stage_) {
    case 0: {
      header_ += char(b);
      // The first byte is the name length n, and the header needs n+22 bytes. These are 1 length
      // byte, n name bytes, 1 zero byte, 4 each for type, creator, data length and resource
      // length, 2 for flags and 2 for the CRC. Example: a 5-byte name needs 27 bytes.
      if (header_.size() == 1) {
        if (b > 63) return Fail();
        headerNeed_ = size_t(b) + 22;
      }
      if (header_.size() < headerNeed_) return;
      const auto* p = reinterpret_cast<const uint8_t*>(header_.data());
      const size_t n = p[0];
      // The CRC covers everything except its own two bytes, which are stored high byte first.
      const uint16_t crc = Crc16Update(0, p, headerNeed_ - 2);
      if (crc != ((uint16_t(p[headerNeed_ - 2]) << 8) | p[headerNeed_ - 1])) return Fail();
      h_.name.assign(header_, 1, n);
      // q skips the length byte, the name and the zero byte that follows it.
      const uint8_t* q = p + 1 + n + 1;
      h_.type = Get32(q);
      h_.creator = Get32(q + 4);
      h_.flags = uint16_t((q[8] << 8) | q[9]);
      h_.dataLength = Get32(q + 10);
      h_.rsrcLength = Get32(q + 14);
      if (!sink_.Header(h_)) return Fail();
      stage_ = 1;
      forkLeft_ = h_.dataLength;
      crc_ = 0;
      // An empty fork jumps straight to its CRC stage, which still reads two bytes.
      if (forkLeft_ == 0) stage_ = 2;
      return;
    }
    case 1:
    case 3:
      buffer_[buffered_++] = b;
      // The buffer is flushed when its 4096 bytes are full or the fork's last byte arrives. The
      // CRC is updated over each batch it flushes.
      if (buffered_ == sizeof buffer_ || forkLeft_ == 1) {
        crc_ = Crc16Update(crc_, buffer_, buffered_);
        if (!FlushFork()) return Fail();
      }
      if (--forkLeft_ == 0) ++stage_;
      return;
    case 2:
    case 4:
      // The two CRC bytes arrive high byte first. crcBytes_ is reset before the check, so the next
      // CRC stage starts from zero.
      crcRead_ = uint16_t((crcRead_ << 8) | b);
      if (++crcBytes_ < 2) return;
      crcBytes_ = 0;
      if (crcRead_ != crc_) return Fail();
      // After the data CRC, the resource fork starts with a fresh CRC. After the resource CRC,
      // stage 5 ignores every later byte.
      if (!sink_.ForkEnd(stage_ == 4)) return Fail();
      if (stage_ == 2) {
        stage_ = 3;
        forkLeft_ = h_.rsrcLength;
        crc_ = 0;
        if (forkLeft_ == 0) stage_ = 4;
      } else {
        stage_ = 5;
      }
      return;
    default: return;  // fill bytes after the last CRC
  }
}

// Run-length expansion: 0x90 then a count repeats the last byte count - 1 more
// times; 0x90 then 0 stands for 0x90 itself.
void BinHexDecoder::Unpack(uint8_t b) {
  // marker_ lasts across calls, so a 0x90 at the end of one group pairs with the count at the
  // start of the next.
  if (marker_) {
    marker_ = false;
    if (b == 0) {
      Decoded(0x90);
      // A literal 0x90 becomes the byte that a later run repeats.
      last_ = 0x90;
    } else {
      // The loop stops early if a Decoded call fails. Example: 'A', 0x90, 4 gives four 'A's. A
      // count of 1 adds nothing.
      for (int k = 1; k < b && status_ == Status::Running; ++k) Decoded(last_);
    }
  } else if (b == 0x90) {
    marker_ = true;
  } else {
    Decoded(b);
    last_ = b;
  }
}

void BinHexDecoder::EndOfStream() {
  // A final group of 2 or 3 characters carries 1 or 2 bytes.
  const uint32_t g = group_;
  const int chars = groupChars_;
  groupChars_ = 0;
  uint8_t bytes[2];
  int count = 0;
  // Two characters carry 12 bits, and the top 8 form the byte. Three characters carry 18 bits, and
  // the top 16 form two bytes. A single leftover character gives no byte.
  if (chars == 2) {
    bytes[0] = uint8_t(g >> 4);
    count = 1;
  } else if (chars == 3) {
    bytes[0] = uint8_t(g >> 10);
    bytes[1] = uint8_t(g >> 2);
    count = 2;
  }
  for (int i = 0; i < count && status_ == Status::Running; ++i) Unpack(bytes[i]);
  // Only a stream that reached the trailer stage counts as Done. Ending inside any section is a
  // failure.
  if (status_ == Status::Running) status_ = stage_ == 5 ? Status::Done : Status::Failed;
}

BinHexDecoder::Status BinHexDecoder::Feed(const char* p, size_t n) {
  // The loop stops once status_ leaves Running, so after the closing ':' or a failure, later calls
  // return at once.
  for (size_t i = 0; i < n && status_ == Status::Running; ++i) {
    const char c = p[i];
    if (!inStream_) {
      // Text before the stream is skipped until a ':' starts a line. lineStart_ begins true, so a
      // ':' as the very first character also counts.
      if (lineStart_ && c == ':') inStream_ = true;
      lineStart_ = c == '\r' || c == '\n';
      continue;
    }
    // Blanks and line breaks inside the stream are skipped, whatever width the lines were wrapped
    // at.
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == ':') {
      EndOfStream();
      break;
    }
    const uint8_t v = kReverse.v[uint8_t(c)];
    if (v == kBad) {
      Fail();
      break;
    }
    group_ = (group_ << 6) | v;
    // Four characters give 24 bits, which split into three bytes, high byte first. Each byte then
    // goes through run-length expansion.
    if (++groupChars_ < 4) continue;
    groupChars_ = 0;
    const uint8_t bytes[3] = {uint8_t(group_ >> 16), uint8_t(group_ >> 8), uint8_t(group_)};
    group_ = 0;
    for (uint8_t b : bytes) {
      if (status_ != Status::Running) break;
      Unpack(b);
    }
  }
  return status_;
}

// ---- file commands -----------------------------------------------------------

namespace {


// A zero-length write is skipped and reported as success.
OSErr WriteAll(int16_t ref, const std::string& s) {
  int32_t n = int32_t(s.size());
  return n ? FSWrite(ref, &n, s.data()) : OSErr(noErr);
}

// Creates the file (or reuses an existing one) and fills in its spec.
OSErr CreateOrReuse(const std::string& path, OSType creator, OSType type, FSSpec* spec) {
  OSErr err = FSMakeFSSpecFromPath(path.c_str(), spec);
  // fnfErr is accepted, since it only means the file does not exist yet; FSpCreate creates it
  // next.
  if (err != noErr && err != fnfErr) return err;
  err = FSpCreate(spec, creator, type, smSystemScript);
  // dupFNErr means the file already exists, so it is reused.
  return err == dupFNErr ? OSErr(noErr) : err;
}

// Feeds a fork of the source through the encoder and the target.
OSErr EncodeFork(const FSSpec& spec, bool resource, BinHexEncoder& enc, int16_t out) {
  Fork in;
  OSErr err = resource ? FSpOpenRF(&spec, fsRdPerm, &in.ref) : FSpOpenDF(&spec, fsRdPerm, &in.ref);
  if (err != noErr) return err;
  std::vector<uint8_t> buf(kPiece);
  for (;;) {
    int32_t count = int32_t(buf.size());
    err = FSRead(in.ref, &count, buf.data());
    // A short final read can report eofErr together with bytes, so those bytes are encoded before
    // the error is checked. enc.out is written and cleared after every piece.
    if (count > 0) enc.Data(buf.data(), size_t(count));
    if (OSErr w = WriteAll(out, enc.out); w != noErr) return w;
    enc.out.clear();
    if (err == eofErr) break;
    if (err != noErr) return err;
    CodecYield();
  }
  // The fork's CRC follows its last byte. The close result becomes the function's result.
  enc.EndFork();
  return in.Close();
}

class FileSink : public BinHexSink {
 public:
  explicit FileSink(const std::string& target) : target_(target) {}
  // Holds the last file error, which BinHexDecodeFile reports when decoding fails.
  OSErr err = noErr;
  Fork fork;

  bool Header(const BinHexHeader& h) override {
    err = CreateOrReuse(target_, h.creator, h.type, &spec_);
    if (err != noErr) return false;
    FInfo info;
    FSpGetFInfo(&spec_, &info);
    info.fdType = h.type;
    info.fdCreator = h.creator;
    // The desk, inited and invisible flags are cleared from the decoded flags.
    info.fdFlags = h.flags & ~uint16_t(kIsOnDesk | kHasBeenInited | kIsInvisible);
    if ((err = FSpSetFInfo(&spec_, &info)) != noErr) return false;
    // The data fork is opened first. ForkEnd for the data fork then switches to the resource fork.
    return Open(false);
  }
  // The resource flag is not needed here: bytes go to whichever fork is open.
  bool ForkData(bool, const uint8_t* p, size_t n) override {
    int32_t count = int32_t(n);
    err = FSWrite(fork.ref, &count, p);
    return err == noErr;
  }
  bool ForkEnd(bool resource) override {
    if ((err = fork.Close()) != noErr) return false;
    return resource ? true : Open(true);
  }

 private:
  bool Open(bool resource) {
    err = resource ? FSpOpenRF(&spec_, fsRdWrPerm, &fork.ref) : FSpOpenDF(&spec_, fsRdWrPerm, &fork.ref);
    // Truncating to zero drops the old contents of a reused file.
    if (err == noErr) err = SetEOF(fork.ref, 0);
    return err == noErr;
  }
  std::string target_;
  FSSpec spec_;
};

}  // namespace

int32_t BinHexEncodeFile(const std::string& source, const std::string& target) {
  FSSpec src;
  OSErr err = FSMakeFSSpecFromPath(source.c_str(), &src);
  if (err != noErr) return err;
  if (SameFile(src, target)) return fBsyErr;  // it would be emptied before it is read
  CatInfo info;
  if ((err = FSpGetCatInfo(&src, &info)) != noErr) return err;
  FSSpec dst;
  // The target gets this creator and type only when it is newly created. An existing target is
  // reused and truncated below.
  if ((err = CreateOrReuse(target, FourCC("SITx"), FourCC("TEXT"), &dst)) != noErr) return err;
  Fork out;
  if ((err = FSpOpenDF(&dst, fsRdWrPerm, &out.ref)) != noErr) return err;
  if ((err = SetEOF(out.ref, 0)) != noErr) return err;
  BinHexEncoder enc;
  BinHexHeader h;
  // macName is length-prefixed: byte 0 holds the length.
  h.name.assign(reinterpret_cast<const char*>(src.macName + 1), src.macName[0]);
  h.type = info.finfo.fdType;
  h.creator = info.finfo.fdCreator;
  h.flags = info.finfo.fdFlags;
  h.dataLength = uint32_t(info.dataLength);
  h.rsrcLength = uint32_t(info.rsrcLength);
  enc.Begin(h);
  if ((err = EncodeFork(src, false, enc, out.ref)) != noErr) return err;
  // An empty resource fork is never opened. Finish writes its CRC instead, using the rsrcEmpty_
  // flag that Begin recorded.
  if (info.rsrcLength > 0) {
    if ((err = EncodeFork(src, true, enc, out.ref)) != noErr) return err;
  }
  enc.Finish();
  if ((err = WriteAll(out.ref, enc.out)) != noErr) return err;
  return out.Close();
}

int32_t BinHexDecodeFile(const std::string& source, const std::string& target) {
  FSSpec src;
  OSErr err = FSMakeFSSpecFromPath(source.c_str(), &src);
  if (err != noErr) return err;
  if (SameFile(src, target)) return fBsyErr;  // it would be emptied before it is read
  Fork in;
  if ((err = FSpOpenDF(&src, fsRdPerm, &in.ref)) != noErr) return err;
  FileSink sink(target);
  BinHexDecoder dec(sink);
  std::vector<char> buf(kPiece);
  for (;;) {
    int32_t count = int32_t(buf.size());
    err = FSRead(in.ref, &count, buf.data());
    // Reading stops as soon as the decoder finishes or fails, so input after the closing ':' is
    // not read.
    if (count > 0 && dec.Feed(buf.data(), size_t(count)) != BinHexDecoder::Status::Running) break;
    if (err == eofErr) break;
    if (err != noErr) return err;
    CodecYield();
  }
  // Closes a fork left open by a failure; the result is not checked.
  sink.fork.Close();
  if ((err = in.Close()) != noErr) return err;
  if (dec.status() == BinHexDecoder::Status::Done) return 0;
  // Any status other than Done is an error: the sink's file error if one was recorded, otherwise
  // ioErr. This includes input that ends before the closing ':'.
  return sink.err != noErr ? sink.err : OSErr(ioErr);
}

}  // namespace wst
