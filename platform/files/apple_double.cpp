// The AppleDouble (version 2) format: parsing a companion's bytes into its
// entries (Finder information, dates, resource fork, real name and any
// others, kept as they are) and building the bytes back, checking every
// length and offset on the way in.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/bits/bits.h"
#include "platform/files/companion_internal.h"
#include "platform/files/files.h"

using namespace files;

namespace {

// ParseAppleDouble rejects any input whose first two big-endian words differ from these two
// constants, and BuildAppleDouble writes the same two words.
constexpr uint32_t kAppleDoubleMagic = 0x00051607;
constexpr uint32_t kAppleDoubleVersion2 = 0x00020000;
// The 26 bytes are 4 for the magic, 4 for the version, 16 of zero filler (bytes 8 to 23) and a
// 16-bit entry count at bytes 24 and 25.
constexpr size_t kHeaderSize = 26;  // magic, version, filler, entry count
// Each table entry is three big-endian 32-bit words: the entry id, the offset of its bytes and
// their length.
constexpr size_t kEntrySize = 12;
constexpr uint32_t kEntryResourceFork = 2;
constexpr uint32_t kEntryRealName = 3;
constexpr uint32_t kEntryDates = 8;
constexpr uint32_t kEntryFinderInfo = 9;

}  // namespace

// The hasFinderInfo flag is not consulted, so a Finder information entry that is present but all
// zeros still counts as empty.
bool files::finderInfoEmpty(const AppleDoubleData& d) {
  if (!d.finderInfoTail.empty()) return false;
  for (uint8_t b : d.finderInfo)
    if (b != 0) return false;
  return true;
}

// The output is reset before any format check. A null buffer with zero length passes the first
// test and then fails the header-size test with ioErr.
OSErr ParseAppleDouble(const uint8_t* bytes, size_t length, AppleDoubleData* out) {
  if (!out || (!bytes && length > 0)) return paramErr;
  *out = AppleDoubleData{};
  if (length < kHeaderSize) return ioErr;
  if (ReadBE32(bytes) != kAppleDoubleMagic || ReadBE32(bytes + 4) != kAppleDoubleVersion2) return ioErr;
  const size_t count = ReadBE16(bytes + 24);
  // The count is only 16 bits wide, so tableEnd stays small and cannot overflow; with 2 entries it
  // is 26 + 2 * 12 = 50.
  const size_t tableEnd = kHeaderSize + count * kEntrySize;
  if (tableEnd > length) return ioErr;

  struct Span {
    uint32_t id;
    uint64_t offset;
    uint64_t length;
  };
  std::vector<Span> spans;
  spans.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = bytes + kHeaderSize + i * kEntrySize;
    // Offset and length are widened to 64 bits so their sum cannot wrap: offset 0xFFFFFFF0 plus
    // length 0x20 gives 0x100000010, which is rejected instead of wrapping to 0x10.
    Span s{ReadBE32(e), ReadBE32(e + 4), ReadBE32(e + 8)};
    if (s.id == 0) return ioErr;
    if (s.offset + s.length > length) return ioErr;
    // Empty entries may point anywhere up to the end of the input, but an entry with bytes must
    // start after the entry table.
    if (s.length > 0 && s.offset < tableEnd) return ioErr;
    for (const Span& o : spans)
      if (o.id == s.id) return ioErr;
    spans.push_back(s);
  }
  // Sorting a copy by offset lets one pass find overlaps. For example, spans [50,60) and [55,70)
  // fail because 55 < 60, while adjacent spans [50,60) and [60,70) pass.
  std::vector<Span> sorted = spans;
  std::sort(sorted.begin(), sorted.end(), [](const Span& a, const Span& b) { return a.offset < b.offset; });
  uint64_t end = tableEnd;
  for (const Span& s : sorted) {
    if (s.length == 0) continue;
    if (s.offset < end) return ioErr;
    end = s.offset + s.length;
  }

  // Entries are decoded into a local record and moved into out only on success, so any failure
  // leaves out holding the empty record set at the top.
  AppleDoubleData d;
  for (const Span& s : spans) {
    const uint8_t* p = bytes + s.offset;
    switch (s.id) {
      case kEntryFinderInfo:
        // Bytes beyond the first 32 are kept as a tail so that building the record again
        // reproduces them.
        if (s.length < 32) return ioErr;
        d.hasFinderInfo = true;
        std::memcpy(d.finderInfo, p, 32);
        d.finderInfoTail.assign(p + 32, p + s.length);
        break;
      case kEntryDates:
        // Only the first 16 bytes of a dates entry are read; any longer dates entry loses its
        // extra bytes.
        if (s.length < 16) return ioErr;
        d.hasDates = true;
        d.createDate = int32_t(ReadBE32(p));
        d.modifyDate = int32_t(ReadBE32(p + 4));
        d.backupDate = int32_t(ReadBE32(p + 8));
        d.accessDate = int32_t(ReadBE32(p + 12));
        break;
      case kEntryResourceFork: d.resourceFork.assign(p, p + s.length); break;
      case kEntryRealName: d.realName.assign(reinterpret_cast<const char*>(p), size_t(s.length)); break;
      default: d.others.push_back(AppleDoubleData::Other{s.id, std::vector<uint8_t>(p, p + s.length)}); break;
    }
  }
  *out = std::move(d);
  return noErr;
}

// Entries are laid out in the order Finder information, dates, real name, others, resource fork,
// with their bytes packed after the table in that same order. Each piece points into data or into
// the local dates and finder buffers, which live until the copy loop ends.
std::vector<uint8_t> BuildAppleDouble(const AppleDoubleData& data) {
  struct Piece {
    uint32_t id;
    const uint8_t* bytes;
    size_t length;
  };
  uint8_t dates[16];
  WriteBE32(dates, uint32_t(data.createDate));
  WriteBE32(dates + 4, uint32_t(data.modifyDate));
  WriteBE32(dates + 8, uint32_t(data.backupDate));
  WriteBE32(dates + 12, uint32_t(data.accessDate));
  std::vector<uint8_t> finder(data.finderInfo, data.finderInfo + 32);
  finder.insert(finder.end(), data.finderInfoTail.begin(), data.finderInfoTail.end());

  std::vector<Piece> pieces;
  if (data.hasFinderInfo || !finderInfoEmpty(data))
    pieces.push_back({kEntryFinderInfo, finder.data(), finder.size()});
  if (data.hasDates) pieces.push_back({kEntryDates, dates, sizeof dates});
  if (!data.realName.empty())
    pieces.push_back({kEntryRealName, reinterpret_cast<const uint8_t*>(data.realName.data()), data.realName.size()});
  for (const AppleDoubleData::Other& o : data.others) pieces.push_back({o.id, o.bytes.data(), o.bytes.size()});
  // The resource fork goes last so that it can grow without moving the rest.
  if (!data.resourceFork.empty())
    pieces.push_back({kEntryResourceFork, data.resourceFork.data(), data.resourceFork.size()});

  // For example, Finder information (32 bytes) and dates (16 bytes) give 26 + 2 * 12 + 48 = 98
  // bytes.
  size_t total = kHeaderSize + pieces.size() * kEntrySize;
  for (const Piece& p : pieces) total += p.length;
  std::vector<uint8_t> out(total, 0);
  WriteBE32(out.data(), kAppleDoubleMagic);
  WriteBE32(out.data() + 4, kAppleDoubleVersion2);
  // bytes 8..23: filler, zero
  WriteBE16(out.data() + 24, uint16_t(pieces.size()));
  size_t offset = kHeaderSize + pieces.size() * kEntrySize;
  for (size_t i = 0; i < pieces.size(); ++i) {
    uint8_t* e = out.data() + kHeaderSize + i * kEntrySize;
    WriteBE32(e, pieces[i].id);
    WriteBE32(e + 4, uint32_t(offset));
    WriteBE32(e + 8, uint32_t(pieces[i].length));
    // The copy is skipped for empty pieces because an empty vector's data() may be null.
    if (pieces[i].length > 0) std::memcpy(out.data() + offset, pieces[i].bytes, pieces[i].length);
    offset += pieces[i].length;
  }
  return out;
}
