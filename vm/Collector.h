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

// The next collection is due once the live bytes have grown by as much as the program's data
// that survived the last one, and by at least this: the work of marking stays in proportion
// to what is allocated between collections, however much data stays live.
inline constexpr int64_t kCollectGrowth = 4000000;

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
extern int64_t threshold;      // live bytes at which the next collection is due
extern int64_t pollThreshold;  // live bytes at which a POLL has anything to do: the threshold,
                               // or every time while a poll hook is installed
}

// Installs the loop-top poll hook (Hooks.poll); null leaves the poll to the collector.
void SetPollHook(void (*hook)());
// Hooks.poll was replaced wholesale (HooksReset).
void PollHookChanged();

// The loop-top poll: the installed poll hook (idle callbacks and listeners, which include the
// collector), or a collection attempt when none is installed.
void RunPoll();
// Whether a POLL instruction has anything to do.
inline bool PollPending() { return MemLiveCount() >= collector_detail::pollThreshold; }

}  // namespace xb
