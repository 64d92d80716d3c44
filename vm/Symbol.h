// Symbol: one per distinct public name, through which the interpreter reaches functions,
// memory variables, database fields and work-area aliases, and the object system names its
// messages. Symbols are created by the symbol table only and never move or disappear before
// shutdown, so pointers to them may be kept anywhere.
//
// 64-bit layout (field order kept, native-width pointers):
//   0 fields  8 memvar  10 area  12 staticsOffset  16 name  24 function  32 hash
//   36 pcodeLength  40 pcode  48 module  56 quick
// staticsOffset, pcodeLength, pcode, module and quick are additions: the statics distance of
// a STATICS$ symbol needs more than 16 bits once the hold area is large; procedures of modules
// built in memory are run by the shared PcodeEntry, which finds their pcode here; and the
// interpreter keeps the side table it runs a procedure through (Quicken.h) beside its pcode.
#pragma once

#include <cstdint>

#include "vm/Module.h"

namespace xb {

// One database field of this name in one work area (maintained by the database layer).
struct QuickCode;

struct FieldBinding {
  FieldBinding* next;
  uint16_t area;   // work-area number
  uint16_t index;  // position in that work area's field list
};

struct Symbol {
  FieldBinding* fields;
  uint16_t memvar;          // 1-based slot of the visible memory variable, 0 = none
  uint16_t area;            // work area this name denotes as an alias; 0xFFFF for M
  uint32_t staticsOffset;   // STATICS$: distance of the module's statics from the hold area's last Item
  ModuleSymbol* name;       // the name record (text at 0, this Symbol at 64)
  NativeFunction function;  // entry of the function of this name, or a data address, or null
  uint32_t hash;            // CRC-32 of the name (reflected, from all ones, no final inversion)
  uint32_t pcodeLength;     // bytes of `pcode`; 0 when unknown
  const uint8_t* pcode;     // the pcode of a procedure defined by a module (run by PcodeEntry for in-memory modules)
  ModuleSymbol* module;     // module table of that pcode
  QuickCode* quick;         // side table of `pcode`, built on its first run (null until then)
};
static_assert(sizeof(Symbol) == 64);

inline const char* SymbolName(const Symbol* s) { return s->name->name; }

inline constexpr uint16_t kMemvarArea = 0xFFFF;  // area of the alias M

}  // namespace xb
