// TApplication: start and end, the application window and its procedure, the message loop
// and the idle step, forms, minimising and restoring, help and the program's identity.
#include "gui/forms/Application.h"

#include <cstdio>
#include <cstring>

#include "gui/base/Binding.h"
#include "gui/forms/Form.h"
#include "gui/forms/HintWindow.h"
#include "gui/forms/Screen.h"
#include "gui/forms/Timer.h"
#include "gui/graphics/Color.h"
#include "gui/graphics/Font.h"
#include "gui/graphics/Pictures.h"
#include "gui/window/Theme.h"
#include "base/Cp1252.h"
#include "lang/CommandLine.h"
#include "lang/text/CharTables.h"
#include "vm/Native.h"
#include "win/Cursor.h"
#include "win/Headless.h"
#include "win/Kernel.h"
#include "win/Menu.h"
#include "win/Messages.h"
#include "win/Paint.h"
#include "win/Platform.h"
#include "win/Resource.h"
#include "win/SystemMetrics.h"
#include "win/Text.h"

namespace xb::gui {
namespace {

// Holds the program's one current application object, its window and its message loop.
// ApplicationClassFunction creates the object, Init builds the icon, font, window, timer and hint
// window, and Cleanup takes them down again. Run shows the main form and pumps messages; when the
// queue is empty, Idle follows the mouse, updates the hint and sleeps until something arrives. The
// window procedure turns system messages into events and into work on the screen's forms. Event
// handlers can destroy the application or a form, so many methods hold a Watch and test it before
// touching members again.
TApplication* theApplication = nullptr;

// Private message numbers, within the range Windows leaves to applications, by which the window
// posts the activation events to itself.
constexpr win::UINT kActivateMessage = 0xB000;
constexpr win::UINT kDeactivateMessage = 0xB001;
constexpr win::DWORD kApplicationStyle = 0x84CA0000;

win::LRESULT ApplicationWindowProcedure(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  TApplication* app = theApplication;
  // Without an application, or for a window that is not its own, only the default handling
  // applies.
  if (!app || app->window != window) return win::DefWindowProcA(window, message, wParam, lParam);
  // Passes the focus to the first form in the screen's list that is visible and enabled, since the
  // application window has no use for it. Disabled forms are passed over.
  const auto focusFirstForm = [] {
    if (const TScreen* screen = Screen())
      for (int32_t i = 0; i < screen->forms->count; ++i) {
        const TForm* f = static_cast<const TForm*>((*screen->forms)[i]);
        if (f->handle && win::IsWindowVisible(f->handle) && win::IsWindowEnabled(f->handle)) {
          win::SetFocus(f->handle);
          return;
        }
      }
  };
  // The first test matters because a failed registration leaves 0, which would otherwise match
  // message 0.
  if (app->findReplaceMessage && message == app->findReplaceMessage) {
    app->currentDialog = {};
    return 1;
  }
  switch (message) {
    case win::WM_SETFOCUS: focusFirstForm(); return 0;
    case win::WM_CLOSE:
      if (app->mainForm) app->mainForm->Close();
      return 0;
    case win::WM_ACTIVATEAPP:
      // The active flag filters out repeats, so each real switch to or from the program posts one
      // event.
      if (wParam && !app->active) {
        app->active = 1;
        focusFirstForm();
        // Posted instead of fired here, so that the program's handler runs from the queue after
        // the system has finished the switch.
        win::PostMessageA(window, kActivateMessage, 0, 0);
      } else if (!wParam && app->active) {
        app->active = 0;
        win::PostMessageA(window, kDeactivateMessage, 0, 0);
      }
      return 0;
    case kActivateMessage: app->onActivate.Fire(app); return 0;
    case kDeactivateMessage: app->onDeactivate.Fire(app); return 0;
    case win::WM_SYSCOMMAND:
      // The system uses the low four bits of the command itself, so they are masked off: 0xF022
      // becomes 0xF020, which is SC_MINIMIZE.
      if ((wParam & 0xFFF0) == win::SC_MINIMIZE) {
        app->Minimize();
        return 0;
      }
      if ((wParam & 0xFFF0) == win::SC_RESTORE) {
        app->Restore();
        return 0;
      }
      break;
    case win::WM_THEMECHANGED: {
      const TScreen* screen = Screen();
      // The forms give up the old theme while useThemes still tells the old state. Only then is
      // the state read again and, if themes are on, the new one applied.
      if (app->useThemes && screen)
        for (int32_t i = 0; i < screen->forms->count; ++i) DropTheme(static_cast<TForm*>((*screen->forms)[i]), true);
      app->useThemes = ThemeActive();
      if (app->useThemes && screen)
        for (int32_t i = 0; i < screen->forms->count; ++i) ApplyTheme(static_cast<TForm*>((*screen->forms)[i]), true);
      return 0;
    }
    default: break;
  }
  return win::DefWindowProcA(window, message, wParam, lParam);
}

// The executable's full path, converted from the system's text (UTF-8) to the run time's
// (code page 1252), as the path of the program's module is converted for the program.
void ExecutablePath(char* out, size_t size) {
  char system[sizeof TApplication::exePath];
  const win::DWORD n = win::GetModuleFileNameA(win::HMODULE{}, system, sizeof system);
  // A result of 0 is a failure and one as large as the buffer means the path was cut off; both
  // give an empty path.
  const size_t m = n && n < sizeof system ? Utf8ToCp1252(system, n, out, nullptr) : 0;
  // The terminator goes to the last byte at the latest, even if the converted text would fill the
  // buffer.
  out[m < size ? m : size - 1] = 0;
}

// The default title: the executable's base name without extension, every character after
// the first in lower case.
void DefaultTitle(const char* path, OwnedText& title) {
  const char* base = std::strrchr(path, '/');
  base = base ? base + 1 : path;
  const char* dot = std::strrchr(base, '.');
  // A dot at the very start does not count as an extension, so ".tool" stays whole.
  // "/opt/MYAPP.EXE" has the base "MYAPP.EXE", n is 5 and the title becomes "Myapp".
  const size_t n = dot && dot != base ? static_cast<size_t>(dot - base) : std::strlen(base);
  char buffer[256];
  // Names longer than 255 characters are cut. No terminator is needed, because the length is
  // passed along.
  const size_t m = n < sizeof buffer ? n : sizeof buffer - 1;
  for (size_t i = 0; i < m; ++i) buffer[i] = i == 0 ? base[i] : ToLowerChar(base[i]);
  title.Set({buffer, m});
}

}  // namespace

TApplication* Application() { return theApplication; }

bool WithoutDisplay() { return std::strcmp(win::BackendName(), "headless") == 0; }

// The first call creates and registers the application. While that object lives and has its
// language object, later calls return it; after Cleanup has reset the pointer, a call creates a
// new one.
void ApplicationClassFunction() {
  static uint16_t handle = 0;
  if (theApplication && theApplication->languageObject) {
    ReturnItem() = theApplication->Self();
    return;
  }
  TApplication* a = new TApplication;
  handle = RegisterNativeClass(a, TApplication::kClassName, handle, &ApplicationClassFunction);
  theApplication = a;
}

void TApplication::Init(TObject* owner) {
  // Set before anything else, so that code running during the initialisation already finds this
  // object through Application().
  theApplication = this;
  TComponent::Init(owner);
  nativeName = "TApplication";
  libraries = new TList;
  InitNative(libraries, nullptr);
  useThemes = LoadThemeLibrary() && ThemeActive();
  hintColor = kColorInfoBk;
  hintPause = 500;
  win::OSVERSIONINFOEXA version{};
  // GetVersionExA refuses a structure whose size field is not filled in. On failure the four
  // version fields keep their earlier values.
  version.dwOSVersionInfoSize = sizeof version;
  if (win::GetVersionExA(&version)) {
    osPlatform = version.dwPlatformId;
    osMajor = version.dwMajorVersion;
    osMinor = version.dwMinorVersion;
    osProductType = version.wProductType;
  }
  icon = NewNative<TIcon>();
  InitNative(icon, nullptr);
  // The callback can come before the window exists, which is why IconChanged tests for it; the
  // icon is sent to the window further down.
  icon->SetChangeCallback(&TApplication::IconChanged, this);
  defaultFont = NewNative<TFont>();
  defaultFont->initialised = true;
  defaultFont->InitAsDefault();
  SetApplicationDefaultFont(defaultFont);
  ExecutablePath(exePath, sizeof exePath);
  // The title is derived from the path, so the path must be in place first.
  DefaultTitle(exePath, title);
  helpFile.Set({});
  const Item empty = [] {
    Item e;
    NewEmptyString(e);
    return e;
  }();
  // The held item starts as an empty string, which lets Idle measure it and SetHintText overwrite
  // it in place.
  hintText = ItemHold(&empty);

  const win::HINSTANCE instance = win::GetModuleHandleA(nullptr);
  win::WNDCLASSA wc;
  // The class is registered only if this module does not have it yet, as registering the same name
  // twice would fail.
  if (!win::GetClassInfoA(instance, "TApplication", &wc)) {
    wc = win::WNDCLASSA{};
    wc.lpfnWndProc = &win::DefWindowProcA;
    wc.hInstance = instance;
    wc.lpszClassName = "TApplication";
    if (!win::RegisterClassA(&wc)) {
      RaiseGuiError(kErrRegisterClass, "TApplication");
      return;
    }
  }
  // A window of no size in the middle of the screen: at 960, 540 when the screen is 1920 by 1080.
  // Restore puts it back to the same place.
  window = win::CreateWindowExA(0, "TApplication", title.c_str(), kApplicationStyle,
                                win::GetSystemMetrics(win::SM_CXSCREEN) / 2, win::GetSystemMetrics(win::SM_CYSCREEN) / 2,
                                0, 0, win::HWND{}, win::HMENU{}, instance, nullptr);
  if (window) {
    // Installed only now because the procedure compares with the window member, which is not set
    // while CreateWindowExA is running.
    win::SetWindowLongPtrA(window, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(&ApplicationWindowProcedure));
    if (icon->icon) win::SendMessageA(window, win::WM_SETICON, win::ICON_BIG, static_cast<win::LPARAM>(icon->icon.value()));
    // Maximising, sizing and moving make no sense for a window of no size, so the system menu
    // loses these commands.
    if (win::HMENU menu = win::GetSystemMenu(window, win::FALSE))
      for (win::UINT command : {win::SC_MAXIMIZE, win::SC_SIZE, win::SC_MOVE}) win::DeleteMenu(menu, command, win::MF_BYCOMMAND);
  }
  hintTimer = NewNative<TTimer>();
  InitNative(hintTimer, this);
  hintTimer->SetInterval(hintPause);
  // The timer stays off until SetHintText finds a control with a hint to show.
  hintTimer->SetEnabled(false);
  hintTimer->SetCallback(&TApplication::HintTimerFired, this);
  hintTimer->HandleNeeded();
  showMainForm = 1;
  // Creates the hint window, which takes its colour from hintColor, so that has to be set above.
  SetShowHint(true);
  disabledWindows = new TList;
  InitNative(disabledWindows, nullptr);
  // The name under which the common find and replace dialogs register their message; registering
  // it again yields the same number.
  findReplaceMessage = win::RegisterWindowMessageA("commdlg_FindReplace");
}

void TApplication::Cleanup() {
  // Comes first, while the hint timer still exists, because CancelHint stops it and hides the hint
  // window.
  SetShowHint(false);
  if (hintText) ItemRelease(hintText);
  hintText = nullptr;
  if (window) {
    // The window lets go of the icon before either of them is destroyed.
    win::SendMessageA(window, win::WM_SETICON, win::ICON_BIG, 0);
    win::DestroyWindow(window);
  }
  window = {};
  for (Event* e : {&onActivate, &onDeactivate, &onHelp, &onMinimize, &onRestore, &onShowHint}) e->Release();
  title.Clear();
  helpFile.Clear();
  if (icon) {
    // The callback is removed first, so that freeing the icon cannot call back into an application
    // that is being taken down.
    icon->SetChangeCallback(nullptr, nullptr);
    FreeNative(icon);
  }
  icon = nullptr;
  if (disabledWindows) DestroyNative(disabledWindows);
  disabledWindows = nullptr;
  UnloadThemeLibrary();
  if (libraries) DestroyNative(libraries);
  libraries = nullptr;
  TComponent::Cleanup();  // the forms it owns and the hint timer
  hintTimer = nullptr;
  mainForm = nullptr;
  // The shared default font is withdrawn before it is freed, and only after the owned forms are
  // gone.
  SetApplicationDefaultFont(nullptr);
  if (defaultFont) FreeNative(defaultFont);
  defaultFont = nullptr;
  // Another application object may have taken the place since, and its pointer must stay.
  if (theApplication == this) theApplication = nullptr;
}

void TApplication::IconChanged(void* data, TGraphic*) {
  auto* app = static_cast<TApplication*>(data);
  if (app->window)
    win::SendMessageA(app->window, win::WM_SETICON, win::ICON_BIG, static_cast<win::LPARAM>(app->icon->icon.value()));
}

void TApplication::SetTitle(std::string_view value) {
  title.Set(value);
  if (window) win::SetWindowTextA(window, title.c_str());
}

// Keeps the application window visible exactly as long as at least one form counts as visible. It
// changes neither place, size, order nor activation, and does nothing when the state already fits.
void TApplication::UpdateWindowVisibility() {
  if (!window) return;
  bool anyVisible = false;
  if (const TScreen* screen = Screen())
    for (int32_t i = 0; i < screen->forms->count && !anyVisible; ++i)
      anyVisible = static_cast<const TForm*>((*screen->forms)[i])->visible != 0;
  const bool shown = win::IsWindowVisible(window) != 0;
  if (anyVisible == shown) return;
  win::SetWindowPos(window, win::HWND{}, 0, 0, 0, 0,
                    win::SWP_NOACTIVATE | win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOZORDER |
                        (anyVisible ? win::SWP_SHOWWINDOW : win::SWP_HIDEWINDOW));
}

// ---- the loop ----

bool TApplication::ProcessOneMessage() {
  win::MSG msg;
  if (!win::PeekMessageA(&msg, win::HWND{}, 0, 0, win::PM_REMOVE)) {
    Idle();
  } else if (msg.message == win::WM_QUIT) {
    terminated = 1;
  } else if (!(currentDialog && win::IsDialogMessageA(currentDialog, &msg))) {
    // Reached only if the open dialog did not take the message. IsDialogMessageA has already
    // dispatched what it takes, so sending it on would deliver it twice.
    win::TranslateMessage(&msg);
    win::DispatchMessageA(&msg);
  }
  return !terminated && !Abandoned();
}

void TApplication::Idle() {
  Watch self(this);
  TrackMouse();
  if (!self.alive() || Abandoned()) return;
  TControl* under = Tracking().underMouse;
  if (!under) {
    // Cleared only when there is text, so that OnShowHint does not fire again at each idle step
    // over empty ground.
    if (hintText && StringLength(*hintText) != 0) SetHintText({});
  } else if (under != Tracking().hintControl && active) {
    // The order counts: CancelHint resets the hint control, and SetHintText starts the timer only
    // if one is set.
    CancelHint();
    Tracking().hintControl = under;
    SetHintText(under->LongHint());
  }
  if (!self.alive() || Abandoned()) return;
  // Sleeps until a new message arrives; without this the loop would spin through idle steps and
  // use up the processor.
  win::WaitMessage();
}

// A program without a display has nobody to interact with it: its loop runs until the
// messages of showing the main form are done, writes the form as a PNG when //snapshot:FILE
// was given, and ends.
bool TApplication::FinishHeadlessRun() {
  if (!WithoutDisplay()) return false;
  ProcessMessages();
  std::string_view file;
  if (mainForm && mainForm->handle && RuntimeSwitch("snapshot", &file) && !file.empty()) {
    char path[4096];
    // The switch's text comes as a view with a length, while the path needs a terminator. Longer
    // names are cut to 4095 bytes.
    const size_t n = file.size() < sizeof path - 1 ? file.size() : sizeof path - 1;
    std::memcpy(path, file.data(), n);
    path[n] = 0;
    // Standard error, so that the program's own output on standard output stays as it wrote it.
    if (win::headless::SaveWindowPng(mainForm->handle, path)) std::fprintf(stderr, "Snapshot: %s\n", path);
    else std::fprintf(stderr, "Snapshot not written: %s\n", path);
  }
  return true;
}

// Shows the main form and loops until the program ends. Without a main form it returns at once,
// and without a display FinishHeadlessRun takes the place of the loop.
void TApplication::Run() {
  running = 1;
  Watch self(this);
  if (mainForm) {
    Watch form(mainForm);
    if (showMainForm) {
      // A main form set to start minimised is not shown here; Restore shows it later.
      if (mainForm->windowState == 1) {
        Minimize();
      } else {
        mainForm->SetVisible(true);
        if (form.alive() && !Abandoned() && mainForm->handle) {
          const win::HWND focus = win::GetFocus();
          // Focus that is already on the form or inside it is kept, so a choice made while the
          // form was being shown is not undone.
          if (!focus || (focus != mainForm->handle && !win::IsChild(mainForm->handle, focus)))
            win::SetFocus(mainForm->handle);
        }
      }
    }
    if (self.alive() && !Abandoned() && !FinishHeadlessRun())
      while (self.alive() && ProcessOneMessage()) {
      }
  }
  if (self.alive()) running = 0;
}

// Empties the queue and returns without waiting or idling, so it can be called in the middle of
// longer work. A quit message is removed from the queue here, but the terminated flag it sets ends
// the loop in Run as well.
void TApplication::ProcessMessages() {
  win::MSG msg;
  Watch self(this);
  while (self.alive() && !terminated && !Abandoned() && win::PeekMessageA(&msg, win::HWND{}, 0, 0, win::PM_REMOVE)) {
    if (msg.message == win::WM_QUIT) {
      terminated = 1;
      break;
    }
    if (currentDialog && win::IsDialogMessageA(currentDialog, &msg)) continue;
    win::TranslateMessage(&msg);
    win::DispatchMessageA(&msg);
  }
}

void TApplication::TrackMouse() {
  win::POINT p;
  win::GetCursorPos(&p);
  TControl* found = nullptr;
  const win::HWND w = win::WindowFromPoint(p);
  // Forms are compared by their top-level window, because the window under the mouse may be a
  // control deep inside one.
  const win::HWND root = w ? win::GetAncestor(w, win::GA_ROOT) : win::HWND{};
  if (const TScreen* screen = Screen(); screen && root)
    for (int32_t i = 0; i < screen->forms->count; ++i) {
      TForm* f = static_cast<TForm*>((*screen->forms)[i]);
      if (f->handle != root) continue;
      TWinControl* c = f->ControlAtPos(p, true);
      found = c ? c : f;
      break;
    }
  // A control that is being designed counts as nothing under the mouse, so it gets no enter call
  // and no hint.
  if (found && (found->componentState & kStateDesigning)) found = nullptr;
  TControl* previous = Tracking().underMouse;
  if (found == previous) return;
  // Stored before the two calls, so that a handler which pumps messages and gets here again finds
  // the new state and does not repeat them.
  Tracking().underMouse = found;
  // Leaving the previous control can run code that destroys the one being entered.
  Watch foundAlive(found);
  if (previous) previous->MouseLeave();
  if (found && foundAlive.alive() && !Abandoned()) found->MouseEnter();
}

void TApplication::CreateForm(const Item& formItem, Item& variable) {
  TObject* native = IsArray(formItem) ? static_cast<TObject*>(formItem.value.box->native) : nullptr;
  if (!native) return;
  Watch formAlive(native);
  // An object with a language side is created by its own Create message, with the application as
  // owner, unless that has already happened. A purely native one is initialised directly.
  if (native->languageObject) {
    if (!native->initialised) {
      if (SendToLanguage(native, "Create", {Self()}) != 0) return;
    }
  } else {
    InitNative(native, this);
  }
  if (!formAlive.alive()) return;
  // Assigned before OnCreate fires, so that the handler can already reach the form through its
  // variable.
  AssignValue(variable, native->Self());
  if (!native->Is(Kind::Form)) return;
  TForm* form = static_cast<TForm*>(native);
  if (form->onCreate.Fire(this) != 0 || !formAlive.alive()) return;
  // The first form to get this far becomes the main form. The flag marks it only while its window
  // is made, and a form destroyed during that step is not recorded.
  if (!mainForm) {
    form->componentState |= kStateCreatingForm;
    form->HandleNeeded();
    if (!formAlive.alive()) return;
    form->componentState &= static_cast<uint8_t>(~kStateCreatingForm);
    mainForm = form;
  }
}

// ---- hints ----

void TApplication::SetHintText(std::string_view text) {
  Item t;
  NewStringCopy(t, text.data(), static_cast<uint32_t>(text.size()));
  if (hintText) *hintText = t;
  Watch self(this);
  // The program hears of the text first. A nonzero result or a destroyed application ends the
  // matter before the timer is touched.
  if (onShowHint.Fire(this, {t}) != 0 || !self.alive()) return;
  if (!text.empty() && Tracking().hintControl) {
    if (showHint && hintTimer) hintTimer->SetEnabled(true);
  } else {
    CancelHint();
  }
}

void TApplication::CancelHint() {
  if (hintTimer) hintTimer->SetEnabled(false);
  if (hintWindow && hintWindow->handle)
    win::SetWindowPos(hintWindow->handle, win::HWND_TOPMOST, 0, 0, 0, 0,
                      win::SWP_HIDEWINDOW | win::SWP_NOACTIVATE | win::SWP_NOMOVE | win::SWP_NOSIZE);
  // With no hint control recorded, the next idle step over a control starts a hint again, even if
  // it is the same control.
  Tracking().hintControl = nullptr;
}

void TApplication::HintTimerFired(void* data) { static_cast<TApplication*>(data)->ShowHintNow(); }

void TApplication::ShowHintNow() {
  TControl* c = Tracking().hintControl;
  if (!c || !hintWindow) return;
  // The window shows the short hint, while the long one went to OnShowHint through Idle.
  const std::string_view text = c->ShortHint();
  if (text.empty()) return;
  // The timer would fire again at each interval, so it is stopped once there is something to show.
  hintTimer->SetEnabled(false);
  hintWindow->HandleNeeded();
  if (!hintWindow->handle) return;
  win::HDC dc = win::GetDC(win::HWND{});
  const int saved = win::SaveDC(dc);
  if (const TScreen* screen = Screen()) win::SelectObject(dc, screen->defaultFont);
  // The screen's width is the limit for wrapping. DT_CALCRECT draws nothing and only sets the
  // rectangle to the size the text needs.
  win::RECT r{0, 0, win::GetSystemMetrics(win::SM_CXSCREEN), 0};
  win::DrawTextA(dc, text.data(), static_cast<int>(text.size()), &r,
                 win::DT_CALCRECT | win::DT_WORDBREAK | win::DT_NOPREFIX);
  win::RestoreDC(dc, saved);
  win::ReleaseDC(win::HWND{}, dc);
  hintWindow->SetText(text);
  win::POINT p;
  win::GetCursorPos(&p);
  int hotspotY = 0;
  win::ICONINFO info;
  if (win::GetIconInfo(win::LoadCursorA(win::HINSTANCE{}, win::IDC_ARROW), &info)) {
    hotspotY = static_cast<int>(info.yHotspot);
    // GetIconInfo hands out copies of the bitmaps that the caller has to delete; otherwise each
    // hint would leak them.
    if (info.hbmMask) win::DeleteObject(info.hbmMask);
    if (info.hbmColor) win::DeleteObject(info.hbmColor);
  }
  // Puts the hint just below the arrow: with the mouse at y 100, a cursor height of 32 and a
  // hotspot at 0, the top is 132.
  const int top = p.y + win::GetSystemMetrics(win::SM_CYCURSOR) - hotspotY;
  // The added 6 leaves a margin around the text, so 80 by 13 becomes a window of 86 by 19.
  win::SetWindowPos(hintWindow->handle, win::HWND_TOPMOST, p.x, top, r.right - r.left + 6, r.bottom - r.top + 6,
                    win::SWP_SHOWWINDOW | win::SWP_NOACTIVATE);
  win::InvalidateRect(hintWindow->handle, nullptr, win::TRUE);
}

// The hint window exists only while hints are on. It has no owner that would free it, so switching
// off must do so, after CancelHint has hidden it.
void TApplication::SetShowHint(bool on) {
  if ((showHint != 0) == on) return;
  showHint = on;
  if (on) {
    hintWindow = NewNative<THintWindow>();
    InitNative(hintWindow, nullptr);
    hintWindow->SetColor(hintColor);
    hintWindow->HandleNeeded();
  } else {
    CancelHint();
    if (hintWindow) FreeNative(hintWindow);
    hintWindow = nullptr;
  }
}

// ---- minimising and restoring ----

void TApplication::Minimize() {
  if (!window) return;
  Watch self(this);
  if (!win::IsIconic(window)) {
    win::SetActiveWindow(window);
    if (mainForm && showMainForm && mainForm->visible) {
      // The application window first takes the main form's position and width, directly behind it,
      // so that minimising starts from where the form stands.
      if (mainForm->enabled)
        win::SetWindowPos(window, mainForm->handle, mainForm->left, mainForm->top, mainForm->width, 0,
                          win::SWP_NOACTIVATE);
      // Calls the default procedure directly; sent to the window, the command would arrive at
      // Minimize again.
      win::DefWindowProcA(window, win::WM_SYSCOMMAND, win::SC_MINIMIZE, 0);
    } else {
      win::ShowWindow(window, win::SW_MINIMIZE);
    }
  }
  // Fires even if the window was minimised already.
  if (self.alive()) onMinimize.Fire(nullptr);
}

void TApplication::Restore() {
  if (!window || !win::IsIconic(window)) return;
  Watch self(this);
  win::SetActiveWindow(window);
  if (mainForm && (showMainForm || mainForm->visible)) win::DefWindowProcA(window, win::WM_SYSCOMMAND, win::SC_RESTORE, 0);
  else win::ShowWindow(window, win::SW_RESTORE);
  // Undoes the position and width that Minimize may have borrowed from the main form.
  win::SetWindowPos(window, win::HWND{}, win::GetSystemMetrics(win::SM_CXSCREEN) / 2,
                    win::GetSystemMetrics(win::SM_CYSCREEN) / 2, 0, 0, win::SWP_NOZORDER | win::SWP_SHOWWINDOW);
  // This is the form that Run left unshown because it was to start minimised. Its state is reset
  // to normal before it appears.
  if (mainForm && mainForm->windowState == 1 && !mainForm->visible) {
    mainForm->windowState = 0;
    mainForm->SetVisible(true);
  }
  if (!self.alive()) return;
  if (const TScreen* screen = Screen())
    for (int32_t i = 0; i < screen->forms->count; ++i) {
      const TForm* f = static_cast<const TForm*>((*screen->forms)[i]);
      if (f->handle && win::IsWindowVisible(f->handle) && win::IsWindowEnabled(f->handle)) {
        win::SetFocus(f->handle);
        break;
      }
    }
  onRestore.Fire(nullptr);
}

// ---- help ----

void TApplication::Help(unsigned, uintptr_t) {
  CancelHint();
  const TScreen* screen = Screen();
  // With an active form only that form's handler is asked; the application's own is used when no
  // form is active.
  const Event& event = screen && screen->activeForm ? screen->activeForm->onHelp : onHelp;
  // Passed by reference and true at first, so a handler can set it to false to stop the request.
  ByRef goOn(LogicalItem(true));
  Watch self(this);
  if (event.Fire(this, {goOn.Ref()}) != 0 || !self.alive()) return;
  const Item& v = goOn.Value();
  if (v.type == kLogical && !v.value.logical) return;
  // There is no help viewer for the help files of this format on this system: a request
  // with a help file is noted and goes no further.
  if (!helpFile.empty()) helpUsed = 1;
}

}  // namespace xb::gui
