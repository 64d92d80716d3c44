// TForm: the top-level window of the library. A windowed control owned by the application
// window, with a border style and border icons, positions and window state, modal display
// with a modal result, the close protocol with its events, the icon, and the tab list of its
// controls with the navigation the keyboard handling uses.
#pragma once

#include <cstdint>

#include "gui/base/List.h"
#include "gui/window/WinControl.h"

namespace xb::gui {

class TIcon;
class TForm;

// The four icons of a form's border; each change recreates the form's window.
class TBorderIcons : public TObject {
 public:
  static constexpr const char* kClassName = "TBorderIcons";
  void Init(TObject* owner) override;
  void RegisterMessages(uint16_t handle) override;
  void Set(int32_t TBorderIcons::*field, bool on);

  TForm* form = nullptr;
  int32_t help = 0;
  int32_t maximize = 1;
  int32_t minimize = 1;
  int32_t systemMenu = 1;
};

// FormState bits.
enum FormStateBit : uint8_t {
  kFormShowing = 0x04,     // a show or hide is being applied
  kFormModal = 0x08,       // running modal
  kFormCloseQuiet = 0x10,  // close without asking OnCloseQuery
  kFormMdiChild = 0x20,    // the window is an MDI child window
};

enum FormBorderStyle : uint8_t { kBorderNone = 0, kBorderSingle, kBorderSizeable, kBorderDialog, kBorderTool, kBorderSizeTool };
enum FormStyleValue : uint8_t { kFormNormal = 0, kFormMdiChildStyle, kFormMdiFrame, kFormStayOnTop };

class TForm : public TWinControl {
 public:
  static constexpr const char* kClassName = "TForm";
  void Init(TObject* owner) override;
  void Cleanup() override;
  void RegisterMessages(uint16_t handle) override;
  void CreateParams(gui::CreateParams& params) override;
  void CreateWnd() override;
  void DestroyWindowHandle() override;
  void ShowingChanged() override;
  void SetVisible(bool visible) override;
  void Look3DChanged() override;
  win::LRESULT Perform(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) override;
  win::LRESULT WMSetFocus(WinMessage& m) override;
  win::LRESULT WMSize(WinMessage& m) override;

  // The close protocol (Close message, WM_CLOSE).
  void Close();
  // Modal display; the result is in modalResult.
  void ShowModal();
  void SetModalResult(int32_t result);
  void SetWindowState(int32_t state);
  void SetBorderStyle(int32_t style);
  void SetFormStyle(int32_t style);
  void SetShowInTaskBar(bool on);
  void SetLook3D(bool on);
  bool Modal() const { return (formState & kFormModal) != 0; }

  // Tab list navigation: a focusable control is visible, enabled, in the tab list, and takes
  // the focus through the SetFocus message.
  TWinControl* FirstFocusable(bool arrows = false) const;
  TWinControl* LastFocusable(bool arrows = false) const;
  TWinControl* NextFocusable(const TWinControl* after, bool wrap, bool arrows = false) const;
  TWinControl* PreviousFocusable(const TWinControl* before, bool wrap, bool arrows = false) const;
  // Moves the focus to `target` (or, when it refuses, the next ones); true when one took it.
  bool FocusFrom(TWinControl* start, bool forward, bool wrap, bool arrows);
  void AddToTabList(TWinControl* c);
  void RemoveFromTabList(TWinControl* c);
  void RenumberTabList(int32_t from = 0);
  // A control that stops being focusable (disabled, hidden) while it is the active control:
  // the focus moves on.
  void ActiveControlLost(TWinControl* c);
  // The accelerator search for Alt+character.
  TWinControl* FindAccelerator(int32_t character);

  int32_t showInTaskBar = 0;
  win::HWND mdiClient;
  win::WNDPROC mdiClientProc = nullptr;
  TWinControl* activeControl = nullptr;
  TBorderIcons* borderIcons = nullptr;
  uint8_t borderStyle = kBorderSizeable;
  uint8_t formState = 0;
  uint8_t formStyle = kFormNormal;
  TIcon* icon = nullptr;
  int32_t maxHeight = 0, maxWidth = 0;
  TObject* menu = nullptr;
  int32_t minHeight = 0, minLeft = 0, minTop = 0, minWidth = 0;
  uint8_t modalResult = 0;
  uint8_t position = 0;
  uint8_t pendingShow = 0;
  TList* tabList = nullptr;
  TList* work1 = nullptr;
  TList* work2 = nullptr;
  uint8_t windowState = 0;
  int32_t activating = 0;  // busy bit of the activation
  Event onClose, onCloseQuery, onCreate, onDestroy, onHelp, onHide, onShow;

 private:
  static void IconChanged(void* data, class TGraphic* icon);
  void SendIcon();
  void PlaceForShow(win::HWND previouslyActive);
};

}  // namespace xb::gui
