// TControl: defaults, destruction and the operations that need no window.
#include "gui/base/Control.h"

#include <cstring>

#include "gui/base/Binding.h"
#include "gui/graphics/Font.h"
#include "gui/graphics/Pictures.h"
#include "lang/text/CharTables.h"
#include "vm/Calls.h"
#include "vm/Memory.h"
#include "vm/Native.h"
#include "win/Messages.h"

namespace xb::gui {

// Holds the state of a control and the behaviour that needs no window. Setters compare or store a
// value and then call a virtual change method, most of which do nothing here and are there for
// derived classes. Text takes another path: SetText, GetText and TextLength go through Perform to
// DefaultHandler, which answers the text messages from the stored text. Code that can run language
// blocks must recheck that the control is alive and no BREAK is unwinding before it touches
// members again.
ControlTracking& Tracking() {
  static ControlTracking tracking;
  return tracking;
}

void ControlTracking::Forget(const TControl* control) {
  if (underMouse == control) underMouse = nullptr;
  if (pressed == control) pressed = nullptr;
  if (captured == control) captured = nullptr;
  if (hintControl == control) hintControl = nullptr;
}

int32_t AcceleratorOf(std::string_view caption) {
  // Stopping one short keeps the look-ahead inside the caption, so a trailing ampersand gives 0.
  // For "A&&B&c" the pair is skipped and the result is 'C'.
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;  // a doubled ampersand stands for itself
      continue;
    }
    return ToUpper(static_cast<uint8_t>(caption[i + 1]));
  }
  return 0;
}

void TControl::Init(TObject* owningObject) {
  SetKind(Kind::Control);
  color = ~5;
  controlStyle = 0x00AA;
  enabled = 1;
  parentColor = 1;
  parentFontFlag = 1;
  visible = 1;
  TControl* ownerControl = owningObject && owningObject->Is(Kind::Control) ? static_cast<TControl*>(owningObject) : nullptr;
  // A form set before Init is kept; otherwise the control takes the form of its owner.
  if (!ownerForm && ownerControl) ownerForm = ownerControl->ownerForm;
  font = NewNative<TFont>();
  InitNative(font, nullptr);
  if (ownerControl && ownerControl->font) font->Assign(*ownerControl->font);
  // Connected after the copy above, so copying the owner's font cannot reach FontChanged while
  // Init is still running.
  font->SetChangeCallback(&TControl::FontChangedCallback, this);
  cursor = NewNative<TCursor>();
  InitNative(cursor, nullptr);
  TComponent::Init(owningObject);
  nativeName = "TControl";
}

void TControl::Cleanup() {
  if (font) {
    // The font holds a plain pointer to this control, so the callback is removed before the font
    // is released.
    font->SetChangeCallback(nullptr, nullptr);
    FreeNative(font);
  }
  font = nullptr;
  if (cursor) FreeNative(cursor);
  cursor = nullptr;
  Tracking().Forget(this);
  hint.Clear();
  text.Clear();
  if (cargo) ItemRelease(cargo);
  cargo = nullptr;
  if (clickHookBlock) ItemRelease(clickHookBlock);
  if (clickHookArgument) ItemRelease(clickHookArgument);
  clickHookBlock = clickHookArgument = nullptr;
  for (Event* e : {&onClick, &onDblClick, &onMouseEnter, &onMouseLeave, &onMouseDown, &onMouseMove, &onMouseUp,
                   &onMouseWheel, &onMove, &onResize})
    e->Release();
  TComponent::Cleanup();
}

void TControl::FontChangedCallback(void* data, TGraphic*) {
  TControl* c = static_cast<TControl*>(data);
  c->FontChanged();
}

void TControl::ColorChanged() { Invalidate(false); }
void TControl::EnabledChanged() { Invalidate((controlStyle & kStyleOpaque) != 0); }
void TControl::Invalidate(bool) {}
void TControl::HintChanged() {}
void TControl::MouseEnter() { onMouseEnter.Fire(this); }
void TControl::MouseLeave() { onMouseLeave.Fire(this); }
void TControl::VisibleChanged() {}

// Runs the first native hook, the held block, the second hook and then onClick, in that order. Any
// of them may destroy the control or end in a BREAK, and either one stops the rest of the chain.
void TControl::Click() {
  if (Tracking().cancelHint) Tracking().cancelHint();
  Watch self(this);
  clickHooks[0].Call(this);
  if (!self.alive() || Abandoned()) return;
  if (clickHookBlock && !Abandoned()) {
    PushSymbol(EvalSymbol);
    PushItem(*clickHookBlock);
    if (clickHookArgument) PushItem(*clickHookArgument);
    else PushNil();
    if (DoBlock(1) == 0xFFFF || !self.alive()) return;
  }
  clickHooks[1].Call(this);
  if (!self.alive() || Abandoned()) return;
  onClick.Fire(this);
}

void TControl::FontChanged() {}

void TControl::GetClientRect(win::RECT& rect) { rect = {0, 0, width, height}; }
int32_t TControl::ClientWidthOf() { return width - nonClientWidth; }

void TControl::SetBounds(int32_t l, int32_t t, int32_t w, int32_t h) {
  left = l;
  top = t;
  width = w;
  height = h;
}

void TControl::SetText(std::string_view value) {
  char small[256];
  // The copy supplies the NUL that a string_view need not have. Up to 255 characters fit in the
  // stack buffer; 256 or more go to the heap.
  char* copy = value.size() < sizeof small ? small : static_cast<char*>(MemAlloc(value.size() + 1));
  MemCopy(copy, value.data(), value.size());
  copy[value.size()] = 0;
  Perform(win::WM_SETTEXT, 0, reinterpret_cast<win::LPARAM>(copy));
  if (copy != small) MemFree(copy);
  accelerator = AcceleratorOf(value);
}

void TControl::SetVisible(bool on) {
  if ((visible != 0) == on) return;
  visible = on;
  VisibleChanged();
}

void TControl::SetZOrder(bool) {}

win::LRESULT TControl::Perform(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  return DefaultHandler(message, wParam, lParam);
}

win::LRESULT TControl::DefaultHandler(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case win::WM_SETTEXT: {
      const char* t = reinterpret_cast<const char*>(lParam);
      text.Set(t ? std::string_view(t, std::strlen(t)) : std::string_view{});
      return 1;
    }
    case win::WM_GETTEXT: {
      char* out = reinterpret_cast<char*>(lParam);
      if (!out || wParam == 0) return 0;
      // wParam counts the NUL: with size 10 and a text of 12 characters, 9 are copied and 9 is
      // returned. The zero test above keeps wParam - 1 from wrapping round.
      const uint32_t n = text.size() < wParam - 1 ? text.size() : static_cast<uint32_t>(wParam - 1);
      MemCopy(out, text.c_str(), n);
      out[n] = 0;
      return n;
    }
    case win::WM_GETTEXTLENGTH: return text.size();
    default: return 0;
  }
}

// With a language object the bounds go out as a message, and during a BREAK nothing happens at
// all. The direct call is only for a control that has no language object.
void TControl::SendSetBounds(int32_t l, int32_t t, int32_t w, int32_t h) {
  if (languageObject && !Abandoned())
    SendToLanguage(this, "SetBounds", {NumberItem(l), NumberItem(t), NumberItem(w), NumberItem(h)});
  else if (!languageObject)
    SetBounds(l, t, w, h);
}

void TControl::SetEnabled(bool on) {
  if ((enabled != 0) == on) return;
  enabled = on;
  EnabledChanged();
}

void TControl::SetColor(int32_t value) {
  // Setting the current colour again leaves parentColor as it was; only a real change clears it.
  if (value == color) return;
  color = value;
  parentColor = 0;
  ColorChanged();
}

void TControl::SetHint(std::string_view value) {
  hint.Set(value);
  HintChanged();
}

void TControl::SetClientWidth(int32_t w) {
  if (width - nonClientWidth == w) return;
  // Set before the bounds are sent, so the flag is already up while SetBounds runs. With a
  // non-client width of 8, a client width of 100 sends a width of 108.
  explicitWidthPending = 1;
  SendSetBounds(left, top, w + nonClientWidth, height);
}

void TControl::SetClientHeight(int32_t h) {
  if (height - nonClientHeight == h) return;
  explicitHeightPending = 1;
  SendSetBounds(left, top, width, h + nonClientHeight);
}

uint32_t TControl::TextLength() { return static_cast<uint32_t>(Perform(win::WM_GETTEXTLENGTH, 0, 0)); }

uint32_t TControl::GetText(char* buffer, uint32_t size) {
  return static_cast<uint32_t>(Perform(win::WM_GETTEXT, size, reinterpret_cast<win::LPARAM>(buffer)));
}

TForm* TControl::Form() const { return ownerForm; }


}  // namespace xb::gui
