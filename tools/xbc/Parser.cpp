// The parser: procedures and classes, statements line by line, expressions by precedence.
//
// Operator precedence, lowest first: assignments (right to left); .OR.; .AND.; .NOT.;
// comparisons = == < > <= >= <> $; + -; * / %; ** ^ (left to right); unary - + ++ --;
// postfix [ ] : -> ++ --. A syntax error throws SyntaxError, which the statement loop catches.
#include "tools/xbc/Parser.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace xb::xbc {
namespace {

struct SyntaxError {
  SourcePos pos;
  std::string text;
};

constexpr size_t kMaxName = 58;

// Words that end or divide a structured statement.
constexpr const char* kCloserWords[] = {"ENDIF", "ELSE",  "ELSEIF", "ENDDO",   "ENDWHILE", "ENDCASE", "CASE",
                                        "OTHERWISE", "NEXT", "ENDFOR", "END", "RECOVER", "ENDWITH",
                                        "ENDSEQUENCE", "ENDCLASS"};

bool IsAssignOp(Tok k) {
  return k == Tok::Assign || k == Tok::PlusAssign || k == Tok::MinusAssign || k == Tok::MulAssign ||
         k == Tok::DivAssign || k == Tok::ModAssign || k == Tok::PowAssign;
}

bool IsComparison(Tok k) {
  return k == Tok::Eq || k == Tok::ExactEq || k == Tok::Lt || k == Tok::Gt || k == Tok::Le || k == Tok::Ge ||
         k == Tok::Ne || k == Tok::Dollar;
}

bool Assignable(const Expr* e) {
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
    if (IsAssignOp(k) || k == Tok::Inc || k == Tok::Dec || k == Tok::LBracket || colon ||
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
  Stmt* ParseExpressionStatement();
  void ConsumeCloser(const char* closer, std::initializer_list<const char*> endWords);

  // Expressions.
  Expr* ParseExpr();
  Expr* ParseAssign();
  Expr* ParseOr();
  Expr* ParseAnd();
  Expr* ParseNot();
  Expr* ParseComparison();
  Expr* ParseAdditive();
  Expr* ParseMultiplicative();
  Expr* ParsePower();
  Expr* ParseUnary();
  Expr* ParsePostfix();
  Expr* ParsePostfixOps(Expr* e);
  Expr* ParsePrimary();
  Expr* ParseNumber(const Token& t);
  Expr* ParseSend(Expr* receiver, SourcePos pos);
  Expr* ParseBlockOrArray();
  std::vector<Expr*> ParseArgs(Tok close);

  const std::vector<Token>& toks_;
  Diagnostics& diag_;
  ModuleAst& m_;
  size_t pos_ = 0;
  Procedure* cur_ = nullptr;
  bool executable_ = false;
  std::map<std::string, SourcePos> procNames_;
  std::map<std::string, ClassDecl*> classes_;
  ClassDecl* lastClass_ = nullptr;
};

std::string Upper58(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (s.size() > kMaxName) s.resize(kMaxName);
  return s;
}

bool Parser::AtUnitStart() const {
  if (AtKeyword("FUNCTION") || AtKeyword("PROCEDURE") || AtKeyword("FUNC") || AtKeyword("PROC")) return true;
  if (AtKeyword("STATIC") && (AtWord("FUNCTION", 1) || AtWord("PROCEDURE", 1) || AtWord("FUNC", 1) ||
                              AtWord("PROC", 1)))
    return true;
  if ((AtKeyword("INIT") || AtKeyword("EXIT")) && (AtWord("PROCEDURE", 1) || AtWord("PROC", 1))) return true;
  if (AtKeyword("METHOD")) return true;
  if (AtKeyword("CLASS") && Peek(1).kind == Tok::Ident) return true;
  return false;
}


// ---------------------------------------------------------------------------------------------
// Units

void Parser::Run() {
  while (!At(Tok::End)) {
    if (Accept(Tok::Newline)) continue;
    size_t start = pos_;
    try {
      if (AtUnitStart()) {
        ParseUnitHeader();
        continue;
      }
      if (const char* closer = AtCloser()) {
        diag_.Error(Peek().pos, std::string(closer) + " without an open statement it could close");
        SkipLine();
        continue;
      }
      if (FileLevel() && ParseDeclaration()) continue;
      std::vector<Stmt*>& body = Current()->body;
      ParseStatementLine(body);
    } catch (const SyntaxError& e) {
      diag_.Error(e.pos, e.text);
      if (pos_ == start) Next();
      SkipLine();
    }
  }
  // Every method a class declares needs its body in this file.
  for (auto& cls : m_.classArena)
    for (const auto& [method, pos] : cls.methods)
      if (!procNames_.count(cls.name + ":" + method))
        diag_.Error(pos, "method " + method + " of class " + cls.name + " has no implementation");
}

Procedure* Parser::NewProcedure(ProcKind kind, const std::string& name, SourcePos pos) {
  auto it = procNames_.find(name);
  if (it != procNames_.end())
    diag_.Error(pos, "duplicate definition of " + name + " (first defined at line " +
                         std::to_string(it->second.line) + ")");
  else
    procNames_[name] = pos;
  Procedure& p = m_.procArena.emplace_back();
  p.kind = kind;
  p.name = name;
  p.pos = pos;
  return &p;
}

// The procedure that receives statements: the current one, or the implicit procedure named
// after the file for code before the first declaration.
Procedure* Parser::Current() {
  if (!cur_) {
    cur_ = NewProcedure(ProcKind::Implicit, m_.name, Peek().pos);
    m_.units.push_back(Unit{cur_, nullptr, {}});
    executable_ = false;
  }
  return cur_;
}

std::vector<std::string> Parser::ParseParamList(bool required) {
  std::vector<std::string> params;
  if (!Accept(Tok::LParen)) {
    if (required) Fail("expected '('");
    return params;
  }
  if (!Accept(Tok::RParen)) {
    do {
      SourcePos pos = Peek().pos;
      std::string name = Name();
      if (std::find(params.begin(), params.end(), name) != params.end())
        throw SyntaxError{pos, "duplicate parameter " + name};
      params.push_back(name);
    } while (Accept(Tok::Comma));
    Expect(Tok::RParen);
  }
  return params;
}

void Parser::ParseUnitHeader() {
  if (AcceptWord("STATIC")) {
    bool proc = AtWord("PROCEDURE") || AtWord("PROC");
    Next();
    ParseProcedureHeader(proc ? ProcKind::Procedure : ProcKind::Function, true);
  } else if (AtWord("INIT") || AtWord("EXIT")) {
    bool init = AtWord("INIT");
    Next();
    Next();  // PROCEDURE
    ParseProcedureHeader(init ? ProcKind::Init : ProcKind::Exit, false);
  } else if (AtWord("METHOD")) {
    ParseMethodImplementation();
  } else if (AtWord("CLASS")) {
    ParseClass();
  } else {
    bool proc = AtWord("PROCEDURE") || AtWord("PROC");
    Next();
    ParseProcedureHeader(proc ? ProcKind::Procedure : ProcKind::Function, false);
  }
}

void Parser::ParseProcedureHeader(ProcKind kind, bool isStatic) {
  SourcePos pos = Peek().pos;
  std::string name;
  if (kind == ProcKind::Init || kind == ProcKind::Exit) {
    // INIT PROCEDURE name -> NAME$; without a name INIT$ / EXIT$.
    std::string base = At(Tok::Ident) && !Peek().macro ? Next().text : (kind == ProcKind::Init ? "INIT" : "EXIT");
    if (base.size() > kMaxName - 1) base.resize(kMaxName - 1);
    name = base + "$";
  } else {
    name = Name();
  }
  std::vector<std::string> params = ParseParamList(false);
  EndOfStatement();
  cur_ = NewProcedure(kind, name, pos);
  cur_->isStatic = isStatic;
  cur_->params = std::move(params);
  executable_ = false;
  m_.units.push_back(Unit{cur_, nullptr, {}});
}

void Parser::ParseMethodImplementation() {
  SourcePos pos = Next().pos;  // METHOD
  std::string method = Name();
  std::vector<std::string> params = ParseParamList(false);
  ClassDecl* cls = lastClass_;
  if (AcceptWord("CLASS")) {
    std::string className = Name();
    auto it = classes_.find(className);
    if (it == classes_.end()) throw SyntaxError{pos, "class " + className + " is not declared in this file"};
    cls = it->second;
  } else if (!cls) {
    throw SyntaxError{pos, "METHOD " + method + " outside a class (add CLASS name)"};
  }
  EndOfStatement();
  if (!cls->methods.count(method))
    diag_.Error(pos, "method " + method + " is not declared in class " + cls->name);
  cur_ = NewProcedure(ProcKind::Method, Upper58(cls->name + ":" + method), pos);
  cur_->isStatic = true;
  cur_->params = std::move(params);
  cur_->cls = cls;
  executable_ = false;
  m_.units.push_back(Unit{cur_, nullptr, {}});
}

void Parser::ParseClass() {
  SourcePos pos = Next().pos;  // CLASS
  ClassDecl& cls = m_.classArena.emplace_back();
  cls.pos = pos;
  cls.name = Name();
  if (AcceptWord("FROM") || AcceptWord("INHERIT")) cls.super = Name();
  EndOfStatement();
  if (classes_.count(cls.name)) diag_.Error(pos, "duplicate declaration of class " + cls.name);
  classes_[cls.name] = &cls;
  lastClass_ = &cls;
  Declared handle;
  handle.pos = pos;
  handle.staticIndex = static_cast<int>(m_.statics.size()) + 1;
  cls.staticIndex = handle.staticIndex;
  m_.statics.push_back(handle);
  cls.function = NewProcedure(ProcKind::ClassFunction, cls.name, pos);
  cls.function->cls = &cls;
  m_.units.push_back(Unit{nullptr, &cls, {}});
  cur_ = cls.function;
  executable_ = true;

  uint8_t scope = 0;
  std::set<std::string> dataNames;
  while (true) {
    if (At(Tok::End)) {
      diag_.Error(pos, "CLASS " + cls.name + " without ENDCLASS");
      break;
    }
    if (Accept(Tok::Newline)) continue;
    size_t start = pos_;
    try {
      SourcePos mpos = Peek().pos;
      if (AcceptWord("ENDCLASS") || (AtWord("END") && AtWord("CLASS", 1) && (Next(), Next(), true))) {
        EndOfStatement();
        break;
      }
      if ((AtWord("HIDDEN") || AtWord("PROTECTED") || AtWord("EXPORTED") || AtWord("VISIBLE")) &&
          Peek(1).kind == Tok::Colon) {
        std::string w = Next().text;
        Next();
        scope = w == "HIDDEN" ? 1 : w == "PROTECTED" ? 2 : 0;
        EndOfStatement();
        continue;
      }
      if (AtWord("DATA") || AtWord("VAR") || AtWord("CLASSDATA") || AtWord("CLASSVAR")) {
        ClassMember member;
        member.kind = ClassMember::Data;
        member.classData = Next().text.rfind("CLASS", 0) == 0;
        member.scope = scope;
        member.pos = mpos;
        do {
          if (!At(Tok::Ident) || Peek().macro) Fail("expected a name, found " + Describe(Peek()));
          const Token& t = Next();
          if (!dataNames.insert(t.text).second) throw SyntaxError{t.pos, "duplicate variable " + t.text};
          member.names.push_back(t.spelling);
        } while (Accept(Tok::Comma));
        if (AcceptWord("INIT")) member.init = ParseExpr();
        EndOfStatement();
        cls.members.push_back(member);
        continue;
      }
      if (AtWord("METHOD")) {
        Next();
        ClassMember member;
        member.kind = ClassMember::Method;
        member.scope = scope;
        member.pos = mpos;
        if (!At(Tok::Ident) || Peek().macro) Fail("expected a method name, found " + Describe(Peek()));
        const Token& t = Next();
        member.message = t.spelling;
        ParseParamList(false);
        if (AcceptWord("CONSTRUCTOR")) member.constructor = true;
        EndOfStatement();
        if (cls.methods.count(t.text)) throw SyntaxError{mpos, "duplicate method " + t.text};
        cls.methods[t.text] = mpos;
        cls.members.push_back(member);
        continue;
      }
      // Any other statement runs in the class function when the class is created.
      std::vector<Stmt*> stmts;
      ParseStatementLine(stmts);
      for (Stmt* s : stmts) {
        ClassMember member;
        member.kind = ClassMember::Statement;
        member.pos = s->pos;
        member.stmt = s;
        cls.members.push_back(member);
      }
    } catch (const SyntaxError& e) {
      diag_.Error(e.pos, e.text);
      if (pos_ == start) Next();
      SkipLine();
    }
  }
  cur_ = nullptr;  // statements after ENDCLASS need a procedure of their own
}

// ---------------------------------------------------------------------------------------------
// Declarations

std::vector<Declared> Parser::ParseDeclaredList(bool allowInit, bool allowDims) {
  std::vector<Declared> list;
  do {
    Declared d;
    d.pos = Peek().pos;
    d.name = Name();
    if (allowDims && At(Tok::LBracket)) {
      Next();
      d.dims.push_back(ParseExpr());
      while (Accept(Tok::Comma)) d.dims.push_back(ParseExpr());
      Expect(Tok::RBracket);
      while (Accept(Tok::LBracket)) {
        d.dims.push_back(ParseExpr());
        Expect(Tok::RBracket);
      }
    } else if (allowInit && (Accept(Tok::Assign) || Accept(Tok::Eq))) {
      d.init = ParseExpr();
    }
    list.push_back(std::move(d));
  } while (Accept(Tok::Comma));
  EndOfStatement();
  return list;
}

// LOCAL, STATIC, MEMVAR, FIELD, REQUEST: declarations that generate no code of their own at
// the place they appear. Returns false when the line is not one of them.
bool Parser::ParseDeclaration() {
  SourcePos pos = Peek().pos;
  bool fileLevel = FileLevel();
  if (AtKeyword("LOCAL")) {
    Next();
    Procedure* p = Current();
    if (executable_) throw SyntaxError{pos, "LOCAL declaration after executable statements"};
    std::vector<Declared> list = ParseDeclaredList(true, true);
    Stmt* init = nullptr;
    for (auto& d : list) {
      bool dup = std::find(p->params.begin(), p->params.end(), d.name) != p->params.end() ||
                 std::any_of(p->locals.begin(), p->locals.end(), [&](const Declared& l) { return l.name == d.name; }) ||
                 p->statics.count(d.name);
      if (dup) diag_.Error(d.pos, "duplicate declaration of " + d.name);
      p->locals.push_back(d);
      if (d.init || !d.dims.empty()) {
        if (!init) init = m_.NewStmt(St::LocalInit, pos);
        init->decls.push_back(d);
      }
    }
    if (init) p->body.push_back(init);
    return true;
  }
  if (AtKeyword("STATIC") && !AtWord("FUNCTION", 1) && !AtWord("PROCEDURE", 1)) {
    Next();
    if (!fileLevel && executable_) throw SyntaxError{pos, "STATIC declaration after executable statements"};
    std::vector<Declared> list = ParseDeclaredList(true, true);
    for (auto& d : list) {
      std::map<std::string, int>& scope = fileLevel ? m_.fileStatics : cur_->statics;
      bool dup = scope.count(d.name) != 0;
      if (!fileLevel)
        dup = dup || std::find(cur_->params.begin(), cur_->params.end(), d.name) != cur_->params.end() ||
              std::any_of(cur_->locals.begin(), cur_->locals.end(), [&](const Declared& l) { return l.name == d.name; });
      if (dup) diag_.Error(d.pos, "duplicate declaration of " + d.name);
      d.staticIndex = static_cast<int>(m_.statics.size()) + 1;
      scope[d.name] = d.staticIndex;
      m_.statics.push_back(d);
    }
    return true;
  }
  bool memvar = AtKeyword("MEMVAR");
  bool field = AtKeyword("FIELD");
  bool request = AtKeyword("REQUEST") || AtKeyword("EXTERNAL");
  if (!memvar && !field && !request) return false;
  Next();
  if (!fileLevel && executable_ && !request)
    throw SyntaxError{pos, std::string(memvar ? "MEMVAR" : "FIELD") + " declaration after executable statements"};
  std::vector<std::pair<std::string, SourcePos>> names;
  do {
    SourcePos npos = Peek().pos;
    names.emplace_back(Name(), npos);
  } while (Accept(Tok::Comma));
  std::string alias;
  if (field && AcceptWord("IN")) alias = Name();
  EndOfStatement();
  NameHints& hints = fileLevel ? m_.hints : cur_->hints;
  for (const auto& [name, npos] : names) {
    if (memvar) hints.memvars.insert(name);
    if (field) hints.fields[name] = alias;
  }
  if (!alias.empty()) names.emplace_back(alias, pos);
  if (fileLevel) m_.units.push_back(Unit{nullptr, nullptr, names});
  else cur_->declaredNames.insert(cur_->declaredNames.end(), names.begin(), names.end());
  return true;
}

// ---------------------------------------------------------------------------------------------
// Statements

// Parses statement lines into `out` until a closing word or the start of the next unit.
// Returns the closing word found (not consumed), or null at a unit start or the end.
const char* Parser::ParseStatements(std::vector<Stmt*>& out, std::initializer_list<const char*> closers,
                                    const char* opener, SourcePos openPos) {
  while (true) {
    if (At(Tok::End) || AtUnitStart()) {
      diag_.Error(openPos, std::string(opener) + " without its closing statement");
      return nullptr;
    }
    if (Accept(Tok::Newline)) continue;
    if (const char* w = AtCloser()) {
      for (const char* c : closers)
        if (std::strcmp(c, w) == 0) return w;
      diag_.Error(Peek().pos, std::string(w) + " does not close " + opener + " (opened at line " +
                                  std::to_string(openPos.line) + ")");
      SkipLine();
      continue;
    }
    ParseStatementLine(out);
  }
}

void Parser::ParseStatementLine(std::vector<Stmt*>& out) {
  size_t start = pos_;
  try {
    if (ParseDeclaration()) return;
    Stmt* s = ParseStatement();
    if (s) out.push_back(s);
  } catch (const SyntaxError& e) {
    diag_.Error(e.pos, e.text);
    if (pos_ == start) Next();
    SkipLine();
  }
}

// Consumes the closing line: the word, then optionally one of `endWords` (END IF, END CASE...).
void Parser::ConsumeCloser(const char* closer, std::initializer_list<const char*> endWords) {
  Next();
  if (std::strcmp(closer, "END") == 0 || std::strcmp(closer, "NEXT") == 0) {
    for (const char* w : endWords)
      if (AcceptWord(w)) break;
    if (std::strcmp(closer, "NEXT") == 0 && At(Tok::Ident)) Next();  // NEXT i
  }
  EndOfStatement();
}

Stmt* Parser::ParseStatement() {
  SourcePos pos = Peek().pos;
  NoteExecutable();
  if (AtKeyword("IF")) { Next(); return ParseIf(pos); }
  if (AtKeyword("DO")) { Next(); return ParseDo(pos); }
  if (AtKeyword("WHILE")) { Next(); return ParseWhile(pos); }
  if (AtKeyword("FOR")) { Next(); return ParseFor(pos); }
  if (AtKeyword("BEGIN")) {
    Next();
    ExpectWord("SEQUENCE");
    return ParseSequence(pos);
  }
  if (AtKeyword("WITH")) {
    Next();
    ExpectWord("OBJECT");
    return ParseWith(pos);
  }
  if (AtKeyword("RETURN")) {
    Next();
    Stmt* s = m_.NewStmt(St::Return, pos);
    if (!AtLineEnd()) s->expr = ParseExpr();
    EndOfStatement();
    return s;
  }
  if (AtKeyword("BREAK")) {
    Next();
    Stmt* s = m_.NewStmt(St::Break, pos);
    if (!AtLineEnd()) s->expr = ParseExpr();
    EndOfStatement();
    return s;
  }
  if (AtKeyword("EXIT") || AtKeyword("LOOP")) {
    St kind = Next().text == "EXIT" ? St::Exit : St::Loop;
    EndOfStatement();
    return m_.NewStmt(kind, pos);
  }
  if (AtKeyword("QUIT")) {
    Next();
    EndOfStatement();
    return m_.NewStmt(St::Quit, pos);
  }
  if (At(Tok::Question) || At(Tok::DoubleQuestion)) {
    Stmt* s = m_.NewStmt(St::QOut, pos);
    s->newline = Next().kind == Tok::Question;
    if (!AtLineEnd()) {
      s->args.push_back(ParseExpr());
      while (Accept(Tok::Comma)) s->args.push_back(ParseExpr());
    }
    EndOfStatement();
    return s;
  }
  if (AtKeyword("PRIVATE") || AtKeyword("PUBLIC") || AtKeyword("DECLARE") || AtKeyword("PARAMETERS")) {
    std::string w = Next().text;
    St kind = w == "PUBLIC" ? St::Public : w == "PARAMETERS" ? St::Parameters : St::Private;
    Stmt* s = m_.NewStmt(kind, pos);
    s->decls = ParseDeclaredList(kind != St::Parameters, kind != St::Parameters);
    Procedure* p = Current();
    for (const auto& d : s->decls) p->hints.memvars.insert(d.name);
    return s;
  }
  if (AtKeyword("SET")) { Next(); return ParseSet(pos); }
  return ParseExpressionStatement();
}

Stmt* Parser::ParseIf(SourcePos pos) {
  Stmt* s = m_.NewStmt(St::If, pos);
  Branch first;
  first.pos = pos;
  first.cond = ParseExpr();
  EndOfStatement();
  s->branches.push_back(first);
  bool seenElse = false;
  while (true) {
    const char* w = ParseStatements(s->branches.back().body, {"ELSEIF", "ELSE", "ENDIF", "END"}, "IF", pos);
    if (!w) return s;
    SourcePos wpos = Peek().pos;
    if (std::strcmp(w, "ENDIF") == 0 || std::strcmp(w, "END") == 0) {
      ConsumeCloser(w, {"IF"});
      return s;
    }
    Next();
    if (seenElse) throw SyntaxError{wpos, std::string(w) + " after ELSE"};
    Branch b;
    b.pos = wpos;
    if (std::strcmp(w, "ELSEIF") == 0) b.cond = ParseExpr();
    else seenElse = true;
    EndOfStatement();
    s->branches.push_back(b);
  }
}

Stmt* Parser::ParseCase(SourcePos pos) {
  Stmt* s = m_.NewStmt(St::Case, pos);
  EndOfStatement();
  std::vector<Stmt*> before;
  const char* w = ParseStatements(before, {"CASE", "OTHERWISE", "ENDCASE", "END"}, "DO CASE", pos);
  if (!before.empty()) diag_.Error(before.front()->pos, "statement between DO CASE and the first CASE");
  bool seenOtherwise = false;
  while (w) {
    SourcePos wpos = Peek().pos;
    if (std::strcmp(w, "ENDCASE") == 0 || std::strcmp(w, "END") == 0) {
      ConsumeCloser(w, {"CASE"});
      return s;
    }
    Next();
    if (seenOtherwise) throw SyntaxError{wpos, std::string(w) + " after OTHERWISE"};
    Branch b;
    b.pos = wpos;
    if (std::strcmp(w, "CASE") == 0) b.cond = ParseExpr();
    else seenOtherwise = true;
    EndOfStatement();
    s->branches.push_back(b);
    w = ParseStatements(s->branches.back().body, {"CASE", "OTHERWISE", "ENDCASE", "END"}, "DO CASE", pos);
  }
  return s;
}

Stmt* Parser::ParseWhile(SourcePos pos) {
  Stmt* s = m_.NewStmt(St::While, pos);
  s->expr = ParseExpr();
  EndOfStatement();
  if (const char* w = ParseStatements(s->body, {"ENDDO", "ENDWHILE", "END"}, "DO WHILE", pos))
    ConsumeCloser(w, {"DO", "WHILE"});
  return s;
}

Stmt* Parser::ParseFor(SourcePos pos) {
  Stmt* s = m_.NewStmt(St::For, pos);
  s->var = ParsePostfix();
  if (!Assignable(s->var) || s->var->kind == Ex::Send) throw SyntaxError{pos, "FOR needs a variable"};
  if (!Accept(Tok::Assign) && !Accept(Tok::Eq)) Fail("expected ':=' after the FOR variable");
  s->from = ParseExpr();
  ExpectWord("TO");
  s->to = ParseExpr();
  if (AcceptWord("STEP")) s->step = ParseExpr();
  EndOfStatement();
  if (const char* w = ParseStatements(s->body, {"NEXT", "ENDFOR", "END"}, "FOR", pos)) ConsumeCloser(w, {"FOR"});
  return s;
}

Stmt* Parser::ParseSequence(SourcePos pos) {
  Stmt* s = m_.NewStmt(St::Sequence, pos);
  EndOfStatement();
  const char* w = ParseStatements(s->body, {"RECOVER", "END", "ENDSEQUENCE"}, "BEGIN SEQUENCE", pos);
  if (w && std::strcmp(w, "RECOVER") == 0) {
    s->recoverPos = Next().pos;
    s->hasRecover = true;
    if (AcceptWord("USING")) {
      s->recoverVar = ParsePostfix();
      if (!Assignable(s->recoverVar)) throw SyntaxError{s->recoverPos, "RECOVER USING needs a variable"};
    }
    EndOfStatement();
    w = ParseStatements(s->recover, {"END", "ENDSEQUENCE"}, "BEGIN SEQUENCE", pos);
  }
  if (w) ConsumeCloser(w, {"SEQUENCE"});
  return s;
}

Stmt* Parser::ParseWith(SourcePos pos) {
  Stmt* s = m_.NewStmt(St::With, pos);
  s->expr = ParseExpr();
  EndOfStatement();
  if (const char* w = ParseStatements(s->body, {"END", "ENDWITH"}, "WITH OBJECT", pos)) ConsumeCloser(w, {"WITH"});
  return s;
}

Stmt* Parser::ParseDo(SourcePos pos) {
  if (AcceptWord("WHILE")) return ParseWhile(pos);
  if (AcceptWord("CASE")) return ParseCase(pos);
  Stmt* s = m_.NewStmt(St::Do, pos);
  if (At(Tok::Ident) && Peek().macro) {
    Expr* e = m_.NewExpr(Ex::Macro, pos);
    e->name = Next().text;
    s->expr = e;
  } else {
    s->name = Name();
  }
  if (AcceptWord("WITH")) {
    do {
      if (At(Tok::Comma)) {
        s->args.push_back(nullptr);
        continue;
      }
      Expr* arg = ParseExpr();
      if (arg->kind == Ex::Ident) {  // plain variables are passed by reference
        Expr* ref = m_.NewExpr(Ex::Ref, arg->pos);
        ref->a = arg;
        arg = ref;
      }
      s->args.push_back(arg);
    } while (Accept(Tok::Comma));
  }
  EndOfStatement();
  return s;
}

// SET switches and values that have a SET selector, and SET CENTURY.
Stmt* Parser::ParseSet(SourcePos pos) {
  struct Switch {
    const char* word;
    int selector;
  };
  static constexpr Switch kSwitches[] = {{"EXACT", 1},   {"FIXED", 2},    {"EXCLUSIVE", 8},
                                         {"SOFTSEEK", 9}, {"UNIQUE", 10}, {"DELETED", 11}};
  std::string word = Name();
  Stmt* s = m_.NewStmt(St::Expr, pos);
  Expr* call = m_.NewExpr(Ex::Call, pos);
  s->expr = call;
  auto number = [&](int v) {
    Expr* n = m_.NewExpr(Ex::Number, pos);
    n->integer = true;
    n->number = v;
    n->name = std::to_string(v);
    return n;
  };
  auto onOff = [&]() -> Expr* {
    if (AcceptWord("ON")) return m_.NewExpr(Ex::True, pos);
    if (AcceptWord("OFF")) return m_.NewExpr(Ex::False, pos);
    if (At(Tok::LParen)) return ParsePrimary();
    Fail("expected ON, OFF or (expression)");
  };
  if (word == "CENTURY") {
    call->name = "__SETCENTURY";
    call->args.push_back(onOff());
    EndOfStatement();
    return s;
  }
  call->name = "SET";
  for (const auto& sw : kSwitches)
    if (word == sw.word) {
      call->args = {number(sw.selector), onOff()};
      EndOfStatement();
      return s;
    }
  int selector = 0;
  if (word == "DECIMALS") selector = 3;
  else if (word == "EPOCH") selector = 5;
  else if (word == "PATH") selector = 6;
  else if (word == "DEFAULT") selector = 7;
  else if (word == "DATE") {
    AcceptWord("FORMAT");
    selector = 4;
  }
  if (!selector) throw SyntaxError{pos, "unknown statement SET " + word};
  ExpectWord("TO");
  call->args = {number(selector), ParseExpr()};
  EndOfStatement();
  return s;
}

Stmt* Parser::ParseExpressionStatement() {
  SourcePos pos = Peek().pos;
  if (At(Tok::Ident) && !Peek().macro) {
    Tok k = Peek(1).kind;
    bool continues = k == Tok::LParen || k == Tok::LBracket || k == Tok::Colon || k == Tok::Arrow ||
                     k == Tok::Inc || k == Tok::Dec || k == Tok::Eq || IsAssignOp(k);
    if (!continues) throw SyntaxError{pos, "unknown statement " + Peek().spelling};
  }
  Stmt* s = m_.NewStmt(St::Expr, pos);
  // "target = value" at the start of a statement assigns.
  size_t mark = pos_;
  if (At(Tok::Ident) || At(Tok::Colon) || At(Tok::DoubleColon) || At(Tok::Amp) || At(Tok::LParen)) {
    Expr* target = ParsePostfix();
    if (At(Tok::Eq) && Assignable(target)) {
      SourcePos apos = Next().pos;
      Expr* e = m_.NewExpr(Ex::Assign, apos);
      e->op = Tok::Assign;
      e->a = target;
      e->b = ParseExpr();
      s->expr = e;
      EndOfStatement();
      return s;
    }
    pos_ = mark;
  }
  s->expr = ParseExpr();
  if (s->expr->kind == Ex::Ident || s->expr->kind == Ex::AliasField)
    throw SyntaxError{pos, "unknown statement " + s->expr->name};
  EndOfStatement();
  return s;
}

// ---------------------------------------------------------------------------------------------
// Expressions

Expr* Parser::ParseExpr() { return ParseAssign(); }

Expr* Parser::ParseAssign() {
  Expr* left = ParseOr();
  if (IsAssignOp(Peek().kind)) {
    SourcePos pos = Peek().pos;
    Tok op = Next().kind;
    if (!Assignable(left)) throw SyntaxError{pos, "the left side of an assignment is not a variable"};
    Expr* e = m_.NewExpr(Ex::Assign, pos);
    e->op = op;
    e->a = left;
    e->b = ParseAssign();
    return e;
  }
  return left;
}

Expr* Parser::ParseOr() {
  Expr* left = ParseAnd();
  while (At(Tok::Or)) {
    Expr* e = m_.NewExpr(Ex::Or, Next().pos);
    e->a = left;
    e->b = ParseAnd();
    left = e;
  }
  return left;
}

Expr* Parser::ParseAnd() {
  Expr* left = ParseNot();
  while (At(Tok::And)) {
    Expr* e = m_.NewExpr(Ex::And, Next().pos);
    e->a = left;
    e->b = ParseNot();
    left = e;
  }
  return left;
}

Expr* Parser::ParseNot() {
  if (At(Tok::Not)) {
    Expr* e = m_.NewExpr(Ex::Not, Next().pos);
    e->a = ParseNot();
    return e;
  }
  return ParseComparison();
}

Expr* Parser::ParseComparison() {
  Expr* left = ParseAdditive();
  while (IsComparison(Peek().kind)) {
    Expr* e = m_.NewExpr(Ex::Binary, Peek().pos);
    e->op = Next().kind;
    e->a = left;
    e->b = At(Tok::Not) ? ParseNot() : ParseAdditive();
    left = e;
  }
  return left;
}

Expr* Parser::ParseAdditive() {
  Expr* left = ParseMultiplicative();
  while (At(Tok::Plus) || At(Tok::Minus)) {
    Expr* e = m_.NewExpr(Ex::Binary, Peek().pos);
    e->op = Next().kind;
    e->a = left;
    e->b = ParseMultiplicative();
    left = e;
  }
  return left;
}

Expr* Parser::ParseMultiplicative() {
  Expr* left = ParsePower();
  while (At(Tok::Star) || At(Tok::Slash) || At(Tok::Percent)) {
    Expr* e = m_.NewExpr(Ex::Binary, Peek().pos);
    e->op = Next().kind;
    e->a = left;
    e->b = ParsePower();
    left = e;
  }
  return left;
}

Expr* Parser::ParsePower() {
  Expr* left = ParseUnary();
  while (At(Tok::Power)) {
    Expr* e = m_.NewExpr(Ex::Binary, Peek().pos);
    e->op = Next().kind;
    e->a = left;
    e->b = ParseUnary();
    left = e;
  }
  return left;
}

Expr* Parser::ParseUnary() {
  SourcePos pos = Peek().pos;
  if (Accept(Tok::Minus)) {
    Expr* e = m_.NewExpr(Ex::Negate, pos);
    e->a = ParseUnary();
    return e;
  }
  if (Accept(Tok::Plus)) {
    Expr* e = m_.NewExpr(Ex::UnaryPlus, pos);
    e->a = ParseUnary();
    return e;
  }
  if (At(Tok::Inc) || At(Tok::Dec)) {
    Expr* e = m_.NewExpr(Next().kind == Tok::Inc ? Ex::PreInc : Ex::PreDec, pos);
    e->a = ParseUnary();
    if (!Assignable(e->a)) throw SyntaxError{pos, "'++' and '--' need a variable"};
    return e;
  }
  return ParsePostfix();
}

Expr* Parser::ParsePostfix() { return ParsePostfixOps(ParsePrimary()); }

Expr* Parser::ParsePostfixOps(Expr* e) {
  while (true) {
    SourcePos pos = Peek().pos;
    if (At(Tok::LBracket)) {
      Next();
      do {
        Expr* idx = m_.NewExpr(Ex::Index, pos);
        idx->a = e;
        idx->b = ParseExpr();
        e = idx;
      } while (Accept(Tok::Comma));
      Expect(Tok::RBracket);
    } else if (At(Tok::Colon)) {
      Next();
      e = ParseSend(e, pos);
    } else if (At(Tok::Arrow)) {
      if (e->kind != Ex::Ident && e->kind != Ex::Number && e->kind != Ex::List && e->kind != Ex::Macro)
        throw SyntaxError{pos, "'->' needs an alias name, a work-area number or (expression) on its left"};
      Next();
      if (At(Tok::LParen)) {
        Expr* x = m_.NewExpr(Ex::AliasExpr, pos);
        x->a = e;
        Next();
        Expr* list = m_.NewExpr(Ex::List, pos);
        list->args.push_back(ParseExpr());
        while (Accept(Tok::Comma)) list->args.push_back(ParseExpr());
        Expect(Tok::RParen);
        x->b = list;
        e = x;
      } else if (At(Tok::Ident)) {
        const Token& t = Next();
        Expr* field = m_.NewExpr(t.macro ? Ex::Macro : Ex::Ident, t.pos);
        field->name = t.text;
        Expr* x = m_.NewExpr(Ex::AliasField, pos);
        x->a = e;
        x->b = field;
        x->name = field->name;
        e = x;
      } else {
        Fail("expected a field name after '->'");
      }
    } else if (At(Tok::Inc) || At(Tok::Dec)) {
      if (!Assignable(e)) return e;
      Expr* x = m_.NewExpr(Next().kind == Tok::Inc ? Ex::PostInc : Ex::PostDec, pos);
      x->a = e;
      return x;
    } else {
      return e;
    }
  }
}

Expr* Parser::ParseSend(Expr* receiver, SourcePos pos) {
  Expr* e = m_.NewExpr(Ex::Send, pos);
  e->a = receiver;
  if (!At(Tok::Ident)) Fail("expected a message name after ':'");
  const Token& t = Next();
  if (t.macro) {
    Expr* name = m_.NewExpr(Ex::Macro, t.pos);
    name->name = t.text;
    e->b = name;
  } else {
    e->name = t.text;
  }
  if (At(Tok::LParen)) {
    Next();
    e->hasArgs = true;
    e->args = ParseArgs(Tok::RParen);
  }
  return e;
}

std::vector<Expr*> Parser::ParseArgs(Tok close) {
  std::vector<Expr*> args;
  if (Accept(close)) return args;
  while (true) {
    if (At(Tok::Comma) || At(close)) args.push_back(nullptr);
    else args.push_back(ParseExpr());
    if (Accept(close)) return args;
    Expect(Tok::Comma);
  }
}

Expr* Parser::ParseNumber(const Token& t) {
  Expr* e = m_.NewExpr(Ex::Number, t.pos);
  e->name = t.text;
  e->number = std::strtod(t.text.c_str(), nullptr);
  size_t dot = t.text.find('.');
  e->integer = dot == std::string::npos;
  // Width and decimals of the literal, as the run-time macro compiler gives them.
  size_t decimals = e->integer ? 0 : t.text.size() - dot - 1;
  size_t before = e->integer ? t.text.size() : dot;
  size_t width = e->integer ? std::max<size_t>(before, 9) + 1 : std::max<size_t>(before, 10) + decimals + 1;
  e->width = static_cast<uint8_t>(std::min<size_t>(width, 255));
  e->decimals = static_cast<uint8_t>(std::min<size_t>(decimals, 255));
  return e;
}

Expr* Parser::ParseBlockOrArray() {
  SourcePos pos = Next().pos;  // {
  if (Accept(Tok::Pipe)) {
    Expr* e = m_.NewExpr(Ex::Block, pos);
    if (!Accept(Tok::Pipe)) {
      do {
        SourcePos ppos = Peek().pos;
        std::string name = Name();
        if (std::find(e->params.begin(), e->params.end(), name) != e->params.end())
          throw SyntaxError{ppos, "duplicate block parameter " + name};
        e->params.push_back(name);
      } while (Accept(Tok::Comma));
      Expect(Tok::Pipe);
    }
    if (!Accept(Tok::RBrace)) {
      do e->args.push_back(ParseExpr());
      while (Accept(Tok::Comma));
      Expect(Tok::RBrace);
    }
    return e;
  }
  Expr* e = m_.NewExpr(Ex::Array, pos);
  e->args = ParseArgs(Tok::RBrace);
  return e;
}

Expr* Parser::ParsePrimary() {
  const Token& t = Peek();
  SourcePos pos = t.pos;
  switch (t.kind) {
    case Tok::Number: Next(); return ParseNumber(t);
    case Tok::String: {
      Next();
      Expr* e = m_.NewExpr(Ex::String, pos);
      e->name = t.text;
      return e;
    }
    case Tok::True: Next(); return m_.NewExpr(Ex::True, pos);
    case Tok::False: Next(); return m_.NewExpr(Ex::False, pos);
    case Tok::Nil: Next(); return m_.NewExpr(Ex::Nil, pos);
    case Tok::LBrace: return ParseBlockOrArray();
    case Tok::LParen: {
      Next();
      Expr* e = m_.NewExpr(Ex::List, pos);
      e->args.push_back(ParseExpr());
      while (Accept(Tok::Comma)) e->args.push_back(ParseExpr());
      Expect(Tok::RParen);
      return e;
    }
    case Tok::Amp: {
      Next();
      if (!At(Tok::LParen)) Fail("expected '(' after '&'");
      Expr* e = m_.NewExpr(Ex::MacroExpr, pos);
      e->a = ParsePrimary();
      return e;
    }
    case Tok::At: {
      Next();
      if (!At(Tok::Ident) || Peek().macro) Fail("'@' passes only a variable by reference");
      Expr* e = m_.NewExpr(Ex::Ref, pos);
      Expr* id = m_.NewExpr(Ex::Ident, Peek().pos);
      id->name = Next().text;
      e->a = id;
      return e;
    }
    case Tok::Colon: {  // a message to the WITH OBJECT slot
      Next();
      return ParseSend(nullptr, pos);
    }
    case Tok::DoubleColon: {  // ::msg is Self:msg
      Next();
      Expr* self = m_.NewExpr(Ex::Ident, pos);
      self->name = "SELF";
      return ParseSend(self, pos);
    }
    case Tok::Ident: {
      Next();
      if (At(Tok::LParen)) {
        Next();
        if (!t.macro && (t.text == "IIF" || t.text == "IF")) {
          Expr* e = m_.NewExpr(Ex::IIf, pos);
          e->args = ParseArgs(Tok::RParen);
          if (e->args.size() != 3 || !e->args[0] || !e->args[1] || !e->args[2])
            throw SyntaxError{pos, t.text + "() needs exactly three arguments"};
          return e;
        }
        Expr* e = m_.NewExpr(Ex::Call, pos);
        if (t.macro) {
          Expr* name = m_.NewExpr(Ex::Macro, pos);
          name->name = t.text;
          e->a = name;
        } else {
          e->name = t.text;
        }
        e->args = ParseArgs(Tok::RParen);
        return e;
      }
      Expr* e = m_.NewExpr(t.macro ? Ex::Macro : Ex::Ident, pos);
      e->name = t.text;
      return e;
    }
    default: Unexpected();
  }
}

}  // namespace

void ParseModule(const std::vector<Token>& tokens, Diagnostics& diagnostics, ModuleAst& module) {
  Parser(tokens, diagnostics, module).Run();
}

std::string ModuleNameOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  return Upper58(base);
}

}  // namespace xb::xbc
