// The theme interface's switches and handles, and the "uxtheme.dll" provider that LoadLibrary
// answers with (see Theme.h).
#include <cstdlib>
#include <cstring>
#include <string>

#include "win/HandleTable.h"
#include "win/Kernel.h"
#include "win/Messages.h"
#include "win/Theme.h"
#include "win/User.h"
#include "win/core/State.h"
#include "win/theme/ThemeData.h"

namespace win {
namespace {

// Process-wide flags, of which only STAP_ALLOW_CONTROLS is tested here, by IsAppThemed. Setting
// them notifies no window.
DWORD g_appProperties = STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS | STAP_ALLOW_WEBCONTENT;

// One table shared by OpenThemeData, DataOf and CloseThemeData, built on first use.
HandleTable<theme::ThemeData>& handles() {
  static HandleTable<theme::ThemeData> table;
  return table;
}

// The class names of a ";"-separated list, each compared without case and blanks around it.
bool classOf(std::u16string_view name, theme::ThemeClass* out) {
  while (!name.empty() && name.front() == u' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == u' ') name.remove_suffix(1);
  struct Known {
    const char* name;
    theme::ThemeClass cls;
  };
  static constexpr Known kKnown[] = {{"button", theme::ThemeClass::Button},
                                     {"edit", theme::ThemeClass::Edit},
                                     {"sysmonthcal32", theme::ThemeClass::MonthCalendar},
                                     {"monthcal", theme::ThemeClass::MonthCalendar},
                                     {"window", theme::ThemeClass::Window}};
  for (const Known& k : kKnown) {
    const size_t n = std::strlen(k.name);
    if (name.size() != n) continue;
    bool same = true;
    for (size_t i = 0; i < n && same; ++i) {
      const char16_t c = name[i];
      // Only ASCII capitals are folded, so the names in kKnown must stay lower case. A character
      // of 128 or above becomes 0, which equals no letter of a known name and so ends the match.
      same = (c < 128 ? static_cast<char>(c >= u'A' && c <= u'Z' ? c + 32 : c) : '\0') == k.name[i];
    }
    if (same) {
      *out = k.cls;
      return true;
    }
  }
  return false;
}

// True for exactly one space; null and the empty string do not count.
bool isBlank(LPCWSTR s) { return s && s[0] == u' ' && s[1] == 0; }

FARPROC findEntry(const char* name) {
#define XB_ENTRY(f) \
  if (std::strcmp(name, #f) == 0) return reinterpret_cast<FARPROC>(&f);
  XB_ENTRY(IsThemeActive)
  XB_ENTRY(IsAppThemed)
  XB_ENTRY(GetThemeAppProperties)
  XB_ENTRY(SetThemeAppProperties)
  XB_ENTRY(OpenThemeData)
  XB_ENTRY(CloseThemeData)
  XB_ENTRY(SetWindowTheme)
  XB_ENTRY(IsThemePartDefined)
  XB_ENTRY(DrawThemeBackground)
  XB_ENTRY(DrawThemeText)
  XB_ENTRY(GetThemePartSize)
  XB_ENTRY(GetThemeBackgroundContentRect)
  XB_ENTRY(IsThemeBackgroundPartiallyTransparent)
  XB_ENTRY(GetThemeColor)
  XB_ENTRY(DrawThemeParentBackground)
#undef XB_ENTRY
  return nullptr;
}

}  // namespace

namespace theme {

const ThemeData* DataOf(HTHEME theme) { return handles().get(theme.value()); }

BuiltinLibrary Library() {
  // The lambda asks IsThemeActive each time it is called, so the answer is not frozen when the
  // record is built.
  return BuiltinLibrary{"uxtheme.dll", findEntry, [] { return IsThemeActive() != FALSE; }};
}

}  // namespace theme

BOOL IsThemeActive() {
  // Read from the environment on each call. Unset, or any value but exactly "classic", leaves
  // styles active.
  const char* v = std::getenv("XB_THEME");
  return v && std::strcmp(v, "classic") == 0 ? FALSE : TRUE;
}

BOOL IsAppThemed() { return IsThemeActive() && (g_appProperties & STAP_ALLOW_CONTROLS) ? TRUE : FALSE; }
DWORD GetThemeAppProperties() { return g_appProperties; }
void SetThemeAppProperties(DWORD flags) { g_appProperties = flags; }

bool WindowIsThemed(HWND hwnd) {
  if (!IsAppThemed()) return false;
  const core::Window* w = core::W(hwnd);
  return w && !w->themeOff;
}

HTHEME OpenThemeData(HWND hwnd, LPCWSTR classList) {
  if (!classList || !IsThemeActive()) return {};
  // A null window skips this test, and with it the STAP_ALLOW_CONTROLS flag, so such a handle
  // needs only IsThemeActive.
  if (hwnd && !WindowIsThemed(hwnd)) return {};
  std::u16string_view list(classList);
  while (true) {
    const size_t semi = list.find(u';');
    theme::ThemeClass cls;
    // The first known class wins. For "foo; Edit", "foo" fails, four characters are dropped, and "
    // Edit" is trimmed and matches Edit. On the last name semi is npos, so substr takes the whole
    // rest.
    if (classOf(list.substr(0, semi), &cls)) {
      auto data = std::make_unique<theme::ThemeData>();
      data->cls = cls;
      data->hwnd = hwnd;
      return HTHEME(handles().add(std::move(data)));
    }
    if (semi == std::u16string_view::npos) return {};
    list.remove_prefix(semi + 1);
  }
}

HRESULT CloseThemeData(HTHEME theme) { return handles().remove(theme.value()) ? S_OK : E_HANDLE; }

HRESULT SetWindowTheme(HWND hwnd, LPCWSTR subAppName, LPCWSTR subIdList) {
  core::Window* w = core::W(hwnd);
  if (!w) return E_HANDLE;
  // Both strings must be a single space to turn the style off; any other pair, nulls included,
  // turns it back on.
  const bool off = isBlank(subAppName) && isBlank(subIdList);
  if (off != w->themeOff) {
    // Stored before the message is sent, because a handler that reopens its theme data reaches
    // WindowIsThemed and must find the new state. An unchanged state sends nothing.
    w->themeOff = off;
    SendMessageA(hwnd, WM_THEMECHANGED, 0, 0);
  }
  return S_OK;
}

}  // namespace win
