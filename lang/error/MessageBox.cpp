// The message-box hook and its headless stand-in.
#include "lang/error/MessageBox.h"

#include <cstdio>
#include <cstring>

#include "base/Cp1252.h"

namespace xb {

MessageBoxFunction MessageBoxHook = &MessageBoxHeadless;

// The style is ignored here. Both strings are measured with strlen, so neither may be null, and
// the converted pieces go straight to stderr without a buffer limiting their length.
void MessageBoxHeadless(const char* caption, const char* text, uint32_t) {
  auto toStderr = [](const char* bytes, size_t n) { std::fwrite(bytes, 1, n, stderr); };
  Cp1252ToUtf8Pieces(caption, std::strlen(caption), toStderr);
  std::fputs(": ", stderr);
  Cp1252ToUtf8Pieces(text, std::strlen(text), toStderr);
  std::fputc('\n', stderr);
}

}  // namespace xb
