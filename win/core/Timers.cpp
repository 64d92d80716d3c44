// Timers: SetTimer / KillTimer and the WM_TIMER messages made from due timers.
//
// A timer is due when the clock reaches its deadline; retrieving its WM_TIMER sets the next
// deadline one interval after that moment (missed periods are not made up). When several are
// due, the one with the earliest deadline comes first, ties in creation order. A timer of a
// window is named by (window, id); SetTimer with an existing pair restarts it. Timers without
// a window get an id of their own and belong to the calling thread.
#include <algorithm>
#include <climits>

#include "win/core/Internal.h"

namespace win::core {
namespace {
constexpr UINT kMinimumInterval = 10;  // as USER_TIMER_MINIMUM

Timer* dueTimer(ThreadQueue& q, HWND filter, uint64_t now) {
  Timer* best = nullptr;
  for (Timer& t : S().timers) {
    if (t.queue != &q || t.due > now) continue;
    if (filter && t.hwnd != filter && !IsChild(filter, t.hwnd)) continue;
    if (!best || t.due < best->due || (t.due == best->due && t.order < best->order)) best = &t;
  }
  return best;
}
}  // namespace

bool TakeDueTimer(ThreadQueue& q, HWND filter, UINT min, UINT max, bool remove, MSG* out) {
  if ((min || max) && (WM_TIMER < min || WM_TIMER > max)) return false;
  const uint64_t now = NowMs();
  Timer* t = dueTimer(q, filter, now);
  if (!t) return false;
  *out = MSG{};
  out->hwnd = t->hwnd;
  out->message = WM_TIMER;
  out->wParam = t->id;
  out->lParam = reinterpret_cast<LPARAM>(t->proc);
  out->time = static_cast<DWORD>(now);
  out->pt = CursorPos();
  if (remove) t->due = now + t->elapse;
  return true;
}

int64_t MsUntilNextTimer(ThreadQueue& q) {
  int64_t best = -1;
  const uint64_t now = NowMs();
  for (const Timer& t : S().timers) {
    if (t.queue != &q) continue;
    const int64_t d = t.due > now ? static_cast<int64_t>(t.due - now) : 0;
    if (best < 0 || d < best) best = d;
  }
  return best;
}

void KillTimersOf(HWND hwnd) {
  auto& ts = S().timers;
  ts.erase(std::remove_if(ts.begin(), ts.end(), [&](const Timer& t) { return t.hwnd == hwnd; }), ts.end());
}

}  // namespace win::core

namespace win {
using namespace core;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  State& s = S();
  ThreadQueue* queue = &CurrentQueue();
  if (hwnd) {
    Window* w = W(hwnd, s);
    if (!w) return 0;
    queue = w->queue;
  }
  elapseMs = std::clamp<UINT>(elapseMs, kMinimumInterval, 0x7FFFFFFF);
  Timer* t = nullptr;
  if (hwnd || id)
    for (Timer& e : s.timers)
      if (e.hwnd == hwnd && e.id == id && (hwnd || e.queue == queue)) t = &e;
  if (!t) {
    if (!hwnd) {  // thread timers get a fresh id
      id = s.nextThreadTimerId++;
    }
    s.timers.push_back(Timer{});
    t = &s.timers.back();
    t->order = s.timerOrder++;
  }
  t->hwnd = hwnd;
  t->id = id;
  t->elapse = elapseMs;
  t->proc = proc;
  t->due = NowMs() + elapseMs;
  t->queue = queue;
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& ts = S().timers;
  ThreadQueue* q = &CurrentQueue();
  auto it = std::find_if(ts.begin(), ts.end(), [&](const Timer& t) {
    return t.hwnd == hwnd && t.id == id && (hwnd || t.queue == q);
  });
  if (it == ts.end()) return FALSE;
  ts.erase(it);
  return TRUE;
}

}  // namespace win
