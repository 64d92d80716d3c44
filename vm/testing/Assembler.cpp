// The test assembler: emission with operand checks, label fixups, module tables.
#include "vm/testing/Assembler.h"

#include <cstring>
#include <stdexcept>

#include "vm/Execute.h"

namespace xb::testing {
namespace {

// Turns calls such as Op, Jump and Block into pcode bytes and gathers the finished procedures into
// a module descriptor that can be registered. Each Assembler appends to its own byte buffer and
// asks its ModuleBuilder for the slot number of every name it uses. Jumps are emitted with empty
// offsets, which Finish fills in once the labels are bound. Build calls Finish for each procedure
// before it publishes the code, so all emission must be over by then.
std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

// Throws for an opcode without a mnemonic or with another operand kind. Callers check before they
// append, so a rejected opcode leaves the buffer unchanged.
void Expect(uint8_t opcode, Operand operand) {
  const OpcodeInfo& info = OpcodeInfoOf(opcode);
  if (!info.mnemonic || info.operand != operand)
    throw std::logic_error("assembler: wrong operand for opcode " + std::to_string(opcode));
}

}  // namespace

void Assembler::U16(uint16_t v) {
  code_.push_back(static_cast<uint8_t>(v));
  code_.push_back(static_cast<uint8_t>(v >> 8));
}

Assembler& Assembler::Op(uint8_t opcode) {
  Expect(opcode, Operand::None);
  code_.push_back(opcode);
  return *this;
}

Assembler& Assembler::Op(uint8_t opcode, int value) {
  const Operand kind = OpcodeInfoOf(opcode).operand;
  // For any other operand kind this check is bound to fail, which is how the error is raised.
  if (kind != Operand::U8 && kind != Operand::U16 && kind != Operand::I16) Expect(opcode, Operand::U16);
  code_.push_back(opcode);
  // Wider operands go out low byte first, negative ones in two's complement: -2 becomes FE FF.
  if (kind == Operand::U8) code_.push_back(static_cast<uint8_t>(value));
  else U16(static_cast<uint16_t>(value));
  return *this;
}

Assembler& Assembler::Op(uint8_t opcode, std::string_view name) {
  Expect(opcode, Operand::Sym);
  code_.push_back(opcode);
  U16(module_.Name(name));
  return *this;
}

Assembler& Assembler::Frame(int params, int locals) {
  code_.push_back(op::FRAME);
  code_.push_back(static_cast<uint8_t>(params));
  code_.push_back(static_cast<uint8_t>(locals));
  return *this;
}

Assembler& Assembler::PushStr(std::string_view text) {
  if (text.size() > 255) throw std::logic_error("assembler: string literal longer than 255");
  code_.push_back(op::PUSHSTR);
  // The length byte does not count the NUL that follows the text: "AB" is stored as 2, 'A', 'B',
  // 0.
  code_.push_back(static_cast<uint8_t>(text.size()));
  code_.insert(code_.end(), text.begin(), text.end());
  code_.push_back(0);
  return *this;
}

Assembler& Assembler::PushDbl(double value, int width, int decimals) {
  code_.push_back(op::PUSHDBL);
  code_.push_back(static_cast<uint8_t>(width));
  code_.push_back(static_cast<uint8_t>(decimals));
  uint8_t bytes[8];
  std::memcpy(bytes, &value, 8);
  code_.insert(code_.end(), bytes, bytes + 8);
  return *this;
}

Assembler& Assembler::PushSymbolPointer(uint8_t opcode, const void* symbol) {
  Expect(opcode, Operand::SymPtr);
  code_.push_back(opcode);
  uint8_t bytes[sizeof(void*)];
  std::memcpy(bytes, &symbol, sizeof bytes);
  code_.insert(code_.end(), bytes, bytes + sizeof bytes);
  return *this;
}

Assembler& Assembler::Jump(uint8_t opcode, Label target) {
  const Operand kind = OpcodeInfoOf(opcode).operand;
  if (kind != Operand::Jump) Expect(opcode, Operand::Forward);
  code_.push_back(opcode);
  // Records where the operand starts, after the opcode, since the target may not be bound yet. The
  // two zero bytes hold its place until Finish.
  fixups_.emplace_back(code_.size(), target.id);
  U16(0);
  return *this;
}

Assembler& Assembler::Block(const std::function<void(Assembler&)>& body) {
  code_.push_back(op::PUSHBLOCK);
  // The length field is remembered as an index, not a pointer, because the body appends to the
  // same buffer and may move it. Nested blocks work too, each patching its own field.
  const size_t lengthAt = code_.size();
  U16(0);
  body(*this);
  // The length leaves out its own two bytes: with the field at 1 and the buffer grown to 8, the
  // body has 5.
  const size_t length = code_.size() - lengthAt - 2;
  code_[lengthAt] = static_cast<uint8_t>(length);
  code_[lengthAt + 1] = static_cast<uint8_t>(length >> 8);
  return *this;
}

Assembler& Assembler::Call(std::string_view name, int argc, const std::function<void(Assembler&)>& args,
                           uint8_t opcode) {
  // The function's symbol goes below its arguments, so it is emitted first and the call opcode
  // last. The argument count is written as given and not derived from what the callback emits.
  Op(op::PUSHFUNCSYM, name);
  if (args) args(*this);
  return Op(opcode, argc);
}

Assembler& Assembler::Bytes(std::initializer_list<uint8_t> raw) {
  code_.insert(code_.end(), raw.begin(), raw.end());
  return *this;
}

Label Assembler::NewLabel() {
  // -1 marks a label as unbound; any bound position is 0 or more.
  labels_.push_back(-1);
  return Label{labels_.size() - 1};
}

Assembler& Assembler::Bind(Label label) {
  labels_.at(label.id) = static_cast<ptrdiff_t>(code_.size());
  return *this;
}

void Assembler::Finish() {
  for (auto [at, id] : fixups_) {
    const ptrdiff_t target = labels_.at(id);
    if (target < 0) throw std::logic_error("assembler: unbound label in " + name_);
    // Offsets count from the byte after the operand. With the operand at 11, a target at 20 gives
    // 7 and a target at 4 gives -9.
    const ptrdiff_t offset = target - static_cast<ptrdiff_t>(at + 2);
    code_[at] = static_cast<uint8_t>(offset);
    code_[at + 1] = static_cast<uint8_t>(offset >> 8);
  }
  // With the list empty, a further call changes nothing.
  fixups_.clear();
}

ModuleBuilder::Entry& ModuleBuilder::EntryFor(std::string_view name) {
  const std::string upper = Upper(name);
  for (Entry& e : entries_)
    if (e.name == upper) return e;
  entries_.push_back(Entry{upper});
  return entries_.back();
}

uint16_t ModuleBuilder::Name(std::string_view name) {
  const std::string upper = Upper(name);
  // Slots are 1-based to match the table made by Build, where record 0 stays empty. The first name
  // gets 1, and using a name again, in any letter case, returns the same slot.
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == upper) return static_cast<uint16_t>(i + 1);
  entries_.push_back(Entry{upper});
  return static_cast<uint16_t>(entries_.size());
}

Assembler& ModuleBuilder::Procedure(std::string_view name, SymbolScope scope) {
  // A name already used as an operand keeps its slot and only gains its definition here.
  Entry& e = EntryFor(name);
  e.scope = scope;
  procedures_.emplace_back(*this, e.name);
  EntryFor(name).procedure = &procedures_.back();
  return procedures_.back();
}

void ModuleBuilder::Native(std::string_view name, NativeFunction function, SymbolScope scope) {
  Entry& e = EntryFor(name);
  e.scope = scope;
  e.function = function;
}

const ModuleDescriptor& ModuleBuilder::Build() {
  if (descriptor_.table) return descriptor_;  // registration rewrites the table: build once
  // The extra record is slot 0; its empty name makes registration skip it.
  table_.assign(entries_.size() + 1, ModuleSymbol{});
  pcode_.assign(entries_.size() + 1, nullptr);
  pcodeLength_.assign(entries_.size() + 1, 0);
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    ModuleSymbol& r = table_[i + 1];
    // Longer names are cut. The record was zeroed beforehand, so the text stays terminated even
    // when the copy fills the limit.
    std::strncpy(r.name, e.name.c_str(), kMaxNameLength);
    r.scope = e.scope;
    // A pcode procedure takes precedence over a native function given for the same name.
    if (e.procedure) {
      e.procedure->Finish();
      r.target.function = &PcodeEntry;
      // The table points straight into the procedure's buffer, so nothing may be appended to it
      // afterwards.
      pcode_[i + 1] = e.procedure->Code().data();
      // Length 0 tells the machine that the size of the pcode is unknown.
      pcodeLength_[i + 1] = byteByByte_ ? 0 : static_cast<uint32_t>(e.procedure->Code().size());
    } else {
      r.target.function = e.function;
    }
  }
  // The descriptor only borrows the builder's name and arrays, so the builder must outlive every
  // use of it.
  descriptor_ = ModuleDescriptor{name_.c_str(), table_.data(), static_cast<uint32_t>(table_.size()), pcode_.data(),
                                 pcodeLength_.data()};
  return descriptor_;
}

}  // namespace xb::testing
