// The per-thread message queue: posting, retrieval in priority order, waiting, translation
// of keys into characters, dispatching, dialog keys and registered message numbers.
//
// Retrieval order: posted messages, then input (turned into mouse and keyboard messages only
// when it reaches the head, so routing sees the capture and focus of that moment), then
// WM_QUIT, then WM_PAINT for a window with an update region, then WM_TIMER for a due timer.
// WM_PAINT and WM_TIMER are made when asked for and never sit in the queue. SendMessage calls
// the window procedure directly, so a sent message overtakes every posted one.
#include <strings.h>

#include <climits>

#include "win/Keys.h"
#include "win/core/Internal.h"

namespace win::core {
namespace {

// Serves one thread's messages by asking the sources in a fixed order and answering the first
// match. PeekMessageA calls this once, GetMessageA repeats it around waitForEvents, and posting
// feeds it through the locked list in ThreadQueue. Every call first polls the backend and presents
// drawn output, so a program that keeps asking for messages also keeps its screen current. Without
// remove, the queue's entries, quit flag and last message stay as they are.
bool retrieve(MSG* msg, HWND filter, UINT min, UINT max, bool remove) {
  ThreadQueue& q = CurrentQueue();
  State& s = S();
  s.backend->pollEvents();
  PresentDirty();
  {
    // Other threads add to this list, so it is read under the lock, which is released before input
    // is turned into messages.
    std::lock_guard<std::mutex> guard(q.lock);
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it)
      if (MatchesFilter(*it, filter, min, max)) {
        *msg = *it;
        if (remove) q.posted.erase(it);
        if (remove) q.last = *msg;
        return true;
      }
  }
  MSG m;
  if (CookInput(q, &m) && MatchesFilter(m, filter, min, max)) {
    *msg = m;
    if (remove) {
      // Only removal drops the prepared input message and reports it to NoteRetrieved; a peek
      // leaves it for the next call.
      q.cooked.reset();
      NoteRetrieved(m);
      q.last = m;
    }
    return true;
  }
  // Quit is a flag rather than an entry, so matching posted messages and input go first, and two
  // PostQuitMessage calls yield one WM_QUIT with the later code. The filter is not applied to it.
  if (q.quit) {
    *msg = MSG{};
    msg->message = WM_QUIT;
    msg->wParam = static_cast<WPARAM>(q.quitCode);
    msg->time = static_cast<DWORD>(NowMs());
    if (remove) q.quit = false;
    return true;
  }
  HWND paint;
  // remove makes no difference here: the message comes back for as long as the window is found to
  // need painting.
  if ((!min && !max) || (WM_PAINT >= min && WM_PAINT <= max)) {
    if (FindPaintWindow(q, filter, &paint)) {
      *msg = MSG{};
      msg->hwnd = paint;
      msg->message = WM_PAINT;
      msg->time = static_cast<DWORD>(NowMs());
      msg->pt = CursorPos();
      return true;
    }
  }
  if (TakeDueTimer(q, filter, min, max, remove, msg)) {
    if (remove) q.last = *msg;
    return true;
  }
  return false;
}

bool anythingPending(ThreadQueue& q) {
  MSG m;
  return retrieve(&m, HWND{}, 0, 0, false);
}

// Sleeps until something may have happened; a negative time means no timer is set. Under the
// virtual clock a pending timer is reached by moving the clock forward instead of sleeping, so a
// timer 500 ms away is due at once.
void waitForEvents(ThreadQueue& q) {
  const int64_t untilTimer = MsUntilNextTimer(q);
  if (VirtualClock() && untilTimer >= 0) {
    AdvanceClock(static_cast<uint64_t>(untilTimer));
    return;
  }
  TheBackend().waitEvents(untilTimer < 0 ? -1 : static_cast<int>(std::min<int64_t>(untilTimer, INT_MAX)));
}

void post(ThreadQueue& q, const MSG& m) {
  {
    std::lock_guard<std::mutex> guard(q.lock);
    q.posted.push_back(m);
  }
  // The wake is needed only for another thread, which may be sleeping in waitEvents; the calling
  // thread is plainly running.
  if (q.threadId != GetCurrentThreadId()) TheBackend().wake();
}

MSG makeMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = static_cast<DWORD>(NowMs());
  m.pt = CursorPos();
  return m;
}

// Tab-stop windows of a dialog in tree order.
std::vector<HWND> tabStops(HWND dialog) {
  std::vector<HWND> out;
  Window* d = W(dialog);
  if (!d) return out;
  for (Window* c : d->children)
    ForEachInTree(c, [&](Window* w) {
      // VisibleChain also rules out a window whose parent is hidden, so Tab does not move to a
      // control that cannot be seen.
      if ((w->style & WS_TABSTOP) && VisibleChain(w) && !(w->style & WS_DISABLED)) out.push_back(w->handle);
    });
  return out;
}

}  // namespace

// A null filter takes everything, a window filter takes its children too, and HWND(-1) takes only
// messages without a window. Zero for both limits means no range.
bool MatchesFilter(const MSG& msg, HWND filter, UINT min, UINT max) {
  if (filter == HWND(-1)) {
    if (msg.hwnd) return false;
  } else if (filter && msg.hwnd != filter && !IsChild(filter, msg.hwnd)) {
    return false;
  }
  return (!min && !max) || (msg.message >= min && msg.message <= max);
}

}  // namespace win::core

namespace win {
using namespace core;

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) {
    // Without a window this is a message for the calling thread itself, as from
    // PostThreadMessageA.
    post(CurrentQueue(), makeMessage(hwnd, msg, wParam, lParam));
    return TRUE;
  }
  if (hwnd == HWND_BROADCAST) {
    for (Window* t : S().desktop->children) post(*t->queue, makeMessage(t->handle, msg, wParam, lParam));
    return TRUE;
  }
  ThreadQueue* q = RouteOf(hwnd);  // not the window table: this may run on another thread
  if (!q) return FALSE;
  post(*q, makeMessage(hwnd, msg, wParam, lParam));
  return TRUE;
}

BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  ThreadQueue* q = threadId == GetCurrentThreadId() ? &CurrentQueue() : QueueOfThread(threadId);
  if (!q) return FALSE;
  post(*q, makeMessage(HWND{}, msg, wParam, lParam));
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  ThreadQueue& q = CurrentQueue();
  q.quit = true;
  q.quitCode = exitCode;
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    // Handles are copied first, since a window procedure may create or destroy top-level windows
    // during the broadcast.
    std::vector<HWND> tops;
    for (Window* t : S().desktop->children) tops.push_back(t->handle);
    for (HWND t : tops) Send(t, msg, wParam, lParam);
    return 0;
  }
  return Send(hwnd, msg, wParam, lParam);
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!msg) return FALSE;
  return retrieve(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

// Blocks until a message matches. WM_QUIT answers 0 and so ends the usual while loop; a null msg
// answers -1, which is not 0 and must be tested for separately.
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) return -1;
  ThreadQueue& q = CurrentQueue();
  while (!retrieve(msg, hwnd, filterMin, filterMax, true)) waitForEvents(q);
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

// Leaves what it finds in the queue. It waits once at most and may return with nothing to read, so
// callers go back to peeking, as the menu loop does.
BOOL WaitMessage() {
  ThreadQueue& q = CurrentQueue();
  if (!anythingPending(q)) {
    waitForEvents(q);
    S().backend->pollEvents();
  }
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  int ch = -1;
  // Bit 0x10000 says that the key message brings its character along in the low 16 bits, so
  // 0x10041 gives 0x41, 'A'. Otherwise the character is worked out from the key and the Shift,
  // Ctrl and Caps Lock states.
  if (msg->lPrivate & 0x10000) {
    ch = static_cast<int>(msg->lPrivate & 0xFFFF);
  } else {
    ch = CharOfKey(static_cast<int>(msg->wParam), GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0,
                   (GetKeyState(VK_CAPITAL) & 1) != 0);
  }
  // The character is posted to the same window and arrives as a message of its own. Keys without
  // one post nothing, yet the answer is still TRUE.
  if (ch >= 0)
    PostMessageA(msg->hwnd, msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(ch & 0xFF),
                 msg->lParam);
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  // A timer with a callback bypasses the window procedure, and so works without a window too.
  if (msg->message == WM_TIMER && msg->lParam) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(NowMs()));
    return 0;
  }
  if (!msg->hwnd) return 0;
  return Send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// TRUE means the message has been dealt with, including translation and dispatch, so the caller
// must not dispatch it again.
BOOL IsDialogMessageA(HWND dialog, MSG* msg) {
  if (!msg || !W(dialog) || !(msg->hwnd == dialog || IsChild(dialog, msg->hwnd))) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    // The focused control is asked first: DLGC_WANTTAB keeps Tab for it, and DLGC_WANTALLKEYS
    // keeps Tab, Enter and Escape.
    const LRESULT code = Send(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    const int vk = static_cast<int>(msg->wParam);
    if (vk == VK_TAB && !(code & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) {
      std::vector<HWND> stops = tabStops(dialog);
      if (!stops.empty()) {
        const bool back = GetKeyState(VK_SHIFT) < 0;
        size_t i = 0;
        const HWND focus = GetFocus();
        while (i < stops.size() && stops[i] != focus) ++i;
        const size_t n = stops.size();
        // With 3 stops, Shift+Tab from the first gives (0 + 3 - 1) % 3 = 2. If the focus is on
        // none of them, i equals n and the move starts at the first stop, or at the last going
        // back.
        const size_t next = i == n ? (back ? n - 1 : 0) : (back ? (i + n - 1) % n : (i + 1) % n);
        SetFocus(stops[next]);
      }
      return TRUE;
    }
    if ((vk == VK_RETURN || vk == VK_ESCAPE) && !(code & DLGC_WANTALLKEYS)) {
      const int id = vk == VK_RETURN ? IDOK : IDCANCEL;
      Send(dialog, WM_COMMAND, MAKEWPARAM(static_cast<UINT>(id), 0), 0);
      return TRUE;
    }
  }
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}

// The number is 0xC000 plus the name's place in the list, so the third name gets 0xC002. Names
// differing only in case share a number, and entries must not be removed or reordered. The list
// stops at 0x4000 names, which reaches 0xFFFF; after that, and for an empty name, the answer is 0.
UINT RegisterWindowMessageA(LPCSTR name) {
  if (!name || !*name) return 0;
  auto& names = S().registeredMessages;
  for (size_t i = 0; i < names.size(); ++i)
    if (strcasecmp(names[i].c_str(), name) == 0) return static_cast<UINT>(0xC000 + i);
  if (names.size() >= 0x4000) return 0;
  names.emplace_back(name);
  return static_cast<UINT>(0xC000 + names.size() - 1);
}

// Time and position come from the last message removed, so peeking without removal does not change
// them.
LONG GetMessageTime() { return static_cast<LONG>(CurrentQueue().last.time); }

DWORD GetMessagePos() {
  const POINT p = CurrentQueue().last.pt;
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

}  // namespace win
