// Demonstration program run by scripts/run until the sample application exists.
#include <cstdio>

#include "vm/Opcodes.h"

int main() {
  int valid = 0;
  for (int code = 0; code < 256; ++code) valid += xb::OpcodeInfoOf(static_cast<uint8_t>(code)).mnemonic != nullptr;
  std::printf("xBase run time: %d instructions known\n", valid);
  return 0;
}
