// The messages of TControl and TWinControl: properties, events and methods every windowed
// control answers.
#include "gui/base/Binding.h"
#include "gui/base/Properties.h"
#include "gui/forms/Form.h"
#include "gui/graphics/Brush.h"
#include "gui/graphics/Font.h"
#include "gui/graphics/Pictures.h"
#include "gui/window/WinControl.h"
#include "lang/error/Errors.h"
#include "vm/Memory.h"
#include "vm/Native.h"
#include "win/Paint.h"

namespace xb::gui {
namespace {

// ---- TControl ----

void GetCaption() {
  TControl* c = SelfAs<TControl>();
  if (!c) return;
  const uint32_t n = c->TextLength();
  // The caption is written straight into the returned string's memory, so that memory must be
  // allocated first. An empty caption returns the empty string without a GetText call.
  char* out = RetStringAlloc(n);
  if (n) c->GetText(out, n + 1);
}

// The pattern of most setters here: an argument of the wrong type ends the call before anything
// changes, and ReturnArgument runs only once the value has been taken, so that an assignment
// yields the assigned value.
void SetCaption() {
  TControl* c = SelfAs<TControl>();
  std::string_view text;
  if (!c || !TextArg(1, text)) return;
  c->SetText(text);
  ReturnArgument();
}

void SetAlign() {
  TControl* c = SelfAs<TControl>();
  int32_t v;
  if (!c || !NumberArg(1, v)) return;
  // Numbers outside 0 to 5 are not refused but count as 0, no alignment.
  if (v < 0 || v > 5) v = 0;
  if (c->align != v) {
    // Keeps the parent's count of aligned children in step. It changes only when the control moves
    // between zero and non-zero: 0 to 3 adds 1, 3 to 5 adds 0, 5 to 0 subtracts 1. It has to run
    // before the next statement, because it reads the old value of align. Controls that are not
    // windowed are not counted.
    if (c->parent && c->Is(Kind::WinControl)) c->parent->alignedChildren += (v != 0) - (c->align != 0);
    c->align = static_cast<uint8_t>(v);
    // The new layout needs the value stored above. It also runs when the control goes back to 0,
    // and is left out while the parent has no window.
    if (c->parent && c->parent->handle) c->parent->AlignControls();
  }
  ReturnArgument();
}

void GetCargo() {
  // Without a cargo the return item is left as it is.
  if (TControl* c = SelfAs<TControl>())
    if (c->cargo) ReturnItem() = *c->cargo;
}

void SetCargo() {
  TControl* c = SelfAs<TControl>();
  if (!c) return;
  if (c->cargo) ItemRelease(c->cargo);
  // Cleared at once, so that a nil argument does not leave a pointer to the item just released.
  c->cargo = nullptr;
  const Item& v = *ParamDeref(1);
  // Nil is kept as a null pointer rather than as a held item; GetCargo tests for just that. Any
  // other value is held until the next assignment releases it.
  if (v.type != kNil) c->cargo = ItemHold(&v);
  ReturnArgument();
}

void GetClientWidth() {
  // The client size is not stored but worked out from the outer size: a width of 200 with a
  // nonClientWidth of 4 gives 196.
  if (TControl* c = SelfAs<TControl>()) RetLong(c->width - c->nonClientWidth);
}
void GetClientHeight() {
  if (TControl* c = SelfAs<TControl>()) RetLong(c->height - c->nonClientHeight);
}

// One setter for four properties, chosen at compile time: 0 is the left edge, 1 the top, 2 the
// width, and anything else the height, registered as 3. The numbers must agree with the message
// table below.
template <int Which>
void SetBoundsPart() {
  TControl* c = SelfAs<TControl>();
  int32_t v;
  if (!c || !NumberArg(1, v)) return;
  // Starts from the current bounds, so that the three parts not being assigned are passed on
  // unchanged.
  int32_t l = c->left, t = c->top, w = c->width, h = c->height;
  switch (Which) {
    case 0: l = v; break;
    case 1: t = v; break;
    case 2:
      // Assigning either dimension clears both pending flags, and does so before the bounds are
      // sent. Moving the control through cases 0 and 1 leaves them alone.
      c->explicitWidthPending = c->explicitHeightPending = 0;
      w = v;
      break;
    default:
      c->explicitWidthPending = c->explicitHeightPending = 0;
      h = v;
      break;
  }
  c->SendSetBounds(l, t, w, h);
  ReturnArgument();
}

// An optional numeric argument, the current value when absent.
bool OptionalNumber(uint16_t n, int32_t current, int32_t& out) {
  // Only nil counts as absent. A value that is present but not a number makes NumberArg fail, and
  // the caller then stops. With a left of 10, SetPos(nil, 40) keeps the 10 and moves the top to
  // 40.
  if (ParamDeref(n)->type == kNil) {
    out = current;
    return true;
  }
  return NumberArg(n, out);
}

void SetBoundsMessage() {
  TControl* c = SelfAs<TControl>();
  if (!c) return;
  int32_t l, t, w, h;
  // All four arguments are checked before the control is touched, so a bad height does not leave
  // it half moved.
  if (!OptionalNumber(1, c->left, l) || !OptionalNumber(2, c->top, t) || !OptionalNumber(3, c->width, w) ||
      !OptionalNumber(4, c->height, h))
    return;
  // Calls SetBounds itself, whereas SetPos, SetSize and the single-part setters go through
  // SendSetBounds. Unlike the size setters, this one does not touch the pending flags.
  c->SetBounds(l, t, w, h);
  // Returns the control rather than an argument, so that calls can be chained.
  ReturnItem() = c->Self();
}

void SetPosMessage() {
  TControl* c = SelfAs<TControl>();
  if (!c) return;
  int32_t l, t;
  if (!OptionalNumber(1, c->left, l) || !OptionalNumber(2, c->top, t)) return;
  c->SendSetBounds(l, t, c->width, c->height);
  ReturnItem() = c->Self();
}

void SetSizeMessage() {
  TControl* c = SelfAs<TControl>();
  if (!c) return;
  int32_t w, h;
  if (!OptionalNumber(1, c->width, w) || !OptionalNumber(2, c->height, h)) return;
  // Cleared only after both arguments have passed, so a refused call leaves the flags as they
  // were. They are cleared even when one of the sizes was left out.
  c->explicitWidthPending = c->explicitHeightPending = 0;
  c->SendSetBounds(c->left, c->top, w, h);
  ReturnItem() = c->Self();
}

void GetHint() {
  if (TControl* c = SelfAs<TControl>()) RetString(c->hint.c_str(), c->hint.size());
}

void SetHintMessage() {
  TControl* c = SelfAs<TControl>();
  std::string_view text;
  if (!c || !TextArg(1, text)) return;
  c->SetHint(text);
  ReturnArgument();
}

// ---- TWinControl ----

void ZOrder(bool onTop) {
  if (TWinControl* c = SelfAs<TWinControl>()) {
    // Nothing is remembered for later: on a control without a window the call has no effect. The
    // flags keep position, size and activation as they are, which is why the zeros passed as
    // bounds do not matter.
    if (c->handle)
      win::SetWindowPos(c->handle, onTop ? win::HWND_TOP : win::HWND_BOTTOM, 0, 0, 0, 0,
                        win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
  }
}
void BringToFront() { ZOrder(true); }
void SendToBack() { ZOrder(false); }

void GetControlsArray() {
  TWinControl* c = SelfAs<TWinControl>();
  if (!c) return;
  // The empty array must be in the return item first, because GetControls is handed that item to
  // fill.
  RetArrayNew(0);
  c->GetControls(ReturnItem());
}

void GetHandle() {
  // The handle leaves as a signed 32-bit number, so one with the top bit set reads as negative.
  if (TWinControl* c = SelfAs<TWinControl>()) RetLong(static_cast<int32_t>(c->handle.value()));
}

void GetHelpKeyword() {
  if (TWinControl* c = SelfAs<TWinControl>()) RetString(c->helpKeyword.c_str(), c->helpKeyword.size());
}

void SetHelpKeywordMessage() {
  TWinControl* c = SelfAs<TWinControl>();
  std::string_view text;
  if (!c || !TextArg(1, text)) return;
  c->SetHelpKeyword(text);
  ReturnArgument();
}

void GetPopupMenu() {
  if (TWinControl* c = SelfAs<TWinControl>())
    if (c->popupMenu) ReturnItem() = c->popupMenu->Self();
}

void SetPopupMenu() {
  TWinControl* c = SelfAs<TWinControl>();
  if (!c) return;
  const Item& v = *ParamDeref(1);
  // Nil detaches the menu; the getter then leaves the return item untouched.
  if (v.type == kNil) {
    c->popupMenu = nullptr;
  } else {
    TObject* menu = NativeOf(1);
    // NativeOf may give null, so that is tested before Is. On a wrong argument the error is raised
    // and the menu set earlier stays in place.
    if (!menu || !menu->Is(Kind::PopupMenu)) {
      RaiseGuiError(kErrArgument);
      return;
    }
    c->popupMenu = menu;
  }
  ReturnArgument();
}

void RefreshMessage() {
  if (TWinControl* c = SelfAs<TWinControl>()) c->Refresh();
}

void RepaintMessage() {
  if (TWinControl* c = SelfAs<TWinControl>()) {
    if (!c->handle) return;
    // A null rectangle marks the whole client area, and TRUE has the background erased as well.
    win::InvalidateRect(c->handle, nullptr, win::TRUE);
    // Has the window paint now, instead of when its message queue next runs empty.
    win::UpdateWindow(c->handle);
  }
}

void SetFocusMessage() {
  if (TWinControl* c = SelfAs<TWinControl>()) RetLogical(c->SetFocusNow());
}

void GetTabKeys() {
  // The stored bit has the opposite sense of the property: kNavOff set means that TabKeys is
  // false.
  if (TWinControl* c = SelfAs<TWinControl>()) RetLogical(!(c->keyNavigation & kNavOff));
}

void SetTabKeys() {
  TWinControl* c = SelfAs<TWinControl>();
  bool on;
  if (!c || !LogicalArg(1, on)) return;
  // Only the kNavOff bit changes; the other bits of keyNavigation survive. The cast is there
  // because ~ widens its operand to int.
  if (on) c->keyNavigation &= static_cast<uint8_t>(~kNavOff);
  else c->keyNavigation |= kNavOff;
  ReturnArgument();
}

// What the messages WMKeyDown and WMKeyUp do when a language subclass does not override them, or
// passes them on. It calls KeyDown or KeyUp directly: going through SendKeyMessage would send the
// same message to the language object again, without end. The result is returned as a number,
// which SendKeyMessage reads back from the return item.
void KeyMessage(bool down) {
  TWinControl* c = SelfAs<TWinControl>();
  if (!c) return;
  const int32_t key = ParamInt(1), flags = ParamInt(2);
  RetLong(static_cast<int32_t>(down ? c->KeyDown(key, flags) : c->KeyUp(key, flags)));
}
void WMKeyDownMessage() { KeyMessage(true); }
void WMKeyUpMessage() { KeyMessage(false); }

}  // namespace

void TControl::RegisterMessages(uint16_t handle) {
  TComponent::RegisterMessages(handle);
  // A name with a leading underscore is the assignment to the property of that name. Properties
  // that cannot be assigned still have such an entry, pointing to PropertyReadOnly. Handlers named
  // Set...Via pass the value to a method of the control, while the SetEvent entries name the field
  // itself.
  AddMessages(handle, {
                          {"Align", &GetNumber<&TControl::align>},
                          {"_Align", &SetAlign},
                          {"Caption", &GetCaption},
                          {"_Caption", &SetCaption},
                          {"Cargo", &GetCargo},
                          {"_Cargo", &SetCargo},
                          {"ClientHeight", &GetClientHeight},
                          {"_ClientHeight", &SetNumberVia<&TControl::SetClientHeight>},
                          {"ClientWidth", &GetClientWidth},
                          {"_ClientWidth", &SetNumberVia<&TControl::SetClientWidth>},
                          {"Color", &GetNumber<&TControl::color>},
                          {"_Color", &SetNumberVia<&TControl::SetColor>},
                          {"Cursor", &GetObjectField<&TControl::cursor>},
                          {"_Cursor", &PropertyReadOnly},
                          {"Enabled", &GetLogical<&TControl::enabled>},
                          {"_Enabled", &SetLogicalVia<&TControl::SetEnabled>},
                          {"Font", &GetObjectField<&TControl::font>},
                          {"_Font", &PropertyReadOnly},
                          {"Height", &GetNumber<&TControl::height>},
                          {"_Height", &SetBoundsPart<3>},
                          {"Left", &GetNumber<&TControl::left>},
                          {"_Left", &SetBoundsPart<0>},
                          {"Top", &GetNumber<&TControl::top>},
                          {"_Top", &SetBoundsPart<1>},
                          {"Width", &GetNumber<&TControl::width>},
                          {"_Width", &SetBoundsPart<2>},
                          {"Hint", &GetHint},
                          {"_Hint", &SetHintMessage},
                          {"OnClick", &GetEvent<&TControl::onClick>},
                          {"_OnClick", &SetEvent<&TControl::onClick>},
                          {"OnDblClick", &GetEvent<&TControl::onDblClick>},
                          {"_OnDblClick", &SetEvent<&TControl::onDblClick>},
                          {"OnMouseDown", &GetEvent<&TControl::onMouseDown>},
                          {"_OnMouseDown", &SetEvent<&TControl::onMouseDown>},
                          {"OnMouseEnter", &GetEvent<&TControl::onMouseEnter>},
                          {"_OnMouseEnter", &SetEvent<&TControl::onMouseEnter>},
                          {"OnMouseLeave", &GetEvent<&TControl::onMouseLeave>},
                          {"_OnMouseLeave", &SetEvent<&TControl::onMouseLeave>},
                          {"OnMouseMove", &GetEvent<&TControl::onMouseMove>},
                          {"_OnMouseMove", &SetEvent<&TControl::onMouseMove>},
                          {"OnMouseUp", &GetEvent<&TControl::onMouseUp>},
                          {"_OnMouseUp", &SetEvent<&TControl::onMouseUp>},
                          {"OnMouseWheel", &GetEvent<&TControl::onMouseWheel>},
                          {"_OnMouseWheel", &SetEvent<&TControl::onMouseWheel>},
                          {"OnMove", &GetEvent<&TControl::onMove>},
                          {"_OnMove", &SetEvent<&TControl::onMove>},
                          {"OnResize", &GetEvent<&TControl::onResize>},
                          {"_OnResize", &SetEvent<&TControl::onResize>},
                          {"SetBounds", &SetBoundsMessage},
                          {"SetPos", &SetPosMessage},
                          {"SetSize", &SetSizeMessage},
                          {"Visible", &GetLogical<&TControl::visible>},
                          {"_Visible", &SetLogicalVia<&TControl::SetVisible>},
                      });
}

void TWinControl::RegisterMessages(uint16_t handle) {
  TControl::RegisterMessages(handle);
  // ParentFont is registered here although its flag is a field of TControl, because the setter
  // belongs to TWinControl. The two key messages at the end must keep the names that
  // SendKeyMessage sends.
  AddMessages(handle, {
                          {"BringToFront", &BringToFront},
                          {"SendToBack", &SendToBack},
                          {"Brush", &GetObjectField<&TWinControl::brush>},
                          {"_Brush", &PropertyReadOnly},
                          {"Controls", &GetControlsArray},
                          {"_Controls", &PropertyReadOnly},
                          {"DragDrop", &GetLogical<&TWinControl::dragDrop>},
                          {"_DragDrop", &SetLogicalVia<&TWinControl::SetDragDrop>},
                          {"Focused", &GetLogical<&TWinControl::focused>},
                          {"_Focused", &PropertyReadOnly},
                          {"Handle", &GetHandle},
                          {"_Handle", &PropertyReadOnly},
                          {"HelpContext", &GetNumber<&TWinControl::helpContext>},
                          {"_HelpContext", &SetNumberVia<&TWinControl::SetHelpContext>},
                          {"HelpKeyword", &GetHelpKeyword},
                          {"_HelpKeyword", &SetHelpKeywordMessage},
                          {"ParentFont", &GetLogical<&TControl::parentFontFlag>},
                          {"_ParentFont", &SetLogicalVia<&TWinControl::SetParentFont>},
                          {"PopupMenu", &GetPopupMenu},
                          {"_PopupMenu", &SetPopupMenu},
                          {"OnDragDrop", &GetEvent<&TWinControl::onDragDrop>},
                          {"_OnDragDrop", &SetEvent<&TWinControl::onDragDrop>},
                          {"OnEnter", &GetEvent<&TWinControl::onEnter>},
                          {"_OnEnter", &SetEvent<&TWinControl::onEnter>},
                          {"OnExit", &GetEvent<&TWinControl::onExit>},
                          {"_OnExit", &SetEvent<&TWinControl::onExit>},
                          {"OnKeyDown", &GetEvent<&TWinControl::onKeyDown>},
                          {"_OnKeyDown", &SetEvent<&TWinControl::onKeyDown>},
                          {"OnPaint", &GetEvent<&TWinControl::onPaint>},
                          {"_OnPaint", &SetEvent<&TWinControl::onPaint>},
                          {"Refresh", &RefreshMessage},
                          {"Repaint", &RepaintMessage},
                          {"SetFocus", &SetFocusMessage},
                          {"TabKeys", &GetTabKeys},
                          {"_TabKeys", &SetTabKeys},
                          {"TabOrder", &GetNumber<&TWinControl::tabOrder>},
                          {"_TabOrder", &SetNumberVia<&TWinControl::SetTabOrder>},
                          {"TabStop", &GetLogical<&TWinControl::tabStop>},
                          {"_TabStop", &SetLogicalVia<&TWinControl::SetTabStop>},
                          {"Themed", &GetLogical<&TWinControl::themed>},
                          {"_Themed", &SetLogicalVia<&TWinControl::SetThemed>},
                          {"WMKeyDown", &WMKeyDownMessage},
                          {"WMKeyUp", &WMKeyUpMessage},
                      });
}

}  // namespace xb::gui
