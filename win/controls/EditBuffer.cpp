// Editing operations of a single-line field's text.
#include "win/controls/EditBuffer.h"

#include <algorithm>

namespace win::controls {
namespace {
// Edits a text through an anchor and a caret, both kept between 0 and text_.size(); the selection
// lies between them. Insertions and deletions go through replaceSelection, which applies the
// limit, has saveUndo keep one earlier state and puts the caret behind the new text. Moving the
// caret, selecting or undoing ends a typing run, so the next typed character starts a new undo
// step.
bool blank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

void EditBuffer::setText(std::string_view text) {
  text_.assign(text);
  anchor_ = caret_ = 0;
  forgetUndo();
}

void EditBuffer::select(size_t anchor, size_t caret) {
  anchor_ = std::min(anchor, text_.size());
  caret_ = std::min(caret, text_.size());
  typingRun_ = false;
}

void EditBuffer::moveCaret(size_t to, bool extend) {
  caret_ = std::min(to, text_.size());
  if (!extend) anchor_ = caret_;
  typingRun_ = false;
}

// Must run before the text changes. Typing "abc" in a row saves only before the "a", so one undo
// removes all three.
void EditBuffer::saveUndo(Change kind) {
  const bool extendsRun = kind == Change::Typing && typingRun_ && !hasSelection();
  if (!extendsRun) {
    undoText_ = text_;
    undoAnchor_ = anchor_;
    undoCaret_ = caret_;
    hasUndo_ = true;
  }
  typingRun_ = kind == Change::Typing;
}

EditBuffer::Replaced EditBuffer::replaceSelection(std::string_view insert, Change kind) {
  Replaced r;
  const size_t start = selStart(), end = selEnd();
  // With limit 10, 8 characters and 3 of them selected, 5 stay and 5 may come in. The comparison
  // keeps the unsigned subtraction from wrapping when setText stored more than the limit.
  const size_t room = limit_ > text_.size() - (end - start) ? limit_ - (text_.size() - (end - start)) : 0;
  if (insert.size() > room) {
    insert = insert.substr(0, room);
    r.truncated = true;
  }
  if (insert.empty() && start == end) return r;
  saveUndo(kind);
  text_.replace(start, end - start, insert);
  anchor_ = caret_ = start + insert.size();
  r.changed = true;
  return r;
}

bool EditBuffer::deleteForward() {
  if (!hasSelection()) {
    if (caret_ >= text_.size()) return false;
    // Selects the next character so that replaceSelection can delete it.
    caret_ += 1;
  }
  return replaceSelection({}).changed;
}

bool EditBuffer::deleteBackward() {
  if (!hasSelection()) {
    if (caret_ == 0) return false;
    anchor_ = caret_ - 1;
  }
  return replaceSelection({}).changed;
}

size_t EditBuffer::wordStartBefore(size_t from) const {
  size_t i = std::min(from, text_.size());
  while (i > 0 && blank(text_[i - 1])) --i;
  while (i > 0 && !blank(text_[i - 1])) --i;
  return i;
}

size_t EditBuffer::wordStartAfter(size_t from) const {
  size_t i = std::min(from, text_.size());
  while (i < text_.size() && !blank(text_[i])) ++i;
  while (i < text_.size() && blank(text_[i])) ++i;
  return i;
}

// In "one two", position 1 gives 0 to 4: the blank after the word belongs to it.
void EditBuffer::wordAround(size_t at, size_t* start, size_t* end) const {
  at = std::min(at, text_.size());
  size_t s = at;
  if (s < text_.size() && blank(text_[s])) {  // on blanks: the blanks themselves
    while (s > 0 && blank(text_[s - 1])) --s;
    size_t e = at;
    while (e < text_.size() && blank(text_[e])) ++e;
    *start = s;
    *end = e;
    return;
  }
  while (s > 0 && !blank(text_[s - 1])) --s;
  *start = s;
  *end = wordStartAfter(s);
}

bool EditBuffer::undo() {
  if (!hasUndo_) return false;
  // Swapping keeps the state being left, so a second undo brings it back.
  std::swap(text_, undoText_);
  std::swap(anchor_, undoAnchor_);
  std::swap(caret_, undoCaret_);
  anchor_ = std::min(anchor_, text_.size());
  caret_ = std::min(caret_, text_.size());
  typingRun_ = false;
  return true;
}

void EditBuffer::forgetUndo() {
  hasUndo_ = false;
  undoText_.clear();
  typingRun_ = false;
}

}  // namespace win::controls
