// The message box of the error output, as a hook.
//
// The language services sit below the platform layer, so they show boxes through this hook.
// Until the GUI layer installs one that shows a real system-modal box (and waits for the
// user), the headless stand-in writes caption and text to standard error.
#pragma once

#include <cstdint>

namespace xb {

// Caption and text are NUL-terminated code page 1252 text; style holds Win32 MB_* bits.
using MessageBoxFunction = void (*)(const char* caption, const char* text, uint32_t style);

// MB_ICONHAND | MB_SYSTEMMODAL: the style of every box of the error output.
inline constexpr uint32_t kErrorBoxStyle = 0x0010 | 0x1000;

extern MessageBoxFunction MessageBoxHook;

// The headless stand-in: "caption: text" and a line feed on standard error, in UTF-8.
void MessageBoxHeadless(const char* caption, const char* text, uint32_t style);

}  // namespace xb
