// Compiled modules: the name table a module carries and the way modules make themselves known.
//
// A module is a table of ModuleSymbols (one all-zero record, then one record per distinct
// name the module defines or uses) plus one pcode body per procedure. Symbol operands in the
// module's pcode are u16 indexes into that table; index 0 (the zero record) is never used.
// After RegisterModules every record's target holds the Symbol the name stands for, so an
// operand resolves in one load.
//
// 64-bit layout: the record keeps its field order and widths with a native-width pointer:
//   offset 0   char[59]  name, upper case, NUL-terminated and NUL-padded (58 characters at most)
//   offset 59  u8        scope (SymbolScope)
//   offset 60  4 bytes   reserved, zero
//   offset 64  pointer   target: the procedure's entry, a data block (a driver's table), or
//                        null for a mere reference; after registration the name's Symbol
// so a record is 72 bytes instead of 64. Name records created at run time use the same layout.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xb {

struct Symbol;

// A function of the language implemented natively, and the entry of every compiled procedure:
// no arguments, the result in the ReturnItem (see Native.h).
using NativeFunction = void (*)();

enum SymbolScope : uint8_t {
  ScopePublic = 0,  // entered in the name index; the last definition in link order wins
  ScopeStatic = 1,  // visible only inside its module
  ScopeInit = 2,    // INIT procedure
  ScopeExit = 4,    // EXIT procedure
};

inline constexpr unsigned kMaxNameLength = 58;

struct ModuleSymbol {
  char name[59];
  uint8_t scope;
  uint8_t reserved[4];
  union Target {
    void* data;
    NativeFunction function;
    Symbol* symbol;
  } target;
};
static_assert(sizeof(ModuleSymbol) == 72);
static_assert(offsetof(ModuleSymbol, scope) == 59);
static_assert(offsetof(ModuleSymbol, target) == 64);

// What a module hands to registration.
//
// Modules compiled to C++ by xbc give each procedure its own entry stub, which calls
// Execute(pcode, table). Modules built in memory (the runner, tests) cannot create
// functions; they set the target of each procedure to PcodeEntry. Both give each procedure's
// pcode in `pcode[slot]` (null for slots that are not pcode procedures) and its length in
// bytes in `pcodeLength[slot]`: the interpreter runs procedures whose length it knows through
// a side table built on their first run, and calls between them without native recursion.
struct ModuleDescriptor {
  const char* name;                // source file or module name, for diagnostics
  ModuleSymbol* table;             // the zero record first
  uint32_t slots;                  // records in `table`, the zero record included
  const uint8_t* const* pcode;     // optional, indexed like `table`
  const uint32_t* pcodeLength;     // optional, indexed like `table`
};

// Linked modules place a pointer to their descriptor in one of two sections; registration
// walks in-memory modules first, then the program's modules, then the run time's modules (its
// language modules and the tables of native functions), each section from its start symbol to
// its stop symbol, which is link order. The two groups keep the program's first module first
// whatever order the build lists object files in.
#define XB_PROGRAM_SECTION xb_modules
#define XB_RUNTIME_SECTION xb_runtime_modules

#define XB_CONCAT_INNER(a, b) a##b
#define XB_CONCAT(a, b) XB_CONCAT_INNER(a, b)
#define XB_STRINGIFY_INNER(a) #a
#define XB_STRINGIFY(a) XB_STRINGIFY_INNER(a)

#define XB_REGISTER_IN_SECTION(sectionName, descriptor)                                                  \
  [[gnu::used, gnu::section(XB_STRINGIFY(sectionName))]] static const ::xb::ModuleDescriptor* const \
      XB_CONCAT(xb_module_entry_, __LINE__) = &(descriptor)

// Registers a ModuleDescriptor object of a linked module of the program (use once per module,
// at namespace scope).
#define XB_REGISTER_MODULE(descriptor) XB_REGISTER_IN_SECTION(XB_PROGRAM_SECTION, descriptor)
// Registers a module of the run time itself.
#define XB_REGISTER_RUNTIME_MODULE(descriptor) XB_REGISTER_IN_SECTION(XB_RUNTIME_SECTION, descriptor)

}  // namespace xb
