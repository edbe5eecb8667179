// Binding a pop-up menu to a definition procedure and its state, and opening
// the date and time pop-ups over a cell.
#include "gridora/input/date_time_popups.h"

#include "gridora/records/field_window.h"
#include "host/host_arrays.h"
#include "platform/bits/bits.h"
#include "platform/memory/address_tokens.h"
#include "platform/memory/handles.h"

namespace gridora {
namespace {

constexpr Size kDefBlockSize = 10;

// The element of the cell's array at row (1-based), or null when the
// column is not of `kind` or the row lies outside its array.
char* CellElement(AreaRecord* a, int row, int column, int32_t kind) {
  if (!a || column < 0 || column >= TotalColumns(a)) return nullptr;
  const ColumnArray& d = ColumnArrays(a)[column];
  if (!d.data || d.kind != kind) return nullptr;
  int slot = FieldModeSlot(a, row);
  if (slot < 0) return nullptr;
  return hostbridge::ElementAt(d, slot + 1);
}

// Opens a bound pop-up at a global point; true when the user released
// inside it.
bool Run(MenuDefProcPtr proc, Handle state, Point where) {
  MenuHandle menu = NewBoundPopup(proc, state);
  if (!menu) return false;
  int32_t choice = PopUpMenuSelect(menu, where.v, where.h, 0);
  DisposeBoundPopup(menu);
  return (choice & 0xFFFF) == 1;
}

}  // namespace

MenuHandle NewBoundPopup(MenuDefProcPtr proc, Handle state) {
  Handle block = NewHandleClear(kDefBlockSize);
  MenuHandle menu = block ? NewMenu(kDateTimePopupMenuId, nullptr) : 0;
  if (!menu) {
    if (block) DisposeHandle(block);
    return 0;
  }
  char* b = DerefHandle(block);
  b[0] = char(kMenuDefJumpMarker >> 8);
  b[1] = char(kMenuDefJumpMarker & 0xFF);
  WriteBE32(b + 2, NewAddressToken(reinterpret_cast<void*>(proc)));
  WriteBE32(b + 6, state);
  SetMenuDefinition(menu, block);
  InsertMenu(menu, hierMenu);
  return menu;
}

Handle BoundPopupState(MenuHandle menu) {
  Handle block = GetMenuDefinition(menu);
  if (!block || GetHandleSize(block) < kDefBlockSize) return 0;
  Handle state = ReadBE32(DerefHandle(block) + 6);
  return IsValidHandle(state) ? state : 0;
}

void DisposeBoundPopup(MenuHandle menu) {
  Handle block = GetMenuDefinition(menu);
  if (block && GetHandleSize(block) >= kDefBlockSize) {
    ReleaseAddressToken(ReadBE32(DerefHandle(block) + 2));
    DisposeHandle(block);
  }
  DeleteMenu(kDateTimePopupMenuId);
  DisposeMenu(menu);
}

bool ChooseDate(PopupDate* date, Point globalWhere) {
  Handle state = newDatePopupState();
  if (!state) return false;
  presetDate(state, *date);
  bool chosen = Run(&DateMenuProc, state, globalWhere);
  PopupDate d = chosenDate(state);
  disposeDatePopupState(state);
  if (!chosen || d.day == 0) return false;
  *date = d;
  return true;
}

bool ChooseTime(int32_t* seconds, Point globalWhere) {
  Handle state = newTimePopupState();
  if (!state) return false;
  presetTime(state, *seconds);
  bool chosen = Run(&TimeMenuProc, state, globalWhere);
  int32_t t = chosenTime(state);
  disposeTimePopupState(state);
  if (!chosen) return false;
  *seconds = t;
  return true;
}

bool RunDatePopup(AreaRecord* a, int row, int column, Point globalWhere) {
  const char* v = CellElement(a, row, column, kTypeDateArray);
  if (!v) return false;
  PopupDate d{GetField<int16_t>(v, 0), GetField<int16_t>(v, 2), GetField<int16_t>(v, 4)};
  // Only the element's address can move while the pop-up runs, so it is
  // looked up again afterwards.
  bool chosen = ChooseDate(&d, globalWhere);
  char* out = CellElement(a, row, column, kTypeDateArray);
  if (!chosen || !out) return false;
  PutField<int16_t>(out, 0, d.day);
  PutField<int16_t>(out, 2, d.month);
  PutField<int16_t>(out, 4, d.year);
  return true;
}

bool RunTimePopup(AreaRecord* a, int row, int column, Point globalWhere) {
  const char* v = CellElement(a, row, column, kTypeLongintArray);
  if (!v) return false;
  int32_t t = GetField<int32_t>(v, 0);
  bool chosen = ChooseTime(&t, globalWhere);
  char* out = CellElement(a, row, column, kTypeLongintArray);
  if (!chosen || !out) return false;
  PutField<int32_t>(out, 0, t);
  return true;
}

}  // namespace gridora
