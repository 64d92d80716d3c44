// The theme library loaded by name and the drawing the controls do through it.
//
// The application loads "uxtheme.dll" at its start and takes its nine entry points; when the
// library or one of them is missing the controls draw unthemed. Applying a control's theme
// returns its window to the visual style and opens the theme of its class; dropping it closes
// the theme and takes the window out of the style.
#include "gui/window/Theme.h"

#include "gui/forms/Application.h"
#include "gui/window/WinControl.h"
#include "win/Kernel.h"
#include "win/Paint.h"
#include "win/Rect.h"
#include "win/Region.h"
#include "win/SystemMetrics.h"
#include "win/Theme.h"

namespace xb::gui {
namespace {

// Holds one shared table of theme entry points and sends the controls' themed work through it.
// LoadThemeLibrary fills the table as a whole or leaves it empty, so the other functions need only
// test `library.module` before they call through a pointer. ApplyTheme and DropTheme keep a
// control's `themeHandle` in step with its window and can go down through its children. The
// drawing functions return false when they cannot draw themed, which leaves the drawing to the
// caller.
struct ThemeLibrary {
  win::HMODULE module;
  decltype(&win::IsAppThemed) isAppThemed = nullptr;
  decltype(&win::IsThemeActive) isThemeActive = nullptr;
  decltype(&win::OpenThemeData) openThemeData = nullptr;
  decltype(&win::CloseThemeData) closeThemeData = nullptr;
  decltype(&win::DrawThemeParentBackground) drawThemeParentBackground = nullptr;
  decltype(&win::DrawThemeBackground) drawThemeBackground = nullptr;
  decltype(&win::DrawThemeText) drawThemeText = nullptr;
  decltype(&win::IsThemePartDefined) isThemePartDefined = nullptr;
  decltype(&win::SetWindowTheme) setWindowTheme = nullptr;
};
// A set `module` means that the entry points are set too; a null one means that none may be
// called.
ThemeLibrary library;

// SetWindowTheme takes null names as "back to the default style"; a blank name matches no style
// class and so switches the visual style off for that window.
constexpr char16_t kLeaveStyle[] = u" ";

}  // namespace

bool LoadThemeLibrary() {
  if (library.module) return true;
  const win::HMODULE m = win::LoadLibraryA("uxtheme.dll");
  if (!m) return false;
  // The pointers are gathered in a local copy and reach `library` only after the check below, so a
  // failed load never leaves a half-filled table behind.
  ThemeLibrary l;
  l.module = m;
  l.isAppThemed = win::GetProcAddressAs<decltype(l.isAppThemed)>(m, "IsAppThemed");
  l.isThemeActive = win::GetProcAddressAs<decltype(l.isThemeActive)>(m, "IsThemeActive");
  l.openThemeData = win::GetProcAddressAs<decltype(l.openThemeData)>(m, "OpenThemeData");
  l.closeThemeData = win::GetProcAddressAs<decltype(l.closeThemeData)>(m, "CloseThemeData");
  l.drawThemeParentBackground =
      win::GetProcAddressAs<decltype(l.drawThemeParentBackground)>(m, "DrawThemeParentBackground");
  l.drawThemeBackground = win::GetProcAddressAs<decltype(l.drawThemeBackground)>(m, "DrawThemeBackground");
  l.drawThemeText = win::GetProcAddressAs<decltype(l.drawThemeText)>(m, "DrawThemeText");
  l.isThemePartDefined = win::GetProcAddressAs<decltype(l.isThemePartDefined)>(m, "IsThemePartDefined");
  l.setWindowTheme = win::GetProcAddressAs<decltype(l.setWindowTheme)>(m, "SetWindowTheme");
  if (!l.isAppThemed || !l.isThemeActive || !l.openThemeData || !l.closeThemeData || !l.drawThemeParentBackground ||
      !l.drawThemeBackground || !l.drawThemeText || !l.isThemePartDefined || !l.setWindowTheme) {
    win::FreeLibrary(m);
    return false;
  }
  library = l;
  return true;
}

// Themes should be dropped before this call: once `module` is null, DropTheme merely clears
// `themeHandle` and can no longer close it.
void UnloadThemeLibrary() {
  if (library.module) win::FreeLibrary(library.module);
  library = ThemeLibrary{};
}

bool ThemeLibraryLoaded() { return static_cast<bool>(library.module); }

bool ThemeActive() { return library.module && library.isAppThemed() && library.isThemeActive(); }

// Asks for the application's wish and a loaded library, not whether Windows has a style active at
// the moment; ThemeActive answers that.
bool ThemesInUse() {
  const TApplication* app = Application();
  return app && app->useThemes && library.module;
}

void ApplyTheme(TWinControl* control, bool children) {
  if (library.module && control->handle) {
    library.setWindowTheme(control->handle, nullptr, nullptr);
    if (control->themeHandle) library.closeThemeData(control->themeHandle);
    // Cleared before the conditions below, so a control without a class name, or with themes
    // switched off, does not keep the handle just closed.
    control->themeHandle = {};
    if (ThemesInUse() && control->themeClassName)
      control->themeHandle = library.openThemeData(control->handle, control->themeClassName);
  }
  // The children are visited even when this control has no window, and the recursion passes true,
  // so the whole subtree is covered.
  if (!children) return;
  for (int32_t i = 0; i < control->ControlCount(); ++i) ApplyTheme(control->ControlAt(i), true);
}

void DropTheme(TWinControl* control, bool children) {
  if (library.module && control->handle) {
    if (control->themeHandle) library.closeThemeData(control->themeHandle);
    library.setWindowTheme(control->handle, kLeaveStyle, kLeaveStyle);
    // RDW_FRAME is needed besides the invalidation because the border lies outside the client area
    // and would otherwise keep its themed look.
    win::RedrawWindow(control->handle, nullptr, win::HRGN{}, win::RDW_FRAME | win::RDW_ERASE | win::RDW_INVALIDATE);
  }
  // Outside the condition on purpose of state: the field ends up null even without a library or a
  // window.
  control->themeHandle = {};
  if (!children) return;
  for (int32_t i = 0; i < control->ControlCount(); ++i) DropTheme(control->ControlAt(i), true);
}

bool DrawParentBackground(TWinControl* control, win::HDC dc, const win::RECT* rect) {
  if (!library.module || !control->handle) return false;
  return library.drawThemeParentBackground(control->handle, dc, rect) == win::S_OK;
}

// The client edge drawn as the style's edit frame: the window rectangle at 0,0 without its
// inner area (2 pixels in), the corner between two scroll bars in the button face colour.
bool DrawThemedBorder(TWinControl* control, win::HDC windowDc) {
  if (!library.module || !control->themeHandle) return false;
  win::RECT r;
  win::GetWindowRect(control->handle, &r);
  // Window DC coordinates start at the window's own corner. A window at 300,200 to 420,230 on the
  // screen becomes 0,0 to 120,30.
  win::OffsetRect(&r, -r.left, -r.top);
  const win::LONG style = win::GetWindowLongA(control->handle, win::GWL_STYLE);
  const int saved = win::SaveDC(windowDc);
  // Only with both bars is there a corner that neither covers. For a 200 by 100 window and bars 17
  // pixels thick it runs from 181,81 to 198,98.
  if ((style & win::WS_HSCROLL) && (style & win::WS_VSCROLL)) {
    const win::RECT corner{r.right - 2 - win::GetSystemMetrics(win::SM_CXVSCROLL),
                           r.bottom - 2 - win::GetSystemMetrics(win::SM_CYHSCROLL), r.right - 2, r.bottom - 2};
    // Must come before ExcludeClipRect: the corner lies inside the area excluded there, and a
    // later fill would be clipped away.
    win::FillRect(windowDc, &corner, win::GetSysColorBrush(win::COLOR_BTNFACE));
  }
  win::ExcludeClipRect(windowDc, r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
  library.drawThemeBackground(control->themeHandle, windowDc, 1, 1, &r, nullptr);
  // The DC is the caller's, so the narrowed clip region must not stay in it.
  win::RestoreDC(windowDc, saved);
  return true;
}

bool DrawEditLikeBorder(TWinControl* control, win::HDC windowDc) {
  if (!library.module || !control->handle) return false;
  // Opened for this one drawing and closed below, because the control's own `themeHandle` belongs
  // to another class or is null.
  const win::HTHEME theme = library.openThemeData(control->handle, u"Edit");
  if (!theme) return false;
  win::RECT r;
  win::GetWindowRect(control->handle, &r);
  win::OffsetRect(&r, -r.left, -r.top);
  const int saved = win::SaveDC(windowDc);
  win::ExcludeClipRect(windowDc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
  library.drawThemeBackground(theme, windowDc, 1, 1, &r, nullptr);
  win::RestoreDC(windowDc, saved);
  library.closeThemeData(theme);
  return true;
}

}  // namespace xb::gui
