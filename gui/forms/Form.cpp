// TForm: defaults and destruction, window parameters and creation, showing and hiding, the
// close protocol, modal display and the form's window procedure.
#include "gui/forms/Form.h"

#include "gui/base/Binding.h"
#include "gui/base/Properties.h"
#include "gui/forms/Application.h"
#include "gui/forms/Screen.h"
#include "gui/graphics/Color.h"
#include "gui/graphics/Pictures.h"
#include "win/Menu.h"
#include "win/Messages.h"
#include "win/Paint.h"
#include "win/SystemMetrics.h"

namespace xb::gui {
namespace {

// Runs a form from creation to destruction. Properties that belong to the window's creation styles
// are stored and followed by RecreateWnd, so that CreateParams and CreateWnd read them afresh.
// Showing passes through ShowingChanged, which fires the events and places the window; closing
// arrives as WM_CLOSE in Perform and goes on to Close. ShowModal disables the thread's other
// windows, runs the application's messages until modalResult is set, and then sends WM_CLOSE
// itself. Event handlers may destroy the form, so code that goes on after one holds a Watch and
// touches no member once it is dead.
int32_t activationCounter = 0;  // moves with every form activation (guards re-entry)

// The states are the ones WMSize records: 1 minimized, 2 maximized and anything else normal. The
// minimized command does not activate the window.
int ShowCommandOf(uint8_t windowState) {
  return windowState == 1 ? win::SW_SHOWMINNOACTIVE : windowState == 2 ? win::SW_SHOWMAXIMIZED : win::SW_SHOWNORMAL;
}

}  // namespace

// ---- TBorderIcons ----

void TBorderIcons::Init(TObject* owner) {
  TObject::Init(owner);
  nativeName = "TBorderIcons";
  help = 0;
  // The fields are set directly and not through Set, as there is no window to rebuild yet;
  // TForm::Init links the form afterwards.
  maximize = minimize = systemMenu = 1;
}

void TBorderIcons::Set(int32_t TBorderIcons::*field, bool on) {
  // Fields are compared as truth values, so assigning the state an icon already has does not
  // rebuild the window. A real change must rebuild it, because CreateParams is where the icons
  // turn into window styles.
  if ((this->*field != 0) == on) return;
  this->*field = on;
  if (form) form->RecreateWnd();
}

namespace {
template <int32_t TBorderIcons::*Field>
void SetIcon() {
  TBorderIcons* b = SelfAs<TBorderIcons>();
  bool on;
  if (!b || !LogicalArg(1, on)) return;
  b->Set(Field, on);
  ReturnArgument();
}
}  // namespace

void TBorderIcons::RegisterMessages(uint16_t handle) {
  TObject::RegisterMessages(handle);
  AddMessages(handle, {
                          {"Help", &GetLogical<&TBorderIcons::help>},
                          {"_Help", &SetIcon<&TBorderIcons::help>},
                          {"Maximize", &GetLogical<&TBorderIcons::maximize>},
                          {"_Maximize", &SetIcon<&TBorderIcons::maximize>},
                          {"Minimize", &GetLogical<&TBorderIcons::minimize>},
                          {"_Minimize", &SetIcon<&TBorderIcons::minimize>},
                          {"SystemMenu", &GetLogical<&TBorderIcons::systemMenu>},
                          {"_SystemMenu", &SetIcon<&TBorderIcons::systemMenu>},
                      });
}

// ---- TForm: life ----

void TForm::Init(TObject* owningObject) {
  SetKind(Kind::Form);
  // The kind and ownerForm are set before the base initialisation, so whatever that runs already
  // finds a form that is its own owner form.
  ownerForm = this;
  TWinControl::Init(owningObject);
  nativeName = "TForm";
  controlStyle = 0x00AB;
  SendSetBounds(left, top, 320, 240);
  SetVisible(false);
  parentColor = 0;
  parentFontFlag = 0;
  SetLook3D(true);
  borderIcons = NewNative<TBorderIcons>();
  InitNative(borderIcons, nullptr);
  borderIcons->form = this;
  borderStyle = kBorderSizeable;
  windowState = 0;
  icon = NewNative<TIcon>();
  InitNative(icon, nullptr);
  icon->SetChangeCallback(&TForm::IconChanged, this);
  // The form itself stands for "no control chosen yet"; WMSetFocus then looks for the first
  // control that can take the focus.
  activeControl = this;
  for (TList** list : {&tabList, &work1, &work2}) {
    *list = new TList;
    InitNative(*list, nullptr);
  }
  // The form joins the screen's list last, when its icon, border icons and lists exist, so code
  // walking that list does not meet a half-built form.
  if (TScreen* screen = Screen()) screen->AddForm(this);
}

// The order matters: onDestroy fires while the window and the owned objects still exist, then the
// screen and the application forget the form, and only then do the window, the base part and the
// owned objects go. The events are released last, since tearing down the window can still fire
// some of them.
void TForm::Cleanup() {
  {
    Watch self(this);
    onDestroy.Fire(this);
  }
  if (TScreen* screen = Screen()) screen->RemoveForm(this);
  if (TApplication* app = Application(); app && app->mainForm == this) app->mainForm = nullptr;
  if (handle) DestroyWindowHandle();
  TWinControl::Cleanup();
  if (borderIcons) FreeNative(borderIcons);
  borderIcons = nullptr;
  if (icon) {
    // The icon holds a plain pointer to the form, so the callback is cut before the icon is let
    // go.
    icon->SetChangeCallback(nullptr, nullptr);
    FreeNative(icon);
  }
  icon = nullptr;
  for (TList** list : {&tabList, &work1, &work2}) {
    if (*list) DestroyNative(*list);
    *list = nullptr;
  }
  for (Event* e : {&onClose, &onCloseQuery, &onCreate, &onDestroy, &onHelp, &onHide, &onShow}) e->Release();
}

void TForm::IconChanged(void* data, TGraphic*) { static_cast<TForm*>(data)->SendIcon(); }

void TForm::SendIcon() {
  // Without a window there is nothing to update, and nothing is lost: CreateWnd calls this again
  // once the window exists.
  if (handle && icon)
    win::SendMessageA(handle, win::WM_SETICON, win::ICON_BIG, static_cast<win::LPARAM>(icon->icon.value()));
}

// ---- window ----

void TForm::CreateParams(gui::CreateParams& p) {
  TWinControl::CreateParams(p);
  if (!parent && !parentWindow) {
    // A form owned by a shown form belongs to that form's window, so a window manager keeps
    // it above that form (a modal form does not vanish behind the owner it disables); other
    // forms belong to the application window.
    const TForm* owningForm = owner && owner->Is(Kind::Form) ? static_cast<const TForm*>(owner) : nullptr;
    if (owningForm && owningForm->handle) p.parentWindow = owningForm->handle;
    else if (TApplication* app = Application()) p.parentWindow = app->window;
    // With no parent this is a top-level window, so the styles meant for a control inside another
    // window are taken off.
    p.style &= ~(win::WS_CHILD | win::WS_GROUP | win::WS_TABSTOP);
  }
  p.windowClass.style = win::CS_DBLCLKS;
  // In the designer the form gets a full overlapped frame whatever its border, icons and position
  // say; those settings take effect only when the program runs.
  if (componentState & kStateDesigning) {
    p.style |= win::WS_OVERLAPPEDWINDOW;
    return;
  }
  // Position 1 leaves both place and size to the system, 2 only the place and 3 only the size. The
  // size part is handled below and applies to the sizeable borders alone.
  if (position == 1 || position == 2) p.x = p.y = win::CW_USEDEFAULT;
  bool maximizeBox = borderIcons && borderIcons->maximize, minimizeBox = borderIcons && borderIcons->minimize;
  bool systemMenu = borderIcons && borderIcons->systemMenu, helpIcon = borderIcons && borderIcons->help;
  const bool mdiChild = formStyle == kFormMdiChildStyle;
  uint8_t b = borderStyle;
  if (mdiChild && (b == kBorderNone || b == kBorderDialog)) b = kBorderSizeable;
  switch (b) {
    case kBorderNone:
      if (!parent && !parentWindow) p.style |= win::WS_POPUP;
      maximizeBox = minimizeBox = systemMenu = helpIcon = false;
      break;
    case kBorderSingle:
    case kBorderTool: p.style |= win::WS_CAPTION; break;
    case kBorderSizeable:
    case kBorderSizeTool:
      p.style |= win::WS_CAPTION | win::WS_THICKFRAME;
      if (position == 1 || position == 3) p.width = p.height = win::CW_USEDEFAULT;
      break;
    case kBorderDialog:
      p.style |= win::WS_POPUP | win::WS_CAPTION | win::DS_MODALFRAME;
      // This assignment, like the one for tool windows below, replaces the extended style, so bits
      // the base class put there are dropped. Bits that must survive have to be added after it, as
      // the help and taskbar bits are.
      p.exStyle = win::WS_EX_DLGMODALFRAME | win::WS_EX_WINDOWEDGE;
      p.windowClass.style = win::CS_DBLCLKS | win::CS_SAVEBITS | win::CS_BYTEALIGNWINDOW;
      systemMenu = true;
      break;
    default: break;
  }
  if (b == kBorderTool || b == kBorderSizeTool) {
    p.exStyle = win::WS_EX_TOOLWINDOW;
    systemMenu = true;
  }
  // Relies on the numeric order of the border constants: from kBorderDialog upwards a form has no
  // minimize or maximize box and opens in the normal state. The field itself is reset, so
  // ShowingChanged picks the normal show command too.
  if (b >= kBorderDialog) {
    windowState = 0;
  } else {
    if (!(mdiChild && !systemMenu)) {
      if (minimizeBox) p.style |= win::WS_MINIMIZEBOX;
      if (maximizeBox) p.style |= win::WS_MAXIMIZEBOX;
    }
    if (windowState == 1) p.style |= win::WS_MINIMIZE;
    if (windowState == 2) p.style |= win::WS_MAXIMIZE;
  }
  if (systemMenu) p.style |= win::WS_SYSMENU;
  if (helpIcon) p.exStyle |= win::WS_EX_CONTEXTHELP;
  // A form is normally owned by another window and would get no taskbar button; this style asks
  // for one.
  if (showInTaskBar && !mdiChild) p.exStyle |= win::WS_EX_APPWINDOW;
}

void TForm::CreateWnd() {
  if (formStyle == kFormMdiChildStyle && !(componentState & kStateDesigning)) {
    // MDI frames have no client window in this library, so an MDI child has no frame.
    RaiseGuiError(kErrNoMdiForm);
    return;
  }
  TWinControl::CreateWnd();
  if (!handle) return;
  formState &= static_cast<uint8_t>(~kFormMdiChild);
  if (borderStyle == kBorderDialog && !(componentState & kStateDesigning)) {
    if (win::HMENU menu = win::GetSystemMenu(handle, win::FALSE)) {
      // Entries are removed from the end towards the front, because each deletion moves the later
      // ones up. In the standard system menu positions 7 and 5 are separators, so they must go
      // before the commands ahead of them are deleted by name. Move and Close are left.
      win::DeleteMenu(menu, win::SC_TASKLIST, win::MF_BYCOMMAND);
      win::DeleteMenu(menu, 7, win::MF_BYPOSITION);
      win::DeleteMenu(menu, 5, win::MF_BYPOSITION);
      for (win::UINT command : {win::SC_MAXIMIZE, win::SC_MINIMIZE, win::SC_SIZE, win::SC_RESTORE})
        win::DeleteMenu(menu, command, win::MF_BYCOMMAND);
    }
  }
  SendIcon();
  if (formStyle == kFormStayOnTop)
    win::SetWindowPos(handle, win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOACTIVATE | win::SWP_NOMOVE | win::SWP_NOSIZE);
}

void TForm::DestroyWindowHandle() { TWinControl::DestroyWindowHandle(); }

// ---- showing ----

void TForm::SetVisible(bool on) {
  Watch self(this);  // OnShow may destroy the form
  TWinControl::SetVisible(on);
  // The base call can run the form's events, and a handler may hide the form again or drop its
  // window, so the state is tested afresh before the form is brought to the front.
  if (self.alive() && on && visible && handle) win::SetForegroundWindow(handle);
}

// Only positions 4 (centre of the screen) and 5 (centre of the form that was active) move the
// form. A 320 by 240 form on a 1920 by 1080 screen lands at 800, 420. Over a form at left 100 with
// width 600, its left is 100 + (600 - 320) / 2 = 240.
void TForm::PlaceForShow(win::HWND previouslyActive) {
  int32_t l = left, t = top;
  if (position == 4) {
    l = (win::GetSystemMetrics(win::SM_CXSCREEN) - width) / 2;
    t = (win::GetSystemMetrics(win::SM_CYSCREEN) - height) / 2;
  } else if (position == 5) {
    const TForm* centreOn = nullptr;
    if (const TScreen* screen = Screen())
      for (int32_t i = 0; i < screen->forms->count; ++i) {
        const TForm* f = static_cast<const TForm*>((*screen->forms)[i]);
        // The window that was active must be another visible form of this program. If it is
        // anything else, the screen is used for centring.
        if (f != this && f->handle == previouslyActive && f->visible) centreOn = f;
      }
    if (centreOn) {
      l = centreOn->left + (centreOn->width - width) / 2;
      t = centreOn->top + (centreOn->height - height) / 2;
    } else {
      l = (win::GetSystemMetrics(win::SM_CXSCREEN) - width) / 2;
      t = (win::GetSystemMetrics(win::SM_CYSCREEN) - height) / 2;
    }
  } else {
    return;
  }
  // A form larger than the area it is centred on would start off the screen: 1200 wide on 1024
  // gives -88, which becomes 0 and keeps the caption's left end in reach.
  if (l < 0) l = 0;
  if (t < 0) t = 0;
  SendSetBounds(l, t, width, height);
}

void TForm::ShowingChanged() {
  if (TApplication* app = Application()) app->UpdateWindowVisibility();
  Watch self(this);
  formState |= kFormShowing;
  if (!showing) {
    onHide.Fire(this);
    if (!self.alive()) return;
    if (handle) {
      // SW_HIDE also activates another window. For a modal form the thread's other windows may
      // still be disabled, so it is hidden without any change of activation or stacking order.
      if (!Modal()) win::ShowWindow(handle, win::SW_HIDE);
      else
        win::SetWindowPos(handle, win::HWND{}, 0, 0, 0, 0,
                          win::SWP_HIDEWINDOW | win::SWP_NOACTIVATE | win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOZORDER);
    }
  } else {
    // Read before onShow and ShowWindow, both of which can change the active window; PlaceForShow
    // needs the one from before.
    const win::HWND previouslyActive = win::GetActiveWindow();
    activeControl = this;
    onShow.Fire(this);
    if (!self.alive()) return;
    // The handler may have hidden the form again or ended the running code. The window is then not
    // shown, and the showing flag is taken back.
    if (!visible || Abandoned()) {
      formState &= static_cast<uint8_t>(~kFormShowing);
      return;
    }
    // Placing comes after onShow, so a size the handler set is the one that gets centred.
    PlaceForShow(previouslyActive);
    if (!self.alive() || !handle) return;
    win::ShowWindow(handle, ShowCommandOf(windowState));
    win::UpdateWindow(handle);
    const bool creating = componentState & kStateCreatingForm;
    if (windowState != 0 && !creating && !onResize.empty()) {
      onResize.Fire(this);
      if (!self.alive()) return;
    }
  }
  formState &= static_cast<uint8_t>(~kFormShowing);
}

void TForm::SetWindowState(int32_t state) {
  if (state < 0 || state > 2 || state == windowState) return;
  // For a visible form the field is not written here: ShowWindow brings a WM_SIZE, and WMSize
  // records the state the window really took. A hidden form just keeps the value until it is
  // shown.
  if (visible && handle) {
    win::ShowWindow(handle, ShowCommandOf(static_cast<uint8_t>(state)));
    win::UpdateWindow(handle);
  } else {
    windowState = static_cast<uint8_t>(state);
  }
}

void TForm::SetBorderStyle(int32_t style) {
  if (style < 0 || style > 5 || style == borderStyle) return;
  borderStyle = static_cast<uint8_t>(style);
  RecreateWnd();
}

void TForm::SetShowInTaskBar(bool on) {
  if ((showInTaskBar != 0) == on) return;
  showInTaskBar = on;
  RecreateWnd();
}

void TForm::SetLook3D(bool on) {
  look3D = on;
  Look3DChanged();
}

// Only the two default colours are exchanged, so a colour the program chose itself stays. With
// look3D on, the style's default becomes kColorBtnFace; with it off, kColorBtnFace goes back to
// that default.
void TForm::Look3DChanged() {
  const int32_t styleDefault = formStyle == kFormMdiFrame ? kColorAppWorkspace : kColorWindow;
  if (look3D && color == styleDefault) SetColor(kColorBtnFace);
  else if (!look3D && color == kColorBtnFace) SetColor(styleDefault);
  parentColor = 0;
}

void TForm::SetFormStyle(int32_t style) {
  if (style < 0 || style > 3 || style == formStyle) return;
  if (style == kFormMdiChildStyle && position == 0) position = 1;
  // Worked out before the style changes, so that a form turned into an MDI frame takes the
  // workspace colour only if it still had its default one.
  const bool defaultColour = (look3D && color == kColorBtnFace) || (!look3D && color == kColorWindow);
  formStyle = static_cast<uint8_t>(style);
  if (style == kFormMdiChildStyle) showInTaskBar = 0;
  RecreateWnd();
  if (style == kFormMdiFrame && defaultColour) SetColor(kColorAppWorkspace);
}

// ---- closing ----

void TForm::Close() {
  Watch self(this);
  if (formState & kFormCloseQuiet) {
    formState &= static_cast<uint8_t>(~kFormCloseQuiet);
  } else {
    if (!onCloseQuery.empty()) {
      ByRef canClose(LogicalItem(true));
      if (onCloseQuery.Fire(this, {canClose.Ref()}) != 0 || !self.alive()) return;
      const Item& v = canClose.Value();
      // Only a logical false keeps the form open. A handler that leaves the argument alone, or
      // puts another type in it, lets the close go on.
      if (v.type == kLogical && !v.value.logical) return;
    }
    if (Modal()) {
      if (modalResult == 0) {
        modalResult = 2;
        return;
      }
    }
  }
  // Action 0 keeps the form open, 1 hides it, 3 minimizes it and any other value destroys the
  // window but not the form object. For the main form every action except 0 ends the program's
  // loop instead.
  int32_t action = 1;
  if (!onClose.empty()) {
    ByRef closeAction(NumberItem(1));
    if (onClose.Fire(this, {closeAction.Ref()}) != 0 || !self.alive()) return;
    action = NumberAsInt(closeAction.Value());
  }
  if (action == 0) return;
  TApplication* app = Application();
  if (app && app->mainForm == this) {
    win::PostQuitMessage(0);
    return;
  }
  switch (action) {
    case 1: SetVisible(false); break;
    case 3: SetWindowState(1); break;
    default:
      if (handle) DestroyWindowHandle();
      break;
  }
}

void TForm::SetModalResult(int32_t result) { modalResult = static_cast<uint8_t>(result); }

namespace {

struct DisabledWindows {
  win::HWND except;
  TList* list;
};

win::BOOL DisableOther(win::HWND window, win::LPARAM data) {
  auto* d = reinterpret_cast<DisabledWindows*>(data);
  // Only windows that are enabled now are disabled and listed. A window that an outer modal form
  // had already disabled is left out, so closing the inner form does not enable it too early.
  if (window != d->except && win::IsWindowVisible(window) && win::IsWindowEnabled(window)) {
    win::EnableWindow(window, win::FALSE);
    d->list->Add(reinterpret_cast<void*>(window.value()));
  }
  return win::TRUE;
}

}  // namespace

namespace {

bool HeadlessIdle() {
  win::MSG msg;
  // The message is looked at and left in the queue, so ProcessOneMessage still receives it.
  return WithoutDisplay() && !win::PeekMessageA(&msg, win::HWND{}, 0, 0, win::PM_NOREMOVE);
}

}  // namespace

void TForm::ShowModal() {
  if (visible || Modal()) return;
  Watch self(this);
  TApplication* app = Application();
  TControl* capturing = nullptr;
  if (win::HWND captured = win::GetCapture()) {
    capturing = ControlOfWindow(captured);
    // A control in the middle of a mouse action is told to give it up, since the button release
    // would otherwise go to a window about to be disabled. The control is watched, because it may
    // be gone when the modal form closes.
    win::SendMessageA(captured, win::WM_CANCELMODE, 0, 0);
    win::ReleaseCapture();
  }
  Watch capturingAlive(capturing);
  if (app) app->CancelHint();
  modalResult = 0;
  const win::HWND previouslyActive = win::GetActiveWindow();
  SetVisible(true);
  if (!self.alive() || Abandoned()) return;
  if (!visible) return;
  TList disabled;
  disabled.Init(nullptr);
  DisabledWindows d{handle, &disabled};
  win::EnumThreadWindows(win::GetCurrentThreadId(), &DisableOther, reinterpret_cast<win::LPARAM>(&d));
  // Cleared a second time, so a result left over from the showing events does not end the loop
  // before it starts.
  modalResult = 0;
  formState |= kFormModal;
  // alive() is tested first, as modalResult may not be read once a handler has destroyed the form.
  while (self.alive() && modalResult == 0 && !(app && app->terminated) && !Abandoned()) {
    if (!app) break;
    // A program without a display has nobody to answer the form: once nothing is pending
    // it ends as cancelled.
    if (HeadlessIdle()) {
      modalResult = 2;
      break;
    }
    app->ProcessOneMessage();
  }
  if (self.alive()) formState &= static_cast<uint8_t>(~kFormModal);
  // The other windows are enabled before this form closes. If they were still disabled when it is
  // hidden, the system could not activate any of them and would turn to another program. This also
  // runs when the form died or the code was abandoned, so no window stays disabled.
  for (int32_t i = 0; i < disabled.count; ++i) {
    const win::HWND w{reinterpret_cast<uintptr_t>(disabled[i])};
    if (win::IsWindow(w)) win::EnableWindow(w, win::TRUE);
  }
  disabled.Cleanup();
  if (previouslyActive && win::IsWindow(previouslyActive))
    win::SetWindowPos(previouslyActive, win::HWND_TOP, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  if (!self.alive() || Abandoned()) return;
  formState |= kFormCloseQuiet;
  if (handle) win::SendMessageA(handle, win::WM_CLOSE, 0, 0);
  else formState &= static_cast<uint8_t>(~kFormCloseQuiet);
  if (capturing && capturingAlive.alive()) {
    const TWinControl* c = static_cast<const TWinControl*>(capturing);
    // Makes up for the button release the control missed. The position -1, -1 lies outside it, so
    // this does not count as a click.
    if (c->handle) win::PostMessageA(c->handle, win::WM_LBUTTONUP, 0, -1);
  }
  if (previouslyActive && win::IsWindow(previouslyActive)) win::UpdateWindow(previouslyActive);
}

// ---- the form's window procedure ----

win::LRESULT TForm::Perform(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case win::WM_ACTIVATE:
      if (win::LOWORD(wParam) == win::WA_ACTIVE || win::LOWORD(wParam) == win::WA_CLICKACTIVE) {
        // Focus is left alone when the form or its active control already has it. Otherwise it
        // goes to the form, and WMSetFocus passes it on to a control.
        if (handle && win::GetFocus() != handle && !(activeControl && activeControl != this && activeControl->handle == win::GetFocus()))
          win::SetFocus(handle);
      }
      break;
    // The base class does not see this message, because default handling would destroy the window
    // whatever Close decided.
    case win::WM_CLOSE: Close(); return 0;
    case win::WM_SHOWWINDOW:
      if (lParam == win::SW_PARENTCLOSING) {
        // When the owner window is minimized, the form's present state is kept so that the same
        // state returns with the owner. All three commands are non-zero, so 0 can mean that
        // nothing is remembered.
        pendingShow = static_cast<uint8_t>(win::IsIconic(handle) ? win::SW_SHOWMINNOACTIVE
                                            : win::IsZoomed(handle) ? win::SW_SHOWMAXIMIZED
                                                                    : win::SW_SHOWNOACTIVATE);
      } else if (lParam == win::SW_PARENTOPENING && pendingShow) {
        win::ShowWindow(handle, pendingShow);
        pendingShow = 0;
        return 0;
      }
      break;
    case win::WM_GETMINMAXINFO: {
      // A limit of 0 means not set. With none set the message takes the normal path; otherwise
      // only the limits given replace the system's values.
      if (!(minWidth || minHeight || maxWidth || maxHeight || minLeft || minTop)) break;
      auto* mm = reinterpret_cast<win::MINMAXINFO*>(lParam);
      if (minWidth) mm->ptMinTrackSize.x = minWidth;
      if (minHeight) mm->ptMinTrackSize.y = minHeight;
      if (maxWidth) mm->ptMaxTrackSize.x = maxWidth;
      if (maxHeight) mm->ptMaxTrackSize.y = maxHeight;
      if (minLeft) mm->ptMaxPosition.x = minLeft;
      if (minTop) mm->ptMaxPosition.y = minTop;
      return 0;
    }
    case win::WM_SIZING:
    case win::WM_MOVING: {
      auto* r = reinterpret_cast<win::RECT*>(lParam);
      if (!r) break;
      // With minLeft 10 and a rectangle from 4 to 204, sizing pulls in just the left edge, giving
      // 10 to 204, while moving shifts both edges to 10 and 210 so the width stays 200. The system
      // reads the changed rectangle back.
      if (message == win::WM_SIZING) {
        if (minLeft && r->left < minLeft) r->left = minLeft;
        if (minTop && r->top < minTop) r->top = minTop;
      } else {
        if (minLeft && r->left < minLeft) {
          r->right += minLeft - r->left;
          r->left = minLeft;
        }
        if (minTop && r->top < minTop) {
          r->bottom += minTop - r->top;
          r->top = minTop;
        }
      }
      break;
    }
    case win::WM_ERASEBKGND:
      if (handle && win::IsIconic(handle)) return DefaultHandler(win::WM_ICONERASEBKGND, wParam, lParam);
      break;
    case win::WM_DESTROY:
      // Hands the focus to the first other form that is visible and enabled, so it stays within
      // the program when this window goes.
      if (const TScreen* screen = Screen())
        for (int32_t i = 0; i < screen->forms->count; ++i) {
          TForm* f = static_cast<TForm*>((*screen->forms)[i]);
          if (f != this && f->handle && win::IsWindowVisible(f->handle) && win::IsWindowEnabled(f->handle)) {
            win::SetFocus(f->handle);
            break;
          }
        }
      break;
    case win::WM_SYSCOMMAND:
      // The system uses the low four bits of the command for itself, so they are masked off.
      // Minimizing the main form minimizes the application instead.
      if ((wParam & 0xFFF0) == win::SC_MINIMIZE)
        if (TApplication* app = Application(); app && app->mainForm == this) {
          app->Minimize();
          return 0;
        }
      break;
    default: break;
  }
  return TWinControl::Perform(message, wParam, lParam);
}

win::LRESULT TForm::WMSetFocus(WinMessage& m) {
  if (activating) return Default(m);
  Watch self(this);
  activating = 1;
  // Each activation takes a number. If it takes 5 and the previous form's onExit activates some
  // other form, the counter reaches 6; the numbers then differ and this older activation stops
  // instead of pulling the focus back.
  const int32_t mine = ++activationCounter;
  TScreen* screen = Screen();
  TForm* previous = screen ? screen->activeForm : nullptr;
  if (previous && previous != this) {
    previous->onExit.Fire(previous, {Self()});
    if (!self.alive()) return 0;
  }
  if (activationCounter != mine) {
    activating = 0;
    return 0;
  }
  if (screen) screen->FormActivated(this);
  if (handle) win::BringWindowToTop(handle);
  onEnter.Fire(this);
  if (!self.alive()) return 0;
  // Cleared before the focus moves on, so a later WM_SETFOCUS is again treated as an activation.
  activating = 0;
  if (activationCounter != mine || Abandoned()) return 0;
  TWinControl* target = nullptr;
  // The control last active is preferred. If it can no longer take the focus, the next one that
  // can is used, and with none at all the form keeps the focus through the default handling.
  if (!activeControl || activeControl == this) target = FirstFocusable();
  else if (!activeControl->CanFocus()) target = NextFocusable(activeControl, true);
  else target = activeControl;
  if (target && target->handle) {
    win::SetFocus(target->handle);
    return 0;
  }
  return Default(m);
}

win::LRESULT TForm::WMSize(WinMessage& m) {
  Watch self(this);
  const win::LRESULT r = TWinControl::WMSize(m);
  // The base handling may run onResize, which can destroy the form, so the state is stored only if
  // it survived. Other kinds of WM_SIZE leave windowState as it was.
  if (!self.alive()) return r;
  if (m.wParam == win::SIZE_RESTORED) windowState = 0;
  else if (m.wParam == win::SIZE_MINIMIZED) windowState = 1;
  else if (m.wParam == win::SIZE_MAXIMIZED) windowState = 2;
  return r;
}

}  // namespace xb::gui
