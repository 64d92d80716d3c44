// Event properties: a held code block, or nothing; and firing it with the sender first.
//
// Firing evaluates the block with the language object of the firing object as its first
// argument, then the event's own arguments. The block may destroy the sender or end with
// BREAK: callers watch the object (Watch) and check the status (0xFFFF: abandoned, return at
// once) before they touch anything again.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "gui/base/Object.h"
#include "vm/Item.h"
#include "vm/Registers.h"

namespace xb::gui {

class Event {
 public:
  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  bool empty() const { return held_ == nullptr; }
  // The setter's rule: the previous block is released; a block is held; NIL empties; any
  // other value empties and raises error 1 (the answer is the error's status).
  uint16_t Assign(const Item& value);
  void Release();
  // The block, or NIL.
  const Item& Block() const;
  // Evaluates the block (when set) with sender and the arguments; the block's value is in
  // the ReturnItem. Returns 0, or 0xFFFF when the evaluation was abandoned.
  uint16_t Fire(const TObject* sender, std::initializer_list<Item> arguments = {}) const;

 private:
  Item* held_ = nullptr;
};

// A value passed by reference to an event block: the block may change it. Kept in the
// hold area while it lives.
class ByRef {
 public:
  explicit ByRef(const Item& initial);
  ~ByRef();
  ByRef(const ByRef&) = delete;
  ByRef& operator=(const ByRef&) = delete;
  // The reference to pass as an argument.
  Item Ref() const;
  const Item& Value() const { return *slot_; }

 private:
  Item* slot_;
};

// Sends `message` to the object's language object with the arguments (for the messages that
// native code sends so that language overrides run); the result is in the ReturnItem.
// Returns 0, or 0xFFFF when abandoned.
uint16_t SendToLanguage(const TObject* object, const char* message, std::initializer_list<Item> arguments = {});

// Item makers for event arguments.
Item NumberItem(int32_t value);
Item LogicalItem(bool value);

// Whether the running code is being abandoned (a BREAK is unwinding it). While it is, the
// library calls nothing of the language (a call would clear the interpreter's status and so
// lose the BREAK): events are not fired and messages not sent, until the interpreter has
// unwound to the recovery point.
inline bool Abandoned() { return CallStatus == 0xFFFF; }

}  // namespace xb::gui
