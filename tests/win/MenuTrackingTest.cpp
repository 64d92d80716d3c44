// Menus shown and used: TrackPopupMenu driven by the keyboard and the mouse (the input
// queued before the call, as a user's would arrive), its pixels while it is open, owner-drawn
// items, sub-menus, the menu bar drawn with its texts and opened by a click; and WM_PRINT's
// flags painting a window into a memory DC.
#include "ControlTestSupport.h"

namespace wintest {
namespace {

constexpr UINT kNuevo = 101, kAbrir = 102, kGuardar = 103, kSalir = 104, kAyuda = 105, kPdf = 106;

class MenuTrackingTest : public ControlTest {
 protected:
  HMENU fileMenu() {
    HMENU m = CreatePopupMenu();
    AppendMenuA(m, MF_STRING, kNuevo, "&Nuevo\tCtrl+N");
    AppendMenuA(m, MF_STRING | MF_GRAYED, kAbrir, "&Abrir");
    AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(m, MF_STRING | MF_CHECKED, kGuardar, "&Guardar");
    HMENU sub = CreatePopupMenu();
    AppendMenuA(sub, MF_STRING, kPdf, "&PDF");
    AppendMenuA(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub.value()), "E&xportar");
    AppendMenuA(m, MF_STRING, kSalir, "&Salir");
    return m;
  }
  UINT track(HMENU m, UINT flags = TPM_RETURNCMD) {
    return static_cast<UINT>(TrackPopupMenu(m, flags, 300, 200, 0, form, nullptr));
  }
};

TEST_F(MenuTrackingTest, TheKeyboardChoosesAndDismisses) {
  HMENU m = fileMenu();
  struct Case {
    std::vector<int> keys;
    UINT chosen;
  } cases[] = {
      {{VK_DOWN, VK_RETURN}, kNuevo},
      {{VK_DOWN, VK_DOWN, VK_RETURN}, 0},  // the grey item is not chosen; Enter on it does nothing, then no input
      {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, kGuardar},  // the separator is skipped
      {{VK_UP, VK_RETURN}, kSalir},                        // wrapping from the top
      {{VK_DOWN, VK_ESCAPE, VK_RETURN}, 0},
      {{'G'}, kGuardar},                                   // the mnemonic
      {{'X', VK_DOWN, VK_RETURN}, 0},                      // the sub-menu opens; Down then Enter... see below
      {{VK_UP, VK_UP, VK_RIGHT, VK_RETURN}, kPdf},         // Right opens the sub-menu, its first item highlighted
  };
  cases[6].chosen = kPdf;  // "X" opens Exportar with PDF highlighted; Down wraps back to PDF; Enter chooses it
  for (const Case& c : cases) {
    for (int k : c.keys) {
      if (k >= 'A' && k <= 'Z')
        headless::TypeText(std::string(1, static_cast<char>(k + 32)));
      else
        headless::PressKey(k);
    }
    EXPECT_EQ(track(m), c.chosen) << c.keys.size() << " keys";
    headless::ProcessMessages();
  }
  DestroyMenu(m);
}

TEST_F(MenuTrackingTest, WithoutInputTheMenuIsDismissedAndTheOwnerHearsOfTheLoop) {
  HMENU m = fileMenu();
  log.watched = {WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_EXITMENULOOP, WM_COMMAND};
  EXPECT_EQ(track(m), 0u) << "nothing to read on the headless display: dismissed, no wait";
  EXPECT_EQ(log.count(form, WM_ENTERMENULOOP), 1);
  EXPECT_EQ(log.count(form, WM_INITMENUPOPUP), 1);
  EXPECT_EQ(log.count(form, WM_EXITMENULOOP), 1);
  // Without TPM_RETURNCMD the command is posted to the owner.
  headless::PressKey(VK_DOWN);
  headless::PressKey(VK_RETURN);
  EXPECT_EQ(track(m, 0), 1u);
  headless::ProcessMessages();
  const Logged* cmd = log.last(form, WM_COMMAND);
  ASSERT_TRUE(cmd);
  EXPECT_EQ(cmd->wParam, kNuevo);
  EXPECT_EQ(cmd->lParam, 0);
  EXPECT_FALSE(TrackPopupMenu(HMENU{}, 0, 0, 0, 0, form, nullptr));
  DestroyMenu(m);
}

TEST_F(MenuTrackingTest, TheMouseChoosesAndTheMenuShowsItsItems) {
  HMENU m = fileMenu();
  // A move onto the first item, a snapshot while it is highlighted, then a click on it.
  std::shared_ptr<Surface> seen;
  log.watched = {WM_MENUSELECT};
  log.hook = [&](HWND h, UINT msg, WPARAM w, LPARAM, LRESULT&) {
    if (h == form && msg == WM_MENUSELECT && LOWORD(w) == kNuevo && !seen) {
      UpdateWindow(FindWindowA("#32768", nullptr));  // the queued click stays for the menu
      seen = headless::DesktopPixels();
    }
    return false;
  };
  headless::MoveMouse(310, 208);
  headless::Click(310, 208);
  EXPECT_EQ(track(m), kNuevo);
  ASSERT_TRUE(seen);
  const COLORREF hot = GetSysColor(COLOR_HIGHLIGHT), menu = GetSysColor(COLOR_MENU);
  EXPECT_EQ(ColorRefFromPixel(seen->pixel(305, 206)), hot) << "the highlighted item";
  int textPixels = 0;
  for (int y = 204; y < 218; ++y)
    for (int x = 322; x < 360; ++x) textPixels += ColorRefFromPixel(seen->pixel(x, y)) != hot;
  EXPECT_GT(textPixels, 20) << "its text";
  EXPECT_EQ(ColorRefFromPixel(seen->pixel(305, 240)), menu) << "the next items on the menu colour";
  log.hook = nullptr;
  headless::Click(10, 10);  // outside: dismissed
  EXPECT_EQ(track(m), 0u);
  DestroyMenu(m);
}

TEST_F(MenuTrackingTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwner) {
  HMENU m = CreatePopupMenu();
  AppendMenuA(m, MF_OWNERDRAW, kNuevo, reinterpret_cast<LPCSTR>(uintptr_t{0x1234}));
  EXPECT_EQ(GetMenuState(m, 0, MF_BYPOSITION) & MF_OWNERDRAW, MF_OWNERDRAW);
  std::vector<MEASUREITEMSTRUCT> measured;
  std::vector<DRAWITEMSTRUCT> drawn;
  log.hook = [&](HWND h, UINT msg, WPARAM, LPARAM l, LRESULT& r) {
    if (h != form) return false;
    if (msg == WM_MEASUREITEM) {
      auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
      mi->itemWidth = 80;
      mi->itemHeight = 30;
      measured.push_back(*mi);
      r = TRUE;
      return true;
    }
    if (msg == WM_DRAWITEM) {
      drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(l));
      r = TRUE;
      return true;
    }
    return false;
  };
  headless::PressKey(VK_DOWN);
  headless::PressKey(VK_RETURN);
  EXPECT_EQ(track(m), kNuevo);
  ASSERT_FALSE(measured.empty());
  EXPECT_EQ(measured[0].CtlType, ODT_MENU);
  EXPECT_EQ(measured[0].itemID, kNuevo);
  EXPECT_EQ(measured[0].itemData, 0x1234u);
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().CtlType, ODT_MENU);
  EXPECT_EQ(drawn.back().rcItem.bottom - drawn.back().rcItem.top, 30);
  EXPECT_EQ(drawn.back().itemData, 0x1234u);
  log.hook = nullptr;
  DestroyMenu(m);
}

TEST_F(MenuTrackingTest, TheMenuBarShowsItsTextsAndOpensItsMenus) {
  HWND w = top("Con menu", 100, 100, 400, 300);
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(fileMenu().value()), "&Archivo");
  AppendMenuA(bar, MF_STRING, kAyuda, "Ay&uda");
  ASSERT_TRUE(SetMenu(w, bar));
  headless::ProcessMessages();
  RECT file, help;
  ASSERT_TRUE(GetMenuItemRect(w, bar, 0, &file));
  ASSERT_TRUE(GetMenuItemRect(w, bar, 1, &help));
  EXPECT_EQ(file.right, help.left);
  auto pixels = headless::DesktopPixels();
  int ink = 0;
  for (int y = file.top; y < file.bottom; ++y)
    for (int x = file.left; x < help.right; ++x) ink += ColorRefFromPixel(pixels->pixel(x, y)) != GetSysColor(COLOR_MENU);
  EXPECT_GT(ink, 40) << "the items' texts are drawn in their rectangles";
  EXPECT_EQ(file.top, 100 + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION)) << "below the caption";

  log.watched = {WM_COMMAND, WM_INITMENU};
  log.clear();
  headless::Click(help.left + 5, help.top + 5);
  headless::ProcessMessages();
  const Logged* cmd = log.last(w, WM_COMMAND);
  ASSERT_TRUE(cmd) << "a plain bar item sends its command";
  EXPECT_EQ(cmd->wParam, kAyuda);
  // Archivo: its menu opens below the item; a click on its first item chooses it.
  log.clear();
  headless::Click(file.left + 5, file.top + 5);
  headless::Click(file.left + 10, file.bottom + 8);
  headless::ProcessMessages();
  cmd = log.last(w, WM_COMMAND);
  ASSERT_TRUE(cmd);
  EXPECT_EQ(cmd->wParam, kNuevo);
  EXPECT_EQ(log.count(w, WM_INITMENU), 1);
  // Alt+A opens it from the keyboard with its first item highlighted.
  log.clear();
  SetFocus(w);
  headless::PressKey('A', MOD_ALT);
  headless::PressKey(VK_RETURN);
  headless::ProcessMessages();
  cmd = log.last(w, WM_COMMAND);
  ASSERT_TRUE(cmd);
  EXPECT_EQ(cmd->wParam, kNuevo);
  DestroyWindow(w);
}

TEST_F(MenuTrackingTest, PrintFlagsChooseWhatIsPainted) {
  // A bordered parent with a red child; printed into a memory DC.
  HWND parent = control(kClass, WS_BORDER, 10, 10, 100, 80, 1, "");
  HWND child = CreateWindowExA(0, WC_BUTTONA, "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 20, 20, 30, 30, parent,
                               HMENU(2), HINSTANCE{}, nullptr);
  log.hook = [&](HWND h, UINT msg, WPARAM, LPARAM l, LRESULT& r) {
    if (h != parent || msg != WM_DRAWITEM) return false;
    const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(di->hDC, &di->rcItem, red);
    DeleteObject(red);
    r = TRUE;
    return true;
  };
  headless::ProcessMessages();
  HDC screen = GetDC(HWND{});
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bm = CreateCompatibleBitmap(screen, 100, 80);
  ReleaseDC(HWND{}, screen);
  const HGDIOBJ old = SelectObject(mem, bm);
  const COLORREF green = RGB(0, 200, 0), red = RGB(255, 0, 0), window = GetSysColor(COLOR_WINDOW);
  struct Case {
    LPARAM flags;
    COLORREF corner, inside, childPixel;  // (0,0), (5,5), (1 + 20 + 5, 1 + 20 + 5)
  } cases[] = {
      {PRF_NONCLIENT | PRF_ERASEBKGND | PRF_CLIENT | PRF_CHILDREN, GetSysColor(COLOR_WINDOWFRAME), window, red},
      {PRF_NONCLIENT | PRF_ERASEBKGND | PRF_CLIENT, GetSysColor(COLOR_WINDOWFRAME), window, window},
      {PRF_ERASEBKGND | PRF_CLIENT | PRF_CHILDREN, window, window, red},  // the client at the DC's origin
      {PRF_CLIENT, green, green, green},                                  // no erase: nothing drawn
  };
  for (const Case& c : cases) {
    const RECT all{0, 0, 100, 80};
    HBRUSH g = CreateSolidBrush(green);
    FillRect(mem, &all, g);
    DeleteObject(g);
    SendMessageA(parent, WM_PRINT, static_cast<WPARAM>(mem.value()), c.flags);
    const int shift = (c.flags & PRF_NONCLIENT) ? 1 : 0;
    EXPECT_EQ(GetPixel(mem, 0, 0), c.corner) << c.flags;
    EXPECT_EQ(GetPixel(mem, 5, 5), c.inside) << c.flags;
    EXPECT_EQ(GetPixel(mem, shift + 25, shift + 25), c.childPixel) << c.flags;
  }
  ShowWindow(parent, SW_HIDE);
  const RECT all{0, 0, 100, 80};
  HBRUSH g = CreateSolidBrush(green);
  FillRect(mem, &all, g);
  DeleteObject(g);
  SendMessageA(parent, WM_PRINT, static_cast<WPARAM>(mem.value()), PRF_CHECKVISIBLE | PRF_ERASEBKGND);
  EXPECT_EQ(GetPixel(mem, 5, 5), green) << "a hidden window prints nothing with PRF_CHECKVISIBLE";
  SelectObject(mem, old);
  DeleteObject(bm);
  DeleteDC(mem);
  log.hook = nullptr;
  (void)child;
}

}  // namespace
}  // namespace wintest
