// Listener list, broadcast and the poll hook.
#include "lang/error/Listeners.h"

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

// While the poll event reaches only the collector and the start-up's empty listener, the VM's
// own loop-top check (a collection attempt) does exactly what Poll would, without the call;
// the poll hook is installed once any other listener of the poll event registers.
bool OnlyBuiltinListeners() {
  for (uint32_t i = 0; i < count; ++i) {
    const Listener& l = listeners[i];
    if ((l.mask & kPollEvent) && l.callback != &CollectorListener && l.callback != &StartupListener) return false;
  }
  for (auto* hook : idleHooks)
    if (hook) return false;
  return true;
}

void UpdatePollHook() { SetPollHook(OnlyBuiltinListeners() ? nullptr : &Poll); }

}  // namespace

void ListenerAdd(ListenerCallback callback, uint32_t mask) {
  if (count == capacity) {
    capacity += 16;
    listeners = static_cast<Listener*>(listeners ? MemRealloc(listeners, capacity * sizeof(Listener))
                                                 : MemAlloc(capacity * sizeof(Listener)));
  }
  if (callback) listeners[count++] = Listener{callback, mask};
  UpdatePollHook();
}

void Broadcast(uint32_t mask) {
  for (uint32_t i = 0; i < count; ++i)
    if (listeners[i].mask & mask) listeners[i].callback(listeners[i]);
}

void Poll() {
  for (auto* hook : idleHooks)
    if (hook) hook();
  Broadcast(kPollEvent);
}

namespace {

constexpr int kNotifyHandlers = 8;
NotifyHandler notifyHandlers[kNotifyHandlers] = {};

}  // namespace

void Notify(uint16_t event, uint32_t value) {
  for (NotifyHandler handler : notifyHandlers)
    if (handler) handler(event, value);
}

void NotifyHandlerAdd(NotifyHandler handler) {
  for (NotifyHandler& slot : notifyHandlers) {
    if (slot == handler) return;
    if (!slot) {
      slot = handler;
      return;
    }
  }
}

void ListenersStart() {
  ListenerAdd(&CollectorListener, kCollectorListenerMask);
  ListenerAdd(&StartupListener, kCollectorListenerMask);
}

void ListenersFree() {
  MemFree(listeners);
  listeners = nullptr;
  count = capacity = 0;
  SetPollHook(nullptr);
}

}  // namespace xb
