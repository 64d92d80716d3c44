// Readable listings of pcode: offsets, mnemonics, operands with symbol names, jump targets and
// line numbers. Used by `xbc --list`, by the tests that pin instruction sequences, and as a
// debugging aid for any pcode (it never reads past the buffer it is given).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tools/xbc/ModuleImage.h"

namespace xb::xbc {

// Names a symbol operand; for module pcode the module table's record name.
using SymbolNamer = std::function<std::string(uint16_t)>;

// Names a Symbol-pointer operand (pcode compiled at run time); without one the address is
// listed.
using SymbolPointerNamer = std::function<std::string(const void*)>;

// One instruction per line: "<offset>  <mnemonic> <operands>"; code blocks indented.
std::string Disassemble(const uint8_t* pcode, size_t size, const SymbolNamer& names,
                        const SymbolPointerNamer& pointers = {});

// The listing of one procedure with its heading line.
std::string ListProcedure(const ModuleImage& image, const ProcedureCode& procedure);

// The module table and every procedure.
std::string ListModule(const ModuleImage& image);

const char* ScopeName(uint8_t scope);

}  // namespace xb::xbc
