// A small pcode assembler for tests and benchmarks: builds in-memory modules whose procedures
// read like programs (labels, patched jumps, nested blocks, names resolved to module-table
// indexes) instead of byte soup.
//
//   ModuleBuilder m("TEST");
//   m.Procedure("MAIN").Frame(0, 1).Op(op::ZERO).Op(op::POPLOCAL, 1) ... .Op(op::ENDPROC);
//   ModulesPrepend(&m.Build());
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vm/Module.h"
#include "vm/Opcodes.h"

namespace xb::testing {

class ModuleBuilder;

struct Label {
  size_t id;
};

// Emits the pcode of one procedure. Every emitter checks that the opcode's operand format
// matches what is passed.
class Assembler {
 public:
  Assembler(ModuleBuilder& module, std::string name) : module_(module), name_(std::move(name)) {}

  Assembler& Op(uint8_t opcode);                        // no operand
  Assembler& Op(uint8_t opcode, int value);             // u8, u16 or i16 operand
  Assembler& Op(uint8_t opcode, std::string_view name); // symbol operand (module name)
  Assembler& Frame(int params, int locals);
  Assembler& Line(int line) { return Op(op::LINE, line); }
  Assembler& PushStr(std::string_view text);
  Assembler& PushDbl(double value, int width, int decimals);
  Assembler& PushSymbolPointer(uint8_t opcode, const void* symbol);  // the * forms
  Assembler& Jump(uint8_t opcode, Label target);        // i16 offset, or SEQBEGIN's u16
  // PUSHBLOCK with the block's pcode emitted by `body` into this same procedure.
  Assembler& Block(const std::function<void(Assembler&)>& body);
  // A call: PUSHFUNCSYM name, the arguments emitted by `args`, then FUNCTION n (or DO n).
  Assembler& Call(std::string_view name, int argc, const std::function<void(Assembler&)>& args = {},
                  uint8_t opcode = op::FUNCTION);
  Assembler& Bytes(std::initializer_list<uint8_t> raw);

  Label NewLabel();
  Assembler& Bind(Label label);

  size_t Size() const { return code_.size(); }
  const std::vector<uint8_t>& Code() const { return code_; }
  const std::string& Name() const { return name_; }
  void Finish();  // patches jumps; called by ModuleBuilder::Build

 private:
  void U16(uint16_t v);
  ModuleBuilder& module_;
  std::string name_;
  std::vector<uint8_t> code_;
  std::vector<ptrdiff_t> labels_;                      // bound position, -1 while unbound
  std::vector<std::pair<size_t, size_t>> fixups_;      // (offset position, label id)
};

class ModuleBuilder {
 public:
  explicit ModuleBuilder(std::string name) : name_(std::move(name)) {}
  ModuleBuilder(const ModuleBuilder&) = delete;
  ModuleBuilder& operator=(const ModuleBuilder&) = delete;

  // The table index of a name (added on first use, upper-cased).
  uint16_t Name(std::string_view name);
  // A procedure of this module; its pcode runs through PcodeEntry.
  Assembler& Procedure(std::string_view name, SymbolScope scope = ScopePublic);
  // A native function defined by this module.
  void Native(std::string_view name, NativeFunction function, SymbolScope scope = ScopePublic);

  // The descriptor to register (built once); valid while the builder lives.
  const ModuleDescriptor& Build();
  // Leaves the procedures' lengths out of the descriptor, so the interpreter runs them byte
  // by byte instead of through side tables (call before Build).
  void RunByteByByte() { byteByByte_ = true; }

 private:
  struct Entry {
    std::string name;
    SymbolScope scope = ScopePublic;
    NativeFunction function = nullptr;
    Assembler* procedure = nullptr;
  };
  Entry& EntryFor(std::string_view name);

  std::string name_;
  std::vector<Entry> entries_;
  std::deque<Assembler> procedures_;
  std::vector<ModuleSymbol> table_;
  std::vector<const uint8_t*> pcode_;
  std::vector<uint32_t> pcodeLength_;
  ModuleDescriptor descriptor_{};
  bool byteByByte_ = false;
};

}  // namespace xb::testing
