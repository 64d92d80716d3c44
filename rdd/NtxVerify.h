// Comparing an order with its table: every record that belongs to the order has exactly one
// entry, with the key the record has now, and no entry stands for anything else. In a unique
// order the entry of each distinct key is that of the lowest record number with the key.
//
// The table's entries (key and record of every record, FOR condition applied) go through the
// record sorter and are walked together with the order's entries in key order, so each fault
// is found in one pass over both:
//   - "record N: its key is missing"
//   - "record N: an entry that does not match the record" (the record's key is another, the
//     record does not belong to the order, does not exist, or is not the lowest of its key)
//   - "record N: a second entry"
// Run it on an order whose structure the checker (NtxCheck.h) found sound.
#pragma once

#include <cstdint>

#include "rdd/Ntx.h"

namespace xb {

struct NtxVerifySink {
  void* context = nullptr;
  void (*fault)(void* context, uint32_t record, const char* text) = nullptr;
};

// Compares order n (1-based) of the area with the area's table; answers the number of faults.
// The area's position is kept.
uint32_t NtxVerifyOrder(NtxArea* area, uint16_t n, const NtxVerifySink& sink);

}  // namespace xb
