// The focus protocol shared by the controls and their form, with exit validation.
//
// A control may take the focus when the form's active control may be left (its CanExit, or
// the form's Cancel is set). When the focus leaves a control whose CanExit fails, the
// control keeps its validating mark; the control that received the focus sees the mark and
// sends the focus back, and the active control's WM_SETFOCUS clears the mark. This is how an
// edit with an invalid value keeps the focus.
#include "gui/base/Event.h"
#include "gui/forms/Form.h"
#include "gui/window/WinControl.h"
#include "win/Messages.h"

namespace xb::gui {

// Moves the keyboard focus between a form's controls and keeps activeControl in step with it. A
// request enters through SendSetFocus, passes SetFocusNow's check of the active control and
// becomes a win::SetFocus; the messages that follow run WMKillFocus on the control being left and
// WMSetFocus on the one entered, which records itself as active. FocusFrom walks the form's tab
// list and repeats such requests until a control accepts. Hooks and event blocks run along the way
// and may destroy a control, so a Watch is tested before members are used again.
bool TWinControl::SendSetFocus() {
  if (!languageObject) return SetFocusNow();
  if (SendToLanguage(this, "SetFocus") != 0) return false;
  const Item& r = ReturnItem();
  return r.type == kLogical && r.value.logical;
}

bool TWinControl::SetFocusNow() {
  TForm* form = ownerForm;
  // The active control is asked only when it is another control of the form; a form that is its
  // own active control has nothing to validate. While form->cancel is set the question is skipped,
  // so an invalid value cannot block the Escape key's control.
  if (form && form != this && !form->cancel) {
    TWinControl* active = form->activeControl;
    if (active && active != this && active != form) {
      Watch self(this);
      const bool mayLeave = active->CanExit();
      if (!self.alive() || !mayLeave) return false;
    }
  }
  Watch self(this);  // the exit and enter notifications run event blocks
  if (!handle) HandleNeeded();
  if (!self.alive() || !handle || !win::IsWindowVisible(handle) || !win::IsWindowEnabled(handle)) return false;
  const win::HWND window = handle;
  win::SetFocus(window);
  // The answer is read back from the system, because the handlers run by SetFocus may have sent
  // the focus elsewhere. Focus in a child window of this control counts as success, and so does
  // focus in focusControl, to which WMSetFocus forwards.
  const win::HWND now = win::GetFocus();
  if (!self.alive()) return false;
  return now == window || (now && win::IsChild(window, now)) || (focusControl && focusControl->handle == now);
}

void TWinControl::ExitNotification(TWinControl* next) {
  Watch self(this);
  exitHook.Call(this);
  if (!self.alive()) return;
  onExit.Fire(this, {next ? next->Self() : Item{}});
}

void TWinControl::EnterNotification() {
  Watch self(this);
  enterHook.Call(this);
  if (!self.alive()) return;
  onEnter.Fire(this);
}

win::LRESULT TWinControl::WMSetFocus(WinMessage& m) {
  // A control with a focusControl only relays the focus, so it never becomes the active control on
  // this path.
  if (focusControl && focusControl != this && focusControl->CanFocus()) {
    focusControl->SendSetFocus();
    return 0;
  }
  validating = 0;
  TForm* form = ownerForm;
  TWinControl* active = form ? form->activeControl : nullptr;
  // The focus is refused here by handing it back to the active control; activeControl has not
  // changed yet, so it still names the control to return to.
  if (noFocus || (active && active != this && active->validating)) {
    if (active && active != this && active->handle) win::SetFocus(active->handle);
    return 0;
  }
  Watch self(this);
  // The busy bit keeps a nested WM_SETFOCUS, caused by a block that moves the focus, from running
  // the notifications again. The exit notification comes before activeControl changes, so its
  // block still finds the old control active.
  if (!(stateWord & kStateFocusBusy)) {
    stateWord |= kStateFocusBusy;
    if (form && active && active != this && active != form) active->ExitNotification(this);
    if (!self.alive()) return 0;
    if (form) form->activeControl = this;
    Tracking().pressed = this;
    EnterNotification();
    if (!self.alive()) return 0;
    stateWord &= static_cast<uint16_t>(~kStateFocusBusy);
  }
  const win::LRESULT r = Default(m);
  focused = 1;
  return r;
}

win::LRESULT TWinControl::WMKillFocus(WinMessage& m) {
  // Dropping the press means that a button released later gives no click, since MouseUp requires
  // pressed.
  pressed = 0;
  TForm* form = ownerForm;
  TWinControl* active = form ? form->activeControl : nullptr;
  // When an invalid control takes the focus back, the control that held it briefly gets this
  // message too; it leaves without its own CanExit being asked.
  if (active && active->validating) return 0;
  // The mark is set before CanExit runs, so a focus change made during the check already meets it.
  // On a refusal it stays set, and focused stays 1.
  validating = 1;
  Watch self(this);
  const bool mayLeave = CanExit();
  if (!self.alive()) return 0;
  if (!mayLeave && !(form && form->cancel)) return 0;
  validating = 0;
  focused = 0;
  return Default(m);
}

// ---- the form's tab list ----

void TForm::AddToTabList(TWinControl* c) {
  if (!tabList || tabList->IndexOf(c) >= 0) return;
  c->tabOrder = tabList->Add(c) + 1;
}

// Entries behind the removed one move up by one: with five controls, removing index 2 gives the
// last two tabOrder 3 and 4. A tabOrder of 0 means not in the list. A form being destroyed skips
// the renumbering.
void TForm::RemoveFromTabList(TWinControl* c) {
  if (!tabList) return;
  const int32_t i = tabList->RemoveUnique(c);
  c->tabOrder = 0;
  if (i >= 0 && !(componentState & kStateDestroying)) RenumberTabList(i);
}

void TForm::RenumberTabList(int32_t from) {
  for (int32_t i = from; i < tabList->count; ++i) static_cast<TWinControl*>((*tabList)[i])->tabOrder = i + 1;
}

namespace {

bool Candidate(const TWinControl* c, bool arrows) {
  return c->CanFocus() && !(arrows && (c->keyNavigation & kNavOff));
}

}  // namespace

TWinControl* TForm::FirstFocusable(bool arrows) const {
  for (int32_t i = 0; tabList && i < tabList->count; ++i) {
    TWinControl* c = static_cast<TWinControl*>((*tabList)[i]);
    if (Candidate(c, arrows)) return c;
  }
  return nullptr;
}

TWinControl* TForm::LastFocusable(bool arrows) const {
  for (int32_t i = tabList ? tabList->count - 1 : -1; i >= 0; --i) {
    TWinControl* c = static_cast<TWinControl*>((*tabList)[i]);
    if (Candidate(c, arrows)) return c;
  }
  return nullptr;
}

// Tries up to n entries behind the given one. With n = 4 and a start at index 2, wrapping visits
// 3, 0, 1 and then 2, which is the start itself and is passed over. A null or unlisted start gives
// -1, so the search begins at index 0.
TWinControl* TForm::NextFocusable(const TWinControl* after, bool wrap, bool arrows) const {
  if (!tabList || tabList->count == 0) return nullptr;
  const int32_t n = tabList->count;
  const int32_t at = after ? tabList->IndexOf(after) : -1;
  for (int32_t step = 1; step <= n; ++step) {
    const int32_t i = at + step;
    if (i >= n && !wrap) return nullptr;
    TWinControl* c = static_cast<TWinControl*>((*tabList)[i % n]);
    if (c != after && Candidate(c, arrows)) return c;
  }
  return nullptr;
}

TWinControl* TForm::PreviousFocusable(const TWinControl* before, bool wrap, bool arrows) const {
  if (!tabList || tabList->count == 0) return nullptr;
  const int32_t n = tabList->count;
  const int32_t at = before ? tabList->IndexOf(before) : n;
  for (int32_t step = 1; step <= n; ++step) {
    // An unlisted start counts as n, so the search begins with the last entry. With n = 4 and a
    // start at index 1 the raw values 0, -1, -2 become 0, 3, 2; the second addition of n is needed
    // because % keeps the sign.
    int32_t i = (at < 0 ? n : at) - step;
    if (i < 0 && !wrap) return nullptr;
    i = ((i % n) + n) % n;
    TWinControl* c = static_cast<TWinControl*>((*tabList)[i]);
    if (c != before && Candidate(c, arrows)) return c;
  }
  return nullptr;
}

bool TForm::FocusFrom(TWinControl* start, bool forward, bool wrap, bool arrows) {
  Watch self(this);
  // The form as start means no start, so the search begins at an end of the list.
  const TWinControl* from = start == this ? nullptr : start;
  // The count taken here bounds the attempts, so a list whose controls all refuse cannot keep the
  // loop running.
  const int32_t limit = tabList ? tabList->count : 0;
  for (int32_t tries = 0; tries < limit && self.alive(); ++tries) {
    TWinControl* c = forward ? NextFocusable(from, wrap, arrows) : PreviousFocusable(from, wrap, arrows);
    if (!c || c == start) return false;
    if (c->SendSetFocus()) return true;
    if (Abandoned()) return false;
    from = c;
  }
  return false;
}

void TForm::ActiveControlLost(TWinControl* c) {
  if (activeControl != c || c == this) return;
  if (!handle) {
    activeControl = this;
    return;
  }
  const bool hadFocus = c->handle && win::GetFocus() == c->handle;
  if (!hadFocus) return;
  if (FocusFrom(c, true, true, false)) return;
  // Set before SetFocus, so that TWinControl::WMSetFocus finds the form already active and sends
  // no exit notification to the lost control.
  activeControl = this;
  win::SetFocus(handle);
}

}  // namespace xb::gui
