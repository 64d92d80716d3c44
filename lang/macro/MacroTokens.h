// Tokens of the run-time macro compiler: the kinds, the token record and the lexer.
//
// A macro text is cut into at most 255 tokens, followed by an end marker of kind 0. Tokens
// point into the compiler's working copy of the text, where identifiers (and the logical
// words .AND., .T. ...) have been upper-cased in place; nothing is allocated per token.
// The kinds of the binary operators are laid out so that kind - 0x22 is the kind of the
// expression node they build (MacroTree.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace xb {

enum MacroTokenKind : uint8_t {
  kTokEnd = 0,
  kTokNil = 1,
  kTokNumber = 2,
  kTokString = 3,      // with its delimiters: "...", '...' or [...]
  kTokTrue = 4,        // .T. or .Y.
  kTokFalse = 5,       // .F. or .N.
  kTokIdent = 6,       // letters, digits, "_" and "&" (macroFlag); "&name." keeps its "."
  kTokLParen = 16,
  kTokRParen = 17,
  kTokIndex = 18,      // "[" used as index
  kTokRBracket = 19,
  kTokLBrace = 20,
  kTokRBrace = 21,
  kTokComma = 22,
  kTokBar = 24,
  kTokColon = 25,      // send
  kTokAt = 0x2F,       // by reference
  kTokInc = 0x35,
  kTokDec = 0x36,
  kTokAssign = 0x37,   // :=
  kTokPlusAssign = 0x38,
  kTokMinusAssign = 0x39,
  kTokMultAssign = 0x3A,
  kTokDivAssign = 0x3B,
  kTokModAssign = 0x3C,
  kTokPowerAssign = 0x3D,  // **= or ^=
  kTokOr = 0x3E,
  kTokAnd = 0x3F,
  kTokNot = 0x40,      // .NOT. or !
  kTokEq = 0x41,
  kTokExactEq = 0x42,
  kTokLt = 0x43,
  kTokGt = 0x44,
  kTokLe = 0x45,
  kTokGe = 0x46,
  kTokNe = 0x47,       // !=, # or <>
  kTokIn = 0x48,       // $
  kTokPlus = 0x49,
  kTokMinus = 0x4A,
  kTokMult = 0x4B,
  kTokDiv = 0x4C,
  kTokMod = 0x4D,
  kTokPower = 0x4E,    // ** or ^
  kTokAlias = 0x55,    // ->
  kTokMacro = 0x56,    // & not followed by a name
  kTokDot = 0x57,      // . alone
};

// The node kind a binary-operator token builds (assignments 21-27, .OR. 28, .AND. 29,
// comparisons and arithmetic 31-44).
inline constexpr uint8_t kTokenToNode = 0x22;

inline bool IsBinaryToken(uint8_t kind) { return kind >= kTokAssign && kind <= kTokPower && kind != kTokNot; }

struct MacroToken {
  uint8_t kind;
  uint8_t macroFlag;  // the identifier contains "&"
  uint16_t length;    // characters of the token in the text
  char* text;         // the token in the working copy
};

inline constexpr size_t kMacroMaxTokens = 255;

// Cuts `text` (the working copy, already trimmed, upper-cased in place where identifiers and
// logical words are) into tokens[0..n) and an end marker at tokens[n]; tokens must hold
// kMacroMaxTokens + 1 entries. Returns n, or -1 when a token cannot be read or a 256th token
// would start.
int MacroLex(char* text, size_t length, MacroToken* tokens);

}  // namespace xb
