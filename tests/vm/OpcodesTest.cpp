/*
 * Checks the opcode table in two ways. Plain tests read it directly: the holes, the operand length
 * worked out from encoded bytes, and the pop and push counts. The fixture test then starts a
 * machine and calls handlers straight from OpcodeHandlers, with no interpreter loop, comparing the
 * movement of StackTop with the table. Since the cases share one evaluation stack, each has to put
 * StackTop back before the next.
 */
#include <gtest/gtest.h>

#include "tests/vm/VmFixture.h"
#include "vm/Handlers.h"
#include "vm/Interpreter.h"
#include "vm/Opcodes.h"

namespace xb {
namespace {

TEST(Opcodes, InvalidSlotsHaveNoMnemonic) {
  // A null mnemonic marks a hole in the table; the stack column test below relies on it to skip
  // such slots.
  for (uint8_t code : {0x04, 0x0D, 0x14, 0x18, 0x1D, 0x22, 0x26, 0x32, 0x3E, 0x49, 0x51, 0x6D, 0x8C,
                       0x8F, 0x93, 0x95, 0xC8, 0xCC, 0xD0, 0xFF})
    EXPECT_EQ(OpcodeInfoOf(code).mnemonic, nullptr) << std::hex << int(code);
}

TEST(Opcodes, OperandLengths) {
  // Lengths leave out the opcode byte: here one length byte, three characters and the closing zero
  // make 5.
  const uint8_t pushstr[] = {op::PUSHSTR, 3, 'a', 'b', 'c', 0};
  // The two bytes after the opcode hold the size 5, low byte first, so the result is 2 + 5 = 7.
  // The body is absent from the array, so the length must come from the size bytes alone.
  const uint8_t block[] = {op::PUSHBLOCK, 5, 0};
  const uint8_t frame[] = {op::FRAME, 1, 2};
  const uint8_t number[] = {op::PUSHDBL};
  const uint8_t plus[] = {op::PLUS};
  const uint8_t pointer[] = {op::PUSHSYM_P};
  EXPECT_EQ(OperandLength(pushstr), 5u);
  EXPECT_EQ(OperandLength(block), 7u);
  EXPECT_EQ(OperandLength(frame), 2u);
  EXPECT_EQ(OperandLength(number), 10u);
  EXPECT_EQ(OperandLength(plus), 0u);
  EXPECT_EQ(OperandLength(pointer), sizeof(void*));
  EXPECT_STREQ(OpcodeInfoOf(op::POPALIASFIELD_P).mnemonic, "POPALIASFIELD*");
}

// Instructions without operands pop and push what their stack column says (and exactly one
// count: none of them depends on an operand).
TEST(Opcodes, StackColumnOfInstructionsWithoutOperands) {
  for (int code = 0; code < 256; ++code) {
    const OpcodeInfo& info = OpcodeInfoOf(static_cast<uint8_t>(code));
    if (!info.mnemonic || info.operand != Operand::None) continue;
    EXPECT_GE(info.pops, 0) << info.mnemonic;
    EXPECT_GE(info.pushes, 0) << info.mnemonic;
  }
  // No single number fits these instructions, so the column holds a named marker instead of a
  // count.
  EXPECT_EQ(OpcodeInfoOf(op::FUNCTION).pops, stack::kCallFrame);
  EXPECT_EQ(OpcodeInfoOf(op::ARRAYGEN).pops, stack::kCount);
  EXPECT_EQ(OpcodeInfoOf(op::ANDJUMP).pushes, stack::kVaries);
}

class StackColumnTest : public testing::VmTest {};

// Each handler, run on operands it accepts, leaves the stack pushes - pops Items higher.
TEST_F(StackColumnTest, HandlersMoveTheStackAsTheColumnSays) {
  testing::ModuleBuilder m("M");
  Start({&m});
  using testing::Int;
  using testing::Str;
  const auto logical = [] { PushLogical(true); };
  // The slot becomes NIL before NewArray runs, so it never holds leftover data during the
  // allocation. Length 2 keeps the indexes 1 and 2 used below in range.
  const auto array = [] {
    Item* a = PushSlot();
    SetNil(*a);
    NewArray(*a, 2, 2);
  };
  struct Case {
    uint8_t opcode;
    std::vector<std::function<void()>> operands;
  };
  const Case cases[] = {
      {op::PLUS, {Int(1), Int(2)}},   {op::MINUS, {Int(1), Int(2)}},     {op::MULT, {Int(1), Int(2)}},
      {op::DIV, {Int(1), Int(2)}},    {op::MODULUS, {Int(5), Int(2)}},   {op::POWER, {Int(2), Int(3)}},
      {op::NEGATE, {Int(1)}},         {op::ABS, {Int(-1)}},              {op::INC, {Int(1)}},
      {op::DEC, {Int(1)}},            {op::EQ, {Int(1), Int(1)}},        {op::EXACTEQ, {Int(1), Int(1)}},
      {op::NE, {Int(1), Int(2)}},     {op::LT, {Int(1), Int(2)}},        {op::LE, {Int(1), Int(2)}},
      {op::GT, {Int(1), Int(2)}},     {op::GE, {Int(1), Int(2)}},        {op::NOT, {logical}},
      {op::AND, {logical, logical}},  {op::OR, {logical, logical}},      {op::INSTR, {Str("a"), Str("ab")}},
      {op::DUP, {Int(1)}},            {op::POP, {Int(1)}},               {op::ZERO, {}},
      {op::ONE, {}},                  {op::NIL, {}},                     {op::TRUE, {}},
      {op::FALSE, {}},                {op::NULLSTR, {}},                 {op::PCOUNT, {}},
      {op::PUSHRETVAL, {}},           {op::POPRETVAL, {Int(1)}},         {op::QSELF, {}},
      {op::ARRAYGET, {array, Int(1)}}, {op::ARRAYPUT, {Int(7), array, Int(2)}}, {op::LEN, {Str("abc")}},
      {op::AADD, {array, Int(3)}},
  };
  for (const Case& c : cases) {
    const OpcodeInfo& info = OpcodeInfoOf(c.opcode);
    // For PLUS, two operands put StackTop 2 above base, which must equal pops; after the handler
    // it must be 1 above, which equals pushes. A case with the wrong operands stops the test
    // before its handler runs.
    Item* const base = StackTop;
    for (const auto& push : c.operands) push();
    ASSERT_EQ(StackTop - base, info.pops) << info.mnemonic << ": the column pops what the case pushes";
    EXPECT_EQ(OpcodeHandlers[c.opcode](), 0) << info.mnemonic;
    EXPECT_EQ(StackTop - base, info.pushes) << info.mnemonic;
    StackTop = base;
  }
}

}  // namespace
}  // namespace xb
