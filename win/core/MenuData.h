// Menus as the window manager keeps them (internal): items with flags, command ids, texts,
// sub-menus and owner data, found by handle.
#pragma once

#include <string>
#include <vector>

#include "win/Menu.h"

namespace win::core {

struct MenuItem {
  UINT flags = 0;
  UINT_PTR id = 0;
  std::string text;  // "&" marks the mnemonic, "\t" starts the shortcut text
  HMENU sub;
  ULONG_PTR data = 0;  // MF_OWNERDRAW: the value AppendMenu was given in place of the text
};

struct Menu {
  bool popup = false;
  std::vector<MenuItem> items;
};

// The menu of a handle, or null.
Menu* MenuOf(HMENU menu);

// Runs a pop-up menu at a screen point until the user chooses an item or dismisses it (see
// TrackPopupMenu); answers the chosen command id, 0 when dismissed.
// fromKeyboard: the first item starts highlighted.
UINT TrackMenu(HMENU menu, UINT flags, POINT at, HWND owner, bool fromKeyboard = false);

// The menu bar items' rectangles (window coordinates of the bar's row) and painting.
struct MenuBarItem {
  RECT rect;
  size_t index;
};
std::vector<MenuBarItem> LayoutMenuBar(HWND hwnd, const RECT& bar);
void PaintMenuBar(HWND hwnd, HDC windowDc, const RECT& bar, int hot);

}  // namespace win::core
