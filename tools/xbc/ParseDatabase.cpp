// The parser's database commands: each becomes calls of the run time's database functions
// (DBUSEAREA, DBSELECTAREA, DBEVAL, __DBLOCATE ...), with code blocks for the conditions and
// the scope clauses FOR, WHILE, NEXT, RECORD, REST and ALL where the command takes them.
//
//   USE [file [ALIAS a] [NEW] [SHARED|EXCLUSIVE] [READONLY] [VIA driver] [INDEX files]]
//   SELECT n|alias|(expr)      CLOSE [ALL|DATABASES|alias]      APPEND BLANK
//   REPLACE [scope] f WITH v [, f2 WITH v2] [scope]    DELETE [scope]    RECALL [scope]
//   PACK   ZAP   GO|GOTO TOP|BOTTOM|n   SKIP [n] [ALIAS a]   LOCATE [scope]   CONTINUE
//   COMMIT   UNLOCK [ALL]   COPY TO file [FIELDS list] [scope] [VIA driver]
//   APPEND FROM file [FIELDS list] [scope] [VIA driver]   SORT TO file ON f [/A/D/C], ... [scope]
//   COUNT [scope] TO v   SUM e, ... [scope] TO v, ...   AVERAGE e, ... [scope] TO v, ...
//   SET FILTER TO [cond]   SET RELATION TO [key INTO alias, [TO] key INTO alias ...] [ADDITIVE]
//
// A file or alias is written as a name (letters, digits and the characters of a path, with no
// blank inside, where a macro stands for the text of its variable), a string literal, or an
// expression in parentheses (ParseFileName); the area of CLOSE and SKIP ALIAS as on the left
// of "->" (AliasArgument).
#include <cstring>

#include "tools/xbc/ParserInternal.h"

namespace xb::xbc {

// The helpers of the database commands; a friend of Parser, so it reads the token stream.
class DatabaseCommands {
 public:
  DatabaseCommands(Parser& p, SourcePos pos) : p_(p), m_(p.m_), pos_(pos) {}

  Stmt* Command();
  Stmt* Set(const std::string& word);

 private:
  struct Scope {
    Expr* forCond = nullptr;
    Expr* whileCond = nullptr;
    Expr* next = nullptr;
    Expr* record = nullptr;
    bool rest = false;
  };

  // A command word at the start of a statement: not a variable being assigned or indexed,
  // not a call written without a blank before "(".
  bool AtCommand(const char* word) const {
    if (!p_.AtWord(word)) return false;
    const Token& next = p_.Peek(1);
    if (next.kind == Tok::LParen && !next.spaceBefore) return false;
    return !(IsAssignOp(next.kind) || next.kind == Tok::Inc || next.kind == Tok::Dec || next.kind == Tok::LBracket ||
             (next.kind == Tok::Colon && !next.spaceBefore) || next.kind == Tok::Arrow || next.kind == Tok::Eq);
  }

  // ---- building expressions ----
  Expr* New(Ex kind) { return m_.NewExpr(kind, pos_); }
  Expr* Call(const char* name, std::vector<Expr*> args = {}) { return p_.CallOf(name, std::move(args), pos_); }
  Expr* Text(const std::string& text) { return p_.TextOf(text, pos_); }
  Expr* Logical(bool v) { return New(v ? Ex::True : Ex::False); }
  Expr* Nil() { return New(Ex::Nil); }
  Expr* Number(int v) {
    Expr* n = New(Ex::Number);
    n->integer = true;
    n->number = v;
    n->name = std::to_string(v);
    return n;
  }
  Expr* Block(std::vector<Expr*> body) {
    Expr* b = New(Ex::Block);
    b->args = std::move(body);
    return b;
  }
  Expr* BlockOrNil(Expr* e) { return e ? Block({e}) : Nil(); }
  Expr* Assign(Expr* target, Expr* value) {
    Expr* e = New(Ex::Assign);
    e->op = Tok::Assign;
    e->a = target;
    e->b = value;
    return e;
  }
  Expr* Binary(Tok op, Expr* a, Expr* b) {
    Expr* e = New(Ex::Binary);
    e->op = op;
    e->a = a;
    e->b = b;
    return e;
  }
  // alias->(expr): expr evaluated with that area selected.
  Expr* InArea(Expr* area, Expr* e) {
    Expr* list = New(Ex::List);
    list->args = {e};
    Expr* in = New(Ex::AliasExpr);
    in->a = area;
    in->b = list;
    return in;
  }
  Stmt* Statement(std::vector<Expr*> exprs) {
    Stmt* s = m_.NewStmt(St::Expr, pos_);
    if (exprs.size() == 1) {
      s->expr = exprs[0];
    } else {
      Expr* list = New(Ex::List);
      list->args = std::move(exprs);
      s->expr = list;
    }
    p_.EndOfStatement();
    return s;
  }
  Stmt* Statement(Expr* e) { return Statement(std::vector<Expr*>{e}); }

  // ---- reading clauses ----
  // A file or alias: a name (path characters without blanks, macros replaced by the text of
  // their variables), a string, (expression) or &(expression).
  Expr* NameArgument() { return p_.ParseFileName(); }
  // The work area of CLOSE and SKIP ... ALIAS, as on the left of "->": a name is an alias (an
  // error when no area has it), a macro the alias its variable holds, a number or
  // (expression) the area it gives; a string names an alias.
  Expr* AliasArgument() {
    if (p_.At(Tok::Number) || p_.At(Tok::LParen)) return p_.ParsePrimary();
    if (!p_.At(Tok::Ident)) return NameArgument();
    Expr* alias = New(p_.Peek().macro ? Ex::Macro : Ex::Ident);
    alias->name = p_.Next().text;
    return alias;
  }
  // A field target of REPLACE: name or alias->name.
  Expr* FieldTarget();
  // Scope clauses in any order; stops at a word of `others` or the end of the line.
  Scope ParseScope(std::initializer_list<const char*> others = {});
  // Scope clauses written before a command's other clauses ("REPLACE ALL f WITH v"): read
  // while a scope word comes that is not a field name (followed by WITH or ->).
  void ParseLeadingScope(Scope& s);
  bool ReadScopeClause(Scope& s);
  std::vector<Expr*> ScopeArguments(const Scope& s) {
    return {BlockOrNil(s.forCond), BlockOrNil(s.whileCond), s.next ? s.next : Nil(), s.record ? s.record : Nil(),
            s.rest ? Logical(true) : Nil()};
  }
  bool ScopeGiven(const Scope& s) const { return s.forCond || s.whileCond || s.next || s.record || s.rest; }
  // FIELDS a, b, c as an array of names.
  Expr* FieldList();

  // ---- the commands ----
  Stmt* Use();
  Stmt* Select();
  Stmt* Close();
  Stmt* Append();
  Stmt* Replace();
  Stmt* Mark(const char* function);
  Stmt* Go();
  Stmt* Skip();
  Stmt* Locate();
  Stmt* Unlock();
  Stmt* CopyTo();
  Stmt* Transfer(const char* function);
  Stmt* SortTo();
  Stmt* Total(const char* command);
  Stmt* Filter();
  Stmt* Relation();

  Parser& p_;
  ModuleAst& m_;
  SourcePos pos_;
  bool allScope_ = false;
};

Expr* DatabaseCommands::FieldTarget() {
  Expr* target = p_.ParsePostfix();
  if (target->kind == Ex::Ident) {
    Expr* field = New(Ex::AliasField);
    field->a = New(Ex::Ident);
    field->a->name = "FIELD";
    field->b = target;
    return field;
  }
  if (target->kind != Ex::AliasField) p_.Fail("expected a field name");
  return target;
}

bool DatabaseCommands::ReadScopeClause(Scope& s) {
  if (p_.AcceptWord("FOR")) s.forCond = p_.ParseExpr();
  else if (p_.AcceptWord("WHILE")) s.whileCond = p_.ParseExpr();
  else if (p_.AcceptWord("NEXT")) s.next = p_.ParseExpr();
  else if (p_.AcceptWord("RECORD")) s.record = p_.ParseExpr();
  else if (p_.AcceptWord("REST")) s.rest = true;
  else if (p_.AcceptWord("ALL")) allScope_ = true;
  else return false;
  return true;
}

DatabaseCommands::Scope DatabaseCommands::ParseScope(std::initializer_list<const char*> others) {
  Scope s;
  while (!p_.AtLineEnd()) {
    bool other = false;
    for (const char* w : others) other = other || p_.AtWord(w);
    if (other) break;
    if (!ReadScopeClause(s)) p_.Unexpected();
  }
  return s;
}

void DatabaseCommands::ParseLeadingScope(Scope& s) {
  for (;;) {
    const Token& next = p_.Peek(1);
    if (p_.IsWord(next, "WITH") || next.kind == Tok::Arrow || !ReadScopeClause(s)) return;
  }
}

Expr* DatabaseCommands::FieldList() {
  Expr* list = New(Ex::Array);
  do {
    list->args.push_back(Text(SymbolTableName(p_.Name())));
  } while (p_.Accept(Tok::Comma));
  return list;
}

Stmt* DatabaseCommands::Command() {
  if (AtCommand("USE")) return p_.Next(), Use();
  if (AtCommand("SELECT")) return p_.Next(), Select();
  if (AtCommand("CLOSE")) return p_.Next(), Close();
  if (AtCommand("APPEND")) return p_.Next(), Append();
  if (AtCommand("REPLACE")) return p_.Next(), Replace();
  if (AtCommand("DELETE")) return p_.Next(), Mark("DBDELETE");
  if (AtCommand("RECALL")) return p_.Next(), Mark("DBRECALL");
  if (AtCommand("PACK")) return p_.Next(), Statement(Call("__DBPACK"));
  if (AtCommand("ZAP")) return p_.Next(), Statement(Call("__DBZAP"));
  if (AtCommand("GO") || AtCommand("GOTO")) return p_.Next(), Go();
  if (AtCommand("SKIP")) return p_.Next(), Skip();
  if (AtCommand("LOCATE")) return p_.Next(), Locate();
  if (AtCommand("CONTINUE")) return p_.Next(), Statement(Call("__DBCONTINUE"));
  if (AtCommand("COMMIT")) return p_.Next(), Statement(Call("DBCOMMITALL"));
  if (AtCommand("UNLOCK")) return p_.Next(), Unlock();
  if (AtCommand("COPY")) return p_.Next(), CopyTo();
  if (AtCommand("SORT")) return p_.Next(), SortTo();
  if (AtCommand("COUNT")) return p_.Next(), Total("COUNT");
  if (AtCommand("SUM")) return p_.Next(), Total("SUM");
  if (AtCommand("AVERAGE")) return p_.Next(), Total("AVERAGE");
  return nullptr;
}

Stmt* DatabaseCommands::Use() {
  if (p_.AtLineEnd()) return Statement(Call("DBCLOSEAREA"));
  Expr* file = NameArgument();
  Expr* alias = Nil();
  Expr* via = Nil();
  Expr* shared = Nil();
  bool isNew = false, readOnly = false;
  std::vector<Expr*> indexes;
  while (!p_.AtLineEnd()) {
    if (p_.AcceptWord("INDEX")) {
      do indexes.push_back(NameArgument());
      while (p_.Accept(Tok::Comma));
    } else if (p_.AcceptWord("ALIAS")) alias = NameArgument();
    else if (p_.AcceptWord("NEW")) isNew = true;
    else if (p_.AcceptWord("SHARED")) shared = Logical(true);
    else if (p_.AcceptWord("EXCLUSIVE")) shared = Logical(false);
    else if (p_.AcceptWord("READONLY")) readOnly = true;
    else if (p_.AcceptWord("VIA")) via = NameArgument();
    else p_.Unexpected();
  }
  std::vector<Expr*> calls = {Call("DBUSEAREA", {Logical(isNew), via, file, alias, shared, Logical(readOnly)})};
  // The indexes open in the new area when the table opened.
  for (Expr* index : indexes) {
    Expr* open = New(Ex::IIf);
    open->args = {Call("USED"), Call("DBSETINDEX", {index}), Nil()};
    calls.push_back(open);
  }
  return Statement(calls);
}

Stmt* DatabaseCommands::Select() {
  Expr* area = p_.At(Tok::Number) ? p_.ParsePrimary() : NameArgument();
  return Statement(Call("DBSELECTAREA", {area}));
}

Stmt* DatabaseCommands::Close() {
  if (p_.AtLineEnd()) return Statement(Call("DBCLOSEAREA"));
  if (p_.AcceptWord("ALL") || p_.AcceptWord("DATABASES")) return Statement(Call("DBCLOSEALL"));
  return Statement(InArea(AliasArgument(), Call("DBCLOSEAREA")));
}

Stmt* DatabaseCommands::Append() {
  if (p_.AcceptWord("BLANK")) return Statement(Call("DBAPPEND"));
  p_.ExpectWord("FROM");
  return Transfer("__DBAPP");
}

// file [FIELDS list] [scope] [VIA driver]: the arguments of COPY TO and APPEND FROM.
Stmt* DatabaseCommands::Transfer(const char* function) {
  Expr* file = NameArgument();
  Expr* fields = New(Ex::Array);
  Expr* via = Nil();
  Scope s;
  while (!p_.AtLineEnd()) {
    if (p_.AcceptWord("FIELDS")) fields = FieldList();
    else if (p_.AcceptWord("VIA")) via = NameArgument();
    else s = ParseScope({"FIELDS", "VIA"});
  }
  std::vector<Expr*> args = {file, fields};
  for (Expr* a : ScopeArguments(s)) args.push_back(a);
  args.push_back(via);
  return Statement(Call(function, args));
}

Stmt* DatabaseCommands::Replace() {
  std::vector<Expr*> assignments;
  Scope s;
  ParseLeadingScope(s);
  do {
    Expr* target = FieldTarget();
    p_.ExpectWord("WITH");
    assignments.push_back(Assign(target, p_.ParseExpr()));
  } while (p_.Accept(Tok::Comma));
  Scope after = ParseScope();
  if (after.forCond) s.forCond = after.forCond;
  if (after.whileCond) s.whileCond = after.whileCond;
  if (after.next) s.next = after.next;
  if (after.record) s.record = after.record;
  s.rest = s.rest || after.rest;
  if (!ScopeGiven(s) && !allScope_) return Statement(assignments);
  if (allScope_ && !ScopeGiven(s)) s.rest = false;
  std::vector<Expr*> args = {Block(assignments)};
  for (Expr* a : ScopeArguments(s)) args.push_back(a);
  return Statement(Call("DBEVAL", args));
}

Stmt* DatabaseCommands::Mark(const char* function) {
  Scope s = ParseScope();
  if (!ScopeGiven(s) && !allScope_) return Statement(Call(function));
  std::vector<Expr*> args = {Block({Call(function)})};
  for (Expr* a : ScopeArguments(s)) args.push_back(a);
  return Statement(Call("DBEVAL", args));
}

Stmt* DatabaseCommands::Go() {
  if (p_.AcceptWord("TOP")) return Statement(Call("DBGOTOP"));
  if (p_.AcceptWord("BOTTOM")) return Statement(Call("DBGOBOTTOM"));
  return Statement(Call("DBGOTO", {p_.ParseExpr()}));
}

Stmt* DatabaseCommands::Skip() {
  Expr* count = nullptr;
  if (!p_.AtLineEnd() && !p_.AtWord("ALIAS")) count = p_.ParseExpr();
  Expr* skip = Call("DBSKIP", count ? std::vector<Expr*>{count} : std::vector<Expr*>{});
  if (p_.AcceptWord("ALIAS")) return Statement(InArea(AliasArgument(), skip));
  return Statement(skip);
}

Stmt* DatabaseCommands::Locate() {
  Scope s = ParseScope();
  return Statement(Call("__DBLOCATE", ScopeArguments(s)));
}

Stmt* DatabaseCommands::Unlock() {
  if (p_.AcceptWord("ALL")) return Statement(Call("DBUNLOCKALL"));
  return Statement(Call("DBUNLOCK"));
}

Stmt* DatabaseCommands::CopyTo() {
  p_.ExpectWord("TO");
  return Transfer("__DBCOPY");
}

Stmt* DatabaseCommands::SortTo() {
  p_.ExpectWord("TO");
  Expr* file = NameArgument();
  p_.ExpectWord("ON");
  Expr* keys = New(Ex::Array);
  do {
    std::string key = SymbolTableName(p_.Name());
    // Flags /A /D /C after the field, in any combination ("/DC" too).
    while (p_.Accept(Tok::Slash)) {
      const std::string flags = p_.Name();
      for (char c : flags)
        if (c != 'A' && c != 'D' && c != 'C') p_.Fail("expected /A, /D or /C after a sort field");
      key += "/" + flags;
    }
    keys->args.push_back(Text(key));
  } while (p_.Accept(Tok::Comma));
  Scope s = ParseScope();
  std::vector<Expr*> args = {file, keys};
  for (Expr* a : ScopeArguments(s)) args.push_back(a);
  return Statement(Call("__DBSORT", args));
}

// COUNT TO v, SUM e1, e2 TO v1, v2, AVERAGE e TO v: the variables are set to 0, one DBEVAL
// accumulates, AVERAGE divides by the count afterwards (0 when no record was counted).
Stmt* DatabaseCommands::Total(const char* command) {
  const bool count = std::strcmp(command, "COUNT") == 0;
  const bool average = std::strcmp(command, "AVERAGE") == 0;
  std::vector<Expr*> values;
  if (!count) {
    do values.push_back(p_.ParseExpr());
    while (p_.Accept(Tok::Comma));
  }
  Scope s = ParseScope({"TO"});
  p_.ExpectWord("TO");
  std::vector<Expr*> targets;
  do {
    Expr* target = p_.ParsePostfix();
    if (!Assignable(target)) p_.Fail("expected a variable after TO");
    targets.push_back(target);
  } while (p_.Accept(Tok::Comma));
  Scope after = ParseScope();
  if (ScopeGiven(after)) s = after;
  if (count) values.push_back(Number(1));
  if (values.size() != targets.size()) p_.Fail(std::string(command) + " needs one variable per expression");
  std::vector<Expr*> exprs;
  Expr* counter = nullptr;
  if (average) {
    // The records counted go into a local of the procedure that no source name can reach.
    counter = New(Ex::Ident);
    counter->name = "__DBAVERAGE#";
    Procedure* proc = p_.Current();
    const bool declared = std::any_of(proc->locals.begin(), proc->locals.end(),
                                      [&](const Declared& d) { return d.name == counter->name; });
    if (!declared) proc->locals.push_back(Declared{counter->name, pos_, nullptr, {}, 0});
    exprs.push_back(Assign(counter, Number(0)));
  }
  for (Expr* t : targets) exprs.push_back(Assign(t, Number(0)));
  std::vector<Expr*> step;
  for (size_t i = 0; i < targets.size(); ++i)
    step.push_back(Assign(targets[i], Binary(Tok::Plus, targets[i], values[i])));
  if (counter) step.push_back(Assign(counter, Binary(Tok::Plus, counter, Number(1))));
  std::vector<Expr*> args = {Block(step)};
  for (Expr* a : ScopeArguments(s)) args.push_back(a);
  exprs.push_back(Call("DBEVAL", args));
  if (average)
    for (Expr* t : targets) {
      Expr* choose = New(Ex::IIf);
      choose->args = {Binary(Tok::Eq, counter, Number(0)), Number(0), Binary(Tok::Slash, t, counter)};
      exprs.push_back(Assign(t, choose));
    }
  return Statement(exprs);
}

Stmt* DatabaseCommands::Set(const std::string& word) {
  if (word == "FILTER") return Filter();
  if (word == "RELATION") return Relation();
  return nullptr;
}

Stmt* DatabaseCommands::Filter() {
  p_.ExpectWord("TO");
  if (p_.AtLineEnd()) return Statement(Call("DBCLEARFILTER"));
  const Parser::ExpressionText cond = p_.ParseExpressionAndText();
  Expr* set = Call("DBSETFILTER", {cond.block, cond.text});
  if (!cond.macro) return Statement(set);
  // A filter written as one macro whose text is empty clears the filter.
  Expr* choose = New(Ex::IIf);
  choose->args = {Call("EMPTY", {cond.text}), Call("DBCLEARFILTER"), set};
  return Statement(choose);
}

Stmt* DatabaseCommands::Relation() {
  std::vector<Expr*> calls;
  if (p_.AcceptWord("TO")) {
    std::vector<Expr*> relations;
    bool additive = false;
    while (!p_.AtLineEnd()) {
      if (p_.AcceptWord("ADDITIVE")) {
        additive = true;
        continue;
      }
      // "SET RELATION TO a INTO x, TO b INTO y": the later TOs are optional (a key that is a
      // field named TO is followed by INTO).
      if (!relations.empty() && p_.AtWord("TO") && !p_.AtWord("INTO", 1)) p_.Next();
      const Parser::ExpressionText key = p_.ParseExpressionAndText();
      p_.ExpectWord("INTO");
      Expr* into = NameArgument();
      relations.push_back(Call("DBSETRELATION", {into, key.block, key.text}));
      if (!p_.Accept(Tok::Comma)) {
        if (p_.AcceptWord("ADDITIVE")) additive = true;
        break;
      }
    }
    if (!additive) calls.push_back(Call("DBCLEARRELATION"));
    for (Expr* r : relations) calls.push_back(r);
  } else {
    calls.push_back(Call("DBCLEARRELATION"));
  }
  return Statement(calls);
}

Stmt* Parser::ParseDatabaseCommand(SourcePos pos) { return DatabaseCommands(*this, pos).Command(); }
Stmt* Parser::ParseSetDatabase(const std::string& word, SourcePos pos) { return DatabaseCommands(*this, pos).Set(word); }

}  // namespace xb::xbc
