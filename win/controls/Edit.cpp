// The "Edit" class's window procedure: editing, selection, scrolling, clipboard and
// notifications of a single-line field.
#include "win/controls/Edit.h"

#include <algorithm>
#include <cstring>

#include "base/Cp1252.h"
#include "win/Caret.h"
#include "win/Clipboard.h"
#include "win/Cursor.h"
#include "win/Keys.h"
#include "win/MessageBox.h"
#include "win/Rect.h"
#include "win/controls/TextMeasure.h"

namespace win::controls {
namespace {

// Turns window messages into edits of buffer_ and keeps scroll position, caret, window text and
// screen in step with it. handle looks a message up in kMessages; what the table lacks gets the
// default handling. Typed and pasted text passes through insert, and an edit that changed the
// buffer ends in userChanged, which scrolls, repaints and then notifies the parent; a mere caret
// or selection move ends in showSelection. Text widths and line height are cached by extents(), so
// textChanged must run after a change of text, font or password character and before anything
// measures again.
constexpr int kCaretWidth = 1;

bool shiftDown() { return GetKeyState(VK_SHIFT) < 0; }
bool ctrlDown() { return GetKeyState(VK_CONTROL) < 0; }

// The first line of clipboard text (a single-line field takes nothing after a line break).
std::string firstLine(const char* text, size_t size) {
  // size is only an upper bound: a clipboard block can be larger than its text, so a NUL ends the
  // line too.
  size_t n = 0;
  while (n < size && text[n] && text[n] != '\r' && text[n] != '\n') ++n;
  return std::string(text, n);
}

}  // namespace

DWORD Edit::style() const { return static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_STYLE)); }

// 0 means plain text. ES_PASSWORD decides and the stored character only picks the mask, so a field
// that has the style but was never given a character shows asterisks.
char Edit::passwordChar() const {
  if (!(style() & ES_PASSWORD)) return 0;
  return passwordChar_ ? passwordChar_ : '*';
}

void Edit::textChanged() { measured_ = false; }

// Entry i is the width before boundary i, so callers count on size() + 1 entries, one even for
// empty text. The first call after textChanged measures again and fills shown_ and lineHeight_ on
// the same pass, which is why their getters call this first.
const std::vector<int>& Edit::extents() const {
  if (!measured_) {
    const char p = passwordChar();
    shown_ = p ? std::string(buffer_.size(), p) : buffer_.text();
    MeasureExtents(FontOrDefault(font_), shown_, extents_);
    lineHeight_ = MeasureFont(FontOrDefault(font_)).height;
    measured_ = true;
  }
  return extents_;
}

const std::string& Edit::shownText() const {
  extents();
  return shown_;
}

int Edit::lineHeight() const {
  extents();
  return lineHeight_;
}

// One line high and centred: a 20-pixel client area with a 13-pixel line puts top at 3 and bottom
// at 16. A taller line starts at the top and is clipped below. Margins wider than the field leave
// an empty rectangle, not an inverted one.
RECT Edit::formatRect() const {
  RECT r = ClientRect(hwnd_);
  const DWORD ex = static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_EXSTYLE));
  const int inset = ((style() & WS_BORDER) || (ex & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE))) ? 1 : 0;
  r.left += inset + leftMargin_;
  r.right -= inset + rightMargin_;
  r.right = std::max(r.right, r.left);
  const int h = lineHeight();
  r.top += std::max(0, (RectHeight(r) - h) / 2);
  r.bottom = std::min<LONG>(r.bottom, r.top + h);
  return r;
}

int Edit::lineTop() const { return formatRect().top; }

// Only text that fits and is not scrolled gets aligned. A 101-pixel rectangle with 40 pixels of
// text leaves 60 beside the caret column, so ES_RIGHT gives 60 and ES_CENTER 30. Both bits
// together match neither case and align left.
int Edit::alignOffset() const {
  const auto& ext = extents();
  const int room = RectWidth(formatRect()) - kCaretWidth - ext.back();
  if (first_ != 0 || room <= 0) return 0;
  const DWORD align = style() & (ES_CENTER | ES_RIGHT);
  return align == ES_RIGHT ? room : align == ES_CENTER ? room / 2 : 0;
}

int Edit::xOfIndex(size_t index) const {
  const auto& ext = extents();
  index = std::min(index, buffer_.size());
  return formatRect().left + alignOffset() + ext[index] - ext[first_];
}

size_t Edit::indexAtX(int x) const {
  const auto& ext = extents();
  const int rel = x - formatRect().left - alignOffset() + ext[first_];
  const size_t n = buffer_.size();
  // The boundary nearest to x: past the middle of a character means after it.
  size_t lo = 0, hi = n;
  // The search relies on widths that do not decrease along the text. With boundaries at 0, 10 and
  // 20, rel 5 fails against 15, then passes against 5 and gives 1, while rel 4 gives 0.
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (rel >= (ext[mid] + ext[mid + 1] + 1) / 2)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

void Edit::scrollToCaret() {
  const auto& ext = extents();
  const int width = RectWidth(formatRect()) - kCaretWidth;
  const size_t n = buffer_.size(), caret = buffer_.caret();
  // The text may have become shorter than the old scroll position, and ext[first_] is read below.
  first_ = std::min(first_, n);
  if (width <= 0 || ext[n] <= width) {
    first_ = 0;
    return;
  }
  // Scroll by a quarter of the width past the caret, so typing does not scroll at every key.
  const int jump = width / 4;
  if (caret < first_) {
    size_t f = caret;
    while (f > 0 && ext[caret] - ext[f - 1] <= jump) --f;
    first_ = f;
  } else if (ext[caret] - ext[first_] > width) {
    // With 10-pixel characters, width 100, jump 25, first_ 0 and the caret at 11, 110 pixels
    // exceed the width; f stops at 4, where 70 remain and 30 are free for typing.
    size_t f = first_;
    while (f < caret && ext[caret] - ext[f] > width - jump) ++f;
    first_ = f;
  }
}

void Edit::invalidate() const { InvalidateRect(hwnd_, nullptr, FALSE); }

void Edit::frameChanged() const {
  if (theme()) RedrawWindow(hwnd_, nullptr, HRGN{}, RDW_FRAME | RDW_INVALIDATE);
  else invalidate();
}

int Edit::frameState() const {
  if (!IsWindowEnabled(hwnd_)) return ETS_DISABLED;
  return HasFocus(hwnd_) ? ETS_FOCUSED : ETS_NORMAL;
}

int Edit::fillState() const {
  if (!IsWindowEnabled(hwnd_)) return ETS_DISABLED;
  return (style() & ES_READONLY) ? ETS_READONLY : ETS_NORMAL;
}

void Edit::placeCaret() {
  // A thread has one caret, and without the focus it may belong to another window.
  if (!HasFocus(hwnd_)) return;
  const RECT f = formatRect();
  // The upper bound is kept at or above f.left because std::clamp requires ordered bounds; a
  // rectangle without width pins the caret to its left edge.
  const int x = std::clamp(xOfIndex(buffer_.caret()), static_cast<int>(f.left), std::max<int>(f.left, f.right - kCaretWidth));
  SetCaretPos(x, f.top);
}

// CreateCaret replaces the former caret and leaves the new one hidden, so it is placed first and
// then shown. A changed font needs a new call, as the height is fixed at creation.
void Edit::createCaret() {
  CreateCaret(hwnd_, HBITMAP{}, kCaretWidth, lineHeight());
  placeCaret();
  ShowCaret(hwnd_);
}

void Edit::showSelection() {
  scrollToCaret();
  invalidate();
  placeCaret();
}

// Hands the default procedure its copy of the text directly. SetWindowText would send WM_SETTEXT
// back to this class, reach setText and recurse.
void Edit::syncWindowText() { DefWindowProcA(hwnd_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(buffer_.text().c_str())); }

// The field is complete before the parent hears of it: a handler may read the text, replace it or
// destroy the window, so nothing here uses a member after the first notification.
void Edit::userChanged() {
  modified_ = true;
  textChanged();
  syncWindowText();
  showSelection();
  const HWND self = hwnd_;  // the parent may destroy the field while it is notified
  NotifyCommand(self, EN_UPDATE);
  if (IsWindow(self)) NotifyCommand(self, EN_CHANGE);
}

bool Edit::fitsWidth(std::string_view text) const {
  if (style() & ES_AUTOHSCROLL) return true;
  const char p = passwordChar();
  const SIZE s = MeasureText(FontOrDefault(font_), p ? std::string(text.size(), p) : std::string(text));
  return s.cx <= RectWidth(formatRect()) - kCaretWidth;
}

void Edit::insert(std::string_view text, EditBuffer::Change kind) {
  if (style() & ES_READONLY) return;
  std::string candidate = buffer_.text();
  const size_t start = buffer_.selStart(), end = buffer_.selEnd();
  size_t take = text.size();
  // Shortens the insertion from its end, one character at a time: if only three more fit, pasting
  // "abcde" fails at 5 and 4 and takes "abc".
  while (take > 0) {  // without ES_AUTOHSCROLL only what fits the width goes in
    candidate = buffer_.text();
    candidate.replace(start, end - start, text.substr(0, take));
    if (fitsWidth(candidate)) break;
    --take;
  }
  const bool cut = take < text.size();
  // Nothing fits, so the selection stays as it was. Empty text does not stop here, as it serves to
  // delete the selection.
  if (take == 0 && !text.empty()) {
    MessageBeep(0);
    NotifyCommand(hwnd_, EN_MAXTEXT);
    return;
  }
  const EditBuffer::Replaced r = buffer_.replaceSelection(text.substr(0, take), kind);
  const HWND self = hwnd_;
  if (r.changed) userChanged();
  // A cut for width and one for the buffer's limit are reported alike, after the change
  // notifications, and only if the parent left the window alive.
  if ((r.truncated || cut) && IsWindow(self)) NotifyCommand(self, EN_MAXTEXT);
}

void Edit::type(unsigned char c) {
  const DWORD s = style();
  if (s & ES_READONLY) {
    MessageBeep(0);
    return;
  }
  if ((s & ES_NUMBER) && !(c >= '0' && c <= '9')) {
    MessageBeep(0);
    return;
  }
  if (s & ES_UPPERCASE) c = xb::Cp1252Upper(c);
  else if (s & ES_LOWERCASE) c = xb::Cp1252Lower(c);
  const char ch = static_cast<char>(c);
  insert(std::string_view(&ch, 1), EditBuffer::Change::Typing);
}

void Edit::copy() {
  if (!buffer_.hasSelection() || passwordChar()) return;
  const std::string_view sel = buffer_.selectedText();
  if (!OpenClipboard(hwnd_)) return;
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sel.size() + 1);
  auto* p = static_cast<char*>(GlobalLock(block));
  std::memcpy(p, sel.data(), sel.size());
  p[sel.size()] = 0;
  GlobalUnlock(block);
  // On success the system owns the block and it must not be freed here; on failure it is still
  // ours.
  if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  CloseClipboard();
}

void Edit::cut() {
  // A password field is refused here because copy() would store nothing while the deletion below
  // went ahead.
  if ((style() & ES_READONLY) || passwordChar() || !buffer_.hasSelection()) return;
  copy();
  if (buffer_.replaceSelection({}).changed) userChanged();
}

void Edit::paste() {
  if (style() & ES_READONLY) return;
  if (!OpenClipboard(hwnd_)) return;
  std::string text;
  // Tells empty clipboard text, which still replaces the selection, from no text at all, which
  // leaves it alone.
  bool any = false;
  if (HGLOBAL block = GetClipboardData(CF_TEXT)) {
    const auto* p = static_cast<const char*>(GlobalLock(block));
    text = firstLine(p, GlobalSize(block));
    GlobalUnlock(block);
    any = true;
  }
  // Closed before inserting, because insert notifies the parent and its handler may want the
  // clipboard. The text has been copied out by then.
  CloseClipboard();
  if (any) insert(text, EditBuffer::Change::Other);
}

void Edit::setText(const char* text) {
  // Null clears the field. The buffer takes the text whole, whatever its limit, and puts the caret
  // at 0.
  buffer_.setText(text ? text : "");
  first_ = 0;
  modified_ = false;
  textChanged();
  syncWindowText();
  showSelection();
  const HWND self = hwnd_;
  NotifyCommand(self, EN_UPDATE);
  if (IsWindow(self)) NotifyCommand(self, EN_CHANGE);
}

void Edit::setMargins(WPARAM which, int left, int right) {
  // EC_USEFONTINFO has both margin bits set, so it must be tested before them. The margin is a
  // third of the average character width, rounded up: 7 gives 3.
  if (which == EC_USEFONTINFO) {
    const int m = (MeasureFont(FontOrDefault(font_)).aveCharWidth + 2) / 3;
    leftMargin_ = rightMargin_ = m;
  } else {
    if (which & EC_LEFTMARGIN) leftMargin_ = std::max(0, left);
    if (which & EC_RIGHTMARGIN) rightMargin_ = std::max(0, right);
  }
  showSelection();
}

void Edit::setStyleBit(DWORD bit, bool on) {
  const DWORD s = style();
  const DWORD next = on ? (s | bit) : (s & ~bit);
  // An unchanged style is not written, as a write sends WM_STYLECHANGED and so causes a new
  // layout.
  if (next != s) SetWindowLongA(hwnd_, GWL_STYLE, static_cast<LONG>(next));
}

bool Edit::keyDown(int vk) {
  const bool shift = shiftDown(), ctrl = ctrlDown();
  const size_t caret = buffer_.caret();
  switch (vk) {
    case VK_LEFT:
    case VK_RIGHT: {
      const bool left = vk == VK_LEFT;
      size_t to;
      // Ctrl moves by words even when there is a selection. Without Ctrl or Shift a selection
      // collapses to its edge on that side. The left step guards against wrapping below 0; the
      // right step may pass the end, since moveCaret clamps.
      if (ctrl)
        to = left ? buffer_.wordStartBefore(caret) : buffer_.wordStartAfter(caret);
      else if (buffer_.hasSelection() && !shift)
        to = left ? buffer_.selStart() : buffer_.selEnd();
      else
        to = left ? (caret > 0 ? caret - 1 : 0) : caret + 1;
      buffer_.moveCaret(to, shift);
      showSelection();
      return true;
    }
    case VK_HOME:
    case VK_END:
      buffer_.moveCaret(vk == VK_HOME ? 0 : buffer_.size(), shift);
      showSelection();
      return true;
    case VK_DELETE:
      if (shift) {
        cut();
      } else if (!(style() & ES_READONLY) && buffer_.deleteForward()) {
        userChanged();
      }
      return true;
    case VK_INSERT:
      if (ctrl) copy();
      else if (shift) paste();
      return true;
    default: return false;
  }
}

// ---- the message map ---------------------------------------------------------------------

LRESULT Edit::onNcCreate(const Message& m) {
  const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(m.lParam);
  if (cs && cs->lpszName) buffer_.setText(cs->lpszName);
  return DefaultHandling(m);
}

// In a dialog, arrows and characters come to the field and tabbing into it selects its text; Tab
// and Enter stay with the dialog.
LRESULT Edit::onGetDlgCode(const Message&) { return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS; }

LRESULT Edit::onSetText(const Message& m) {
  setText(reinterpret_cast<const char*>(m.lParam));
  return TRUE;
}

LRESULT Edit::onGetText(const Message& m) {
  char* out = reinterpret_cast<char*>(m.lParam);
  // A zero size must leave here, as wParam - 1 would wrap. Five characters into a size of 4 give
  // three and the NUL, and 3 is returned.
  if (!out || m.wParam == 0) return 0;
  const size_t n = std::min<size_t>(buffer_.size(), m.wParam - 1);
  std::memcpy(out, buffer_.text().data(), n);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

LRESULT Edit::onGetTextLength(const Message&) { return static_cast<LRESULT>(buffer_.size()); }

LRESULT Edit::onSetFont(const Message& m) {
  font_ = HFONT(m.wParam);
  textChanged();
  if (HasFocus(hwnd_)) createCaret();  // the caret takes the new line height
  scrollToCaret();
  if (m.lParam) invalidate();
  return 0;
}

LRESULT Edit::onGetFont(const Message&) { return static_cast<LRESULT>(font_.value()); }

LRESULT Edit::onSetFocus(const Message&) {
  createCaret();
  frameChanged();
  NotifyCommand(hwnd_, EN_SETFOCUS);
  return 0;
}

LRESULT Edit::onKillFocus(const Message&) {
  tracking_ = false;
  if (GetCapture() == hwnd_) ReleaseCapture();
  DestroyCaret();
  frameChanged();
  NotifyCommand(hwnd_, EN_KILLFOCUS);
  return 0;
}

LRESULT Edit::onLButtonDown(const Message& m) {
  const HWND self = hwnd_;
  if (!HasFocus(self)) {
    SetFocus(self);
    // SetFocus leads to EN_SETFOCUS, and the parent's handler may have destroyed the field.
    if (!IsWindow(self)) return 0;
  }
  buffer_.moveCaret(indexAtX(GET_X_LPARAM(m.lParam)), (m.wParam & MK_SHIFT) != 0);
  tracking_ = true;
  SetCapture(self);
  showSelection();
  return 0;
}

LRESULT Edit::onLButtonDblClk(const Message& m) {
  size_t start, end;
  buffer_.wordAround(indexAtX(GET_X_LPARAM(m.lParam)), &start, &end);
  buffer_.select(start, end);
  showSelection();
  return 0;
}

LRESULT Edit::onMouseMove(const Message& m) {
  if (tracking_) {
    buffer_.moveCaret(indexAtX(GET_X_LPARAM(m.lParam)), true);
    showSelection();
  }
  return 0;
}

LRESULT Edit::onLButtonUp(const Message&) {
  if (tracking_) {
    tracking_ = false;
    if (GetCapture() == hwnd_) ReleaseCapture();
  }
  return 0;
}

// Losing the capture ends the drag, or later mouse moves would go on selecting with no button
// held.
LRESULT Edit::onCaptureChanged(const Message&) {
  tracking_ = false;
  return 0;
}

LRESULT Edit::onKeyDown(const Message& m) { return keyDown(static_cast<int>(m.wParam)) ? 0 : DefaultHandling(m); }

LRESULT Edit::onChar(const Message& m) {
  const auto c = static_cast<unsigned char>(m.wParam);
  switch (c) {
    case 1: buffer_.select(0, buffer_.size()); showSelection(); return 0;  // Ctrl+A
    case 3: copy(); return 0;                                                // Ctrl+C
    case 22: paste(); return 0;                                              // Ctrl+V
    case 24: cut(); return 0;                                                // Ctrl+X
    case 26: SendMessageA(hwnd_, EM_UNDO, 0, 0); return 0;                   // Ctrl+Z
    case 8:
      if (style() & ES_READONLY) return 0;
      if (buffer_.deleteBackward()) userChanged();
      return 0;
    default:
      // Other control codes, such as Tab, Enter and the 127 of Ctrl+Backspace, are swallowed
      // without a beep.
      if (c >= 32 && c != 127) type(c);
      return 0;
  }
}

LRESULT Edit::onCopy(const Message&) {
  copy();
  return 0;
}

LRESULT Edit::onCut(const Message&) {
  cut();
  return 0;
}

LRESULT Edit::onPaste(const Message&) {
  paste();
  return 0;
}

LRESULT Edit::onClear(const Message&) {
  if (!(style() & ES_READONLY) && buffer_.hasSelection() && buffer_.replaceSelection({}).changed) userChanged();
  return 0;
}

LRESULT Edit::onUndo(const Message&) {
  if ((style() & ES_READONLY) || !buffer_.undo()) return FALSE;
  userChanged();
  return TRUE;
}

LRESULT Edit::onCanUndo(const Message&) { return buffer_.canUndo(); }

LRESULT Edit::onEmptyUndoBuffer(const Message&) {
  buffer_.forgetUndo();
  return 0;
}

LRESULT Edit::onGetSel(const Message& m) {
  const DWORD start = static_cast<DWORD>(buffer_.selStart()), end = static_cast<DWORD>(buffer_.selEnd());
  if (m.wParam) *reinterpret_cast<DWORD*>(m.wParam) = start;
  if (m.lParam) *reinterpret_cast<DWORD*>(m.lParam) = end;
  // The pointers get full 32-bit positions, the result only 16 bits for each: 2 to 5 gives
  // 0x00050002, and a position past 0xFFFF gives -1.
  return (start > 0xFFFF || end > 0xFFFF) ? -1 : MAKELRESULT(start, end);
}

LRESULT Edit::onSetSel(const Message& m) {
  // Cut to 32 bits first, so that -1 is recognised whether or not the caller extended its sign.
  const auto start = static_cast<int>(static_cast<LONG>(m.wParam)), end = static_cast<int>(static_cast<LONG>(m.lParam));
  if (start == -1) {
    buffer_.moveCaret(buffer_.caret(), false);  // deselect, the caret stays
  } else {
    const size_t n = buffer_.size();
    // start becomes the anchor and end the caret, in either order; 0 and -1 select everything with
    // the caret at the end.
    buffer_.select(start < 0 ? 0 : static_cast<size_t>(start), end < 0 ? n : static_cast<size_t>(end));
  }
  showSelection();
  return 0;
}

LRESULT Edit::onReplaceSel(const Message& m) {
  const char* text = reinterpret_cast<const char*>(m.lParam);
  insert(text ? firstLine(text, std::strlen(text)) : std::string(), EditBuffer::Change::Other);
  if (!m.wParam) buffer_.forgetUndo();
  return 0;
}

LRESULT Edit::onScrollCaret(const Message&) {
  showSelection();
  return TRUE;
}

LRESULT Edit::onGetModify(const Message&) { return modified_; }

LRESULT Edit::onSetModify(const Message& m) {
  modified_ = m.wParam != 0;
  return 0;
}

LRESULT Edit::onLimitText(const Message& m) {
  buffer_.setLimit(m.wParam);
  return 0;
}

LRESULT Edit::onGetLimitText(const Message&) { return static_cast<LRESULT>(buffer_.limit()); }

LRESULT Edit::onSetReadOnly(const Message& m) {
  setStyleBit(ES_READONLY, m.wParam != 0);
  frameChanged();
  return TRUE;
}

LRESULT Edit::onSetPasswordChar(const Message& m) {
  passwordChar_ = static_cast<char>(m.wParam & 0xFF);
  // Character 0 has to clear the style as well, or passwordChar() would fall back to the asterisk.
  setStyleBit(ES_PASSWORD, passwordChar_ != 0);
  textChanged();
  showSelection();
  return 0;
}

LRESULT Edit::onGetPasswordChar(const Message&) { return static_cast<unsigned char>(passwordChar()); }

LRESULT Edit::onSetMargins(const Message& m) {
  setMargins(m.wParam, LOWORD(static_cast<uintptr_t>(m.lParam)), HIWORD(static_cast<uintptr_t>(m.lParam)));
  return 0;
}

LRESULT Edit::onGetMargins(const Message&) { return MAKELRESULT(leftMargin_, rightMargin_); }

LRESULT Edit::onGetRect(const Message& m) {
  if (m.lParam) *reinterpret_cast<RECT*>(m.lParam) = formatRect();
  return 0;
}

LRESULT Edit::onPosFromChar(const Message& m) {
  const size_t i = static_cast<size_t>(m.wParam);
  if (i >= buffer_.size()) return -1;
  return MAKELRESULT(static_cast<WORD>(xOfIndex(i)), static_cast<WORD>(lineTop()));
}

LRESULT Edit::onCharFromPos(const Message& m) { return MAKELRESULT(indexAtX(GET_X_LPARAM(m.lParam)), 0); }

// For a single-line field this message asks for the first visible character, not a line.
LRESULT Edit::onGetFirstVisibleLine(const Message&) { return static_cast<LRESULT>(first_); }

LRESULT Edit::onGetLineCount(const Message&) { return 1; }

LRESULT Edit::onLineIndex(const Message& m) { return (static_cast<LONG>(m.wParam) <= 0) ? 0 : -1; }

LRESULT Edit::onLineFromChar(const Message&) { return 0; }

LRESULT Edit::onLineLength(const Message&) { return static_cast<LRESULT>(buffer_.size()); }

LRESULT Edit::onGetLine(const Message& m) {
  char* out = reinterpret_cast<char*>(m.lParam);
  if (!out || m.wParam != 0) return 0;
  WORD room;
  // The caller's first WORD holds the buffer size and must be read before the text overwrites it.
  // No NUL is added: size 4 and "abcdef" give "abcd" and 4.
  std::memcpy(&room, out, sizeof room);
  const size_t n = std::min<size_t>(room, buffer_.size());
  std::memcpy(out, buffer_.text().data(), n);
  return static_cast<LRESULT>(n);
}

// WM_SIZE, WM_STYLECHANGED, WM_ENABLE: the measurements and the scroll position follow;
// the frame shows a new enabled state or border.
LRESULT Edit::onLayoutChanged(const Message& m) {
  textChanged();
  showSelection();
  if (m.msg != WM_SIZE) frameChanged();
  return DefaultHandling(m);
}

LRESULT Edit::onNcPaint(const Message& m) { return PaintThemedFrame(*this) ? 0 : DefaultHandling(m); }

LRESULT Edit::onThemeChanged(const Message&) {
  // The old handle must go before the redraw, so that painting asks for the theme anew.
  theme_.drop();
  RedrawWindow(hwnd_, nullptr, HRGN{}, RDW_FRAME | RDW_INVALIDATE);
  return 0;
}

// Painting and erasing have no entry, as ControlProc deals with them first. WM_NCDESTROY takes the
// default handling, after which ControlProc deletes the object.
const MessageEntry<Edit::Handler> Edit::kMessages[] = {
    {WM_NCCREATE, &Edit::onNcCreate},
    {WM_GETDLGCODE, &Edit::onGetDlgCode},
    {WM_SETTEXT, &Edit::onSetText},
    {WM_GETTEXT, &Edit::onGetText},
    {WM_GETTEXTLENGTH, &Edit::onGetTextLength},
    {WM_SETFONT, &Edit::onSetFont},
    {WM_GETFONT, &Edit::onGetFont},
    {WM_SETFOCUS, &Edit::onSetFocus},
    {WM_KILLFOCUS, &Edit::onKillFocus},
    {WM_LBUTTONDOWN, &Edit::onLButtonDown},
    {WM_LBUTTONDBLCLK, &Edit::onLButtonDblClk},
    {WM_MOUSEMOVE, &Edit::onMouseMove},
    {WM_LBUTTONUP, &Edit::onLButtonUp},
    {WM_CAPTURECHANGED, &Edit::onCaptureChanged},
    {WM_KEYDOWN, &Edit::onKeyDown},
    {WM_CHAR, &Edit::onChar},
    {WM_COPY, &Edit::onCopy},
    {WM_CUT, &Edit::onCut},
    {WM_PASTE, &Edit::onPaste},
    {WM_CLEAR, &Edit::onClear},
    {WM_UNDO, &Edit::onUndo},
    {EM_UNDO, &Edit::onUndo},
    {EM_CANUNDO, &Edit::onCanUndo},
    {EM_EMPTYUNDOBUFFER, &Edit::onEmptyUndoBuffer},
    {EM_GETSEL, &Edit::onGetSel},
    {EM_SETSEL, &Edit::onSetSel},
    {EM_REPLACESEL, &Edit::onReplaceSel},
    {EM_SCROLLCARET, &Edit::onScrollCaret},
    {EM_GETMODIFY, &Edit::onGetModify},
    {EM_SETMODIFY, &Edit::onSetModify},
    {EM_LIMITTEXT, &Edit::onLimitText},
    {EM_GETLIMITTEXT, &Edit::onGetLimitText},
    {EM_SETREADONLY, &Edit::onSetReadOnly},
    {EM_SETPASSWORDCHAR, &Edit::onSetPasswordChar},
    {EM_GETPASSWORDCHAR, &Edit::onGetPasswordChar},
    {EM_SETMARGINS, &Edit::onSetMargins},
    {EM_GETMARGINS, &Edit::onGetMargins},
    {EM_GETRECT, &Edit::onGetRect},
    {EM_POSFROMCHAR, &Edit::onPosFromChar},
    {EM_CHARFROMPOS, &Edit::onCharFromPos},
    {EM_GETFIRSTVISIBLELINE, &Edit::onGetFirstVisibleLine},
    {EM_GETLINECOUNT, &Edit::onGetLineCount},
    {EM_LINEINDEX, &Edit::onLineIndex},
    {EM_LINEFROMCHAR, &Edit::onLineFromChar},
    {EM_LINELENGTH, &Edit::onLineLength},
    {EM_GETLINE, &Edit::onGetLine},
    {WM_SIZE, &Edit::onLayoutChanged},
    {WM_STYLECHANGED, &Edit::onLayoutChanged},
    {WM_ENABLE, &Edit::onLayoutChanged},
    {WM_NCPAINT, &Edit::onNcPaint},
    {WM_THEMECHANGED, &Edit::onThemeChanged},
};

LRESULT Edit::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  const Message m{hwnd_, msg, wParam, lParam};
  if (const Handler on = FindHandler(kMessages, msg)) return (this->*on)(m);
  return DefaultHandling(m);
}

void RegisterEditClass() {
  // Without CS_DBLCLKS no WM_LBUTTONDBLCLK would arrive. No background brush is needed because
  // ControlProc answers WM_ERASEBKGND itself.
  RegisterControlClass<Edit>(WC_EDITA, CS_DBLCLKS, LoadCursorA(HINSTANCE{}, IDC_IBEAM), HBRUSH{});
}

}  // namespace win::controls
