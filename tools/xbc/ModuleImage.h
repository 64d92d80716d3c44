// A compiled module: its name table and the pcode of each procedure, exactly as the virtual
// machine runs them. The module writer, the listing and the in-memory loader all start here.
//
// records[0] is the empty record; a symbol operand k in the pcode names records[k]. Each name
// appears once, in the order the source first uses it, the module's main procedure first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xb::xbc {

struct ModuleRecord {
  std::string name;    // upper case, at most 58 characters
  uint8_t scope = 0;   // SymbolScope of vm/Module.h
  int procedure = -1;  // index into ModuleImage::procedures, -1 for a mere reference
};

struct ProcedureCode {
  uint32_t slot = 0;  // its record
  std::vector<uint8_t> pcode;
};

struct ModuleImage {
  std::string name;    // module name (the source file name without extension)
  std::string source;  // source path as given
  std::vector<ModuleRecord> records;
  std::vector<ProcedureCode> procedures;
};

}  // namespace xb::xbc
