// Opcode metadata: mnemonic and operand format per opcode byte.
#include "vm/Opcodes.h"

#include <array>
#include <cstring>

namespace xb {
namespace {

// Expands the XB_OPCODES list at compile time into 256 entries, one for each value of an opcode
// byte, so lookups index it without a range check. Slots absent from the list keep a null
// mnemonic. OperandLength takes its format from the same table.
constexpr std::array<OpcodeInfo, 256> BuildTable() {
  std::array<OpcodeInfo, 256> table{};
  using namespace stack;
  for (auto& entry : table) entry = {nullptr, Operand::None, 0, 0};
#define XB_OPCODE_INFO(code, id, text, operand, pops, pushes) table[code] = {text, Operand::operand, pops, pushes};
  XB_OPCODES(XB_OPCODE_INFO)
#undef XB_OPCODE_INFO
  return table;
}

constexpr std::array<OpcodeInfo, 256> kTable = BuildTable();

}  // namespace

const OpcodeInfo& OpcodeInfoOf(uint8_t opcode) { return kTable[opcode]; }

uint32_t OperandLength(const uint8_t* pc) {
  switch (kTable[pc[0]].operand) {
    case Operand::None: return 0;
    case Operand::U8: return 1;
    case Operand::U16:
    case Operand::I16:
    case Operand::Sym:
    case Operand::Jump:
    case Operand::Forward:
    case Operand::Frame: return 2;
    case Operand::SymPtr: return sizeof(void*);
    // Length byte, n characters and the NUL: "abc" gives 1 + 3 + 1 = 5.
    case Operand::String: return 1u + pc[1] + 1u;
    case Operand::Number: return 10;
    case Operand::Block: {
      uint16_t length;
      std::memcpy(&length, pc + 1, 2);
      return 2u + length;
    }
  }
  return 0;
}

}  // namespace xb
