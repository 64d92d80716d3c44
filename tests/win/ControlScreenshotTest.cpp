// Screenshots of the built-in controls in their main states on the headless backend (the
// PNG paths are printed), with checks of the pixels that make each state what it is.
#include <cstdio>
#include <set>
#include <string>

#include "ControlTestSupport.h"

namespace wintest {
namespace {

std::string ShotPath(const char* name) { return std::string(XB_SCREENSHOT_DIR) + "/" + name + ".png"; }

LRESULT FaceProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

class ControlScreenshotTest : public CalendarControlTest {
 protected:
  void SetUp() override {
    CalendarControlTest::SetUp();
    registerClass("FaceWnd", CS_HREDRAW | CS_VREDRAW, HBRUSH(COLOR_3DFACE + 1), FaceProc);
  }
  HWND sheet(const char* title, int w, int h) {
    HWND f = CreateWindowExA(0, "FaceWnd", title, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 40, 40, w, h,
                             HWND{}, HMENU{}, HINSTANCE{}, nullptr);
    return f;
  }
  HWND on(HWND parent, const char* cls, DWORD style, int x, int y, int w, int h, const char* text = "", DWORD ex = 0) {
    return CreateWindowExA(ex, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, HMENU(1), HINSTANCE{},
                           nullptr);
  }
  // Saves the window's picture after checking that each of its controls drew more than a
  // plain background.
  static void save(HWND w, const char* name) {
    headless::ProcessMessages();
    for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      auto px = headless::WindowPixels(c, true);
      std::set<uint32_t> colors;
      for (int y = 0; y < px->height(); ++y)
        for (int x = 0; x < px->width(); ++x) colors.insert(px->pixel(x, y));
      EXPECT_GE(colors.size(), 3u) << name << ": a control drew nothing";
    }
    const std::string path = ShotPath(name);
    ASSERT_TRUE(headless::SaveWindowPng(w, path.c_str()));
    std::printf("screenshot: %s\n", path.c_str());
  }
};

TEST_F(ControlScreenshotTest, TheSampleForm) {
  HWND f = sheet("Fecha seleccionada: 04/07/2005", 429 + 6, 235 + 25);
  HWND cal = on(f, MONTHCAL_CLASSA, WS_TABSTOP, 8, 40, 191, 154);
  RECT r;
  SendMessageA(cal, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&r));
  SetWindowPos(cal, HWND{}, 0, 0, r.right, r.bottom, SWP_NOMOVE | SWP_NOZORDER);
  HWND c1 = on(f, WC_BUTTONA, BS_3STATE | WS_TABSTOP, 260, 40, 100, 17, "ShowToday");
  HWND c2 = on(f, WC_BUTTONA, BS_3STATE | WS_TABSTOP, 260, 72, 120, 17, "ShowTodayMark");
  on(f, WC_BUTTONA, BS_3STATE | WS_TABSTOP, 260, 104, 110, 17, "WeekNumbers");
  SendMessageA(c1, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageA(c2, BM_SETCHECK, BST_CHECKED, 0);
  on(f, WC_EDITA, ES_AUTOHSCROLL | WS_TABSTOP, 300, 144, 73, 21, "22/02/1967", WS_EX_CLIENTEDGE);
  on(f, WC_BUTTONA, BS_PUSHBUTTON, 380, 144, 20, 21, ">");
  SetFocus(cal);
  save(f, "controls-sample-form");
}

TEST_F(ControlScreenshotTest, ButtonsInTheirStates) {
  HWND f = sheet("Button", 420, 260);
  on(f, WC_BUTTONA, BS_PUSHBUTTON, 10, 10, 90, 25, "Normal");
  on(f, WC_BUTTONA, BS_DEFPUSHBUTTON, 110, 10, 90, 25, "Default");
  HWND pressed = on(f, WC_BUTTONA, BS_PUSHBUTTON, 210, 10, 90, 25, "Pressed");
  SendMessageA(pressed, BM_SETSTATE, TRUE, 0);
  on(f, WC_BUTTONA, BS_PUSHBUTTON | WS_DISABLED, 310, 10, 90, 25, "Disabled");
  const char* labels[] = {"Unchecked", "Checked", "Indeterminate"};
  for (int i = 0; i < 3; ++i) {
    HWND b = on(f, WC_BUTTONA, BS_AUTO3STATE, 10, 50 + 24 * i, 130, 20, labels[i]);
    SendMessageA(b, BM_SETCHECK, static_cast<WPARAM>(i), 0);
    HWND d = on(f, WC_BUTTONA, BS_AUTO3STATE | WS_DISABLED, 150, 50 + 24 * i, 130, 20, labels[i]);
    SendMessageA(d, BM_SETCHECK, static_cast<WPARAM>(i), 0);
  }
  HWND lt = on(f, WC_BUTTONA, BS_AUTOCHECKBOX | BS_LEFTTEXT | BS_RIGHT, 290, 50, 110, 20, "Left text");
  SendMessageA(lt, BM_SETCHECK, BST_CHECKED, 0);
  on(f, WC_BUTTONA, BS_AUTOCHECKBOX | BS_CENTER, 290, 74, 110, 20, "Centre");
  on(f, WC_BUTTONA, BS_AUTOCHECKBOX | BS_MULTILINE, 290, 98, 110, 40, "A caption that wraps onto two lines");
  HWND focus = on(f, WC_BUTTONA, BS_AUTOCHECKBOX, 10, 130, 130, 20, "Focused");
  HWND held = on(f, WC_BUTTONA, BS_AUTOCHECKBOX, 150, 130, 130, 20, "Held down");
  SendMessageA(held, BM_SETSTATE, TRUE, 0);
  HWND push = on(f, WC_BUTTONA, BS_DEFPUSHBUTTON, 10, 170, 120, 28, "Focused default");
  SetFocus(push);
  headless::ProcessMessages();
  SetFocus(focus);
  on(f, WC_BUTTONA, BS_PUSHBUTTON | BS_MULTILINE, 150, 160, 120, 44, "Two lines of caption text");
  save(f, "controls-buttons");
}

TEST_F(ControlScreenshotTest, EditsInTheirStates) {
  HWND f = sheet("Edit", 380, 230);
  on(f, WC_EDITA, ES_AUTOHSCROLL, 10, 10, 160, 21, "Texto normal", WS_EX_CLIENTEDGE);
  HWND sel = on(f, WC_EDITA, ES_AUTOHSCROLL, 190, 10, 160, 21, "Seleccionado", WS_EX_CLIENTEDGE);
  on(f, WC_EDITA, ES_AUTOHSCROLL | ES_PASSWORD, 10, 40, 160, 21, "secreto", WS_EX_CLIENTEDGE);
  on(f, WC_EDITA, ES_AUTOHSCROLL | ES_READONLY, 190, 40, 160, 21, "Solo lectura", WS_EX_CLIENTEDGE);
  on(f, WC_EDITA, ES_AUTOHSCROLL | WS_DISABLED, 10, 70, 160, 21, "Desactivado", WS_EX_CLIENTEDGE);
  on(f, WC_EDITA, ES_AUTOHSCROLL | ES_RIGHT | WS_BORDER, 190, 70, 160, 21, "A la derecha");
  on(f, WC_EDITA, ES_AUTOHSCROLL | ES_CENTER, 10, 100, 160, 21, "Centrado", WS_EX_CLIENTEDGE);
  HWND scrolled = on(f, WC_EDITA, ES_AUTOHSCROLL, 190, 100, 160, 21, "", WS_EX_CLIENTEDGE);
  SetFocus(scrolled);
  headless::TypeText("un texto largo que no cabe en el campo");
  headless::ProcessMessages();
  SetFocus(sel);
  SendMessageA(sel, EM_SETSEL, 0, 12);
  save(f, "controls-edits");
}

TEST_F(ControlScreenshotTest, CalendarsInTheirStyles) {
  HWND f = sheet("SysMonthCal32", 640, 470);
  struct Item {
    DWORD style;
    int x, y;
  } items[] = {{0, 10, 10}, {MCS_WEEKNUMBERS, 220, 10}, {MCS_NOTODAY, 440, 10}, {MCS_NOTODAYCIRCLE | MCS_WEEKNUMBERS, 10, 220},
               {MCS_NOTRAILINGDATES | MCS_SHORTDAYSOFWEEK, 220, 220}};
  for (const Item& it : items) {
    HWND c = on(f, MONTHCAL_CLASSA, it.style, it.x, it.y, 10, 10);
    RECT r;
    SendMessageA(c, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&r));
    SetWindowPos(c, HWND{}, 0, 0, r.right, r.bottom, SWP_NOMOVE | SWP_NOZORDER);
    if (it.style & MCS_WEEKNUMBERS) {
      const SYSTEMTIME st{2026, 12, 1, 28, 0, 0, 0, 0};
      SendMessageA(c, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
    }
  }
  save(f, "controls-calendars");
}

}  // namespace
}  // namespace wintest
