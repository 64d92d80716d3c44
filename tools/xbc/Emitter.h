// A growing pcode buffer with forward labels: jumps are emitted with a placeholder operand and
// patched when the buffer is finished; PUSHBLOCK lengths are patched when the block closes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xb::xbc {

class Emitter {
 public:
  using Label = uint32_t;

  size_t Size() const { return code_.size(); }
  const std::vector<uint8_t>& Code() const { return code_; }
  std::vector<uint8_t>& Code() { return code_; }
  uint8_t LastOpcode() const { return lastOp_; }

  void Op(uint8_t opcode);
  void OpU8(uint8_t opcode, uint8_t value);
  void OpU16(uint8_t opcode, uint16_t value);
  void OpFrame(uint8_t params, uint8_t locals);
  void Byte(uint8_t value) { code_.push_back(value); }
  void Word(uint16_t value);
  void Bytes(const void* data, size_t n);

  Label NewLabel();
  void Bind(Label label);
  // An instruction with a jump operand (i16 offset, or u16 forward offset for SEQBEGIN).
  void Jump(uint8_t opcode, Label target);

  // PUSHBLOCK with its length operand; CloseBlock patches the length to the current end.
  size_t OpenBlock();
  bool CloseBlock(size_t at);

  // Patches every jump; false when a label is unbound or an offset does not fit 16 bits.
  bool Finish(std::string& problem);

 private:
  struct Fixup {
    size_t at;       // operand address
    Label target;
    bool forward;    // u16 forward offset
  };
  std::vector<uint8_t> code_;
  std::vector<int64_t> labels_;  // bound address, -1 until bound
  std::vector<Fixup> fixups_;
  uint8_t lastOp_ = 0xFF;
};

}  // namespace xb::xbc
