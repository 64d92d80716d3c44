// TEdit: the system "Edit" class as an entry field for a typed value of the language (a
// string, a number, a date or a logical). Its Caption is that value; every keystroke that
// would change the text goes through the picture engine (EditPicture.h); the text is
// formatted with TRANSFORM and turned back into the value after every change; numbers show
// their display mask when the field is not focused; leaving the field is refused while a
// date is invalid.
#pragma once

#include <cstdint>

#include "gui/controls/EditPicture.h"
#include "gui/window/WinControl.h"

namespace xb::gui {

class TEdit : public TWinControl {
 public:
  static constexpr const char* kClassName = "TEdit";
  void Init(TObject* owner) override;
  void Cleanup() override;
  void RegisterMessages(uint16_t handle) override;
  void CreateParams(gui::CreateParams& params) override;
  void CreateWnd() override;
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
  void FontChanged() override;
  void LeavingByKey() override;
  bool CanExit() override;
  win::LRESULT KeyDown(int32_t key, win::LPARAM flags) override;
  win::LRESULT WMChar(WinMessage& m) override;
  win::LRESULT WMCut(WinMessage& m) override;
  win::LRESULT WMPaste(WinMessage& m) override;
  win::LRESULT WMSetFocus(WinMessage& m) override;
  win::LRESULT WMKillFocus(WinMessage& m) override;
  win::LRESULT WMLButtonDown(WinMessage& m) override;

  // The value (Caption): stored, the picture parsed again for its type, shown; then the
  // change step (unless the form is applying a show or hide).
  void SetValue(const Item& value);
  void SetPicture(std::string_view picture);
  // Shows the value in the window (focused: with the editing mask).
  void Display();
  // The value from the window's text.
  void CommitText();
  // Commit, the change hook, OnChange.
  void ChangeStep();
  // One character through the picture engine.
  void Keystroke(int c);
  void MeasureLineHeight();
  void SetAlignment(int32_t value);
  void SetBorderStyle(int32_t value);
  void SetAutoSize(bool on);
  void SetReadOnly(bool on);
  void SetMargins(int32_t leftMargin, int32_t rightMargin);
  void SetPasswordChar(char c);
  void SelectAll();

  uint8_t alignment = 0;
  int32_t autoSelect = 1;
  int32_t autoSize = 1;
  uint8_t borderStyle = 1;
  int32_t leftMargin = 0;
  EditPicture picture;  // the masks and the function letters parsed from pictureText
  uint8_t passwordChar = 0;
  Item* pictureText = nullptr;  // held: the picture as given
  int32_t lineHeight = 0;
  int32_t readOnly = 0;
  int32_t rightMargin = 0;
  Item* value = nullptr;  // held
  NativeHook changeHook, keyHook;
  Event onChange;

 private:
  void SetWindowText(std::string_view text);
  void WindowText(TextBuffer& out);
  bool FocusedNow() const;
};

}  // namespace xb::gui
