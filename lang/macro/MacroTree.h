// The expression tree of the macro compiler: node kinds, the node record, the arena the nodes
// of one compilation come from, and the parser that builds the tree from the tokens.
//
// A node's first byte is its kind (1-47, table below). Lists (arguments, elements, indexes,
// block parameters and bodies, parenthesised expressions) are chains through `next`, their
// length in `count`. Names and string characters are not copied: they point into the
// compiler's working text, which lives as long as the tree. Every node of a compilation is
// taken from its arena and the whole arena is released at once when the compilation ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lang/macro/MacroTokens.h"

namespace xb {

enum MacroNodeKind : uint8_t {
  kNodeNil = 1,
  kNodeZero = 2,
  kNodeOne = 3,
  kNodeWord = 4,         // integer 2-9999
  kNodeInt = 5,          // integer 10000-32767
  kNodeNumber = 6,       // other number: double, width, decimals
  kNodeEmptyString = 7,
  kNodeString = 8,       // text
  kNodeBlock = 9,        // a = parameter names (identifier nodes), b = body (count expressions)
  kNodeLogical = 10,     // integer 1 or 0
  kNodeArray = 11,       // a = elements
  kNodeIdent = 12,       // text; kNodeMacro when it contains "&", kNodeMacroPrefix for "& name"
  kNodeRef = 13,         // @name
  kNodeIndex = 14,       // a = base, b = indexes
  kNodeCall = 15,        // text = name, b = arguments; kNodeMacro: a macro-named function
  kNodeList = 16,        // a = expressions; kNodeMacro for &( ... )
  kNodeSend = 17,        // text = message, a = receiver, b = arguments; kNodeHasArgs
  kNodeAlias = 18,       // a = area part, b = field part (identifier or list)
  kNodeAssign = 21,      // 21-27: :=, +=, -=, *=, /=, %=, **=; a = target, b = value
  kNodePowerAssign = 27,
  kNodeOr = 28,          // 28-44 binary: a = left, b = right
  kNodeAnd = 29,
  kNodeNot = 30,         // a = operand
  kNodeEq = 31,
  kNodeExactEq = 32,
  kNodeLt = 33,
  kNodeGt = 34,
  kNodeLe = 35,
  kNodeGe = 36,
  kNodeNe = 37,
  kNodeIn = 38,
  kNodePlus = 39,
  kNodeMinus = 40,
  kNodeMult = 41,
  kNodeDiv = 42,
  kNodeMod = 43,
  kNodePower = 44,
  kNodeNegate = 45,      // a = operand
  kNodePreInc = 46,
  kNodePreDec = 47,
  kNodeKindLast = 47,
};

enum MacroNodeFlags : uint8_t {
  kNodeMacro = 1,        // identifier, call or list evaluated as a macro
  kNodeMacroPrefix = 2,  // an identifier written "& name": its macro text is "&" + name
  kNodeHasArgs = 4,      // a send written with parentheses
};

struct MacroNode {
  uint8_t kind;
  uint8_t flags;
  uint8_t width;     // kNodeNumber
  uint8_t decimals;  // kNodeNumber
  uint16_t count;    // length of the list in b (a for arrays, lists and block parameters)
  uint16_t length;   // characters of text
  const char* text;  // name, message or string characters
  union {
    double number;
    int32_t integer;  // kNodeWord, kNodeInt, kNodeLogical
  };
  MacroNode* a;
  MacroNode* b;
  MacroNode* next;   // next element of the list this node belongs to
};

// Nodes of one compilation: a first chunk inside the arena itself, further chunks from the
// memory manager, all released together.
class MacroArena {
 public:
  MacroArena() { first_.next = nullptr; }
  MacroArena(const MacroArena&) = delete;
  MacroArena& operator=(const MacroArena&) = delete;
  ~MacroArena();

  MacroNode* New(uint8_t kind);  // a zeroed node

 private:
  static constexpr size_t kChunkNodes = 48;
  struct Chunk {
    Chunk* next;
    MacroNode nodes[kChunkNodes];
  };
  Chunk first_;  // nodes are zeroed as they are taken
  Chunk* current_ = &first_;
  size_t used_ = 0;
};

// Parses the tokens (terminated by kTokEnd) twice: first to validate, then to build the
// tree from `arena`. Returns the top node, or null when the text does not compile at the
// parse level (grammar, the rules about .NOT. and unary operators, block parameters, alias
// left sides, the top-level kind, unconsumed tokens). `assignment` checks the top level as
// the target of an assignment instead of as a value.
MacroNode* MacroParse(const MacroToken* tokens, bool assignment, MacroArena& arena);

// Whether a top-level node of this kind yields a value the macro may produce.
bool MacroTopLevelKind(uint8_t kind);

}  // namespace xb
