// The component library's errors: numbered messages in Spanish and English, raised through
// the error system with subsystem "GUI" and subcode 6000 + number.
#pragma once

#include <cstdint>
#include <string_view>

namespace xb::gui {

enum GuiErrorNumber : int {
  kErrArgument = 1,        // an argument of the wrong type
  kErrRange = 2,           // a list index out of range
  kErrMenuInUse = 3,       // a menu another form owns
  kErrNamedMenuInUse = 4,
  kErrComponentExists = 5,
  kErrNoParentWindow = 7,  // a child window without a parent window
  kErrNamedNoParent = 8,
  kErrNoMdiForm = 9,       // an MDI child without an MDI frame
  kErrRegisterClass = 10,  // RegisterClass failed (name)
  kErrCreateWindow = 20,   // CreateWindowEx failed (name)
  kErrInvalidObject = 21,  // not a live native-class object
};

// The language of the messages: 1 Spanish (the start value), anything else English. It is
// TApplication's `Language`.
uint8_t MessageLanguage();
void SetMessageLanguage(uint8_t language);

// The message of a number in the current language; numbers whose message names something
// embed `name` between their prefix and suffix. Code page 1252.
void GuiErrorMessage(int number, std::string_view name, char* out, size_t size);

// Raises the error (severity 2; the error block may take the default, which abandons the
// operation). Returns the error system's status: 0 go on, 0xFFFF abandoned (the caller
// returns at once).
uint16_t RaiseGuiError(int number, std::string_view name = {}, uint16_t severity = 2);

}  // namespace xb::gui
