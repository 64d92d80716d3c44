// Cursors and icons: the standard system cursors and icons, the current cursor, and the seam
// through which the resource code adds cursors and icons of the program's own module.
#pragma once

#include <memory>

#include "win/Types.h"

namespace win {

class Surface;

inline constexpr ResName IDC_ARROW = MAKEINTRESOURCEA(32512);
inline constexpr ResName IDC_IBEAM = MAKEINTRESOURCEA(32513);
inline constexpr ResName IDC_WAIT = MAKEINTRESOURCEA(32514);
inline constexpr ResName IDC_CROSS = MAKEINTRESOURCEA(32515);
inline constexpr ResName IDC_UPARROW = MAKEINTRESOURCEA(32516);
inline constexpr ResName IDC_SIZE = MAKEINTRESOURCEA(32640);
inline constexpr ResName IDC_ICON = MAKEINTRESOURCEA(32641);
inline constexpr ResName IDC_SIZENWSE = MAKEINTRESOURCEA(32642);
inline constexpr ResName IDC_SIZENESW = MAKEINTRESOURCEA(32643);
inline constexpr ResName IDC_SIZEWE = MAKEINTRESOURCEA(32644);
inline constexpr ResName IDC_SIZENS = MAKEINTRESOURCEA(32645);
inline constexpr ResName IDC_SIZEALL = MAKEINTRESOURCEA(32646);
inline constexpr ResName IDC_NO = MAKEINTRESOURCEA(32648);
inline constexpr ResName IDC_HAND = MAKEINTRESOURCEA(32649);
inline constexpr ResName IDC_APPSTARTING = MAKEINTRESOURCEA(32650);
inline constexpr ResName IDC_HELP = MAKEINTRESOURCEA(32651);

inline constexpr ResName IDI_APPLICATION = MAKEINTRESOURCEA(32512);
inline constexpr ResName IDI_HAND = MAKEINTRESOURCEA(32513);
inline constexpr ResName IDI_ERROR = MAKEINTRESOURCEA(32513);
inline constexpr ResName IDI_QUESTION = MAKEINTRESOURCEA(32514);
inline constexpr ResName IDI_EXCLAMATION = MAKEINTRESOURCEA(32515);
inline constexpr ResName IDI_WARNING = MAKEINTRESOURCEA(32515);
inline constexpr ResName IDI_ASTERISK = MAKEINTRESOURCEA(32516);
inline constexpr ResName IDI_INFORMATION = MAKEINTRESOURCEA(32516);
inline constexpr ResName IDI_WINLOGO = MAKEINTRESOURCEA(32517);

// With a null instance: the system cursor of that number (null for an unknown one). With an
// instance: the program's own cursor, found through the resource loader (null without one).
HCURSOR LoadCursorA(HINSTANCE instance, ResName name);
HICON LoadIconA(HINSTANCE instance, ResName name);
inline HCURSOR LoadCursor(HINSTANCE i, ResName n) { return LoadCursorA(i, n); }
inline HICON LoadIcon(HINSTANCE i, ResName n) { return LoadIconA(i, n); }
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int ShowCursor(BOOL show);
BOOL DestroyCursor(HCURSOR cursor);
BOOL DestroyIcon(HICON icon);

// What a cursor or icon handle stands for: its colour picture (alpha in the top byte) and
// mask (0xFFFFFF where the background shows), a system one also its number. System and shared
// ones (LoadIcon, LoadCursor, LoadImage with LR_SHARED) outlive DestroyIcon.
struct IconImage {
  bool isIcon = false;
  WORD systemId = 0;  // the IDC_/IDI_ number, 0 for the program's own
  bool shared = false;
  POINT hotspot;
  std::shared_ptr<Surface> color;
  std::shared_ptr<Surface> mask;
};
HICON CreateIconFromImage(IconImage image);
const IconImage* IconImageOf(HICON icon);
// Frees a shared icon or cursor (which DestroyIcon leaves alive): for the resource tables,
// when a table of the program's resources is unregistered.
void FreeSharedIcon(HICON icon);

// The resource code installs this to resolve LoadCursor / LoadIcon with an instance.
using IconResourceLoader = HICON (*)(HINSTANCE instance, ResName name, bool isIcon);
void SetIconResourceLoader(IconResourceLoader loader);

}  // namespace win
