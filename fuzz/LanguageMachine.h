// The machine the fuzz targets of the language run in: the VM and the language services,
// started once and started afresh after an internal error, with an error block that abandons
// every error, a short evaluation stack (runaway recursion ends in the stack-exhaustion
// internal error before the native stack runs out) and allocations above 256 MB failing (a
// huge string ends in the memory manager's internal error).
//
// A target includes this header once and calls, at the top of LLVMFuzzerTestOneInput:
//   if (setjmp(xb::fuzz::restart) != 0) return xb::fuzz::Restarted();
//   xb::fuzz::EnsureStarted(&StartMachine);   // its own start, which calls PrepareMachine
#pragma once

#include <csetjmp>
#include <cstdint>
#include <cstdio>

#include "lang/Runtime.h"
#include "lang/error/Errors.h"
#include "lang/macro/KeyExpression.h"
#include "vm/HeapBox.h"
#include "vm/Hooks.h"
#include "vm/Registers.h"
#include "vm/Startup.h"

namespace xb::fuzz {

inline std::jmp_buf restart;
inline bool started = false;
inline const char* targetName = "fuzz";

[[noreturn]] inline void Restart(unsigned code) {
  std::fprintf(stderr, "%s: internal error %u, restarting the machine\n", targetName, code);
  std::longjmp(restart, 1);
}
inline void RestartOnQuit(uint16_t) { Restart(0); }

// After VmStartup and LangStartup: the error block {|e| BREAK(e)}, the short stack, and
// internal errors and QUIT restarting the machine.
inline void PrepareMachine(const char* name, uint32_t stackItems) {
  targetName = name;
  const char kBreaker[] = "{|e| BREAK(e)}";
  Item text;
  NewStringCopy(text, kBreaker, sizeof kBreaker - 1);
  KeyExpressions->evaluateItem(text);
  ErrorBlockSet(&ReturnItem());
  SetNil(ReturnItem());
  StackLimit = StackBase + stackItems;
  Hooks.internalError = &Restart;
  Hooks.quit = &RestartOnQuit;
}

inline void StopMachine() {
  LangShutdown();
  VmShutdown();
  HooksReset();
}

inline int Restarted() {
  StopMachine();
  started = false;
  return 0;
}

inline void EnsureStarted(void (*start)()) {
  if (started) return;
  start();
  started = true;
}

}  // namespace xb::fuzz

// Huge allocations fail instead of ending the run; a report keeps the sanitizer tree's exit code
// (base/SanitizerOptions.cpp), which this definition replaces.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:max_allocation_size_mb=256:exitcode=86";
}
