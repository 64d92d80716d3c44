// The messages of TForm.
#include "gui/base/Binding.h"
#include "gui/base/Properties.h"
#include "gui/forms/Form.h"
#include "gui/graphics/Pictures.h"
#include "lang/error/Errors.h"
#include "vm/Native.h"
#include "win/Menu.h"

namespace xb::gui {
namespace {

// Connects the language's form messages to TForm. A handler finds the native form with SelfAs and
// skips the form's part when there is none, then reads a field, stores one or calls the TForm
// method that does the work. RegisterMessages ties message names to these handlers and to the
// generic property templates. A leading underscore marks the assignment of a property, and a
// read-only property still registers one, so that the attempt reaches PropertyReadOnly.
void GetActiveControl() {
  if (TForm* f = SelfAs<TForm>())
    if (f->activeControl) ReturnItem() = f->activeControl->Self();
}

// Raised only while its window exists, is visible and accepts input. In any other state the
// message has no effect, so a hidden form is not shown by it and a disabled one does not come
// forward.
void BringFormToFront() {
  if (TForm* f = SelfAs<TForm>())
    if (f->handle && win::IsWindowVisible(f->handle) && win::IsWindowEnabled(f->handle)) win::SetForegroundWindow(f->handle);
}

void CloseMessage() {
  if (TForm* f = SelfAs<TForm>()) f->Close();
}

// Hide and Show both go through the virtual SetVisible instead of showing the window directly, so
// the form's own override keeps control of the change.
void HideMessage() {
  if (TForm* f = SelfAs<TForm>()) f->SetVisible(false);
}

void ShowMessage() {
  if (TForm* f = SelfAs<TForm>()) f->SetVisible(true);
}

void ShowModalMessage() {
  if (TForm* f = SelfAs<TForm>()) f->ShowModal();
  // The answer is nil whatever the outcome; the program reads ModalResult for that. The return
  // item is left alone when Abandoned reports true after the modal run.
  if (!Abandoned()) SetNil(ReturnItem());
}

void GetMenuMessage() {
  if (TForm* f = SelfAs<TForm>())
    if (f->menu) ReturnItem() = f->menu->Self();
}

void SetMenuMessage() {
  TForm* f = SelfAs<TForm>();
  if (!f) return;
  if (ParamDeref(1)->type == kNil) {
    f->menu = nullptr;
    // Takes the menu bar off an existing window at once; without a window, clearing the field is
    // enough. SetMenu does not destroy the menu it detaches.
    if (f->handle) win::SetMenu(f->handle, win::HMENU{});
    ReturnArgument();
    return;
  }
  TObject* menu = NativeOf(1);
  // Tested before the store: an argument with no native object, or one that is not a main menu,
  // raises the error and the form keeps the menu it had.
  if (!menu || !menu->Is(Kind::MainMenu)) {
    RaiseGuiError(kErrArgument);
    return;
  }
  f->menu = menu;
  ReturnArgument();
}

void SetPosition() {
  TForm* f = SelfAs<TForm>();
  int32_t v;
  if (!f || !NumberArg(1, v)) return;
  // Stored as one byte without a range check, so 256 becomes 0. Nothing is moved here; only the
  // field changes.
  f->position = static_cast<uint8_t>(v);
  ReturnArgument();
}

void GetCancel() {
  if (TForm* f = SelfAs<TForm>()) RetLogical(f->cancel != 0);
}

}  // namespace

// The base class's messages are added first, then the form's under the same class handle. The Via
// setters call a TForm method because the change needs more than a store; the minimum and maximum
// sizes go straight into their fields. A new property needs both its plain and its underscore name
// here.
void TForm::RegisterMessages(uint16_t handle) {
  TWinControl::RegisterMessages(handle);
  AddMessages(handle, {
                          {"ActiveControl", &GetActiveControl},
                          {"_ActiveControl", &PropertyReadOnly},
                          {"BorderIcons", &GetObjectField<&TForm::borderIcons>},
                          {"_BorderIcons", &PropertyReadOnly},
                          {"BorderStyle", &GetNumber<&TForm::borderStyle>},
                          {"_BorderStyle", &SetNumberVia<&TForm::SetBorderStyle>},
                          {"BringToFront", &BringFormToFront},
                          {"Cancel", &GetCancel},
                          {"_Cancel", &PropertyReadOnly},
                          {"Close", &CloseMessage},
                          {"FormStyle", &GetNumber<&TForm::formStyle>},
                          {"_FormStyle", &SetNumberVia<&TForm::SetFormStyle>},
                          {"Hide", &HideMessage},
                          {"Show", &ShowMessage},
                          {"Icon", &GetObjectField<&TForm::icon>},
                          {"_Icon", &PropertyReadOnly},
                          {"Menu", &GetMenuMessage},
                          {"_Menu", &SetMenuMessage},
                          {"MaxHeight", &GetNumber<&TForm::maxHeight>},
                          {"_MaxHeight", &SetNumber<&TForm::maxHeight>},
                          {"MaxWidth", &GetNumber<&TForm::maxWidth>},
                          {"_MaxWidth", &SetNumber<&TForm::maxWidth>},
                          {"MinHeight", &GetNumber<&TForm::minHeight>},
                          {"_MinHeight", &SetNumber<&TForm::minHeight>},
                          {"MinLeft", &GetNumber<&TForm::minLeft>},
                          {"_MinLeft", &SetNumber<&TForm::minLeft>},
                          {"MinTop", &GetNumber<&TForm::minTop>},
                          {"_MinTop", &SetNumber<&TForm::minTop>},
                          {"MinWidth", &GetNumber<&TForm::minWidth>},
                          {"_MinWidth", &SetNumber<&TForm::minWidth>},
                          {"ModalResult", &GetNumber<&TForm::modalResult>},
                          {"_ModalResult", &SetNumberVia<&TForm::SetModalResult>},
                          {"OnClose", &GetEvent<&TForm::onClose>},
                          {"_OnClose", &SetEvent<&TForm::onClose>},
                          {"OnCloseQuery", &GetEvent<&TForm::onCloseQuery>},
                          {"_OnCloseQuery", &SetEvent<&TForm::onCloseQuery>},
                          {"OnCreate", &GetEvent<&TForm::onCreate>},
                          {"_OnCreate", &SetEvent<&TForm::onCreate>},
                          {"OnDestroy", &GetEvent<&TForm::onDestroy>},
                          {"_OnDestroy", &SetEvent<&TForm::onDestroy>},
                          {"OnHelp", &GetEvent<&TForm::onHelp>},
                          {"_OnHelp", &SetEvent<&TForm::onHelp>},
                          {"OnHide", &GetEvent<&TForm::onHide>},
                          {"_OnHide", &SetEvent<&TForm::onHide>},
                          {"OnShow", &GetEvent<&TForm::onShow>},
                          {"_OnShow", &SetEvent<&TForm::onShow>},
                          {"Position", &GetNumber<&TForm::position>},
                          {"_Position", &SetPosition},
                          {"ShowInTaskBar", &GetLogical<&TForm::showInTaskBar>},
                          {"_ShowInTaskBar", &SetLogicalVia<&TForm::SetShowInTaskBar>},
                          {"ShowModal", &ShowModalMessage},
                          {"WindowState", &GetNumber<&TForm::windowState>},
                          {"_WindowState", &SetNumberVia<&TForm::SetWindowState>},
                      });
}

}  // namespace xb::gui
