// Pictures: the "@" function part parsed into a reusable PictureInfo, and the formatter
// behind TRANSFORM (the edit control reuses the parse and the placeholder classes).
//
// A picture is an optional function part ("@" and letters up to the first blank) and a
// template (what follows that one blank, or the whole picture without "@"). The formatter
// merges the value's source text into the template: placeholders take source characters,
// literals are copied (numbers edit their point and thousands separators), then the
// function letters post-process the result. It allocates nothing but the result string
// (and a work buffer for results beyond 1 KiB).
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/Item.h"

namespace xb {

// The function letters of a picture: twelve flag bytes and the scroll width.
struct PictureInfo {
  uint8_t upper;          // !  upper-case all characters
  uint8_t parenFirst;     // (  negative numbers in parentheses, "(" replacing the first character
  uint8_t parenBefore;    // )  negative numbers in parentheses, "(" just before the first non-blank
  uint8_t credit;         // C  " CR" after positive numbers
  uint8_t debit;          // X  " DB" after negative numbers
  uint8_t leftJustify;    // B  left-justify
  uint8_t zeroBlank;      // Z  zero shown as blanks
  uint8_t date;           // D  the date template
  uint8_t european;       // E  European notation
  uint8_t alpha;          // A  letters only (edit control)
  uint8_t insertLiterals; // R  template literals are inserted, not replacing characters
  uint8_t clearOnFirstKey; // K  the edit control empties the field when the first key is not a cursor key
  uint16_t scrollWidth;   // Sn scroll width; also the minimum result length
};
static_assert(sizeof(PictureInfo) == 14);

struct Picture {
  PictureInfo info;
  const char* templ;     // the template (points into the picture text)
  size_t templLength;
};

// Splits a picture text into its function part and template.
Picture ParsePicture(const char* text, size_t length);

// What a picture formats: the placeholders of a template depend on it.
enum class PictureKind : uint8_t { Number, Date, Logical, Character };

// True for a value TRANSFORM accepts: a number, date, logical or string.
bool IsTransformable(const Item& value);
PictureKind PictureKindOf(const Item& value);
// Whether a template character is a placeholder for the kind (every other one is a literal).
bool IsPlaceholder(PictureKind kind, char c);

// Upper bound of the length of the text of value under picture.
size_t TransformBound(const Item& value, const Picture& picture);
// Writes the text of value (IsTransformable) under picture into out, which holds at least
// TransformBound characters; returns its length.
size_t TransformInto(const Item& value, const Picture& picture, char* out);
// TRANSFORM: the text as a new string in result. False, with result untouched, when the
// value is not transformable or the picture is neither a string nor NIL.
bool Transform(const Item& value, const Item& picture, Item& result);

}  // namespace xb
