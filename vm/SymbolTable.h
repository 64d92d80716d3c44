// The global symbol table: the name index, the pools of names and Symbols, and module
// registration.
//
// Registration walks every module's table in link order (in-memory modules first) and gives
// each public name exactly one Symbol; the last definition in slot order wins and a mere
// reference never clears one. Afterwards every record's target holds its Symbol, so pcode
// symbol operands resolve in one load and pcode never looks a name up while running.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "vm/Symbol.h"

namespace xb {

// CRC-32 with the reflected IEEE table, initial value all ones, no final inversion.
uint32_t NameHash(const char* text, size_t length);

// Finds or creates the Symbol of a name: leading blanks, tabs and line feeds are skipped; the
// name runs to the first NUL or blank, at most 58 characters, a-z upper-cased.
Symbol* SymbolFind(const char* text);
// Exact lookup of the first 58 characters, upper-cased; never creates.
Symbol* SymbolLookup(const char* text);
// As SymbolLookup after removing leading and trailing blanks.
Symbol* SymbolLookupTrimmed(const char* text);

// Places an in-memory module before every linked module (in the order of the calls).
// Must be called before RegisterModules; the descriptor must outlive the symbol table.
void ModulesPrepend(const ModuleDescriptor* module);
// Builds the index from every module; called once by start-up before any pcode runs.
void RegisterModules();
// The first non-empty record of the first module: the main procedure.
ModuleSymbol* FirstProcedure();
// The module whose table is `table`, or null.
const ModuleDescriptor* ModuleOfTable(const ModuleSymbol* table);
// The module table that pcode compiled at run time runs with (it has no records).
ModuleSymbol* GlobalModuleTable();
// Registered modules in symbol-area order.
std::span<const ModuleDescriptor* const> RegisteredModules();

// INIT (scope 2) and EXIT (scope 4) procedures in registration order.
std::span<Symbol* const> InitProcedures();
std::span<Symbol* const> ExitProcedures();
void InitProceduresClear();
void ExitProceduresClear();

// Shutdown: frees the pools, the block list, the index and the lists.
void SymbolTableFree();

// Index statistics, for tests.
size_t SymbolIndexCount();
size_t SymbolIndexCapacity();
// The name of index entry i (0-based, below SymbolIndexCount), in index order.
const char* SymbolIndexName(size_t i);

}  // namespace xb
