// The print dialog (PrintDlg): a modal window made of the platform layer's own controls —
// one radio button per printer, the page range (all, or from–to), the number of copies,
// collation, Aceptar and Cancelar — driven by the mouse and the keyboard like any window
// (Tab, Space, Enter for Aceptar, Escape for Cancelar). On the headless display a dialog
// without pending input to read is cancelled, so nothing waits for input that cannot come.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "win/ButtonControl.h"
#include "win/EditControl.h"
#include "win/GlobalMemory.h"
#include "win/Platform.h"
#include "win/Print.h"
#include "win/SystemMetrics.h"
#include "win/User.h"
#include "win/print/PrintInternal.h"

namespace win {
namespace {

// Runs the print dialog as a nested message loop. PrintDlgA checks the caller's record and lists
// the printers, then either fills the record at once for PD_RETURNDEFAULT or creates the window,
// lets build add the controls and pumps messages until dialogProc marks the Dialog done. That
// Dialog lives on the stack of PrintDlgA and is reached through GWLP_USERDATA, so it is detached
// before the window is destroyed. Only acceptance writes choices back, through accept and then
// FillDialogHandles, which replaces the global memory handles.
constexpr const char* kClass = "XbPrintDialog";
// Cleared at the start of each PrintDlgA call, so after a FALSE result zero means the dialog was
// not accepted and another value says why it could not run.
DWORD g_dialogError = 0;

// The index of a printer here is also the offset of its radio button from kPrinterFirst, so the
// list must not change while the window exists.
struct Dialog {
  PRINTDLGA* pd;
  std::vector<print::Destination> printers;
  HWND window;
  bool done = false, accepted = false;
};

HWND make(HWND parent, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id,
          DWORD ex = 0) {
  // For a child window the menu argument carries the control id, which GetDlgItem and WM_COMMAND
  // use later.
  const HWND c = CreateWindowExA(ex, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, HMENU(id),
                                 HINSTANCE{}, nullptr);
  SendMessageA(c, WM_SETFONT, static_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT).value()), FALSE);
  return c;
}

// Empty, non-numeric, zero and negative text all give `otherwise`, since atoi answers 0 where it
// finds no number.
int numberIn(HWND dialog, int id, int otherwise) {
  char text[16] = {};
  GetWindowTextA(GetDlgItem(dialog, id), text, sizeof text);
  const int v = std::atoi(text);
  return v > 0 ? v : otherwise;
}

bool checked(HWND dialog, int id) { return SendMessageA(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == static_cast<LRESULT>(BST_CHECKED); }

// Writes the choices back into the caller's record (see PrintDlg in Print.h).
void accept(Dialog& d) {
  PRINTDLGA& pd = *d.pd;
  const HWND w = d.window;
  // The first printer stands if no button is checked. PrintDlgA has already turned away an empty
  // list, so index 0 exists.
  size_t chosen = 0;
  for (size_t i = 0; i < d.printers.size(); ++i)
    if (checked(w, kPrinterFirst + static_cast<int>(i))) chosen = i;
  const print::Destination& printer = d.printers[chosen];
  // The cap keeps the count within a WORD: 20000 typed becomes 9999.
  pd.nCopies = static_cast<WORD>(std::min(numberIn(w, kCopiesEdit, 1), 9999));
  // These bits came in as the caller's initial choices, so they are cleared before the user's are
  // set. The others stay, among them the PD_RETURNDC and PD_RETURNIC that FillDialogHandles reads.
  pd.Flags &= ~(PD_PAGENUMS | PD_COLLATE | PD_SELECTION);
  if (checked(w, kCollateCheck)) pd.Flags |= PD_COLLATE;
  if (checked(w, kPagesRadio)) {
    pd.Flags |= PD_PAGENUMS;
    // A zero limit counts as not given. std::clamp needs lo <= hi, so the caller's limits must be
    // in order.
    const int lo = pd.nMinPage ? pd.nMinPage : 1, hi = pd.nMaxPage ? pd.nMaxPage : 0xFFFF;
    pd.nFromPage = static_cast<WORD>(std::clamp(numberIn(w, kFromEdit, lo), lo, hi));
    // The first page is the lower bound here, so the range cannot run backwards: with limits 1 to
    // 10, entering 8 and 3 gives 8 to 8.
    pd.nToPage = static_cast<WORD>(std::clamp(numberIn(w, kToEdit, pd.nFromPage), static_cast<int>(pd.nFromPage), hi));
  }
  print::FillDialogHandles(pd, printer);
}

LRESULT dialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null until WM_NCCREATE has stored the pointer, and again once PrintDlgA has cleared it, hence
  // the checks below.
  auto* d = reinterpret_cast<Dialog*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  switch (msg) {
    case WM_NCCREATE:
      SetWindowLongPtrA(hwnd, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_COMMAND:
      if (!d) break;
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        d->accepted = LOWORD(wParam) == IDOK;
        // The choices are read from the child controls, so this must happen while the window still
        // exists. Setting done merely ends the loop; PrintDlgA destroys the window.
        if (d->accepted) accept(*d);
        d->done = true;
        return 0;
      }
      // Entering either page box chooses the page range. BM_SETCHECK changes just the button it is
      // sent to, unlike a click on an automatic radio button, so the other one is cleared by hand.
      if ((LOWORD(wParam) == kFromEdit || LOWORD(wParam) == kToEdit) && HIWORD(wParam) == EN_SETFOCUS) {
        SendMessageA(GetDlgItem(hwnd, kAllRadio), BM_SETCHECK, BST_UNCHECKED, 0);
        SendMessageA(GetDlgItem(hwnd, kPagesRadio), BM_SETCHECK, BST_CHECKED, 0);
      }
      return 0;
    case WM_CLOSE:
      // accepted stays false, so closing counts as cancelling. The message does not reach
      // DefWindowProcA, which would destroy the window here.
      if (d) d->done = true;
      return 0;
    default: break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void build(Dialog& d) {
  const PRINTDLGA& pd = *d.pd;
  const HWND w = d.window;
  const int rows = static_cast<int>(d.printers.size());
  make(w, WC_BUTTONA, "Impresora", BS_GROUPBOX, 8, 4, 344, 24 + rows * 20, kPrinterGroup);
  std::string current;
  // The printer named in the caller's DEVMODE is preselected; without a name it is the default
  // one. If nothing matches, the first stays selected.
  if (pd.hDevMode)
    if (const auto* dm = static_cast<const DEVMODEA*>(GlobalLock(pd.hDevMode))) {
      current = reinterpret_cast<const char*>(dm->dmDeviceName);
      GlobalUnlock(pd.hDevMode);
    }
  size_t selected = 0;
  for (size_t i = 0; i < d.printers.size(); ++i) {
    if (current.empty() ? d.printers[i].isDefault : d.printers[i].name == current) selected = i;
  }
  for (size_t i = 0; i < d.printers.size(); ++i) {
    // WS_GROUP on the first button only makes the printers one group. It ends at \"&Todas\", which
    // has its own WS_GROUP, so choosing a printer leaves the page choice alone.
    const HWND r = make(w, WC_BUTTONA, d.printers[i].name.c_str(), BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0), 20,
                        22 + static_cast<int>(i) * 20, 320, 18, kPrinterFirst + static_cast<int>(i));
    if (i == selected) SendMessageA(r, BM_SETCHECK, BST_CHECKED, 0);
  }
  // The printer box ends at 28 + rows * 20, and 8 more pixels separate the boxes. With two
  // printers y is 76 and the push buttons end at 194, inside the client height of 208 set in
  // PrintDlgA.
  const int y = 36 + rows * 20;
  make(w, WC_BUTTONA, "Intervalo de p\xE1ginas", BS_GROUPBOX, 8, y, 168, 84, kRangeGroup);
  const bool pages = pd.Flags & PD_PAGENUMS, noPages = pd.Flags & PD_NOPAGENUMS;
  const HWND all = make(w, WC_BUTTONA, "&Todas", BS_AUTORADIOBUTTON | WS_GROUP, 20, y + 18, 140, 18, kAllRadio);
  const HWND some = make(w, WC_BUTTONA, "P\xE1&ginas", BS_AUTORADIOBUTTON, 20, y + 38, 70, 18, kPagesRadio);
  SendMessageA(pages ? some : all, BM_SETCHECK, BST_CHECKED, 0);
  const std::string from = std::to_string(pd.nFromPage ? pd.nFromPage : 1),
                    to = std::to_string(pd.nToPage ? pd.nToPage : (pd.nMaxPage ? pd.nMaxPage : 1));
  const HWND fromEdit = make(w, WC_EDITA, from.c_str(), ES_NUMBER | WS_TABSTOP | WS_BORDER, 20, y + 58, 60, 20, kFromEdit);
  const HWND toEdit = make(w, WC_EDITA, to.c_str(), ES_NUMBER | WS_TABSTOP | WS_BORDER, 96, y + 58, 60, 20, kToEdit);
  if (noPages) {
    EnableWindow(some, FALSE);
    EnableWindow(fromEdit, FALSE);
    EnableWindow(toEdit, FALSE);
  }
  make(w, WC_BUTTONA, "Copias", BS_GROUPBOX, 184, y, 168, 84, kCopiesGroup);
  const std::string copies = std::to_string(pd.nCopies ? pd.nCopies : 1);
  const HWND copiesEdit =
      make(w, WC_EDITA, copies.c_str(), ES_NUMBER | WS_TABSTOP | WS_BORDER, 196, y + 20, 60, 20, kCopiesEdit);
  const HWND collate = make(w, WC_BUTTONA, "&Intercalar", BS_AUTOCHECKBOX | WS_TABSTOP, 196, y + 48, 140, 18, kCollateCheck);
  if (pd.Flags & PD_COLLATE) SendMessageA(collate, BM_SETCHECK, BST_CHECKED, 0);
  make(w, WC_BUTTONA, "Aceptar", BS_DEFPUSHBUTTON | WS_TABSTOP, 196, y + 94, 76, 24, IDOK);
  make(w, WC_BUTTONA, "Cancelar", BS_PUSHBUTTON | WS_TABSTOP, 276, y + 94, 76, 24, IDCANCEL);
  // Selecting the whole number lets the first digit typed replace it.
  SetFocus(copiesEdit);
  SendMessageA(copiesEdit, EM_SETSEL, 0, -1);
}

}  // namespace

namespace print {

// Gives the record new DEVMODE and DEVNAMES blocks for the printer, and a device context if the
// flags ask for one. Any handles passed in are freed, so the caller must use the ones in the
// record afterwards.
void FillDialogHandles(PRINTDLGA& pd, const Destination& printer) {
  DEVMODEA dm;
  DefaultDevMode(printer, &dm);
  if (pd.hDevMode) {
    if (const auto* given = static_cast<const DEVMODEA*>(GlobalLock(pd.hDevMode))) {
      const std::string name = reinterpret_cast<const char*>(given->dmDeviceName);
      // Copied out before the old block is freed below; a DEVMODE for another printer is dropped
      // in favour of the defaults.
      if (name == printer.name) std::memcpy(&dm, given, sizeof dm);  // the caller's settings of that printer
      GlobalUnlock(pd.hDevMode);
    }
    GlobalFree(pd.hDevMode);
  }
  pd.hDevMode = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
  if (void* p = GlobalLock(pd.hDevMode)) {
    std::memcpy(p, &dm, sizeof dm);
    GlobalUnlock(pd.hDevMode);
  }
  // DEVNAMES: the offsets (in characters) of the driver, device and port names after it.
  const std::string driver = "winspool", port = "CUPS";
  // The 3 is for the terminating zeros of the three names.
  const size_t size = sizeof(DEVNAMES) + driver.size() + printer.name.size() + port.size() + 3;
  if (pd.hDevNames) GlobalFree(pd.hDevNames);
  pd.hDevNames = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (auto* names = static_cast<BYTE*>(GlobalLock(pd.hDevNames))) {
    DEVNAMES dn;
    dn.wDriverOffset = sizeof(DEVNAMES);
    // DEVNAMES is four WORDs, 8 bytes, so \"winspool\" starts at 8 and the device name at 8 + 8 +
    // 1 = 17. A five-letter printer puts the port at 23, and its 5 bytes end at 28, exactly the
    // size allocated.
    dn.wDeviceOffset = static_cast<WORD>(dn.wDriverOffset + driver.size() + 1);
    dn.wOutputOffset = static_cast<WORD>(dn.wDeviceOffset + printer.name.size() + 1);
    dn.wDefault = printer.isDefault ? DN_DEFAULTPRN : 0;
    std::memcpy(names, &dn, sizeof dn);
    std::memcpy(names + dn.wDriverOffset, driver.c_str(), driver.size() + 1);
    std::memcpy(names + dn.wDeviceOffset, printer.name.c_str(), printer.name.size() + 1);
    std::memcpy(names + dn.wOutputOffset, port.c_str(), port.size() + 1);
    GlobalUnlock(pd.hDevNames);
  }
  // PD_RETURNDC wins if both flags are set.
  if (pd.Flags & (PD_RETURNDC | PD_RETURNIC))
    pd.hDC = (pd.Flags & PD_RETURNDC) ? CreateDCA(nullptr, printer.name.c_str(), nullptr, &dm)
                                      : CreateICA(nullptr, printer.name.c_str(), nullptr, &dm);
}

}  // namespace print

DWORD CommDlgExtendedError() { return g_dialogError; }

BOOL PrintDlgA(PRINTDLGA* pd) {
  g_dialogError = 0;
  if (!pd || pd->lStructSize != sizeof(PRINTDLGA)) {
    g_dialogError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  DWORD error = ERROR_SUCCESS;
  Dialog d{pd, print::Destinations(&error), HWND{}};
  if (d.printers.empty()) {
    g_dialogError = PDERR_NODEFAULTPRN;
    return FALSE;
  }
  if (pd->Flags & PD_RETURNDEFAULT) {
    // Falls back to the first printer when none is marked as default.
    const print::Destination* chosen = &d.printers[0];
    for (const print::Destination& p : d.printers)
      if (p.isDefault) chosen = &p;
    print::FillDialogHandles(*pd, *chosen);
    return TRUE;
  }
  WNDCLASSA wc;
  wc.lpfnWndProc = dialogProc;
  // A system colour used as a class brush is passed as its index plus one, so that index 0 differs
  // from a null brush.
  wc.hbrBackground = HBRUSH(COLOR_3DFACE + 1);
  wc.hCursor = LoadCursorA(HINSTANCE{}, IDC_ARROW);
  wc.lpszClassName = kClass;
  RegisterClassA(&wc);  // kept registered; a second registration fails harmlessly
  const int rows = static_cast<int>(d.printers.size());
  RECT r{0, 0, 360, 168 + rows * 20};
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  // Grows the rectangle from the client size the controls need to the full window size with
  // caption and frame.
  AdjustWindowRectEx(&r, style, FALSE, WS_EX_DLGMODALFRAME);
  const int width = r.right - r.left, height = r.bottom - r.top;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  const HWND owner = pd->hwndOwner;
  d.window = CreateWindowExA(WS_EX_DLGMODALFRAME, kClass, "Imprimir", style, x, y, width, height, owner, HMENU{},
                             HINSTANCE{}, &d);
  if (!d.window) {
    g_dialogError = CDERR_INITIALIZATION;
    return FALSE;
  }
  // An owner that was already disabled is left so at the end, since someone else may be holding it
  // disabled.
  const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  build(d);
  // Called once the controls exist, so the hook can find and change them before the window is
  // shown. Its result is not used.
  if ((pd->Flags & PD_ENABLEPRINTHOOK) && pd->lpfnPrintHook)
    pd->lpfnPrintHook(d.window, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(pd));
  ShowWindow(d.window, SW_SHOW);
  const bool headless = std::strcmp(BackendName(), "headless") == 0;
  while (!d.done && IsWindow(d.window)) {
    MSG msg;
    if (!PeekMessageA(&msg, HWND{}, 0, 0, PM_REMOVE)) {
      if (headless) break;  // nothing more can arrive: cancelled
      WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      // The quit message is posted again for the caller's own loop, which would otherwise never
      // see it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // Handles Tab, Enter and Escape; what it has taken must not be dispatched a second time.
    if (!IsDialogMessageA(d.window, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  // The owner is enabled before the dialog goes away, since a disabled window cannot take the
  // activation and it could pass to another application.
  if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(d.window)) {
    // Messages sent during destruction then find no Dialog and cannot alter the result.
    SetWindowLongPtrA(d.window, GWLP_USERDATA, 0);
    DestroyWindow(d.window);
  }
  if (ownerWasEnabled && IsWindow(owner)) SetActiveWindow(owner);
  return d.accepted ? TRUE : FALSE;
}

}  // namespace win
