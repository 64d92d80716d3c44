// Notifications, paint scopes and themes of the built-in controls.
#include "win/controls/ControlSupport.h"

namespace win::controls {

// The parent finds the control's id in the low word of wParam, the code in the high word and the
// window handle in lParam.
void NotifyCommand(HWND hwnd, WORD code) {
  const HWND parent = GetParent(hwnd);
  if (!parent) return;
  const auto id = static_cast<UINT>(GetWindowLongPtrA(hwnd, GWLP_ID));
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, code), static_cast<LPARAM>(hwnd.value()));
}

// The header is completed even without a parent, in which case the result is 0. SendMessageA
// returns only after the parent has handled it, so the header can live on the caller's stack.
LRESULT NotifyParent(HWND hwnd, NMHDR* header, UINT code) {
  header->hwndFrom = hwnd;
  header->idFrom = static_cast<UINT_PTR>(GetWindowLongPtrA(hwnd, GWLP_ID));
  header->code = code;
  const HWND parent = GetParent(hwnd);
  if (!parent) return 0;
  return SendMessageA(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

// A DC passed in is used as it is and stays the caller's; only one obtained from BeginPaint is
// ended by the destructor.
PaintScope::PaintScope(HWND hwnd, WPARAM dc) : hwnd_(hwnd), dc_(HDC(dc)) {
  if (!dc_) {
    dc_ = BeginPaint(hwnd, &ps_);
    began_ = true;
  }
}

PaintScope::~PaintScope() {
  if (began_) EndPaint(hwnd_, &ps_);
}

HTHEME ControlTheme::get() const {
  // Remembers the attempt as well as the handle, so a null result is not asked for again until
  // drop() resets it.
  if (!asked_) {
    asked_ = true;
    theme_ = OpenThemeData(hwnd_, classList_);
  }
  return theme_;
}

void ControlTheme::drop() {
  if (theme_) CloseThemeData(theme_);
  theme_ = HTHEME{};
  asked_ = false;
}

RECT ClientRect(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return r;
}

bool HasFocus(HWND hwnd) { return GetFocus() == hwnd; }

}  // namespace win::controls
