// Keyboard handling of windowed controls: KeyDown with Tab, arrow and Enter navigation and
// the Escape key's cancel control; KeyUp; characters; Alt+character accelerators.
#include "gui/base/Event.h"
#include "gui/forms/Form.h"
#include "gui/window/WinControl.h"
#include "lang/text/CharTables.h"
#include "vm/Native.h"
#include "win/Keys.h"
#include "win/Messages.h"

namespace xb::gui {
namespace {

// Turns key messages into focus moves, clicks or default handling. KeyDown on a form passes the
// key to the active control; there onKeyDown may change or swallow it before the navigation keys
// are tried, and what remains reaches DefaultHandler. Tab, Enter and the arrows move through the
// form's FocusFrom, while Escape clicks the form's cancel control. Alt+character looks up its
// target with FindAccelerator, which searches the tab list and then the whole control tree.
bool ShiftDown() { return (win::GetKeyState(win::VK_SHIFT) & 0x8000) != 0; }

}  // namespace

win::LRESULT TWinControl::KeyDown(int32_t key, win::LPARAM flags) {
  TForm* form = ownerForm;
  Watch self(this);
  if (Is(Kind::Form) && form && form->activeControl && form->activeControl != this) {
    TWinControl* active = form->activeControl;
    Watch target(active);
    active->SendSetFocus();
    if (!target.alive() || Abandoned()) return 0;
    return active->KeyDown(key, flags);
  }
  if (!onKeyDown.empty()) {
    // The key goes to the block by reference, so the block can replace it; everything below works
    // with the new code. A result other than 0, or a key set to 0, ends the handling.
    ByRef code(NumberItem(key));
    if (onKeyDown.Fire(this, {code.Ref()}) != 0 || !self.alive()) return 0;
    key = NumberAsInt(code.Value());
    if (key == 0) return 0;
  }
  const bool navigationOn = !(keyNavigation & kNavOff);
  switch (key) {
    case win::VK_TAB:
      if (!form) break;
      LeavingByKey();
      if (!self.alive() || Abandoned()) return 0;
      // Tab wraps around and also stops at controls with kNavOff, unlike the keys below. It is
      // consumed even when no other control accepts the focus.
      form->FocusFrom(this, !ShiftDown(), true, false);
      return 0;
    case win::VK_RETURN:
    case win::VK_DOWN:
    case win::VK_RIGHT:
    case win::VK_UP:
    case win::VK_LEFT: {
      const uint8_t bit = key == win::VK_RETURN ? kNavEnterNext
                          : key == win::VK_DOWN ? kNavDownNext
                          : key == win::VK_RIGHT ? kNavRightNext
                          : key == win::VK_UP ? kNavUpPrev
                                              : kNavLeftPrev;
      // Each key needs its own bit. With only kNavEnterNext set, Enter moves on while Down goes to
      // the default handling, so an edit or list can keep its arrow keys.
      if (!form || !navigationOn || !(keyNavigation & bit)) break;
      LeavingByKey();
      if (!self.alive() || Abandoned()) return 0;
      const bool forward = key == win::VK_RETURN || key == win::VK_DOWN || key == win::VK_RIGHT;
      form->FocusFrom(this, forward, false, true);
      return 0;
    }
    case win::VK_ESCAPE: {
      if (!form || !form->tabList) break;
      for (int32_t i = 0; i < form->tabList->count; ++i) {
        TWinControl* c = static_cast<TWinControl*>((*form->tabList)[i]);
        if (!c->cancel || !c->visible || c->noFocus) continue;
        Watch formAlive(form), cancelAlive(c);
        // The flag lets the active control be left although its CanExit would fail: SetFocusNow
        // and WMKillFocus both test it. It is set again around Click and cleared each time only if
        // the form still exists.
        form->cancel = 1;
        const bool focusedIt = c->SendSetFocus();
        if (formAlive.alive()) form->cancel = 0;
        if (focusedIt && cancelAlive.alive()) {
          form->cancel = 1;
          c->Click();
          if (formAlive.alive()) form->cancel = 0;
          return 0;
        }
        // Only the first suitable control is tried; if it refuses the focus, Escape gets the
        // default handling.
        break;
      }
      break;
    }
    default: break;
  }
  if (!self.alive()) return 0;
  return DefaultHandler(win::WM_KEYDOWN, static_cast<win::WPARAM>(key), flags);
}

win::LRESULT TWinControl::KeyUp(int32_t key, win::LPARAM flags) {
  return DefaultHandler(win::WM_KEYUP, static_cast<win::WPARAM>(key), flags);
}

win::LRESULT TWinControl::WMChar(WinMessage& m) { return Default(m); }

win::LRESULT TWinControl::WMSysChar(WinMessage& m) {
  const int32_t character = ToUpper(static_cast<uint8_t>(m.wParam));
  if (TForm* form = ownerForm) {
    if (TWinControl* c = form->FindAccelerator(character)) {
      if (c->Accelerate(character)) return 0;
    }
  }
  return Default(m);
}

// ---- the accelerator search ----

namespace {

// Each parent is followed directly by its descendants, an order the search for the next control in
// FindAccelerator depends on.
void CollectTree(const TWinControl* c, TList& out) {
  for (int32_t i = 0; i < c->ControlCount(); ++i) {
    TWinControl* child = c->ControlAt(i);
    out.Add(child);
    CollectTree(child, out);
  }
}

}  // namespace

// Searches in three passes. A focusable control in the tab list with this accelerator wins. Next,
// a control that cannot take the focus passes its accelerator on to the visible control behind it:
// a caption with N followed by an edit yields the edit. Last, IsAccelerator is asked of every
// control in the tree.
TWinControl* TForm::FindAccelerator(int32_t character) {
  if (!character) return nullptr;
  if (tabList) {
    for (int32_t i = 0; i < tabList->count; ++i) {
      TWinControl* c = static_cast<TWinControl*>((*tabList)[i]);
      if (c->accelerator == character && c->visible && c->enabled && !c->noFocus) return c;
    }
  }
  work1->Clear();
  CollectTree(this, *work1);
  for (int32_t i = 0; i < work1->count; ++i) {
    TWinControl* c = static_cast<TWinControl*>((*work1)[i]);
    if (c->accelerator != character) continue;
    if (!c->visible || !c->enabled) continue;
    for (int32_t j = i + 1; j < work1->count; ++j) {
      TWinControl* next = static_cast<TWinControl*>((*work1)[j]);
      if (next->visible) return next;
    }
  }
  for (int32_t i = 0; i < work1->count; ++i) {
    TWinControl* c = static_cast<TWinControl*>((*work1)[i]);
    if (c->IsAccelerator(character)) return c;
  }
  return nullptr;
}

}  // namespace xb::gui
