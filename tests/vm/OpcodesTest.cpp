#include <gtest/gtest.h>

#include "vm/Opcodes.h"

namespace xb {
namespace {

TEST(Opcodes, InvalidSlotsHaveNoMnemonic) {
  for (uint8_t code : {0x04, 0x0D, 0x14, 0x18, 0x1D, 0x22, 0x26, 0x32, 0x3E, 0x49, 0x51, 0x6D, 0x8C,
                       0x8F, 0x93, 0x95, 0xC8, 0xCC, 0xD0, 0xFF})
    EXPECT_EQ(OpcodeInfoOf(code).mnemonic, nullptr) << std::hex << int(code);
}

TEST(Opcodes, OperandLengths) {
  const uint8_t pushstr[] = {op::PUSHSTR, 3, 'a', 'b', 'c', 0};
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

}  // namespace
}  // namespace xb
