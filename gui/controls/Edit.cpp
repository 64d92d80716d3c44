// TEdit: the window, the value and its display, keystrokes through the picture engine,
// validation when the focus leaves, and the messages.
#include "gui/controls/Edit.h"

#include "gui/base/Binding.h"
#include "gui/base/Properties.h"
#include "gui/forms/Form.h"
#include "gui/graphics/Brush.h"
#include "gui/graphics/Font.h"
#include "gui/graphics/Pictures.h"
#include "lang/date/Dates.h"
#include "lang/text/CharTables.h"
#include "vm/HeapBox.h"
#include "vm/Memory.h"
#include "vm/Native.h"
#include "win/EditControl.h"
#include "win/Keys.h"
#include "win/Messages.h"
#include "win/Paint.h"
#include "win/Text.h"

namespace xb::gui {
namespace {

// Keeps a typed value of the language and the text of a system edit window in step. Display
// formats the value through the parsed picture into the window, CommitText turns the window's text
// back into the value, and Keystroke lets ApplyKey edit a copy of the text before the window gets
// it. ChangeStep commits first and then tells the hook and OnChange. The picture is parsed again
// when the value or the picture text is replaced, since its valueType steers formatting,
// committing and the exit check. The message functions reach all this by name through the table at
// the end.
constexpr int kDefaultLength = 64;  // a new field holds 64 blanks

// The high bit tells that the key is down; the low bit is only the toggle state, so a plain test
// for nonzero would be wrong.
bool ControlDown() { return (win::GetKeyState(win::VK_CONTROL) & 0x8000) != 0; }

// Keys the field leaves to the navigation of windowed controls.
bool IsNavigationKey(int32_t key) {
  switch (key) {
    case win::VK_ESCAPE:
    case win::VK_TAB:
    case win::VK_LEFT:
    case win::VK_RIGHT:
    case win::VK_UP:
    case win::VK_DOWN:
    case win::VK_HOME:
    case win::VK_END:
    case win::VK_PRIOR:
    case win::VK_NEXT:
    case win::VK_RETURN: return true;
    default: return key >= win::VK_F1 && key <= win::VK_F24;
  }
}

bool HasDigit(std::string_view s) {
  for (char c : s)
    if (c >= '0' && c <= '9') return true;
  return false;
}

// ---- messages ----

void GetCaption() {
  if (TEdit* e = SelfAs<TEdit>()) ReturnItem() = *e->value;
}

void SetCaption() {
  TEdit* e = SelfAs<TEdit>();
  if (!e) return;
  const Item v = *ParamDeref(1);
  // Nil passes this check, because SetValue turns it into an empty string.
  if (v.type & (kArray | kBlock | kSymbol)) {
    RaiseGuiError(kErrArgument);
    return;
  }
  e->SetValue(v);
  ReturnArgument();
}

void GetPicture() {
  if (TEdit* e = SelfAs<TEdit>()) ReturnItem() = *e->pictureText;
}

void SetPictureMessage() {
  TEdit* e = SelfAs<TEdit>();
  if (!e) return;
  const Item& v = *ParamDeref(1);
  // Nil removes the picture; a value that is neither nil nor a string leaves the picture as it
  // was.
  if (v.type == kNil) e->SetPicture({});
  else if (IsString(v)) e->SetPicture({StringChars(v), StringLength(v)});
  ReturnArgument();
}

void GetPasswordChar() {
  if (TEdit* e = SelfAs<TEdit>()) {
    const char c = static_cast<char>(e->passwordChar);
    RetString(&c, e->passwordChar ? 1 : 0);
  }
}

void SetPasswordCharMessage() {
  TEdit* e = SelfAs<TEdit>();
  std::string_view text;
  if (!e || !TextArg(1, text)) return;
  // Only the first character counts, and an empty string stores 0, which turns the masking off.
  e->SetPasswordChar(text.empty() ? 0 : text.front());
  ReturnArgument();
}

void Selection(TEdit* e, win::DWORD& start, win::DWORD& end) {
  // Without a window both ends stay 0, so SelStart and SelLength answer 0.
  start = end = 0;
  if (e->handle)
    win::SendMessageA(e->handle, win::EM_GETSEL, reinterpret_cast<win::WPARAM>(&start), reinterpret_cast<win::LPARAM>(&end));
}

void GetSelStart() {
  if (TEdit* e = SelfAs<TEdit>()) {
    win::DWORD s, t;
    Selection(e, s, t);
    RetLong(static_cast<int32_t>(s));
  }
}

void GetSelLength() {
  if (TEdit* e = SelfAs<TEdit>()) {
    win::DWORD s, t;
    Selection(e, s, t);
    RetLong(static_cast<int32_t>(t - s));
  }
}

void SetSelStart() {
  TEdit* e = SelfAs<TEdit>();
  int32_t v;
  if (!e || !NumberArg(1, v)) return;
  // Equal ends collapse the selection to a caret, so SelStart has to be set before SelLength: 3
  // and then 4 selects positions 3 up to 7.
  if (e->handle) win::SendMessageA(e->handle, win::EM_SETSEL, static_cast<win::WPARAM>(v), v);
  ReturnArgument();
}

void SetSelLength() {
  TEdit* e = SelfAs<TEdit>();
  int32_t v;
  if (!e || !NumberArg(1, v)) return;
  if (e->handle) {
    win::DWORD s, t;
    Selection(e, s, t);
    // A negative length selects from the present start to the end of the text.
    win::SendMessageA(e->handle, win::EM_SETSEL, s, v < 0 ? -1 : static_cast<win::LPARAM>(s + v));
    win::SendMessageA(e->handle, win::EM_SCROLLCARET, 0, 0);
  }
  ReturnArgument();
}

// SetMargins stores both sides, so the side that is not being set is passed back with its present
// value.
template <bool Left>
void SetMargin() {
  TEdit* e = SelfAs<TEdit>();
  int32_t v;
  if (!e || !NumberArg(1, v)) return;
  if (Left) e->SetMargins(v, e->rightMargin);
  else e->SetMargins(e->leftMargin, v);
  ReturnArgument();
}

}  // namespace

void TEdit::Init(TObject* owner) {
  TWinControl::Init(owner);
  nativeName = "TEdit";
  controlStyle = 0x02A0;
  borderStyle = 1;
  width = 120;
  autoSize = 1;
  look3D = 1;
  keyNavigation = 0x26;
  SetTabStop(true);
  autoSelect = 1;
  SetColor(~5);
  parentColor = 0;
  cursor->number = -4;
  themeClassName = u"Edit";
  // The value and the picture text must both exist before the first Parse. 64 blanks make it a
  // string field, and with no picture the mask becomes 64 times X, so the field takes 64
  // characters.
  Item blanks;
  char* b = NewString(blanks, kDefaultLength);
  MemFill(b, ' ', kDefaultLength);
  value = ItemHold(&blanks);
  Item empty;
  NewEmptyString(empty);
  pictureText = ItemHold(&empty);
  picture.Parse({}, *value);
  MeasureLineHeight();
  // With a text height of 13, lineHeight is 15 and the control is 21 high with the 3D edge, 19
  // with a plain border and 14 without one.
  height = borderStyle == 1 ? lineHeight + (look3D ? 6 : 4) : lineHeight - 1;
}

void TEdit::Cleanup() {
  if (value) ItemRelease(value);
  if (pictureText) ItemRelease(pictureText);
  value = pictureText = nullptr;
  picture.editMask.Clear();
  picture.displayMask.Clear();
  onChange.Release();
  TWinControl::Cleanup();
}

void TEdit::MeasureLineHeight() {
  win::HDC dc = win::GetDC(win::HWND{});
  // Restoring the saved state puts the former font back, so that the control's font is no longer
  // selected when the screen's device context is released.
  const int saved = win::SaveDC(dc);
  if (font) win::SelectObject(dc, font->Handle());
  win::TEXTMETRICA tm;
  win::GetTextMetricsA(dc, &tm);
  win::RestoreDC(dc, saved);
  win::ReleaseDC(win::HWND{}, dc);
  lineHeight = tm.tmHeight + 2;
}

void TEdit::CreateParams(gui::CreateParams& p) {
  TWinControl::CreateParams(p);
  CopySystemClass(p, win::WC_EDITA);
  if (borderStyle == 1) {
    if (look3D) p.exStyle |= win::WS_EX_CLIENTEDGE;
    else p.style |= win::WS_BORDER;
  }
  if (alignment == 1) p.style |= win::ES_RIGHT;
  else if (alignment == 2) p.style |= win::ES_CENTER;
  p.style |= win::ES_AUTOVSCROLL | win::ES_AUTOHSCROLL;
  if (readOnly) p.style |= win::ES_READONLY;
}

// A new window knows nothing of the password character and the margins, so they are sent again.
// The closing commit brings the value to the form the mask gives it: "ab" under XXXXX is then held
// with three blanks behind it.
void TEdit::CreateWnd() {
  TWinControl::CreateWnd();
  if (!handle) return;
  win::SendMessageA(handle, win::EM_SETPASSWORDCHAR, passwordChar, 0);
  win::SendMessageA(handle, win::EM_SETMARGINS, win::EC_LEFTMARGIN | win::EC_RIGHTMARGIN,
                    win::MAKELONG(static_cast<uint32_t>(leftMargin), static_cast<uint32_t>(rightMargin)));
  Display();
  CommitText();
}

void TEdit::SetBounds(int32_t l, int32_t t, int32_t w, int32_t h) {
  // With autoSize on, the caller's height is ignored. FontChanged, SetAutoSize and SetBorderStyle
  // rely on this when they pass the old height to get a new one.
  if (autoSize) h = borderStyle == 1 ? lineHeight + (look3D ? 6 : 4) : lineHeight - 1;
  TWinControl::SetBounds(l, t, w, h);
}

void TEdit::FontChanged() {
  Watch self(this);
  TWinControl::FontChanged();
  if (!self.alive()) return;
  MeasureLineHeight();
  SetBounds(left, top, width, height);
}

// GetFocus answers null when no window of the thread has the focus, so a missing handle must be
// ruled out before the comparison.
bool TEdit::FocusedNow() const { return handle && win::GetFocus() == handle; }

void TEdit::SetWindowText(std::string_view text) {
  TextBuffer t(text);
  win::SetWindowTextA(handle, t.c_str());
}

void TEdit::WindowText(TextBuffer& out) {
  const int n = win::GetWindowTextLengthA(handle);
  out.Resize(static_cast<size_t>(n));
  // The count n + 1 includes the terminator, and the buffer needs room for it behind the text. The
  // second Resize takes the length really copied, as the length asked for beforehand may be too
  // large.
  if (n > 0) out.Resize(static_cast<size_t>(win::GetWindowTextA(handle, &out[0], n + 1)));
}

void TEdit::Display() {
  if (!handle) return;
  TextBuffer shown;
  picture.Display(*value, FocusedNow(), shown);
  SetWindowText(shown.view());
}

void TEdit::CommitText() {
  if (!handle) return;
  TextBuffer text;
  WindowText(text);
  picture.Commit(text.view(), *value);
}

// The commit comes first so that the hook and OnChange see the new value. The hook may destroy the
// control, hence the check before the event is fired.
void TEdit::ChangeStep() {
  Watch self(this);
  CommitText();
  changeHook.Call(this);
  if (self.alive()) onChange.Fire(this);
}

// The new value may be of another type, so the picture is parsed before anything is shown: putting
// a date into a string field switches valueType from 'C' to 'D'. Without a picture, a string also
// fixes the length of the field, "abc" giving the mask XXX.
void TEdit::SetValue(const Item& v) {
  if (v.type == kNil) NewEmptyString(*value);
  else AssignValue(*value, v);
  picture.Parse(pictureText->type == kNil ? std::string_view{} : std::string_view(StringChars(*pictureText), StringLength(*pictureText)), *value);
  Display();
  // While the form is being shown the value is still brought to its mask, but neither the hook nor
  // OnChange runs.
  const bool applyingShow = ownerForm && (ownerForm->formState & kFormShowing);
  if (!applyingShow) ChangeStep();
  else CommitText();
}

// The value keeps its type and is formatted and committed under the new mask. As this only
// commits, a change of picture does not fire OnChange.
void TEdit::SetPicture(std::string_view text) {
  Item p;
  NewStringCopy(p, text.data(), static_cast<uint32_t>(text.size()));
  *pictureText = p;
  picture.Parse(text, *value);
  Display();
  CommitText();
}

void TEdit::Keystroke(int c) {
  // The read-only style of the window does not stop SetWindowText, so readOnly has to be tested
  // here.
  if (!handle || readOnly) return;
  win::DWORD start = 0, end = 0;
  win::SendMessageA(handle, win::EM_GETSEL, reinterpret_cast<win::WPARAM>(&start), reinterpret_cast<win::LPARAM>(&end));
  TextBuffer text;
  WindowText(text);
  const KeyOutcome o = ApplyKey(picture, text, static_cast<int32_t>(start), static_cast<int32_t>(end), c);
  if (o.changed) SetWindowText(text.view());
  // Replacing the text puts the caret back to the start, so it is set afterwards, and before
  // ChangeStep lets handlers look at it. It is also set when the text stayed the same, since
  // typing a decimal point may only move the caret.
  win::SendMessageA(handle, win::EM_SETSEL, static_cast<win::WPARAM>(o.caret), o.caret);
  if (o.changed) ChangeStep();
}

void TEdit::SelectAll() {
  if (!handle) return;
  win::SendMessageA(handle, win::EM_SETSEL, 0, -1);
  win::SendMessageA(handle, win::EM_SCROLLCARET, 0, 0);
}

win::LRESULT TEdit::KeyDown(int32_t key, win::LPARAM flags) {
  Watch self(this);
  keyHook.Call(this, key);
  if (!self.alive()) return 0;
  // The shortcuts become clipboard messages to the window itself. The control characters that
  // follow from the same keys are dropped in WMChar.
  if (ControlDown() && (key == 'C' || key == 'V' || key == 'X')) {
    if (handle) win::SendMessageA(handle, key == 'C' ? win::WM_COPY : key == 'V' ? win::WM_PASTE : win::WM_CUT, 0, 0);
    return 0;
  }
  // Delete produces no character message, so OnKeyDown is fired here instead of in WMChar. A
  // nonzero answer or a changed code cancels the deletion. The return of 0 without the default
  // handler keeps the system control from deleting past the picture.
  if (key == win::VK_DELETE) {
    if (!onKeyDown.empty()) {
      ByRef code(NumberItem(key));
      if (onKeyDown.Fire(this, {code.Ref()}) != 0 || !self.alive()) return 0;
      key = NumberAsInt(code.Value());
    }
    if (key == win::VK_DELETE) Keystroke(kDelete);
    return 0;
  }
  if (IsNavigationKey(key)) {
    // Enter commits without the change step, so the value is current when the base class handles
    // the key.
    if (key == win::VK_RETURN) CommitText();
    return TWinControl::KeyDown(key, flags);
  }
  return DefaultHandler(win::WM_KEYDOWN, static_cast<win::WPARAM>(key), flags);
}

win::LRESULT TEdit::WMChar(WinMessage& m) {
  int c = static_cast<int>(m.wParam & 0xFF);
  if (c == 1) {  // Ctrl+A
    SelectAll();
    return 0;
  }
  // Control characters other than Backspace are no text (Ctrl+C, Tab, Enter, Ctrl+V, Ctrl+X,
  // Escape and the rest).
  if (c < 32 && c != kBackspace) return 0;
  Watch self(this);
  // The handler gets the code by reference: a nonzero answer or a code of 0 drops the character,
  // and another code replaces it but still has to pass the picture.
  if (!onKeyDown.empty()) {
    ByRef code(NumberItem(c));
    if (onKeyDown.Fire(this, {code.Ref()}) != 0 || !self.alive()) return 0;
    c = NumberAsInt(code.Value());
    if (c == 0) return 0;
  }
  Keystroke(c);
  return 0;
}

// The system control removes the selection itself, without DeleteRange and its rules for
// separators; the change step then reads what is left.
win::LRESULT TEdit::WMCut(WinMessage& m) {
  Watch self(this);
  const win::LRESULT r = Default(m);
  if (self.alive()) ChangeStep();
  return r;
}

// The pasted text enters as a whole, without Accepts being asked, and becomes the value through
// the change step.
win::LRESULT TEdit::WMPaste(WinMessage& m) {
  Watch self(this);
  const win::LRESULT r = Default(m);
  if (self.alive()) ChangeStep();
  return r;
}

void TEdit::LeavingByKey() { CommitText(); }

bool TEdit::CanExit() {
  if (!handle) return true;
  TextBuffer text;
  WindowText(text);
  switch (picture.valueType) {
    case 'D':
      // A text without a digit counts as an empty date and may be left. One with digits that gives
      // no date, such as day 31 of February, holds the focus.
      if (TextToDate(text.c_str(), text.size()) != 0 || !HasDigit(text.view())) return true;
      // The refused text is selected for retyping, unless the form is being cancelled.
      if (!(ownerForm && ownerForm->cancel)) win::SendMessageA(handle, win::EM_SETSEL, 0, -1);
      return false;
    case 'L': {
      // An empty text and letters other than T, Y and N become F: "y" is shown as Y and held as
      // true, "x" is shown as F and held as false.
      const char c = text.empty() ? 'F' : ToUpperChar(text[0]);
      const char shown = c == 'T' || c == 'Y' || c == 'N' ? c : 'F';
      SetWindowText({&shown, 1});
      CommitText();
      return true;
    }
    case 'N': {
      CommitText();
      TextBuffer shown;
      // The editing mask is asked for, as the display mask follows only in WMKillFocus. Under
      // 99.99 a typed "5" becomes "5.00".
      picture.Display(*value, true, shown);
      SetWindowText(shown.view());
      return true;
    }
    default: return true;
  }
}

win::LRESULT TEdit::WMSetFocus(WinMessage& m) {
  Watch self(this);
  const win::LRESULT r = TWinControl::WMSetFocus(m);
  if (!self.alive() || !focused) return r;
  // The text changes from the display mask to the editing mask, for instance from "1,234.50" to
  // "1234.50". This must precede SelectAll, because new text loses the selection.
  if (picture.valueType == 'N' && !picture.displayMask.isNull()) Display();
  if (autoSelect) SelectAll();
  return r;
}

win::LRESULT TEdit::WMKillFocus(WinMessage& m) {
  Watch self(this);
  // The text is read while it still has its editing form, and before the base class can run other
  // code that asks for the value.
  CommitText();
  const win::LRESULT r = TWinControl::WMKillFocus(m);
  if (!self.alive() || focused || !handle) return r;
  if (picture.valueType == 'N' && !picture.displayMask.isNull()) {
    TextBuffer shown;
    picture.Display(*value, false, shown);
    SetWindowText(shown.view());
  } else if (picture.valueType == 'D') {
    // A pasted text bypasses the picture and may leave the separators out of place, where no
    // keystroke can put them back: once left, the field shows the date it holds again.
    TextBuffer shown, text;
    picture.Display(*value, false, shown);
    WindowText(text);
    // Display trims the trailing blanks of a date, so they are dropped here too; otherwise an
    // empty date would count as different.
    std::string_view typed = text.view();
    while (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);
    if (typed != shown.view()) SetWindowText(shown.view());
  }
  return r;
}

win::LRESULT TEdit::WMLButtonDown(WinMessage& m) {
  // Only the click that brings the focus selects everything. The click itself sets the caret and
  // would undo the selection made in WMSetFocus, so it is made again; later clicks place the caret
  // as usual.
  const bool hadFocus = FocusedNow();
  Watch self(this);
  const win::LRESULT r = TWinControl::WMLButtonDown(m);
  if (self.alive() && !hadFocus && FocusedNow() && autoSelect) SelectAll();
  return r;
}

// Alignment is a window style applied in CreateParams (1 right, 2 centred, otherwise left), so the
// window is built anew, and an equal value is skipped to spare that.
void TEdit::SetAlignment(int32_t v) {
  if (v == alignment) return;
  alignment = static_cast<uint8_t>(v);
  RecreateWnd();
}

void TEdit::SetBorderStyle(int32_t v) {
  if (v == borderStyle) return;
  borderStyle = static_cast<uint8_t>(v);
  RecreateWnd();
  SetBounds(left, top, width, height);
}

void TEdit::SetAutoSize(bool on) {
  autoSize = on;
  if (on) {
    MeasureLineHeight();
    SetBounds(left, top, width, height);
  }
}

void TEdit::SetReadOnly(bool on) {
  readOnly = on;
  noFocus = on;
  if (handle) win::SendMessageA(handle, win::EM_SETREADONLY, on, 0);
}

void TEdit::SetMargins(int32_t l, int32_t r) {
  leftMargin = l;
  rightMargin = r;
  if (handle)
    win::SendMessageA(handle, win::EM_SETMARGINS, win::EC_LEFTMARGIN | win::EC_RIGHTMARGIN,
                      win::MAKELONG(static_cast<uint32_t>(l), static_cast<uint32_t>(r)));
}

void TEdit::SetPasswordChar(char c) {
  // Going through uint8_t keeps a character above 127 from being sign-extended when it is sent as
  // the message parameter.
  passwordChar = static_cast<uint8_t>(c);
  if (!handle) return;
  win::SendMessageA(handle, win::EM_SETPASSWORDCHAR, passwordChar, 0);
  win::InvalidateRect(handle, nullptr, win::TRUE);
}

// A plain name reads and the name with an underscore writes. Setters that must also update the
// window go through a method; AutoSelect is stored directly, as it is looked at only when the
// focus arrives.
void TEdit::RegisterMessages(uint16_t handle) {
  TWinControl::RegisterMessages(handle);
  AddMessages(handle, {
                          {"Alignment", &GetNumber<&TEdit::alignment>},
                          {"_Alignment", &SetNumberVia<&TEdit::SetAlignment>},
                          {"AutoSelect", &GetLogical<&TEdit::autoSelect>},
                          {"_AutoSelect", &SetLogical<&TEdit::autoSelect>},
                          {"AutoSize", &GetLogical<&TEdit::autoSize>},
                          {"_AutoSize", &SetLogicalVia<&TEdit::SetAutoSize>},
                          {"BorderStyle", &GetNumber<&TEdit::borderStyle>},
                          {"_BorderStyle", &SetNumberVia<&TEdit::SetBorderStyle>},
                          {"Caption", &GetCaption},
                          {"_Caption", &SetCaption},
                          {"LeftMargin", &GetNumber<&TEdit::leftMargin>},
                          {"_LeftMargin", &SetMargin<true>},
                          {"RightMargin", &GetNumber<&TEdit::rightMargin>},
                          {"_RightMargin", &SetMargin<false>},
                          {"OnChange", &GetEvent<&TEdit::onChange>},
                          {"_OnChange", &SetEvent<&TEdit::onChange>},
                          {"PasswordChar", &GetPasswordChar},
                          {"_PasswordChar", &SetPasswordCharMessage},
                          {"Picture", &GetPicture},
                          {"_Picture", &SetPictureMessage},
                          {"ReadOnly", &GetLogical<&TEdit::readOnly>},
                          {"_ReadOnly", &SetLogicalVia<&TEdit::SetReadOnly>},
                          {"SelLength", &GetSelLength},
                          {"_SelLength", &SetSelLength},
                          {"SelStart", &GetSelStart},
                          {"_SelStart", &SetSelStart},
                      });
}

}  // namespace xb::gui
