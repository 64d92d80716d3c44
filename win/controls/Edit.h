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
#include "win/controls/ControlSupport.h"
#include "win/controls/EditBuffer.h"

namespace win::controls {

class Edit {
 public:
  explicit Edit(HWND hwnd) : hwnd_(hwnd), theme_(hwnd, u"Edit") {}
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
