// Default hooks: the VM on its own, before the error system, the object system and the
// database layer install theirs. Errors are reported on standard error and abandon the
// running code; a message to a block named EVAL evaluates it; there are no fields.
#include "vm/Hooks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vm/CodeBlock.h"
#include "vm/Collector.h"
#include "vm/Execute.h"
#include "vm/Native.h"

namespace xb {
namespace {

void Report(const char* subsystem, unsigned subcode, const char* operation) {
  std::fprintf(stderr, "Error %s/%u  %s\n", subsystem ? subsystem : "???", subcode, operation ? operation : "");
}

uint16_t DefaultLaunch(ErrorRecord& r) {
  Report(r.subsystem, r.subcode, r.operation);
  return kStatusAbandon;
}

uint16_t DefaultLaunchSubst(ErrorRecord& r, unsigned) { return DefaultLaunch(r); }

uint16_t DefaultNoVariable(Symbol* name, uint16_t) {
  Report("BASE", 1003, SymbolName(name));
  return kStatusAbandon;
}

uint16_t DefaultNoAlias(Symbol* name) {
  Report("BASE", 1002, SymbolName(name));
  return kStatusAbandon;
}

void DefaultNoFunction() {
  Report("BASE", 1001, SymbolName(FrameProcedure(CurrentFrame)));
  CallStatus = kStatusAbandon;
}

void DefaultNoMethod() {
  const char* name = SymbolName(FrameProcedure(CurrentFrame));
  const bool setter = name[0] == '_';
  Report("BASE", setter ? 1005 : 1004, setter ? name + 1 : name);
  CallStatus = kStatusAbandon;
}

void DefaultInternalError(unsigned code) {
  std::fprintf(stderr, "\nError no recuperable %u\n", code);
  std::exit(1);
}

void DefaultErrorOut(const char* text, size_t length) { std::fwrite(text, 1, length, stderr); }

void DefaultQuit(uint16_t code) { std::exit(code); }

// Messages to plain values: EVAL evaluates a block; everything else is an unknown message.
NativeFunction DefaultMethodResolve() {
  if (CurrentFrame[1].type == kBlock && CurrentFrame[0].value.symbol == EvalSymbol) return &BlockEvalEntry;
  return Hooks.raiseNoMethod;
}

uint16_t NoFieldGet(uint16_t, uint16_t, Item&) { return kStatusAbandon; }
uint16_t NoFieldPut(uint16_t, uint16_t, Item&) { return kStatusAbandon; }
bool NoAreaInUse(uint16_t) { return false; }

constexpr RuntimeHooks kDefaults = {
    &DefaultLaunch,       &DefaultLaunchSubst, &DefaultNoVariable, &DefaultNoAlias,
    &DefaultNoFunction,   &DefaultNoMethod,    &DefaultInternalError, &DefaultErrorOut,
    &DefaultQuit,         &DefaultMethodResolve, nullptr,           nullptr,
    &NoFieldGet,          &NoFieldPut,         &NoAreaInUse,
};

}  // namespace

RuntimeHooks Hooks = kDefaults;
uint32_t SendCacheEpoch = 1;

void HooksReset() {
  Hooks = kDefaults;
  PollHookChanged();
}

void InternalError(unsigned code) {
  Hooks.internalError(code);
  std::abort();  // an internal-error hook must not return
}

void ErrorOut(const char* text, size_t length) { Hooks.errorOut(text, length); }
void ErrorOutText(const char* text) { ErrorOut(text, std::strlen(text)); }

}  // namespace xb
