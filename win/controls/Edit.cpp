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

constexpr int kCaretWidth = 1;

bool shiftDown() { return GetKeyState(VK_SHIFT) < 0; }
bool ctrlDown() { return GetKeyState(VK_CONTROL) < 0; }

// The first line of clipboard text (a single-line field takes nothing after a line break).
std::string firstLine(const char* text, size_t size) {
  size_t n = 0;
  while (n < size && text[n] && text[n] != '\r' && text[n] != '\n') ++n;
  return std::string(text, n);
}

}  // namespace

DWORD Edit::style() const { return static_cast<DWORD>(GetWindowLongA(hwnd_, GWL_STYLE)); }

char Edit::passwordChar() const {
  if (!(style() & ES_PASSWORD)) return 0;
  return passwordChar_ ? passwordChar_ : '*';
}

void Edit::textChanged() { measured_ = false; }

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
  if (!HasFocus(hwnd_)) return;
  const RECT f = formatRect();
  const int x = std::clamp(xOfIndex(buffer_.caret()), static_cast<int>(f.left), std::max<int>(f.left, f.right - kCaretWidth));
  SetCaretPos(x, f.top);
}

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

void Edit::syncWindowText() { DefWindowProcA(hwnd_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(buffer_.text().c_str())); }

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
  while (take > 0) {  // without ES_AUTOHSCROLL only what fits the width goes in
    candidate = buffer_.text();
    candidate.replace(start, end - start, text.substr(0, take));
    if (fitsWidth(candidate)) break;
    --take;
  }
  const bool cut = take < text.size();
  if (take == 0 && !text.empty()) {
    MessageBeep(0);
    NotifyCommand(hwnd_, EN_MAXTEXT);
    return;
  }
  const EditBuffer::Replaced r = buffer_.replaceSelection(text.substr(0, take), kind);
  const HWND self = hwnd_;
  if (r.changed) userChanged();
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
  if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  CloseClipboard();
}

void Edit::cut() {
  if ((style() & ES_READONLY) || passwordChar() || !buffer_.hasSelection()) return;
  copy();
  if (buffer_.replaceSelection({}).changed) userChanged();
}

void Edit::paste() {
  if (style() & ES_READONLY) return;
  if (!OpenClipboard(hwnd_)) return;
  std::string text;
  bool any = false;
  if (HGLOBAL block = GetClipboardData(CF_TEXT)) {
    const auto* p = static_cast<const char*>(GlobalLock(block));
    text = firstLine(p, GlobalSize(block));
    GlobalUnlock(block);
    any = true;
  }
  CloseClipboard();
  if (any) insert(text, EditBuffer::Change::Other);
}

void Edit::setText(const char* text) {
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

LRESULT Edit::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      if (cs && cs->lpszName) buffer_.setText(cs->lpszName);
      return DefWindowProcA(hwnd_, msg, wParam, lParam);
    }
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT: setText(reinterpret_cast<const char*>(lParam)); return TRUE;
    case WM_GETTEXT: {
      char* out = reinterpret_cast<char*>(lParam);
      if (!out || wParam == 0) return 0;
      const size_t n = std::min<size_t>(buffer_.size(), wParam - 1);
      std::memcpy(out, buffer_.text().data(), n);
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(buffer_.size());
    case WM_SETFONT:
      font_ = HFONT(wParam);
      textChanged();
      if (HasFocus(hwnd_)) createCaret();  // the caret takes the new line height
      scrollToCaret();
      if (lParam) invalidate();
      return 0;
    case WM_GETFONT: return static_cast<LRESULT>(font_.value());
    case WM_SETFOCUS:
      createCaret();
      frameChanged();
      NotifyCommand(hwnd_, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS: {
      tracking_ = false;
      if (GetCapture() == hwnd_) ReleaseCapture();
      DestroyCaret();
      frameChanged();
      NotifyCommand(hwnd_, EN_KILLFOCUS);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      const HWND self = hwnd_;
      if (!HasFocus(self)) {
        SetFocus(self);
        if (!IsWindow(self)) return 0;
      }
      buffer_.moveCaret(indexAtX(GET_X_LPARAM(lParam)), (wParam & MK_SHIFT) != 0);
      tracking_ = true;
      SetCapture(self);
      showSelection();
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      size_t start, end;
      buffer_.wordAround(indexAtX(GET_X_LPARAM(lParam)), &start, &end);
      buffer_.select(start, end);
      showSelection();
      return 0;
    }
    case WM_MOUSEMOVE:
      if (tracking_) {
        buffer_.moveCaret(indexAtX(GET_X_LPARAM(lParam)), true);
        showSelection();
      }
      return 0;
    case WM_LBUTTONUP:
      if (tracking_) {
        tracking_ = false;
        if (GetCapture() == hwnd_) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED: tracking_ = false; return 0;
    case WM_KEYDOWN:
      if (keyDown(static_cast<int>(wParam))) return 0;
      return DefWindowProcA(hwnd_, msg, wParam, lParam);
    case WM_CHAR: {
      const auto c = static_cast<unsigned char>(wParam);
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
          if (c >= 32 && c != 127) type(c);
          return 0;
      }
    }
    case WM_COPY: copy(); return 0;
    case WM_CUT: cut(); return 0;
    case WM_PASTE: paste(); return 0;
    case WM_CLEAR:
      if (!(style() & ES_READONLY) && buffer_.hasSelection() && buffer_.replaceSelection({}).changed) userChanged();
      return 0;
    case WM_UNDO:
    case EM_UNDO:
      if ((style() & ES_READONLY) || !buffer_.undo()) return FALSE;
      userChanged();
      return TRUE;
    case EM_CANUNDO: return buffer_.canUndo();
    case EM_EMPTYUNDOBUFFER: buffer_.forgetUndo(); return 0;
    case EM_GETSEL: {
      const DWORD start = static_cast<DWORD>(buffer_.selStart()), end = static_cast<DWORD>(buffer_.selEnd());
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
      return (start > 0xFFFF || end > 0xFFFF) ? -1 : MAKELRESULT(start, end);
    }
    case EM_SETSEL: {
      const auto start = static_cast<int>(static_cast<LONG>(wParam)), end = static_cast<int>(static_cast<LONG>(lParam));
      if (start == -1) {
        buffer_.moveCaret(buffer_.caret(), false);  // deselect, the caret stays
      } else {
        const size_t n = buffer_.size();
        buffer_.select(start < 0 ? 0 : static_cast<size_t>(start), end < 0 ? n : static_cast<size_t>(end));
      }
      showSelection();
      return 0;
    }
    case EM_REPLACESEL: {
      const char* text = reinterpret_cast<const char*>(lParam);
      insert(text ? firstLine(text, std::strlen(text)) : std::string(), EditBuffer::Change::Other);
      if (!wParam) buffer_.forgetUndo();
      return 0;
    }
    case EM_SCROLLCARET: showSelection(); return TRUE;
    case EM_GETMODIFY: return modified_;
    case EM_SETMODIFY: modified_ = wParam != 0; return 0;
    case EM_LIMITTEXT: buffer_.setLimit(wParam); return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(buffer_.limit());
    case EM_SETREADONLY: setStyleBit(ES_READONLY, wParam != 0); frameChanged(); return TRUE;
    case EM_SETPASSWORDCHAR:
      passwordChar_ = static_cast<char>(wParam & 0xFF);
      setStyleBit(ES_PASSWORD, passwordChar_ != 0);
      textChanged();
      showSelection();
      return 0;
    case EM_GETPASSWORDCHAR: return static_cast<unsigned char>(passwordChar());
    case EM_SETMARGINS: setMargins(wParam, LOWORD(static_cast<uintptr_t>(lParam)), HIWORD(static_cast<uintptr_t>(lParam))); return 0;
    case EM_GETMARGINS: return MAKELRESULT(leftMargin_, rightMargin_);
    case EM_GETRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = formatRect();
      return 0;
    case EM_POSFROMCHAR: {
      const size_t i = static_cast<size_t>(wParam);
      if (i >= buffer_.size()) return -1;
      return MAKELRESULT(static_cast<WORD>(xOfIndex(i)), static_cast<WORD>(lineTop()));
    }
    case EM_CHARFROMPOS: return MAKELRESULT(indexAtX(GET_X_LPARAM(lParam)), 0);
    case EM_GETFIRSTVISIBLELINE: return static_cast<LRESULT>(first_);
    case EM_GETLINECOUNT: return 1;
    case EM_LINEINDEX: return (static_cast<LONG>(wParam) <= 0) ? 0 : -1;
    case EM_LINEFROMCHAR: return 0;
    case EM_LINELENGTH: return static_cast<LRESULT>(buffer_.size());
    case EM_GETLINE: {
      char* out = reinterpret_cast<char*>(lParam);
      if (!out || wParam != 0) return 0;
      WORD room;
      std::memcpy(&room, out, sizeof room);
      const size_t n = std::min<size_t>(room, buffer_.size());
      std::memcpy(out, buffer_.text().data(), n);
      return static_cast<LRESULT>(n);
    }
    case WM_SIZE:
    case WM_STYLECHANGED:
    case WM_ENABLE:
      textChanged();
      showSelection();
      if (msg != WM_SIZE) frameChanged();
      return DefWindowProcA(hwnd_, msg, wParam, lParam);
    case WM_NCPAINT:
      if (PaintThemedFrame(*this)) return 0;
      return DefWindowProcA(hwnd_, msg, wParam, lParam);
    case WM_THEMECHANGED:
      theme_.drop();
      RedrawWindow(hwnd_, nullptr, HRGN{}, RDW_FRAME | RDW_INVALIDATE);
      return 0;
    default: return DefWindowProcA(hwnd_, msg, wParam, lParam);
  }
}

void RegisterEditClass() {
  RegisterControlClass<Edit>(WC_EDITA, CS_DBLCLKS, LoadCursorA(HINSTANCE{}, IDC_IBEAM), HBRUSH{});
}

}  // namespace win::controls
