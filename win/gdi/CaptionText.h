// What GDI draws for the window manager (caption titles); installed when the window manager
// starts.
#pragma once

namespace win::gdi {
void InstallPainters();
}
