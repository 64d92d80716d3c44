// Reading instruction operands in place: little-endian and unaligned.
#pragma once

#include <cstdint>
#include <cstring>

#include "vm/Module.h"
#include "vm/Registers.h"

namespace xb {

inline uint16_t ReadU16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline int16_t ReadI16(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline double ReadDouble(const uint8_t* p) {
  double v;
  std::memcpy(&v, p, 8);
  return v;
}
inline Symbol* ReadSymbolPointer(const uint8_t* p) {
  Symbol* s;
  std::memcpy(&s, p, sizeof s);
  return s;
}
// A symbol operand: an index into the module table, whose record holds the Symbol once registered.
inline Symbol* ReadModuleSymbol(const uint8_t* p, const ModuleSymbol* table) {
  return table[ReadU16(p)].target.symbol;
}

// Symbol operand readers for the two forms of the name instructions: a u16 index into the
// running module's table, or (pcode compiled at run time) a Symbol pointer. Both advance
// PcodePointer past the operand.
struct SymbolOperand {
  static Symbol* Read() {
    Symbol* s = ReadModuleSymbol(PcodePointer, ModuleTable);
    PcodePointer += 2;
    return s;
  }
};

struct SymbolPointerOperand {
  static Symbol* Read() {
    Symbol* s = ReadSymbolPointer(PcodePointer);
    PcodePointer += sizeof(Symbol*);
    return s;
  }
};

inline uint16_t ReadU16Operand() {
  const uint16_t v = ReadU16(PcodePointer);
  PcodePointer += 2;
  return v;
}

}  // namespace xb
