// The caret: the blinking mark of the text-insertion point, one per program.
//
// A window creates it when it gets the keyboard focus and destroys it when it loses it. It
// is created hidden; ShowCaret and HideCaret nest (it shows when every HideCaret has been
// matched). It is drawn by inverting its rectangle on the owner's client area and blinks
// with the caret blink time; BeginPaint hides it while the owner paints and EndPaint shows it
// again. Positions are client coordinates of the owner.
#pragma once

#include "win/Types.h"

namespace win {

// bitmap: null for a solid caret (any other bitmap is drawn solid too); width 0 means the
// system border width.
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL ShowCaret(HWND hwnd);  // null: the caret of the calling thread, whoever owns it
BOOL HideCaret(HWND hwnd);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* point);
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT ms);

}  // namespace win
