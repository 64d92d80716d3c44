// The component library's error messages and their raising.
#include "gui/base/GuiError.h"

#include <cstdio>

#include "lang/error/Errors.h"
#include "vm/ErrorRecord.h"
#include "vm/Registers.h"

namespace xb::gui {
namespace {

uint8_t language = 1;

struct Message {
  int number;
  const char* spanish;  // a message that names something: the prefix ...
  const char* english;
  const char* spanishSuffix;  // ... and the suffix; null for plain messages
  const char* englishSuffix;
};

// Code page 1252 texts (\xE1 a acute, \xE9 e acute, \xED i acute, \xF3 o acute, \xFA u acute).
constexpr Message kMessages[] = {
    {kErrMenuInUse, "El men\xFA ya est\xE1 usado en otro formulario.", "The menu is used by other form.", nullptr, nullptr},
    {kErrNamedMenuInUse, "El men\xFA '", "The menu '", " ' ya est\xE1 usado en otro formulario.", " ' is used by other form."},
    {kErrComponentExists, "Ya existe un componente llamado '", "Already exists a component named '", " '", " '"},
    {kErrNoParentWindow, "El control no tiene ventana padre.", "The control don't have parent window.", nullptr, nullptr},
    {kErrNamedNoParent, "El control '", "The control '", " ' no tiene ventana padre.", " ' don't have parent window."},
    {kErrNoMdiForm, "No hay formularios MDI activos.", "No MDI forms are currently active.", nullptr, nullptr},
    {kErrRegisterClass, "No se puede registrar la clase '", "Cannot register class '", " '.", " '."},
    {kErrCreateWindow, "No se puede crear la ventana de la clase '", "Cannot create window from class '", " '.", " '."},
    {kErrInvalidObject, "No es un objeto v\xE1lido.", "It is not a valid object.", nullptr, nullptr},
};
constexpr Message kOther = {0, "Error indeterminado.", "Indeterminate error.", nullptr, nullptr};

}  // namespace

uint8_t MessageLanguage() { return language; }
void SetMessageLanguage(uint8_t value) { language = value; }

void GuiErrorMessage(int number, std::string_view name, char* out, size_t size) {
  if (number == kErrArgument || number == kErrRange) {  // the generic texts, Spanish always
    std::snprintf(out, size, "%s", ErrorText(static_cast<unsigned>(number)));
    return;
  }
  const Message* m = &kOther;
  for (const Message& candidate : kMessages)
    if (candidate.number == number) m = &candidate;
  const bool spanish = language == 1;
  const char* text = spanish ? m->spanish : m->english;
  const char* suffix = spanish ? m->spanishSuffix : m->englishSuffix;
  if (suffix)
    std::snprintf(out, size, "%s%.*s%s", text, static_cast<int>(name.size()), name.data(), suffix);
  else
    std::snprintf(out, size, "%s", text);
}

uint16_t RaiseGuiError(int number, std::string_view name, uint16_t severity) {
  if (CallStatus == 0xFFFF) return 0xFFFF;  // a BREAK is unwinding: no error block runs now
  char description[512];
  GuiErrorMessage(number, name, description, sizeof description);
  ErrorRecord record{};
  record.severity = severity;
  record.subcode = static_cast<uint16_t>(6000 + number);
  record.flags = kCanDefault;
  record.subsystem = "GUI";
  record.description = description;
  const uint16_t status = ErrorLaunch(record);
  return status == 0xFFFF ? status : 0;
}

}  // namespace xb::gui
