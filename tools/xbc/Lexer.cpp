// The lexer: tokens of one physical line, with the comment, string and number rules of the
// language. Identifiers are upper-cased and cut to 58 characters; string literals arrive in
// UTF-8 and leave in code page 1252.
#include "tools/xbc/Lexer.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/Cp1252.h"
#include "vm/Module.h"

namespace xb::xbc {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Case-insensitive match of `word` at s[i].
bool MatchWord(std::string_view s, size_t i, const char* word) {
  size_t n = std::strlen(word);
  if (i + n > s.size()) return false;
  for (size_t k = 0; k < n; ++k)
    if (std::toupper(static_cast<unsigned char>(s[i + k])) != word[k]) return false;
  return true;
}

// The dotted words: logical literals and operators.
struct DotWord {
  const char* text;
  Tok kind;
};
constexpr DotWord kDotWords[] = {{".AND.", Tok::And}, {".OR.", Tok::Or},  {".NOT.", Tok::Not},
                                 {".T.", Tok::True},  {".F.", Tok::False}, {".Y.", Tok::True},
                                 {".N.", Tok::False}};

// A string literal's UTF-8 text as code page 1252. On failure returns false and describes the
// first character that is malformed or has no code in the code page.
bool LiteralToCp1252(std::string_view utf8, std::string& out, std::string& problem) {
  out.clear();
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    size_t taken = 0;
    if (!Utf8Decode(utf8.data() + i, utf8.size() - i, &cp, &taken)) {
      problem = "malformed UTF-8 in string literal";
      return false;
    }
    const int byte = UnicodeToCp1252(cp);
    if (byte < 0) {
      char text[80];
      std::snprintf(text, sizeof text, "character U+%04X has no code in code page 1252",
                    static_cast<unsigned>(cp));
      problem = text;
      return false;
    }
    out.push_back(static_cast<char>(byte));
    i += taken;
  }
  return true;
}

const DotWord* MatchDotWord(std::string_view s, size_t i) {
  for (const auto& w : kDotWords)
    if (MatchWord(s, i, w.text)) return &w;
  return nullptr;
}

struct Punct {
  const char* text;
  Tok kind;
};
// Longest forms first.
constexpr Punct kPunct[] = {
    {"**=", Tok::PowAssign}, {":=", Tok::Assign},     {"::", Tok::DoubleColon}, {"+=", Tok::PlusAssign},
    {"-=", Tok::MinusAssign}, {"*=", Tok::MulAssign}, {"/=", Tok::DivAssign},   {"%=", Tok::ModAssign},
    {"^=", Tok::PowAssign},  {"**", Tok::Power},      {"++", Tok::Inc},         {"--", Tok::Dec},
    {"->", Tok::Arrow},      {"==", Tok::ExactEq},    {"<>", Tok::Ne},          {"<=", Tok::Le},
    {">=", Tok::Ge},         {"!=", Tok::Ne},         {"??", Tok::DoubleQuestion},
    {"+", Tok::Plus},        {"-", Tok::Minus},       {"*", Tok::Star},         {"/", Tok::Slash},
    {"%", Tok::Percent},     {"^", Tok::Power},       {"=", Tok::Eq},           {"<", Tok::Lt},
    {">", Tok::Gt},          {"#", Tok::Ne},          {"$", Tok::Dollar},       {"!", Tok::Not},
    {"(", Tok::LParen},      {")", Tok::RParen},      {"]", Tok::RBracket},     {"{", Tok::LBrace},
    {"}", Tok::RBrace},      {",", Tok::Comma},       {"|", Tok::Pipe},         {":", Tok::Colon},
    {"@", Tok::At},          {"?", Tok::Question},
};

// True when the rest of the line from i holds only blanks and comments.
bool RestIsComment(std::string_view s, size_t i, bool& opensComment) {
  opensComment = false;
  while (i < s.size()) {
    if (IsBlank(s[i])) { ++i; continue; }
    if (s.compare(i, 2, "//") == 0 || s.compare(i, 2, "&&") == 0) return true;
    if (s.compare(i, 2, "/*") == 0) {
      size_t end = s.find("*/", i + 2);
      if (end == std::string_view::npos) { opensComment = true; return true; }
      i = end + 2;
      continue;
    }
    return false;
  }
  return true;
}

// A shell command line, "RUN text" or "! text", starting at s[i] (the statement's first
// character): sets `text` to where the command's text begins. The text is taken as written,
// to the end of the line. RUN followed by "(" or "&" (the command in an expression or a
// variable) is lexed as usual, as is RUN used as a variable (RUN := ..., RUN[1], ...).
bool ShellCommandAt(std::string_view s, size_t i, size_t& text) {
  size_t j;
  if (s[i] == '!') {
    if (i + 1 < s.size() && s[i + 1] == '=') return false;
    j = i + 1;
  } else if (MatchWord(s, i, "RUN") && i + 3 < s.size() && IsBlank(s[i + 3])) {
    j = i + 3;
  } else {
    return false;
  }
  while (j < s.size() && IsBlank(s[j])) ++j;
  if (j == s.size()) return false;
  if (s[i] != '!') {
    for (const char* notText : {"(", "&", ":", "=", "+=", "-=", "*=", "/=", "%=", "^=", "++", "--", "[", "->"})
      if (s.compare(j, std::strlen(notText), notText) == 0) return false;
  }
  text = j;
  return true;
}

// "SET PATH TO text" and "SET DEFAULT TO text" starting at s[i] (the statement's first
// character): programs write the folders as bare text ("SET PATH TO datos;/srv/comun"), which
// is not an expression. Sets `word` to PATH or DEFAULT, `text` and `end` to the folder text as
// written, up to a comment that follows a blank; "&name" in it is substituted when the
// statement runs, as in a string. A string or "(expression)" after TO, or nothing, is lexed
// as usual.
bool FolderSettingAt(std::string_view s, size_t i, const char*& word, size_t& text, size_t& end) {
  auto blanks = [&](size_t j) {
    while (j < s.size() && IsBlank(s[j])) ++j;
    return j;
  };
  auto wordAt = [&](size_t j, const char* w) {
    size_t n = std::strlen(w);
    return MatchWord(s, j, w) && j + n < s.size() && IsBlank(s[j + n]);
  };
  if (!wordAt(i, "SET")) return false;
  size_t j = blanks(i + 3);
  if (wordAt(j, "PATH")) word = "PATH";
  else if (wordAt(j, "DEFAULT")) word = "DEFAULT";
  else return false;
  j = blanks(j + std::strlen(word));
  if (!wordAt(j, "TO")) return false;
  j = blanks(j + 2);
  if (j == s.size() || std::strchr("\"'[(", s[j])) return false;
  end = j;
  while (end < s.size() && !(IsBlank(s[end - 1]) && (s.compare(end, 2, "//") == 0 || s.compare(end, 2, "&&") == 0)))
    ++end;
  while (end > j && IsBlank(s[end - 1])) --end;
  if (end == j) return false;
  text = j;
  return true;
}

}  // namespace

bool IsNameStart(char c) { return c == '_' || std::isalpha(static_cast<unsigned char>(c)); }
bool IsNameChar(char c) { return c == '_' || std::isalnum(static_cast<unsigned char>(c)); }

bool Lexer::IndexFollows() const {
  return prev_ == Tok::Ident || prev_ == Tok::Nil || prev_ == Tok::RParen || prev_ == Tok::RBracket ||
         prev_ == Tok::RBrace;
}

bool Lexer::LexLine(std::string_view s, SourcePos pos, std::vector<Token>& out) {
  size_t i = 0;
  bool lineStart = !continuing_;
  continuing_ = false;
  bool space = true;
  const char* folderWord = nullptr;
  auto push = [&](Tok kind, std::string text) -> Token& {
    Token& t = out.emplace_back();
    t.kind = kind;
    t.pos = pos;
    t.text = std::move(text);
    t.spaceBefore = space;
    prev_ = kind;
    space = false;
    lineStart = false;
    return t;
  };

  while (i < s.size()) {
    if (inComment_) {
      size_t end = s.find("*/", i);
      if (end == std::string_view::npos) return false;
      inComment_ = false;
      i = end + 2;
      space = true;
      continue;
    }
    char c = s[i];
    if (IsBlank(c)) { ++i; space = true; continue; }
    if (s.compare(i, 2, "//") == 0 || s.compare(i, 2, "&&") == 0) break;
    if (s.compare(i, 2, "/*") == 0) {
      inComment_ = true;
      commentStart_ = pos;
      i += 2;
      continue;
    }
    if (lineStart && (c == '*' || (MatchWord(s, i, "NOTE") && (i + 4 >= s.size() || !IsNameChar(s[i + 4])))))
      break;  // a comment line
    if (size_t text; lineStart && ShellCommandAt(s, i, text)) {
      size_t end = s.size();
      while (end > text && IsBlank(s[end - 1])) --end;
      std::string bytes, problem;
      if (!LiteralToCp1252(s.substr(text, end - text), bytes, problem)) diag_.Error(pos, problem);
      push(Tok::Ident, "RUN").spelling = "RUN";
      push(Tok::String, std::move(bytes));
      return false;
    }
    if (size_t text, end; lineStart && FolderSettingAt(s, i, folderWord, text, end)) {
      std::string bytes, problem;
      if (!LiteralToCp1252(s.substr(text, end - text), bytes, problem)) diag_.Error(pos, problem);
      push(Tok::Ident, "SET").spelling = "SET";
      push(Tok::Ident, folderWord).spelling = folderWord;
      push(Tok::Ident, "TO").spelling = "TO";
      push(Tok::String, std::move(bytes));
      i = end;
      continue;
    }
    if (c == ';') {
      bool opens = false;
      if (RestIsComment(s, i + 1, opens)) {
        inComment_ = opens;
        if (opens) commentStart_ = pos;
        continuing_ = true;
        return true;
      }
      diag_.Error(pos, "unexpected ';' (a ';' continues a statement only at the end of a line)");
      return false;
    }
    // String literals.
    if (c == '"' || c == '\'' || (c == '[' && !IndexFollows())) {
      char close = c == '[' ? ']' : c;
      size_t end = s.find(close, i + 1);
      if (end == std::string_view::npos) {
        diag_.Error(pos, "unterminated string");
        return false;
      }
      std::string bytes, problem;
      std::string_view raw = s.substr(i + 1, end - i - 1);
      if (raw.find('\0') != std::string_view::npos) {
        diag_.Error(pos, "NUL character in string literal");
      } else if (!LiteralToCp1252(raw, bytes, problem)) {
        diag_.Error(pos, problem);
      }
      push(Tok::String, std::move(bytes));
      i = end + 1;
      continue;
    }
    if (c == '[') { push(Tok::LBracket, "["); ++i; continue; }
    // Numbers: digits with at most one '.', or '.' followed by digits.
    if (IsDigit(c) || (c == '.' && i + 1 < s.size() && IsDigit(s[i + 1]))) {
      size_t j = i;
      bool dot = false;
      while (j < s.size()) {
        if (IsDigit(s[j])) { ++j; continue; }
        if (s[j] == '.' && !dot && !MatchDotWord(s, j)) { dot = true; ++j; continue; }
        break;
      }
      if (j < s.size() && (IsNameStart(s[j]) || (s[j] == '.' && !MatchDotWord(s, j)))) {
        diag_.Error(pos, "malformed number");
        while (j < s.size() && (IsNameChar(s[j]) || s[j] == '.')) ++j;
        i = j;
        continue;
      }
      push(Tok::Number, std::string(s.substr(i, j - i)));
      i = j;
      continue;
    }
    if (c == '.') {
      if (const DotWord* w = MatchDotWord(s, i)) {
        push(w->kind, w->text);
        i += std::strlen(w->text);
        continue;
      }
      diag_.Error(pos, "unexpected '.'");
      ++i;
      continue;
    }
    // Names, with '&' macro references inside them.
    if (IsNameStart(c) || (c == '&' && i + 1 < s.size() && IsNameStart(s[i + 1]))) {
      size_t j = i;
      bool macro = false;
      while (j < s.size()) {
        if (IsNameChar(s[j])) { ++j; continue; }
        if (s[j] == '&' && j + 1 < s.size() && IsNameStart(s[j + 1])) { macro = true; ++j; continue; }
        if (s[j] == '.' && macro && !MatchDotWord(s, j)) { ++j; continue; }
        break;
      }
      std::string spelling(s.substr(i, j - i));
      std::string upper = spelling;
      for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      if (!macro && upper.size() > kMaxNameLength) upper.resize(kMaxNameLength);
      if (macro && upper.size() > 255) {
        diag_.Error(pos, "macro name too long");
        upper.resize(255);
      }
      Tok kind = !macro && upper == "NIL" ? Tok::Nil : Tok::Ident;
      Token& t = push(kind, std::move(upper));
      t.macro = macro;
      t.spelling = std::move(spelling);
      i = j;
      continue;
    }
    if (c == '&') { push(Tok::Amp, "&"); ++i; continue; }
    bool matched = false;
    for (const auto& p : kPunct) {
      size_t n = std::strlen(p.text);
      if (s.compare(i, n, p.text) == 0) {
        push(p.kind, p.text);
        i += n;
        matched = true;
        break;
      }
    }
    if (matched) continue;
    auto byte = static_cast<unsigned char>(c);
    diag_.Error(pos, byte >= 0x80 ? std::string("non-ASCII character outside a string")
                                  : "unexpected character '" + std::string(1, c) + "'");
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return false;
}

const char* TokName(Tok kind) {
  switch (kind) {
    case Tok::End: return "end of file";
    case Tok::Newline: return "end of line";
    case Tok::Ident: return "name";
    case Tok::Number: return "number";
    case Tok::String: return "string";
    case Tok::True: return ".T.";
    case Tok::False: return ".F.";
    case Tok::Nil: return "NIL";
    case Tok::LParen: return "'('";
    case Tok::RParen: return "')'";
    case Tok::LBracket: return "'['";
    case Tok::RBracket: return "']'";
    case Tok::LBrace: return "'{'";
    case Tok::RBrace: return "'}'";
    case Tok::Comma: return "','";
    case Tok::Pipe: return "'|'";
    case Tok::Colon: return "':'";
    case Tok::DoubleColon: return "'::'";
    case Tok::At: return "'@'";
    case Tok::Amp: return "'&'";
    case Tok::Arrow: return "'->'";
    case Tok::Assign: return "':='";
    case Tok::PlusAssign: return "'+='";
    case Tok::MinusAssign: return "'-='";
    case Tok::MulAssign: return "'*='";
    case Tok::DivAssign: return "'/='";
    case Tok::ModAssign: return "'%='";
    case Tok::PowAssign: return "'^='";
    case Tok::Inc: return "'++'";
    case Tok::Dec: return "'--'";
    case Tok::Or: return ".OR.";
    case Tok::And: return ".AND.";
    case Tok::Not: return ".NOT.";
    case Tok::Eq: return "'='";
    case Tok::ExactEq: return "'=='";
    case Tok::Lt: return "'<'";
    case Tok::Gt: return "'>'";
    case Tok::Le: return "'<='";
    case Tok::Ge: return "'>='";
    case Tok::Ne: return "'<>'";
    case Tok::Dollar: return "'$'";
    case Tok::Plus: return "'+'";
    case Tok::Minus: return "'-'";
    case Tok::Star: return "'*'";
    case Tok::Slash: return "'/'";
    case Tok::Percent: return "'%'";
    case Tok::Power: return "'^'";
    case Tok::Question: return "'?'";
    case Tok::DoubleQuestion: return "'?" "?'";
    case Tok::Hash: return "'#'";
  }
  return "token";
}

std::string Describe(const Token& token) {
  switch (token.kind) {
    case Tok::Ident: return "'" + token.spelling + "'";
    case Tok::Number: return "'" + token.text + "'";
    default: return TokName(token.kind);
  }
}

}  // namespace xb::xbc
