// Timers in virtual time: order, periods, restarting, killing and timer procedures.
#include "WinTestSupport.h"

namespace wintest {
namespace {

// Checks timers against virtual time, so firing times can be compared exactly instead of within a
// tolerance. The tests set timers and then either pump messages through `run`, which returns pairs
// of elapsed time and timer id, or move the clock and peek for themselves. `start` has to be set
// before `run`, because the noted times are relative to it.
class TimerTest : public WinTest {
 protected:
  // Runs a GetMessage loop until `count` WM_TIMER messages were dispatched, noting
  // (virtual time, id) of each.
  std::vector<std::pair<DWORD, UINT_PTR>> run(int count) {
    std::vector<std::pair<DWORD, UINT_PTR>> fired;
    MSG msg;
    // Other messages are dispatched without being counted. WM_QUIT ends the loop early and leaves
    // a shorter list, which then fails the comparison.
    while (static_cast<int>(fired.size()) < count && GetMessageA(&msg, HWND{}, 0, 0)) {
      if (msg.message == WM_TIMER) fired.emplace_back(GetTickCount() - start, msg.wParam);
      DispatchMessageA(&msg);
    }
    return fired;
  }
  DWORD start = 0;
};

using Fired = std::vector<std::pair<DWORD, UINT_PTR>>;

TEST_F(TimerTest, TimersFireInDeadlineOrderAndRepeat) {
  HWND w = top("w", 0, 0, 100, 100, WS_POPUP);
  start = GetTickCount();
  SetTimer(w, 1, 30, nullptr);
  SetTimer(w, 2, 50, nullptr);
  EXPECT_EQ(run(5), (Fired{{30, 1}, {50, 2}, {60, 1}, {90, 1}, {100, 2}}));
}

TEST_F(TimerTest, KilledTimersStopAndResetTimersRestart) {
  HWND w = top("w", 0, 0, 100, 100, WS_POPUP);
  start = GetTickCount();
  SetTimer(w, 1, 30, nullptr);
  SetTimer(w, 2, 100, nullptr);
  EXPECT_EQ(run(1), (Fired{{30, 1}}));
  EXPECT_TRUE(KillTimer(w, 1));
  EXPECT_FALSE(KillTimer(w, 1));
  SetTimer(w, 2, 20, nullptr);  // same id: restarted with the new interval
  // The restart happens at 30, so timer 2 is due at 30 + 20 = 50 and then at 70; its first
  // deadline of 100 no longer counts.
  EXPECT_EQ(run(2), (Fired{{50, 2}, {70, 2}}));
  DestroyWindow(w);
  MSG msg;
  headless::AdvanceTime(1000);
  EXPECT_FALSE(PeekMessageA(&msg, HWND{}, 0, 0, PM_REMOVE)) << "a destroyed window's timers are gone";
}

TEST_F(TimerTest, EqualDeadlinesFireInCreationOrder) {
  HWND w = top("w", 0, 0, 100, 100, WS_POPUP);
  start = GetTickCount();
  SetTimer(w, 9, 40, nullptr);
  // The smaller id is created second, so firing in id order would give 3 before 9 and fail.
  SetTimer(w, 3, 40, nullptr);
  EXPECT_EQ(run(2), (Fired{{40, 9}, {40, 3}}));
}

struct ProcLog {
  static inline std::vector<UINT_PTR> ids;
  static void Proc(HWND, UINT msg, UINT_PTR id, DWORD) {
    EXPECT_EQ(msg, WM_TIMER);
    ids.push_back(id);
  }
};

TEST_F(TimerTest, ThreadTimersCallTheirProcedureThroughDispatch) {
  ProcLog::ids.clear();
  // Without a window the id passed in is not used; the call returns a new one, which the checks
  // below compare with.
  const UINT_PTR id = SetTimer(HWND{}, 0, 15, &ProcLog::Proc);
  ASSERT_NE(id, 0u);
  start = GetTickCount();
  EXPECT_EQ(run(2), (Fired{{15, id}, {30, id}}));
  EXPECT_EQ(ProcLog::ids, (std::vector<UINT_PTR>{id, id}));
  EXPECT_TRUE(KillTimer(HWND{}, id));
}

TEST_F(TimerTest, TimersComeAfterPaint) {
  HWND w = top("w", 0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  SetTimer(w, 1, 10, nullptr);
  headless::AdvanceTime(20);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  // The default handling validates the window; left invalid, it would yield WM_PAINT again in
  // place of the timer.
  DispatchMessageA(&msg);
  ASSERT_TRUE(PeekMessageA(&msg, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_TIMER);
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

TEST_F(TimerTest, WaitMessageReturnsWhenATimerIsDue) {
  HWND w = top("w", 0, 0, 100, 100, WS_POPUP);
  start = GetTickCount();
  SetTimer(w, 4, 70, nullptr);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, HWND{}, 0, 0, PM_REMOVE));
  WaitMessage();
  EXPECT_EQ(GetTickCount() - start, 70u) << "virtual time jumps to the deadline";
  ASSERT_TRUE(PeekMessageA(&msg, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.wParam, 4u);
  PostMessageA(w, WM_USER, 0, 0);
  const DWORD t = GetTickCount();
  WaitMessage();
  EXPECT_EQ(GetTickCount(), t) << "a waiting message returns at once";
}

}  // namespace
}  // namespace wintest
