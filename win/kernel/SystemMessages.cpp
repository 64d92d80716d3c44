// FormatMessage's system texts for the error numbers this layer reports (see Kernel.h), in
// the system's language, Spanish.
#include <cstring>

#include "win/Kernel.h"

namespace win {
namespace {

// Answers an error number with a fixed text copied into the caller's buffer. FormatMessageA
// searches the table from the start, adds a line end and returns the length without the
// terminator. It fills the buffer completely or leaves it untouched, and each failure sets the
// last error and returns 0.
struct Text {
  DWORD code;
  const char* text;
};
// Accented letters are single bytes written as hexadecimal escapes. Such an escape swallows all
// hexadecimal digits after it, so a literal is split where the next letter is one, as in \xF1
// followed by "a".
constexpr Text kTexts[] = {
    {ERROR_SUCCESS, "La operaci\xF3n se complet\xF3 correctamente."},
    {ERROR_FILE_NOT_FOUND, "El sistema no puede encontrar el archivo especificado."},
    {ERROR_ACCESS_DENIED, "Acceso denegado."},
    {ERROR_INVALID_HANDLE, "Controlador no v\xE1lido."},
    {ERROR_NOT_ENOUGH_MEMORY, "No hay suficiente memoria para procesar este comando."},
    {ERROR_INVALID_DATA, "Los datos no son v\xE1lidos."},
    {ERROR_NOT_READY, "El dispositivo no est\xE1 listo."},
    {ERROR_NOT_SUPPORTED, "No se admite la solicitud."},
    {ERROR_PRINT_CANCELLED, "La impresora rechaz\xF3 el trabajo."},
    {ERROR_INVALID_PARAMETER, "El par\xE1metro no es correcto."},
    {ERROR_INSUFFICIENT_BUFFER, "El \xE1rea de datos pasada a una llamada del sistema es demasiado peque\xF1" "a."},
    {ERROR_INVALID_NAME, "El nombre de archivo, directorio o volumen no es v\xE1lido."},
    {ERROR_MOD_NOT_FOUND, "No se puede encontrar el m\xF3" "dulo especificado."},
    {ERROR_PROC_NOT_FOUND, "No se encontr\xF3 el procedimiento especificado."},
    {ERROR_MORE_DATA, "Hay m\xE1s datos disponibles."},
    {ERROR_CANCELLED, "El usuario cancel\xF3 la operaci\xF3n."},
    {ERROR_INVALID_PRINTER_NAME, "El nombre de la impresora no es v\xE1lido."},
    {ERROR_PRINTER_NOT_FOUND, "No se encontr\xF3 la impresora."},
};

}  // namespace

DWORD FormatMessageA(DWORD flags, const void*, DWORD code, DWORD, LPSTR buffer, DWORD size, void*) {
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  for (const Text& t : kTexts)
    if (t.code == code) {
      const size_t n = std::strlen(t.text) + 2;  // the text ends its line, as system texts do
      // "Acceso denegado." has 16 characters, so n is 18 and the buffer needs 19 bytes.
      if (n + 1 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
      }
      std::memcpy(buffer, t.text, n - 2);
      // The third byte copied is the literal's terminator.
      std::memcpy(buffer + n - 2, "\r\n", 3);
      return static_cast<DWORD>(n);
    }
  SetLastError(ERROR_MOD_NOT_FOUND);  // no text for that number
  return 0;
}

}  // namespace win
