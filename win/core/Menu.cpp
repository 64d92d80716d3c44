// Menus as data: items with flags, command ids, texts and sub-menus; the system menu of a
// window (a per-window copy of the standard one, made on demand); the menu bar of a
// top-level window, whose height the non-client area includes.
#include "win/Menu.h"

#include <cstring>

#include "win/HandleTable.h"
#include "win/Messages.h"
#include "win/Paint.h"
#include "win/Rect.h"
#include "win/core/Internal.h"
#include "win/core/MenuData.h"

namespace win::core {
namespace {

// Function-local so that the table is built on first use, whatever the order of static
// initialisation. It owns the menus; everything else holds handles and resolves them through M.
HandleTable<Menu>& menus() {
  static HandleTable<Menu> table;
  return table;
}
Menu* M(HMENU h) { return menus().get(h.value()); }

// Finds an item by position or, searching sub-menus too, by command id.
bool findItem(HMENU menu, UINT item, UINT flags, Menu** owner, size_t* index) {
  Menu* m = M(menu);
  if (!m) return false;
  // Positions count only in the given menu; sub-menus are searched by command id alone.
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return false;
    *owner = m;
    *index = item;
    return true;
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& it = m->items[i];
    // A pop-up item stores a sub-menu instead of an id, so it never matches by command. The search
    // is depth first in item order, and with duplicate ids the first one met wins.
    if (!(it.flags & MF_POPUP) && it.id == item) {
      *owner = m;
      *index = i;
      return true;
    }
    if ((it.flags & MF_POPUP) && findItem(it.sub, item, flags, owner, index)) return true;
  }
  // *owner and *index stay unwritten on failure. Callers pass them uninitialised and must return
  // before reading them.
  return false;
}

MenuItem makeItem(UINT flags, UINT_PTR idOrSub, LPCSTR text) {
  MenuItem it;
  // MF_APPEND (a ChangeMenu action) has the value of MF_OWNERDRAW and is kept as that.
  it.flags = flags & ~(MF_BYPOSITION | MF_CHANGE | MF_DELETE | MF_REMOVE);
  // For an owner-drawn item the text argument is an opaque value, kept as given and never read as
  // a string.
  if (flags & MF_OWNERDRAW) it.data = reinterpret_cast<ULONG_PTR>(text);
  if (flags & MF_POPUP)
    it.sub = HMENU(idOrSub);
  else
    it.id = idOrSub;
  // The string is copied, so the caller's buffer may go away afterwards. Separators, bitmaps and
  // owner-drawn items keep an empty text.
  if (text && !(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW))) it.text = text;
  return it;
}

HMENU makeSystemMenu() {
  const HMENU h = CreatePopupMenu();
  AppendMenuA(h, MF_STRING, SC_RESTORE, "&Restaurar");
  AppendMenuA(h, MF_STRING, SC_MOVE, "&Mover");
  // The hex escape ends at 'o', which is no hex digit; a following letter from a to f would be
  // swallowed into it.
  AppendMenuA(h, MF_STRING, SC_SIZE, "&Tama\xF1o");
  AppendMenuA(h, MF_STRING, SC_MINIMIZE, "Mi&nimizar");
  AppendMenuA(h, MF_STRING, SC_MAXIMIZE, "Ma&ximizar");
  AppendMenuA(h, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(h, MF_STRING, SC_CLOSE, "&Cerrar\tAlt+F4");
  return h;
}

// Makes the window recompute its non-client area. The other flags keep position, size, z-order and
// activation, so the zero arguments have no effect.
void frameChanged(HWND hwnd) {
  SetWindowPos(hwnd, HWND{}, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// The pointer is borrowed from the table and dangles once the menu is destroyed; keep the handle
// rather than the pointer.
Menu* MenuOf(HMENU menu) { return M(menu); }

// A child window's menu field isn't treated as a menu, just as SetMenu and GetMenu refuse
// children. Both fields are cleared, so a second call does nothing.
void DestroyMenusOf(Window* w) {
  if (w->menu && !(w->style & WS_CHILD)) DestroyMenu(w->menu);
  if (w->sysMenu) DestroyMenu(w->sysMenu);
  w->menu = HMENU{};
  w->sysMenu = HMENU{};
}

}  // namespace win::core

namespace win {
using namespace core;

HMENU CreateMenu() { return HMENU(menus().add(std::make_unique<Menu>())); }

HMENU CreatePopupMenu() {
  auto m = std::make_unique<Menu>();
  m->popup = true;
  return HMENU(menus().add(std::move(m)));
}

BOOL DestroyMenu(HMENU menu) {
  // The menu leaves the table before its sub-menus are destroyed. A menu reached again through its
  // own sub-menus is then no longer found, which ends the recursion.
  std::unique_ptr<Menu> m = menus().remove(menu.value());
  if (!m) return FALSE;
  for (const MenuItem& it : m->items)
    if (it.flags & MF_POPUP) DestroyMenu(it.sub);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return M(menu) != nullptr; }

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrSubMenu, LPCSTR text) {
  Menu* m = M(menu);
  if (!m) return FALSE;
  m->items.push_back(makeItem(flags, idOrSubMenu, text));
  return TRUE;
}

// Inserts before the item found. By command id that item may sit in a sub-menu, and the new one
// then goes into that sub-menu.
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubMenu, LPCSTR text) {
  Menu* owner = M(menu);
  if (!owner) return FALSE;
  size_t index = owner->items.size();
  // A position at or past the end skips the lookup and appends: position 7 in a menu of three
  // items inserts at index 3. A command id that isn't found fails instead.
  if (!(flags & MF_BYPOSITION) || position < owner->items.size()) {
    if (!findItem(menu, position, flags, &owner, &index)) {
      if (!(flags & MF_BYPOSITION)) return FALSE;
      owner = M(menu);
      index = owner->items.size();
    }
  }
  owner->items.insert(owner->items.begin() + static_cast<long>(index), makeItem(flags, idOrSubMenu, text));
  return TRUE;
}

// Only detaches the item. A sub-menu under it stays alive in the table, and the caller must
// destroy it or attach it elsewhere; DeleteMenu destroys it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  Menu* owner;
  size_t index;
  if (!findItem(menu, position, flags, &owner, &index)) return FALSE;
  owner->items.erase(owner->items.begin() + static_cast<long>(index));
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  Menu* owner;
  size_t index;
  if (!findItem(menu, position, flags, &owner, &index)) return FALSE;
  // Copied because the erase invalidates references into the vector, while the flags and sub-menu
  // handle are still needed below.
  const MenuItem it = owner->items[index];
  owner->items.erase(owner->items.begin() + static_cast<long>(index));
  if (it.flags & MF_POPUP) DestroyMenu(it.sub);
  return TRUE;
}

int GetMenuItemCount(HMENU menu) {
  Menu* m = M(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

// Returns -1 for a pop-up item as well as for a bad handle or position, as a pop-up has no command
// id.
UINT GetMenuItemID(HMENU menu, int position) {
  Menu* m = M(menu);
  if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return static_cast<UINT>(-1);
  const MenuItem& it = m->items[static_cast<size_t>(position)];
  return (it.flags & MF_POPUP) ? static_cast<UINT>(-1) : static_cast<UINT>(it.id);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  Menu* owner;
  size_t index;
  if (!findItem(menu, item, flags, &owner, &index)) return static_cast<UINT>(-1);
  const MenuItem& it = owner->items[index];
  UINT state = it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP | MF_HILITE | MF_DEFAULT |
                           MF_OWNERDRAW | MF_MENUBREAK | MF_MENUBARBREAK);
  if (it.flags & MF_POPUP) {
    const int n = GetMenuItemCount(it.sub);
    // For a pop-up the low byte keeps the flags and the item count goes above it: a checked pop-up
    // (0x08 | 0x10) with three items gives 0x318. A destroyed sub-menu counts as empty, so its -1
    // doesn't spill into the bits.
    state = (state & 0xFF) | (static_cast<UINT>(n < 0 ? 0 : n) << 8);
  }
  return state;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
  Menu* owner;
  size_t index;
  if (!findItem(menu, item, flags, &owner, &index)) return 0;
  const std::string& t = owner->items[index].text;
  // Without a usable buffer the answer is the full text length, not counting the terminator, so
  // callers can size a buffer first.
  if (!buffer || size <= 0) return static_cast<int>(t.size());
  // Leaves room for the terminator: "&Mover" into a buffer of 4 copies "&Mo" and returns 3.
  const int n = std::min<int>(static_cast<int>(t.size()), size - 1);
  std::memcpy(buffer, t.data(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

HMENU GetSubMenu(HMENU menu, int position) {
  Menu* m = M(menu);
  if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return HMENU{};
  const MenuItem& it = m->items[static_cast<size_t>(position)];
  return (it.flags & MF_POPUP) ? it.sub : HMENU{};
}

// One argument carries both the lookup mode (MF_BYPOSITION) and the new state. Neither MF_GRAYED
// nor MF_DISABLED means enabled, so a result of 0 says the item was enabled, and -1 that it wasn't
// found. Nothing is repainted here.
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  Menu* owner;
  size_t index;
  if (!findItem(menu, item, enable, &owner, &index)) return static_cast<UINT>(-1);
  UINT& f = owner->items[index].flags;
  const UINT old = f & (MF_GRAYED | MF_DISABLED);
  f = (f & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  Menu* owner;
  size_t index;
  if (!findItem(menu, item, check, &owner, &index)) return static_cast<DWORD>(-1);
  UINT& f = owner->items[index].flags;
  const DWORD old = f & MF_CHECKED;
  f = (f & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  Window* w = W(hwnd);
  if (!w) return HMENU{};
  // Reverting destroys the window's copy, so handles handed out earlier go dead; the next call
  // without revert builds a fresh standard menu.
  if (revert) {
    if (w->sysMenu) DestroyMenu(w->sysMenu);
    w->sysMenu = HMENU{};
    return HMENU{};
  }
  if (!w->sysMenu) w->sysMenu = makeSystemMenu();
  return w->sysMenu;
}

// A null menu removes the bar. The previous menu isn't destroyed and remains the caller's to
// destroy.
BOOL SetMenu(HWND hwnd, HMENU menu) {
  Window* w = W(hwnd);
  if (!w || (w->style & WS_CHILD) || (menu && !M(menu))) return FALSE;
  w->menu = menu;
  // Has to follow the assignment, because the recomputed frame takes its height from the menu now
  // set.
  frameChanged(hwnd);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  Window* w = W(hwnd);
  return w && !(w->style & WS_CHILD) ? w->menu : HMENU{};
}

BOOL DrawMenuBar(HWND hwnd) {
  if (!W(hwnd)) return FALSE;
  // Only marks the frame for repainting; without RDW_UPDATENOW the drawing happens later.
  return RedrawWindow(hwnd, nullptr, HRGN{}, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!M(menu) || !IsWindow(owner)) return FALSE;
  const UINT id = TrackMenu(menu, flags, POINT{x, y}, owner);
  // The BOOL result is then the command id itself, and 0 stands for both dismissal and failure.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(id);
  // Posted rather than sent, so the owner handles the command from its message loop after this
  // call has returned.
  if (id && !(flags & TPM_NONOTIFY)) PostMessageA(owner, WM_COMMAND, id, 0);
  return TRUE;
}

BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, RECT* rect) {
  Window* w = W(hwnd);
  // Accepts only the window's own menu bar; a sub-menu's handle fails.
  if (!w || !rect || menu != w->menu) return FALSE;
  for (const MenuBarItem& it : LayoutMenuBar(hwnd, MenuBarRect(w)))
    if (it.index == item) {
      const RECT screen = WindowRectOnScreen(w);
      *rect = it.rect;
      // Layout is in window coordinates, so the window's screen origin is added: an item at (8,
      // 24) in a window at (100, 50) ends up at (108, 74).
      OffsetRect(rect, screen.left, screen.top);
      return TRUE;
    }
  return FALSE;
}

}  // namespace win
