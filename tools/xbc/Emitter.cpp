// Pcode buffer: emission, labels and the patching of jumps and block lengths.
#include "tools/xbc/Emitter.h"

#include <cstring>

#include "vm/Opcodes.h"

namespace xb::xbc {

// Appends pcode to a byte buffer in which jump operands and block lengths start as zero words and
// are filled in once the distance is known. Labels are indices into a table of addresses, so a
// jump may be emitted before its target is bound. A label that a jump uses must be bound before
// Finish, which patches the jumps. Words are stored low byte first.
void Emitter::Op(uint8_t opcode) {
  code_.push_back(opcode);
  lastOp_ = opcode;
}

void Emitter::OpU8(uint8_t opcode, uint8_t value) {
  Op(opcode);
  code_.push_back(value);
}

void Emitter::OpU16(uint8_t opcode, uint16_t value) {
  Op(opcode);
  Word(value);
}

void Emitter::OpFrame(uint8_t params, uint8_t locals) {
  Op(op::FRAME);
  code_.push_back(params);
  code_.push_back(locals);
}

void Emitter::Word(uint16_t value) {
  code_.push_back(static_cast<uint8_t>(value & 0xFF));
  code_.push_back(static_cast<uint8_t>(value >> 8));
}

void Emitter::Bytes(const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  code_.insert(code_.end(), p, p + n);
}

Emitter::Label Emitter::NewLabel() {
  labels_.push_back(-1);
  return static_cast<Label>(labels_.size() - 1);
}

void Emitter::Bind(Label label) {
  labels_[label] = static_cast<int64_t>(code_.size());
  lastOp_ = 0xFF;  // code after a label may be reached by a jump
}

void Emitter::Jump(uint8_t opcode, Label target) {
  Op(opcode);
  fixups_.push_back({code_.size(), target, opcode == op::SEQBEGIN});
  Word(0);
}

size_t Emitter::OpenBlock() {
  Op(op::PUSHBLOCK);
  size_t at = code_.size();
  Word(0);
  return at;
}

bool Emitter::CloseBlock(size_t at) {
  // Counts the body only, without the two-byte length word at `at`.
  size_t length = code_.size() - (at + 2);
  if (length > 0xFFFF) return false;
  code_[at] = static_cast<uint8_t>(length & 0xFF);
  code_[at + 1] = static_cast<uint8_t>(length >> 8);
  // The last opcode emitted belongs to the block's body, not to the code that follows the block.
  lastOp_ = 0xFF;
  return true;
}

bool Emitter::Finish(std::string& problem) {
  for (const auto& f : fixups_) {
    int64_t target = labels_[f.target];
    if (target < 0) {
      problem = "internal error: unbound label";
      return false;
    }
    // Relative to the byte after the operand: an operand at 11 and a target of 20 give 7.
    int64_t offset = target - static_cast<int64_t>(f.at + 2);
    bool fits = f.forward ? offset >= 0 && offset <= 0xFFFF : offset >= -32768 && offset <= 32767;
    if (!fits) {
      problem = "procedure too large: a jump does not fit in 16 bits";
      return false;
    }
    // A negative offset wraps to two's complement: -5 is stored as the bytes FB FF.
    auto v = static_cast<uint16_t>(offset);
    code_[f.at] = static_cast<uint8_t>(v & 0xFF);
    code_[f.at + 1] = static_cast<uint8_t>(v >> 8);
  }
  fixups_.clear();
  return true;
}

}  // namespace xb::xbc
