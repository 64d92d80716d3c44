// Visual styles: the theme library the application loads by name ("uxtheme.dll"), its entry
// points, and the operations the controls draw through it. When the library is absent (or
// XB_THEME=classic makes it look absent) every control takes the unthemed path.
#pragma once

#include "win/Types.h"

namespace xb::gui {

class TWinControl;

// Loads the library and its entry points (TApplication's Init); false when absent.
bool LoadThemeLibrary();
void UnloadThemeLibrary();
bool ThemeLibraryLoaded();
// IsAppThemed() and IsThemeActive() of the library; false without it.
bool ThemeActive();
// The application's UseThemes (themes are drawn).
bool ThemesInUse();

// Applies / drops the control's theme (and its children's when asked).
void ApplyTheme(TWinControl* control, bool children);
void DropTheme(TWinControl* control, bool children);
// Draws the parent's themed background into the control's DC; false when not themed.
bool DrawParentBackground(TWinControl* control, win::HDC dc, const win::RECT* rect);
// Draws the themed client edge of the control into its window DC; false when not themed.
bool DrawThemedBorder(TWinControl* control, win::HDC windowDc);
// Draws the style's edit frame (one pixel) around a control that is no edit (a bordered
// label); false when not themed.
bool DrawEditLikeBorder(TWinControl* control, win::HDC windowDc);

}  // namespace xb::gui
