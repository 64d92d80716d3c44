// The mark-and-sweep collector of heap boxes.
//
// Every box is on the live list from its creation. A collection moves the live list to a
// candidate list, marks everything reachable from the roots (public and private memory
// variables, the hold area from its last Item down to its top, the evaluation stack from its
// base to its top) back onto the live list, and frees what is left. Colours flip between
// collections, so a box is visited once per collection and cycles are safe. Marking uses the
// live list itself as its work queue, so deep structures need no recursion.
#pragma once

#include <cstdint>

#include "vm/HeapBox.h"
#include "vm/Hooks.h"
#include "vm/Memory.h"

namespace xb {

inline constexpr int64_t kCollectGrowth = 4000000;  // bytes of growth between collections

// Links a freshly allocated box into the live list with the current colour.
void CollectorAdopt(BoxHeader* header, BoxKind kind);

// Runs a collection if one was requested or enough memory has been allocated since the last.
void CollectAttempt();
// Runs a collection now.
void CollectNow();
// Frees every box (shutdown).
void CollectorFreeAll();
// Counts growth from the current live bytes (start-up, after the stack exists).
void CollectorReset();

uint64_t CollectionCount();
size_t LiveBoxCount();

}  // namespace xb

namespace xb {

namespace collector_detail {
extern int64_t threshold;  // live bytes at which the next collection is due
}

// The loop-top poll: the installed poll hook (idle callbacks and listeners, which include the
// collector), or a collection attempt when none is installed.
void RunPoll();
// Whether a POLL instruction has anything to do.
inline bool PollPending() { return Hooks.poll != nullptr || MemLiveCount() >= collector_detail::threshold; }

}  // namespace xb
