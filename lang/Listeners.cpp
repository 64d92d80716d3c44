// Listener list, broadcast and the poll hook.
#include "lang/Listeners.h"

#include "vm/Collector.h"
#include "vm/Hooks.h"
#include "vm/Memory.h"

namespace xb {
namespace {

Listener* listeners = nullptr;
uint32_t count = 0;
uint32_t capacity = 0;

constexpr int kIdleHooks = 4;
void (*idleHooks[kIdleHooks])() = {};

void CollectorListener(Listener&) { CollectAttempt(); }
void StartupListener(Listener&) {}

}  // namespace

void ListenerAdd(ListenerCallback callback, uint32_t mask) {
  // Room grows by 16 entries at a time and may move the list, so a pointer to an entry does not
  // outlast an add. The first call finds a null list and allocates it.
  if (count == capacity) {
    capacity += 16;
    listeners = static_cast<Listener*>(listeners ? MemRealloc(listeners, capacity * sizeof(Listener))
                                                 : MemAlloc(capacity * sizeof(Listener)));
  }
  if (callback) listeners[count++] = Listener{callback, mask};
}

void Broadcast(uint32_t mask) {
  // The count is re-read each round, so a listener added by a callback is reached in the same pass
  // if its mask shares a bit.
  for (uint32_t i = 0; i < count; ++i)
    if (listeners[i].mask & mask) listeners[i].callback(listeners[i]);
}

void Poll() {
  for (auto* hook : idleHooks)
    if (hook) hook();
  Broadcast(kPollEvent);
}

void Notify(uint16_t, uint32_t) {}

void ListenersStart() {
  ListenerAdd(&CollectorListener, kCollectorListenerMask);
  ListenerAdd(&StartupListener, kCollectorListenerMask);
  Hooks.poll = &Poll;
}

void ListenersFree() {
  MemFree(listeners);
  listeners = nullptr;
  // Zero counts with the null list let a later ListenerAdd allocate afresh.
  count = capacity = 0;
  Hooks.poll = nullptr;
}

}  // namespace xb
