// Strings as codes: DESCEND (inverted values for descending index keys), SOUNDEX (the
// four-character phonetic code) and the binary integers I2BIN, L2BIN, BIN2I, BIN2L, BIN2W
// (little-endian, whatever the host).
#include <cstring>

#include "lang/builtin/NativeArgs.h"
#include "lang/text/CharTables.h"
#include "vm/NativeModule.h"

namespace xb {

using namespace native;

namespace {

void DESCEND() {
  const Item& v = Arg(1);
  if (v.type & kMaskString) {
    const uint32_t n = StringLength(v);
    char* out = RetNewString(n, kSubDescend);
    const char* in = StringChars(Arg(1));
    for (uint32_t i = 0; i < n; ++i) out[i] = static_cast<char>(~in[i]);
  } else if (v.type & (kInteger | kWord)) {
    if (v.value.integer == INT32_MIN) RetDouble(-double(INT32_MIN), v.word2, 0);
    else SetInteger(ReturnItem(), -v.value.integer, v.word2, v.word4);
  } else if (v.type == kDouble) {
    SetDouble(ReturnItem(), -v.value.number, v.word2, v.word4);
  } else if (v.type == kDate) {
    SetInteger(ReturnItem(), -v.value.integer, 10);  // day numbers are positive: no overflow
  } else if (v.type == kLogical) {
    RetLogical(!v.value.logical);
  } else {
    ArgumentError(kSubDescend);
  }
}

// The unaccented letter of a code page 1252 letter (upper case), 0 for anything else.
char BaseLetter(uint8_t c) {
  const uint8_t u = ToUpper(c);
  if (u >= 'A' && u <= 'Z') return static_cast<char>(u);
  switch (u) {
    case 0xC0: case 0xC1: case 0xC2: case 0xC3: case 0xC4: case 0xC5: return 'A';
    case 0xC7: return 'C';
    case 0xC8: case 0xC9: case 0xCA: case 0xCB: return 'E';
    case 0xCC: case 0xCD: case 0xCE: case 0xCF: return 'I';
    case 0xD1: return 'N';
    case 0xD2: case 0xD3: case 0xD4: case 0xD5: case 0xD6: case 0xD8: return 'O';
    case 0xD9: case 0xDA: case 0xDB: case 0xDC: return 'U';
    case 0xDD: case 0xFF: return 'Y';
    default: return 0;
  }
}

// Soundex digit of an upper-case letter; '0' for the letters that carry none (vowels, H, W, Y).
char SoundexDigit(char letter) {
  static const char kDigits[] = "01230120022455012623010202";  // A..Z
  return kDigits[letter - 'A'];
}

// The first letter, then the digits of the following letters: adjacent letters with the same
// digit count once (also across H and W), vowels separate them; other characters are ignored;
// zeros fill up to four characters. "0000" for a text without letters.
void SOUNDEX() {
  if (!IsStringArg(1)) return ArgumentError(kSubSoundex);
  const Text s = TextArg(1);
  char code[4] = {'0', '0', '0', '0'};
  int used = 0;
  char previous = 0;
  for (uint32_t i = 0; i < s.length && used < 4; ++i) {
    const char letter = BaseLetter(static_cast<uint8_t>(s.chars[i]));
    if (!letter) continue;
    const char digit = SoundexDigit(letter);
    if (used == 0) {
      code[used++] = letter;
    } else if (digit != '0' && digit != previous) {
      code[used++] = digit;
    }
    if (letter != 'H' && letter != 'W') previous = digit;
  }
  RetString(code, 4);
}

void WriteLittleEndian(uint32_t value, unsigned bytes, uint16_t subcode) {
  char* out = RetNewString(bytes, subcode);
  for (unsigned i = 0; i < bytes; ++i) out[i] = static_cast<char>(value >> (8 * i));
}

// The first `bytes` characters of the string argument as a little-endian number (missing
// characters count as zero bytes).
bool ReadLittleEndian(unsigned bytes, uint32_t& value) {
  if (!IsStringArg(1)) return false;
  const Text s = TextArg(1);
  value = 0;
  for (unsigned i = 0; i < bytes && i < s.length; ++i) value |= uint32_t(static_cast<uint8_t>(s.chars[i])) << (8 * i);
  return true;
}

void I2BIN() {
  int64_t n;
  if (!IntegerArg(1, n)) return ArgumentError(kSubI2bin);
  WriteLittleEndian(static_cast<uint32_t>(n), 2, kSubI2bin);
}

void L2BIN() {
  int64_t n;
  if (!IntegerArg(1, n, INT32_MIN, UINT32_MAX)) return ArgumentError(kSubL2bin);
  WriteLittleEndian(static_cast<uint32_t>(n), 4, kSubL2bin);
}

void BIN2I() {
  uint32_t v;
  if (!ReadLittleEndian(2, v)) return ArgumentError(kSubBin2i);
  RetCount(static_cast<int16_t>(v));
}

void BIN2W() {
  uint32_t v;
  if (!ReadLittleEndian(2, v)) return ArgumentError(kSubBin2w);
  RetCount(v);
}

void BIN2L() {
  uint32_t v;
  if (!ReadLittleEndian(4, v)) return ArgumentError(kSubBin2l);
  RetCount(static_cast<int32_t>(v));
}

}  // namespace

XB_NATIVE_MODULE(StringCodes, {"DESCEND", &DESCEND}, {"SOUNDEX", &SOUNDEX}, {"I2BIN", &I2BIN}, {"L2BIN", &L2BIN},
                 {"BIN2I", &BIN2I}, {"BIN2W", &BIN2W}, {"BIN2L", &BIN2L});

}  // namespace xb
