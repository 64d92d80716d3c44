// Tokens of the language, as produced by the lexer and the preprocessor.
#pragma once

#include <cstdint>
#include <string>

#include "tools/xbc/Diagnostics.h"

namespace xb::xbc {

enum class Tok : uint8_t {
  End,        // end of the token stream
  Newline,    // end of a logical line (a statement)
  Ident,      // name; text upper-cased (cut to 58), spelling as written; macro when it holds '&'
  Number,     // text = the digits as written
  String,     // text = the characters in code page 1252
  True, False, Nil,
  LParen, RParen, LBracket, RBracket, LBrace, RBrace,
  Comma, Pipe, Colon, DoubleColon, At, Amp, Arrow,
  Assign, PlusAssign, MinusAssign, MulAssign, DivAssign, ModAssign, PowAssign,
  Inc, Dec,
  Or, And, Not,
  Eq, ExactEq, Lt, Gt, Le, Ge, Ne, Dollar,
  Plus, Minus, Star, Slash, Percent, Power,
  Question, DoubleQuestion,
  Hash,       // '#' at the start of a line: a preprocessor directive
};

struct Token {
  Tok kind = Tok::End;
  bool macro = false;        // an identifier containing '&'
  bool spaceBefore = false;  // blank or line start before the token (function-like #define)
  SourcePos pos;
  std::string text;
  std::string spelling;      // identifiers: the characters as written
};

const char* TokName(Tok kind);
// What to show for a token in a diagnostic.
std::string Describe(const Token& token);

}  // namespace xb::xbc
