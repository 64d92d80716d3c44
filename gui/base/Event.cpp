// Event blocks: holding, releasing and evaluating them.
#include "gui/base/Event.h"

#include "gui/base/GuiError.h"
#include "vm/Calls.h"
#include "vm/Native.h"
#include "vm/SymbolTable.h"

namespace xb::gui {
namespace {
// Bridges native code to blocks and messages of the language by pushing a symbol, the receiver and
// the arguments, in that order, before the call. Blocks and by-reference values stay in held items
// until released.
const Item kNothing{};
}

uint16_t Event::Assign(const Item& value) {
  // Released before the type is looked at, so NIL and a wrong type both leave the event empty.
  Release();
  if (value.type == kBlock) {
    held_ = ItemHold(&value);
    return 0;
  }
  if (value.type == kNil) return 0;
  return RaiseGuiError(kErrArgument);
}

void Event::Release() {
  if (held_) ItemRelease(held_);
  held_ = nullptr;
}

const Item& Event::Block() const { return held_ ? *held_ : kNothing; }

uint16_t Event::Fire(const TObject* sender, std::initializer_list<Item> arguments) const {
  if (!held_) return 0;
  if (Abandoned()) return 0xFFFF;
  PushSymbol(EvalSymbol);
  PushItem(*held_);
  *PushSlot() = sender ? sender->Self() : kNothing;
  for (const Item& a : arguments) *PushSlot() = a;
  // The sender counts as an argument here, so an event without its own arguments passes 1. DoSend
  // below is given the count without self.
  return DoBlock(static_cast<uint16_t>(arguments.size() + 1));
}

ByRef::ByRef(const Item& initial) : slot_(ItemHold(&initial)) {}
ByRef::~ByRef() { ItemRelease(slot_); }
Item ByRef::Ref() const {
  Item r;
  SetItemRef(r, slot_);
  return r;
}

Item NumberItem(int32_t value) {
  Item it;
  SetInteger(it, value, 10);
  return it;
}

Item LogicalItem(bool value) {
  Item it;
  SetLogical(it, value);
  return it;
}

uint16_t SendToLanguage(const TObject* object, const char* message, std::initializer_list<Item> arguments) {
  if (Abandoned()) return 0xFFFF;
  PushSymbol(SymbolFind(message));
  *PushSlot() = object->Self();
  for (const Item& a : arguments) *PushSlot() = a;
  return DoSend(static_cast<uint16_t>(arguments.size()));
}

}  // namespace xb::gui
