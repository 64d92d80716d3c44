// The text of a single-line edit field with its selection, length limit and one level of
// undo.
//
// Invariants: anchor() and caret() are never beyond size(); the selection is the range
// between them (the caret is the end the user moves); text is code page 1252 bytes, one
// byte per character. Undo swaps the current state with the one saved before the last
// change (so a second undo redoes), and a run of characters typed one after another counts
// as one change.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/Assert.h"

namespace win::controls {

class EditBuffer {
 public:
  static constexpr size_t kDefaultLimit = 32767;
  static constexpr size_t kMaximumLimit = 0x7FFFFFFE;

  const std::string& text() const { return text_; }
  size_t size() const { return text_.size(); }
  size_t anchor() const {
    XB_ASSERT(anchor_ <= text_.size());
    return anchor_;
  }
  size_t caret() const {
    XB_ASSERT(caret_ <= text_.size());
    return caret_;
  }
  size_t selStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
  size_t selEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
  bool hasSelection() const { return anchor_ != caret_; }
  std::string_view selectedText() const { return std::string_view(text_).substr(selStart(), selEnd() - selStart()); }

  size_t limit() const { return limit_; }
  void setLimit(size_t limit) { limit_ = limit ? limit : kMaximumLimit; }

  // Replaces everything (the selection collapses at the start; undo is forgotten).
  void setText(std::string_view text);
  void select(size_t anchor, size_t caret);
  // Moves the caret; extend keeps the anchor (Shift), else the selection collapses.
  void moveCaret(size_t to, bool extend);

  enum class Change : unsigned char { Typing, Other };
  struct Replaced {
    bool changed = false;    // the text is different now
    bool truncated = false;  // part of the insertion did not fit under the limit
  };
  // Replaces the selection with `insert` (cut to what the limit leaves room for) and puts
  // the caret after it.
  Replaced replaceSelection(std::string_view insert, Change kind = Change::Other);
  // Delete / Backspace: the selection, else the character after / before the caret.
  bool deleteForward();
  bool deleteBackward();

  // Start of the word at or before / after `from` (words are runs of non-blanks).
  size_t wordStartBefore(size_t from) const;
  size_t wordStartAfter(size_t from) const;
  // The word under `at` with the blanks that follow it, as [start, end).
  void wordAround(size_t at, size_t* start, size_t* end) const;

  bool canUndo() const { return hasUndo_; }
  bool undo();
  void forgetUndo();

 private:
  void saveUndo(Change kind);

  std::string text_;
  size_t anchor_ = 0;
  size_t caret_ = 0;
  size_t limit_ = kDefaultLimit;

  bool hasUndo_ = false;
  std::string undoText_;
  size_t undoAnchor_ = 0;
  size_t undoCaret_ = 0;
  bool typingRun_ = false;  // the last change was typing that a next typed character extends
};

}  // namespace win::controls
