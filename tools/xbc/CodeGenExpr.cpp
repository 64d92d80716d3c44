// Code generation, expression level: operands first, then the operator, as the run-time macro
// compiler does, except that .AND. and .OR. short-circuit through ANDJUMP and ORJUMP.
//
// Names resolve in this order: parameters of the code block being compiled, Self and Super of
// a method, the procedure's parameters and locals (outer locals inside a block), the
// procedure's and the file's statics, names declared as memory variables or fields, and
// finally undeclared names (a field of the current work area, else a memory variable).
#include <cctype>
#include <cmath>
#include <cstring>

#include "tools/xbc/CodeGenInternal.h"
#include "tools/xbc/Lexer.h"
#include "vm/BuiltinNames.h"
#include "vm/Module.h"
#include "vm/Opcodes.h"

namespace xb::xbc {

// ---------------------------------------------------------------------------------------------
// Names

Var ProcGen::Resolve(const std::string& name, SourcePos pos) {
  if (block_) {
    const auto& params = block_->params;
    for (size_t i = 0; i < params.size(); ++i)
      if (params[i] == name) return Var{VarKind::Local, static_cast<int>(i) + 1, name, {}};
    for (BlockScope* outer = block_->parent; outer; outer = outer->parent)
      for (const auto& param : outer->params)
        if (param == name)
          Fail(pos, "a code block cannot use " + name + ", a parameter of the code block around it");
  }
  auto outerLocal = [&](int index) {
    if (!block_) return Var{VarKind::Local, index, name, {}};
    for (BlockScope* b = block_; b; b = b->parent) b->usesOuter = true;
    return Var{VarKind::OuterLocal, index, name, {}};
  };
  if (p_.kind == ProcKind::Method) {
    if (name == "SELF") return outerLocal(selfLocal_);
    if (name == "SUPER") return outerLocal(superLocal_);
  }
  auto local = locals_.find(name);
  if (local != locals_.end()) return outerLocal(local->second);
  auto st = p_.statics.find(name);
  if (st != p_.statics.end()) return Var{VarKind::Static, st->second, name, {}};
  st = mg_.m.fileStatics.find(name);
  if (st != mg_.m.fileStatics.end()) return Var{VarKind::Static, st->second, name, {}};
  for (const NameHints* hints : {&p_.hints, &mg_.m.hints}) {
    if (hints->memvars.count(name)) return Var{VarKind::Memvar, 0, name, {}};
    auto field = hints->fields.find(name);
    if (field != hints->fields.end()) return Var{VarKind::Field, 0, name, field->second};
  }
  if (name == "SELF") return Var{VarKind::FrameSelf, 0, name, {}};
  if (name == "SUPER") Fail(pos, "Super outside a method");
  return Var{VarKind::Undeclared, 0, name, {}};
}

void ProcGen::Read(const Var& v, SourcePos pos) {
  switch (v.kind) {
    case VarKind::Local: return e_.OpU16(op::PUSHLOCAL, static_cast<uint16_t>(v.index));
    case VarKind::OuterLocal: return e_.OpU16(op::PUSHOUTERLOCAL, static_cast<uint16_t>(v.index));
    case VarKind::Static: return e_.OpU16(op::PUSHSTATIC, static_cast<uint16_t>(v.index));
    case VarKind::Memvar: return e_.OpU16(op::PUSHMEMVAR, Sym(v.name, pos));
    case VarKind::Field:
      if (v.alias.empty()) return e_.OpU16(op::PUSHFIELD, Sym(v.name, pos));
      e_.OpU16(op::PUSHALIAS, Sym(v.alias, pos));
      return e_.OpU16(op::PUSHALIASFIELD, Sym(v.name, pos));
    case VarKind::Undeclared: return e_.OpU16(op::PUSHVAR, Sym(v.name, pos));
    case VarKind::FrameSelf: return e_.Op(op::QSELF);
  }
}

void ProcGen::Store(const Var& v, SourcePos pos) {
  switch (v.kind) {
    case VarKind::Local: return e_.OpU16(op::POPLOCAL, static_cast<uint16_t>(v.index));
    case VarKind::OuterLocal: return e_.OpU16(op::POPOUTERLOCAL, static_cast<uint16_t>(v.index));
    case VarKind::Static: return e_.OpU16(op::POPSTATIC, static_cast<uint16_t>(v.index));
    case VarKind::Memvar:
    case VarKind::Undeclared: return e_.OpU16(op::POPMEMVAR, Sym(v.name, pos));
    case VarKind::Field:
      if (v.alias.empty()) return e_.OpU16(op::POPFIELD, Sym(v.name, pos));
      e_.OpU16(op::PUSHALIAS, Sym(v.alias, pos));
      return e_.OpU16(op::POPALIASFIELD, Sym(v.name, pos));
    case VarKind::FrameSelf: Fail(pos, "cannot assign to Self");
  }
}

void ProcGen::Reference(const Var& v, SourcePos pos) {
  switch (v.kind) {
    case VarKind::Local: return e_.OpU16(op::PUSHLOCALREF, static_cast<uint16_t>(v.index));
    case VarKind::OuterLocal: return e_.OpU16(op::PUSHOUTERLOCALREF, static_cast<uint16_t>(v.index));
    case VarKind::Static: return e_.OpU16(op::PUSHSTATICREF, static_cast<uint16_t>(v.index));
    case VarKind::Memvar:
    case VarKind::Undeclared: return e_.OpU16(op::PUSHMEMVARREF, Sym(v.name, pos));
    case VarKind::Field: Fail(pos, "a field cannot be passed by reference");
    case VarKind::FrameSelf: Fail(pos, "Self cannot be passed by reference");
  }
}

// ---------------------------------------------------------------------------------------------
// Literals

void ProcGen::PushInt(int64_t v) {
  if (v == 0) e_.Op(op::ZERO);
  else if (v == 1) e_.Op(op::ONE);
  else if (v >= 2 && v <= 9999) e_.OpU16(op::PUSHWORD, static_cast<uint16_t>(v));
  else if (v >= -32768 && v <= 32767) e_.OpU16(op::PUSHINT, static_cast<uint16_t>(static_cast<int16_t>(v)));
  else {
    double d = static_cast<double>(v);
    e_.Op(op::PUSHDBL);
    e_.Byte(10);
    e_.Byte(0);
    e_.Bytes(&d, 8);
  }
}

void ProcGen::PushNumber(Expr* n) {
  if (n->integer && n->number <= 32767) return PushInt(static_cast<int64_t>(n->number));
  e_.Op(op::PUSHDBL);
  e_.Byte(n->width);
  e_.Byte(n->decimals);
  e_.Bytes(&n->number, 8);
}

// A string literal: PUSHSTR pieces of at most 255 characters joined by PLUS; MACROTEXT when it
// holds an &name reference to expand at run time.
//
// The pieces are joined as a balanced tree, in the way a binary counter carries: after piece k
// (counting from 1) one PLUS for every trailing zero bit of k, and PLUS for what is left at the
// end. Joining each piece to the growing text would copy the text once per piece (quadratic: a
// literal of megabytes took seconds); this way each character is copied about log2(pieces)
// times and the stack holds at most that many pieces. Up to three pieces the code is the same
// as the left-to-right join.
void ProcGen::PushString(const std::string& bytes, bool macroText) {
  if (bytes.empty()) {
    e_.Op(op::NULLSTR);
    return;
  }
  size_t pending = 0;  // pieces and joined runs on the stack
  size_t pieces = 0;
  for (size_t at = 0; at < bytes.size(); at += 255) {
    size_t n = std::min<size_t>(255, bytes.size() - at);
    e_.OpU8(op::PUSHSTR, static_cast<uint8_t>(n));
    e_.Bytes(bytes.data() + at, n);
    e_.Byte(0);
    ++pending;
    for (size_t k = ++pieces; k % 2 == 0; k /= 2, --pending) e_.Op(op::PLUS);
  }
  for (; pending > 1; --pending) e_.Op(op::PLUS);
  if (!macroText) return;
  for (size_t i = 0; i + 1 < bytes.size(); ++i)
    if (bytes[i] == '&' && IsNameStart(bytes[i + 1])) {
      e_.Op(op::MACROTEXT);
      return;
    }
}

// The text of a macro name (&NAME, &NAME.SUFFIX, A&B ...) as a string on the stack. A
// reference to a local or static is replaced by that variable's value here, because the
// run-time expansion only sees memory variables; the other references stay in the text for
// it. The text may be as written (a file name keeps the case of its letters).
void ProcGen::PushMacroText(const std::string& text, SourcePos pos) {
  struct Piece {
    std::string literal;
    bool isVar = false;
    Var var{VarKind::Undeclared};
  };
  std::vector<Piece> pieces(1);
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '&' && i + 1 < text.size() && IsNameStart(text[i + 1])) {
      size_t j = i + 1;
      while (j < text.size() && IsNameChar(text[j])) ++j;
      std::string name = text.substr(i + 1, j - i - 1);
      if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));  // text as written
      size_t end = j < text.size() && text[j] == '.' ? j + 1 : j;
      Var v = Resolve(name, pos);
      if (v.kind == VarKind::Local || v.kind == VarKind::OuterLocal || v.kind == VarKind::Static) {
        pieces.push_back(Piece{{}, true, v});
        pieces.emplace_back();
      } else {
        pieces.back().literal += text.substr(i, end - i);
      }
      i = end;
      continue;
    }
    pieces.back().literal += text[i++];
  }
  bool first = true;
  for (const Piece& piece : pieces) {
    if (!piece.isVar && piece.literal.empty()) continue;
    if (piece.isVar) Read(piece.var, pos);
    else PushString(piece.literal, false);
    if (!first) e_.Op(op::PLUS);
    first = false;
  }
  if (first) e_.Op(op::NULLSTR);
}

// ---------------------------------------------------------------------------------------------
// Expressions

uint8_t ProcGen::BinaryOpcode(Tok op) {
  switch (op) {
    case Tok::Eq: return op::EQ;
    case Tok::ExactEq: return op::EXACTEQ;
    case Tok::Lt: return op::LT;
    case Tok::Gt: return op::GT;
    case Tok::Le: return op::LE;
    case Tok::Ge: return op::GE;
    case Tok::Ne: return op::NE;
    case Tok::Dollar: return op::INSTR;
    case Tok::Plus: case Tok::PlusAssign: return op::PLUS;
    case Tok::Minus: case Tok::MinusAssign: return op::MINUS;
    case Tok::Star: case Tok::MulAssign: return op::MULT;
    case Tok::Slash: case Tok::DivAssign: return op::DIV;
    case Tok::Percent: case Tok::ModAssign: return op::MODULUS;
    case Tok::Power: case Tok::PowAssign: return op::POWER;
    default: return op::NOP;
  }
}

void ProcGen::Gen(Expr* e, bool value) {
  switch (e->kind) {
    case Ex::Nil: if (value) e_.Op(op::NIL); return;
    case Ex::True: if (value) e_.Op(op::TRUE); return;
    case Ex::False: if (value) e_.Op(op::FALSE); return;
    case Ex::Number: if (value) PushNumber(e); return;
    case Ex::String: if (value) PushString(e->name, true); return;
    case Ex::Array:
      if (e->args.size() > 0xFFFF) Fail(e->pos, "array literal too long");
      for (Expr* x : e->args) x ? Gen(x, true) : e_.Op(op::NIL);
      e_.OpU16(op::ARRAYGEN, static_cast<uint16_t>(e->args.size()));
      break;
    case Ex::Block: GenBlock(e); break;
    case Ex::Ident: Read(Resolve(e->name, e->pos), e->pos); break;
    case Ex::Macro:
      PushMacroText(e->name, e->pos);
      e_.Op(op::MACROPUSH);
      break;
    case Ex::MacroExpr:
      Gen(e->a, true);
      e_.Op(op::MACROPUSH);
      break;
    case Ex::MacroText:
      if (!value) return;
      PushMacroText(e->name, e->pos);
      e_.Op(op::MACROTEXT);
      break;
    case Ex::Ref: Reference(Resolve(e->a->name, e->pos), e->pos); break;
    case Ex::Index: {
      Gen(e->a, true);
      int64_t k;
      if (SmallIntLiteral(e->b, k) && k >= 0 && k <= 9999 && e->b->kind == Ex::Number) {
        e_.OpU16(op::ARRAYGETK, static_cast<uint16_t>(k));
      } else {
        Gen(e->b, true);
        e_.Op(op::ARRAYGET);
      }
      break;
    }
    case Ex::Call: return GenCall(e, value);
    case Ex::Send: return GenSend(e, value);
    case Ex::List:
      for (size_t i = 0; i + 1 < e->args.size(); ++i) Gen(e->args[i], false);
      return Gen(e->args.back(), value);
    case Ex::AliasField: GenAliasField(e); break;
    case Ex::AliasExpr:
      GenAliasArea(e->a, e->pos);
      e_.Op(op::ALIASPUSH);
      Gen(e->b, true);
      e_.Op(op::ALIASPOP);
      break;
    case Ex::Assign: return GenAssign(e, value);
    case Ex::Binary:
    case Ex::And:
    case Ex::Or:
      GenOperatorChain(e);
      break;
    case Ex::Not:
      Gen(e->a, true);
      e_.Op(op::NOT);
      break;
    case Ex::Negate:
      Gen(e->a, true);
      e_.Op(op::NEGATE);
      break;
    case Ex::UnaryPlus: return Gen(e->a, value);
    case Ex::PreInc: case Ex::PreDec: case Ex::PostInc: case Ex::PostDec: return GenIncDec(e, value);
    case Ex::IIf: {
      Emitter::Label otherwise = e_.NewLabel();
      Emitter::Label done = e_.NewLabel();
      Gen(e->args[0], true);
      e_.Jump(op::JUMPFALSE, otherwise);
      Gen(e->args[1], value);
      e_.Jump(op::JUMP, done);
      e_.Bind(otherwise);
      Gen(e->args[2], value);
      e_.Bind(done);
      return;
    }
  }
  if (!value) e_.Op(op::POP);
}

// A binary operator whose left operand may be a long chain of binary operators (a + b + c ...,
// as deep as it is long): the chain's left spine is walked in a loop, so only the right
// operands, which the parser's nesting limit bounds, are generated recursively. The code is
// what the recursive form gives: the leftmost operand, then per link its right operand and
// operator (.AND. and .OR. jump over their right operand to the end of their own link).
void ProcGen::GenOperatorChain(Expr* e) {
  auto isLink = [](const Expr* x) { return x->kind == Ex::Binary || x->kind == Ex::And || x->kind == Ex::Or; };
  std::vector<Expr*> spine;
  for (Expr* x = e; isLink(x); x = x->a) spine.push_back(x);
  Gen(spine.back()->a, true);
  for (auto link = spine.rbegin(); link != spine.rend(); ++link) {
    Expr* x = *link;
    if (x->kind == Ex::Binary) {
      Gen(x->b, true);
      e_.Op(BinaryOpcode(x->op));
    } else {
      Emitter::Label done = e_.NewLabel();
      e_.Jump(x->kind == Ex::And ? op::ANDJUMP : op::ORJUMP, done);
      Gen(x->b, true);
      e_.Bind(done);
    }
  }
}

void ProcGen::GenCall(Expr* e, bool value) {
  if (!e->a) {
    // Entries whose instruction has no handler here or leaves two values are ordinary calls.
    if (const BuiltinName* b = FindBuiltinName(e->name); b && !(b->flags & kBuiltinAsCall)) {
      uint8_t opcode = BuiltinOpcode(*b, e->args.size());
      if (!opcode) Fail(e->pos, "wrong number of arguments for " + e->name + "()");
      if (opcode == op::EVAL) {
        e_.OpU16(op::PUSHSYM, Sym("EVAL", e->pos));
        for (Expr* a : e->args) a ? Gen(a, true) : e_.Op(op::NIL);
        e_.OpU16(op::EVAL, static_cast<uint16_t>(e->args.size() - 1));
      } else {
        for (Expr* a : e->args) a ? Gen(a, true) : e_.Op(op::NIL);
        e_.Op(opcode);
        if (opcode == op::BREAK) return;  // leaves nothing: execution never goes on after it
      }
      if (!value) e_.Op(op::POP);
      return;
    }
    if (e->args.size() > 0xFFFF) Fail(e->pos, "too many arguments");
    return CallNamed(e->name, e->args, e->pos, value);
  }
  PushMacroText(e->a->name, e->pos);
  e_.Op(op::MACROSYMBOL);
  e_.Op(op::NIL);
  for (Expr* a : e->args) a ? Gen(a, true) : e_.Op(op::NIL);
  e_.OpU16(value ? op::FUNCTION : op::DO, static_cast<uint16_t>(e->args.size()));
}

// The message symbol of a send: PUSHSYM name, or the macro name's text and MACROSYMBOL.
void ProcGen::GenMessage(Expr* e, const std::string& name) {
  if (e->b) {
    std::string text = e->b->name;
    if (!name.empty() && name != e->name) text = "_" + text;  // setter of a macro message
    PushMacroText(text, e->pos);
    e_.Op(op::MACROSYMBOL);
  } else {
    e_.OpU16(op::PUSHSYM, Sym(name, e->pos));
  }
}

void ProcGen::GenReceiver(Expr* receiver, SourcePos pos) {
  if (receiver) return Gen(receiver, true);
  if (withDepth_ == 0 && !block_) Fail(pos, "a message without receiver outside WITH OBJECT");
  e_.Op(op::PUSHWITH);
}

void ProcGen::GenSend(Expr* e, bool value) {
  GenMessage(e, e->name);
  GenReceiver(e->a, e->pos);
  for (Expr* a : e->args) a ? Gen(a, true) : e_.Op(op::NIL);
  e_.OpU16(op::SEND, static_cast<uint16_t>(e->args.size()));
  if (!value) e_.Op(op::POP);
}

void ProcGen::GenBlock(Expr* e) {
  if (e->params.size() > 255) Fail(e->pos, "too many block parameters");
  BlockScope scope;
  scope.params = e->params;
  scope.parent = block_;
  block_ = &scope;
  // An error inside the block leaves through an exception: the enclosing scope comes back.
  struct Restore {
    BlockScope*& current;
    BlockScope* saved;
    ~Restore() { current = saved; }
  } restore{block_, scope.parent};
  size_t at = e_.OpenBlock();
  if (!e->params.empty()) e_.OpFrame(static_cast<uint8_t>(e->params.size()), 0);
  if (e->pos.line > 0) Line(e->pos);
  if (e->args.empty()) e_.Op(op::NIL);
  for (size_t i = 0; i < e->args.size(); ++i) {
    if (i > 0) e_.Op(op::POP);
    Gen(e->args[i], true);
  }
  e_.Op(op::ENDBLOCK);
  if (!e_.CloseBlock(at)) Fail(e->pos, "code block too large");
  if (scope.usesOuter) e_.Op(op::DETACHLOCALS);
}

static std::string SetterName(const std::string& name) {
  std::string setter = "_" + name;
  if (setter.size() > kMaxNameLength) setter.resize(kMaxNameLength);
  return setter;
}

void ProcGen::GenAssign(Expr* e, bool value) {
  Expr* target = e->a;
  while (target->kind == Ex::List) target = target->args[0];
  bool compound = e->op != Tok::Assign;
  if (target->kind == Ex::Send) {
    // obj:name := v sends _NAME with the value; the send's result is the expression's value.
    GenMessage(target, SetterName(target->name));
    GenReceiver(target->a, target->pos);
    if (compound) {
      GenMessage(target, target->name);
      GenReceiver(target->a, target->pos);
      e_.OpU16(op::SEND, 0);
    }
    Gen(e->b, true);
    if (compound) e_.Op(BinaryOpcode(e->op));
    e_.OpU16(op::SEND, 1);
    if (!value) e_.Op(op::POP);
    return;
  }
  if (compound) Gen(target, true);
  Gen(e->b, true);
  if (compound) e_.Op(BinaryOpcode(e->op));
  if (value) e_.Op(op::DUP);
  GenStore(target);
}

// Stores the value on top of the stack into `target` (an assignable expression).
void ProcGen::GenStore(Expr* target) {
  while (target->kind == Ex::List) target = target->args[0];
  switch (target->kind) {
    case Ex::Ident: return Store(Resolve(target->name, target->pos), target->pos);
    case Ex::Macro:
      PushMacroText(target->name, target->pos);
      e_.Op(op::MACROPOP);
      return;
    case Ex::MacroExpr:
      Gen(target->a, true);
      e_.Op(op::MACROPOP);
      return;
    case Ex::Index: {
      Gen(target->a, true);
      int64_t k;
      if (SmallIntLiteral(target->b, k) && k >= 0 && k <= 9999 && target->b->kind == Ex::Number) {
        e_.OpU16(op::ARRAYPUTK, static_cast<uint16_t>(k));
      } else {
        Gen(target->b, true);
        e_.Op(op::ARRAYPUT);
      }
      return;
    }
    case Ex::AliasField: return GenAliasStore(target);
    case Ex::Send: {  // the FOR variable or RECOVER USING target as a property
      Fail(target->pos, "a message send cannot receive this value");
    }
    default: Fail(target->pos, "the target is not a variable");
  }
}

void ProcGen::GenIncDec(Expr* e, bool value) {
  bool inc = e->kind == Ex::PreInc || e->kind == Ex::PostInc;
  bool post = e->kind == Ex::PostInc || e->kind == Ex::PostDec;
  Expr* target = e->a;
  while (target->kind == Ex::List) target = target->args[0];
  uint8_t opcode = inc ? op::INC : op::DEC;
  if (target->kind == Ex::Send) {
    if (post && value) {  // the old value, then the update
      GenMessage(target, target->name);
      GenReceiver(target->a, target->pos);
      e_.OpU16(op::SEND, 0);
    }
    GenMessage(target, SetterName(target->name));
    GenReceiver(target->a, target->pos);
    GenMessage(target, target->name);
    GenReceiver(target->a, target->pos);
    e_.OpU16(op::SEND, 0);
    e_.Op(opcode);
    e_.OpU16(op::SEND, 1);
    if (!value || post) e_.Op(op::POP);
    return;
  }
  Gen(target, true);
  if (post && value) e_.Op(op::DUP);
  e_.Op(opcode);
  if (!post && value) e_.Op(op::DUP);
  GenStore(target);
}

// ---------------------------------------------------------------------------------------------
// Aliases

namespace {

bool IsMemvarAlias(const std::string& n) { return n == "M" || n == "MEMV" || n == "MEMVA" || n == "MEMVAR"; }
bool IsFieldAlias(const std::string& n) {
  return n == "FIEL" || n == "FIELD" || n == "_FIE" || n == "_FIEL" || n == "_FIELD";
}

}  // namespace

// Pushes the work area of an alias expression's left side: an alias name, a number, an
// expression in parentheses or a macro name.
void ProcGen::GenAliasArea(Expr* area, SourcePos pos) {
  switch (area->kind) {
    case Ex::Ident: return e_.OpU16(op::PUSHALIAS, Sym(area->name, pos));
    case Ex::Number: return PushNumber(area);
    case Ex::Macro:
      PushMacroText(area->name, pos);
      e_.Op(op::MACROALIAS);
      return;
    default: return Gen(area, true);
  }
}

void ProcGen::GenAliasField(Expr* e) {
  Expr* area = e->a;
  Expr* field = e->b;
  if (field->kind == Ex::Macro) {
    GenAliasArea(area, e->pos);
    PushMacroText(field->name, e->pos);
    e_.Op(op::MACROPUSHALIASED);
    return;
  }
  if (area->kind == Ex::Ident && IsMemvarAlias(area->name)) return e_.OpU16(op::PUSHMEMVAR, Sym(field->name, e->pos));
  if (area->kind == Ex::Ident && IsFieldAlias(area->name)) return e_.OpU16(op::PUSHFIELD, Sym(field->name, e->pos));
  GenAliasArea(area, e->pos);
  if (area->kind == Ex::Ident || area->kind == Ex::Number) {
    e_.OpU16(op::PUSHALIASFIELD, Sym(field->name, e->pos));
  } else {
    PushString(field->name, false);
    e_.Op(op::MACROPUSHALIASED);
  }
}

void ProcGen::GenAliasStore(Expr* e) {
  Expr* area = e->a;
  Expr* field = e->b;
  if (field->kind != Ex::Macro) {
    if (area->kind == Ex::Ident && IsMemvarAlias(area->name)) return e_.OpU16(op::POPMEMVAR, Sym(field->name, e->pos));
    if (area->kind == Ex::Ident && IsFieldAlias(area->name)) return e_.OpU16(op::POPFIELD, Sym(field->name, e->pos));
  }
  GenAliasArea(area, e->pos);
  if (field->kind != Ex::Macro && (area->kind == Ex::Ident || area->kind == Ex::Number)) {
    e_.OpU16(op::POPALIASFIELD, Sym(field->name, e->pos));
  } else {
    if (field->kind == Ex::Macro) PushMacroText(field->name, e->pos);
    else PushString(field->name, false);
    e_.Op(op::MACROPOPALIASED);
  }
}

}  // namespace xb::xbc
