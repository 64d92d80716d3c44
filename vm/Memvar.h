// Memory variables: PUBLIC and PRIVATE variables found by name through their Symbol.
//
// One table of 65,535 Items (allocated on first use): publics take slots from the first
// upwards and are never released; privates take slots from the last downwards and are
// released in reverse order when the call that created them returns. A Symbol's memvar field
// holds the slot of the variable currently visible under its name. The private stack records,
// per PRIVATE, the slot it hid, the frame that owns it and its Symbol.
#pragma once

#include <cstdint>

#include "vm/Item.h"

namespace xb {

struct Symbol;

inline constexpr uint32_t kMemvarSlots = 65535;

namespace memvar_detail {
extern Item* table;
}
// The Item of a 1-based slot (null before the table exists or for slot 0).
inline Item* MemvarSlot(uint16_t slot) { return memvar_detail::table && slot ? &memvar_detail::table[slot - 1] : nullptr; }
// The visible variable of a name, or null.
Item* MemvarOf(const Symbol* name);

// A new PUBLIC holding `initial` unless the name already has a visible variable; returns its slot.
uint16_t MemvarNewPublic(Symbol* name, const Item& initial);
// A new PRIVATE of the running call holding NIL, hiding any variable of that name; returns its slot.
uint16_t MemvarNewPrivate(Symbol* name);
// Releases the privates owned by `frame` (the returning call).
void MemvarReleasePrivates(const Item* frame);

// Releases the whole table (shutdown).
void MemvarFree();

// Calls visit for every live Item of the table (collector roots: publics, then privates).
template <typename Visit>
void MemvarForEachRoot(Visit visit);

namespace memvar_detail {
extern Item* table;
extern uint32_t publicCount;   // slots 1..publicCount
extern uint32_t privateLowest; // lowest private slot in use (kMemvarSlots + 1 when none)
}  // namespace memvar_detail

template <typename Visit>
void MemvarForEachRoot(Visit visit) {
  using namespace memvar_detail;
  if (!table) return;
  for (uint32_t s = 1; s <= publicCount; ++s) visit(table[s - 1]);
  for (uint32_t s = privateLowest; s <= kMemvarSlots; ++s) visit(table[s - 1]);
}

}  // namespace xb
