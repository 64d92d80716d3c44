// TApplication: the message loop, the hidden application window that stands for the program,
// the main form, hints and their timer, help, themes, the program's identity (executable,
// title, icon, command line) and the language of the library's messages. One per program.
#pragma once

#include <cstdint>

#include "gui/base/Component.h"
#include "gui/base/Event.h"
#include "gui/base/OwnedText.h"
#include "win/Types.h"
#include "win/User.h"

namespace xb::gui {

class TForm;
class TIcon;
class TFont;
class TTimer;
class THintWindow;
class TControl;
class TWinControl;

class TApplication : public TComponent {
 public:
  static constexpr const char* kClassName = "TApplication";
  void Init(TObject* owner) override;
  void Cleanup() override;
  void RegisterMessages(uint16_t handle) override;

  // The loop: one message, or idle when there is none. Returns false when the application
  // is terminated or the running code is being abandoned (a BREAK in an event).
  bool ProcessOneMessage();
  void Idle();
  void Run();
  void ProcessMessages();
  void Terminate() { terminated = 1; }
  void Minimize();
  void Restore();
  void CreateForm(const Item& form, Item& variable);
  // Hints.
  void SetHintText(std::string_view text);
  void CancelHint();
  void ShowHintNow();
  void SetShowHint(bool on);
  // Shows or hides the application window by whether a form of the screen is visible.
  void UpdateWindowVisibility();
  // The mouse tracking of the idle step.
  void TrackMouse();
  // Help requests: the event asked, then the help file.
  void Help(unsigned command, uintptr_t data);
  void SetTitle(std::string_view title);

  win::HWND window;
  char exePath[4096] = {};
  TList* libraries = nullptr;
  TList* disabledWindows = nullptr;
  int32_t active = 0;
  win::HWND currentDialog;
  win::UINT findReplaceMessage = 0;
  int32_t hintColor = ~24;
  Item* hintText = nullptr;
  int32_t hintPause = 500;
  TTimer* hintTimer = nullptr;
  THintWindow* hintWindow = nullptr;
  int32_t showHint = 0;
  TIcon* icon = nullptr;
  uint32_t osMajor = 0, osMinor = 0, osPlatform = 0, osProductType = 0;
  TForm* mainForm = nullptr;
  uint8_t priority = 0;
  int32_t showMainForm = 1;
  int32_t terminated = 0;
  int32_t running = 0;
  int32_t useThemes = 0;
  OwnedText title;
  OwnedText helpFile;
  int32_t helpUsed = 0;
  TFont* defaultFont = nullptr;
  Event onActivate, onDeactivate, onHelp, onMinimize, onRestore, onShowHint;

 private:
  static void IconChanged(void* data, class TGraphic* icon);
  static void HintTimerFired(void* data);
  bool FinishHeadlessRun();
};

// Whether the program runs without a display (the headless backend): nobody can interact
// with it, so its message loops end once nothing is pending.
bool WithoutDisplay();

// The program's application object, or null before it is created.
TApplication* Application();
// The TAPPLICATION class function: the same object on every call after the first.
void ApplicationClassFunction();

}  // namespace xb::gui
