// The interpreter loop: runs the pcode of one procedure or code block.
#pragma once

#include <cstdint>

#include "vm/Module.h"
#include "vm/Registers.h"

namespace xb {

// Runs pcode until ENDPROC/ENDBLOCK (0) or until it is abandoned (0xFFFF).
uint16_t Execute(const uint8_t* pcode, ModuleSymbol* moduleTable);

// Execute with the whole symbol area as module table: for pcode whose symbol operands are
// all Symbol pointers (compiled at run time).
uint16_t ExecuteGlobal(const uint8_t* pcode);

// The entry stub of a compiled procedure: runs its pcode, through the procedure's side table
// when the Symbol being entered (CalledSymbol) is the procedure's own, entered through `entry`.
uint16_t ExecuteProcedure(const uint8_t* pcode, ModuleSymbol* moduleTable, NativeFunction entry);

// The entry of every procedure of a module built in memory: runs the pcode registered for the
// Symbol being called (see ModuleDescriptor::pcode).
void PcodeEntry();

}  // namespace xb
