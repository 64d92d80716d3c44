// Collector: live list, marking from the roots, sweeping the candidates.
#include "vm/Collector.h"

#include "vm/Memory.h"
#include "vm/Memvar.h"
#include "vm/Registers.h"
#include "vm/Stack.h"

namespace xb {
namespace collector_detail {
int64_t threshold = kCollectGrowth;
int64_t pollThreshold = kCollectGrowth;
}
namespace {

struct BoxList {
  BoxHeader* head = nullptr;
  BoxHeader* tail = nullptr;
  size_t count = 0;

  // Overwrites both links, so a box that is still on another list must be taken off it with Remove
  // first, as MarkBox does.
  void Append(BoxHeader* h) {
    h->next = nullptr;
    h->prev = tail;
    if (tail) tail->next = h; else head = h;
    tail = h;
    ++count;
  }
  void Remove(BoxHeader* h) {
    if (h->prev) h->prev->next = h->next; else head = h->next;
    if (h->next) h->next->prev = h->prev; else tail = h->prev;
    --count;
  }
};

BoxList live;
BoxList candidates;
// Takes the values 1 and 2 in turn, since 1 ^ 3 = 2 and 2 ^ 3 = 1. A box with another colour is
// never marked or moved.
uint8_t colour = 1;            // colour of unmarked boxes
int64_t liveAfterLast = 0;     // MemLiveCount right after the previous collection
int64_t liveAtStart = 0;       // MemLiveCount once the machine is up, before the program's data
bool collecting = false;
uint64_t collections = 0;

// Frees only what the box itself owns. Boxes its Items point to are on the lists in their own
// right and are freed or kept separately.
void FreeBox(BoxHeader* h) {
  HeapBox* box = BoxOf(h);
  if (h->kind == kBoxArray) {
    MemFree(box->data);
  } else if (h->kind == kBoxBlock) {
    auto* record = static_cast<BlockRecord*>(box->data);
    if (record->kind == kBlockOwnsPcode) MemFree(const_cast<uint8_t*>(record->pcode));
  }
  MemFree(h);
}

inline void MarkBox(HeapBox* box) {
  BoxHeader* h = HeaderOf(box);
  if (h->colour != colour) return;  // already marked, or static
  h->colour = static_cast<uint8_t>(colour ^ 3);
  candidates.Remove(h);
  live.Append(h);
}

inline void MarkItem(const Item& it) {
  const Item* target = &it;
  // A reference keeps alive the box held by the Item it refers to, so the target is marked
  // instead.
  if (it.type == kItemRef) target = it.value.ref;
  else if (it.type == kMemvarRef) target = MemvarSlot(it.value.slot);
  if (target && IsBoxed(*target)) MarkBox(target->value.box);
}

void MarkRange(const Item* first, const Item* last) {
  for (const Item* p = first; p <= last; ++p) MarkItem(*p);
}

// Children of the marked boxes: the scan walks the live list, to whose tail marking appends.
void MarkChildren() {
  // h->next is read after the children of h are marked, so boxes appended while h was the tail are
  // still visited.
  for (BoxHeader* h = live.head; h; h = h->next) {
    HeapBox* box = BoxOf(h);
    if (h->kind == kBoxArray) {
      auto* items = static_cast<Item*>(box->data);
      for (uint32_t i = 0; i < box->length; ++i) MarkItem(items[i]);
    } else if (h->kind == kBoxBlock) {
      MarkItem(static_cast<BlockRecord*>(box->data)->detached);
    }
  }
}

// Counts growth from the live bytes now (after a collection, or at start-up).
void ScheduleNext() {
  liveAfterLast = MemLiveCount();
  const int64_t data = liveAfterLast - liveAtStart;
  // With 1,000,000 bytes at start and 11,000,000 live now, data is 10,000,000 and the next
  // collection is due at 21,000,000. With 3,000,000 live the minimum growth applies, giving
  // 7,000,000.
  collector_detail::threshold = liveAfterLast + (data > kCollectGrowth ? data : kCollectGrowth);
  PollHookChanged();
}

}  // namespace

void SetPollHook(void (*hook)()) {
  Hooks.poll = hook;
  PollHookChanged();
}

// INT64_MIN is below every live count, so PollPending is true at each POLL while a hook is
// installed.
void PollHookChanged() { collector_detail::pollThreshold = Hooks.poll ? INT64_MIN : collector_detail::threshold; }

void CollectorAdopt(BoxHeader* header, BoxKind kind) {
  header->kind = kind;
  header->colour = colour;
  live.Append(header);
}

void CollectNow() {
  if (collecting || !live.head) return;
  collecting = true;
  // Copying the head, tail and count moves the whole list at once; live must then be emptied
  // before marking starts to append to it.
  candidates = live;
  live = BoxList{};

  MemvarForEachRoot([](const Item& it) { MarkItem(it); });
  if (StackIsInitialized()) {
    MarkRange(HoldTopItem() + 1, HoldLast());
    MarkRange(StackBase, StackTop);
  }
  MarkChildren();

  while (BoxHeader* h = candidates.head) {
    candidates.Remove(h);
    FreeBox(h);
  }
  // Survivors carry the other colour, so flipping makes them unmarked again without a walk over
  // the list. It has to wait until marking is over.
  colour ^= 3;
  ++collections;
  ScheduleNext();
  collecting = false;
}

void CollectAttempt() {
  if (MemLiveCount() >= collector_detail::threshold) CollectNow();
}

void RunPoll() {
  if (Hooks.poll) Hooks.poll(); else CollectAttempt();
}

void CollectorFreeAll() {
  while (BoxHeader* h = live.head) {
    live.Remove(h);
    FreeBox(h);
  }
  ScheduleNext();
}

void CollectorReset() {
  // The bytes in use here are left out of the program's data in ScheduleNext.
  liveAtStart = MemLiveCount();
  ScheduleNext();
}

uint64_t CollectionCount() { return collections; }
size_t LiveBoxCount() { return live.count; }

}  // namespace xb
