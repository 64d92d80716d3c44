// The parser's shared declarations: the Parser class whose members the Parse*.cpp files define
// by family (Parser.cpp: units and classes; ParseDeclarations.cpp; ParseStatements.cpp;
// ParseExpressions.cpp; ParseCommands.cpp; ParseDatabase.cpp), the syntax-error record and the token predicates they share.
// Only those files include it; everyone else uses Parser.h.
//
// Operator precedence, lowest first: assignments (right to left); .OR.; .AND.; .NOT.;
// comparisons = == < > <= >= <> $; + -; * / %; ** ^ (left to right); unary - + ++ --;
// postfix [ ] : -> ++ --. A syntax error throws SyntaxError, which the statement loop catches.
#pragma once

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "tools/xbc/Parser.h"
#include "vm/Module.h"

namespace xb::xbc {

// Nesting of statements and expressions is limited: every level costs native stack in the parser
// and the code generator, so an absurdly deep source must end in a clear error, not in a crash.
// Long flat chains of binary operators (a + b + c ...) are loops, not nesting, and stay
// unlimited. A program nested this deep is not plausible.
inline constexpr int kMaxNesting = 512;

// Thrown past every statement loop: the rest of the file is not parsed (one error, not one
// per remaining line of the deep construct).
struct NestingError {
  SourcePos pos;
};

struct SyntaxError {
  SourcePos pos;
  std::string text;
};

// Words that end or divide a structured statement.
inline constexpr const char* kCloserWords[] = {"ENDIF", "ELSE",  "ELSEIF", "ENDDO",   "ENDWHILE", "ENDCASE", "CASE",
                                        "OTHERWISE", "NEXT", "ENDFOR", "END", "RECOVER", "ENDWITH",
                                        "ENDSEQUENCE", "ENDCLASS"};

inline bool IsAssignOp(Tok k) {
  return k == Tok::Assign || k == Tok::PlusAssign || k == Tok::MinusAssign || k == Tok::MulAssign ||
         k == Tok::DivAssign || k == Tok::ModAssign || k == Tok::PowAssign;
}

inline bool IsComparison(Tok k) {
  return k == Tok::Eq || k == Tok::ExactEq || k == Tok::Lt || k == Tok::Gt || k == Tok::Le || k == Tok::Ge ||
         k == Tok::Ne || k == Tok::Dollar;
}

inline bool Assignable(const Expr* e) {
  switch (e->kind) {
    case Ex::Ident: case Ex::Macro: case Ex::MacroExpr: case Ex::Index: case Ex::AliasField: return true;
    case Ex::Send: return e->args.empty() && !e->hasArgs;
    case Ex::List: return e->args.size() == 1 && e->args[0] && Assignable(e->args[0]);
    default: return false;
  }
}

class Parser {
 public:
  Parser(const std::vector<Token>& tokens, Diagnostics& diag, ModuleAst& module)
      : toks_(tokens), diag_(diag), m_(module) {}

  void Run();

 private:
  // Token access.
  const Token& Peek(size_t k = 0) const {
    size_t i = std::min(pos_ + k, toks_.size() - 1);
    return toks_[i];
  }
  const Token& Next() {
    const Token& t = toks_[pos_];
    if (pos_ + 1 < toks_.size()) ++pos_;
    return t;
  }
  bool At(Tok k) const { return Peek().kind == k; }
  bool Accept(Tok k) {
    if (!At(k)) return false;
    Next();
    return true;
  }
  bool AtLineEnd() const { return At(Tok::Newline) || At(Tok::End); }
  bool IsWord(const Token& t, const char* w) const { return t.kind == Tok::Ident && !t.macro && t.text == w; }
  bool AtWord(const char* w, size_t k = 0) const { return IsWord(Peek(k), w); }
  bool AcceptWord(const char* w) {
    if (!AtWord(w)) return false;
    Next();
    return true;
  }
  [[noreturn]] void Fail(const std::string& text) const { throw SyntaxError{Peek().pos, text}; }
  [[noreturn]] void Unexpected() const { Fail("unexpected " + Describe(Peek())); }
  void Expect(Tok k) {
    if (!Accept(k)) Fail(std::string("expected ") + TokName(k) + ", found " + Describe(Peek()));
  }
  void ExpectWord(const char* w) {
    if (!AcceptWord(w)) Fail(std::string("expected ") + w + ", found " + Describe(Peek()));
  }
  void EndOfStatement() {
    if (!AtLineEnd()) Unexpected();
    Accept(Tok::Newline);
  }
  void SkipLine() {
    while (!AtLineEnd()) Next();
    Accept(Tok::Newline);
  }
  std::string Name() {
    if (!At(Tok::Ident) || Peek().macro) Fail("expected a name, found " + Describe(Peek()));
    return Next().text;
  }

  // A statement keyword: the word not used as a variable (followed by an assignment and the like).
  bool AtKeyword(const char* w) const {
    if (!AtWord(w)) return false;
    Tok k = Peek(1).kind;
    // "IF :Done" sends to the WITH OBJECT slot; "if:Done" would send to a variable named IF.
    bool colon = k == Tok::Colon && !Peek(1).spaceBefore;
    // "RETURN++" alone increments a variable named RETURN; with an operand after it
    // ("RETURN ++n", "IF --n > 0") the "++" is the operand's prefix and the word is the keyword.
    bool postfix = (k == Tok::Inc || k == Tok::Dec) && (Peek(2).kind == Tok::Newline || Peek(2).kind == Tok::End);
    if (IsAssignOp(k) || postfix || k == Tok::LBracket || colon ||
        k == Tok::Arrow || (k == Tok::Eq && std::strcmp(w, "CASE") != 0))
      return false;
    // Words that are also functions: SET(...), QUIT() and the like are calls.
    for (const char* call : {"SET", "QUIT", "EXIT", "LOOP", "DELETE", "SELECT", "SKIP", "CONTINUE"})
      if (k == Tok::LParen && std::strcmp(w, call) == 0) return false;
    return true;
  }
  const char* AtCloser() const {
    for (const char* w : kCloserWords)
      if (AtKeyword(w)) return w;
    return nullptr;
  }
  bool AtUnitStart() const;

  // Units.
  void ParseUnitHeader();
  void ParseProcedureHeader(ProcKind kind, bool isStatic);
  void ParseClass();
  void ParseMethodImplementation();
  std::vector<std::string> ParseParamList(bool required);
  Procedure* NewProcedure(ProcKind kind, const std::string& name, SourcePos pos);
  Procedure* Current();
  bool FileLevel() const { return !cur_ || cur_->kind == ProcKind::Implicit; }

  // Statements.
  const char* ParseStatements(std::vector<Stmt*>& out, std::initializer_list<const char*> closers,
                              const char* opener, SourcePos openPos);
  void ParseStatementLine(std::vector<Stmt*>& out);
  Stmt* ParseStatement();
  bool ParseDeclaration();
  std::vector<Declared> ParseDeclaredList(bool allowInit, bool allowDims);
  void NoteExecutable() { executable_ = true; }
  Stmt* ParseIf(SourcePos pos);
  Stmt* ParseCase(SourcePos pos);
  Stmt* ParseWhile(SourcePos pos);
  Stmt* ParseFor(SourcePos pos);
  Stmt* ParseSequence(SourcePos pos);
  Stmt* ParseWith(SourcePos pos);
  Stmt* ParseDo(SourcePos pos);
  Stmt* ParseSet(SourcePos pos);
  // Commands of indexes and orders (ParseOrderCommands.cpp): null when the statement (or the
  // SET word) is none of them.
  Stmt* ParseOrderCommand(SourcePos pos);
  Expr* ParseSetOrderCommand(const std::string& word, SourcePos pos);
  Expr* ParseIndexOn(SourcePos pos);
  // A file or alias name of a command (ParseOrderCommands.cpp: the forms it takes).
  Expr* ParseFileName();
  // An expression with its text, for an index key, a FOR condition, a filter or a relation:
  // the block of the expression and its text. Written as one macro (&name, &name.suffix or
  // &(expression)), the expression is the text of its variable: the text is that text at run
  // time and the block is compiled from it then (macro set), so an index, a filter or a
  // relation keeps the expression, not the name of the variable that held it. Macro
  // references inside a longer expression are replaced in the text at run time.
  struct ExpressionText {
    Expr* block;
    Expr* text;
    bool macro;
  };
  ExpressionText ParseExpressionAndText();
  std::string TokensText(size_t from, size_t to) const;
  Expr* CallOf(const char* name, std::vector<Expr*> args, SourcePos pos);
  Expr* TextOf(const std::string& text, SourcePos pos);
  Expr* BlockOf(Expr* body, SourcePos pos);
  Stmt* ParseExpressionStatement();
  // DEFAULT ... TO, STORE ... TO and RUN (ParseCommands.cpp); false when the line is none of them.
  bool ParseLibraryCommand(std::vector<Stmt*>& out);
  // The database commands (ParseDatabase.cpp): null when the line is none of them. SET words
  // of the database (FILTER, RELATION) after SET.
  friend class DatabaseCommands;
  Stmt* ParseDatabaseCommand(SourcePos pos);
  Stmt* ParseSetDatabase(const std::string& word, SourcePos pos);
  void ConsumeCloser(const char* closer, std::initializer_list<const char*> endWords);

  // Expressions.
  Expr* ParseExpr();
  Expr* ParseAssign();
  Expr* ParseBinary(int level);  // the binary operators and .NOT., from one precedence table
  Expr* ParseUnary();
  Expr* ParsePostfix();
  Expr* ParsePostfixOps(Expr* e);
  Expr* ParsePrimary();
  Expr* ParseNumber(const Token& t);
  Expr* ParseSend(Expr* receiver, SourcePos pos);
  Expr* ParseBlockOrArray();
  std::vector<Expr*> ParseArgs(Tok close);

  // One level of nesting for the lifetime of the guard; throws NestingError past the limit.
  class Nested {
   public:
    explicit Nested(Parser& p, int levels = 1) : p_(p), levels_(levels) {
      p_.nesting_ += levels_;
      if (p_.nesting_ > kMaxNesting) {
        p_.nesting_ -= levels_;
        throw NestingError{p_.Peek().pos};
      }
    }
    ~Nested() { p_.nesting_ -= levels_; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;

   private:
    Parser& p_;
    int levels_;
  };

  const std::vector<Token>& toks_;
  int nesting_ = 0;
  Diagnostics& diag_;
  ModuleAst& m_;
  size_t pos_ = 0;
  Procedure* cur_ = nullptr;
  bool executable_ = false;
  std::map<std::string, SourcePos> procNames_;
  std::map<std::string, ClassDecl*> classes_;
  ClassDecl* lastClass_ = nullptr;
};

// The name as the symbol table holds it: upper case, at most kMaxNameLength characters.
std::string SymbolTableName(std::string s);

}  // namespace xb::xbc
