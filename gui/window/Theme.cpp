// The theme library's entry points. The platform layer answers LoadLibrary for the theme
// library with its built-in visual style; until it does, the library is absent and every
// control is drawn unthemed.
#include "gui/window/Theme.h"

#include "gui/forms/Application.h"
#include "gui/window/WinControl.h"

namespace xb::gui {

bool LoadThemeLibrary() { return false; }
void UnloadThemeLibrary() {}
bool ThemeLibraryLoaded() { return false; }
bool ThemeActive() { return false; }

bool ThemesInUse() {
  const TApplication* app = Application();
  return app && app->useThemes && ThemeLibraryLoaded();
}

void ApplyTheme(TWinControl* control, bool children) {
  if (!children) return;
  for (int32_t i = 0; i < control->ControlCount(); ++i) ApplyTheme(control->ControlAt(i), true);
}

void DropTheme(TWinControl* control, bool children) {
  control->themeHandle = nullptr;
  if (!children) return;
  for (int32_t i = 0; i < control->ControlCount(); ++i) DropTheme(control->ControlAt(i), true);
}

bool DrawParentBackground(TWinControl*, win::HDC, const win::RECT*) { return false; }
bool DrawThemedBorder(TWinControl*, win::HDC) { return false; }

}  // namespace xb::gui
