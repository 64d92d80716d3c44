// Shared fixture of the built-in control tests: a form (the logging test class) that
// records the WM_COMMAND and WM_NOTIFY notifications its controls send, and helpers to make
// controls, click and type at them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "WinTestSupport.h"

namespace wintest {

struct Command {
  HWND from;
  UINT id;
  WORD code;
};

struct Notify {
  HWND from;
  UINT_PTR id;
  UINT code;
  SYSTEMTIME start, end;  // of an NMSELCHANGE
};

class ControlTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    form = top("form", 50, 50, 500, 400);
    log.watched = {WM_COMMAND, WM_NOTIFY};
    log.hook = [this](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT&) {
      if (h != form) return false;
      if (m == WM_COMMAND) commands.push_back(Command{HWND(l), LOWORD(w), HIWORD(w)});
      if (m == WM_NOTIFY) {
        const auto* n = reinterpret_cast<const NMSELCHANGE*>(l);  // every code the tests see has this form
        notifies.push_back(Notify{n->nmhdr.hwndFrom, n->nmhdr.idFrom, n->nmhdr.code, n->stSelStart, n->stSelEnd});
      }
      return false;
    };
    headless::ProcessMessages();
  }

  HWND control(const char* cls, DWORD style, int x, int y, int w, int h, int id = 7, const char* text = "",
               DWORD ex = 0) {
    HWND c = CreateWindowExA(ex, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, form, HMENU(id), HINSTANCE{},
                             nullptr);
    names[c] = cls;
    headless::ProcessMessages();
    return c;
  }

  // Codes of the WM_COMMAND notifications from `from`, in order.
  std::vector<WORD> codesFrom(HWND from) const {
    std::vector<WORD> out;
    for (const Command& c : commands)
      if (c.from == from) out.push_back(c.code);
    return out;
  }
  int countOf(HWND from, WORD code) const {
    int n = 0;
    for (const Command& c : commands) n += c.from == from && c.code == code;
    return n;
  }

  // A client point of `hwnd` on the screen.
  static POINT screenPoint(HWND hwnd, POINT client) {
    ClientToScreen(hwnd, &client);
    return client;
  }
  void clickAt(HWND hwnd, POINT client) {
    const POINT p = screenPoint(hwnd, client);
    headless::Click(p.x, p.y);
    headless::ProcessMessages();
  }

  HWND form;
  std::vector<Command> commands;
  std::vector<Notify> notifies;
};

// ControlTest with the common-control classes registered, today fixed at Monday 4 July 2005
// and the calendar texts at their defaults.
class CalendarControlTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    const SYSTEMTIME today{2005, 7, 1, 4, 0, 0, 0, 0};
    SetMonthCalendarToday(&today);
    INITCOMMONCONTROLSEX icc;
    icc.dwICC = ICC_DATE_CLASSES;
    ASSERT_TRUE(InitCommonControlsEx(&icc));
  }
  // The first point of a grid walk over the calendar whose hit test answers `hit` (in `row`
  // and `col` when they are not negative).
  static std::optional<MCHITTESTINFO> find(HWND cal, UINT hit, int row = -1, int col = -1) {
    RECT client;
    GetClientRect(cal, &client);
    for (int y = 0; y < client.bottom; y += 2)
      for (int x = 0; x < client.right; x += 2) {
        MCHITTESTINFO info;
        info.pt = POINT{x, y};
        SendMessageA(cal, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
        if (info.uHit == hit && (row < 0 || info.iRow == row) && (col < 0 || info.iCol == col)) return info;
      }
    return std::nullopt;
  }
  void TearDown() override {
    SetMonthCalendarToday(nullptr);
    SetMonthCalendarNames(DefaultMonthCalendarNames());
    ControlTest::TearDown();
  }
};

}  // namespace wintest
