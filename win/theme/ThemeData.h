// What a theme handle stands for, and the provider record of the theme library (internal).
#pragma once

#include "win/Kernel.h"
#include "win/Theme.h"

namespace win::theme {

enum class ThemeClass : uint8_t { Button, Edit, MonthCalendar, Window };

struct ThemeData {
  ThemeClass cls = ThemeClass::Window;
  HWND hwnd;
};

// The data of an open theme handle, or null.
const ThemeData* DataOf(HTHEME theme);

// The "uxtheme.dll" provider: present while styles are active.
BuiltinLibrary Library();

}  // namespace win::theme
