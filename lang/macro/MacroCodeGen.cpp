// PushExpression: a walk over the macro expression tree that appends every node's operands
// first and then its opcode. Names become Symbol-pointer operands of the Symbol SymbolFind
// gives; jumps and block lengths are patched once the enclosed code exists.
#include "lang/macro/MacroCodeGen.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "vm/BuiltinNames.h"
#include "vm/Hooks.h"
#include "vm/Memory.h"
#include "vm/Module.h"
#include "vm/Opcodes.h"
#include "vm/SymbolTable.h"

namespace xb {

// ---- the buffer -----------------------------------------------------------------------------

namespace {
constexpr size_t kMaxPcode = 0xFFFF;
}

MacroPcode::~MacroPcode() { MemFree(data_); }

bool MacroPcode::Reserve(size_t n) {
  if (overflow_ || length_ + n > kMaxPcode) {
    overflow_ = true;
    return false;
  }
  if (length_ + n > capacity_) {
    size_t capacity = capacity_ ? capacity_ * 2 : 64;
    while (capacity < length_ + n) capacity *= 2;
    data_ = static_cast<uint8_t*>(data_ ? MemRealloc(data_, capacity) : MemAlloc(capacity));
    capacity_ = capacity;
  }
  return true;
}

void MacroPcode::Byte(uint8_t b) {
  if (Reserve(1)) data_[length_++] = b;
}

void MacroPcode::U16(uint16_t v) {
  const uint8_t bytes[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  Bytes(bytes, 2);
}

void MacroPcode::Bytes(const void* p, size_t n) {
  if (!Reserve(n)) return;
  std::memcpy(data_ + length_, p, n);
  length_ += n;
}

void MacroPcode::SymbolOperand(uint8_t opcode, Symbol* symbol) {
  Byte(opcode);
  Bytes(&symbol, sizeof symbol);
}

void MacroPcode::PatchU16(size_t at, uint16_t v) {
  if (overflow_) return;
  data_[at] = static_cast<uint8_t>(v);
  data_[at + 1] = static_cast<uint8_t>(v >> 8);
}

uint8_t* MacroPcode::Release(uint16_t* length) {
  if (overflow_) return nullptr;
  uint8_t* p = data_;
  *length = static_cast<uint16_t>(length_);
  data_ = nullptr;
  length_ = capacity_ = 0;
  return p;
}

// ---- code generation ------------------------------------------------------------------------

namespace {

using Text = std::string_view;

Text NameOf(const MacroNode* n) { return Text(n->text, n->length); }

bool IsMemvarAlias(Text n) { return n == "M" || n == "MEMV" || n == "MEMVA" || n == "MEMVAR"; }
bool IsFieldAlias(Text n) { return n == "FIEL" || n == "FIELD" || n == "_FIE" || n == "_FIEL" || n == "_FIELD"; }
// Store targets accept the full names only.
bool IsMemvarStoreAlias(Text n) { return n == "M" || n == "MEMVAR"; }
bool IsFieldStoreAlias(Text n) { return n == "FIELD" || n == "_FIELD"; }

bool IsConstantIndex(const MacroNode* n) { return n->kind == kNodeZero || n->kind == kNodeOne || n->kind == kNodeWord; }
uint16_t ConstantValue(const MacroNode* n) { return static_cast<uint16_t>(n->kind == kNodeZero ? 0 : n->integer); }
bool IsPlainIdent(const MacroNode* n) { return n->kind == kNodeIdent && !(n->flags & kNodeMacro); }

uint8_t BinaryOpcode(uint8_t kind) {
  switch (kind) {
    case kNodeOr: return op::OR;
    case kNodeAnd: return op::AND;
    case kNodeEq: return op::EQ;
    case kNodeExactEq: return op::EXACTEQ;
    case kNodeLt: return op::LT;
    case kNodeGt: return op::GT;
    case kNodeLe: return op::LE;
    case kNodeGe: return op::GE;
    case kNodeNe: return op::NE;
    case kNodeIn: return op::INSTR;
    case kNodePlus: return op::PLUS;
    case kNodeMinus: return op::MINUS;
    case kNodeMult: return op::MULT;
    case kNodeDiv: return op::DIV;
    case kNodeMod: return op::MODULUS;
    default: return op::POWER;
  }
}

class CodeGen {
 public:
  explicit CodeGen(MacroPcode& out) : out_(out) {}

  // The value of n on the stack; `used` false: nothing left (calls become DO, other values
  // are popped).
  bool Value(const MacroNode* n, bool used) {
    if (n->kind == kNodeCall) return Call(n, used);
    if (n->kind >= kNodeAssign && n->kind <= kNodePowerAssign) return Assign(n, used);
    if (!(n->kind == kNodeSend ? Send(n) : Operand(n))) return false;
    if (!used) out_.Byte(op::POP);
    return true;
  }

  // Stores the value on top of the stack into the target n.
  bool Store(const MacroNode* n) {
    switch (n->kind) {
      case kNodeIdent: return Variable(n, op::MACROPOP, op::POPLOCAL, op::POPMEMVAR_P);
      case kNodeIndex: {
        if (!Value(n->a, true)) return false;
        const MacroNode* last = n->b;
        for (; last->next; last = last->next)
          if (!Index(last, op::ARRAYGETK, op::ARRAYGET)) return false;
        return Index(last, op::ARRAYPUTK, op::ARRAYPUT);
      }
      case kNodeList:
        if (n->flags & kNodeMacro) {
          if (!List(n, true)) return false;
          out_.Byte(op::MACROPOP);
          return true;
        }
        return n->count == 1 && Store(n->a);
      case kNodeAlias: return AliasStore(n);
      default: return false;
    }
  }

 private:
  // Block parameters of the enclosing blocks, innermost first.
  struct Scope {
    const MacroNode* params;
    const Scope* outer;
  };

  // The number of a parameter of the innermost block, 0 for any other name, -1 for a
  // parameter of an outer block (a block cannot reach those).
  int Parameter(const MacroNode* name) const {
    if (!scope_) return 0;
    int k = 1;
    for (const MacroNode* p = scope_->params; p; p = p->next, ++k)
      if (NameOf(p) == NameOf(name)) return k;
    for (const Scope* s = scope_->outer; s; s = s->outer)
      for (const MacroNode* p = s->params; p; p = p->next)
        if (NameOf(p) == NameOf(name)) return -1;
    return 0;
  }

  // A name read, stored or passed by reference: a macro name by its text, a parameter of the
  // innermost block by number, anything else by Symbol.
  bool Variable(const MacroNode* n, uint8_t macro, uint8_t local, uint8_t symbol) {
    if (n->flags & kNodeMacro) {
      MacroText(n);
      out_.Byte(macro);
      return true;
    }
    const int param = Parameter(n);
    if (param < 0) return false;
    return param ? OpU16(local, param) : Sym(symbol, NameOf(n));
  }

  bool Sym(uint8_t opcode, Text name, const char* lead = "") {
    char key[kMaxNameLength + 1];
    size_t n = 0;
    for (const char* p = lead; *p && n < kMaxNameLength; ++p) key[n++] = *p;
    for (size_t i = 0; i < name.size() && n < kMaxNameLength; ++i) key[n++] = name[i];
    key[n] = 0;
    out_.SymbolOperand(opcode, SymbolFind(key));
    return true;
  }

  bool OpU16(uint8_t opcode, int number) {
    out_.Byte(opcode);
    out_.U16(static_cast<uint16_t>(number));
    return true;
  }

  // PUSHSTR pieces of at most 255 characters joined by PLUS; NULLSTR for "".
  void Pieces(const char* text, size_t n) {
    if (n == 0) {
      out_.Byte(op::NULLSTR);
      return;
    }
    for (size_t at = 0; at < n; at += 255) {
      const size_t piece = n - at < 255 ? n - at : 255;
      out_.Byte(op::PUSHSTR);
      out_.Byte(static_cast<uint8_t>(piece));
      out_.Bytes(text + at, piece);
      out_.Byte(0);
      if (at > 0) out_.Byte(op::PLUS);
    }
  }

  // Pieces after pieces already pushed: joined to them with PLUS.
  void MorePieces(const char* text, size_t n) {
    Pieces(text, n);
    out_.Byte(op::PLUS);
  }

  // The text of a macro name as a string, with a `lead` ("_" for a setter) and the "&" of a
  // name written "& name".
  void MacroText(const MacroNode* n, const char* lead = "") {
    const size_t leadLength = std::strlen(lead);
    bool first = true;
    auto piece = [&](const char* text, size_t length) {
      if (first) Pieces(text, length); else MorePieces(text, length);
      first = false;
    };
    if (leadLength) piece(lead, leadLength);
    if (n->flags & kNodeMacroPrefix) piece("&", 1);
    piece(n->text, n->length);
  }

  bool Operand(const MacroNode* n) {
    switch (n->kind) {
      case kNodeNil: out_.Byte(op::NIL); return true;
      case kNodeZero: out_.Byte(op::ZERO); return true;
      case kNodeOne: out_.Byte(op::ONE); return true;
      case kNodeWord: return OpU16(op::PUSHWORD, n->integer);
      case kNodeInt: return OpU16(op::PUSHINT, n->integer);
      case kNodeNumber:
        out_.Byte(op::PUSHDBL);
        out_.Byte(n->width);
        out_.Byte(n->decimals);
        out_.Bytes(&n->number, 8);
        return true;
      case kNodeEmptyString: out_.Byte(op::NULLSTR); return true;
      case kNodeString:
        Pieces(n->text, n->length);
        if (std::memchr(n->text, '&', n->length)) out_.Byte(op::MACROTEXT);
        return true;
      case kNodeBlock: return Block(n);
      case kNodeLogical: out_.Byte(n->integer ? op::TRUE : op::FALSE); return true;
      case kNodeArray: {
        for (const MacroNode* e = n->a; e; e = e->next)
          if (!Value(e, true)) return false;
        return OpU16(op::ARRAYGEN, n->count);
      }
      case kNodeIdent: return Variable(n, op::MACROPUSH, op::PUSHLOCAL, op::PUSHVAR_P);
      case kNodeRef: return Variable(n, 0, op::PUSHLOCALREF, op::PUSHMEMVARREF_P);
      case kNodeIndex: {
        if (!Value(n->a, true)) return false;
        for (const MacroNode* i = n->b; i; i = i->next)
          if (!Index(i, op::ARRAYGETK, op::ARRAYGET)) return false;
        return true;
      }
      case kNodeList:
        if (!List(n, true)) return false;
        if (n->flags & kNodeMacro) out_.Byte(op::MACROPUSH);
        return true;
      case kNodeAlias: return AliasValue(n);
      case kNodeOr: case kNodeAnd: case kNodeEq: case kNodeExactEq: case kNodeLt: case kNodeGt:
      case kNodeLe: case kNodeGe: case kNodeNe: case kNodeIn: case kNodePlus: case kNodeMinus:
      case kNodeMult: case kNodeDiv: case kNodeMod: case kNodePower:
        if (!Value(n->a, true) || !Value(n->b, true)) return false;
        out_.Byte(BinaryOpcode(n->kind));
        return true;
      case kNodeNot:
      case kNodeNegate:
        if (!Value(n->a, true)) return false;
        out_.Byte(n->kind == kNodeNot ? op::NOT : op::NEGATE);
        return true;
      case kNodePreInc:
      case kNodePreDec:
      case 19:
      case 20:
        return false;  // these compile to nothing: the text does not compile
      default: {
        char text[48];
        std::snprintf(text, sizeof text, "PushExpression() de tipo: %ld", static_cast<long>(n->kind));
        ErrorOutText(text);
        return false;
      }
    }
  }

  // One index read (or the last index of a store): a constant 0-9999 as the operand of the
  // `constant` form, any other expression on the stack for the `general` form.
  bool Index(const MacroNode* i, uint8_t constant, uint8_t general) {
    if (IsConstantIndex(i)) return OpU16(constant, ConstantValue(i));
    if (!Value(i, true)) return false;
    out_.Byte(general);
    return true;
  }

  // The expressions of a parenthesised list, all but the last discarded.
  bool List(const MacroNode* n, bool used) {
    for (const MacroNode* e = n->a; e; e = e->next)
      if (!Value(e, e->next ? false : used)) return false;
    return true;
  }

  bool Arguments(const MacroNode* call) {
    for (const MacroNode* a = call->b; a; a = a->next)
      if (!Value(a, true)) return false;
    return true;
  }

  bool Block(const MacroNode* n) {
    out_.Byte(op::PUSHBLOCK);
    const size_t lengthAt = out_.Size();
    out_.U16(0);
    uint8_t params = 0;
    for (const MacroNode* p = n->a; p; p = p->next) ++params;
    if (params) {
      out_.Byte(op::FRAME);
      out_.Byte(params);
      out_.Byte(0);
    }
    Scope scope{n->a, scope_};
    scope_ = &scope;
    bool ok = true;
    for (const MacroNode* e = n->b; e && ok; e = e->next) ok = Value(e, e->next == nullptr);
    scope_ = scope.outer;
    if (!ok) return false;
    out_.Byte(op::ENDBLOCK);
    out_.PatchU16(lengthAt, static_cast<uint16_t>(out_.Size() - lengthAt - 2));
    return true;
  }

  bool Call(const MacroNode* n, bool used) {
    const uint8_t call = used ? op::FUNCTION : op::DO;
    if (n->flags & kNodeMacro) {  // a macro-named function
      MacroText(n);
      out_.Byte(op::MACROSYMBOL);
      out_.Byte(op::NIL);
      if (!Arguments(n)) return false;
      return OpU16(call, n->count);
    }
    const Text name = NameOf(n);
    if ((name == "IIF" || name == "IF") && n->count == 3) return Conditional(n, used);
    if (const BuiltinName* b = FindBuiltinName(name)) {
      if (!BuiltinAccepts(*b, n->count)) return false;
      if (const uint8_t opcode = BuiltinOpcode(*b, n->count)) {
        if (opcode == op::EVAL) Sym(op::PUSHSYM_P, "EVAL");  // the frame's symbol Item
        if (!Arguments(n)) return false;
        out_.Byte(opcode);
        if (opcode == op::EVAL) out_.U16(static_cast<uint16_t>(n->count - 1));
        if (!used) out_.Byte(op::POP);
        return true;
      }
    }
    Sym(op::PUSHFUNCSYM_P, name == "_GET_" ? Text("__GET") : name);
    if (!Arguments(n)) return false;
    return OpU16(call, n->count);
  }

  // IIF(c, a, b): c, JUMPFALSE to b, a, JUMP past b, b.
  bool Conditional(const MacroNode* n, bool used) {
    const MacroNode* c = n->b;
    if (!Value(c, true)) return false;
    const size_t toElse = Jump(op::JUMPFALSE);
    if (!Value(c->next, true)) return false;
    const size_t toEnd = Jump(op::JUMP);
    if (!Land(toElse) || !Value(c->next->next, true) || !Land(toEnd)) return false;
    if (!used) out_.Byte(op::POP);
    return true;
  }

  size_t Jump(uint8_t opcode) {
    out_.Byte(opcode);
    const size_t at = out_.Size();
    out_.U16(0);
    return at;
  }

  // Points the jump whose offset is at `at` here.
  bool Land(size_t at) {
    const size_t distance = out_.Size() - (at + 2);
    if (distance > 0x7FFF) return false;
    out_.PatchU16(at, static_cast<uint16_t>(distance));
    return true;
  }

  // The message symbol of a send (its setter with lead "_").
  void Message(const MacroNode* send, const char* lead) {
    if (send->flags & kNodeMacro) {
      MacroText(send, lead);
      out_.Byte(op::MACROSYMBOL);
    } else {
      Sym(op::PUSHSYM_P, NameOf(send), lead);
    }
  }

  bool Send(const MacroNode* n) {
    Message(n, "");
    if (!Value(n->a, true) || !Arguments(n)) return false;
    return OpU16(op::SEND, n->count);
  }

  bool Assign(const MacroNode* n, bool used) {
    const MacroNode* target = n->a;
    const bool compound = n->kind != kNodeAssign;
    const uint8_t opcode = BinaryOpcode(static_cast<uint8_t>(n->kind + (kNodePlus - kNodeAssign - 1)));
    if (target->kind == kNodeSend) {  // obj:name := v sends _name with v
      if (target->flags & kNodeHasArgs) return false;
      Message(target, "_");
      if (!Value(target->a, true)) return false;
      if (compound && !Send(target)) return false;
      if (!Value(n->b, true)) return false;
      if (compound) out_.Byte(opcode);
      OpU16(op::SEND, 1);
    } else {
      if (compound && !Value(target, true)) return false;
      if (!Value(n->b, true)) return false;
      if (compound) out_.Byte(opcode);
      out_.Byte(op::DUP);
      if (!Store(target)) return false;
    }
    if (!used) out_.Byte(op::POP);
    return true;
  }

  // ---- alias expressions --------------------------------------------------------------------

  // Pushes the area part of an alias expression: an area name, a number, a parenthesised
  // expression or a macro name.
  bool AliasArea(const MacroNode* area) {
    if (area->kind == kNodeIdent) {
      if (!(area->flags & kNodeMacro)) return Sym(op::PUSHALIAS_P, NameOf(area));
      MacroText(area);
      out_.Byte(op::MACROALIAS);
      return true;
    }
    if (IsConstantIndex(area) || (area->kind == kNodeList && !(area->flags & kNodeMacro))) return Value(area, true);
    return false;
  }

  // The instructions of one direction of alias access.
  struct AliasForms {
    uint8_t memvar;      // M->name
    uint8_t field;       // FIELD->name
    uint8_t aliasField;  // area->name with the area on the stack
    uint8_t named;       // the field named at run time: MACROPUSHALIASED / MACROPOPALIASED
    bool (*isMemvarAlias)(Text);
    bool (*isFieldAlias)(Text);
    bool macroAreaNamed;  // after a macro area name the field is named at run time as well
  };
  static constexpr AliasForms kAliasRead{op::PUSHMEMVAR_P, op::PUSHFIELD_P, op::PUSHALIASFIELD_P, op::MACROPUSHALIASED,
                                         &IsMemvarAlias, &IsFieldAlias, true};
  static constexpr AliasForms kAliasStore{op::POPMEMVAR_P, op::POPFIELD_P, op::POPALIASFIELD_P, op::MACROPOPALIASED,
                                          &IsMemvarStoreAlias, &IsFieldStoreAlias, false};

  // area->field for a field part that is a name.
  bool Alias(const MacroNode* area, const MacroNode* field, const AliasForms& forms) {
    if (field->flags & kNodeMacro) {
      if (!AliasArea(area)) return false;
      MacroText(field);
      out_.Byte(forms.named);
      return true;
    }
    if (IsPlainIdent(area)) {
      if (forms.isMemvarAlias(NameOf(area))) return Sym(forms.memvar, NameOf(field));
      if (forms.isFieldAlias(NameOf(area))) return Sym(forms.field, NameOf(field));
    }
    if (!AliasArea(area)) return false;
    if (area->kind == kNodeList || (forms.macroAreaNamed && area->kind == kNodeIdent && (area->flags & kNodeMacro))) {
      Pieces(field->text, field->length);
      out_.Byte(forms.named);
      return true;
    }
    return Sym(forms.aliasField, NameOf(field));
  }

  bool AliasValue(const MacroNode* n) {
    if (n->b->kind != kNodeList) return Alias(n->a, n->b, kAliasRead);
    // area->( list ) runs the list in that area
    if (!AliasArea(n->a)) return false;
    out_.Byte(op::ALIASPUSH);
    if (!List(n->b, true)) return false;
    out_.Byte(op::ALIASPOP);
    return true;
  }

  bool AliasStore(const MacroNode* n) {
    const MacroNode* area = n->a;
    while (area->kind == kNodeAlias) area = area->b;  // nested alias expressions: the innermost area
    return n->b->kind != kNodeList && Alias(area, n->b, kAliasStore);
  }

  MacroPcode& out_;
  const Scope* scope_ = nullptr;
};

}  // namespace

int PushExpression(MacroPcode& buffer, const MacroNode* node, bool assignment) {
  CodeGen gen(buffer);
  if (!(assignment ? gen.Store(node) : gen.Value(node, true))) return 1;
  buffer.Byte(op::ENDPROC);
  return buffer.Overflowed() ? 1 : 0;
}

}  // namespace xb
