// The macro parser: one recursive descent, run twice over the tokens. The first pass builds
// nothing and only answers node kinds, so a text that does not compile costs no node; the
// second pass builds the tree and cannot fail.
//
// Binary operators bind by class (assignments lowest, then .OR., .AND., comparisons, + -,
// * / %, **); equal classes associate to the left, assignments to the right. A .NOT. takes
// the whole expression after it; when that is an .OR./.AND. tree the .NOT. moves down onto
// the tree's leftmost operand, and the tree is merged into the operators before it by class
// (so "a = .NOT. b .AND. c" is "(a = .NOT. b) .AND. c").
#include <cstring>
#include <type_traits>

#include "lang/macro/MacroTree.h"
#include "lang/text/NumberText.h"
#include "vm/Memory.h"

namespace xb {

MacroArena::~MacroArena() {
  for (Chunk* c = first_.next; c;) {
    Chunk* next = c->next;
    MemFree(c);
    c = next;
  }
}

MacroNode* MacroArena::New(uint8_t kind) {
  if (used_ == kChunkNodes) {
    auto* chunk = static_cast<Chunk*>(MemAlloc(sizeof(Chunk)));
    chunk->next = nullptr;
    current_->next = chunk;
    current_ = chunk;
    used_ = 0;
  }
  MacroNode* n = &current_->nodes[used_++];
  *n = MacroNode{};
  n->kind = kind;
  return n;
}

bool MacroTopLevelKind(uint8_t kind) {
  return (kind >= kNodeNil && kind <= kNodeIdent) || (kind >= kNodeIndex && kind <= kNodeList) ||
         kind == kNodeAlias || (kind >= kNodeOr && kind <= kNodeNot) || (kind >= kNodeExactEq && kind <= kNodeNegate);
}

namespace {

bool IsLogicalTree(uint8_t kind) { return kind == kNodeOr || kind == kNodeAnd; }
bool IsAssignment(uint8_t kind) { return kind >= kNodeAssign && kind <= kNodePowerAssign; }

// Binding class of a binary node kind, lowest 1.
int Precedence(uint8_t kind) {
  if (IsAssignment(kind)) return 1;
  if (kind == kNodeOr) return 2;
  if (kind == kNodeAnd) return 3;
  if (kind <= kNodeIn) return 4;
  if (kind <= kNodeMinus) return 5;
  if (kind <= kNodeMod) return 6;
  return 7;
}

// The operators after which a .NOT. may follow.
bool AllowsNot(uint8_t token) {
  const uint8_t kind = static_cast<uint8_t>(token - kTokenToNode);
  return IsAssignment(kind) || IsLogicalTree(kind) || kind == kNodeEq;
}

// Number literals: the node kind and the value with its display width and decimals.
struct NumberLiteral {
  uint8_t kind;
  int32_t integer;
  double value;
  uint8_t width;
  uint8_t decimals;
};

uint8_t ClampByte(size_t v) { return static_cast<uint8_t>(v > 255 ? 255 : v); }

NumberLiteral ClassifyNumber(const MacroToken& t) {
  const char* point = static_cast<const char*>(std::memchr(t.text, '.', t.length));
  if (!point && t.length <= 5) {
    int32_t v = 0;
    for (uint16_t i = 0; i < t.length; ++i) v = v * 10 + (t.text[i] - '0');
    if (v == 0) return {kNodeZero, 0, 0, 0, 0};
    if (v == 1) return {kNodeOne, 1, 1, 0, 0};
    if (v <= 9999) return {kNodeWord, v, 0, 0, 0};
    if (v <= 32767) return {kNodeInt, v, 0, 0, 0};
  }
  NumberLiteral n{kNodeNumber, 0, TextToNum(t.text, t.length), 0, 0};  // the numeric scanner of VAL
  if (point) {
    const size_t before = static_cast<size_t>(point - t.text);
    const size_t after = t.length - before - 1;
    n.decimals = ClampByte(after);
    n.width = ClampByte((before > 10 ? before : 10) + after + 1);
  } else {
    n.width = ClampByte((t.length > 9 ? t.length : 9) + 1u);
  }
  return n;
}

template <bool Build>
class Parser {
 public:
  // The first pass answers node kinds (0 = failure), the second nodes (null = failure).
  using Ref = std::conditional_t<Build, MacroNode*, uint8_t>;

  Parser(const MacroToken* tokens, MacroArena* arena) : t_(tokens), arena_(arena) {}

  Ref Top(bool assignment) {
    Ref r = Expression(1);
    if (!r || Peek().kind != kTokEnd) return {};
    const uint8_t kind = KindOf(r);
    const bool ok = assignment ? (kind == kNodeIdent || kind == kNodeIndex || kind == kNodeList || kind == kNodeAlias)
                               : MacroTopLevelKind(kind);
    return ok ? r : Ref{};
  }

 private:
  // A list being built: the count in both passes, the chain in the second.
  struct List {
    Ref head{};
    MacroNode* tail = nullptr;
    uint16_t count = 0;
    void Add(Ref r) {
      if constexpr (Build) {
        if (tail) tail->next = r; else head = r;
        tail = r;
      }
      ++count;
    }
  };

  static uint8_t KindOf(Ref r) {
    if constexpr (Build) return r ? r->kind : 0;
    else return r;
  }

  Ref Node(uint8_t kind, Ref a = {}, Ref b = {}) {
    if constexpr (Build) {
      MacroNode* n = arena_->New(kind);
      n->a = a;
      n->b = b;
      return n;
    } else {
      return kind;
    }
  }

  // A node carrying the text of a token (a name or a string's characters).
  Ref Named(uint8_t kind, const MacroToken& t, uint8_t flags = 0, const Ref& b = {}, uint16_t count = 0) {
    Ref r = Node(kind, {}, b);
    if constexpr (Build) {
      r->text = t.text;
      r->length = t.length;
      r->flags = flags;
      r->count = count;
    }
    return r;
  }

  const MacroToken& Peek() const { return t_[pos_]; }
  bool Accept(uint8_t kind) {
    if (Peek().kind != kind) return false;
    ++pos_;
    return true;
  }

  Ref Expression(int minClass) {
    Ref left = Operand();
    while (left && IsBinaryToken(Peek().kind)) {
      const uint8_t token = Peek().kind;
      const uint8_t kind = static_cast<uint8_t>(token - kTokenToNode);
      const int cls = Precedence(kind);
      if (cls < minClass) break;
      ++pos_;
      if (Peek().kind == kTokNot && !AllowsNot(token)) return {};
      const int rightClass = IsAssignment(kind) ? cls : cls + 1;
      Ref right = Expression(rightClass);
      if (!right) return {};
      left = Combine(kind, left, right, rightClass);
    }
    return left;
  }

  // left <kind> right, where right may be the .OR./.AND. tree of a .NOT. that binds looser
  // than <kind>: then <kind> applies to the tree's leftmost operand instead.
  Ref Combine(uint8_t kind, Ref left, Ref right, int rightClass) {
    const uint8_t rightKind = KindOf(right);
    if (IsLogicalTree(rightKind) && Precedence(rightKind) < rightClass) {
      if constexpr (Build) right->a = Combine(kind, left, right->a, rightClass);
      return right;
    }
    return Node(kind, left, right);
  }

  // .NOT. over an .OR./.AND. tree applies to its leftmost operand.
  Ref PushDownNot(Ref inner) {
    if (!IsLogicalTree(KindOf(inner))) return Node(kNodeNot, inner);
    if constexpr (Build) {
      MacroNode* n = inner;
      while (IsLogicalTree(n->a->kind)) n = n->a;
      n->a = Node(kNodeNot, n->a);
    }
    return inner;
  }

  Ref Operand() {
    switch (Peek().kind) {
      case kTokNot: {
        ++pos_;
        Ref inner = Expression(1);
        return inner ? PushDownNot(inner) : Ref{};
      }
      case kTokMinus:
      case kTokPlus: {
        const bool minus = Peek().kind == kTokMinus;
        ++pos_;
        if (Peek().kind == kTokNot) return {};
        Ref operand = Operand();
        if (!operand || !minus) return operand;
        return Node(kNodeNegate, operand);
      }
      case kTokInc:
      case kTokDec: {
        const uint8_t kind = Peek().kind == kTokInc ? kNodePreInc : kNodePreDec;
        ++pos_;
        const uint8_t next = Peek().kind;
        if (next == kTokNot || next == kTokPlus || next == kTokMinus) return {};
        Ref operand = Operand();
        if (!operand || IsAssignment(KindOf(operand))) return {};
        return Node(kind, operand);
      }
      default: {
        Ref primary = Primary();
        return primary ? Postfix(primary) : Ref{};
      }
    }
  }

  Ref Primary() {
    const MacroToken& t = Peek();
    switch (t.kind) {
      case kTokNil: ++pos_; return Node(kNodeNil);
      case kTokNumber: {
        ++pos_;
        const NumberLiteral n = ClassifyNumber(t);
        Ref r = Node(n.kind);
        if constexpr (Build) {
          if (n.kind == kNodeNumber) r->number = n.value; else r->integer = n.integer;
          r->width = n.width;
          r->decimals = n.decimals;
        }
        return r;
      }
      case kTokString: {
        ++pos_;
        if (t.length == 2) return Node(kNodeEmptyString);
        Ref r = Node(kNodeString);
        if constexpr (Build) {
          r->text = t.text + 1;
          r->length = static_cast<uint16_t>(t.length - 2);
        }
        return r;
      }
      case kTokTrue:
      case kTokFalse: {
        ++pos_;
        Ref r = Node(kNodeLogical);
        if constexpr (Build) r->integer = t.kind == kTokTrue;
        return r;
      }
      case kTokIdent: ++pos_; return NameOrCall(t, t.macroFlag ? kNodeMacro : 0);
      case kTokMacro: {
        ++pos_;
        const MacroToken& name = Peek();
        if (name.kind == kTokLParen) {
          Ref list = ParenList();
          if constexpr (Build) {
            if (list) list->flags |= kNodeMacro;
          }
          return list;
        }
        if (name.kind != kTokIdent && name.kind != kTokNil) return {};
        ++pos_;
        return NameOrCall(name, kNodeMacro | kNodeMacroPrefix);
      }
      case kTokLParen: return ParenList();
      case kTokLBrace: return t_[pos_ + 1].kind == kTokBar ? Block() : Array();
      default: return {};
    }
  }

  Ref NameOrCall(const MacroToken& name, uint8_t flags) {
    if (Peek().kind != kTokLParen) return Named(kNodeIdent, name, flags);
    List args;
    if (!Arguments(args)) return {};
    return Named(kNodeCall, name, flags & kNodeMacro, args.head, args.count);
  }

  // expression {, expression} up to `close`
  bool ExpressionList(List& items, uint8_t close) {
    do {
      Ref e = Expression(1);
      if (!e) return false;
      items.Add(e);
    } while (Accept(kTokComma));
    return Accept(close);
  }

  // ( expression {, expression} )
  Ref ParenList() {
    List items;
    if (!Accept(kTokLParen) || !ExpressionList(items, kTokRParen)) return {};
    return ListNode(kNodeList, items);
  }

  Ref ListNode(uint8_t kind, const List& items) {
    Ref r = Node(kind, items.head);
    if constexpr (Build) r->count = items.count;
    return r;
  }

  // Elements up to `close`, any of them empty (NIL): "a,,b", a trailing comma.
  template <typename Element>
  bool Elements(uint8_t close, List& items, Element element) {
    if (Accept(close)) return true;
    for (;;) {
      const uint8_t k = Peek().kind;
      Ref e = (k == kTokComma || k == close) ? Node(kNodeNil) : element();
      if (!e) return false;
      items.Add(e);
      if (Accept(kTokComma)) continue;
      return Accept(close);
    }
  }

  bool Arguments(List& args) {
    if (!Accept(kTokLParen)) return false;
    return Elements(kTokRParen, args, [this]() -> Ref {
      if (!Accept(kTokAt)) return Expression(1);
      const MacroToken& name = Peek();
      if (name.kind != kTokIdent || name.macroFlag) return {};
      ++pos_;
      return Named(kNodeRef, name);
    });
  }

  Ref Array() {
    ++pos_;
    List elements;
    if (!Elements(kTokRBrace, elements, [this] { return Expression(1); })) return {};
    return ListNode(kNodeArray, elements);
  }

  static bool SameName(const MacroToken& x, const MacroToken& y) {
    return x.length == y.length && std::memcmp(x.text, y.text, x.length) == 0;
  }

  // { | [name {, name}] | expression {, expression} }
  Ref Block() {
    pos_ += 2;
    List params;
    const int firstParam = pos_;
    if (Peek().kind != kTokBar) {
      for (;;) {
        const MacroToken& name = Peek();
        if (name.kind != kTokIdent || name.macroFlag) return {};
        for (int i = firstParam; i < pos_; i += 2)
          if (SameName(t_[i], name)) return {};
        ++pos_;
        params.Add(Named(kNodeIdent, name));
        if (!Accept(kTokComma)) break;
      }
    }
    List body;
    if (!Accept(kTokBar) || !ExpressionList(body, kTokRBrace)) return {};
    Ref r = Node(kNodeBlock, params.head, body.head);
    if constexpr (Build) r->count = body.count;
    return r;
  }

  Ref Postfix(Ref base) {
    for (;;) {
      switch (Peek().kind) {
        case kTokIndex: {
          ++pos_;
          List indexes;
          if (!ExpressionList(indexes, kTokRBracket)) return {};
          base = Node(kNodeIndex, base, indexes.head);
          if constexpr (Build) base->count = indexes.count;
          break;
        }
        case kTokColon: {
          ++pos_;
          const MacroToken& name = Peek();
          if (name.kind != kTokIdent) return {};
          ++pos_;
          List args;
          const bool hasArgs = Peek().kind == kTokLParen;
          if (hasArgs && !Arguments(args)) return {};
          Ref send = Named(kNodeSend, name, static_cast<uint8_t>((name.macroFlag ? kNodeMacro : 0) | (hasArgs ? kNodeHasArgs : 0)),
                           args.head, args.count);
          if constexpr (Build) send->a = base;
          base = send;
          break;
        }
        case kTokAlias: {
          switch (KindOf(base)) {
            case kNodeNil: case kNodeEmptyString: case kNodeString: case kNodeLogical: case kNodeBlock:
            case kNodeArray: case kNodeInt: case kNodeNumber: case kNodeCall:
              return {};
            default: break;
          }
          ++pos_;
          Ref field = AliasField();
          if (!field) return {};
          base = Node(kNodeAlias, base, field);
          break;
        }
        default: return base;
      }
    }
  }

  // The part after "->": a name, a parenthesised list, or a macro name.
  Ref AliasField() {
    const MacroToken& t = Peek();
    if (t.kind == kTokIdent) {
      ++pos_;
      return Named(kNodeIdent, t, t.macroFlag ? kNodeMacro : 0);
    }
    if (t.kind == kTokLParen) return ParenList();
    if (!Accept(kTokMacro)) return {};
    const MacroToken& name = Peek();
    if (name.kind != kTokIdent && name.kind != kTokNil) return {};
    ++pos_;
    return Named(kNodeIdent, name, kNodeMacro | kNodeMacroPrefix);
  }

  const MacroToken* t_;
  MacroArena* arena_;
  int pos_ = 0;
};

}  // namespace

MacroNode* MacroParse(const MacroToken* tokens, bool assignment, MacroArena& arena) {
  if (!Parser<false>(tokens, nullptr).Top(assignment)) return nullptr;
  return Parser<true>(tokens, &arena).Top(assignment);
}

}  // namespace xb
