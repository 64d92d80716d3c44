// Test fixtures for the language services: the VM fixture plus LangStartup/LangShutdown, and
// for the run-time library a fixture that starts at once and runs instruction handlers on
// pushed arguments the way native code calls them.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "lang/builtin/Builtins.h"
#include "lang/Runtime.h"
#include "tests/vm/VmFixture.h"
#include "vm/Interpreter.h"

namespace xb::testing {

class LangTest : public VmTest {
 protected:
  void StartLang(std::initializer_list<ModuleBuilder*> modules) {
    Start(modules);
    LangStartup();
    langStarted_ = true;
  }
  // Sends a message to an object with pushed arguments, as native code does; returns the result.
  static Item Send(const Item& object, const char* message, std::initializer_list<std::function<void()>> args = {}) {
    PushSymbol(SymbolFind(message));
    PushItem(object);
    for (auto& push : args) push();
    DoSend(static_cast<uint16_t>(args.size()));
    return ReturnItem();
  }

  void TearDown() override {
    if (langStarted_) LangShutdown();
    langStarted_ = false;
    VmTest::TearDown();
  }

 private:
  bool langStarted_ = false;
};

// What a handler left: its status, the result (on success) and the result's text.
struct Outcome {
  uint16_t status = 0;
  Item result{};
  std::string text;  // the result's characters when it is a string
};

// The language services started over module_ (add procedures to it before SetUp runs).
class LibraryTest : public LangTest {
 protected:
  void SetUp() override { StartLang({&module_}); }

  // Pushes the arguments, calls the handler and takes its result off the stack. On success
  // exactly one Item replaces the arguments; on an error the arguments are left in place.
  Outcome Run(Handler handler, std::initializer_list<Item> args) { return Run(handler, std::vector<Item>(args)); }
  Outcome Run(Handler handler, const std::vector<Item>& args) {
    Item* const before = StackTop;
    for (const Item& a : args) *PushSlot() = a;
    Outcome o;
    o.status = handler();
    if (o.status == 0) {
      EXPECT_EQ(StackTop, before + 1) << "one result replaces the arguments";
      o.result = *StackTop;
      if (IsString(o.result)) o.text.assign(StringChars(o.result), StringLength(o.result));
    } else {
      EXPECT_EQ(StackTop, before + args.size()) << "an error leaves the arguments";
    }
    StackTop = before;
    return o;
  }

  ModuleBuilder module_{"LANGTEST"};
};

// Values for arguments. Strings are held for the rest of the test: building the next
// argument may run the collector.
inline Item I(int32_t v, uint16_t width = 10) { Item it; SetInteger(it, v, width); return it; }
inline Item D(double v, uint16_t decimals = 2, uint16_t width = 0) { Item it; SetDouble(it, v, width, decimals); return it; }
inline Item L(bool v) { Item it; SetLogical(it, v); return it; }
inline Item Day(int32_t v) { Item it; SetDate(it, v); return it; }
inline Item Nil() { return Item{}; }
inline Item S(const std::string& text) {
  Item* held = ItemHold(nullptr);
  NewStringCopy(*held, text.data(), static_cast<uint32_t>(text.size()));
  return *held;
}
inline Item Memo(const std::string& text) {
  Item it = S(text);
  it.type = kMemo;
  return it;
}

inline std::function<void()> Lgl(bool v) { return [v] { PushLogical(v); }; }
inline std::function<void()> Push(const Item& item) { return [item] { *PushSlot() = item; }; }

}  // namespace xb::testing
