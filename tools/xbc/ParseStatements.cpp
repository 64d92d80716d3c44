// The parser's statements: statement lines, the structured statements and their closers,
// DO, SET and expression statements.
#include "tools/xbc/ParserInternal.h"

#include <cstdlib>
#include <cstring>

#include "vm/SetState.h"

namespace xb::xbc {

// Parses statement lines into `out` until a closing word or the start of the next unit.
// Returns the closing word found (not consumed), or null at a unit start or the end.
const char* Parser::ParseStatements(std::vector<Stmt*>& out, std::initializer_list<const char*> closers,
                                    const char* opener, SourcePos openPos) {
  Nested level(*this);
  while (true) {
    // Nothing is consumed here, so each enclosing statement meets the same end and reports itself:
    // an open IF inside an open FOR gives two errors, one at either opener.
    if (At(Tok::End) || AtUnitStart()) {
      diag_.Error(openPos, std::string(opener) + " without its closing statement");
      return nullptr;
    }
    if (Accept(Tok::Newline)) continue;
    if (const char* w = AtCloser()) {
      for (const char* c : closers)
        if (std::strcmp(c, w) == 0) return w;
      // A foreign closer is reported and skipped while the block stays open, so a stray ENDDO
      // inside IF does not end the IF.
      diag_.Error(Peek().pos, std::string(w) + " does not close " + opener + " (opened at line " +
                                  std::to_string(openPos.line) + ")");
      SkipLine();
      continue;
    }
    ParseStatementLine(out);
  }
}

// Parses one line and turns a syntax error into a diagnostic, so one bad line does not stop the
// parse. An error in a header, such as the condition of an IF, abandons the whole statement; its
// body is then read as lines of the enclosing block, which also meets the ENDIF.
void Parser::ParseStatementLine(std::vector<Stmt*>& out) {
  size_t start = pos_;
  try {
    // Declarations are tried before ParseStatement and its NoteExecutable call, so several LOCAL
    // lines can follow one another.
    if (ParseDeclaration() || ParseLibraryCommand(out)) return;
    Stmt* s = ParseStatement();
    if (s) out.push_back(s);
  } catch (const SyntaxError& e) {
    diag_.Error(e.pos, e.text);
    // Ensures progress when the error came before any token was consumed; otherwise the loop in
    // ParseStatements could meet the same token again.
    if (pos_ == start) Next();
    SkipLine();
  }
}

// Consumes the closing line: the word, then optionally one of `endWords` (END IF, END CASE...).
void Parser::ConsumeCloser(const char* closer, std::initializer_list<const char*> endWords) {
  Next();
  // The other closers, such as ENDIF, take no second word. At most one is accepted, so END DO and
  // END WHILE both work but END DO WHILE does not.
  if (std::strcmp(closer, "END") == 0 || std::strcmp(closer, "NEXT") == 0) {
    for (const char* w : endWords)
      if (AcceptWord(w)) break;
    if (std::strcmp(closer, "NEXT") == 0 && At(Tok::Ident)) Next();  // NEXT i
  }
  EndOfStatement();
}

// Keywords are tried first, then the database and order commands, and what is left must be an
// expression. The command parsers must leave the position alone when they return null, since the
// next attempt starts from the same token.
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
    // DECLARE is handled as PRIVATE. PARAMETERS takes bare names, so both list options are off for
    // it.
    St kind = w == "PUBLIC" ? St::Public : w == "PARAMETERS" ? St::Parameters : St::Private;
    Stmt* s = m_.NewStmt(kind, pos);
    s->decls = ParseDeclaredList(kind != St::Parameters, kind != St::Parameters);
    Procedure* p = Current();
    for (const auto& d : s->decls) p->hints.memvars.insert(d.name);
    return s;
  }
  if (AtKeyword("SET")) { Next(); return ParseSet(pos); }
  if (Stmt* s = ParseDatabaseCommand(pos)) return s;
  if (Stmt* s = ParseOrderCommand(pos)) return s;
  return ParseExpressionStatement();
}

// Each branch holds a condition and a body, with a null condition for ELSE: IF a, ELSEIF b, ELSE
// gives three branches with a, b and null. A missing ENDIF still returns the branches read so far.
Stmt* Parser::ParseIf(SourcePos pos) {
  Stmt* s = m_.NewStmt(St::If, pos);
  Branch first;
  first.pos = pos;
  first.cond = ParseExpr();
  EndOfStatement();
  s->branches.push_back(first);
  bool seenElse = false;
  while (true) {
    // The body is filled through a reference into branches, so no branch may be added until this
    // call returns.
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
  // Statements before the first CASE are parsed so that the parser keeps its place, then reported
  // at the first of them and left out of the tree.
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
  // ParsePostfix rather than ParseExpr, which would read i = 1 as a comparison and i := 1 as a
  // finished assignment.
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
    // Set apart from the recover list, so that an empty RECOVER differs from none.
    s->hasRecover = true;
    if (AcceptWord("USING")) {
      s->recoverVar = ParsePostfix();
      if (!Assignable(s->recoverVar)) throw SyntaxError{s->recoverPos, "RECOVER USING needs a variable"};
    }
    EndOfStatement();
    // RECOVER is no longer among the closers, so a second one is reported as not closing the
    // statement.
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
        // In a do-while loop, continue goes to the condition, which takes the comma: WITH a,,b
        // gives a, null, b.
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
    SetSelector selector;
  };
  static constexpr Switch kSwitches[] = {{"EXACT", kSetExact},       {"FIXED", kSetFixed},   {"EXCLUSIVE", kSetExclusive},
                                         {"SOFTSEEK", kSetSoftSeek}, {"UNIQUE", kSetUnique}, {"DELETED", kSetDeleted}};
  std::string word = Name();
  Stmt* s = m_.NewStmt(St::Expr, pos);
  if ((s->expr = ParseSetOrderCommand(word, pos))) {
    EndOfStatement();
    return s;
  }
  Expr* call = m_.NewExpr(Ex::Call, pos);
  s->expr = call;
  auto number = [&](int v) {
    Expr* n = m_.NewExpr(Ex::Number, pos);
    n->integer = true;
    n->number = v;
    n->name = std::to_string(v);
    return n;
  };
  // A switch value known only at run time must be in parentheses: SET EXACT (lOn).
  auto onOff = [&]() -> Expr* {
    if (AcceptWord("ON")) return m_.NewExpr(Ex::True, pos);
    if (AcceptWord("OFF")) return m_.NewExpr(Ex::False, pos);
    if (At(Tok::LParen)) return ParsePrimary();
    Fail("expected ON, OFF or (expression)");
  };
  if (Stmt* database = ParseSetDatabase(word, pos)) return database;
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
  // 0 stands for not found, so none of the selectors assigned below may be 0.
  int selector = 0;
  if (word == "DECIMALS") selector = kSetDecimals;
  else if (word == "EPOCH") selector = kSetEpoch;
  else if (word == "PATH") selector = kSetPath;
  else if (word == "DEFAULT") selector = kSetDefault;
  else if (word == "DATE") {
    // SET DATE BRITISH and the other named formats: two-digit years, four with SET CENTURY ON.
    const bool to = AcceptWord("TO");
    struct NamedFormat {
      const char* name;
      const char* shortYear;
      const char* longYear;
    };
    static constexpr NamedFormat kNamedFormats[] = {
        {"AMERICAN", "mm/dd/yy", "mm/dd/yyyy"}, {"ANSI", "yy.mm.dd", "yyyy.mm.dd"},
        {"BRITISH", "dd/mm/yy", "dd/mm/yyyy"},  {"FRENCH", "dd/mm/yy", "dd/mm/yyyy"},
        {"GERMAN", "dd.mm.yy", "dd.mm.yyyy"},   {"ITALIAN", "dd-mm-yy", "dd-mm-yyyy"},
        {"JAPAN", "yy/mm/dd", "yyyy/mm/dd"},    {"USA", "mm-dd-yy", "mm-dd-yyyy"}};
    // The named formats come before free text, so a bare name such as USA is a format and not a
    // variable.
    for (const auto& f : kNamedFormats)
      if (AtWord(f.name)) {
        Next();
        Expr* century = m_.NewExpr(Ex::Call, pos);
        century->name = "__SETCENTURY";
        // The choice is made at run time: SET DATE GERMAN becomes SET(kSetDateFormat,
        // IIF(__SETCENTURY(), "dd.mm.yyyy", "dd.mm.yy")), so it follows the century setting in
        // force when the statement runs.
        Expr* format = m_.NewExpr(Ex::IIf, pos);
        format->args = {century, TextOf(f.longYear, pos), TextOf(f.shortYear, pos)};
        call->args = {number(kSetDateFormat), format};
        EndOfStatement();
        return s;
      }
    // SET DATE FORMAT [TO] text, SET DATE TO text
    if (!to) {
      ExpectWord("FORMAT");
      AcceptWord("TO");
    }
    call->args = {number(kSetDateFormat), ParseExpr()};
    EndOfStatement();
    return s;
  }
  if (!selector) throw SyntaxError{pos, "unknown statement SET " + word};
  ExpectWord("TO");
  // "SET PATH TO" and "SET DEFAULT TO" with nothing after them clear the setting.
  const bool folders = selector == kSetPath || selector == kSetDefault;
  call->args = {number(selector), folders && AtLineEnd() ? TextOf("", pos) : ParseExpr()};
  EndOfStatement();
  return s;
}

Stmt* Parser::ParseExpressionStatement() {
  SourcePos pos = Peek().pos;
  if (At(Tok::Ident) && !Peek().macro) {
    Tok k = Peek(1).kind;
    // A leading name must be followed by a call, index, send, alias or assigning operator; a + b
    // or a misspelled command word is refused here. A leading macro is exempt, as its text is
    // unknown until run time.
    bool continues = k == Tok::LParen || k == Tok::LBracket || k == Tok::Colon || k == Tok::Arrow ||
                     k == Tok::Inc || k == Tok::Dec || k == Tok::Eq || IsAssignOp(k);
    if (!continues) throw SyntaxError{pos, "unknown statement " + Peek().spelling};
  }
  Stmt* s = m_.NewStmt(St::Expr, pos);
  // "target = value" at the start of a statement assigns.
  size_t mark = pos_;
  // Two attempts: a postfix target followed by '=' becomes an assignment, anything else rewinds to
  // mark and is parsed again as an expression. So a = 1 takes the first path, while a := 1 and
  // f(x) take the second.
  if (At(Tok::Ident) || At(Tok::Colon) || At(Tok::DoubleColon) || At(Tok::Amp) || At(Tok::LParen)) {
    Expr* target = ParsePostfix();
    if (At(Tok::Eq) && Assignable(target)) {
      SourcePos apos = Next().pos;
      Expr* e = m_.NewExpr(Ex::Assign, apos);
      e->op = Tok::Assign;
      e->a = target;
      // A further '=' is a comparison: a = b = 1 assigns the result of b = 1 to a.
      e->b = ParseExpr();
      s->expr = e;
      EndOfStatement();
      return s;
    }
    pos_ = mark;
  }
  s->expr = ParseExpr();
  // a->b alone passes the check on the next token but calls and assigns nothing.
  if (s->expr->kind == Ex::Ident || s->expr->kind == Ex::AliasField)
    throw SyntaxError{pos, "unknown statement " + s->expr->name};
  EndOfStatement();
  return s;
}

}  // namespace xb::xbc
