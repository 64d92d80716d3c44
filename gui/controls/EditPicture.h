// The picture engine of the edit box: which keystrokes a picture accepts at which position,
// and what they do to the text, in the manner of the language's GET.
//
// A picture is an optional function part ("@" and letters up to the first blank: "!" upper
// case, "A" letters only, "E" European notation, "S" with digits accepted and ignored) and a
// mask. The mask decides per position what is accepted (9 digits, # digits and signs, A
// letters, N letters and digits, X anything, ! anything upper-cased, L and Y logicals, and
// for dates every other character stands for itself). Strings and logicals insert, dates
// overwrite and step over their separators, numbers keep their decimal point in place.
// "Delete" is the character code kDelete, which flows through the same checks.
#pragma once

#include <cstdint>
#include <string_view>

#include "gui/base/OwnedText.h"
#include "gui/base/TextBuffer.h"
#include "vm/Item.h"

namespace xb::gui {

inline constexpr int kDelete = -46;    // the negated virtual-key code of the Delete key
inline constexpr int kBackspace = 8;

struct EditPicture {
  OwnedText editMask;     // the mask used while editing
  OwnedText displayMask;  // numbers: the mask as written (with commas), shown when not focused; null otherwise
  uint16_t decimals = 0;  // mask positions after the decimal point (numbers)
  int32_t maskLength = 0;
  int32_t allowMinus = 0;  // the numeric mask began with "-"
  int32_t alphaOnly = 0, upperAll = 0, european = 0;
  char valueType = 'C';

  // Parses the picture for a value (its type letter and, without a mask, its length or
  // width decide the default mask).
  void Parse(std::string_view picture, const Item& value);
  // Whether the mask accepts character c at position pos.
  bool Accepts(int32_t pos, int c) const;
  // The value as the field shows it (focused: the editing mask for numbers). Uses TRANSFORM.
  void Display(const Item& value, bool focused, TextBuffer& out) const;
  // The value the text stands for (a string padded to the mask's length).
  void Commit(std::string_view text, Item& value) const;
  // The comma / point exchange of European notation (when on).
  void EuropeanConversion(TextBuffer& text) const;
  // The number a numeric text stands for.
  double NumberOf(std::string_view text) const;
};

// One keystroke applied to the text with the selection [start, end). Answers whether the
// text or the caret changed (then `caret` is where it goes, and `changed` whether the text
// changed).
struct KeyOutcome {
  bool handled = false;
  bool changed = false;
  int32_t caret = 0;
};
KeyOutcome ApplyKey(const EditPicture& picture, TextBuffer& text, int32_t start, int32_t end, int c);
// Deletes [start, end) by the value type's rule; answers the new start.
int32_t DeleteRange(const EditPicture& picture, TextBuffer& text, int32_t start, int32_t end);

}  // namespace xb::gui
