// The other message handlers of windowed controls: notifications from child windows,
// scrolling, context menus, dropped files, help, enabling, destruction, moves and sizes.
#include "gui/base/Event.h"
#include "gui/forms/Application.h"
#include "gui/forms/Form.h"
#include "gui/window/Theme.h"
#include "gui/window/WinControl.h"
#include "vm/HeapBox.h"
#include "vm/Native.h"
#include "win/CommonControls.h"
#include "win/DragDrop.h"
#include "win/Messages.h"
#include "win/Paint.h"

namespace xb::gui {
namespace {

// The child control whose window sent a notification.
TWinControl* SendingChild(TWinControl* self, win::HWND window) {
  // Only a direct child qualifies. A null window, as in a WM_COMMAND from a menu, gives null, and
  // the caller falls back to Default.
  TWinControl* c = window ? ControlOfWindow(window) : nullptr;
  return c && c != self && c->parent == self ? c : nullptr;
}

}  // namespace

// Windows reports a child's events to its parent window; they are handed back to the child
// control, which knows how to interpret them.
win::LRESULT TWinControl::WMCommand(WinMessage& m) {
  if (TWinControl* child = SendingChild(this, win::HWND{static_cast<uintptr_t>(m.lParam)}))
    return child->CommandNotify(m.wParam, m.lParam);
  return Default(m);
}

win::LRESULT TWinControl::WMNotify(WinMessage& m) {
  auto* header = reinterpret_cast<win::NMHDR*>(m.lParam);
  if (header)
    if (TWinControl* child = SendingChild(this, header->hwndFrom)) return child->ReflectedNotify(m.wParam, header);
  return Default(m);
}

win::LRESULT TWinControl::WMDrawItem(WinMessage& m) { return Default(m); }

win::LRESULT TWinControl::WMHScroll(WinMessage& m) {
  // A nonzero lParam names the scroll bar control that was moved. The message is returned to it
  // with lParam 0, which keeps the receiver from forwarding it once more. Vertical scrolling
  // shares this code, as m.message is passed along unchanged.
  if (m.lParam) win::SendMessageA(win::HWND{static_cast<uintptr_t>(m.lParam)}, m.message, m.wParam, 0);
  return Default(m);
}

win::LRESULT TWinControl::WMVScroll(WinMessage& m) { return WMHScroll(m); }

win::LRESULT TWinControl::WMContextMenu(WinMessage& m) { return Default(m); }

win::LRESULT TWinControl::WMDropFiles(WinMessage& m) {
  const win::HDROP drop{m.wParam};
  Watch self(this);
  // The file array is built only when a hook or an event block will receive it; DragFinish below
  // runs in either case, because the drop handle's memory must be freed.
  if (dropHook.function || !onDragDrop.empty()) {
    win::POINT p;
    win::DragQueryPoint(drop, &p);
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const win::UINT count = win::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    Item files;
    NewArray(files, count, count);
    Item* held = ItemHold(&files);  // a root while the names are made and the event runs
    for (win::UINT i = 0; i < count; ++i) {
      char name[261];
      const win::UINT n = win::DragQueryFileA(drop, i, name, sizeof name);
      Item text;
      NewStringCopy(text, name, n < 260 ? n : 260);
      ArrayItems(*held)[i] = text;
    }
    dropHook.Call(this, p.x, p.y, static_cast<int>(count));
    // The hook may destroy the control, which cancels the event but not the release of the held
    // array.
    if (self.alive()) onDragDrop.Fire(this, {NumberItem(p.x), NumberItem(p.y), *held});
    ItemRelease(held);
  }
  win::DragFinish(drop);
  return 0;
}

win::LRESULT TWinControl::WMHelp(WinMessage& m) {
  TForm* form = ownerForm;
  // A control without help of its own passes the request to its form. A form without any, or a
  // control whose form has no window, ends at the application's general call. When both are set,
  // helpContext takes precedence over helpKeyword.
  if (!helpContext && helpKeyword.empty()) {
    if (form && form != this && form->handle) return win::SendMessageA(form->handle, win::WM_HELP, m.wParam, m.lParam);
    if (TApplication* app = Application()) app->Help(0, 0);
    return 1;
  }
  if (TApplication* app = Application()) {
    if (helpContext) app->Help(1, static_cast<uintptr_t>(helpContext));
    else app->Help(2, reinterpret_cast<uintptr_t>(helpKeyword.c_str()));
  }
  return 1;
}

win::LRESULT TWinControl::WMEnable(WinMessage& m) {
  // Keeps the member in step when the window is enabled or disabled by a direct system call.
  enabled = m.wParam != 0;
  return Default(m);
}

win::LRESULT TWinControl::WMDestroy(WinMessage& m) {
  DropTheme(this, false);
  const win::LRESULT r = Default(m);
  // Cleared only after Default, which still runs with the handle in place.
  handle = {};
  showing = 0;
  return r;
}

win::LRESULT TWinControl::WMMove(WinMessage& m) {
  Watch self(this);
  // What a themed control shows of its parent's background depends on its position, so a move
  // needs a repaint.
  if (themeHandle && parent && parent->themeHandle) Invalidate(false);
  UpdateBounds();
  // The moves made while the form is being created are not reported to the event block.
  const bool creating = ownerForm && (ownerForm->componentState & kStateCreatingForm);
  if (!creating) onMove.Fire(this);
  if (!self.alive()) return 0;
  return Default(m);
}

win::LRESULT TWinControl::WMSize(WinMessage& m) {
  Watch self(this);
  UpdateBounds();
  // Children are aligned before onResize fires, so the block sees the finished layout. Unlike
  // onMove, the event also waits until the application is running.
  AlignControls();
  if (!self.alive()) return 0;
  const bool creating = ownerForm && (ownerForm->componentState & kStateCreatingForm);
  const TApplication* app = Application();
  if (!onResize.empty() && !creating && app && app->running) {
    // Pending painting is done first, so the window is up to date while the block runs.
    if (handle) win::UpdateWindow(handle);
    if (!self.alive()) return 0;
    onResize.Fire(this);
    if (!self.alive()) return 0;
  }
  return Default(m);
}

}  // namespace xb::gui
