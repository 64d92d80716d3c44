// Building the side tables of quickened pcode (Quicken.h).
#include "vm/Quicken.h"

#include "vm/Memory.h"
#include "vm/Opcodes.h"
#include "vm/Pcode.h"

namespace xb {
namespace {

QuickCode* allTables = nullptr;

// Bytes of the instruction at `pos` as the interpreter advances over it, or 0 when it does not
// fit in the pcode. A block literal counts as its opcode and length only: its body follows as
// instructions of their own.
uint32_t InstructionSize(const uint8_t* pcode, uint32_t pos, uint32_t length) {
  const uint8_t opcode = pcode[pos];
  const OpcodeInfo& info = OpcodeInfoOf(opcode);
  if (!info.mnemonic) return 1;  // invalid: ends the program when run
  const uint32_t room = length - pos;
  if (opcode == op::PUSHBLOCK) return room >= 3 ? 3 : 0;
  if (info.operand == Operand::String && room < 2) return 0;
  const uint32_t size = 1 + OperandLength(pcode + pos);
  return size <= room ? size : 0;
}

// Marks the first byte of every instruction in `starts`; false when an instruction runs past
// the end.
bool FindInstructions(const uint8_t* pcode, uint32_t length, uint8_t* starts) {
  for (uint32_t pos = 0; pos < length;) {
    const uint32_t size = InstructionSize(pcode, pos, length);
    if (size == 0) return false;
    starts[pos] = 1;
    pos += size;
  }
  return true;
}

bool IsStart(const uint8_t* starts, uint32_t length, int64_t pos) { return pos >= 0 && pos < length && starts[pos]; }

// Every jump, recovery address and block end lands on an instruction, and the last instruction
// never falls through past the end: the loop can then never reach a byte without an entry.
bool ControlStaysInside(const uint8_t* pcode, uint32_t length, const uint8_t* starts) {
  uint32_t last = 0;
  for (uint32_t pos = 0; pos < length; ++pos) {
    if (!starts[pos]) continue;
    last = pos;
    const uint8_t opcode = pcode[pos];
    const OpcodeInfo& info = OpcodeInfoOf(opcode);
    if (!info.mnemonic) continue;
    int64_t target = -1;
    if (info.operand == Operand::Jump) target = int64_t(pos) + 3 + ReadI16(pcode + pos + 1);
    else if (info.operand == Operand::Forward) target = int64_t(pos) + 3 + ReadU16(pcode + pos + 1);
    else if (opcode == op::PUSHBLOCK) target = int64_t(pos) + 3 + ReadU16(pcode + pos + 1);
    else continue;
    if (!IsStart(starts, length, target)) return false;
  }
  const uint8_t end = pcode[last];
  return end == op::ENDPROC || end == op::ENDBLOCK || end == op::JUMP;
}

// The instructions of the pcode, seen by the matcher of fused forms.
struct Code {
  const uint8_t* pcode;
  uint32_t length;
  const uint8_t* starts;

  // The opcode of the instruction at pos, or an invalid byte beyond the end.
  uint8_t At(uint32_t pos) const { return pos < length && starts[pos] ? pcode[pos] : 0xFF; }
  uint16_t U16(uint32_t pos) const { return ReadU16(pcode + pos); }
  int64_t JumpTarget(uint32_t pos) const { return int64_t(pos) + 3 + ReadI16(pcode + pos + 1); }
  bool EndsAt(int64_t pos) const {
    const uint8_t end = At(static_cast<uint32_t>(pos));
    return end == op::ENDPROC || end == op::ENDBLOCK;
  }
};

// How the second operand of a fused form is pushed, or kSecondOperands when it is not one.
uint16_t SecondOperandAt(const Code& code, uint32_t pos) {
  switch (code.At(pos)) {
    case op::PUSHLOCAL:
      if (code.At(pos + 3) == op::LEN) return kSecondLength;
      if (code.At(pos + 3) == op::PUSHLOCAL && code.At(pos + 6) == op::ARRAYGET) return kSecondElement;
      return kSecondLocal;
    case op::ZERO:
    case op::ONE: return kSecondK1;
    case op::PUSHINT:
    case op::PUSHWORD: return kSecondK3;
    case op::PUSHDBL: return kSecondK11;
    default: return kSecondOperands;
  }
}

constexpr uint32_t kSecondSize[kSecondOperands] = {3, 1, 3, 11, 4, 7};

uint16_t RelationIndex(uint8_t opcode) {
  switch (opcode) {
    case op::LT: return 0;
    case op::LE: return 1;
    case op::GT: return 2;
    case op::GE: return 3;
    case op::EQ: return 4;
    case op::EXACTEQ: return 5;
    case op::NE: return 6;
    default: return 0xFFFF;
  }
}

// The fused form starting with PUSHLOCAL at pos, or 0.
uint16_t MatchLocalForm(const Code& code, uint32_t pos) {
  const uint16_t a = code.U16(pos + 1);
  const uint32_t second = pos + 3;
  const uint8_t following = code.At(second);
  if (following == op::INC || following == op::DEC) {
    const bool step = code.At(second + 1) == op::POPLOCAL && code.U16(second + 2) == a && code.At(second + 4) == op::JUMP;
    if (!step) return 0;
    return following == op::INC ? kForm_STEP_INC : kForm_STEP_DEC;
  }
  if (following == op::POPRETVAL) {
    const uint32_t end = second + 1;
    const bool returns = code.EndsAt(end) || (code.At(end) == op::JUMP && code.EndsAt(code.JumpTarget(end)));
    return returns ? kForm_RETURNLOCAL : 0;
  }
  if (following == op::PUSHLOCAL && code.At(second + 3) == op::AADD && code.At(second + 4) == op::POP) return kForm_APPEND;
  const uint16_t kind = SecondOperandAt(code, second);
  if (kind == kSecondOperands) return 0;
  const uint32_t third = second + kSecondSize[kind];
  const uint8_t operation = code.At(third);
  if (const uint16_t relation = RelationIndex(operation); relation != 0xFFFF)
    return code.At(third + 1) == op::JUMPFALSE ? static_cast<uint16_t>(kForm_TEST_LT_L + kSecondOperands * relation + kind) : 0;
  if (operation != op::PLUS && operation != op::MINUS) return kind == kSecondLocal && operation == op::ARRAYGET ? kForm_PUSHELEMENT : 0;
  const uint16_t variant = static_cast<uint16_t>((operation == op::MINUS ? kSecondOperands : 0) + kind);
  if (code.At(third + 1) == op::POPLOCAL) return static_cast<uint16_t>(kForm_ARITH_PLUS_L + variant);
  return static_cast<uint16_t>(kForm_PUSHARITH_PLUS_L + variant);
}

bool IsTest(uint16_t form) { return form >= kForm_TEST_LT_L && form <= kForm_TEST_NE_E; }

// The form the entry at pos (an instruction) runs.
uint16_t FormAt(const Code& code, uint32_t pos) {
  const uint8_t opcode = code.pcode[pos];
  if (opcode == op::POLL && code.At(pos + 1) == op::PUSHLOCAL) {
    const uint16_t test = MatchLocalForm(code, pos + 1);
    if (IsTest(test)) return static_cast<uint16_t>(test - kForm_TEST_LT_L + kForm_POLLTEST_LT_L);
  } else if (opcode == op::PUSHLOCAL) {
    if (const uint16_t form = MatchLocalForm(code, pos)) return form;
  } else if (opcode == op::PUSHSYM && code.At(pos + 3) == op::PUSHLOCAL) {
    return kForm_PUSHSYMLOCAL;
  } else if (opcode == op::QSELF && code.At(pos + 1) == op::QSUPER && code.At(pos + 2) == op::POPLOCAL &&
             code.At(pos + 5) == op::POPLOCAL) {
    return kForm_SELFSUPER;
  } else if (const uint16_t kind = SecondOperandAt(code, pos); kind == kSecondK1 || kind == kSecondK3 || kind == kSecondK11) {
    const uint8_t operation = code.At(pos + kSecondSize[kind]);
    const uint16_t k = static_cast<uint16_t>(kind - kSecondK1);
    if (operation == op::PLUS) return static_cast<uint16_t>(kForm_TOPARITH_PLUS_K1 + k);
    if (operation == op::MINUS) return static_cast<uint16_t>(kForm_TOPARITH_MINUS_K1 + k);
  } else if (opcode == op::JUMP && code.EndsAt(code.JumpTarget(pos))) {
    return code.pcode[code.JumpTarget(pos)];  // straight to the end of the procedure or block
  }
  return opcode;
}

bool IsFused(uint16_t form) { return form >= kFusedFirst && form < kFusedEnd; }

// The form of LINE followed by an instruction of form `next`, or LINE's own.
uint16_t LineForm(uint16_t next) {
  if (IsFused(next)) return static_cast<uint16_t>(next - kFusedFirst + kLineFusedBefore + 1);
  switch (next) {
#define XB_LINE_CASE(id) \
  case op::id: return kFormLine_##id;
    XB_LINE_PREFIXED(XB_LINE_CASE)
#undef XB_LINE_CASE
    default: return op::LINE;
  }
}

// The FORLOOP form of the STEP at pos, when its jump lands on a POLLTEST of the same local
// with <= or >=; the STEP's own form otherwise.
uint16_t LoopForm(const Code& code, uint32_t pos, const uint16_t* forms) {
  const uint16_t step = forms[pos];
  const int64_t top = code.JumpTarget(pos + 7);
  const uint16_t test = forms[top];
  const uint16_t le = kForm_POLLTEST_LE_L, ge = kForm_POLLTEST_GE_L;
  const bool lower = test >= le && test < le + kSecondOperands, upper = test >= ge && test < ge + kSecondOperands;
  if (!(lower || upper) || code.U16(static_cast<uint32_t>(top) + 2) != code.U16(pos + 1)) return step;
  const uint16_t kind = static_cast<uint16_t>(test - (lower ? le : ge));
  const uint16_t first = step == kForm_STEP_INC ? (lower ? kForm_FORLOOP_INC_LE_L : kForm_FORLOOP_INC_GE_L)
                                                : (lower ? kForm_FORLOOP_DEC_LE_L : kForm_FORLOOP_DEC_GE_L);
  return static_cast<uint16_t>(first + kind);
}

}  // namespace

QuickCode* QuickBuild(const uint8_t* pcode, uint32_t length, ModuleSymbol* table, void* const* labels) {
  auto* q = static_cast<QuickCode*>(MemAlloc(sizeof(QuickCode)));
  *q = QuickCode{nullptr, pcode, table, length, nullptr, 0, nullptr, nullptr, allTables};
  allTables = q;
  if (length == 0) return q;

  auto* starts = static_cast<uint8_t*>(MemAllocZero(length));
  const bool clean = FindInstructions(pcode, length, starts) && ControlStaysInside(pcode, length, starts);
  if (clean) {
    const Code code{pcode, length, starts};
    auto* forms = static_cast<uint16_t*>(MemAlloc(size_t(length) * sizeof(uint16_t)));
    for (uint32_t pos = 0; pos < length; ++pos) forms[pos] = starts[pos] ? FormAt(code, pos) : pcode[pos];
    for (uint32_t pos = 0; pos + 3 < length; ++pos)
      if (starts[pos] && pcode[pos] == op::LINE) forms[pos] = LineForm(forms[pos + 3]);
    for (uint32_t pos = 0; pos < length; ++pos)
      if (forms[pos] == kForm_STEP_INC || forms[pos] == kForm_STEP_DEC) forms[pos] = LoopForm(code, pos, forms);
    auto* entries = static_cast<void**>(MemAlloc(size_t(length) * sizeof(void*)));
    for (uint32_t pos = 0; pos < length; ++pos) entries[pos] = labels[forms[pos]];
    uint32_t sends = 0;
    for (uint32_t pos = 0; pos < length; ++pos) sends += starts[pos] && pcode[pos] == op::SEND;
    if (sends) {
      q->sends = static_cast<SendCache*>(MemAllocZero(sends * sizeof(SendCache)));
      SendCache* next = q->sends;
      for (uint32_t pos = 0; pos < length; ++pos)
        if (starts[pos] && pcode[pos] == op::SEND) entries[pos + 1] = next++;
    }
    uint32_t supers = 0;
    for (uint32_t pos = 0; pos < length; ++pos) supers += starts[pos] && forms[pos] == kForm_SELFSUPER;
    if (supers) {
      q->supers = static_cast<SuperCache*>(MemAllocZero(supers * sizeof(SuperCache)));
      SuperCache* next = q->supers;
      for (uint32_t pos = 0; pos < length; ++pos)
        if (starts[pos] && forms[pos] == kForm_SELFSUPER) entries[pos + 3] = next++;
    }
    q->entries = entries;
    q->bias = reinterpret_cast<uintptr_t>(entries) - reinterpret_cast<uintptr_t>(pcode) * sizeof(void*);
    MemFree(forms);
  }
  MemFree(starts);
  return q;
}

void QuickFreeAll() {
  while (QuickCode* q = allTables) {
    allTables = q->next;
    MemFree(q->entries);
    MemFree(q->sends);
    MemFree(q->supers);
    MemFree(q);
  }
}

}  // namespace xb
