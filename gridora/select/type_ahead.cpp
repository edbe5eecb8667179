/*
 * Finds the row that a burst of typed characters reaches in a column. TypeAheadFind adds each key
 * to the burst kept in the area record and upper-cases it. It then scans rows from where the
 * previous key stopped, using CellPrefix to read each cell's leading bytes, upper-cased the same
 * way. The area's typeAhead fields carry the burst, its time and its row from one call to the
 * next.
 */
#include "gridora/select/type_ahead.h"

#include <algorithm>
#include <cstring>

#include "host/host_arrays.h"
#include "platform/memory/handles.h"
#include "platform/strings/macroman.h"

namespace gridora {
namespace {

constexpr int kTypeAheadMax = 81;

// Up to `limit` bytes of the row's value, upper-cased; its length.
int CellPrefix(AreaRecord* a, int column, int row, int limit, unsigned char* out) {
  const ColumnArray& d = ColumnArrays(a)[column];
  // Host arrays count from 1, so row 0 is element 1.
  const char* v = hostbridge::ElementAt(d, row + 1);
  if (!v) return 0;
  int n = 0;
  if (d.kind == kTypeStringArray) {
    n = std::min<int>({uint8_t(v[0]), d.elementSize - 1, limit});
    std::memcpy(out, v + 1, size_t(std::max(n, 0)));
  } else {
    Handle h = GetField<uint32_t>(v, 2);
    int len = GetField<int16_t>(v, 0);
    if (!h || !IsValidHandle(h) || len <= 0) return 0;
    n = int(std::min<Size>({Size(len), GetHandleSize(h), Size(limit)}));
    std::memcpy(out, DerefHandle(h), size_t(n));
  }
  n = std::max(n, 0);
  UppercaseText(reinterpret_cast<Ptr>(out), int16_t(n));
  return n;
}

}  // namespace

int TypeAheadFind(AreaRecord* a, const EventRecord& ev, int column) {
  // Unsigned subtraction keeps the elapsed time right when the tick count wraps. A key within the
  // timeout extends the burst; a later key starts a new burst at row 0.
  if (uint32_t(ev.when - uint32_t(a->typeAheadTime)) <= uint32_t(a->typeAheadTimeout)) {
    ++a->typeAheadCount;
  } else {
    a->typeAheadCount = 1;
    a->typeAheadRow = 0;
  }
  a->typeAheadTime = int32_t(ev.when);
  // Keys past the 81-character burst are ignored, and the row stays where it was.
  if (a->typeAheadCount > kTypeAheadMax) return a->typeAheadRow;
  int n = a->typeAheadCount;
  a->typeAheadText[n] = uint8_t(ev.message & charCodeMask);
  a->typeAheadText[0] = uint8_t(n);
  UppercaseText(reinterpret_cast<Ptr>(a->typeAheadText + 1), int16_t(n));
  unsigned char prefix[kTypeAheadMax + 1];
  // The scan resumes at the row the shorter burst reached. In an ascending column, the rows before
  // it sort below that burst, and so below the longer one too.
  for (int row = std::max<int>(a->typeAheadRow, 0); row <= a->lastRowIndex; ++row) {
    a->typeAheadRow = int16_t(row);
    int len = CellPrefix(a, column, row, n, prefix);
    if (len == 0) continue;  // empty cells never match
    // Only the first n bytes of each cell are compared, so the first cell equal to or above the
    // burst by those bytes stops the scan. Typing SM over ADAMS, SMITH compares AD, then SM, and
    // stops at SMITH. When nothing stops the scan, the row ends at lastRowIndex.
    if (RelText(prefix, len, a->typeAheadText + 1, n, false, true) >= 0) break;
  }
  return a->typeAheadRow;
}

}  // namespace gridora
