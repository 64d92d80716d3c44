// The edit box's picture engine.
#include "gui/controls/EditPicture.h"

#include "lang/builtin/Builtins.h"
#include "lang/date/Dates.h"
#include "lang/text/CharTables.h"
#include "lang/text/NumberText.h"
#include "lang/text/Picture.h"
#include "vm/HeapBox.h"
#include "vm/Memory.h"
#include "vm/Native.h"

namespace xb::gui {
namespace {

// Turns a picture into a mask and uses it to format a value, to check and apply keystrokes, and to
// read the text back. Parse must run first, and again for a value of another type, because the
// other functions work from the masks, valueType, decimals and maskLength it leaves behind.
// ApplyKey removes a selection with DeleteRange, asks Accepts about the position and then edits by
// type: dates overwrite, while numbers, strings and logicals insert. Display and Commit are the
// two directions between value and text, with European notation applied last on the way out and
// undone by NumberOf on the way in.
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsSeparator(char c) { return c == '.' || c == ','; }

// Items kept on the evaluation stack (a root of the collector) while native code works with
// them; popped at the end of the scope.
class StackItems {
 public:
  // first_ is taken before the pushes, so it points at the first new slot. The destructor sets the
  // top back to just below it, which also drops whatever was pushed later, so these scopes must
  // nest.
  explicit StackItems(int n) : first_(StackTop + 1), n_(n) {
    for (int i = 0; i < n; ++i) SetNil(*PushSlot());
  }
  ~StackItems() { StackTop = first_ - 1; }
  Item& operator[](int i) { return first_[i]; }

 private:
  Item* first_;
  int n_;
};

std::string_view Trimmed(std::string_view s, bool leading, bool trailing) {
  while (leading && !s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (trailing && !s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

void EditPicture::Parse(std::string_view picture, const Item& value) {
  const char letter = TypeLetter(value)[0];
  // A type other than number, date or logical is treated as a string.
  valueType = letter == 'N' || letter == 'D' || letter == 'L' ? letter : 'C';
  alphaOnly = upperAll = european = allowMinus = 0;
  decimals = 0;
  displayMask.Clear();
  std::string_view mask = picture;
  if (!picture.empty() && picture.front() == '@') {
    const size_t blank = picture.find(' ');
    // "@E 999.99" splits into the function "E" and the mask "999.99". Without a blank all the rest
    // is functions and the mask stays empty, so the default for the type is built below.
    const std::string_view functions = picture.substr(1, blank == std::string_view::npos ? std::string_view::npos : blank - 1);
    mask = blank == std::string_view::npos ? std::string_view{} : picture.substr(blank + 1);
    for (char f : functions) {
      switch (ToUpperChar(f)) {
        case '!': upperAll = 1; break;
        case 'A': alphaOnly = 1; break;
        case 'E': european = 1; break;
        default: break;  // "S" with its digits, and letters of no meaning here
      }
    }
  }
  TextBuffer m;
  if (mask.empty()) {
    switch (valueType) {
      case 'C': m.Resize(IsString(value) ? StringLength(value) : 0, 'X'); break;
      case 'D': {
        char empty[kDateTextMax];
        const size_t n = DateToText(0, empty);
        // The empty date supplies the separators of the current date format; its blanks become
        // digit positions, so "  /  /  " gives 99/99/99.
        for (size_t i = 0; i < n; ++i) m.Append(empty[i] == ' ' ? '9' : empty[i]);
        break;
      }
      case 'L': m.Assign("L"); break;
      default: {
        uint16_t w = 0, d = 0;
        DisplayWidth(value, w, d);
        if (d > 0) {
          // The width counts the point and the decimals. Width 15 with 2 decimals leaves 12
          // integer positions; width 12 would leave 9 and is raised to 10.
          const int i = w - d - 1;
          m.Resize(i > 10 ? i : 10, '9');
          m.Append('.');
          for (uint16_t k = 0; k < d; ++k) m.Append('9');
        } else {
          m.Resize(w > 9 ? w + 1u : 10u, '9');
        }
        decimals = d;
        break;
      }
    }
  } else if (valueType == 'N') {
    // The minus only grants the sign and then counts as a digit position. "-9,999.99" gives the
    // display mask 99,999.99 and the editing mask 99999.99, with 2 decimals and a maskLength of 8.
    TextBuffer written(mask);
    if (written.size() && written[0] == '-') {
      allowMinus = 1;
      written[0] = '9';
    }
    displayMask.Set(written.view());
    for (size_t i = 0; i < written.size(); ++i)
      if (written[i] != ',') m.Append(written[i]);
    const size_t point = m.view().find('.');
    decimals = point == std::string_view::npos ? 0 : static_cast<uint16_t>(m.size() - point - 1);
  } else {
    m.Assign(mask);
  }
  editMask.Set(m.view());
  maskLength = static_cast<int32_t>(m.size());
}

bool EditPicture::Accepts(int32_t pos, int c) const {
  if (pos < 0 || pos >= maskLength) return false;
  const char m = editMask.c_str()[pos];
  const bool del = c == kDelete, digit = IsDigit(c);
  const char t = valueType;
  switch (m) {
    case '9':
      if (digit || del) return true;
      if (t != 'N') return false;
      // A sign fits only at the very start, and a minus only if the mask began with one. Point and
      // comma are both let through, since ApplyKey uses either just to move the caret.
      return (c == '+' && pos == 0) || (c == '-' && pos == 0 && allowMinus) || ((c == '.' || c == ',') && decimals > 0);
    case '#': return (t == 'C' || t == 'N') && (digit || del || c == '+' || c == '-' || c == ' ');
    // Text and mask need not line up, as leading blanks are trimmed: in "123.45" under 9999.99,
    // position 4 is a decimal digit although the mask has its point there.
    case '.': return t == 'N' && ((digit && decimals > 0) || del);
    case '!': return true;
    case 'A': return t == 'C' && IsAsciiLetter(c);
    case 'N': return t == 'C' && (IsAsciiLetter(c) || digit);
    case 'X': return t == 'C';
    case 'L': return t == 'L' && (del || (c > 0 && std::string_view("TtFfYyNn").find(static_cast<char>(c)) != std::string_view::npos));
    case 'Y': return t == 'L' && c > 0 && std::string_view("YyNn").find(static_cast<char>(c)) != std::string_view::npos;
    default: return t == 'D' && c == static_cast<unsigned char>(m);
  }
}

void EditPicture::EuropeanConversion(TextBuffer& text) const {
  if (!european) return;
  size_t marker = std::string_view::npos;
  // The decimal point must be found before the commas turn into points. "1,234.50" becomes
  // "1.234.50" and then, with the marked point replaced, "1.234,50".
  if (decimals > 0) marker = text.view().rfind('.');
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == ',') text[i] = '.';
  if (marker != std::string_view::npos) text[marker] = ',';
}

void EditPicture::Display(const Item& value, bool focused, TextBuffer& out) const {
  StackItems temp(3);  // the value to format, the mask, the result
  temp[0] = value;
  const OwnedText& mask = valueType == 'N' && !focused && !displayMask.isNull() ? displayMask : editMask;
  if (valueType == 'C') {
    std::string_view s = IsString(value) ? std::string_view(StringChars(value), StringLength(value)) : std::string_view{};
    // Strings are stored padded to the mask, so the padding is taken off before formatting. The
    // trimmed copy goes into temp[0]; the value itself is not written.
    s = Trimmed(s, false, true);
    char* chars = NewString(temp[0], static_cast<uint32_t>(s.size()));
    for (size_t i = 0; i < s.size(); ++i) chars[i] = upperAll ? ToUpperChar(s[i]) : s[i];
  }
  NewStringCopy(temp[1], mask.c_str(), mask.size());
  if (!Transform(temp[0], temp[1], temp[2]) || !IsString(temp[2])) {
    out.Assign({});
    return;
  }
  std::string_view r(StringChars(temp[2]), StringLength(temp[2]));
  if (valueType == 'D') r = Trimmed(r, false, true);
  // Without the leading blanks a number begins at caret position 0, where ApplyKey expects its
  // first digit or sign.
  if (valueType == 'L' || valueType == 'N') r = Trimmed(r, true, false);
  out.Assign(r);
  if (valueType == 'N') EuropeanConversion(out);
}

double EditPicture::NumberOf(std::string_view text) const {
  const char point = european ? ',' : '.', thousands = european ? '.' : ',';
  size_t keep = std::string_view::npos;
  if (decimals > 0) {
    // The search runs from the right and stops at a thousands separator, since a point to the left
    // of one cannot begin the decimals. In European notation "1.234,50" gives 1234.5, while
    // "1.234" has no decimals and gives 1234.
    for (size_t i = text.size(); i-- > 0;) {
      if (text[i] == thousands) break;
      if (text[i] == point) {
        keep = i;
        break;
      }
    }
  }
  TextBuffer plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == keep) plain.Append('.');
    else if (text[i] != thousands && text[i] != point) plain.Append(text[i]);
  }
  return TextToNum(plain.c_str(), plain.size());
}

void EditPicture::Commit(std::string_view text, Item& value) const {
  switch (valueType) {
    case 'D': SetDate(value, TextToDate(text.data(), text.size())); break;
    case 'L': SetLogical(value, !text.empty() && std::string_view("tTyY").find(text.front()) != std::string_view::npos); break;
    case 'N': {
      const double n = NumberOf(text);
      // The range is tested before the cast, because casting a double outside the range of int32_t
      // is undefined. A whole number such as 3000000000 is therefore stored as a double.
      if (decimals == 0 && n >= -2147483648.0 && n <= 2147483647.0 && n == static_cast<int32_t>(n))
        SetInteger(value, static_cast<int32_t>(n), static_cast<uint16_t>(maskLength));
      else
        SetDouble(value, n, static_cast<uint16_t>(maskLength), decimals);
      break;
    }
    default: {
      // A string keeps the width of its mask, as a field of the language does: shorter texts
      // are padded with blanks (a longer one, pasted, is kept whole).
      const size_t n = text.size() < static_cast<size_t>(maskLength) ? static_cast<size_t>(maskLength) : text.size();
      char* chars = NewString(value, static_cast<uint32_t>(n));
      MemCopy(chars, text.data(), text.size());
      MemFill(chars + text.size(), ' ', n - text.size());
      break;
    }
  }
}

int32_t DeleteRange(const EditPicture& picture, TextBuffer& text, int32_t start, int32_t end) {
  const int32_t size = static_cast<int32_t>(text.size());
  if (start > size) start = size;
  if (end > size) end = size;
  if (start >= end) return start;
  // Only digits are blanked, so the length and the separators stay: deleting positions 0 to 5 of
  // "12/05/24" leaves "  /  /24".
  if (picture.valueType == 'D') {
    for (int32_t i = start; i < end; ++i)
      if (IsDigit(text[i])) text[i] = ' ';
    return start;
  }
  if (picture.valueType == 'N') {
    // If the range covers a separator, the first one is put back. Deleting 1 to 5 of "123.45"
    // leaves "1.5" with the caret at 1; if the range began at the separator, the caret goes behind
    // it.
    for (int32_t i = start; i < end; ++i) {
      if (!IsSeparator(text[i])) continue;
      const char separator = text[i];
      text.Erase(start, end - start);
      text.Insert(start, separator);
      return i == start ? start + 1 : start;
    }
  }
  text.Erase(start, end - start);
  return start;
}

KeyOutcome ApplyKey(const EditPicture& p, TextBuffer& text, int32_t s, int32_t e, int c) {
  KeyOutcome out;
  out.handled = true;
  out.caret = s;
  // The selection goes first, and it stays deleted even if the typed character is refused further
  // down, because changed is already set.
  if (s != e) {
    if (e < s) std::swap(s, e);
    s = DeleteRange(p, text, s, e);
    out.changed = true;
    out.caret = s;
    if (c == kDelete || c == kBackspace) return out;
  }
  // Backspace is a Delete one position further left, so both share the checks below.
  if (c == kBackspace) {
    if (s == 0) return out;
    --s;
    out.caret = s;
    c = kDelete;
  }
  // The test for c >= 0 lets Delete through, whose code is negative.
  if (p.alphaOnly && p.valueType == 'C' && c >= 0 && ((c >= 32 && c <= 64) || (c >= 91 && c <= 96) || c > 122)) return out;
  if (s >= p.maskLength || !p.Accepts(s, c)) return out;
  if (p.valueType == 'L' && c > 0) c = ToUpper(static_cast<uint8_t>(c));
  const int32_t length = static_cast<int32_t>(text.size());
  switch (p.valueType) {
    case 'D':
      // The text of a date may be shorter than its mask, since Display trims trailing blanks, so
      // it grows to take the character.
      if (s >= length) text.Resize(static_cast<size_t>(s) + 1);
      if (c == kDelete) {
        text[s] = ' ';
      } else {
        text[s] = static_cast<char>(c);
        ++s;
      }
      // The caret steps over a separator: typing 2 at position 1 of "1 /  /  " moves it to 3.
      // After a Delete the position holds a blank and the caret stays.
      if (s < static_cast<int32_t>(text.size()) && text[s] != ' ' && !IsDigit(text[s])) ++s;
      break;
    case 'N': {
      if (c == '+') return out;
      if (c != kDelete && s < length && text[s] == '-') return out;
      // The separator cannot be deleted. Backspace has already moved out.caret, so it steps left
      // over the point and leaves the text alone.
      if (c == kDelete && s < length && IsSeparator(text[s])) return out;
      if (c != kDelete && p.decimals > 0) {
        size_t point = text.view().find_first_of(".,");
        const int32_t pt = point == std::string_view::npos ? length : static_cast<int32_t>(point);
        if (c == '.' || c == ',') {
          // The point is not inserted; the caret jumps behind the one already there, in "12.50" to
          // position 3.
          out.caret = pt + 1 <= length ? pt + 1 : length;
          return out;
        }
        // Each side of the point has its own limit. Under 999.99 the integer part is full with the
        // point at 3, and the decimals are full with two digits behind it; a digit typed into a
        // full part is refused.
        const bool integerFull = p.maskLength - p.decimals == pt + 1;
        const bool decimalFull = length - pt == p.decimals + 1;
        if ((pt >= s && integerFull) || (pt < s && decimalFull)) return out;
      }
      if (c == kDelete) {
        if (s < length) text.Erase(s, 1);
        --s;
      } else {
        text.Insert(s, static_cast<char>(c));
      }
      if (static_cast<int32_t>(text.size()) > p.maskLength) text.Resize(p.maskLength);
      ++s;
      if (c != kDelete && p.decimals > 0) {
        // The integer part just became full: the caret steps over the point that follows.
        const size_t point = text.view().find_first_of(".,");
        // Typing 3 at position 2 of "12.50" under 999.99 gives "123.50" with s at 3, on the point,
        // and the caret goes on to 4, ready for the decimals.
        if (point != std::string_view::npos && static_cast<int32_t>(point) == s &&
            p.maskLength - p.decimals == s + 1)
          ++s;
      }
      break;
    }
    default: {  // 'C' and 'L' insert
      if (c == kDelete) {
        if (s < length) text.Erase(s, 1);
        // This cancels the increment below, so the caret stays in place after a deletion.
        --s;
      } else {
        const bool upper = (p.upperAll && p.valueType == 'C') || p.editMask.c_str()[s] == '!';
        text.Insert(s, static_cast<char>(upper ? ToUpper(static_cast<uint8_t>(c)) : c));
      }
      // Inserting into a full text pushes its last character out: x typed at position 1 of "abc"
      // under XXX gives "axb".
      if (static_cast<int32_t>(text.size()) > p.maskLength) text.Resize(p.maskLength);
      ++s;
      break;
    }
  }
  out.changed = true;
  out.caret = s;
  return out;
}

}  // namespace xb::gui
