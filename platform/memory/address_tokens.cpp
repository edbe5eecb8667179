/*
 * Keeps one process-wide table that maps 32-bit tokens to native addresses. The low 24 bits of a
 * token hold the slot index and the high 8 bits hold that slot's generation. NewAddressToken
 * reuses the most recently released slot, or appends a new one. TokenAddress accepts a token only
 * if its slot exists and its generation still matches. ReleaseAddressToken clears the slot,
 * advances its generation and pushes the slot back for reuse.
 */
#include "platform/memory/address_tokens.h"

#include <vector>

namespace {

// Token = (generation << 24) | slot, slot from 1: never 0, and a released token
// stays dead until its slot has been reused 255 times.
struct Slot {
  void* address = nullptr;
  uint8_t generation = 1;
};

struct Table {
  // The table starts with one unused element, so slot 0 is never issued and no token is 0.
  std::vector<Slot> slots{1};
  std::vector<uint32_t> freeSlots;
};

Table& table() {
  // The table is allocated once and never destroyed.
  static Table* t = new Table;
  return *t;
}

}  // namespace

uint32_t NewAddressToken(void* address) {
  if (!address) return 0;
  Table& t = table();
  uint32_t slot;
  if (!t.freeSlots.empty()) {
    slot = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    // Once 2^24 slots exist and none are free, new tokens fail with 0.
    if (t.slots.size() >= (1u << 24)) return 0;
    slot = uint32_t(t.slots.size());
    t.slots.emplace_back();
  }
  t.slots[slot].address = address;
  return (uint32_t(t.slots[slot].generation) << 24) | slot;
}

void* TokenAddress(uint32_t token) {
  Table& t = table();
  uint32_t slot = token & 0xFFFFFF;
  if (slot == 0 || slot >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[slot];
  return s.generation == (token >> 24) ? s.address : nullptr;
}

void ReleaseAddressToken(uint32_t token) {
  // Unknown, stale or already released tokens are ignored, so releasing twice does nothing.
  if (!TokenAddress(token)) return;
  Table& t = table();
  uint32_t slot = token & 0xFFFFFF;
  t.slots[slot].address = nullptr;
  // The generation wraps from 255 to 1, skipping 0.
  t.slots[slot].generation = uint8_t(t.slots[slot].generation == 255 ? 1 : t.slots[slot].generation + 1);
  t.freeSlots.push_back(slot);
}
