// Jump instructions. Offsets are relative to the address after the 2-byte operand.
#include "vm/Handlers.h"
#include "vm/Item.h"
#include "vm/Pcode.h"
#include "vm/Registers.h"

namespace xb {
namespace {

// Reads the offset and returns the target; PcodePointer is left after the operand.
const uint8_t* JumpTarget() {
  // The offset is signed, so jumps can go backward: with the operand at address 100, an offset of
  // -5 leads to 97.
  const int16_t offset = ReadI16(PcodePointer);
  PcodePointer += 2;
  return PcodePointer + offset;
}

}  // namespace

uint16_t Op_JUMP() {
  PcodePointer = JumpTarget();
  return 0;
}

uint16_t Op_DEBUGSKIP() {
  FrameFlags |= kFrameDebugSkip;
  PcodePointer = JumpTarget();
  return 0;
}

uint16_t Op_JUMPFALSE() {
  // Decoding comes before the type test, so the 0x0842 exit already points at the next
  // instruction; the rejected item stays on the stack.
  const uint8_t* target = JumpTarget();
  if (StackTop->type != kLogical) return 0x0842;
  if (!(StackTop--)->value.logical) PcodePointer = target;
  return 0;
}

uint16_t Op_JUMPTRUE() {
  const uint8_t* target = JumpTarget();
  if (StackTop->type != kLogical) return 0x0842;
  if ((StackTop--)->value.logical) PcodePointer = target;
  return 0;
}

// A false value stays on the stack as the result when the jump is taken; a true one is popped,
// leaving room for the next operand's value.
uint16_t Op_ANDJUMP() {
  const uint8_t* target = JumpTarget();
  if (StackTop->type != kLogical) return 0x0842;
  if (StackTop->value.logical) --StackTop; else PcodePointer = target;
  return 0;
}

// Mirror of Op_ANDJUMP: true is kept and jumps, false is popped and falls through.
uint16_t Op_ORJUMP() {
  const uint8_t* target = JumpTarget();
  if (StackTop->type != kLogical) return 0x0842;
  if (StackTop->value.logical) PcodePointer = target; else --StackTop;
  return 0;
}

uint16_t Op_JUMPNEQ() {
  const uint8_t* target = JumpTarget();
  Item& value = StackTop[-1];
  // Converts in place, so 2.9 compares as 2, and NaN or an out-of-range double as INT32_MIN.
  if (value.type == kDouble) SetInteger(value, TruncateToInt32(value.value.number), value.word2, 0);
  if (value.type != kInteger) return 0x9046;
  const bool differ = value.value.integer != StackTop[0].value.integer;
  // Both items go whether or not the jump is taken; the 0x9046 exit leaves both.
  StackTop -= 2;
  if (differ) PcodePointer = target;
  return 0;
}

}  // namespace xb
