// The commands of the standard library that compile to ordinary statements and calls:
//
//   DEFAULT x TO v [, y TO w ...]   IF x == NIL; x := v; ENDIF for each pair, in order
//   STORE v TO a [, b ...]          a := b := ... := v (v evaluated once)
//   RUN text  /  ! text             __RUN("text"): the rest of the line as written (the lexer
//                                   takes it as one string)
//   RUN (expression)  /  RUN &var   __RUN(expression) / __RUN(var)
#include "tools/xbc/ParserInternal.h"

namespace xb::xbc {

bool Parser::ParseLibraryCommand(std::vector<Stmt*>& out) {
  const SourcePos pos = Peek().pos;
  // NAME( without a blank is a call of a function of that name, not the command.
  const bool call = Peek(1).kind == Tok::LParen && !Peek(1).spaceBefore;
  if (call) return false;
  auto target = [&](const char* command) {
    Expr* e = ParsePostfix();
    if (!Assignable(e)) throw SyntaxError{e->pos, std::string(command) + " needs a variable before TO"};
    return e;
  };
  auto assign = [&](Expr* to, Expr* value, SourcePos at) {
    Expr* e = m_.NewExpr(Ex::Assign, at);
    e->op = Tok::Assign;
    e->a = to;
    e->b = value;
    return e;
  };

  if (AtKeyword("DEFAULT")) {
    NoteExecutable();
    Next();
    std::vector<Stmt*> pairs;
    do {
      const SourcePos at = Peek().pos;
      Expr* variable = target("DEFAULT");
      ExpectWord("TO");
      Expr* value = ParseExpr();
      Expr* isNil = m_.NewExpr(Ex::Binary, at);
      isNil->op = Tok::ExactEq;
      isNil->a = variable;
      isNil->b = m_.NewExpr(Ex::Nil, at);
      Stmt* set = m_.NewStmt(St::Expr, at);
      set->expr = assign(variable, value, at);
      Stmt* test = m_.NewStmt(St::If, pos);
      Branch branch;
      branch.pos = pos;
      branch.cond = isNil;
      branch.body.push_back(set);
      test->branches.push_back(std::move(branch));
      pairs.push_back(test);
    } while (Accept(Tok::Comma));
    EndOfStatement();
    out.insert(out.end(), pairs.begin(), pairs.end());
    return true;
  }

  if (AtKeyword("STORE")) {
    NoteExecutable();
    Next();
    Expr* value = ParseExpr();
    ExpectWord("TO");
    std::vector<Expr*> variables{target("STORE")};
    while (Accept(Tok::Comma)) variables.push_back(target("STORE"));
    EndOfStatement();
    for (auto v = variables.rbegin(); v != variables.rend(); ++v) value = assign(*v, value, pos);
    Stmt* s = m_.NewStmt(St::Expr, pos);
    s->expr = value;
    out.push_back(s);
    return true;
  }

  if (AtKeyword("RUN")) {
    NoteExecutable();
    Next();
    if (AtLineEnd()) throw SyntaxError{pos, "RUN needs the command to run"};
    Expr* command;
    if (At(Tok::Ident) && Peek().macro && Peek().spelling.size() > 1 && Peek().spelling[0] == '&' &&
        Peek().text.find('&', 1) == std::string::npos) {
      // RUN &name: the command is the variable's text.
      command = m_.NewExpr(Ex::Ident, Peek().pos);
      command->name = SymbolTableName(Next().text.substr(1));
    } else {
      command = ParseExpr();
    }
    EndOfStatement();
    Expr* call = m_.NewExpr(Ex::Call, pos);
    call->name = "__RUN";
    call->args.push_back(command);
    Stmt* s = m_.NewStmt(St::Expr, pos);
    s->expr = call;
    out.push_back(s);
    return true;
  }
  return false;
}

}  // namespace xb::xbc
