// The lexer: cuts physical source lines into tokens.
//
// It works line by line because the preprocessor decides per line whether a line is a
// directive, skipped, or code. State that spans lines (an open /* comment, a ';' continuation,
// the previous token for the '[' rule) is kept in the object between calls.
#pragma once

#include <string_view>
#include <vector>

#include "tools/xbc/Diagnostics.h"
#include "tools/xbc/Token.h"

namespace xb::xbc {

class Lexer {
 public:
  explicit Lexer(Diagnostics& diagnostics) : diag_(diagnostics) {}

  // Appends the tokens of one physical line. Returns true when the line ends with the ';'
  // continuation (the statement goes on), false when it ends the statement.
  bool LexLine(std::string_view line, SourcePos pos, std::vector<Token>& out);

  bool InComment() const { return inComment_; }
  SourcePos CommentStart() const { return commentStart_; }
  // True when the previous line ended with a continuation.
  bool Continuing() const { return continuing_; }
  // Forgets cross-line state (after a directive, at the start of a file).
  void Reset() { inComment_ = false; continuing_ = false; prev_ = Tok::Newline; }

 private:
  bool IndexFollows() const;

  Diagnostics& diag_;
  bool inComment_ = false;
  SourcePos commentStart_;
  bool continuing_ = false;
  Tok prev_ = Tok::Newline;
};

// True for a name that the language stores: first '_' or a letter.
bool IsNameStart(char c);
bool IsNameChar(char c);

}  // namespace xb::xbc
