// Conversions between code page 1252 (the run time's single-byte text), UTF-8 and UTF-16,
// used only where text leaves or enters the program (display, message boxes, keyboard).
#pragma once

#include <string>
#include <string_view>

namespace win {

char32_t UnicodeFromCp1252(unsigned char c);
// -1 when the character has no code-page-1252 form.
int Cp1252FromUnicode(char32_t c);
std::string Utf8FromCp1252(std::string_view text);
// Characters without a code-page-1252 form become '?'; malformed UTF-8 bytes too.
std::string Cp1252FromUtf8(std::string_view text);
std::string Utf8FromUtf16(std::u16string_view text);
void AppendUtf8(std::string& out, char32_t c);

}  // namespace win
