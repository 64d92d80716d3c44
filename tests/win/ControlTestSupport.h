// Shared fixture of the built-in control tests: a form (the logging test class) that
// records the WM_COMMAND and WM_NOTIFY notifications its controls send, and helpers to make
// controls, click and type at them.
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GdiTestSupport.h"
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

  // Starts the headless desktop again at `dpi` dots per inch, with a new form.
  void restartAt(int dpi, RECT formRect = RECT{50, 50, 550, 450}) {
    ShutdownPlatform();
    SetHeadlessDesktop(1024, 768, dpi);
    registerClass(kClass, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, HBRUSH(COLOR_WINDOW + 1));
    form = top("form", formRect.left, formRect.top, formRect.right - formRect.left, formRect.bottom - formRect.top);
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

  // The window's pixels (its client area, or its whole rectangle) once everything is painted.
  static std::shared_ptr<Surface> pixels(HWND h, bool clientOnly = true) {
    headless::ProcessMessages();
    return headless::WindowPixels(h, clientOnly);
  }
  static COLORREF at(const Surface& s, int x, int y) { return ColorRefFromPixel(s.pixel(x, y)); }
  static int countColor(const Surface& s, const RECT& area, COLORREF c) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) n += s.pixel(x, y) == PixelFromColorRef(c);
    return n;
  }
  static bool samePixels(const Surface& a, const Surface& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x)
        if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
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
    setUpCalendars();
  }
  void setUpCalendars() {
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

  // A calendar at its minimum size.
  HWND calendar(DWORD style, int x = 10, int y = 10, int id = 7) {
    HWND c = control(MONTHCAL_CLASSA, style, x, y, 10, 10, id);
    RECT r;
    SendMessageA(c, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&r));
    SetWindowPos(c, HWND{}, 0, 0, r.right, r.bottom, SWP_NOMOVE | SWP_NOZORDER);
    return c;
  }
  // Whether the cell `r` of `s` shows `text` as the calendar draws cell texts: centred in
  // `color` over `background`, in the calendar's font (the last `skipRows` rows are not
  // compared).
  static bool cellShows(const Surface& s, const RECT& r, const char* text, COLORREF color, HFONT font,
                        int skipRows = 0, COLORREF background = RGB(255, 255, 255)) {
    gditest::Canvas ref(r.right - r.left, r.bottom - r.top, background);
    SelectObject(ref.dc, font);
    SetBkMode(ref.dc, TRANSPARENT);
    SetTextColor(ref.dc, color);
    RECT box{0, 0, ref.w, ref.h};
    DrawTextA(ref.dc, text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    for (int y = 0; y < ref.h - skipRows; ++y)
      for (int x = 0; x < ref.w; ++x)
        if (GetPixel(ref.dc, x, y) != ColorRefFromPixel(s.pixel(r.left + x, r.top + y))) return false;
    return true;
  }
};

// Runs a fixture with the visual style active (the suite's default is the classic look).
template <class Base>
class WithTheme : public Base {
 protected:
  void SetUp() override {
    setenv("XB_THEME", "flat", 1);
    Base::SetUp();
  }
  void TearDown() override {
    Base::TearDown();
    setenv("XB_THEME", "classic", 1);
  }
};

}  // namespace wintest
