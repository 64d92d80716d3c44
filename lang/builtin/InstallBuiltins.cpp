// Puts the built-in function instructions of this library into the opcode table.
#include "lang/builtin/Builtins.h"
#include "vm/Interpreter.h"
#include "vm/Opcodes.h"

namespace xb {

void InstallBuiltinInstructions() {
#define XB_INSTALL_BUILTIN(id) InstallHandler(op::id, &Op_##id);
  XB_LANG_BUILTINS(XB_INSTALL_BUILTIN)
#undef XB_INSTALL_BUILTIN
}

}  // namespace xb
