// TScreen: the display: size and work area, pixels per inch, the installed font families, the
// list of forms (the newest added last, an activated one moved to the front), the active
// form, the table of standard cursors and the default fonts. One per program.
#pragma once

#include <cstdint>

#include "gui/base/List.h"
#include "win/Types.h"

namespace xb::gui {

class TForm;

class TScreen : public TObject {
 public:
  static constexpr const char* kClassName = "TScreen";
  void Init(TObject* owner) override;
  void Cleanup() override;
  void RegisterMessages(uint16_t handle) override;

  // The cursor of a number of the table (an unknown number: the first entry, the arrow).
  win::HCURSOR CursorOf(int32_t number) const;
  void AddForm(TForm* form);
  void RemoveForm(TForm* form);
  void FormActivated(TForm* form);

  TList* cursorNumbers = nullptr;
  TList* cursorHandles = nullptr;
  TStringList* fonts = nullptr;
  TStringList* trueTypeFonts = nullptr;
  TList* forms = nullptr;
  win::HFONT defaultFont;
  win::HFONT menuFont;
  win::HBITMAP checkBoxes;
  int32_t checkWidth = 0, checkHeight = 0;
  uint16_t pixelsPerInch = 96;
  TForm* activeForm = nullptr;
};

// The program's screen object, or null before it is created.
TScreen* Screen();
// The TSCREEN class function: the same object on every call after the first.
void ScreenClassFunction();

}  // namespace xb::gui
