/*
 * Keeps an area's drag codes as fixed 16-byte counted slots, matches them against the codes a drag
 * offers, and serves the host commands that set codes and drag options or read back where a drag
 * went. A command reaches a table either through a drop-area handle in parameter 0 or through the
 * current area plus a kind of 1 to 3. Every code write from a command goes through StoreDragCodes,
 * so all tables get the same clearing and cutting.
 */
#include "gridora/input/drag_codes.h"

#include <algorithm>
#include <cstring>

#include "gridora/records/area_registry.h"
#include "platform/memory/handles.h"
#include "platform/strings/macroman.h"

namespace gridora {
namespace {

// The record's tables: row, column and cell sources, then the destinations.
constexpr int kFirstDestinationSet = 3;
// Upper bound for the auto-scroll margin set by SetDragOptionsCmd, so 45 is stored as 30 and -5 as
// 0.
constexpr int kMaxScrollAreaSize = 30;

// Only kinds 1 to 3 pass, so the set commands ignore any other kind instead of indexing outside
// the record's tables.
bool ValidKind(int kind) { return kind >= kDragRows && kind <= kDragCells; }

// The codes of a command, parameters first..first + 9, as counted strings in
// the host's storage.
void StoreCommandCodes(DragCodeTable& table, const CommandCall& p, int first) {
  const unsigned char* codes[kDragCodesPerSet];
  for (int k = 0; k < kDragCodesPerSet; ++k) codes[k] = p.Counted(first + k);
  StoreDragCodes(table, codes, kDragCodesPerSet);
}

// The drop area a command names, or nullptr when the handle is not one.
DropAreaRecord* DropAreaArg(const CommandCall& p) {
  Handle h = Handle(uint32_t(p.Long(0)));
  return IsDropArea(h) ? reinterpret_cast<DropAreaRecord*>(DerefHandle(h)) : nullptr;
}

}  // namespace

// Sources sit at indices 0 to 2 and destinations at 3 to 5, so columns (kind 2) map to index 1 as
// a source and to index 4 as a destination; kind must already be 1 to 3.
DragCodeTable& SourceCodes(AreaRecord* a, int kind) { return a->dragCodes[kind - 1]; }
DragCodeTable& DestinationCodes(AreaRecord* a, int kind) { return a->dragCodes[kFirstDestinationSet + kind - 1]; }

void StoreDragCodes(DragCodeTable& table, const unsigned char* const* codes, int count) {
  // Clearing first leaves every slot not written below with a zero count, which readers treat as
  // empty; codes beyond kDragCodesPerSet are ignored.
  std::memset(table, 0, sizeof table);
  for (int k = 0; k < std::min(count, kDragCodesPerSet); ++k) {
    const unsigned char* code = codes[k];
    if (!code || code[0] == 0) continue;  // an empty slot, kept as one
    // A 20-character code keeps its first 15 characters and a count of 15, which fills the slot's
    // 16 bytes.
    int n = std::min<int>(code[0], kDragCodeLength);
    table[k][0] = uint8_t(n);
    std::memcpy(table[k] + 1, code + 1, size_t(n));
  }
}

bool DragCodesMatch(const DragCodeTable& table, const unsigned char (*offered)[16], int count) {
  // The table is read only up to its first zero-count slot, and zero-count offered codes are
  // skipped, so an empty code never matches.
  for (int k = 0; k < kDragCodesPerSet && table[k][0]; ++k)
    for (int i = 0; i < std::min(count, kDragCodesPerSet); ++i)
      if (offered[i][0] && EqualString(table[k], offered[i], false, true)) return true;
  return false;
}

int16_t AcceptedDropKind(AreaRecord* a, const unsigned char (*offered)[16], int count) {
  // Rows are tried before columns and cells, so codes that several tables accept yield the lowest
  // kind.
  for (int kind = kDragRows; kind <= kDragCells; ++kind)
    if (DragCodesMatch(DestinationCodes(a, kind), offered, count)) return int16_t(kind);
  return kDragNone;
}

void SetDropAreaValuesCmd(const CommandCall& p) {
  if (DropAreaRecord* r = DropAreaArg(p)) {
    r->option1 = p.Int(1);
    r->option2 = p.Int(2);
  }
}

void SetDropAreaCodesCmd(const CommandCall& p) {
  if (DropAreaRecord* r = DropAreaArg(p)) StoreCommandCodes(r->codes, p, 1);
}

void SetSourceDragCodesCmd(const CommandCall& p) {
  int kind = p.Int(1);
  if (ValidKind(kind)) StoreCommandCodes(SourceCodes(CurrentArea(), kind), p, 2);
}

void SetDestinationDragCodesCmd(const CommandCall& p) {
  int kind = p.Int(1);
  if (ValidKind(kind)) StoreCommandCodes(DestinationCodes(CurrentArea(), kind), p, 2);
}

void SetDragOptionsCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  a->dragWithOptionKey = p.Int(1);
  a->scrollAreaSize = int16_t(std::clamp<int>(p.Int(2), 0, kMaxScrollAreaSize));
  a->multiRowDrag = p.Int(3);
  a->rowDragHighlight = p.Int(4);
}

// Stored positions are reported one higher, so a stored 0 reads as 1.
void GetDragSourceRowCmd(const CommandCall& p) { p.SetInt(1, int16_t(CurrentArea()->dragSourceRow + 1)); }
void GetDragSourceColumnCmd(const CommandCall& p) { p.SetInt(1, int16_t(CurrentArea()->dragSourceColumn + 1)); }
void GetDragDestinationCmd(const CommandCall& p) {
  AreaRecord* a = CurrentArea();
  p.SetLong(1, int32_t(a->dragDestinationArea));
  p.SetInt(2, a->dragDestinationValue);
}
void GetDropKindCmd(const CommandCall& p) { p.SetInt(1, CurrentArea()->dropKind); }
void GetDropRowCmd(const CommandCall& p) { p.SetInt(1, int16_t(CurrentArea()->dropRow + 1)); }
void GetDropColumnCmd(const CommandCall& p) { p.SetInt(1, int16_t(CurrentArea()->dropColumn + 1)); }

}  // namespace gridora
