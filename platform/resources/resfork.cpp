/*
 * Reads and writes resource fork images, which are big-endian throughout: a 16-byte header with
 * the data and map offsets and lengths, a data area of length-prefixed blocks, and a map. The map
 * holds a type list, one reference list per type and a list of names. IndexResourceFork checks
 * every offset against the bounds and returns entries that point into the image. ParseResourceFork
 * builds on it by copying each block out. BuildResourceFork lays out the image those two read:
 * types in order of first appearance and data starting at offset 256.
 */
#include "platform/resources/resfork.h"

#include <map>
#include <set>
#include <utility>

namespace {

// No bounds checks here; each caller checks its lengths first.
uint32_t Be16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }
uint32_t Be24(const uint8_t* p) { return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]; }
uint32_t Be32(const uint8_t* p) { return (Be16(p) << 16) | Be16(p + 2); }

// Writes the low 16 bits, high byte first, at an index that must already exist.
void Put16(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  v[at] = uint8_t(x >> 8);
  v[at + 1] = uint8_t(x);
}
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  Put16(v, at, x >> 16);
  Put16(v, at + 2, x);
}

constexpr size_t kHeaderSize = 16;
constexpr size_t kMapHeaderSize = 28;
constexpr size_t kTypeEntrySize = 8;
constexpr size_t kRefEntrySize = 12;
// The data area traditionally starts after 240 reserved bytes.
constexpr uint32_t kDataStart = 256;

}  // namespace

// out is cleared first, so it is empty after any error. Offsets and lengths are held in 64 bits,
// so sums such as dataOff + dataLen cannot wrap. The map must at least hold its 28-byte header and
// a 2-byte type count.
OSErr IndexResourceFork(const void* bytes, size_t n, std::vector<ResourceEntry>* out) {
  out->clear();
  const auto* p = static_cast<const uint8_t*>(bytes);
  if (!p || n < kHeaderSize) return mapReadErr;
  const uint64_t dataOff = Be32(p), mapOff = Be32(p + 4), dataLen = Be32(p + 8), mapLen = Be32(p + 12);
  if (dataOff + dataLen > n || mapOff + mapLen > n || mapLen < kMapHeaderSize + 2) return mapReadErr;
  const uint8_t* map = p + mapOff;
  const uint8_t* data = p + dataOff;
  const uint32_t typeList = Be16(map + 24), nameList = Be16(map + 26);
  if (typeList + 2 > mapLen || nameList > mapLen) return mapReadErr;
  // A stored 2 means 3 types. The mask turns a stored 0xFFFF into 0 types, which is what
  // BuildResourceFork writes for an empty list.
  const uint32_t typeCount = (Be16(map + typeList) + 1) & 0xFFFF;  // stored as count - 1
  if (typeList + 2 + uint64_t(typeCount) * kTypeEntrySize > mapLen) return mapReadErr;

  std::vector<ResourceEntry> entries;
  for (uint32_t t = 0; t < typeCount; ++t) {
    const uint8_t* te = map + typeList + 2 + t * kTypeEntrySize;
    const ResType type = Be32(te);
    // Not masked, so a stored 0xFFFF means 65536 references.
    const uint32_t refCount = Be16(te + 4) + 1;
    // Reference lists are located relative to the type list's start.
    const uint64_t refList = uint64_t(typeList) + Be16(te + 6);
    if (refList + refCount * kRefEntrySize > mapLen) return mapReadErr;
    for (uint32_t r = 0; r < refCount; ++r) {
      const uint8_t* re = map + refList + r * kRefEntrySize;
      ResourceEntry e;
      e.type = type;
      e.id = int16_t(Be16(re));
      const uint32_t nameOff = Be16(re + 2);
      e.attrs = re[4];
      const uint64_t off = Be24(re + 5);
      // 0xFFFF marks a resource with no name. Otherwise the offset is relative to the name list,
      // and the name is a length byte followed by that many bytes, all of which must lie inside
      // the map.
      if (nameOff != 0xFFFF) {
        const uint64_t at = uint64_t(nameList) + nameOff;
        if (at >= mapLen || at + 1 + map[at] > mapLen) return mapReadErr;
        e.hasName = true;
        e.name.assign(reinterpret_cast<const char*>(map + at + 1), map[at]);
      }
      // The data offset is relative to the data area and points at a 4-byte length, which the
      // bytes follow. dataOffset is relative to the whole image: with the data area at 256 and off
      // 0, it is 260.
      if (off + 4 > dataLen) return mapReadErr;
      const uint64_t len = Be32(data + off);
      if (off + 4 + len > dataLen) return mapReadErr;
      e.dataOffset = uint32_t(dataOff + off + 4);
      e.dataLength = uint32_t(len);
      entries.push_back(std::move(e));
    }
  }
  *out = std::move(entries);
  return noErr;
}

OSErr ParseResourceFork(const void* bytes, size_t n, std::vector<ResourceRecord>* out) {
  out->clear();
  std::vector<ResourceEntry> entries;
  // The entries' offsets are already checked against n, so the copies below stay in bounds.
  OSErr err = IndexResourceFork(bytes, n, &entries);
  if (err != noErr) return err;
  const auto* p = static_cast<const uint8_t*>(bytes);
  for (auto& e : entries) {
    ResourceRecord r;
    r.type = e.type;
    r.id = e.id;
    r.hasName = e.hasName;
    r.name = std::move(e.name);
    r.attrs = e.attrs;
    r.data.assign(p + e.dataOffset, p + e.dataOffset + e.dataLength);
    out->push_back(std::move(r));
  }
  return noErr;
}

// Returns false with a reason in error when a limit of the format would be exceeded; out is
// written only on success.
bool BuildResourceFork(const std::vector<ResourceRecord>& resources, std::vector<uint8_t>* out, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  // Group by type, keeping the order of first appearance.
  std::vector<ResType> types;
  std::map<ResType, std::vector<const ResourceRecord*>> byType;
  std::set<std::pair<ResType, int16_t>> seen;
  for (const auto& r : resources) {
    // A (type, id) pair may appear only once.
    if (!seen.insert({r.type, r.id}).second)
      return fail("duplicate resource " + std::to_string(r.id) + " of one type");
    if (r.hasName && r.name.size() > 255) return fail("resource name longer than 255 bytes");
    auto& list = byType[r.type];
    if (list.empty()) types.push_back(r.type);
    list.push_back(&r);
  }
  if (types.size() > 0x10000) return fail("too many resource types");

  // Data area.
  std::vector<uint8_t> dataArea;
  std::map<const ResourceRecord*, uint32_t> dataOffsets;
  for (ResType t : types)
    for (const ResourceRecord* r : byType[t]) {
      // Checked before each block is added, because the offset where it starts must fit the 3-byte
      // field of its reference entry.
      if (dataArea.size() > 0xFFFFFF) return fail("resource data past 16 MB");
      dataOffsets[r] = uint32_t(dataArea.size());
      size_t at = dataArea.size();
      dataArea.resize(at + 4);
      Put32(dataArea, at, uint32_t(r->data.size()));
      dataArea.insert(dataArea.end(), r->data.begin(), r->data.end());
    }
  // Keeps the map's offset, kDataStart plus the data size, below 2^31.
  if (dataArea.size() > 0x7FFFFFFF - kDataStart) return fail("resource data too large");

  // Map: header, type list, reference lists, then the name list.
  const size_t typeListOff = kMapHeaderSize;
  // Measured from the start of the type list: the first reference list follows the count and the
  // type entries, so with 2 types it starts at 2 + 16 = 18.
  size_t refOff = 2 + types.size() * kTypeEntrySize;  // from the type list start
  std::vector<uint8_t> map(typeListOff + refOff, 0);
  // Stored as the count minus one. With no types, the low 16 bits give 0xFFFF, which
  // IndexResourceFork reads as 0.
  Put16(map, typeListOff, uint32_t(types.size() - 1));
  std::vector<uint8_t> names;
  for (size_t ti = 0; ti < types.size(); ++ti) {
    const auto& list = byType[types[ti]];
    if (list.size() > 0x10000) return fail("too many resources of one type");
    if (refOff > 0xFFFF) return fail("resource map too large");
    size_t te = typeListOff + 2 + ti * kTypeEntrySize;
    Put32(map, te, types[ti]);
    Put16(map, te + 4, uint32_t(list.size() - 1));
    Put16(map, te + 6, uint32_t(refOff));
    for (const ResourceRecord* r : list) {
      // Reference entries are appended in type order, so each type's list begins where refOff
      // points.
      size_t re = map.size();
      map.resize(re + kRefEntrySize, 0);
      Put16(map, re, uint16_t(r->id));
      if (r->hasName) {
        // The offset must fit 16 bits and must not reach 0xFFFF, which marks a resource with no
        // name.
        if (names.size() > 0xFFFE) return fail("resource names too long in total");
        Put16(map, re + 2, uint32_t(names.size()));
        names.push_back(uint8_t(r->name.size()));
        names.insert(names.end(), r->name.begin(), r->name.end());
      } else {
        Put16(map, re + 2, 0xFFFF);
      }
      map[re + 4] = r->attrs;
      uint32_t off = dataOffsets[r];
      // The data offset, high byte first, in 3 bytes; the last four bytes of the entry stay zero.
      map[re + 5] = uint8_t(off >> 16);
      map[re + 6] = uint8_t(off >> 8);
      map[re + 7] = uint8_t(off);
      refOff += kRefEntrySize;
    }
  }
  if (map.size() > 0xFFFF) return fail("resource map too large");
  Put16(map, 24, uint32_t(typeListOff));
  // The names start right after the last reference list.
  Put16(map, 26, uint32_t(map.size()));
  map.insert(map.end(), names.begin(), names.end());

  // One resource of 10 bytes makes a 14-byte data area, so the map starts at 270.
  const uint32_t mapOff = kDataStart + uint32_t(dataArea.size());
  std::vector<uint8_t> img(kDataStart, 0);
  Put32(img, 0, kDataStart);
  Put32(img, 4, mapOff);
  Put32(img, 8, uint32_t(dataArea.size()));
  Put32(img, 12, uint32_t(map.size()));
  // The map's first 16 bytes are a copy of the image header.
  std::copy(img.begin(), img.begin() + kHeaderSize, map.begin());
  img.insert(img.end(), dataArea.begin(), dataArea.end());
  img.insert(img.end(), map.begin(), map.end());
  *out = std::move(img);
  return true;
}
