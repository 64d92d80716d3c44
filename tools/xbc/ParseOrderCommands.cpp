// Parser: the commands of indexes and orders, each compiled to calls of the order natives
// (evaluated in order as one parenthesised list):
//
//   INDEX ON key TO file [FOR cond] [WHILE cond] [UNIQUE] [DESCENDING] [EVAL block] [EVERY n]
//         [ALL] [REST] [NEXT n] [RECORD n]
//       -> (ORDCONDSET("cond", {|| cond}, all, {|| while}, block, n, , next, record, rest, descending),
//           DBCREATEINDEX("file", "key", {|| key}, unique))
//   REINDEX                        -> DBREINDEX()
//   SEEK value [SOFTSEEK] [LAST]   -> DBSEEK(value, soft, last)
//   FIND text                      -> DBSEEK("text")
//   SET INDEX TO [file, ...] [ADDITIVE]  -> (DBCLEARINDEX(), DBSETINDEX("file"), ...)
//   SET ORDER TO [n]               -> DBSETORDER(n)      (no n: 0, the natural order)
//
// A file name is a string, a (parenthesised expression) or &(expression), which give their
// value, or the name as written up to the next blank (folders and an extension included),
// where each macro reference (&name, &name. ending it) is replaced by the text of its
// variable. The key and FOR texts are the expressions as written, or the text of the variable
// for an expression written as one macro; the index file keeps them (ParseExpressionAndText).
#include "tools/xbc/ParserInternal.h"

namespace xb::xbc {
namespace {

// The source form of a token, for the texts of key and FOR expressions.
std::string TokenSource(const Token& t) {
  switch (t.kind) {
    case Tok::Ident: return t.spelling.empty() ? t.text : t.spelling;
    case Tok::Number: return t.text;
    case Tok::String: return t.text.find('"') == std::string::npos ? "\"" + t.text + "\"" : "'" + t.text + "'";
    default: break;
  }
  std::string name = TokName(t.kind);
  if (name.size() >= 2 && name.front() == '\'') name = name.substr(1, name.size() - 2);
  return name;
}

}  // namespace

std::string Parser::TokensText(size_t from, size_t to) const {
  std::string text;
  for (size_t i = from; i < to && i < toks_.size(); ++i) {
    if (i > from && toks_[i].spaceBefore) text += ' ';
    text += TokenSource(toks_[i]);
  }
  return text;
}

Expr* Parser::CallOf(const char* name, std::vector<Expr*> args, SourcePos pos) {
  Expr* call = m_.NewExpr(Ex::Call, pos);
  call->name = name;
  call->args = std::move(args);
  return call;
}

Expr* Parser::TextOf(const std::string& text, SourcePos pos) {
  Expr* s = m_.NewExpr(Ex::String, pos);
  s->name = text;
  return s;
}

Expr* Parser::BlockOf(Expr* body, SourcePos pos) {
  Expr* block = m_.NewExpr(Ex::Block, pos);
  block->args.push_back(body);
  return block;
}

Parser::ExpressionText Parser::ParseExpressionAndText() {
  const size_t from = pos_;
  SourcePos pos = Peek().pos;
  Expr* e = ParseExpr();
  Expr* text = TextOf(TokensText(from, pos_), pos);
  if (e->kind == Ex::Macro || e->kind == Ex::MacroExpr) {
    // The text of the variable, or the value of the expression, compiled at run time.
    if (e->kind == Ex::MacroExpr) text = e->a;
    else text->kind = Ex::MacroText;
    Expr* opened = m_.NewExpr(Ex::Binary, pos);
    opened->op = Tok::Plus;
    opened->a = TextOf("{||", pos);
    opened->b = text;
    Expr* closed = m_.NewExpr(Ex::Binary, pos);
    closed->op = Tok::Plus;
    closed->a = opened;
    closed->b = TextOf("}", pos);
    Expr* list = m_.NewExpr(Ex::List, pos);
    list->args.push_back(closed);
    Expr* block = m_.NewExpr(Ex::MacroExpr, pos);
    block->a = list;
    return {block, text, true};
  }
  for (size_t i = from; i < pos_; ++i)
    if (toks_[i].kind == Tok::Ident && toks_[i].macro) text->kind = Ex::MacroText;
  return {BlockOf(e, pos), text, false};
}

// A macro in a name ("USE &cFile", "INDEX ON ... TO &cDir/&cName.") is text substitution: the
// name is the variable's text (a local's too), not the value of the text compiled as an
// expression.
Expr* Parser::ParseFileName() {
  SourcePos pos = Peek().pos;
  if (At(Tok::LParen) || At(Tok::String)) return ParsePrimary();
  if (At(Tok::Amp) && Peek(1).kind == Tok::LParen) {
    Next();
    return ParsePrimary();
  }
  if (AtLineEnd()) Fail("expected a file name, found " + Describe(Peek()));
  const size_t from = pos_;
  bool macro = false;
  do {
    macro = macro || (At(Tok::Ident) && Peek().macro);
    Next();
  } while (!AtLineEnd() && !Peek().spaceBefore && !At(Tok::Comma));
  Expr* name = TextOf(TokensText(from, pos_), pos);
  if (macro) name->kind = Ex::MacroText;
  return name;
}

Stmt* Parser::ParseOrderCommand(SourcePos pos) {
  Expr* e = nullptr;
  if (AtKeyword("INDEX") && AtWord("ON", 1)) {
    Next();
    Next();
    e = ParseIndexOn(pos);
  } else if (AtKeyword("REINDEX")) {
    Next();
    e = CallOf("DBREINDEX", {}, pos);
  } else if (AtKeyword("SEEK")) {
    Next();
    Expr* value = ParseExpr();
    Expr* soft = m_.NewExpr(Ex::Nil, pos);
    Expr* last = m_.NewExpr(Ex::False, pos);
    for (;;) {
      if (AcceptWord("SOFTSEEK")) soft = m_.NewExpr(Ex::True, pos);
      else if (AcceptWord("LAST")) last = m_.NewExpr(Ex::True, pos);
      else break;
    }
    e = CallOf("DBSEEK", {value, soft, last}, pos);
  } else if (AtKeyword("FIND")) {
    Next();
    // The rest of the line is the text sought, unless it is a string or a macro.
    Expr* value = At(Tok::String) || (At(Tok::Ident) && Peek().macro) || At(Tok::LParen) ? ParsePrimary() : nullptr;
    if (!value) {
      const size_t from = pos_;
      while (!AtLineEnd()) Next();
      value = TextOf(TokensText(from, pos_), pos);
    }
    e = CallOf("DBSEEK", {value}, pos);
  } else {
    return nullptr;
  }
  EndOfStatement();
  Stmt* s = m_.NewStmt(St::Expr, pos);
  s->expr = e;
  return s;
}

Expr* Parser::ParseIndexOn(SourcePos pos) {
  auto [keyBlock, keyText, keyMacro] = ParseExpressionAndText();
  ExpectWord("TO");
  Expr* file = ParseFileName();
  Expr* none = nullptr;
  auto nil = [&] { return m_.NewExpr(Ex::Nil, pos); };
  Expr *forText = nil(), *forBlock = nil(), *all = nil(), *whileBlock = nil(), *evalBlock = nil(), *every = nil();
  Expr *next = nil(), *record = nil(), *rest = nil(), *descending = nil(), *unique = nil();
  while (!AtLineEnd()) {
    if (AcceptWord("FOR")) {
      const ExpressionText condition = ParseExpressionAndText();
      forBlock = condition.block;
      forText = condition.text;
    } else if (AcceptWord("WHILE")) {
      whileBlock = ParseExpressionAndText().block;
    } else if (AcceptWord("EVAL")) {
      evalBlock = ParseExpr();
    } else if (AcceptWord("EVERY")) {
      every = ParseExpr();
    } else if (AcceptWord("NEXT")) {
      next = ParseExpr();
    } else if (AcceptWord("RECORD")) {
      record = ParseExpr();
    } else if (AcceptWord("UNIQUE")) {
      unique = m_.NewExpr(Ex::True, pos);
    } else if (AcceptWord("DESCENDING")) {
      descending = m_.NewExpr(Ex::True, pos);
    } else if (AcceptWord("ALL")) {
      all = m_.NewExpr(Ex::True, pos);
    } else if (AcceptWord("REST")) {
      rest = m_.NewExpr(Ex::True, pos);
    } else if (AcceptWord("ADDITIVE")) {
      // the other orders stay open only for a partial build; accepted for compatibility
    } else {
      Fail("expected FOR, WHILE, UNIQUE, DESCENDING, EVAL, EVERY, ALL, REST, NEXT or RECORD, found " + Describe(Peek()));
    }
  }
  Expr* list = m_.NewExpr(Ex::List, pos);
  list->args = {CallOf("ORDCONDSET", {forText, forBlock, all, whileBlock, evalBlock, every, none, next, record, rest, descending}, pos),
                CallOf("DBCREATEINDEX", {file, keyText, keyBlock, unique}, pos)};
  return list;
}

Expr* Parser::ParseSetOrderCommand(const std::string& word, SourcePos pos) {
  if (word == "ORDER") {
    ExpectWord("TO");
    Expr* n = AtLineEnd() ? nullptr : ParseExpr();
    if (!n) {
      n = m_.NewExpr(Ex::Number, pos);
      n->integer = true;
      n->name = "0";
    }
    return CallOf("DBSETORDER", {n}, pos);
  }
  if (word != "INDEX") return nullptr;
  ExpectWord("TO");
  std::vector<Expr*> files;
  bool additive = false;
  while (!AtLineEnd()) {
    if (AcceptWord("ADDITIVE")) {
      additive = true;
      continue;
    }
    files.push_back(ParseFileName());
    if (!Accept(Tok::Comma) && !AtLineEnd() && !AtWord("ADDITIVE")) Unexpected();
  }
  Expr* list = m_.NewExpr(Ex::List, pos);
  if (!additive) list->args.push_back(CallOf("DBCLEARINDEX", {}, pos));
  for (Expr* f : files) list->args.push_back(CallOf("DBSETINDEX", {f}, pos));
  if (list->args.empty()) list->args.push_back(m_.NewExpr(Ex::Nil, pos));
  return list;
}

}  // namespace xb::xbc
