// TWinControl: defaults, ownership of child controls, bounds and alignment, showing, colours
// and the brush, fonts, the tab list and the small operations of the class.
#include "gui/window/WinControl.h"

#include "base/Assert.h"

#include "gui/base/Binding.h"
#include "gui/forms/Form.h"
#include "gui/graphics/Brush.h"
#include "gui/graphics/Font.h"
#include "gui/window/Theme.h"
#include "vm/Native.h"
#include "win/DragDrop.h"
#include "win/Gdi.h"
#include "win/Paint.h"

namespace xb::gui {

// Keeps a control's fields, its platform window and its child controls in step. Property changes
// arrive at the "Changed" methods, which update the window if there is one and pass the change on
// to the children where these follow their parent. UpdateShowing works downwards: it creates the
// window, lets the parent align, handles the children and then shows or hides. HandleNeeded works
// upwards and creates the parents' windows first. Window calls can run event code that destroys
// the control, so methods take a Watch before such calls and ask it before touching the object
// again.
void TWinControl::Init(TObject* owningObject) {
  SetKind(Kind::WinControl);
  TControl::Init(owningObject);
  nativeName = "TWinControl";
  TWinControl* ownerControl =
      owningObject && owningObject->Is(Kind::WinControl) ? static_cast<TWinControl*>(owningObject) : nullptr;
  if (ownerControl && parentColor) color = ownerControl->color;
  brush = NewNative<TBrush>();
  InitNative(brush, nullptr);
  brush->SetColor(color);
  // Registered after SetColor, so the first colour does not run BrushChanged on a control that is
  // still being set up.
  brush->SetChangeCallback(&TWinControl::BrushChangedCallback, this);
  parentLook3D = 1;
  themed = 1;
}

// A control added to a parent that is already shown gets its window at once.
void TWinControl::Initialized() {
  if (parent && parent->showing && visible) UpdateShowing();
}

void TWinControl::Cleanup() {
  helpKeyword.Clear();
  if (handle) DestroyWindowHandle();
  handle = {};
  // The form must not keep a pointer to a control that is going away, so it becomes its own active
  // control.
  if (ownerForm && ownerForm != this && ownerForm->activeControl == this) ownerForm->activeControl = ownerForm;
  if (brush) {
    // Detached before the brush is released, so that no late change can call back into this
    // control.
    brush->SetChangeCallback(nullptr, nullptr);
    FreeNative(brush);
  }
  brush = nullptr;
  for (Event* e : {&onDragDrop, &onEnter, &onExit, &onKeyDown, &onPaint}) e->Release();
  TControl::Cleanup();
  // Tested again after TControl::Cleanup, since RemoveComponent destroys the list and nulls the
  // pointer when the last child leaves.
  if (controls) DestroyNative(controls);
  controls = nullptr;
}

void TWinControl::BrushChangedCallback(void* data, TGraphic*) { static_cast<TWinControl*>(data)->BrushChanged(); }

// ---- children ----

// A form owned by another form is not placed inside it: it stays a window of its own (a
// modal form inside the owner it disables could never be answered).
static bool BecomesChild(const TComponent* c) { return c->Is(Kind::WinControl) && !c->Is(Kind::Form); }

void TWinControl::InsertComponent(TComponent* c) {
  TControl::InsertComponent(c);
  if (!BecomesChild(c)) return;
  // The list exists only while there are children; ControlCount answers 0 for a null list, so
  // loops over the children need no test of their own.
  if (!controls) {
    controls = new TList;
    InitNative(controls, nullptr);
  }
  controls->Add(c);
  TWinControl* child = static_cast<TWinControl*>(c);
  child->parent = this;
  // RemoveComponent takes the child off this count by the `align` it has then, so code that
  // changes `align` of a child already in the list must correct the count as well.
  if (child->align) ++alignedChildren;
}

void TWinControl::RemoveComponent(TComponent* c) {
  if (BecomesChild(c)) {
    TWinControl* child = static_cast<TWinControl*>(c);
    if (child->ownerForm && child->tabOrder) child->ownerForm->RemoveFromTabList(child);
    if (controls) {
      if (child->align) --alignedChildren;
      controls->RemoveUnique(child);
      if (controls->count == 0) {
        DestroyNative(controls);
        controls = nullptr;
      }
    }
    // The remaining children may take up the freed space. While the parent itself is being
    // destroyed, a new layout would only move windows about to go.
    if (!(componentState & kStateDestroying)) AlignControls();
  }
  TControl::RemoveComponent(c);
}

TWinControl* TWinControl::FindControl(win::HWND window) {
  if (handle == window) return this;
  for (int32_t i = 0; i < ControlCount(); ++i)
    if (TWinControl* found = ControlAt(i)->FindControl(window)) return found;
  return nullptr;
}

void TWinControl::GetControls(Item& array) {
  for (int32_t i = 0; i < ControlCount(); ++i) {
    // The array is 1-based: after growing by one, its length is the index of the new last element.
    ArrayGrow(array, 1);
    ArraySet(array, ArrayLen(array), ControlAt(i)->Self());
  }
}

// Searches depth first, in list order, and returns the innermost match. A hidden or disabled child
// is skipped together with everything inside it, unless `allowDisabled` lets the disabled one
// through.
TWinControl* TWinControl::ControlAtPos(win::POINT screen, bool allowDisabled) {
  for (int32_t i = 0; i < ControlCount(); ++i) {
    TWinControl* c = ControlAt(i);
    if (!c->visible || (!c->enabled && !allowDisabled)) continue;
    win::POINT p = screen;
    if (c->handle) {
      win::RECT r;
      win::GetWindowRect(c->handle, &r);
      if (p.x < r.left || p.x > r.right || p.y < r.top || p.y > r.bottom) continue;
    } else {
      continue;
    }
    if (TWinControl* deeper = c->ControlAtPos(screen, allowDisabled)) return deeper;
    return c;
  }
  return nullptr;
}

// ---- bounds ----

void TWinControl::GetClientRect(win::RECT& rect) {
  if (handle) win::GetClientRect(handle, &rect);
  else TControl::GetClientRect(rect);
}

void TWinControl::SetBounds(int32_t l, int32_t t, int32_t w, int32_t h) {
  if (l == left && t == top && w == width && h == height) return;
  // With a normal window only the window is moved here; `left`, `top`, `width` and `height` are
  // not written on this path. UpdateBounds is what reads them back from the window.
  if (handle && !win::IsIconic(handle)) {
    TWinControl* const owningParent = parent;
    Watch parentAlive(owningParent);  // WM_MOVE and WM_SIZE run OnMove and OnResize
    win::SetWindowPos(handle, win::HWND{}, l, t, w, h, win::SWP_NOACTIVATE | win::SWP_NOZORDER);
    if (owningParent && parentAlive.alive() && owningParent->handle) win::UpdateWindow(owningParent->handle);
    return;
  }
  // Reached without a window or with a minimised one, where the fields are the only record of the
  // wanted bounds.
  left = l;
  top = t;
  width = w;
  height = h;
  if (handle) {
    win::WINDOWPLACEMENT wp;
    // The placement is read first so that only the restored rectangle changes; the window stays
    // minimised and takes the new bounds when it is restored.
    win::GetWindowPlacement(handle, &wp);
    wp.rcNormalPosition = {l, t, l + w, t + h};
    win::SetWindowPlacement(handle, &wp);
  }
}

void TWinControl::UpdateBounds() {
  if (!handle) return;
  win::RECT r;
  // GetWindowRect of a minimised window gives the place of the icon, not the bounds the control
  // returns to.
  if (win::IsIconic(handle)) {
    win::WINDOWPLACEMENT wp;
    win::GetWindowPlacement(handle, &wp);
    r = wp.rcNormalPosition;
  } else {
    win::GetWindowRect(handle, &r);
    // A child's bounds count from its parent's client area. With that area starting at 100,200 on
    // the screen, a window at 110,230 to 160,250 gives left 10, top 30, width 50 and height 20.
    if (win::GetWindowLongA(handle, win::GWL_STYLE) & win::WS_CHILD) {
      win::POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
      win::MapWindowPoints(win::HWND{}, win::GetParent(handle), corners, 2);
      r = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
  }
  left = r.left;
  top = r.top;
  width = r.right - r.left;
  height = r.bottom - r.top;
}

void TWinControl::UpdateNonClient() {
  if (!handle) return;
  win::RECT c;
  win::GetClientRect(handle, &c);
  // Relies on `width` and `height` being current, so UpdateBounds belongs before this call. A
  // width of 200 with a client width of 196 gives 4.
  nonClientWidth = width - (c.right - c.left);
  nonClientHeight = height - (c.bottom - c.top);
}

void TWinControl::SetZOrder(bool onTop) {
  if (!handle || parent) return;
  win::SetWindowPos(handle, onTop ? win::HWND_TOP : win::HWND_BOTTOM, 0, 0, 0, 0,
                    win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
}

// ---- alignment ----

void TWinControl::AlignOther() {}
void TWinControl::AdjustClientRect(win::RECT&) {}

void TWinControl::AlignControls() {
  // A pass without aligned children places nothing (AlignOther does nothing in every class):
  // adding or removing plain children stays O(1) however many the parent has.
  XB_ASSERT(alignedChildren >= 0 && alignedChildren <= ControlCount());
  if (alignedChildren == 0) return;
  Watch self(this);  // placing a child sends it WM_SIZE and WM_MOVE, which run OnResize and OnMove
  win::RECT rect;
  // `rect` is the space still free; each aligned child cuts its strip from it, so list order
  // decides the layout. In 200 by 100, a Top child 20 high gets 0,0 and width 200, a Left child 50
  // wide then gets 0,20 and height 80, and a Client child gets the rest: 50,20 with 150 by 80.
  GetClientRect(rect);
  AdjustClientRect(rect);
  constexpr win::UINT flags = win::SWP_NOACTIVATE | win::SWP_NOZORDER;
  for (int32_t i = 0; i < ControlCount(); ++i) {
    TWinControl* c = ControlAt(i);
    if (!c->visible) {
      // A Client child ends the pass whether it is visible or not; children after it are not
      // placed.
      if (c->align == static_cast<uint8_t>(Align::Client)) break;
      continue;
    }
    if (rect.right <= rect.left || rect.bottom <= rect.top) break;
    // Placing a child can lead back into this method through its size events; the flag keeps the
    // inner pass from placing the same child again.
    if (c->aligning) continue;
    c->aligning = 1;
    Watch alive(c);
    int32_t x = c->left, y = c->top, w = c->width, h = c->height;
    bool place = true, last = false;
    switch (static_cast<Align>(c->align)) {
      case Align::Top:
        x = rect.left, y = rect.top, w = rect.right - rect.left;
        rect.top += h;
        break;
      case Align::Bottom:
        rect.bottom -= h;
        x = rect.left, y = rect.bottom, w = rect.right - rect.left;
        break;
      case Align::Left:
        x = rect.left, y = rect.top, h = rect.bottom - rect.top;
        rect.left += w;
        break;
      case Align::Right:
        rect.right -= w;
        x = rect.right, y = rect.top, h = rect.bottom - rect.top;
        break;
      case Align::Client:
        x = rect.left, y = rect.top, w = rect.right - rect.left, h = rect.bottom - rect.top;
        last = true;
        break;
      default:
        place = false;
        c->AlignOther();
        break;
    }
    if (place && alive.alive()) {
      if (c->handle) win::SetWindowPos(c->handle, win::HWND{}, x, y, w, h, flags);
      else c->TWinControl::SetBounds(x, y, w, h);
    }
    // The parent is asked first: if it is gone, its child list must not be read again.
    if (!self.alive()) return;
    if (alive.alive()) c->aligning = 0;
    if (last) break;
  }
}

// ---- showing ----

void TWinControl::VisibleChanged() {
  TForm* form = ownerForm;
  Watch self(this);
  // The form moves its active control away while this window is still shown.
  if (!visible && parent && form) form->ActiveControlLost(this);
  if (!self.alive()) return;
  if (!(componentState & kStateDesigning) || (controlStyle & kStyleDesignVisible)) {
    // Climbs as long as the parents are showing. Only a chain that reaches the form, or a control
    // placed in a foreign `parentWindow`, is updated now. A button made visible on a hidden panel
    // stops at itself; it gets its turn when UpdateShowing of the panel goes through its children.
    TWinControl* c = this;
    while (c->parent && c->parent->showing) c = c->parent;
    if (c == static_cast<TWinControl*>(form) || c->parentWindow) UpdateShowing();
  }
  if (!self.alive()) return;
  if (handle)
    for (int32_t i = 0; i < ControlCount(); ++i) ControlAt(i)->HandleNeeded();
}

void TWinControl::HandleNeeded() {
  if (handle) return;
  if (parent) parent->HandleNeeded();
  // Tested again because creating the parent's window may already have created this one.
  if (!handle) CreateHandle();
}

void TWinControl::UpdateShowing() {
  // At design time a hidden control is shown all the same, unless its style says that `visible`
  // counts there too.
  const bool show = visible || ((componentState & kStateDesigning) && !(controlStyle & kStyleDesignVisible));
  Watch self(this);
  if (show && !handle) {
    CreateHandle();
    if (!self.alive() || Abandoned()) return;
  }
  // The layout and the children come before ShowingChanged, so the window appears with its
  // contents in place.
  if (parent) parent->AlignControls();
  if (show)
    for (int32_t i = 0; i < ControlCount() && self.alive(); ++i) ControlAt(i)->UpdateShowing();
  if (!self.alive()) return;
  // `showing` changes only here in this method and only on a real difference, so repeated calls
  // send no further show or hide requests.
  if (handle && (showing != 0) != show) {
    showing = show;
    ShowingChanged();
  }
}

void TWinControl::ShowingChanged() {
  if (!handle) return;
  win::SetWindowPos(handle, win::HWND{}, 0, 0, 0, 0,
                    win::SWP_NOACTIVATE | win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOZORDER |
                        (showing ? win::SWP_SHOWWINDOW : win::SWP_HIDEWINDOW));
}

// ---- colours, brush, fonts ----

void TWinControl::ColorChanged() {
  Invalidate(false);
  if (brush) brush->SetColor(color);
}

void TWinControl::BrushChanged() {
  color = brush->color;
  Invalidate(false);
  for (int32_t i = 0; i < ControlCount(); ++i) ControlAt(i)->ParentColorChanged();
}

void TWinControl::SetBrushColor(int32_t value) { SetColor(value); }

void TWinControl::ParentColorChanged() {
  // Only a child that follows its parent takes the colour; one with `parentColor` off keeps its
  // own brush.
  if (!parentColor || !parent || !parent->brush) return;
  color = parent->brush->color;
  brush->Assign(*parent->brush);
}

void TWinControl::EnabledChanged() {
  Watch self(this);
  // Done before EnableWindow, so the form can choose another active control before this window
  // stops taking input.
  if (!enabled && ownerForm && ownerForm != this) ownerForm->ActiveControlLost(this);
  if (!self.alive()) return;
  if (handle && !(componentState & kStateDesigning)) win::EnableWindow(handle, enabled);
}

void TWinControl::Invalidate(bool erase) {
  if (!erase && handle) win::InvalidateRect(handle, nullptr, !(controlStyle & kStyleOpaque));
}

void TWinControl::FontChanged() {
  // A font set directly ends the link to the parent's font. A copy made by the parent or by
  // SetParentFont raises `copyingParentFont_` and keeps the link.
  if (!copyingParentFont_) parentFontFlag = 0;
  if (handle) {
    Watch self(this);  // painting runs OnPaint
    win::SendMessageA(handle, win::WM_SETFONT, static_cast<win::WPARAM>(font->Handle().value()), 1);
    win::InvalidateRect(handle, nullptr, win::TRUE);
    win::UpdateWindow(handle);
    if (!self.alive()) return;
  }
  for (int32_t i = 0; i < ControlCount(); ++i) {
    TWinControl* c = ControlAt(i);
    if (!c->parentFontFlag || !c->font) continue;
    // Raised around Assign only, so a later change of the child's own font still counts as direct.
    c->copyingParentFont_ = true;
    c->font->Assign(*font);
    c->copyingParentFont_ = false;
  }
}

void TWinControl::SetParentFont(bool on) {
  parentFontFlag = on;
  // Without a parent or a font on either side only the flag is stored, and nothing is copied yet.
  if (on && parent && font && parent->font) {
    copyingParentFont_ = true;
    font->Assign(*parent->font);
    copyingParentFont_ = false;
  }
}

void TWinControl::Look3DChanged() {}
void TWinControl::LeavingByKey() {}
void TWinControl::Spare26() {}
win::LRESULT TWinControl::ChildMessage(WinMessage&) { return 0; }
void TWinControl::ChildCreated(TWinControl*) {}
bool TWinControl::IsAccelerator(int32_t) { return false; }
bool TWinControl::CanExit() { return true; }
void TWinControl::Paint(win::HDC) {}
win::LRESULT TWinControl::CommandNotify(win::WPARAM, win::LPARAM) { return 0; }
win::LRESULT TWinControl::ReflectedNotify(win::WPARAM, void*) { return 0; }

bool TWinControl::Accelerate(int32_t) {
  Watch self(this);
  // The click depends on the focus: if the focus is refused, or its events destroy the control, no
  // click follows.
  if (!SendSetFocus() || !self.alive()) return false;
  Click();
  return true;
}

void TWinControl::Refresh() {
  if (!handle) return;
  win::InvalidateRect(handle, nullptr, win::FALSE);
  win::UpdateWindow(handle);
}

void TWinControl::SetDragDrop(bool on) {
  dragDrop = on;
  if (handle) win::DragAcceptFiles(handle, on);
}

// ---- tab list ----

void TWinControl::SetTabStop(bool on) {
  // Leaving early on an unchanged value keeps the control from being added to the form's tab list
  // twice.
  if ((tabStop != 0) == on) return;
  tabStop = on;
  TForm* form = ownerForm;
  if (!form || !form->Is(Kind::Form) || form == this) return;
  if (on) form->AddToTabList(this);
  else form->RemoveFromTabList(this);
}

void TWinControl::SetTabOrder(int32_t order) {
  TForm* form = ownerForm;
  if (!form || !form->tabList || !tabOrder) return;
  // Orders run from 1 to the list's count, and a `tabOrder` of 0 means that the control is not in
  // the list.
  if (order < 1 || order > form->tabList->count || order == tabOrder) return;
  // Orders are 1-based and list indexes 0-based. In A, B, C, D, moving D to order 2 deletes index
  // 3 and inserts at index 1, giving A, D, B, C; the renumbering then updates the stored orders of
  // all that shifted.
  form->tabList->Delete(tabOrder - 1);
  form->tabList->Insert(order - 1, this);
  form->RenumberTabList();
}

void TWinControl::SetHelpContext(int32_t context) {
  helpContext = context;
  // Context and keyword exclude each other, and the last one set wins. Setting 0 here, or an empty
  // keyword below, leaves the other as it is.
  if (context) helpKeyword.Clear();
}

void TWinControl::SetHelpKeyword(std::string_view keyword) {
  helpKeyword.Set(keyword);
  if (!keyword.empty()) helpContext = 0;
}

bool TWinControl::CanFocus() const {
  // IsWindowVisible also takes the parents into account, so a control on a hidden panel is refused
  // although its own `visible` is set.
  return handle && win::IsWindowVisible(handle) && enabled && !noFocus && win::IsWindowEnabled(handle);
}

// ---- themes ----

void TWinControl::SetThemed(bool on) {
  if ((themed != 0) == on) return;
  // Stored even when there is no window or themes are off; the window itself is touched only when
  // both are there, and the children keep their own setting.
  themed = on;
  if (handle && ThemesInUse()) {
    if (on) ApplyTheme(this, false);
    else DropTheme(this, false);
  }
}

}  // namespace xb::gui

namespace xb::gui {
namespace {

// The short ("short|long") or long part of a hint; an empty hint is the nearest parent's.
std::string_view HintPart(const TControl* c, bool longPart) {
  // For "Save|Save the file" the short part is "Save" and the long part "Save the file"; a hint
  // without a bar serves as both. The result is a view into the hint it was found in, so it must
  // not be kept beyond a change of that hint.
  for (; c; c = ParentControl(c)) {
    const std::string_view h = c->hint.view();
    if (h.empty()) continue;
    const size_t bar = h.find('|');
    if (bar == std::string_view::npos) return h;
    if (!longPart) return h.substr(0, bar);
    return bar + 1 < h.size() ? h.substr(bar + 1) : h;
  }
  return {};
}

}  // namespace

std::string_view TControl::ShortHint() const { return HintPart(this, false); }
std::string_view TControl::LongHint() const { return HintPart(this, true); }

}  // namespace xb::gui
