// THintWindow.
#include "gui/forms/HintWindow.h"

#include "gui/forms/Application.h"
#include "gui/forms/Screen.h"
#include "win/Gdi.h"
#include "win/SystemMetrics.h"
#include "gui/window/Caption.h"
#include "win/Text.h"

namespace xb::gui {

// Sets up and paints the pop-up that shows its caption as a hint: it starts hidden, is created as
// a top-level tool window, and draws the text word-wrapped on each paint.
void THintWindow::Init(TObject* owner) {
  TWinControl::Init(owner);
  nativeName = "THintWindow";
  visible = 0;
}

void THintWindow::CreateParams(gui::CreateParams& p) {
  TWinControl::CreateParams(p);
  // Assigned, not combined, so no child style from the base class remains to conflict with
  // WS_POPUP and the null parent.
  p.style = win::WS_POPUP | win::WS_BORDER;
  p.exStyle = win::WS_EX_TOOLWINDOW;
  p.parentWindow = {};
  p.windowClass.style |= win::CS_SAVEBITS | win::CS_DROPSHADOW;
}

void THintWindow::Paint(win::HDC dc) {
  const CaptionText caption(*this);
  win::RECT r;
  win::GetClientRect(handle, &r);
  r.left += 3;
  r.top += 3;
  // RestoreDC below undoes the colour, mode and font, so the screen's shared font does not stay
  // selected.
  const int saved = win::SaveDC(dc);
  win::SetTextColor(dc, win::GetSysColor(win::COLOR_INFOTEXT));
  win::SetBkMode(dc, win::TRANSPARENT);
  if (const TScreen* screen = Screen()) win::SelectObject(dc, screen->defaultFont);
  win::DrawTextA(dc, caption.data(), caption.size(), &r, win::DT_NOPREFIX | win::DT_WORDBREAK);
  win::RestoreDC(dc, saved);
}

}  // namespace xb::gui
