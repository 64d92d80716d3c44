// The monotonic millisecond clock behind timers, message times and double-click detection.
// Tests switch it to virtual time, which only moves when advanced (or when the message loop
// waits for the next timer), so timing never depends on the machine's load.
#include <atomic>
#include <chrono>

#include "win/core/Internal.h"

namespace win::core {
namespace {
std::atomic<bool> g_virtual{false};
std::atomic<uint64_t> g_virtualNow{1000};

uint64_t realNow() {
  using namespace std::chrono;
  static const auto start = steady_clock::now();
  return 1000 + static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}
}  // namespace

uint64_t NowMs() { return g_virtual ? g_virtualNow.load() : realNow(); }
void SetVirtualClock(bool on) {
  if (on && !g_virtual) g_virtualNow = realNow();
  g_virtual = on;
}
bool VirtualClock() { return g_virtual; }
void AdvanceClock(uint64_t ms) { g_virtualNow += ms; }

}  // namespace win::core

namespace win {
DWORD GetTickCount() { return static_cast<DWORD>(core::NowMs()); }
}  // namespace win
