// Numbers as text and text as numbers: the fixed-width number writer behind STR, TRANSFORM and
// every display of a number, the reader behind VAL, and half-away rounding.
//
// NumToText always produces exactly `width` characters: the number right-aligned, or `width`
// asterisks when it does not fit. It rounds half up on the first digit past the decimals,
// computed the way the run time has always computed it (the results are part of reports and
// index keys, so they are matched digit for digit). Nothing here allocates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/Item.h"

namespace xb {

// Decimals beyond this are written as this many (no double carries more digits).
inline constexpr unsigned kMaxTextDecimals = 62;
// The nominal width of the number field; STR and TRANSFORM limit templated widths to it.
inline constexpr unsigned kNumberField = 64;

// Writes exactly `width` characters and a NUL into out (width + 1 bytes).
void NumToText(double value, unsigned width, unsigned decimals, char* out);
void NumToText(int32_t value, unsigned width, unsigned decimals, char* out);
// The text NumToText right-aligns, without the blanks and without a width: sign, digits and,
// with decimals, "." and the decimals; a NUL follows. Answers its length, or 0 (nothing
// written) for a value that is not finite or a text that needs `room` characters or more.
size_t NumToTextUnpadded(double value, unsigned decimals, char* out, size_t room);
// A numeric Item (integer, word or double) with the given width and decimals.
void NumToText(const Item& number, unsigned width, unsigned decimals, char* out);

// Reads a number: leading blanks and tabs, an optional "-", digits, optionally "." and more
// digits; the rest is ignored. A text of 64 characters or more reads as 0.
double TextToNum(const char* text, size_t length);

// TextToNum for VAL: also the width (the text length, at most 65535) and the decimals (the
// number of characters after the first ".", 0 when there is none).
double TextToNum(const char* text, size_t length, uint16_t& width, uint16_t& decimals);

// Rounds half away from zero at `decimals` places (negative: tens, hundreds, ...).
double RoundHalfAway(double x, int decimals);
// Decimal places beyond which rounding can no longer change a double (its scale overflows).
inline constexpr int kRoundPlacesLimit = 400;

// x to the integer power n (n may be negative).
double PowerInt(double x, int32_t n);

// 10^n for n >= 0 (exact up to 10^22).
double PowerOfTen(int n);

// Display width and decimals of a numeric Item: its own, normalised (SET FIXED, SET DECIMALS,
// width 0) as a display of the number requires.
void DisplayWidth(const Item& number, uint16_t& width, uint16_t& decimals);

}  // namespace xb
