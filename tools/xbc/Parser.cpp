// The parser: procedures and classes, statements line by line, expressions by precedence.
// This file holds the entry points and the units (procedures, functions, methods, classes);
// declarations, statements and expressions have files of their own (see ParserInternal.h).
#include "tools/xbc/ParserInternal.h"

#include <cctype>
#include <cstring>

namespace xb::xbc {

std::string SymbolTableName(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes above 127 have where char is signed.
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (s.size() > kMaxNameLength) s.resize(kMaxNameLength);
  return s;
}

// Only looks ahead and consumes nothing, so ParseUnitHeader can read the same keywords again.
// STATIC, INIT and EXIT count only with a procedure word after them; a line such as "STATIC n"
// goes on to the declaration and statement parsers.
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



// Takes one unit header, declaration or statement per turn. The order of the tests matters:
// headers and stray closers must be recognised before Current(), which creates the implicit
// procedure as soon as it is asked for a body.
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
      // Outside a named procedure, declarations get the first try; when ParseDeclaration returns
      // false the line is parsed as a statement.
      if (FileLevel() && ParseDeclaration()) continue;
      std::vector<Stmt*>& body = Current()->body;
      ParseStatementLine(body);
    } catch (const SyntaxError& e) {
      // Only SyntaxError is caught here. A NestingError passes through to ParseModule, so the
      // check for missing method bodies below does not run either.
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
  // A duplicate is reported but still gets its own Procedure, so its body is parsed and checked.
  // The map keeps the first position, so a third definition also refers to the first.
  if (it != procNames_.end())
    diag_.Error(pos, "duplicate definition of " + name + " (first defined at line " +
                         std::to_string(it->second.line) + ")");
  else
    procNames_[name] = pos;
  // The address is kept in cur_, in units and in class declarations while more procedures are
  // added, so the arena must never move its elements.
  Procedure& p = m_.procArena.emplace_back();
  p.kind = kind;
  p.name = name;
  p.pos = pos;
  return &p;
}

// The procedure that receives statements: the current one, or the implicit procedure named
// after the file for code before the first declaration.
Procedure* Parser::Current() {
  // cur_ is null before the first unit and again after ENDCLASS. Creating the procedure on demand
  // means a file that holds only procedures gets no implicit one.
  if (!cur_) {
    cur_ = NewProcedure(ProcKind::Implicit, m_.name, Peek().pos);
    m_.units.push_back(Unit{cur_, nullptr, {}});
    executable_ = false;
  }
  return cur_;
}

// Without a parenthesis the list is empty, unless the caller requires one; "()" is accepted too.
// For "(a, b, a)" the third name fails to insert into the set and the error points at that name.
std::vector<std::string> Parser::ParseParamList(bool required) {
  std::vector<std::string> params;
  std::unordered_set<std::string> seen;
  if (!Accept(Tok::LParen)) {
    if (required) Fail("expected '('");
    return params;
  }
  if (!Accept(Tok::RParen)) {
    do {
      SourcePos pos = Peek().pos;
      std::string name = Name();
      if (!seen.insert(name).second) throw SyntaxError{pos, "duplicate parameter " + name};
      params.push_back(name);
    } while (Accept(Tok::Comma));
    Expect(Tok::RParen);
  }
  return params;
}

void Parser::ParseUnitHeader() {
  if (AcceptWord("STATIC")) {
    // The keyword must be tested before Next() consumes it, since it decides between Procedure and
    // Function.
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
    // One character is kept free so that the name still fits kMaxNameLength once the "$" is added.
    // Two unnamed INIT procedures both become INIT$ and are reported as duplicates.
    if (base.size() > kMaxNameLength - 1) base.resize(kMaxNameLength - 1);
    name = base + "$";
  } else {
    name = Name();
  }
  std::vector<std::string> params = ParseParamList(false);
  EndOfStatement();
  // The whole header line is read before cur_ changes, so a syntax error in it leaves the previous
  // unit current.
  cur_ = NewProcedure(kind, name, pos);
  cur_->isStatic = isStatic;
  cur_->params = std::move(params);
  // Must read cur_->params, because the local vector has just been moved from. Parameters count as
  // names of the frame from the start.
  cur_->frameNames.insert(cur_->params.begin(), cur_->params.end());
  executable_ = false;
  m_.units.push_back(Unit{cur_, nullptr, {}});
}

void Parser::ParseMethodImplementation() {
  SourcePos pos = Next().pos;  // METHOD
  std::string method = Name();
  std::vector<std::string> params = ParseParamList(false);
  // Without a CLASS clause the method belongs to the class declared last, which stays set after
  // its ENDCLASS.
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
  // An undeclared method is only reported, not thrown, so its body still lands in a procedure of
  // its own and not in the previous one.
  if (!cls->methods.count(method))
    diag_.Error(pos, "method " + method + " is not declared in class " + cls->name);
  cur_ = NewProcedure(ProcKind::Method, SymbolTableName(cls->name + ":" + method), pos);
  cur_->isStatic = true;
  cur_->params = std::move(params);
  cur_->frameNames.insert(cur_->params.begin(), cur_->params.end());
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
  // After a duplicate declaration the name refers to the newer class, so later "METHOD ... CLASS
  // name" lines attach to that one.
  classes_[cls.name] = &cls;
  lastClass_ = &cls;
  Declared handle;
  handle.pos = pos;
  // Static indexes count from 1: with three statics already present the handle gets 4. The index
  // must be taken before the push_back below.
  handle.staticIndex = static_cast<int>(m_.statics.size()) + 1;
  cls.staticIndex = handle.staticIndex;
  m_.statics.push_back(handle);
  cls.function = NewProcedure(ProcKind::ClassFunction, cls.name, pos);
  cls.function->cls = &cls;
  // The unit carries the class and no procedure; the class function is reached through
  // cls.function.
  m_.units.push_back(Unit{nullptr, &cls, {}});
  cur_ = cls.function;
  executable_ = true;

  // The scope stays in force for the members that follow until the next label: 0 exported or
  // visible, 1 hidden, 2 protected.
  uint8_t scope = 0;
  // Shared by DATA and CLASSDATA, so one name cannot be declared as both.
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
      // The comma expression consumes END and CLASS only after both words have matched; a plain
      // END is left for the tests below.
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
        // A prefix test: CLASSDATA and CLASSVAR start with "CLASS", DATA and VAR do not.
        member.classData = Next().text.rfind("CLASS", 0) == 0;
        member.scope = scope;
        member.pos = mpos;
        do {
          if (!At(Tok::Ident) || Peek().macro) Fail("expected a name, found " + Describe(Peek()));
          const Token& t = Next();
          if (!dataNames.insert(t.text).second) throw SyntaxError{t.pos, "duplicate variable " + t.text};
          member.names.push_back(t.spelling);
        } while (Accept(Tok::Comma));
        // One initialiser serves the whole list: "DATA a, b INIT 0" gives a single member with two
        // names and one init expression.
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
        // The list is checked for syntax and then dropped; the parameters that count are those of
        // the implementation.
        ParseParamList(false);
        if (AcceptWord("CONSTRUCTOR")) member.constructor = true;
        EndOfStatement();
        if (cls.methods.count(t.text)) throw SyntaxError{mpos, "duplicate method " + t.text};
        // The position is kept so that Run can point at this declaration if no body follows.
        cls.methods[t.text] = mpos;
        cls.members.push_back(member);
        continue;
      }
      // Any other statement runs in the class function when the class is created.
      std::vector<Stmt*> stmts;
      // Statements become members in source order, so their place among the DATA and METHOD lines
      // is preserved.
      ParseStatementLine(stmts);
      for (Stmt* s : stmts) {
        ClassMember member;
        member.kind = ClassMember::Statement;
        member.pos = s->pos;
        member.stmt = s;
        cls.members.push_back(member);
      }
    } catch (const SyntaxError& e) {
      // Caught inside the loop, so a bad line does not end the class: the scope and the members
      // collected so far remain.
      diag_.Error(e.pos, e.text);
      if (pos_ == start) Next();
      SkipLine();
    }
  }
  cur_ = nullptr;  // statements after ENDCLASS need a procedure of their own
}

void ParseModule(const std::vector<Token>& tokens, Diagnostics& diagnostics, ModuleAst& module) {
  try {
    // The tokens must not be empty and must end with Tok::End, because Peek clamps to the last
    // token and Run stops on it. After a NestingError the module keeps the units parsed so far.
    Parser(tokens, diagnostics, module).Run();
  } catch (const NestingError& e) {
    diagnostics.Error(e.pos, "statements or expressions nested more than " + std::to_string(kMaxNesting) +
                                 " levels deep");
  }
}

std::string ModuleNameOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = base.rfind('.');
  // Only the last extension goes: "src/app.main.prg" gives APP.MAIN. A dot in first place is part
  // of the name, so ".prg" gives .PRG and not an empty name.
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  return SymbolTableName(base);
}

}  // namespace xb::xbc
