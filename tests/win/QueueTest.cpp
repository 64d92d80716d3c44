// The message queue: order of posted, sent, input, paint and quit messages; filters; waiting.
#include <thread>

#include "WinTestSupport.h"

namespace wintest {
namespace {

// Drives the message queue through its Win32 calls and checks which message comes out next. Tests
// make windows with top or child, put messages in by posting, sending, invalidating or pressing
// keys, then take them out with PeekMessageA, GetMessageA or headless::ProcessMessages. The shared
// log shows what reached the windows, so a test clears it when earlier messages would disturb its
// counts.
class QueueTest : public WinTest {};

TEST_F(QueueTest, SentMessagesOvertakePostedOnes) {
  HWND w = top("w", 0, 0, 100, 100, WS_POPUP);
  log.clear();
  log.watched = {WM_USER + 1, WM_USER + 2, WM_USER + 3};
  PostMessageA(w, WM_USER + 1, 1, 0);
  PostMessageA(w, WM_USER + 2, 2, 0);
  SendMessageA(w, WM_USER + 3, 3, 0);
  EXPECT_EQ(log.messagesOf(w), (std::vector<UINT>{WM_USER + 3})) << "sending is a direct call";
  headless::ProcessMessages();
  EXPECT_EQ(log.messagesOf(w), (std::vector<UINT>{WM_USER + 3, WM_USER + 1, WM_USER + 2}));
}

TEST_F(QueueTest, PostQuitMessageEndsAGetMessageLoopAfterPostedMessages) {
  HWND w = top("w", 0, 0, 100, 100, WS_POPUP);
  PostMessageA(w, WM_USER, 0, 0);
  PostQuitMessage(7);
  // Posted after PostQuitMessage, yet expected before WM_QUIT: the quit request is a flag that is
  // looked at once the posted messages have run out, not an entry in their order.
  PostMessageA(w, WM_USER + 1, 0, 0);
  std::vector<UINT> got;
  MSG msg;
  while (GetMessageA(&msg, HWND{}, 0, 0)) {
    got.push_back(msg.message);
    DispatchMessageA(&msg);
  }
  // GetMessageA returns zero for WM_QUIT but still fills msg, so the exit code 7 can be read after
  // the loop.
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_EQ(got, (std::vector<UINT>{WM_USER, WM_USER + 1}));
  EXPECT_FALSE(PeekMessageA(&msg, HWND{}, 0, 0, PM_REMOVE)) << "WM_QUIT is given once";
}

TEST_F(QueueTest, PaintOnlyForInvalidWindowsAndOnlyWhenNothingElseWaits) {
  HWND a = top("a", 0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND b = top("b", 200, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND hidden = top("h", 400, 0, 100, 100, WS_POPUP);
  // Uses up the first paints of the visible windows; otherwise the next peek would find WM_PAINT.
  headless::ProcessMessages();
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, HWND{}, 0, 0, PM_NOREMOVE)) << "everything is painted";
  InvalidateRect(b, nullptr, TRUE);
  InvalidateRect(hidden, nullptr, TRUE);
  PostMessageA(a, WM_USER, 0, 0);
  ASSERT_TRUE(PeekMessageA(&msg, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER) << "posted messages come before WM_PAINT";
  ASSERT_TRUE(PeekMessageA(&msg, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  EXPECT_EQ(msg.hwnd, b);
  // PM_REMOVE does not take WM_PAINT away, because the message stands for the window's invalid
  // area and lasts as long as that does.
  ASSERT_TRUE(PeekMessageA(&msg, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, b) << "WM_PAINT repeats until the window is validated";
  DispatchMessageA(&msg);  // DefWindowProc validates through BeginPaint
  EXPECT_FALSE(PeekMessageA(&msg, HWND{}, 0, 0, PM_NOREMOVE)) << "a hidden window is never painted";
  RECT r{10, 10, 20, 20};
  InvalidateRect(a, &r, FALSE);
  // A null rectangle validates the whole window, so the waiting 10 by 10 area goes too.
  ValidateRect(a, nullptr);
  EXPECT_FALSE(PeekMessageA(&msg, HWND{}, 0, 0, PM_NOREMOVE));
}

TEST_F(QueueTest, BeginPaintReportsTheAreaAndWhetherTheBackgroundWasErased) {
  HWND w = top("w", 0, 0, 200, 200, WS_POPUP | WS_VISIBLE);
  headless::ProcessMessages();
  // Answering WM_ERASEBKGND with 0 means "not erased", so fErase stays TRUE for the painter; with
  // answer 1 it is FALSE. With no erase asked for, the message is not sent at all.
  struct Case {
    BOOL erase;
    LRESULT eraseAnswer;
    bool expectErase;
    BOOL expectFErase;
  } cases[] = {{TRUE, 1, true, FALSE}, {TRUE, 0, true, TRUE}, {FALSE, 1, false, FALSE}};
  for (const Case& c : cases) {
    PAINTSTRUCT ps{};
    log.clear();
    // Returning true from the hook ends the handling of the message with r as its result; false
    // leaves it to the usual course.
    log.hook = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
      if (m == WM_ERASEBKGND) return r = c.eraseAnswer, true;
      if (m == WM_PAINT) {
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        return r = 0, true;
      }
      return false;
    };
    RECT a{5, 5, 15, 15}, b{50, 60, 70, 80};
    InvalidateRect(w, &a, c.erase);
    // FALSE here must not cancel the erase asked for by the first call. The paint area is the box
    // around both: {5, 5, 15, 15} and {50, 60, 70, 80} give {5, 5, 70, 80}.
    InvalidateRect(w, &b, FALSE);
    headless::ProcessMessages();
    EXPECT_EQ(log.count(w, WM_ERASEBKGND), c.expectErase ? 1 : 0);
    EXPECT_EQ(ps.fErase, c.expectFErase);
    EXPECT_EQ(ps.rcPaint, (RECT{5, 5, 70, 80}));
  }
}

TEST_F(QueueTest, FiltersSelectWindowsAndMessageRanges) {
  HWND a = top("a", 0, 0, 100, 100, WS_POPUP);
  HWND b = top("b", 0, 0, 100, 100, WS_POPUP);
  PostMessageA(a, WM_USER + 5, 0, 0);
  PostMessageA(b, WM_USER + 1, 0, 0);
  PostThreadMessageA(GetCurrentThreadId(), WM_APP, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, b);
  ASSERT_TRUE(PeekMessageA(&msg, HWND(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_APP) << "(HWND)-1 selects thread messages";
  // Only WM_USER + 5 is left now. A range ending at + 4 misses it and one ending at + 5 finds it,
  // so the upper bound is inclusive; 0, 0 means no range.
  EXPECT_FALSE(PeekMessageA(&msg, HWND{}, WM_USER, WM_USER + 4, PM_REMOVE));
  ASSERT_TRUE(PeekMessageA(&msg, HWND{}, WM_USER, WM_USER + 5, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessageA(&msg, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 5u);
}

TEST_F(QueueTest, RegisteredMessagesAreSharedByName) {
  const UINT a = RegisterWindowMessageA("commdlg_FindReplace");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterWindowMessageA("COMMDLG_FINDREPLACE"), a);
  EXPECT_NE(RegisterWindowMessageA("other"), a);
  EXPECT_EQ(RegisterWindowMessageA(""), 0u);
}

TEST_F(QueueTest, PostingFromAnotherThreadWakesAWaitingLoop) {
  // The poster sleeps on the real clock, so the waiting loop has to run on it too.
  headless::UseVirtualTime(false);
  HWND w = top("w", 0, 0, 100, 100, WS_POPUP);
  std::thread poster([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PostMessageA(w, WM_USER + 9, 0, 0);
  });
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, HWND{}, 0, 0));
  poster.join();
  EXPECT_EQ(msg.message, WM_USER + 9u);
}

TEST_F(QueueTest, DialogMessagesMoveFocusBetweenTabStops) {
  HWND dlg = top("dlg", 0, 0, 300, 200, WS_POPUP | WS_CAPTION | WS_VISIBLE);
  HWND one = child("one", dlg, 0, 0, 50, 20, 1, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
  // Has no WS_TABSTOP and sits between the other two, so Tab from "one" must pass over it.
  child("skip", dlg, 0, 30, 50, 20, 2, WS_CHILD | WS_VISIBLE);
  HWND two = child("two", dlg, 0, 60, 50, 20, 3, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
  SetFocus(one);
  headless::PressKey(VK_TAB);
  MSG msg;
  log.clear();
  while (PeekMessageA(&msg, HWND{}, 0, 0, PM_REMOVE))
    if (!IsDialogMessageA(dlg, &msg)) DispatchMessageA(&msg);
  EXPECT_EQ(GetFocus(), two);
  headless::PressKey(VK_ESCAPE);
  while (PeekMessageA(&msg, HWND{}, 0, 0, PM_REMOVE))
    if (!IsDialogMessageA(dlg, &msg)) DispatchMessageA(&msg);
  // Escape reaches the dialog as a WM_COMMAND made by IsDialogMessageA.
  EXPECT_EQ(log.last(dlg, WM_COMMAND)->wParam, static_cast<WPARAM>(IDCANCEL));
}

}  // namespace
}  // namespace wintest
