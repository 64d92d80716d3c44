// The parser's expressions: assignment, the binary operators by one precedence table, unary and
// postfix operators, sends, arguments and primaries.
#include "tools/xbc/ParserInternal.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>

namespace xb::xbc {

Expr* Parser::ParseExpr() { return ParseAssign(); }

// The left side is parsed as a full binary expression first and checked afterwards. The right side
// recurses, so a := b := 1 groups as a := (b := 1). A plain '=' never gets here: ParseBinary has
// already taken it as a comparison, and ParseExpressionStatement deals with it at the start of a
// statement.
Expr* Parser::ParseAssign() {
  Nested level(*this);
  Expr* left = ParseBinary(0);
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

namespace {

// The binary operators by precedence level, lowest first; .NOT. is a prefix operator between
// .AND. and the comparisons. Every binary level is left-associative. A comparison's right
// operand may itself start with .NOT. ("a = .NOT. b").
struct BinaryLevel {
  Ex kind;                    // Ex::Or, Ex::And, or Ex::Binary with the operator token in op
  std::initializer_list<Tok> operators;
};
// The row index is the level number that ParseBinary works with, so kNotLevel and kComparisonLevel
// must follow any row added or moved. -a ^ b groups as (-a) ^ b, since the operands of the last
// row come from ParseUnary.
const BinaryLevel kBinaryLevels[] = {
    {Ex::Or, {Tok::Or}},
    {Ex::And, {Tok::And}},
    {Ex::Not, {}},  // the .NOT. level
    {Ex::Binary, {Tok::Eq, Tok::ExactEq, Tok::Lt, Tok::Gt, Tok::Le, Tok::Ge, Tok::Ne, Tok::Dollar}},
    {Ex::Binary, {Tok::Plus, Tok::Minus}},
    {Ex::Binary, {Tok::Star, Tok::Slash, Tok::Percent}},
    {Ex::Binary, {Tok::Power}},
};
constexpr int kBinaryLevelCount = static_cast<int>(std::size(kBinaryLevels));
constexpr int kNotLevel = 2;
constexpr int kComparisonLevel = 3;

bool OperatorOf(int level, Tok k) {
  for (Tok op : kBinaryLevels[level].operators)
    if (op == k) return true;
  return false;
}

}  // namespace

// Operands come from the next higher level and the loop folds them to the left. In a + b * c - d
// the level of '+' reads a, then b * c as one operand, then d, giving (a + (b * c)) - d.
Expr* Parser::ParseBinary(int level) {
  if (level == kBinaryLevelCount) return ParseUnary();
  if (level == kNotLevel) {
    if (!At(Tok::Not)) return ParseBinary(level + 1);
    Nested nested(*this);
    Expr* e = m_.NewExpr(Ex::Not, Next().pos);
    // Staying on the same level allows .NOT. .NOT. a, and the operand takes in a whole comparison:
    // .NOT. a = b is .NOT. (a = b).
    e->a = ParseBinary(kNotLevel);
    return e;
  }
  Expr* left = ParseBinary(level + 1);
  while (OperatorOf(level, Peek().kind)) {
    const BinaryLevel& l = kBinaryLevels[level];
    Expr* e = m_.NewExpr(l.kind, Peek().pos);
    const Tok op = Next().kind;
    if (l.kind == Ex::Binary) e->op = op;
    e->a = left;
    // Without the detour a .NOT. here would reach ParsePrimary, which has no case for it.
    e->b = level == kComparisonLevel && At(Tok::Not) ? ParseBinary(kNotLevel) : ParseBinary(level + 1);
    left = e;
  }
  return left;
}

// Each prefix operator is a level of nesting (its operand is parsed recursively).
Expr* Parser::ParseUnary() {
  SourcePos pos = Peek().pos;
  if (Accept(Tok::Minus)) {
    Nested level(*this);
    Expr* e = m_.NewExpr(Ex::Negate, pos);
    e->a = ParseUnary();
    return e;
  }
  if (Accept(Tok::Plus)) {
    Nested level(*this);
    Expr* e = m_.NewExpr(Ex::UnaryPlus, pos);
    e->a = ParseUnary();
    return e;
  }
  if (At(Tok::Inc) || At(Tok::Dec)) {
    Nested level(*this);
    Expr* e = m_.NewExpr(Next().kind == Tok::Inc ? Ex::PreInc : Ex::PreDec, pos);
    e->a = ParseUnary();
    // Checked after the operand is parsed, because its postfix chain belongs to it: ++a[1]
    // increments the element.
    if (!Assignable(e->a)) throw SyntaxError{pos, "'++' and '--' need a variable"};
    return e;
  }
  return ParsePostfix();
}

// Stops before a binary or assignment operator, which is why ParseFor and ParseExpressionStatement
// use it to read a target that '=' may follow.
Expr* Parser::ParsePostfix() { return ParsePostfixOps(ParsePrimary()); }

// A chain of postfix operators (a[1][2]:b:c) is built in a loop but nests in the tree, which
// the code generator walks recursively: each link counts as a level.
Expr* Parser::ParsePostfixOps(Expr* e) {
  int links = 0;
  std::optional<Nested> chain;
  while (true) {
    // The guard is renewed with the count of links so far; a primary with no operator after it
    // needs none.
    if (links) {
      chain.reset();
      chain.emplace(*this, links);
    }
    ++links;
    SourcePos pos = Peek().pos;
    if (At(Tok::LBracket)) {
      Next();
      // Comma and bracket forms give the same tree: a[1,2] and a[1][2] are both Index(Index(a, 1),
      // 2).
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
      // a->b->c is refused here, as the left side is then an AliasField.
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
      // The operator is left unread for the caller when the operand cannot take it; otherwise it
      // ends the chain, so nothing can be indexed or sent to after a++.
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
    // Tells obj:msg() from obj:msg, whose args are equally empty.
    e->hasArgs = true;
    e->args = ParseArgs(Tok::RParen);
  }
  return e;
}

// The opening token must already be consumed. An omitted argument becomes a null entry: f() gives
// no entries, f(a,,b) gives a, null, b, and f(a,) gives a, null. Callers that need a value must
// test for null, as IIF does.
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
  // For 123 the width is max(3, 9) + 1 = 10; for 12.50 it is max(2, 10) + 2 + 1 = 13 with 2
  // decimals.
  size_t width = e->integer ? std::max<size_t>(before, 9) + 1 : std::max<size_t>(before, 10) + decimals + 1;
  // Capped so that a very long literal does not wrap around in the 8-bit value.
  e->width = static_cast<uint8_t>(std::min<size_t>(width, 255));
  e->decimals = static_cast<uint8_t>(std::min<size_t>(decimals, 255));
  return e;
}

Expr* Parser::ParseBlockOrArray() {
  SourcePos pos = Next().pos;  // {
  if (Accept(Tok::Pipe)) {
    Expr* e = m_.NewExpr(Ex::Block, pos);
    // A second '|' straight away is an empty parameter list, and a '}' straight after the list is
    // a block without expressions.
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
      // One expression in parentheses stays a List as well: ParseDo wraps a in a Ref but not (a),
      // and '->' accepts a List on its left.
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
      // The parenthesis is parsed as a List. The form &name does not come through here; it arrives
      // as an identifier token with its macro flag set.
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

}  // namespace xb::xbc
