// The number writer, the number reader and rounding.
//
// NumToText (value x, width w, decimals d):
//   a = |x|, c = floor(a); f = (a*10^(d+1) - c*10^(d+1)) / 10 is the fraction as d digits
//   plus one more digit after the point; it is rounded half up on that extra digit, carrying
//   into c when the fraction overflows. The text is the sign, the digits of c, and when d > 0
//   "." and the d fraction digits; it is right-aligned in w characters, or w asterisks when it
//   is longer. A negative number carries its "-" unless it is written as a bare 0 (d = 0).
#include "lang/text/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "vm/Native.h"
#include "vm/SetState.h"

namespace xb {
namespace {

constexpr std::array<double, 23> kPowers = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Integral doubles below this are written through 64-bit integers.
constexpr double kUint64Limit = 18446744073709551616.0;
// Doubles at or above 2^52 have no fraction bits.
constexpr double kNoFraction = 4503599627370496.0;

// Room for the digits of any finite double.
constexpr size_t kDigitRoom = 330;

// Writes the decimal digits of an integral non-negative double so that they end at `end`,
// at least `minimum` of them (zero-padded); returns where they start.
char* WriteDigits(double v, char* end, unsigned minimum) {
  char* p = end;
  if (v < kUint64Limit) {
    uint64_t u = static_cast<uint64_t>(v);
    do {
      *--p = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u);
  } else {
    char digits[kDigitRoom];
    const int n = std::snprintf(digits, sizeof digits, "%.0f", v);
    p -= n;
    std::memcpy(p, digits, static_cast<size_t>(n));
  }
  while (static_cast<unsigned>(end - p) < minimum) *--p = '0';
  return p;
}

void Asterisks(unsigned width, char* out) {
  std::memset(out, '*', width);
  out[width] = 0;
}

// Writes sign, integer digits, point and fraction digits so that they end at `end` (room for
// 2 * kDigitRoom characters before it); returns where they start.
char* Compose(bool minus, double integer, double fraction, unsigned decimals, char* end) {
  char* start = end;
  if (decimals) {
    start = WriteDigits(fraction, end, decimals);
    *--start = '.';
  }
  start = WriteDigits(integer, start, 1);
  if (minus) *--start = '-';
  return start;
}

// Lays out sign, integer digits, point and fraction digits right-aligned in `width`.
void Emit(bool minus, double integer, double fraction, unsigned decimals, unsigned width, char* out) {
  char text[2 * kDigitRoom];
  char* const end = text + sizeof text;
  const char* start = Compose(minus, integer, fraction, decimals, end);
  const size_t length = static_cast<size_t>(end - start);
  if (length > width) {
    Asterisks(width, out);
    return;
  }
  std::memset(out, ' ', width - length);
  std::memcpy(out + width - length, start, length);
  out[width] = 0;
}

}  // namespace

double PowerOfTen(int n) {
  return n >= 0 && n < int(kPowers.size()) ? kPowers[n] : std::pow(10.0, n);
}

// The rounding of NumToText: the sign, the integer part and the fraction digits as integers;
// false for a value that is not finite.
static bool SplitNumber(double x, unsigned d, bool* minus, double* integer, double* fraction) {
  if (!std::isfinite(x)) return false;
  const double a = std::fabs(x);
  double c = std::floor(a);
  const double scale = PowerOfTen(static_cast<int>(d) + 1);
  const double high = a * scale, low = c * scale;
  double f = a < kNoFraction && std::isfinite(high) ? (high - low) / 10 : 0;
  if (f - std::floor(f) + 0.5 >= 1) {
    f = f + 1;
    if (f * 10 >= scale) {
      c = c + 1;
      f = 0;
    }
  }
  double digits = std::floor(f);
  if (digits >= scale / 10) {  // rounding error at the top of the fraction: carry as well
    c = c + 1;
    digits = 0;
  }
  *minus = x < 0 && (c > 0 || d > 0);
  *integer = c;
  *fraction = digits;
  return true;
}

void NumToText(double x, unsigned width, unsigned decimals, char* out) {
  const unsigned d = decimals > kMaxTextDecimals ? kMaxTextDecimals : decimals;
  bool minus;
  double c, fraction;
  if (!SplitNumber(x, d, &minus, &c, &fraction)) {
    Asterisks(width, out);
    return;
  }
  Emit(minus, c, fraction, d, width, out);
}

size_t NumToTextUnpadded(double x, unsigned decimals, char* out, size_t room) {
  const unsigned d = decimals > kMaxTextDecimals ? kMaxTextDecimals : decimals;
  bool minus;
  double c, fraction;
  if (!SplitNumber(x, d, &minus, &c, &fraction)) return 0;
  char text[2 * kDigitRoom];
  char* const end = text + sizeof text;
  const char* start = Compose(minus, c, fraction, d, end);
  const size_t length = static_cast<size_t>(end - start);
  if (length >= room) return 0;
  std::memcpy(out, start, length);
  out[length] = 0;
  return length;
}

void NumToText(int32_t x, unsigned width, unsigned decimals, char* out) {
  const unsigned d = decimals > kMaxTextDecimals ? kMaxTextDecimals : decimals;
  const int64_t v = x;
  Emit(v < 0, static_cast<double>(v < 0 ? -v : v), 0, d, width, out);
}

void NumToText(const Item& number, unsigned width, unsigned decimals, char* out) {
  if (number.type == kDouble) NumToText(number.value.number, width, decimals, out);
  else NumToText(number.value.integer, width, decimals, out);
}

double TextToNum(const char* text, size_t length) {
  if (length >= 64) return 0;
  char digits[68];
  size_t n = 0, i = 0;
  while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < length && text[i] == '-') digits[n++] = text[i++];
  digits[n++] = '0';
  while (i < length && text[i] >= '0' && text[i] <= '9') digits[n++] = text[i++];
  if (i < length && text[i] == '.') {
    digits[n++] = text[i++];
    while (i < length && text[i] >= '0' && text[i] <= '9') digits[n++] = text[i++];
  }
  double value = 0;
  std::from_chars(digits, digits + n, value);
  return value;
}

double TextToNum(const char* text, size_t length, uint16_t& width, uint16_t& decimals) {
  width = static_cast<uint16_t>(length > 0xFFFF ? 0xFFFF : length);
  const void* point = std::memchr(text, '.', length);
  const size_t after = point ? length - (static_cast<const char*>(point) - text) - 1 : 0;
  decimals = static_cast<uint16_t>(after > 0xFFFF ? 0xFFFF : after);
  return TextToNum(text, length);
}

double RoundHalfAway(double x, int decimals) {
  if (x == 0) return 0;
  // Past 400 places either way the scale is infinite: x stays (no fraction that fine) or
  // becomes 0 (nothing left above the place), so wider counts change nothing.
  decimals = decimals > kRoundPlacesLimit ? kRoundPlacesLimit : decimals < -kRoundPlacesLimit ? -kRoundPlacesLimit : decimals;
  const double scale = PowerOfTen(decimals < 0 ? -decimals : decimals);
  const double scaled = decimals > 0 ? x * scale : decimals < 0 ? x / scale : x;
  if (!(std::fabs(scaled) < kNoFraction)) return x;  // too large to have a fraction (or NaN)
  const double r = scaled >= 0 ? std::floor(scaled + 0.5) : std::ceil(scaled - 0.5);
  if (r == 0) return 0;
  return decimals > 0 ? r / scale : decimals < 0 ? r * scale : r;
}

double PowerInt(double x, int32_t n) {
  uint64_t e = n < 0 ? uint64_t(-int64_t(n)) : uint64_t(n);
  double result = 1, base = x;
  while (e) {
    if (e & 1) result *= base;
    base *= base;
    e >>= 1;
  }
  return n < 0 ? 1 / result : result;
}

void DisplayWidth(const Item& number, uint16_t& width, uint16_t& decimals) {
  Item copy = number;
  if (copy.type == kWord) copy.type = kInteger;
  if (Settings.fixed || Width(copy) == 0) NumberNormalize(copy);
  width = Width(copy);
  decimals = copy.type == kDouble || Settings.fixed ? Decimals(copy) : 0;
}

}  // namespace xb
