#include "gridora/select/sort.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "gridora/fields/field_mode.h"
#include "gridora/layout/layout.h"
#include "gridora/records/cursors.h"
#include "host/host_arrays.h"
#include "host/host_calls.h"
#include "platform/memory/handles.h"
#include "platform/strings/macroman.h"

namespace gridora {
namespace {

constexpr int kMaxKeys = 15;

struct SortEntry {
  char* data;
  int32_t kind;
  int direction;  // 1 ascending, 2 descending (keys); 0 for the other arrays
  int16_t elementSize;
  int32_t bytes;
};

// Booleans: 0 (one bit each).
int ElementSize(const SortEntry& e) {
  return e.kind == kTypeStringArray ? e.elementSize : hostbridge::ElementBytesOfKind(e.kind);
}

bool GetBit(const SortEntry& e, int n) { return hostbridge::BooleanElement(e.data, n); }
void SetBit(const SortEntry& e, int n, bool on) { hostbridge::SetBooleanElement(e.data, n, on); }

// Characters of a string or text element; a text with a null handle is empty.
std::string_view CharactersOf(const SortEntry& e, int n) {
  if (e.kind == kTypeTextArray) {
    int16_t l = GetField<int16_t>(e.data, n * 6);
    Handle h = GetField<uint32_t>(e.data, n * 6 + 2);
    if (!h || l <= 0) return {};
    Size len = std::min<Size>(l, std::max<Size>(GetHandleSize(h), 0));
    return len ? std::string_view(DerefHandle(h), size_t(len)) : std::string_view();
  }
  const char* s = e.data + n * e.elementSize;
  return {s + 1, size_t(std::min<int>(uint8_t(s[0]), e.elementSize - 1))};
}

// The host's text ordering with case and diacritics ignored compares each
// character's base letter, upper-cased, by byte value, the shorter text first
// when one begins the other; so the first folded characters of a text, padded
// with zeros, are ordered as the texts are, and equal ones leave the decision
// to the whole texts.
struct FoldTable {
  unsigned char weight[256];
  FoldTable() {
    for (int c = 0; c < 256; ++c) weight[c] = MacRomanToUpper(MacRomanStripDiacritic(uint8_t(c)));
  }
};

// Order-preserving unsigned images of the exact kinds.
uint64_t SignedImage(int64_t v) { return uint64_t(v) ^ (uint64_t(1) << 63); }

// Reals: numbers in their order, -0 with 0, and every NaN after every number
// (so a descending sort puts them first). The order is total, so a run of
// equal values never mixes NaN with numbers.
uint64_t RealImage(double d) {
  if (std::isnan(d)) return UINT64_MAX;
  if (d == 0) d = 0;
  uint64_t bits = std::bit_cast<uint64_t>(d);
  return bits >> 63 ? ~bits : bits | (uint64_t(1) << 63);
}

// One row in the sort: its image under the key being sorted (high half
// first) and its number.
struct Item {
  uint64_t image, image2;
  int32_t row;
};

// A sort key. Exact kinds are ordered by their image alone. Strings and texts
// take their first sixteen folded characters as their image and are compared
// the host's way only when those are equal; texts the host finds equal are
// then ordered by their bytes, so that exactly equal texts are next to each
// other and only they form the runs sorted by the following key.
class SortKey {
 public:
  explicit SortKey(const SortEntry& e)
      : e_(e), descending_(e.direction == 2), textual_(e.kind == kTypeStringArray || e.kind == kTypeTextArray) {}

  // Sets the item's image under this key.
  void SetImage(Item& item) const {
    static const FoldTable fold;
    const int row = item.row;
    uint64_t v = 0, w = 0;
    switch (e_.kind) {
      case kTypeIntegerArray: v = SignedImage(GetField<int16_t>(e_.data, row * 2)); break;
      case kTypeLongintArray: v = SignedImage(GetField<int32_t>(e_.data, row * 4)); break;
      case kTypeRealArray:
      case hostbridge::kKindReal8: v = RealImage(GetField<double>(e_.data, row * 8)); break;
      case kTypeDateArray:  // year, month, day
        for (int off : {4, 2, 0}) v = v << 16 | (uint16_t(GetField<int16_t>(e_.data, row * 6 + off)) ^ 0x8000u);
        break;
      case kTypeBooleanArray: v = GetBit(e_, row); break;
      default: {
        std::string_view t = CharactersOf(e_, row);
        auto at = [&](size_t i) -> uint64_t { return i < t.size() ? fold.weight[uint8_t(t[i])] : 0u; };
        for (size_t i = 0; i < 8; ++i) v = v << 8 | at(i);
        for (size_t i = 8; i < 16; ++i) w = w << 8 | at(i);
      }
    }
    item.image = descending_ ? ~v : v;
    item.image2 = descending_ ? ~w : w;
  }

  bool Less(const Item& x, const Item& y) const {
    if (x.image != y.image) return x.image < y.image;
    if (x.image2 != y.image2) return x.image2 < y.image2;
    if (!textual_) return false;
    std::string_view a = CharactersOf(e_, x.row), b = CharactersOf(e_, y.row);
    if (a == b) return false;
    int c = RelText(a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), false, false);
    if (c) return descending_ ? c > 0 : c < 0;
    return a < b;
  }

  // Exactly equal values (texts byte for byte) of two sorted neighbours.
  bool Same(const Item& x, const Item& y) const {
    return x.image == y.image && x.image2 == y.image2 &&
           (!textual_ || CharactersOf(e_, x.row) == CharactersOf(e_, y.row));
  }

 private:
  SortEntry e_;
  bool descending_;
  bool textual_;
};

// Sorts items lo..hi-1 on key k, then each run of exactly equal values on the
// following keys.
void SortLevel(const std::vector<SortKey>& keys, std::vector<Item>& items, size_t lo, size_t hi, size_t k) {
  const SortKey& key = keys[k];
  for (size_t i = lo; i < hi; ++i) key.SetImage(items[i]);
  std::sort(items.begin() + std::ptrdiff_t(lo), items.begin() + std::ptrdiff_t(hi),
            [&key](const Item& x, const Item& y) { return key.Less(x, y); });
  if (k + 1 >= keys.size()) return;
  for (size_t i = lo; i < hi;) {
    size_t j = i + 1;
    while (j < hi && key.Same(items[i], items[j])) ++j;
    if (j - i > 1) SortLevel(keys, items, i, j, k + 1);
    i = j;
  }
}

bool MakeEntry(const ColumnArray& d, int direction, int rows, SortEntry* out) {
  if (!d.data) return false;
  SortEntry e{d.data, d.kind, direction, d.elementSize, d.bytes};
  if (e.kind == kTypeStringArray && e.elementSize < 1) return false;
  int size = ElementSize(e);
  int64_t need = e.kind == kTypeBooleanArray ? (int64_t(rows) + 8) / 8 : (int64_t(rows) + 1) * size;
  if (size == 0 && e.kind != kTypeBooleanArray) return false;
  if (need > e.bytes) return false;
  *out = e;
  return true;
}

// Puts the rows of an array in the sorted order: row r takes the row that was
// at from[r]; element 0 is left as it is.
void ApplyOrder(const SortEntry& e, const std::vector<int32_t>& from, int rows, std::vector<char>& scratch) {
  if (e.kind == kTypeBooleanArray) {
    size_t bytes = size_t(rows) / 8 + 1;
    scratch.assign(e.data, e.data + bytes);
    for (int r = 1; r <= rows; ++r) {
      int f = from[size_t(r)];
      SetBit(e, r, hostbridge::BooleanElement(scratch.data(), f));
    }
    return;
  }
  size_t size = size_t(ElementSize(e));
  scratch.assign(e.data, e.data + size * size_t(rows + 1));
  for (int r = 1; r <= rows; ++r)
    std::memcpy(e.data + size * size_t(r), scratch.data() + size * size_t(from[size_t(r)]), size);
}

void ClearSelectionAfterSort(AreaRecord* a) {
  if (a->reinitPending) return;
  if (a->cellSelectionMode == 1) {
    a->currentCellRow = a->currentCellColumn = -1;
  } else if (a->cellSelectionMode == 2) {
    if (a->cellSelectionBits) {
      Size n = GetHandleSize(a->cellSelectionBits);
      if (n > 0) std::memset(DerefHandle(a->cellSelectionBits), 0, size_t(n));
    }
    a->currentCellRow = a->currentCellColumn = 0;
    a->anchorCellRow = a->anchorCellColumn = 0;
  } else if (a->rowSelectionMode == 0) {
    a->currentRow = 0;
  } else if (!a->keepSelection) {
    if (a->selectionBits) {
      Size n = GetHandleSize(a->selectionBits);
      if (n > 0) std::memset(DerefHandle(a->selectionBits), 0, size_t(n));
    }
    a->selectionAnchor = a->selectionEnd = 0;
    a->currentRow = 0;
  }
  if (!a->layoutPending) {
    a->firstRow = 0;
    a->lastRow = int16_t(a->visibleRows - 1);
    SetScrollValue(a, true, 0);
    if (a->fieldModeInfo) LoadVisibleRecords(a);
  }
}

}  // namespace

int NormaliseSortOrder(AreaRecord* a) {
  int total = TotalColumns(a);
  ColumnArray* arrays = ColumnArrays(a);
  int16_t* order = a->sortOrder;
  for (int j = 0; j < kMaxKeys; ++j) {
    int k = std::abs(order[j]);
    if (k == 0) break;
    if (k > total || arrays[k - 1].kind == kTypePictureArray ||
        (a->fieldModeInfo && !FieldColumnSortable(a, k - 1))) {
      order[j] = 0;
      break;
    }
  }
  for (int j = 0; j < kMaxKeys && order[j]; ++j)
    for (int l = j + 1; l < kMaxKeys && order[l]; ++l)
      if (std::abs(order[l]) == std::abs(order[j])) {
        order[l] = 0;
        break;
      }
  int keys = 0;
  while (keys < kMaxKeys && order[keys]) ++keys;
  return keys;
}

bool PermuteRows(AreaRecord* a, const std::vector<int32_t>& from) {
  const int rows = a->rowCount;
  if (rows < 1 || from.size() < size_t(rows) + 1) return false;
  ColumnArray* arrays = ColumnArrays(a);
  std::vector<SortEntry> carried;
  for (int i = 0, total = TotalColumns(a); i < total; ++i) {
    SortEntry e;
    if (!arrays[i].data) continue;
    if (!MakeEntry(arrays[i], 0, rows, &e)) return false;
    // An array shown in several columns is put in order once.
    bool seen = false;
    for (const SortEntry& c : carried) seen = seen || c.data == e.data;
    if (!seen) carried.push_back(e);
  }
  int8_t rowAttrState = a->rowAttrIndex ? HGetState(a->rowAttrIndex) : 0;
  int8_t cellAttrState = a->cellAttributes ? HGetState(a->cellAttributes) : 0;
  if (a->rowMoveWithData && a->rowAttrIndex) {
    HLock(a->rowAttrIndex);
    ColumnArray d{DerefHandle(a->rowAttrIndex), kTypeIntegerArray, 0, int32_t(GetHandleSize(a->rowAttrIndex))};
    SortEntry e;
    if (MakeEntry(d, 0, rows, &e)) carried.push_back(e);
  }
  if (a->cellMoveWithData && a->cellAttributes) {
    HLock(a->cellAttributes);
    ColumnArray d{DerefHandle(a->cellAttributes), kTypeLongintArray, 0, int32_t(GetHandleSize(a->cellAttributes))};
    SortEntry e;
    if (MakeEntry(d, 0, rows, &e)) carried.push_back(e);
  }
  std::vector<char> scratch;
  for (const SortEntry& e : carried) ApplyOrder(e, from, rows, scratch);
  if (a->rowAttrIndex) HSetState(a->rowAttrIndex, rowAttrState);
  if (a->cellAttributes) HSetState(a->cellAttributes, cellAttrState);
  return true;
}

bool SortArea(AreaRecord* a) {
  // An open entry first ends (its value into its own cell); one that
  // refuses to end stops the sort.
  if (!EntryGivesWay(a, true)) return false;
  a = CurrentArea();
  int keys = NormaliseSortOrder(a);
  bool sorted = false;
  if (keys > 0 && a->fieldModeInfo) {
    sorted = SortRecords(a, keys);
    a = CurrentArea() ? CurrentArea() : a;
  } else if (keys > 0 && a->rowCount > 1) {
    int rows = a->rowCount;
    bool ok = true;
    std::vector<SortEntry> keyEntries;
    for (int k = 0; k < keys && ok; ++k) {
      SortEntry e;
      ok = MakeEntry(ColumnArrays(a)[std::abs(a->sortOrder[k]) - 1], a->sortOrder[k] > 0 ? 1 : 2, rows, &e);
      if (ok) keyEntries.push_back(e);
    }
    if (ok) {
      SetPluginCursor(4);  // the watch
      std::vector<SortKey> sortKeys;
      for (const SortEntry& e : keyEntries) sortKeys.emplace_back(e);
      std::vector<Item> items(static_cast<size_t>(rows));
      for (int r = 1; r <= rows; ++r) items[size_t(r - 1)] = {0, 0, r};
      SortLevel(sortKeys, items, 0, items.size(), 0);
      // Element 0, the arrays' spare slot, is neither read nor written.
      std::vector<int32_t> from(size_t(rows) + 1, 0);
      for (int r = 1; r <= rows; ++r) from[size_t(r)] = items[size_t(r - 1)].row;
      sorted = PermuteRows(a, from);
      SetArrowCursor();
    }
  }
  if (sorted) ClearSelectionAfterSort(a);
  a->sortIndicatorColumn = int16_t(std::abs(a->sortOrder[0]) - 1);
  return sorted;
}

AreaRecord* SortAreaLocked(AreaRecord* a) {
  bool locked = LockColumnArrays(a);
  SortArea(a);
  a = CurrentArea();
  if (locked) UnlockColumnArrays(a);
  return a;
}

}  // namespace gridora
