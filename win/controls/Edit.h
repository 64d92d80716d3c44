// The "Edit" class: a single-line entry field (internal interface of the class's files).
//
// The field keeps its text in an EditBuffer and shows it in its format rectangle (the
// client area less the margins, and one pixel inside a border), scrolled horizontally so
// that the caret stays visible; text that fits is aligned by ES_LEFT / ES_CENTER /
// ES_RIGHT. Every change made by the user (typing, deleting, cutting, pasting, undoing)
// sends EN_UPDATE and then EN_CHANGE to the parent; so does WM_SETTEXT. Selections and
// caret moves send nothing. Without ES_AUTOHSCROLL the field refuses text wider than it.
//
// While the window follows the visual style, a bordered field draws its frame itself (the
// style's rounded frame: accent while focused, darker under the pointer, pale when disabled)
// and repaints it whenever one of those states changes.
#pragma once

#include <string>
#include <vector>

#include "win/EditControl.h"
#include "win/MessageMap.h"
#include "win/controls/ControlSupport.h"
#include "win/controls/EditBuffer.h"

namespace win::controls {

class Edit {
 public:
  explicit Edit(HWND hwnd) : hwnd_(hwnd), theme_(hwnd, u"Edit") {}
  // The window procedure's dispatcher over the message map (Edit.cpp).
  LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam);

  // What painting needs.
  HWND hwnd() const { return hwnd_; }
  const EditBuffer& buffer() const { return buffer_; }
  HFONT font() const { return font_; }
  // The text as shown: the password character in place of each character when set.
  const std::string& shownText() const;
  RECT formatRect() const;
  int lineTop() const;
  int lineHeight() const;
  // Client x of the boundary before character `index` as currently scrolled.
  int xOfIndex(size_t index) const;
  size_t firstVisible() const { return first_; }
  // The "Edit" theme while the window follows the visual style, else null.
  HTHEME theme() const { return theme_.get(); }
  // The theme states of the frame (ETS_NORMAL, ETS_HOT, ETS_FOCUSED, ETS_DISABLED) and of the
  // inside (ETS_NORMAL, ETS_READONLY, ETS_DISABLED).
  int frameState() const;
  int fillState() const;

 private:
  DWORD style() const;
  char passwordChar() const;
  const std::vector<int>& extents() const;
  int alignOffset() const;
  size_t indexAtX(int x) const;
  void textChanged();  // text, font or password changed: measurements are stale
  void scrollToCaret();
  void showSelection();  // scroll, repaint, move the caret after a selection change
  void userChanged();    // the same after a change by the user, then EN_UPDATE, EN_CHANGE
  bool fitsWidth(std::string_view text) const;
  void insert(std::string_view text, EditBuffer::Change kind);
  void type(unsigned char c);
  bool keyDown(int vk);  // true when the key is the field's
  void copy();
  void cut();
  void paste();
  void setText(const char* text);
  void setMargins(WPARAM which, int left, int right);
  void setStyleBit(DWORD bit, bool on);
  void createCaret();
  void placeCaret();
  void invalidate() const;
  void frameChanged() const;  // repaints the themed frame and the inside
  void syncWindowText();

  // The messages the class handles, one member each (the message map, Edit.cpp).
  using Handler = LRESULT (Edit::*)(const Message&);
  static const MessageEntry<Handler> kMessages[];
  LRESULT onNcCreate(const Message& m);
  LRESULT onGetDlgCode(const Message& m);
  LRESULT onSetText(const Message& m);
  LRESULT onGetText(const Message& m);
  LRESULT onGetTextLength(const Message& m);
  LRESULT onSetFont(const Message& m);
  LRESULT onGetFont(const Message& m);
  LRESULT onSetFocus(const Message& m);
  LRESULT onKillFocus(const Message& m);
  LRESULT onLButtonDown(const Message& m);
  LRESULT onLButtonDblClk(const Message& m);
  LRESULT onMouseMove(const Message& m);
  LRESULT onLButtonUp(const Message& m);
  LRESULT onCaptureChanged(const Message& m);
  LRESULT onKeyDown(const Message& m);
  LRESULT onChar(const Message& m);
  LRESULT onCopy(const Message& m);
  LRESULT onCut(const Message& m);
  LRESULT onPaste(const Message& m);
  LRESULT onClear(const Message& m);
  LRESULT onUndo(const Message& m);
  LRESULT onCanUndo(const Message& m);
  LRESULT onEmptyUndoBuffer(const Message& m);
  LRESULT onGetSel(const Message& m);
  LRESULT onSetSel(const Message& m);
  LRESULT onReplaceSel(const Message& m);
  LRESULT onScrollCaret(const Message& m);
  LRESULT onGetModify(const Message& m);
  LRESULT onSetModify(const Message& m);
  LRESULT onLimitText(const Message& m);
  LRESULT onGetLimitText(const Message& m);
  LRESULT onSetReadOnly(const Message& m);
  LRESULT onSetPasswordChar(const Message& m);
  LRESULT onGetPasswordChar(const Message& m);
  LRESULT onSetMargins(const Message& m);
  LRESULT onGetMargins(const Message& m);
  LRESULT onGetRect(const Message& m);
  LRESULT onPosFromChar(const Message& m);
  LRESULT onCharFromPos(const Message& m);
  LRESULT onGetFirstVisibleLine(const Message& m);
  LRESULT onGetLineCount(const Message& m);
  LRESULT onLineIndex(const Message& m);
  LRESULT onLineFromChar(const Message& m);
  LRESULT onLineLength(const Message& m);
  LRESULT onGetLine(const Message& m);
  LRESULT onLayoutChanged(const Message& m);
  LRESULT onNcPaint(const Message& m);
  LRESULT onThemeChanged(const Message& m);

  HWND hwnd_;
  ControlTheme theme_;
  EditBuffer buffer_;
  HFONT font_;
  int leftMargin_ = 0;
  int rightMargin_ = 0;
  char passwordChar_ = 0;
  size_t first_ = 0;  // first character shown at the left edge
  bool modified_ = false;
  bool tracking_ = false;  // the mouse is selecting
  mutable bool measured_ = false;
  mutable std::string shown_;
  mutable std::vector<int> extents_;
  mutable int lineHeight_ = 0;
};

void PaintControl(const Edit& control, HDC dc);
// WM_NCPAINT of a themed field with a border: the style's frame in the non-client area.
// Answers false when the field draws its frame classic (no theme, no border, or more than a
// border in its non-client area).
bool PaintThemedFrame(const Edit& control);

void RegisterEditClass();

}  // namespace win::controls
