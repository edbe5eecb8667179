#include "gridora/select/sort.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "gridora/input/cursors.h"
#include "gridora/layout/field_mode.h"
#include "gridora/layout/layout.h"
#include "host/host_arrays.h"
#include "host/host_calls.h"
#include "platform/memory/handles.h"
#include "platform/strings/macroman.h"

namespace gridora {
namespace {

constexpr int kMaxKeys = 15;
constexpr int kSpareBytes = 256;

struct SortEntry {
  char* data;
  int32_t kind;
  int direction;  // 1 ascending, 2 descending (keys); 0 for carried arrays
  int16_t elementSize;
  int32_t bytes;
};

struct SortContext {
  std::vector<SortEntry> entries;
  int keyCount = 0;
  int currentKey = 0;
  std::mt19937 random{0x6772u};
};

// Booleans: 0 (one bit each).
int ElementSize(const SortEntry& e) {
  return e.kind == kTypeStringArray ? e.elementSize : hostbridge::ElementBytesOfKind(e.kind);
}

bool GetBit(const SortEntry& e, int n) { return hostbridge::BooleanElement(e.data, n); }
void SetBit(const SortEntry& e, int n, bool on) { hostbridge::SetBooleanElement(e.data, n, on); }

// Text element: characters and length; a null handle is an empty text.
const char* TextOf(const SortEntry& e, int n, int32_t* len) {
  int16_t l = GetField<int16_t>(e.data, n * 6);
  Handle h = GetField<uint32_t>(e.data, n * 6 + 2);
  if (!h || l <= 0) {
    *len = 0;
    return "";
  }
  Size size = GetHandleSize(h);
  *len = int32_t(std::min<Size>(l, std::max<Size>(size, 0)));
  return *len ? DerefHandle(h) : "";
}

// Three-way comparison of elements i and j in ascending order.
int Compare(const SortEntry& e, int i, int j) {
  switch (e.kind) {
    case kTypeIntegerArray: {
      int a = GetField<int16_t>(e.data, i * 2), b = GetField<int16_t>(e.data, j * 2);
      return (a > b) - (a < b);
    }
    case kTypeLongintArray: {
      int32_t a = GetField<int32_t>(e.data, i * 4), b = GetField<int32_t>(e.data, j * 4);
      return (a > b) - (a < b);
    }
    case kTypeRealArray:
    case hostbridge::kKindReal8: {
      double a = GetField<double>(e.data, i * 8), b = GetField<double>(e.data, j * 8);
      return (a > b) - (a < b);
    }
    case kTypeDateArray: {
      const char* a = e.data + i * 6;
      const char* b = e.data + j * 6;
      for (int off : {4, 2, 0}) {
        int x = GetField<int16_t>(a, off), y = GetField<int16_t>(b, off);
        if (x != y) return x < y ? -1 : 1;
      }
      return 0;
    }
    case kTypeStringArray: {
      int size = e.elementSize;
      const char* a = e.data + i * size;
      const char* b = e.data + j * size;
      int la = std::min<int>(uint8_t(a[0]), size - 1), lb = std::min<int>(uint8_t(b[0]), size - 1);
      return RelText(a + 1, la, b + 1, lb, false, false);
    }
    case kTypeTextArray: {
      int32_t la, lb;
      const char* a = TextOf(e, i, &la);
      const char* b = TextOf(e, j, &lb);
      return RelText(a, la, b, lb, false, false);
    }
    case kTypeBooleanArray: return int(GetBit(e, i)) - int(GetBit(e, j));
    default: return 0;
  }
}

// Exact equality for runs of a key: strings and texts byte for byte.
bool Equal(const SortEntry& e, int i, int j) {
  switch (e.kind) {
    case kTypeStringArray: {
      int size = e.elementSize;
      int la = std::min<int>(uint8_t(e.data[i * size]), size - 1);
      int lb = std::min<int>(uint8_t(e.data[j * size]), size - 1);
      return la == lb && std::memcmp(e.data + i * size + 1, e.data + j * size + 1, size_t(la)) == 0;
    }
    case kTypeTextArray: {
      int32_t la, lb;
      const char* a = TextOf(e, i, &la);
      const char* b = TextOf(e, j, &lb);
      return la == lb && std::memcmp(a, b, size_t(la)) == 0;
    }
    default: return Compare(e, i, j) == 0;
  }
}

int Ordered(const SortEntry& e, int i, int j) { return e.direction == 2 ? -Compare(e, i, j) : Compare(e, i, j); }

// Exchanges two rows in every array from the current key on (the arrays of
// earlier keys are equal within the range being sorted).
void SwapRows(SortContext& c, int i, int j) {
  if (i == j) return;
  for (size_t k = size_t(c.currentKey); k < c.entries.size(); ++k) {
    const SortEntry& e = c.entries[k];
    if (e.kind == kTypeBooleanArray) {
      bool bi = GetBit(e, i), bj = GetBit(e, j);
      if (bi != bj) {
        SetBit(e, i, bj);
        SetBit(e, j, bi);
      }
      continue;
    }
    int size = ElementSize(e);
    std::swap_ranges(e.data + i * size, e.data + (i + 1) * size, e.data + j * size);
  }
}

void SortBooleans(SortContext& c, const SortEntry& e, int first, int last) {
  bool leftValue = e.direction == 2;  // ascending puts false first
  int i = first, j = last;
  while (true) {
    while (i < j && GetBit(e, i) == leftValue) ++i;
    while (j > i && GetBit(e, j) != leftValue) --j;
    if (i >= j) break;
    SwapRows(c, i, j);
  }
}

// Quicksort of first..last on the current key. Pending ranges live on an
// explicit stack; the larger part is pushed and the smaller one sorted on.
// The pivot is the median of three random rows, moved to the front of the
// range, and its key is kept in the spare element 0 while the scans run.
// Both scans stop at keys equal to the pivot and exchange them, which keeps
// the parts balanced when a key has few distinct values.
void Quicksort(SortContext& c, int first, int last) {
  const SortEntry& e = c.entries[size_t(c.currentKey)];
  if (e.kind == kTypeBooleanArray) {
    SortBooleans(c, e, first, last);
    return;
  }
  int size = ElementSize(e);
  std::vector<std::pair<int, int>> stack{{first, last}};
  while (!stack.empty()) {
    auto [lo, hi] = stack.back();
    stack.pop_back();
    while (lo < hi) {
      std::uniform_int_distribution<int> pick(lo, hi);
      int p1 = pick(c.random), p2 = pick(c.random), p3 = pick(c.random);
      int m;
      if (Ordered(e, p1, p2) < 0) m = Ordered(e, p2, p3) < 0 ? p2 : (Ordered(e, p1, p3) < 0 ? p3 : p1);
      else m = Ordered(e, p1, p3) < 0 ? p1 : (Ordered(e, p2, p3) < 0 ? p3 : p2);
      SwapRows(c, lo, m);
      std::memcpy(e.data, e.data + lo * size, size_t(size));
      int i = lo - 1, j = hi + 1;
      for (;;) {
        do ++i; while (Ordered(e, i, 0) < 0);
        do --j; while (Ordered(e, j, 0) > 0);
        if (i >= j) break;
        SwapRows(c, i, j);
      }
      // lo..j holds keys up to the pivot's, j+1..hi keys from it on.
      if (j - lo < hi - j - 1) {
        stack.push_back({j + 1, hi});
        hi = j;
      } else {
        stack.push_back({lo, j});
        lo = j + 1;
      }
    }
  }
}

void SortRange(SortContext& c, int first, int last, int keyIndex) {
  int k = keyIndex + 1;
  c.currentKey = k;
  Quicksort(c, first, last);
  if (k + 1 >= c.keyCount) return;
  const SortEntry& e = c.entries[size_t(k)];
  int i = first;
  while (i < last) {
    int j = i;
    while (j < last && Equal(e, i, j + 1)) ++j;
    if (j > i) SortRange(c, i, j, k);
    c.currentKey = k;
    i = j + 1;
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

// Puts the rows of an array that is not a key in the sorted order: row r
// takes the row that was at from[r].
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

bool SortArea(AreaRecord* a) {
  int keys = NormaliseSortOrder(a);
  bool sorted = false;
  if (keys > 0 && a->fieldModeInfo) {
    sorted = SortRecords(a, keys);
    a = CurrentArea() ? CurrentArea() : a;
  } else if (keys > 0 && a->rowCount > 1) {
    SortContext c;
    c.keyCount = keys;
    ColumnArray* arrays = ColumnArrays(a);
    int total = TotalColumns(a);
    int rows = a->rowCount;
    bool ok = true;
    int8_t rowAttrState = a->rowAttrIndex ? HGetState(a->rowAttrIndex) : 0;
    int8_t cellAttrState = a->cellAttributes ? HGetState(a->cellAttributes) : 0;
    std::vector<bool> isKey(size_t(total), false);
    for (int k = 0; k < keys && ok; ++k) {
      int col = std::abs(a->sortOrder[k]) - 1;
      isKey[size_t(col)] = true;
      SortEntry e;
      ok = MakeEntry(arrays[col], a->sortOrder[k] > 0 ? 1 : 2, rows, &e);
      if (ok) c.entries.push_back(e);
    }
    // The other columns and the attribute indexes follow the rows: the sort
    // moves a row-number array with the keys, and each of them is put in
    // that order once at the end.
    std::vector<SortEntry> carried;
    for (int i = 0; i < total && ok; ++i) {
      SortEntry e;
      if (!isKey[size_t(i)] && arrays[i].data) {
        ok = MakeEntry(arrays[i], 0, rows, &e);
        if (ok) carried.push_back(e);
      }
    }
    if (ok && a->rowMoveWithData && a->rowAttrIndex) {
      HLock(a->rowAttrIndex);
      ColumnArray d{DerefHandle(a->rowAttrIndex), kTypeIntegerArray, 0, int32_t(GetHandleSize(a->rowAttrIndex))};
      SortEntry e;
      if (MakeEntry(d, 0, rows, &e)) carried.push_back(e);
    }
    if (ok && a->cellMoveWithData && a->cellAttributes) {
      HLock(a->cellAttributes);
      ColumnArray d{DerefHandle(a->cellAttributes), kTypeLongintArray, 0, int32_t(GetHandleSize(a->cellAttributes))};
      SortEntry e;
      if (MakeEntry(d, 0, rows, &e)) carried.push_back(e);
    }
    std::vector<int32_t> from(size_t(rows) + 1);
    for (size_t r = 0; r < from.size(); ++r) from[r] = int32_t(r);
    if (ok) {
      c.entries.push_back(SortEntry{reinterpret_cast<char*>(from.data()), kTypeLongintArray, 0, 0,
                                    int32_t(from.size() * sizeof(int32_t))});
      // Element 0 is the sort's scratch row: keep each key's and put it back.
      std::vector<unsigned char> spare(c.entries.size() * kSpareBytes);
      for (size_t k = 0; k < c.entries.size(); ++k) {
        const SortEntry& e = c.entries[k];
        int n = e.kind == kTypeBooleanArray ? 1 : std::min(ElementSize(e), kSpareBytes);
        std::memcpy(&spare[k * kSpareBytes], e.data, size_t(n));
      }
      SetPluginCursor(4);  // the watch
      SortRange(c, 1, rows, -1);
      std::vector<char> scratch;
      for (const SortEntry& e : carried) ApplyOrder(e, from, rows, scratch);
      SetArrowCursor();
      for (size_t k = 0; k < c.entries.size(); ++k) {
        const SortEntry& e = c.entries[k];
        if (e.kind == kTypeBooleanArray) {
          SetBit(e, 0, spare[k * kSpareBytes] & 1);
          continue;
        }
        std::memcpy(e.data, &spare[k * kSpareBytes], size_t(std::min(ElementSize(e), kSpareBytes)));
      }
      sorted = true;
    }
    if (a->rowAttrIndex) HSetState(a->rowAttrIndex, rowAttrState);
    if (a->cellAttributes) HSetState(a->cellAttributes, cellAttrState);
  }
  if (sorted) ClearSelectionAfterSort(a);
  a->sortIndicatorColumn = int16_t(std::abs(a->sortOrder[0]) - 1);
  return sorted;
}

}  // namespace gridora
