// The picture formatter.
//
// Source text per kind: numbers through NumToText (width and decimals from the template's
// placeholders, or the Item's display width), dates under the active format, logicals "T"/"F",
// strings as they are. Merge (output j, source p, template i; positions past the template
// count as "#"), then: the rest of the template (with R, and always for numbers), parentheses,
// CR/DB, Z, B, E for non-numbers, and the scroll width.
#include "lang/text/Picture.h"

#include <array>
#include <cmath>
#include <cstring>

#include "lang/text/CharTables.h"
#include "lang/date/Dates.h"
#include "lang/text/NumberText.h"
#include "vm/HeapBox.h"
#include "vm/Memory.h"

namespace xb {
namespace {

// With the width capped at kNumberField, NumberSource writes at most 64 + 1 characters and a NUL,
// which is exactly this size. Raising that cap means raising this too.
constexpr size_t kSourceBuffer = kNumberField + 2;  // a number one character wider, and its NUL
constexpr size_t kStackOutput = 1024;

// Placeholder characters per kind, one bit per PictureKind, one byte per character.
constexpr std::array<uint8_t, 256> BuildPlaceholders() {
  // Marks are ORed in, so one character can serve several kinds: "9" ends up with the Number, Date
  // and Character bits, "*" with Number and Date only. With bothCases, adding 32 marks the ASCII
  // lower-case twin as well; the range check keeps "#", "9" and "!" from marking an unrelated
  // character.
  std::array<uint8_t, 256> t{};
  const auto mark = [&t](PictureKind kind, const char* chars, bool bothCases) {
    for (const char* p = chars; *p; ++p) {
      const auto c = static_cast<uint8_t>(*p);
      t[c] |= uint8_t(1u << unsigned(kind));
      if (bothCases && c >= 'A' && c <= 'Z') t[c + 32] |= uint8_t(1u << unsigned(kind));
    }
  };
  mark(PictureKind::Number, "9#*$", false);
  mark(PictureKind::Date, "9#*$", false);
  mark(PictureKind::Logical, "L#Y", true);
  mark(PictureKind::Character, "9#ALNXY!", true);
  return t;
}
constexpr std::array<uint8_t, 256> kPlaceholders = BuildPlaceholders();

// The cast keeps characters above 127 from becoming negative indexes where char is signed.
inline bool Placeholder(PictureKind kind, char c) {
  return (kPlaceholders[static_cast<uint8_t>(c)] >> unsigned(kind)) & 1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The source text of a value and the facts the merge needs.
struct Source {
  PictureKind kind;
  // Points into buffer, or for strings at the characters StringChars returns. A copied Source
  // would still point into the buffer of the first one.
  const char* text;
  size_t length;
  int sign;  // of a number; 0 for every other value
  char buffer[kSourceBuffer];
};

// Dates take the date template whatever the picture holds, D forces it on every kind, and E on
// everything but numbers. In these cases the picture's own template is ignored.
const char* TemplateOf(const Item& value, const Picture& picture, size_t& length) {
  const bool dateTemplate = value.type == kDate || picture.info.date || (picture.info.european && !IsNumber(value));
  if (dateTemplate) {
    length = DateTemplateLength();
    return DateTemplate();
  }
  length = picture.templLength;
  return picture.templ;
}

size_t CountPlaceholders(PictureKind kind, const char* t, size_t n) {
  size_t count = 0;
  for (size_t i = 0; i < n; ++i) count += Placeholder(kind, t[i]);
  return count;
}

// The width counts placeholders plus one for the point, not commas, because Merge inserts those
// without consuming source: "9,999.99" has 4 before and 2 after, so width 7 and 2 decimals.
void NumberSource(const Item& value, const PictureInfo& info, const char* t, size_t tlen, Source& s) {
  const double x = NumberAsDouble(value);
  s.sign = x > 0 ? 1 : x < 0 ? -1 : 0;
  unsigned width, decimals;
  if (tlen) {
    const char* point = static_cast<const char*>(std::memchr(t, '.', tlen));
    const size_t before = CountPlaceholders(PictureKind::Number, t, point ? size_t(point - t) : tlen);
    const size_t after = point ? CountPlaceholders(PictureKind::Number, point + 1, tlen - size_t(point - t) - 1) : 0;
    width = static_cast<unsigned>(before + (after ? after + 1 : 0));
    decimals = static_cast<unsigned>(after);
  } else {
    uint16_t w, d;
    DisplayWidth(value, w, d);
    width = w;
    decimals = d;
  }
  if (width > kNumberField) width = kNumberField;
  if (decimals > kMaxTextDecimals) decimals = kMaxTextDecimals;
  // Parentheses or " DB" will show the sign, so the text is written without "-". Finish still
  // knows it, since s.sign was taken from x itself.
  const bool absolute = (info.debit && s.sign <= 0) || info.parenFirst || info.parenBefore;
  const double written = absolute ? std::fabs(x) : x;
  s.text = s.buffer;
  s.length = width;
  // No place is left for an integer digit beside the point, so the number is written one wider and
  // its first character skipped: 0.5 under ".99" gives "0.50", then ".50". Under "9" the skipped
  // character is a blank: 0 gives " 0", then "0".
  if (decimals + 1 == width && written >= 0 && written < 1) {
    NumToText(written, width + 1, decimals, s.buffer);
    s.text = s.buffer + 1;  // drop the leading "0"
  } else {
    NumToText(written, width, decimals, s.buffer);
  }
}

void MakeSource(const Item& value, const PictureInfo& info, const char* t, size_t tlen, Source& s) {
  s.kind = PictureKindOf(value);
  s.sign = 0;
  switch (s.kind) {
    case PictureKind::Number: NumberSource(value, info, t, tlen, s); break;
    case PictureKind::Date:
      s.length = DateToText(value.value.integer, s.buffer);
      s.text = s.buffer;
      break;
    case PictureKind::Logical:
      s.buffer[0] = value.value.logical ? 'T' : 'F';
      s.text = s.buffer;
      s.length = 1;
      break;
    case PictureKind::Character:
      s.text = StringChars(value);
      s.length = StringLength(value);
      // With R, literals consume no source, so the text is cut to the placeholders; otherwise the
      // surplus would run on past the template. "1234567" under "999-99" becomes "123-45".
      if (info.insertLiterals && tlen) {
        const size_t room = CountPlaceholders(s.kind, t, tlen);
        if (room < s.length) s.length = room;
      }
      break;
  }
}

// A thousands separator of a number template at output position j (template position i).
void Separator(const PictureInfo& info, const char* t, size_t tlen, size_t i, char* out, size_t j) {
  // Needs j > 0, which Merge checks before calling.
  const char previous = out[j - 1];
  if (IsDigit(previous)) {
    out[j] = info.european ? '.' : ',';
  } else if (previous == '+' || previous == '-') {
    // The sign moves right onto the separator.
    out[j] = previous;
    // -123 under "99,999" has the source " -123"; at the comma the output is " -", which becomes "
    // -", and the digits complete "  -123". The vacated place repeats the character before it, or
    // is blank when there is none or the template has "$" there.
    const bool dollarTwoBack = i >= 2 && i - 2 < tlen && t[i - 2] == '$';
    out[j - 1] = j >= 2 && !dollarTwoBack ? out[j - 2] : ' ';
  } else {
    // No digit has been written yet, so the fill carries on: "*" and blanks repeat, while "$"
    // gives a blank.
    out[j] = previous == '$' ? ' ' : previous;
  }
}

size_t Merge(const Source& s, const PictureInfo& info, const char* t, size_t tlen, char* out) {
  const bool number = s.kind == PictureKind::Number;
  const char* yesNo = YesNoLetters();
  size_t j = 0, p = 0, i = 0;
  for (; p < s.length; ++i) {
    // "#" is a placeholder of every kind, so each step past the template consumes a source
    // character and the loop ends. An empty template thus copies the whole source.
    const char tc = i < tlen ? t[i] : '#';
    if (!Placeholder(s.kind, tc)) {
      // The template's point consumes the source's own point, keeping the digits on both sides
      // aligned.
      if (number && tc == '.') {
        out[j++] = info.european ? ',' : '.';
        ++p;
      } else if (number && tc == ',' && j > 0) {
        Separator(info, t, tlen, i, out, j++);
      } else {
        out[j++] = tc;
        // Without R a literal replaces a source character: "1234567" under "999-99" gives
        // "123-567", losing the 4.
        if (!number && !info.insertLiterals) ++p;
      }
      continue;
    }
    const char sc = s.text[p++];
    if (ToUpperChar(tc) == 'Y') out[j++] = (CharClass(static_cast<uint8_t>(sc)) & kClassYes) ? yesNo[0] : yesNo[2];
    else if ((tc == '*' || tc == '$') && sc == ' ') out[j++] = tc;
    else out[j++] = info.upper || tc == '!' ? ToUpperChar(sc) : sc;
  }
  // Placeholders left without source become blanks and literals are kept, so 5 under "999 %" gives
  // "  5 %".
  if (info.insertLiterals || number)
    for (; i < tlen; ++i) out[j++] = Placeholder(s.kind, t[i]) ? ' ' : t[i];
  return j;
}

// The steps depend on their order: left-justifying must see the parenthesis and suffix already in
// place, and the scroll width pads the finished text.
size_t Finish(const Source& s, const PictureInfo& info, char* out, size_t j) {
  if (s.kind == PictureKind::Number && s.sign < 0 && (info.parenFirst || info.parenBefore)) {
    if (j > 0) {
      size_t at = 0;
      if (info.parenBefore) {
        size_t first = 0;
        while (first < j && out[first] == ' ') ++first;
        // Source "  5" for -5 becomes " (5)" here; with parenFirst it becomes "( 5)".
        at = first > 0 ? first - 1 : 0;
      }
      out[at] = '(';
    }
    out[j++] = ')';
  }
  if (info.credit && s.sign > 0) {
    std::memcpy(out + j, " CR", 3);
    j += 3;
  } else if (info.debit && s.sign < 0) {
    std::memcpy(out + j, " DB", 3);
    j += 3;
  }
  // The sign is that of the value, not of the rounded text, so 0.001 shown as "0.00" is not
  // blanked. It is also 0 for every non-number.
  if (info.zeroBlank && s.sign == 0) std::memset(out, ' ', j);
  if (info.leftJustify) {
    // A leading "(" stays put and the blanks behind it move to the end, so "( 5)" becomes "(5) "
    // and the length is unchanged.
    const size_t start = j > 0 && out[0] == '(' ? 1 : 0;
    size_t blanks = 0;
    while (start + blanks < j && out[start + blanks] == ' ') ++blanks;
    if (blanks) {
      std::memmove(out + start, out + start + blanks, j - start - blanks);
      std::memset(out + j - blanks, ' ', blanks);
    }
  }
  // Exchanges the first two characters with the fourth and fifth: "12/31/99" becomes "31/12/99".
  if (info.european && s.kind != PictureKind::Number && j >= 5) {
    char swap[2] = {out[0], out[1]};
    out[0] = out[3];
    out[1] = out[4];
    out[3] = swap[0];
    out[4] = swap[1];
  }
  // Only pads; a longer result is not cut.
  if (j < info.scrollWidth) {
    std::memset(out + j, ' ', info.scrollWidth - j);
    j = info.scrollWidth;
  }
  return j;
}

}  // namespace

// The template is not copied, so text must outlive the returned Picture.
Picture ParsePicture(const char* text, size_t length) {
  Picture picture{};
  size_t i = 0;
  if (length > 0 && text[0] == '@') {
    PictureInfo& f = picture.info;
    for (i = 1; i < length && text[i] != ' '; ++i) {
      switch (ToUpperChar(text[i])) {
        case '!': f.upper = 1; break;
        case '(': f.parenFirst = 1; break;
        case ')': f.parenBefore = 1; break;
        case 'C': f.credit = 1; break;
        case 'X': f.debit = 1; break;
        case 'B': f.leftJustify = 1; break;
        case 'Z': f.zeroBlank = 1; break;
        case 'D': f.date = 1; break;
        case 'E': f.european = 1; break;
        case 'A': f.alpha = 1; break;
        case 'R': f.insertLiterals = 1; break;
        case 'K': f.clearOnFirstKey = 1; break;
        case 'S': {
          uint32_t n = 0;
          while (i + 1 < length && IsDigit(text[i + 1])) {
            // Leaves i on the last digit, and the outer loop steps past it. Capping n at 65535
            // every round prevents overflow and fits scrollWidth.
            n = n * 10 + uint32_t(text[++i] - '0');
            if (n > 0xFFFF) n = 0xFFFF;
          }
          f.scrollWidth = static_cast<uint16_t>(n);
          break;
        }
        default: break;
      }
    }
    // Without a blank, i already equals length and the template is empty.
    if (i < length) ++i;  // the blank that ends the function part
  }
  picture.templ = text + i;
  picture.templLength = length - i;
  return picture;
}

bool IsTransformable(const Item& value) {
  return IsNumber(value) || value.type == kDate || value.type == kLogical || IsString(value);
}

PictureKind PictureKindOf(const Item& value) {
  if (IsNumber(value)) return PictureKind::Number;
  if (value.type == kDate) return PictureKind::Date;
  if (value.type == kLogical) return PictureKind::Logical;
  return PictureKind::Character;
}

bool IsPlaceholder(PictureKind kind, char c) { return Placeholder(kind, c); }

size_t TransformBound(const Item& value, const Picture& picture) {
  size_t tlen;
  TemplateOf(value, picture, tlen);
  size_t source = kSourceBuffer;
  if (IsString(value)) source = StringLength(value);
  // Each source character and each template position adds at most one character, and ")" with "
  // CR" or " DB" at most four more.
  const size_t bound = source + 2 * tlen + 8;
  return bound > picture.info.scrollWidth ? bound : picture.info.scrollWidth;
}

size_t TransformInto(const Item& value, const Picture& picture, char* out) {
  size_t tlen;
  const char* t = TemplateOf(value, picture, tlen);
  Source s;
  MakeSource(value, picture.info, t, tlen, s);
  const size_t j = Merge(s, picture.info, t, tlen, out);
  return Finish(s, picture.info, out, j);
}

bool Transform(const Item& value, const Item& pictureItem, Item& result) {
  if (!IsTransformable(value)) return false;
  // A NIL picture stays all zero: no functions and an empty template, so a number takes its
  // display width.
  Picture picture{};
  if (IsString(pictureItem)) picture = ParsePicture(StringChars(pictureItem), StringLength(pictureItem));
  else if (pictureItem.type != kNil) return false;
  char local[kStackOutput];
  const size_t bound = TransformBound(value, picture);
  char* out = bound <= sizeof local ? local : static_cast<char*>(MemAlloc(bound));
  const size_t length = TransformInto(value, picture, out);
  // The text is complete in out by now, so neither value nor pictureItem is read after result
  // changes.
  NewStringCopy(result, out, static_cast<uint32_t>(length));
  if (out != local) MemFree(out);
  return true;
}

}  // namespace xb
