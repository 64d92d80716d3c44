// Test fixture: brings the VM up over in-memory modules built with the assembler, calls
// procedures like native code does, and installs a scripted error launcher on request.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "vm/Calls.h"
#include "vm/Hooks.h"
#include "vm/Native.h"
#include "vm/SetState.h"
#include "vm/Startup.h"
#include "vm/SymbolTable.h"
#include "vm/testing/Assembler.h"

namespace xb::testing {

// What the scripted launcher does with an error.
enum class Answer { Abandon, Retry, Substitute, Default };

struct LaunchLog {
  std::vector<ErrorRecord> records;
  std::vector<std::vector<Item>> args;
  Answer answer = Answer::Abandon;
  Item substitute{};
  int retries = 0;  // with Answer::Retry: how many times to retry before abandoning
};

class VmTest : public ::testing::Test {
 protected:
  void Start(std::initializer_list<ModuleBuilder*> modules) {
    for (ModuleBuilder* m : modules) ModulesPrepend(&m->Build());
    ASSERT_TRUE(VmStartup());
    started_ = true;
  }

  void TearDown() override { Stop(); }

  // Shuts the VM down (a test that starts it more than once).
  void Stop() {
    if (started_) VmShutdown();
    started_ = false;
    HooksReset();
    Settings = SetState{};
    log_ = nullptr;
  }

  // Calls a procedure by name with pushed arguments; returns the ReturnItem.
  Item Call(const char* name, const std::vector<std::function<void()>>& args = {}) {
    PushSymbol(SymbolFind(name));
    PushNil();
    for (auto& push : args) push();
    status_ = DoProc(static_cast<uint16_t>(args.size()));
    return ReturnItem();
  }

  uint16_t LastStatus() const { return status_; }

  // Installs the scripted launcher recording into `log`.
  void Script(LaunchLog& log) {
    log_ = &log;
    Hooks.errorLaunchSubst = &ScriptedLaunch;
  }

  static std::string Text(const Item& it) { return IsString(it) ? std::string(StringChars(it), StringLength(it)) : "<not a string>"; }

 private:
  static uint16_t ScriptedLaunch(ErrorRecord& record, unsigned count) {
    LaunchLog& log = *log_;
    log.records.push_back(record);
    log.args.emplace_back(StackTop - count + 1, StackTop + 1);
    switch (log.answer) {
      case Answer::Substitute:
        if (!(record.flags & kCanSubstitute)) return 0xFFFF;
        StackTop -= count ? count - 1 : 0;
        if (count == 0) ++StackTop;
        *StackTop = log.substitute;
        return 0;
      case Answer::Retry:
        if (log.retries-- > 0 && (record.flags & kCanRetry)) return 1;
        return 0xFFFF;
      case Answer::Default:
        return 0;
      case Answer::Abandon:
        break;
    }
    return 0xFFFF;
  }

  static inline LaunchLog* log_ = nullptr;
  bool started_ = false;
  uint16_t status_ = 0;
};

inline std::function<void()> Int(int v) { return [v] { PushLong(v); }; }
inline std::function<void()> Dbl(double v, uint16_t dec = 2) { return [v, dec] { SetDouble(*PushSlot(), v, 0, dec); }; }
inline std::function<void()> Str(const char* s) { return [s] { PushCString(s); }; }

}  // namespace xb::testing
