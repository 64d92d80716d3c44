// Shared fixture of the window-manager tests: a fresh headless desktop in virtual time for
// every test, a window class whose procedure logs what it receives, and helpers to create
// windows and read the log.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "win/Headless.h"
#include "win/Windows.h"

namespace wintest {

using namespace win;

struct Logged {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// What the logging procedure records and how it answers.
struct Log {
  std::vector<Logged> entries;
  std::vector<UINT> watched;  // empty: every message
  // Called before the default handling; returning true answers `result` instead.
  std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)> hook;

  bool watches(UINT m) const {
    if (watched.empty()) return true;
    for (UINT w : watched)
      if (w == m) return true;
    return false;
  }
  std::vector<UINT> messagesOf(HWND h) const {
    std::vector<UINT> out;
    for (const Logged& e : entries)
      if (e.hwnd == h) out.push_back(e.msg);
    return out;
  }
  // Entries as (window name, message) for order checks.
  std::vector<std::pair<std::string, UINT>> sequence(const std::map<HWND, std::string>& names) const {
    std::vector<std::pair<std::string, UINT>> out;
    for (const Logged& e : entries) {
      auto it = names.find(e.hwnd);
      out.emplace_back(it == names.end() ? "?" : it->second, e.msg);
    }
    return out;
  }
  int count(HWND h, UINT m) const {
    int n = 0;
    for (const Logged& e : entries) n += e.hwnd == h && e.msg == m;
    return n;
  }
  const Logged* last(HWND h, UINT m) const {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
      if (it->hwnd == h && it->msg == m) return &*it;
    return nullptr;
  }
  void clear() { entries.clear(); }
};

inline Log* g_log = nullptr;

inline LRESULT LoggingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (g_log && g_log->watches(m)) g_log->entries.push_back(Logged{h, m, w, l});
  LRESULT r = 0;
  if (g_log && g_log->hook && g_log->hook(h, m, w, l, r)) return r;
  return DefWindowProcA(h, m, w, l);
}

inline constexpr const char* kClass = "TestWnd";
inline constexpr const char* kPlainClass = "PlainWnd";  // without CS_DBLCLKS

class WinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SelectBackend(BackendKind::Headless);
    SetHeadlessDesktop(1024, 768, 96);
    headless::UseVirtualTime(true);
    g_log = &log;
    registerClass(kClass, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, HBRUSH(COLOR_WINDOW + 1));
    registerClass(kPlainClass, 0, HBRUSH{});
  }
  void TearDown() override {
    log.hook = nullptr;  // hooks capture the test body's locals
    ShutdownPlatform();
    g_log = nullptr;
    headless::UseVirtualTime(false);
    headless::SetMessageBoxAnswerer(nullptr);
  }

  static void registerClass(const char* name, UINT style, HBRUSH brush, WNDPROC proc = LoggingProc) {
    WNDCLASSA wc;
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hbrBackground = brush;
    wc.hCursor = LoadCursorA(HINSTANCE{}, IDC_ARROW);
    wc.lpszClassName = name;
    ASSERT_NE(RegisterClassA(&wc), 0);
  }

  HWND top(const char* name, int x, int y, int w, int h, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
           DWORD ex = 0, HWND owner = HWND{}, const char* cls = kClass) {
    HWND hwnd = CreateWindowExA(ex, cls, name, style, x, y, w, h, owner, HMENU{}, HINSTANCE{}, nullptr);
    names[hwnd] = name;
    return hwnd;
  }
  HWND child(const char* name, HWND parent, int x, int y, int w, int h, int id = 0,
             DWORD style = WS_CHILD | WS_VISIBLE, const char* cls = kClass) {
    HWND hwnd = CreateWindowExA(0, cls, name, style, x, y, w, h, parent, HMENU(id), HINSTANCE{}, nullptr);
    names[hwnd] = name;
    return hwnd;
  }
  static POINT center(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  std::vector<std::pair<std::string, UINT>> seq() const { return log.sequence(names); }

  Log log;
  std::map<HWND, std::string> names;
};

}  // namespace wintest
