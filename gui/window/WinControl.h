// TWinControl: the base of every visible control. Each one owns a window of the platform
// layer, made on demand (when the control and its parents up to the form become showing)
// under the class named by `nativeName`, and subclassed so that every message goes through
// the object's dispatcher (`Perform`) and its handler table. It keeps the child controls,
// their alignment, the tab order, the brush that follows `color`, painting through a memory
// bitmap, keyboard navigation, the focus protocol with exit validation, and mouse events.
//
// The handlers of the dispatcher's table are Input.cpp's, Focus.cpp's, Mouse.cpp's and
// Painting.cpp's; window creation is WindowCreation.cpp's.
#pragma once

#include <cstdint>

#include "gui/base/Control.h"
#include "gui/base/List.h"
#include "win/Theme.h"
#include "win/User.h"

namespace xb::gui {

class TBrush;
class TForm;

// One window message as the handlers receive it.
struct WinMessage {
  win::UINT message;
  win::WPARAM wParam;
  win::LPARAM lParam;
};

// What `CreateParams` fills for `CreateWindowHandle`.
struct CreateParams {
  const char* caption;
  win::DWORD style;
  win::DWORD exStyle;
  int x, y, width, height;
  win::HWND parentWindow;
  win::WNDCLASSA windowClass;
  char className[64];
  void* param;
};

// Bits of the key-navigation byte.
enum KeyNavigationBit : uint8_t {
  kNavOff = 0x01,     // arrow and Enter navigation off
  kNavUpPrev = 0x02,
  kNavDownNext = 0x04,
  kNavLeftPrev = 0x08,
  kNavRightNext = 0x10,
  kNavEnterNext = 0x20,
};

class TWinControl : public TControl {
 public:
  static constexpr const char* kClassName = "TWinControl";

  // ---- TObject, TComponent and TControl operations it overrides
  void Init(TObject* owner) override;
  void Cleanup() override;
  void RegisterMessages(uint16_t handle) override;
  void Initialized() override;
  void InsertComponent(TComponent* c) override;
  void RemoveComponent(TComponent* c) override;
  void ColorChanged() override;
  void EnabledChanged() override;
  void Invalidate(bool erase) override;
  void VisibleChanged() override;
  void FontChanged() override;
  void GetClientRect(win::RECT& rect) override;
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
  void SetZOrder(bool top) override;
  win::LRESULT Perform(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) override;
  win::LRESULT DefaultHandler(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) override;

  // ---- operations of TWinControl (slots 22-54)
  virtual void AlignOther();                                            // 22
  virtual void AlignControls();                                         // 23
  virtual void BrushChanged();                                          // 24
  virtual void LeavingByKey();                                          // 25
  virtual void Spare26();                                               // 26
  virtual void Look3DChanged();                                         // 27
  virtual win::LRESULT ChildMessage(WinMessage& m);                     // 28
  virtual void ParentColorChanged();                                    // 29
  virtual void ShowingChanged();                                        // 30
  virtual TWinControl* ControlAtPos(win::POINT screen, bool allowDisabled);  // 31
  virtual void CreateHandle();                                          // 32
  virtual void CreateParams(gui::CreateParams& params);                 // 33
  virtual void CreateWindowHandle(gui::CreateParams& params);           // 34
  virtual void CreateWnd();                                             // 35
  virtual void ChildCreated(TWinControl* child);                        // 36
  virtual void DestroyWindowHandle();                                   // 37
  virtual bool Accelerate(int32_t character);                           // 38
  virtual TWinControl* FindControl(win::HWND window);                   // 39
  virtual void GetControls(Item& array);                                // 40
  virtual bool IsAccelerator(int32_t character);                        // 41
  virtual bool CanExit();                                               // 42
  virtual void Paint(win::HDC dc);                                      // 43
  virtual void AdjustClientRect(win::RECT& rect);                       // 44
  virtual void RecreateWnd();                                           // 45
  virtual void Refresh();                                               // 46
  virtual void RestoreWndProc(win::HWND window, win::WNDPROC procedure);  // 47
  virtual void SetTabStop(bool on);                                     // 48
  virtual void SetThemed(bool on);                                      // 49
  virtual void SubclassWindow(win::HWND window, win::WNDPROC procedure);  // 50
  virtual void UpdateNonClient();                                       // 51
  virtual void UpdateShowing();                                         // 52
  virtual win::LRESULT CommandNotify(win::WPARAM wParam, win::LPARAM lParam);  // 53
  virtual win::LRESULT ReflectedNotify(win::WPARAM wParam, void* header);      // 54

  // ---- message handlers (slots 55-97, alphabetical by message)
  virtual win::LRESULT WMChar(WinMessage& m);
  virtual win::LRESULT WMCommand(WinMessage& m);
  virtual win::LRESULT WMContextMenu(WinMessage& m);
  virtual win::LRESULT WMCopy(WinMessage& m);
  virtual win::LRESULT WMCtlColorBtn(WinMessage& m);
  virtual win::LRESULT WMCtlColorEdit(WinMessage& m);
  virtual win::LRESULT WMCtlColorListBox(WinMessage& m);
  virtual win::LRESULT WMCtlColorScrollBar(WinMessage& m);
  virtual win::LRESULT WMCtlColorStatic(WinMessage& m);
  virtual win::LRESULT WMCut(WinMessage& m);
  virtual win::LRESULT WMDestroy(WinMessage& m);
  virtual win::LRESULT WMDrawItem(WinMessage& m);
  virtual win::LRESULT WMDropFiles(WinMessage& m);
  virtual win::LRESULT WMEnable(WinMessage& m);
  virtual win::LRESULT WMEraseBkgnd(WinMessage& m);
  virtual win::LRESULT WMHelp(WinMessage& m);
  virtual win::LRESULT WMHScroll(WinMessage& m);
  virtual win::LRESULT KeyDown(int32_t key, win::LPARAM flags);  // WM_KEYDOWN
  virtual win::LRESULT KeyUp(int32_t key, win::LPARAM flags);    // WM_KEYUP
  virtual win::LRESULT WMKillFocus(WinMessage& m);
  virtual win::LRESULT WMLButtonDblClk(WinMessage& m);
  virtual win::LRESULT WMLButtonDown(WinMessage& m);
  virtual win::LRESULT WMLButtonUp(WinMessage& m);
  virtual win::LRESULT WMMeasureItem(WinMessage& m);
  virtual win::LRESULT WMMenuChar(WinMessage& m);
  virtual win::LRESULT WMMenuSelect(WinMessage& m);
  virtual win::LRESULT WMMouseMove(WinMessage& m);
  virtual win::LRESULT WMMouseWheel(WinMessage& m);
  virtual win::LRESULT WMMove(WinMessage& m);
  virtual win::LRESULT WMNCPaint(WinMessage& m);
  virtual win::LRESULT WMNotify(WinMessage& m);
  virtual win::LRESULT WMPaint(WinMessage& m);
  virtual win::LRESULT WMPaste(WinMessage& m);
  virtual win::LRESULT WMRButtonDblClk(WinMessage& m);
  virtual win::LRESULT WMRButtonDown(WinMessage& m);
  virtual win::LRESULT WMRButtonUp(WinMessage& m);
  virtual win::LRESULT WMSetCursor(WinMessage& m);
  virtual win::LRESULT WMSetFocus(WinMessage& m);
  virtual win::LRESULT WMSize(WinMessage& m);
  virtual win::LRESULT WMSysChar(WinMessage& m);
  virtual win::LRESULT WMSysColorChange(WinMessage& m);
  virtual win::LRESULT WMSysCommand(WinMessage& m);
  virtual win::LRESULT WMVScroll(WinMessage& m);

  // ---- helpers used across the library
  win::LRESULT Default(const WinMessage& m) { return DefaultHandler(m.message, m.wParam, m.lParam); }
  bool HandleAllocated() const { return static_cast<bool>(handle); }
  // Creates the window (and the parents' first) when there is none.
  void HandleNeeded();
  // Left, Top, Width, Height from the window.
  void UpdateBounds();
  // Copies a system class ("Button", "Edit", "SysMonthCal32") into the parameters (Part of
  // CreateParams of the controls that wrap one).
  void CopySystemClass(gui::CreateParams& params, const char* systemClass);
  // The `SetFocus` message, sent so that language overrides apply; true when focused.
  bool SendSetFocus();
  // The focus protocol's own SetFocus: allowed when the form's active control may be left.
  bool SetFocusNow();
  // Can take the focus: window visible, enabled, not excluded from tabbing.
  bool CanFocus() const;
  void SetBrushColor(int32_t value);
  void SetParentFont(bool on);
  void SetDragDrop(bool on);
  void SetTabOrder(int32_t order);
  void SetHelpContext(int32_t context);
  void SetHelpKeyword(std::string_view keyword);
  // Fires the exit notification (the exit hook, then OnExit with the control that receives
  // the focus) and the enter notification.
  void ExitNotification(TWinControl* next);
  void EnterNotification();
  // Sends the message to the language object's WMKeyDown / WMKeyUp (or calls the operation).
  win::LRESULT SendKeyMessage(bool down, int32_t key, win::LPARAM flags);
  // The control whose window is `window` among this control and its descendants.
  TWinControl* ChildOwning(win::HWND window) { return FindControl(window); }
  // The windowed children, in order (null when none).
  int32_t ControlCount() const { return controls ? controls->count : 0; }
  TWinControl* ControlAt(int32_t i) const { return static_cast<TWinControl*>((*controls)[i]); }

  TBrush* brush = nullptr;
  int32_t cancel = 0;
  int32_t pressed = 0;
  int32_t look3D = 0;
  int32_t dragDrop = 0;
  int32_t focused = 0;
  int32_t themed = 1;
  TWinControl* focusControl = nullptr;
  win::HWND handle;
  int32_t helpContext = 0;
  OwnedText helpKeyword;
  NativeHook enterHook;
  int32_t parentLook3D = 1;
  win::HWND parentWindow;
  TObject* popupMenu = nullptr;
  TObject* secondMenu = nullptr;
  int32_t showing = 0;
  const char16_t* themeClassName = nullptr;  // the class the theme is opened for, or none
  uint8_t keyNavigation = 0;
  int32_t tabOrder = 0;
  int32_t tabStop = 0;
  win::HTHEME themeHandle;
  int32_t validating = 0;
  TList* controls = nullptr;
  win::WNDPROC previousWndProc = nullptr;
  Event onDragDrop, onEnter, onExit, onKeyDown, onPaint;
  int32_t aligning = 0;  // set on a child while its parent places it
  int32_t alignedChildren = 0;  // children in `controls` whose Align is not none
  bool copyingParentFont_ = false;  // the font change comes from the parent (ParentFont stays on)

 protected:
  static void BrushChangedCallback(void* data, class TGraphic* brush);
  win::LRESULT MouseDown(WinMessage& m, int button, bool doubleClick);
  win::LRESULT MouseUp(WinMessage& m, int button);
  // Passes a mouse message on to an enabled, visible child control under its point; true when passed.
  bool PassToChild(WinMessage& m);
  win::LRESULT CtlColor(WinMessage& m);
};

// The window procedure every control's window is subclassed with.
win::LRESULT CommonWindowProcedure(win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
// The control of a window (its user data), or null.
TWinControl* ControlOfWindow(win::HWND window);

// The parent as a plain control.
inline TControl* ParentControl(const TControl* c) { return c->parent; }

}  // namespace xb::gui
