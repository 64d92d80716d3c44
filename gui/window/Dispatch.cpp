// The dispatcher of windowed controls: the checks in front of it (hot keys, the keyboard
// messages a language subclass may intercept), then one handler per message of the table,
// everything else to DefaultHandler.
#include "gui/base/Event.h"
#include "gui/window/HotKeys.h"
#include "gui/window/WinControl.h"
#include "vm/Native.h"
#include "win/Keys.h"
#include "win/Messages.h"

namespace xb::gui {

// Takes a window message to the method that answers it. Perform first lets hot keys claim F1, F10
// and pressed keys, then sends key presses and releases through SendKeyMessage, where a language
// object may answer in place of KeyDown and KeyUp. Other messages go to their own handler, and
// those without one to DefaultHandler, which hands them to the window's previous procedure or,
// failing that, to TControl.
win::LRESULT TWinControl::SendKeyMessage(bool down, int32_t key, win::LPARAM flags) {
  if (!languageObject) return down ? KeyDown(key, flags) : KeyUp(key, flags);
  // When the send reports failure the return item is not read, and the key message yields 0.
  if (SendToLanguage(this, down ? "WMKeyDown" : "WMKeyUp", {NumberItem(key), NumberItem(static_cast<int32_t>(flags))}) != 0)
    return 0;
  // The language method's result is in the return item and must be read before another call
  // replaces it.
  return NumberAsInt(ReturnItem());
}

win::LRESULT TWinControl::Perform(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  WinMessage m{message, wParam, lParam};
  switch (message) {
    case win::WM_HELP:
      // For F1 the block alone is enough to hold back the help; HotKeySwallows is not asked,
      // unlike for the other keys.
      if (HotKeyHasBlock(win::VK_F1)) return 0;
      return WMHelp(m);
    case win::WM_KEYDOWN:
      // HotKeySwallows is asked only for a key that has a block. When it says no, the key goes on
      // to the control as usual.
      if (HotKeyHasBlock(static_cast<int32_t>(wParam)) && HotKeySwallows(static_cast<int32_t>(wParam))) return 0;
      return SendKeyMessage(true, static_cast<int32_t>(wParam), lParam);
    case win::WM_KEYUP: return SendKeyMessage(false, static_cast<int32_t>(wParam), lParam);
    case win::WM_SYSCOMMAND:
      // F10 does not arrive as WM_KEYDOWN but as this system command, so its hot key is checked
      // here. Windows uses the low four bits of wParam itself, hence the mask: 0xF103 becomes
      // 0xF100, SC_KEYMENU. With Alt and a letter lParam carries the character, so those menu
      // shortcuts pass by.
      if ((wParam & 0xFFF0) == win::SC_KEYMENU && lParam == 0 && HotKeyHasBlock(win::VK_F10) &&
          HotKeySwallows(win::VK_F10))
        return 0;
      return WMSysCommand(m);
    case win::WM_CHAR: return WMChar(m);
    case win::WM_COMMAND: return WMCommand(m);
    case win::WM_CONTEXTMENU: return WMContextMenu(m);
    case win::WM_COPY: return WMCopy(m);
    case win::WM_CTLCOLORBTN: return WMCtlColorBtn(m);
    case win::WM_CTLCOLOREDIT: return WMCtlColorEdit(m);
    case win::WM_CTLCOLORLISTBOX: return WMCtlColorListBox(m);
    case win::WM_CTLCOLORSCROLLBAR: return WMCtlColorScrollBar(m);
    case win::WM_CTLCOLORSTATIC: return WMCtlColorStatic(m);
    case win::WM_CUT: return WMCut(m);
    case win::WM_DESTROY: return WMDestroy(m);
    case win::WM_DRAWITEM: return WMDrawItem(m);
    case win::WM_DROPFILES: return WMDropFiles(m);
    case win::WM_ENABLE: return WMEnable(m);
    case win::WM_ERASEBKGND: return WMEraseBkgnd(m);
    case win::WM_HSCROLL: return WMHScroll(m);
    case win::WM_KILLFOCUS: return WMKillFocus(m);
    case win::WM_LBUTTONDBLCLK: return WMLButtonDblClk(m);
    case win::WM_LBUTTONDOWN: return WMLButtonDown(m);
    case win::WM_LBUTTONUP: return WMLButtonUp(m);
    case win::WM_MEASUREITEM: return WMMeasureItem(m);
    case win::WM_MENUCHAR: return WMMenuChar(m);
    case win::WM_MENUSELECT: return WMMenuSelect(m);
    case win::WM_MOUSEMOVE: return WMMouseMove(m);
    case win::WM_MOUSEWHEEL: return WMMouseWheel(m);
    case win::WM_MOVE: return WMMove(m);
    case win::WM_NCPAINT: return WMNCPaint(m);
    case win::WM_NOTIFY: return WMNotify(m);
    case win::WM_PAINT: return WMPaint(m);
    case win::WM_PASTE: return WMPaste(m);
    case win::WM_RBUTTONDBLCLK: return WMRButtonDblClk(m);
    case win::WM_RBUTTONDOWN: return WMRButtonDown(m);
    case win::WM_RBUTTONUP: return WMRButtonUp(m);
    case win::WM_SETCURSOR: return WMSetCursor(m);
    case win::WM_SETFOCUS: return WMSetFocus(m);
    case win::WM_SIZE: return WMSize(m);
    case win::WM_SYSCHAR: return WMSysChar(m);
    case win::WM_SYSCOLORCHANGE: return WMSysColorChange(m);
    case win::WM_VSCROLL: return WMVScroll(m);
    default: return DefaultHandler(message, wParam, lParam);
  }
}

win::LRESULT TWinControl::DefaultHandler(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  // A window whose procedure was replaced needs the earlier one called for its built-in behaviour;
  // CallWindowProcA is the way to call it.
  if (handle && previousWndProc) return win::CallWindowProcA(previousWndProc, handle, message, wParam, lParam);
  return TControl::DefaultHandler(message, wParam, lParam);
}

// Handlers whose behaviour is the default handling, plus what the attached menus would do
// (no menu of this library is attached by a program of this system).
win::LRESULT TWinControl::WMCopy(WinMessage& m) { return Default(m); }
win::LRESULT TWinControl::WMCut(WinMessage& m) { return Default(m); }
win::LRESULT TWinControl::WMPaste(WinMessage& m) { return Default(m); }
win::LRESULT TWinControl::WMMeasureItem(WinMessage& m) { return Default(m); }
win::LRESULT TWinControl::WMMenuChar(WinMessage& m) { return Default(m); }
win::LRESULT TWinControl::WMMenuSelect(WinMessage& m) { return Default(m); }
// F10 also comes through here when its hot key does not swallow it, so the menu still opens by
// default handling.
win::LRESULT TWinControl::WMSysCommand(WinMessage& m) { return Default(m); }

}  // namespace xb::gui
