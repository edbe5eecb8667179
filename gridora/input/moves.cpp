#include "gridora/input/moves.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gridora/layout/layout.h"
#include "host/host_arrays.h"
#include "platform/memory/handles.h"

namespace gridora {
namespace {

// Rotates elements first..last of fixed-size slots by one: toward the end
// when `forward` (the last one comes first), else toward the start.
void RotateSlots(char* base, int size, int first, int last, bool forward) {
  char* begin = base + size_t(first) * size_t(size);
  char* end = base + size_t(last + 1) * size_t(size);
  if (forward) std::rotate(begin, end - size, end);
  else std::rotate(begin, begin + size, end);
}

void RotateBits(void* data, int first, int last, bool forward) {
  std::vector<bool> bits;
  for (int i = first; i <= last; ++i) bits.push_back(hostbridge::BooleanElement(data, i));
  if (forward) std::rotate(bits.begin(), bits.end() - 1, bits.end());
  else std::rotate(bits.begin(), bits.begin() + 1, bits.end());
  for (int i = first; i <= last; ++i) hostbridge::SetBooleanElement(data, i, bits[size_t(i - first)]);
}

// Moves slot `from` to `to` of a block of `size`-byte slots (slot = row + 1).
void MoveSlot(Handle block, int size, int from, int to) {
  if (!block) return;
  int slots = int(GetHandleSize(block) / size);
  int first = std::min(from, to) + 1, last = std::max(from, to) + 1;
  if (last >= slots) return;
  int8_t state = HGetState(block);
  HLock(block);
  RotateSlots(DerefHandle(block), size, first, last, to < from);
  HSetState(block, state);
}

}  // namespace

void GetRowMoveCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  p.SetInt(1, int16_t(a->movedRowSource + 1));
  p.SetInt(2, int16_t(a->movedRowTarget + 1));
  p.SetLong(3, int32_t(a->movedRowArea));
}

void GetColumnMoveCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  p.SetInt(1, int16_t(a->movedColumnSource + 1));
  p.SetInt(2, int16_t(a->movedColumnTarget + 1));
  p.SetLong(3, int32_t(a->movedColumnArea));
}

bool MoveRowData(AreaRecord* a, int from, int to) {
  if (from < 0 || to < 0) return false;
  if (from == to) return true;
  // Element = row + 1: element 0 is the host's spare slot.
  const int first = std::min(from, to) + 1, last = std::max(from, to) + 1;
  const bool forward = to < from;
  ColumnArray* arrays = ColumnArrays(a);
  const int n = TotalColumns(a);
  // Arrays that lost the rows meanwhile (another process shortened them)
  // would fall out of step with the others: then nothing moves.
  for (int i = 0; i < n; ++i)
    if (arrays[i].data && !hostbridge::HasElement(arrays[i], last)) return false;
  for (int i = 0; i < n; ++i) {
    const ColumnArray& d = arrays[i];
    if (!d.data) continue;
    if (d.kind == kTypeBooleanArray) RotateBits(d.data, first, last, forward);
    else RotateSlots(d.data, hostbridge::ElementBytes(d), first, last, forward);
  }
  if (a->rowMoveWithData) MoveSlot(a->rowAttrIndex, 2, from, to);
  if (a->cellMoveWithData) MoveSlot(a->cellAttributes, 4, from, to);
  return true;
}

void MoveColumnData(AreaRecord* a, int from, int to) {
  const int total = TotalColumns(a);
  if (from == to || from < 0 || to < 0 || from >= total || to >= total) return;
  const bool forward = to < from;
  const int first = std::min(from, to), last = std::max(from, to);
  RotateSlots(reinterpret_cast<char*>(Columns(a)), int(sizeof(ColumnRecord)), first, last, forward);
  RotateSlots(reinterpret_cast<char*>(ColumnArrays(a)), int(sizeof(ColumnArray)), first, last, forward);
  // The columns between keep their place as a whole: their edges follow the
  // widths in the new order.
  const ColumnRecord* columns = Columns(a);
  for (int i = first; i < last && i + 1 < kMaxColumns; ++i)
    a->columnEdge[i + 1] = int16_t(a->columnEdge[i] + columns[i].width);
  a->lastColumn = int16_t(LastVisibleColumn(a));
}

}  // namespace gridora
