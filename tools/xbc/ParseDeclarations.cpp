// The parser's declarations: LOCAL, STATIC, MEMVAR, FIELD, REQUEST, PUBLIC, PRIVATE, PARAMETERS.
#include "tools/xbc/ParserInternal.h"

#include <cstring>

namespace xb::xbc {

// Reads names separated by commas up to and including the end of the statement. A name takes
// either dimensions or an initial value, not both; with both flags false it must stand bare, as
// for PARAMETERS.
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
      // Further bracket groups add to the same list, so a[2,3] and a[2][3] both give the
      // dimensions 2 and 3.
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
      // The insert comes first in the test, so the name is recorded in frameNames even when it
      // clashes; a duplicate is reported and parsing goes on.
      const bool dup = !p->frameNames.insert(d.name).second || p->statics.count(d.name);
      if (dup) diag_.Error(d.pos, "duplicate declaration of " + d.name);
      p->locals.push_back(d);
      // One LocalInit serves the whole line and holds just the names with run-time work: LOCAL a,
      // b := 1, c[3] adds three locals but a statement for b and c.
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
      if (!fileLevel) dup = dup || cur_->frameNames.count(d.name) != 0;
      if (dup) diag_.Error(d.pos, "duplicate declaration of " + d.name);
      // Indexes start at 1 and run through the whole module, file-level and procedure statics
      // alike, so the size must be read before the push below.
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
  // REQUEST and EXTERNAL are let through here after executable statements.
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
  // The alias joins the names after the hints are stored, so it is declared but not taken for a
  // field itself.
  if (!alias.empty()) names.emplace_back(alias, pos);
  if (fileLevel) m_.units.push_back(Unit{nullptr, nullptr, names});
  else cur_->declaredNames.insert(cur_->declaredNames.end(), names.begin(), names.end());
  return true;
}

}  // namespace xb::xbc
