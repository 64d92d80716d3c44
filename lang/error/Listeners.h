// Event listeners and the poll hook: the interpreter's POLL instruction and the long loops of
// the database drivers call Poll, which runs the idle hooks and broadcasts the poll event to
// the listeners registered for it (the collector among them).
#pragma once

#include <cstdint>

namespace xb {

struct Listener;
using ListenerCallback = void (*)(Listener& self);

struct Listener {
  ListenerCallback callback;
  uint32_t mask;
};

inline constexpr uint32_t kPollEvent = 0x2000;
inline constexpr uint32_t kCollectorListenerMask = 0x2001;
inline constexpr uint16_t kStartEvent = 0x510B;
inline constexpr uint16_t kStopEvent = 0x510C;
// A lengthy operation (building an index, sorting a table) starts / ends.
inline constexpr uint16_t kLengthyStart = 0x4103;
inline constexpr uint16_t kLengthyEnd = 0x4104;

// Appends a listener; a null callback only makes room.
void ListenerAdd(ListenerCallback callback, uint32_t mask);
// Calls, in registration order, every listener whose mask shares a bit with `mask`.
void Broadcast(uint32_t mask);
// Idle hooks (none in this system), then Broadcast(kPollEvent).
void Poll();
// The run-time notifications (the start and stop events, the start and end of lengthy
// database operations): each handler added with NotifyHandlerAdd receives them, in the
// order of adding. Handlers are added by static initialisers of the layers above (the
// database layer), so the list is a fixed table that needs no allocation.
void Notify(uint16_t event, uint32_t value);
using NotifyHandler = void (*)(uint16_t event, uint32_t value);
// Adds a handler (once; adding it again changes nothing). At most 8 handlers.
void NotifyHandlerAdd(NotifyHandler handler);

// Registers the collector and the start-up's own listener. Poll becomes the VM's poll hook as
// soon as anything else listens to the poll event (until then the VM's loop-top collection
// attempt is the same thing).
void ListenersStart();
// Releases the listener list.
void ListenersFree();

}  // namespace xb
