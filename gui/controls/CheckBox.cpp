// TCheckBox.
#include "gui/controls/CheckBox.h"

#include "gui/base/Binding.h"
#include "gui/base/Properties.h"
#include "gui/window/Caption.h"
#include "win/ButtonControl.h"
#include "win/Keys.h"
#include "win/Messages.h"
#include "win/Paint.h"
#include "win/SystemMetrics.h"

namespace xb::gui {
namespace {

// Runs a three-state check box on the system button window, which shows the mark but does not
// advance it. Clicks and keys meet in Click, which steps the state, runs the base click and then
// reports the change. While a window exists it holds the current state, and ReadState copies that
// into the field before decisions are made. Changes of caption, font or bounds end in Fit, which
// applies the automatic size.
void GetChecked() {
  // Grayed, state 2, reads as not checked.
  if (TCheckBox* c = SelfAs<TCheckBox>()) RetLogical(c->ReadState() == 1);
}

void GetState() {
  if (TCheckBox* c = SelfAs<TCheckBox>()) RetLong(c->ReadState());
}

}  // namespace

void TCheckBox::Init(TObject* owner) {
  TWinControl::Init(owner);
  nativeName = "TCheckBox";
  // Replaces the whole style left by the base Init, so it has to come after it.
  controlStyle = 0x00A1;
  keyNavigation = 0x1E;
  SetTabStop(true);
  autoSize = 1;
  alignment = 0;
  themeClassName = u"Button";
}

void TCheckBox::Cleanup() {
  onChange.Release();
  TWinControl::Cleanup();
}

void TCheckBox::CreateParams(gui::CreateParams& p) {
  TWinControl::CreateParams(p);
  CopySystemClass(p, win::WC_BUTTONA);
  // This style leaves the mark alone when clicked; the automatic variant would step it in addition
  // to Click.
  p.style |= win::BS_3STATE;
  if (alignButton == 1) p.style |= win::BS_LEFTTEXT;
  p.style |= alignment == 0 ? win::BS_LEFT : alignment == 1 ? win::BS_RIGHT : win::BS_CENTER;
  if (wordWrap) p.style |= win::BS_MULTILINE;
}

void TCheckBox::CreateWnd() {
  TWinControl::CreateWnd();
  // A new window starts unchecked, so the state is handed over again, also after RecreateWnd.
  if (handle) win::SendMessageA(handle, win::BM_SETCHECK, state, 0);
}

void TCheckBox::SetState(int32_t value) {
  if (value < 0 || value > 2) value = 0;
  // Follows the range check, so 5 ends as 0 while a disallowed 2 ends as 1.
  if (value == 2 && !allowGrayed) value = 1;
  if (value == ReadState()) return;
  state = static_cast<uint8_t>(value);
  if (handle) win::SendMessageA(handle, win::BM_SETCHECK, state, 0);
}

int32_t TCheckBox::ReadState() {
  if (handle) state = static_cast<uint8_t>(win::SendMessageA(handle, win::BM_GETCHECK, 0, 0) & 3);
  return state;
}

void TCheckBox::SetAllowGrayed(bool on) {
  allowGrayed = on;
  if (ReadState() == 2 && !on) SetState(1);
}

void TCheckBox::Click() {
  const int32_t s = ReadState();
  // With grayed allowed the cycle is 0, 2, 1, 0. Without it SetState turns the 2 into 1, leaving
  // 0, 1, 0.
  SetState(s == 1 ? 0 : s == 2 ? 1 : 2);
  Watch self(this);
  TWinControl::Click();
  // The click code may have destroyed the control or been broken off by a BREAK; in both cases no
  // change is reported.
  if (!self.alive() || Abandoned()) return;
  changeHook.Call(this);
  if (!self.alive()) return;
  onChange.Fire(this);
}

win::LRESULT TCheckBox::WMChar(WinMessage& m) {
  Watch self(this);
  const win::LRESULT r = Default(m);
  if (self.alive() && (m.wParam == win::VK_RETURN || m.wParam == win::VK_SPACE)) Click();
  return r;
}

void TCheckBox::Fit() {
  if (!autoSize) return;
  const win::SIZE s = MeasureCaption(*this);
  // Calls the base version, since this class's own SetBounds would call Fit again without end. A
  // caption of 50 by 13 gives 70 by 17.
  TWinControl::SetBounds(left, top, s.cx + 20, s.cy + 4);
}

void TCheckBox::SetBounds(int32_t l, int32_t t, int32_t w, int32_t h) {
  Watch self(this);
  TWinControl::SetBounds(l, t, w, h);
  // With AutoSize on, only the requested position survives; width and height come from the
  // caption.
  if (self.alive()) Fit();
}

void TCheckBox::SetText(std::string_view value) {
  TWinControl::SetText(value);
  Fit();
}

void TCheckBox::FontChanged() {
  Watch self(this);
  TWinControl::FontChanged();
  if (!self.alive()) return;
  Fit();
}

void TCheckBox::SetAutoSize(bool on) {
  autoSize = on;
  // Switching it off keeps the last fitted size.
  if (on) Fit();
}

void TCheckBox::SetAlignButton(int32_t value) {
  if (value == alignButton) return;
  alignButton = static_cast<uint8_t>(value);
  // The style bits are read when the window is created, so a change needs a new window.
  RecreateWnd();
}

void TCheckBox::SetAlignment(int32_t value) {
  if (value == alignment) return;
  alignment = static_cast<uint8_t>(value);
  RecreateWnd();
}

void TCheckBox::SetWordWrap(bool on) {
  if ((wordWrap != 0) == on) return;
  wordWrap = on;
  RecreateWnd();
}

void TCheckBox::RegisterMessages(uint16_t handle) {
  TWinControl::RegisterMessages(handle);
  // Checked and State have their own getters because the plain field may lag behind the window.
  AddMessages(handle, {
                          {"AlignButton", &GetNumber<&TCheckBox::alignButton>},
                          {"_AlignButton", &SetNumberVia<&TCheckBox::SetAlignButton>},
                          {"Alignment", &GetNumber<&TCheckBox::alignment>},
                          {"_Alignment", &SetNumberVia<&TCheckBox::SetAlignment>},
                          {"AllowGrayed", &GetLogical<&TCheckBox::allowGrayed>},
                          {"_AllowGrayed", &SetLogicalVia<&TCheckBox::SetAllowGrayed>},
                          {"AutoSize", &GetLogical<&TCheckBox::autoSize>},
                          {"_AutoSize", &SetLogicalVia<&TCheckBox::SetAutoSize>},
                          {"Checked", &GetChecked},
                          {"_Checked", &SetLogicalVia<&TCheckBox::SetChecked>},
                          {"OnChange", &GetEvent<&TCheckBox::onChange>},
                          {"_OnChange", &SetEvent<&TCheckBox::onChange>},
                          {"State", &GetState},
                          {"_State", &SetNumberVia<&TCheckBox::SetState>},
                          {"WordWrap", &GetLogical<&TCheckBox::wordWrap>},
                          {"_WordWrap", &SetLogicalVia<&TCheckBox::SetWordWrap>},
                      });
}

}  // namespace xb::gui
