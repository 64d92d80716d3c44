// Dropping files on windows: a window that accepts files (DragAcceptFiles) receives
// WM_DROPFILES with a drop handle naming the files (code page 1252) and the drop point.
// Drops come from the injection interface (headless::DropFiles); the X11 backend does not
// take part in the desktop's drag-and-drop protocol yet.
#pragma once

#include <string>
#include <vector>

#include "win/Types.h"

namespace win {

void DragAcceptFiles(HWND hwnd, BOOL accept);
// index 0xFFFFFFFF answers the number of files; a null buffer answers the length of a name.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size);
inline UINT DragQueryFile(HDROP d, UINT i, LPSTR b, UINT s) { return DragQueryFileA(d, i, b, s); }
// The drop point in client coordinates of the window; TRUE when it lies in the client area.
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);

// Delivers a drop at a screen point to the deepest window there that accepts files, or to its
// nearest ancestor that does; false when none does. (Used by the injection interface.)
bool DeliverDrop(POINT screen, const std::vector<std::string>& files);

}  // namespace win
