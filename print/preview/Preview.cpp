// TPreview and TPreviewPanel (see Preview.h).
#include "print/preview/Preview.h"

#include <cstdlib>

#include "gui/base/Binding.h"
#include "gui/base/Properties.h"
#include "lang/error/Errors.h"
#include "print/printer/Printer.h"
#include "vm/Native.h"
#include "win/Gdi.h"
#include "win/Keys.h"
#include "win/Messages.h"
#include "win/Paint.h"
#include "win/ScrollBar.h"
#include "win/Styles.h"

namespace xb::print {
namespace {

using namespace win;

// A press that moved further than this is a drag, not a click.
constexpr int kClickSlop = 4;
// The page number the panel shows while the layout changes: beyond any page, so it paints
// nothing.
constexpr int32_t kNoPage = 0x7FFFFFFF;

}  // namespace

void PreviewClassFunction() { gui::ClassFunction<TPreview>(); }
void PreviewPanelClassFunction() { gui::ClassFunction<TPreviewPanel>(); }

// ---- the panel ----

void TPreviewPanel::Init(gui::TObject* owner) {
  TWinControl::Init(owner);
  nativeName = kClassName;
  parentColor = 0;
  SetBrushColor(0xFFFFFF);
  page = 1;
}

void TPreviewPanel::CreateParams(gui::CreateParams& p) {
  TWinControl::CreateParams(p);
  p.style |= WS_BORDER;
  // With these styles Windows repaints the whole window whenever its width or height changes.
  // Without them, code that changes the picture, such as ChangeZoom and ShowFirstPage, has to
  // invalidate the panel itself.
  p.windowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TPreviewPanel::Paint(HDC dc) {
  const TPrinter* printer = preview ? preview->printer : nullptr;
  // The upper limit also stops kNoPage, which ChangeZoom sets while it moves the panel. A preview
  // that has been cleaned up has a null printer and paints nothing either.
  if (!printer || page < 1 || page > printer->PageCount()) return;
  RECT client;
  ::win::GetClientRect(handle, &client);
  // The mode has to be set before the two extents, which GDI ignores in its fixed-scale modes.
  // Page units are stretched over the client area, so the panel's size alone sets the scale: a
  // page 2000 units wide in a client 400 pixels wide puts 5 units on a pixel.
  const int previous = SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, printer->pageWidthUnits, printer->pageHeightUnits, nullptr);
  SetViewportExtEx(dc, client.right, client.bottom, nullptr);
  const RECT all{0, 0, printer->pageWidthUnits, printer->pageHeightUnits};
  // Pages are counted from 1 here and from 0 in the printer. The rectangle is in page units, since
  // the mapping above is in force.
  PlayEnhMetaFile(dc, printer->Page(page - 1), &all);
  SetMapMode(dc, previous);
}

// ---- the preview ----

void TPreview::Init(gui::TObject* owner) {
  TWinControl::Init(owner);
  nativeName = kClassName;
  width = 146, height = 150;
  parentColor = 0;
  SetBrushColor(0xC0C0C0);
  zoom = 1;
  // Scroll positions count from 1, matching the nMin that UpdateScrollBars gives both bars.
  hPos = vPos = 1;
  panel = gui::NewNative<TPreviewPanel>();
  gui::InitNative(panel, this);
  panel->preview = this;
  // Each hook carries this preview as its data pointer, and the static Panel functions cast it
  // back; the mouse acts on the panel, but the scrolling and zooming state lives here.
  panel->mouseDownHook = gui::NativeHook{&PanelMouseDown, this};
  panel->mouseMoveHook = gui::NativeHook{&PanelMouseMove, this};
  panel->wheelHook = gui::NativeHook{&PanelWheel, this};
  panel->clickHooks[0] = gui::NativeHook{&PanelZoomIn, this};
  panel->clickHooks[1] = gui::NativeHook{&PanelZoomOut, this};
  for (gui::TWinControl** shadow : {&rightShadow, &bottomShadow}) {
    *shadow = gui::NewNative<gui::TWinControl>();
    gui::InitNative(*shadow, this);
    (*shadow)->parentColor = 0;
    (*shadow)->SetBrushColor(0);
  }
  printer = ProgramPrinter();
  // Paired with DetachPreview in Cleanup.
  if (printer) printer->AttachPreview(this);
}

void TPreview::Cleanup() {
  onPageChanged.Release();
  onZoomChanged.Release();
  // The stored pointer is compared before it is used, so a printer that is no longer the program's
  // is not called. Pages makes the same test and answers 0.
  if (printer && ProgramPrinter() == printer) printer->DetachPreview(this);
  // The pointers are cleared before the base clean-up, so Layout, ShowPage and SetZoom return at
  // their panel test if they are reached while it runs.
  printer = nullptr;
  panel = nullptr;  // owned components: freed by TComponent's clean-up
  rightShadow = bottomShadow = nullptr;
  TWinControl::Cleanup();
}

void TPreview::CreateParams(gui::CreateParams& p) {
  TWinControl::CreateParams(p);
  p.style |= WS_HSCROLL | WS_VSCROLL;
  p.windowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

int32_t TPreview::Pages() const { return printer && ProgramPrinter() == printer ? printer->PageCount() : 0; }

// Places the panel, its shadows and the scroll bars from zoom, client size, page size and scroll
// positions. Code that changes one of these calls it afterwards.
void TPreview::Layout() {
  if (!panel) return;
  // Until the window exists, the control's own width and height stand in for the client area.
  RECT client{0, 0, width, height};
  if (handle) ::win::GetClientRect(handle, &client);
  const int32_t pageW = printer ? printer->pageWidthUnits : 0, pageH = printer ? printer->pageHeightUnits : 0;
  layout = LayOutPreview(zoom, client.right, client.bottom, pageW, pageH, hPos, vPos);
  // The positions that come back replace the requested ones and may differ from them. ScrollBy
  // relies on this when it adds pixels without a limit check, and PanelMouseMove when it measures
  // how far the view really went.
  hPos = layout.hPos, vPos = layout.vPos;
  const PreviewLayout& l = layout;
  panel->SetBounds(l.panelX, l.panelY, l.panelW, l.panelH);
  // The shadows are shifted down and right by their own thickness. For a panel at 10,10 of 200 by
  // 300 with shadow 4, the right one covers x 210-214 and y 14-314, the bottom one x 14-214 and y
  // 310-314, so they meet in the corner.
  rightShadow->SetBounds(l.panelX + l.panelW, l.panelY + l.shadow, l.shadow, l.panelH);
  bottomShadow->SetBounds(l.panelX + l.shadow, l.panelY + l.panelH, l.panelW, l.shadow);
  UpdateScrollBars();
}

void TPreview::UpdateScrollBars() {
  if (!handle) return;
  RECT client;
  ::win::GetClientRect(handle, &client);
  const int32_t ranges[2] = {layout.rangeX, layout.rangeY};
  const int32_t pages[2] = {client.right, client.bottom};
  const int32_t positions[2] = {hPos, vPos};
  for (int bar = 0; bar < 2; ++bar) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 1;
    // Range and page size together set how far the thumb goes: with a range of 1 to 900 and a page
    // of 300, its last position is 601. When the page covers the whole range, Windows hides the
    // bar.
    info.nMax = ranges[bar];
    info.nPage = static_cast<UINT>(std::max(0, pages[bar]));
    info.nPos = positions[bar];
    SetScrollInfo(handle, bar == 0 ? SB_HORZ : SB_VERT, &info, TRUE);
  }
}

void TPreview::ShowPage(int32_t n) {
  // Numbers out of range are ignored without an event, so callers such as KeyDown may pass one
  // page too few or too many. Without a printer Pages is 0 and no number passes.
  if (!panel || n < 1 || n > Pages()) return;
  panel->page = n;
  panel->Invalidate(false);
  // Fired last, when the new number is already in place for a handler that reads Page. It also
  // fires when n is the page already shown.
  onPageChanged.Fire(this);
}

// The caller must have checked that panel is not null, as SetZoom does.
void TPreview::ChangeZoom(int mode) {
  const int32_t shown = panel->page;
  // Moving and resizing the panel can make it paint; with this number Paint returns at once, and
  // the page is drawn after the layout is complete.
  panel->page = kNoPage;
  zoom = static_cast<uint8_t>(mode);
  Layout();
  panel->page = shown;
  panel->Invalidate(false);
}

void TPreview::SetZoom(int mode) {
  // Choosing the current mode again neither lays out nor fires OnZoomChanged.
  if (mode == zoom || !panel) return;
  ChangeZoom(mode);
  onZoomChanged.Fire(this);
}

void TPreview::ZoomIn() {
  // The modes run from 0, the whole page, to 2, the largest; at either end the zoom calls do
  // nothing.
  if (zoom < 2) SetZoom(zoom + 1);
}

void TPreview::ZoomOut() {
  if (zoom > 0) SetZoom(zoom - 1);
}

// Goes back to page 1 and the top left corner but keeps the zoom. Unlike ShowPage it does not fire
// OnPageChanged.
void TPreview::ShowFirstPage() {
  hPos = vPos = 1;
  Layout();
  if (panel) {
    panel->page = 1;
    panel->Invalidate(false);
  }
}

LRESULT TPreview::WMSize(gui::WinMessage& m) {
  // The base handler may lead to this preview being destroyed; the watch tells whether its members
  // may still be used, and the result is kept in a local.
  gui::Watch self(this);
  const LRESULT r = TWinControl::WMSize(m);
  if (self.alive()) Layout();
  return r;
}

void TPreview::Scroll(int axis, int code, int32_t track) {
  RECT client{0, 0, width, height};
  if (handle) ::win::GetClientRect(handle, &client);
  int32_t& position = axis == 0 ? hPos : vPos;
  const int32_t size = axis == 0 ? client.right : client.bottom;
  const int32_t panelEnd = axis == 0 ? layout.panelX + layout.panelW : layout.panelY + layout.panelH;
  // The codes are those of the Windows scroll bar messages: 0 and 1 step a line back or forward, 2
  // and 3 a page. The track value is the thumb position taken from the message.
  const int32_t next = ScrollPosition(code, position, zoom, size, panelEnd, axis == 0 ? layout.rangeX : layout.rangeY, track);
  if (next == position) return;
  // The reference writes straight into hPos or vPos, which Layout then reads and may correct.
  position = next;
  Layout();
}

void TPreview::ScrollBy(int axis, int32_t pixels) {
  if (zoom == 0 || pixels == 0) return;  // the whole page does not scroll
  RECT client{0, 0, width, height};
  if (handle) ::win::GetClientRect(handle, &client);
  int32_t& position = axis == 0 ? hPos : vPos;
  position += pixels;
  Layout();
}

LRESULT TPreview::WMHScroll(gui::WinMessage& m) {
  // The low word is the scroll code and the high word the thumb position, read as a signed 16-bit
  // number: 0xFFFF becomes -1.
  Scroll(0, LOWORD(static_cast<DWORD>(m.wParam)), static_cast<int16_t>(HIWORD(static_cast<DWORD>(m.wParam))));
  return 0;
}

LRESULT TPreview::WMVScroll(gui::WinMessage& m) {
  Scroll(1, LOWORD(static_cast<DWORD>(m.wParam)), static_cast<int16_t>(HIWORD(static_cast<DWORD>(m.wParam))));
  return 0;
}

LRESULT TPreview::KeyDown(int32_t key, LPARAM flags) {
  const int32_t shown = panel ? panel->page : 1;
  switch (key) {
    // On the first page this asks for page 0, which ShowPage ignores; the key still counts as
    // handled.
    case VK_PRIOR: ShowPage(shown - 1); return 0;
    case VK_NEXT: ShowPage(shown + 1); return 0;
    case VK_END: ShowPage(Pages()); return 0;
    case VK_HOME: ShowPage(1); return 0;
    // The arrow keys send the same line codes as the scroll bar arrows, so keyboard and bars move
    // the view alike.
    case VK_LEFT: Scroll(0, 0, 0); return 0;
    case VK_RIGHT: Scroll(0, 1, 0); return 0;
    case VK_UP: Scroll(1, 0, 0); return 0;
    case VK_DOWN: Scroll(1, 1, 0); return 0;
    default: return TWinControl::KeyDown(key, flags);
  }
}

// ---- the panel's mouse ----

void TPreview::PanelMouseDown(void* data, gui::TControl*, int x, int y, int button) {
  auto* p = static_cast<TPreview*>(data);
  // Two points are kept: pressedAt stays where the button went down, while dragFrom moves on with
  // every step of a drag.
  p->panel->pressedAt = p->panel->dragFrom = POINT{x, y};
  p->panel->button = button;
  p->panel->dragged = false;
}

// Dragging moves the view with the cursor: the page follows the hand.
void TPreview::PanelMouseMove(void* data, gui::TControl*, int x, int y, int button) {
  auto* p = static_cast<TPreview*>(data);
  TPreviewPanel* panel = p->panel;
  if (!button) return;
  if (std::abs(x - panel->pressedAt.x) > kClickSlop || std::abs(y - panel->pressedAt.y) > kClickSlop) panel->dragged = true;
  // The difference is taken backwards because the page follows the hand: moving the cursor 10
  // pixels right gives dx = -10 and lowers hPos.
  const int32_t dx = panel->dragFrom.x - x, dy = panel->dragFrom.y - y;
  // the panel moves under the cursor: its coordinates move by what the view scrolled
  const int32_t beforeH = p->hPos, beforeV = p->vPos;
  p->ScrollBy(0, dx);
  p->ScrollBy(1, dy);
  // Pressed at x 100 and moved to 90, dx is 10. If hPos rises by 10, the panel shifts 10 to the
  // left and the resting cursor is at panel x 100 again, which is 90 + 10. At the edge hPos stays
  // and dragFrom becomes 90.
  panel->dragFrom = POINT{x + (p->hPos - beforeH), y + (p->vPos - beforeV)};
}

void TPreview::PanelWheel(void* data, gui::TControl*, int up, int amount, int) {
  auto* p = static_cast<TPreview*>(data);
  // An amount up to 1 scrolls one line step and 2 scrolls four. Any larger amount gives 0, which
  // stands for a page step below.
  const int steps = amount <= 1 ? 1 : amount == 2 ? 4 : 0;
  const int code = up ? 0 : 1;
  if (steps == 0) {
    p->Scroll(1, up ? 2 : 3, 0);
    return;
  }
  for (int i = 0; i < steps; ++i) p->Scroll(1, code, 0);
}

void TPreview::PanelZoomIn(void* data, gui::TControl*, int, int, int) {
  auto* p = static_cast<TPreview*>(data);
  // The click hook passes on no button or movement that is read here; both come from what the
  // press and move hooks stored in the panel.
  if (p->panel->button == 1 && !p->panel->dragged) p->ZoomIn();
}

void TPreview::PanelZoomOut(void* data, gui::TControl*, int, int, int) {
  auto* p = static_cast<TPreview*>(data);
  if (p->panel->button == 2 && !p->panel->dragged) p->ZoomOut();
}

// ---- messages ----

namespace {

using gui::SelfAs;

void GetPage() {
  if (auto* p = SelfAs<TPreview>()) RetLong(p->panel ? p->panel->page : 1);
}
void SetPage() {
  auto* p = SelfAs<TPreview>();
  int32_t n;
  if (!p || !gui::NumberArg(1, n)) return;
  // ShowPage may refuse the number, but the argument is returned in either case.
  p->ShowPage(n);
  gui::ReturnArgument();
}
void GetPages() {
  if (auto* p = SelfAs<TPreview>()) RetLong(p->Pages());
}
// Makes one parameterless handler per zoom mode, since the message table holds plain function
// pointers.
template <int Mode>
void View() {
  if (auto* p = SelfAs<TPreview>()) p->SetZoom(Mode);
}

}  // namespace

void TPreview::RegisterMessages(uint16_t handle) {
  TWinControl::RegisterMessages(handle);
  // A leading underscore marks the assigning half of a property. Zoom is read-only here: scripts
  // change it through the three View messages, which go through SetZoom and so lay out again and
  // fire the event.
  gui::AddMessages(handle, {
                               {"Page", &GetPage},
                               {"_Page", &SetPage},
                               {"Pages", &GetPages},
                               {"_Pages", &PropertyReadOnly},
                               {"Zoom", &gui::GetNumber<&TPreview::zoom>},
                               {"_Zoom", &PropertyReadOnly},
                               {"ViewFullSize", &View<0>},
                               {"ViewNormal", &View<1>},
                               {"ViewZoom", &View<2>},
                               {"OnPageChanged", &gui::GetEvent<&TPreview::onPageChanged>},
                               {"_OnPageChanged", &gui::SetEvent<&TPreview::onPageChanged>},
                               {"OnZoomChanged", &gui::GetEvent<&TPreview::onZoomChanged>},
                               {"_OnZoomChanged", &gui::SetEvent<&TPreview::onZoomChanged>},
                           });
}

}  // namespace xb::print
