// The macro lexer: one left-to-right scan over the working copy of the text, at most 255
// tokens, no allocation. Rules are tried in a fixed order on the first character of a token:
// quotes, "[", NIL, names, numbers, ".", then operators (longest form first).
#include <cstring>

#include "lang/macro/MacroTokens.h"

namespace xb {
namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameStart(char c) { return IsLetter(c) || c == '_'; }
// Counting "&" as a name character keeps a reference inside a name in the same token: "a&b" is one
// identifier.
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c) || c == '&'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// The matchers work at p, which must lie before end. Success goes through Emit, which appends the
// token and moves p past it; a false return makes MacroLex give up on the whole text. Tokens point
// into the text rather than copying it, so the text must outlive them.
struct Scanner {
  char* p;
  char* end;
  MacroToken* tokens;
  int count = 0;

  size_t Left(const char* at) const { return static_cast<size_t>(end - at); }

  // The logical word (.AND., .OR., .NOT., .T., .F., .Y., .N.) starting at `at` (a "."): its
  // length, or 0. Any case.
  size_t LogicalWord(const char* at) const {
    static const char* const kWords[] = {".AND.", ".OR.", ".NOT.", ".T.", ".F.", ".Y.", ".N."};
    for (const char* word : kWords) {
      const size_t n = std::strlen(word);
      // The text has no terminator to stop the comparison, so the length is checked before at[i]
      // is read.
      if (Left(at) < n) continue;
      size_t i = 0;
      while (i < n && Upper(at[i]) == word[i]) ++i;
      if (i == n) return n;
    }
    return 0;
  }

  // With no token yet the answer is kTokEnd, which makes a "[" at the start of the text open a
  // string.
  uint8_t PreviousKind() const { return count ? tokens[count - 1].kind : uint8_t{kTokEnd}; }

  bool Emit(uint8_t kind, char* start, const char* stop, bool macro = false) {
    const size_t n = static_cast<size_t>(stop - start);
    // The token's length field has 16 bits, so a longer token fails instead of being truncated.
    if (n > 0xFFFF) return false;
    tokens[count++] = MacroToken{kind, static_cast<uint8_t>(macro), static_cast<uint16_t>(n), start};
    p = const_cast<char*>(stop);
    return true;
  }

  // The token keeps both delimiters: "ab" has length 4, and the parser strips them. There is no
  // escape, so the first closing character ends the string; an unclosed one fails.
  bool Quoted(char close, uint8_t kind) {
    char* start = p;
    const void* found = std::memchr(p + 1, close, Left(p + 1));
    if (!found) return false;
    return Emit(kind, start, static_cast<const char*>(found) + 1);
  }

  // Letters, digits, "_" and "&"; a "." only once an "&" has been seen (the &name. terminator).
  bool Name() {
    char* start = p;
    bool macro = false;
    char* q = p;
    // For example "&a.b" is one token of four characters, while "a.b" stops before the ".".
    while (q < end && (IsNameChar(*q) || (*q == '.' && macro))) {
      if (*q == '&') macro = true;
      *q = Upper(*q);
      ++q;
    }
    return Emit(kTokIdent, start, q, macro);
  }

  // Digits and one "."; the number ends before a "." that starts a logical word; a second "."
  // followed by a digit makes the token invalid.
  bool Number() {
    char* start = p;
    char* q = p;
    bool point = false;
    while (q < end) {
      if (IsDigit(*q)) {
        ++q;
      } else if (*q == '.') {
        // In "1.AND.2" the number is just "1", because the "." begins .AND. and is not a decimal
        // point.
        if (LogicalWord(q)) break;
        // "1.2.3" fails here, while in "1.2." the second "." is left for the next token.
        if (point) {
          if (q + 1 < end && IsDigit(q[1])) return false;
          break;
        }
        point = true;
        ++q;
      } else {
        break;
      }
    }
    return Emit(kTokNumber, start, q);
  }

  bool Dot() {
    // Digits are tried first, so ".5" is a number.
    if (p + 1 < end && IsDigit(p[1])) return Number();
    if (const size_t n = LogicalWord(p)) {
      // Upper-casing in place lets the switch below test capitals only.
      for (size_t i = 0; i < n; ++i) p[i] = Upper(p[i]);
      uint8_t kind = kTokNot;
      switch (p[1]) {
        case 'A': kind = kTokAnd; break;
        case 'O': kind = kTokOr; break;
        // .N. and .NOT. share their first letter; only the length, 3 against 5, tells them apart.
        case 'N': kind = n == 3 ? kTokFalse : kTokNot; break;
        case 'T': case 'Y': kind = kTokTrue; break;
        case 'F': kind = kTokFalse; break;
      }
      return Emit(kind, p, p + n);
    }
    return Emit(kTokDot, p, p + 1);
  }

  bool Next(char c) const { return p + 1 < end && p[1] == c; }
  bool Op(uint8_t kind, size_t n) { return Emit(kind, p, p + n); }

  bool Operator() {
    switch (*p) {
      case '(': return Op(kTokLParen, 1);
      case ')': return Op(kTokRParen, 1);
      case ']': return Op(kTokRBracket, 1);
      case '{': return Op(kTokLBrace, 1);
      case '}': return Op(kTokRBrace, 1);
      case ',': return Op(kTokComma, 1);
      case '|': return Op(kTokBar, 1);
      case '@': return Op(kTokAt, 1);
      case '#': return Op(kTokNe, 1);
      case '$': return Op(kTokIn, 1);
      // Reached only when no name start follows directly, as in "&(", since Token gives "&name" to
      // Name.
      case '&': return Op(kTokMacro, 1);
      case ':': return Next('=') ? Op(kTokAssign, 2) : Op(kTokColon, 1);
      case '+': return Next('+') ? Op(kTokInc, 2) : Next('=') ? Op(kTokPlusAssign, 2) : Op(kTokPlus, 1);
      // The longest form wins regardless of context, so "a--b" yields a decrement token, not two
      // minus signs.
      case '-':
        if (Next('-')) return Op(kTokDec, 2);
        if (Next('=')) return Op(kTokMinusAssign, 2);
        return Next('>') ? Op(kTokAlias, 2) : Op(kTokMinus, 1);
      case '*':
        // Left(p) > 2 guards the read of p[2] when "**" ends the text. "**=" and "^=" give the
        // same kind.
        if (Next('*')) return Left(p) > 2 && p[2] == '=' ? Op(kTokPowerAssign, 3) : Op(kTokPower, 2);
        return Next('=') ? Op(kTokMultAssign, 2) : Op(kTokMult, 1);
      case '/': return Next('=') ? Op(kTokDivAssign, 2) : Op(kTokDiv, 1);
      case '%': return Next('=') ? Op(kTokModAssign, 2) : Op(kTokMod, 1);
      case '^': return Next('=') ? Op(kTokPowerAssign, 2) : Op(kTokPower, 1);
      case '=': return Next('=') ? Op(kTokExactEq, 2) : Op(kTokEq, 1);
      case '<': return Next('=') ? Op(kTokLe, 2) : Next('>') ? Op(kTokNe, 2) : Op(kTokLt, 1);
      case '>': return Next('=') ? Op(kTokGe, 2) : Op(kTokGt, 1);
      case '!': return Next('=') ? Op(kTokNe, 2) : Op(kTokNot, 1);
      default: return false;
    }
  }

  // NIL not followed by a character that continues a name.
  bool IsNil() const {
    // The caller has already matched the first letter. "NILS" and "NIL&x" remain names, and the
    // Left(p) == 3 test keeps p[3] from being read past the end.
    return Left(p) >= 3 && Upper(p[1]) == 'I' && Upper(p[2]) == 'L' && (Left(p) == 3 || !IsNameChar(p[3]));
  }

  bool Token() {
    const char c = *p;
    if (c == '"' || c == '\'') return Quoted(c, kTokString);
    if (c == '[') {
      // After a token that can end an indexable value "[" is a subscript, so "a[1]" indexes;
      // elsewhere, as in "x + [abc]", it quotes a string.
      switch (PreviousKind()) {
        case kTokIdent: case kTokNil: case kTokRParen: case kTokRBracket: case kTokRBrace: case kTokDot:
          return Op(kTokIndex, 1);
        default: return Quoted(']', kTokString);
      }
    }
    // Must come before the name rule, which would otherwise take NIL as an identifier.
    if ((c == 'N' || c == 'n') && IsNil()) return Emit(kTokNil, p, p + 3);
    if (IsNameStart(c) || (c == '&' && p + 1 < end && IsNameStart(p[1]))) return Name();
    if (IsDigit(c)) return Number();
    if (c == '.') return Dot();
    return Operator();
  }
};

}  // namespace

// Returns the number of tokens, or -1 when the text cannot be split. The array needs
// kMacroMaxTokens + 1 entries, the last for the end marker. Letters of names and logical words are
// upper-cased in `text` itself.
int MacroLex(char* text, size_t length, MacroToken* tokens) {
  Scanner s{text, text + length, tokens};
  for (;;) {
    while (s.p < s.end && (*s.p == ' ' || *s.p == '\t')) ++s.p;
    if (s.p == s.end) break;
    // The count is tested before Token writes, so a full array fails only if another token
    // follows; trailing blanks do no harm.
    if (s.count == static_cast<int>(kMacroMaxTokens) || !s.Token()) return -1;
  }
  // The end marker is not counted in the result; the parser relies on it to know where the tokens
  // stop.
  tokens[s.count] = MacroToken{kTokEnd, 0, 0, s.end};
  return s.count;
}

}  // namespace xb
