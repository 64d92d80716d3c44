// The termination sequence, the exit code, and the language functions ERRORLEVEL and __QUIT.
//
// Termination may be re-entered (an EXIT procedure or a shutdown step quits or fails fatally):
// the EXIT procedures never run twice, and a third nested entry gives up with exit code 1.
#include <cstdlib>

#include "app/Startup.h"
#include "lang/error/Errors.h"
#include "lang/error/Listeners.h"
#include "lang/Runtime.h"
#include "vm/Calls.h"
#include "vm/Hooks.h"
#include "vm/Native.h"
#include "vm/NativeModule.h"
#include "vm/Startup.h"
#include "vm/SymbolTable.h"

namespace xb {
namespace {

uint16_t errorLevel = 0;
uint16_t terminationCount = 0;

void RunExitProcedures() {
  auto exits = ExitProcedures();
  for (Symbol* s : exits) CallLikeMain(s, 0, nullptr);
  ExitProceduresClear();
}

}  // namespace

uint16_t ErrorLevel() { return errorLevel; }
void SetErrorLevel(uint16_t level) { errorLevel = level; }

uint16_t Terminate(uint16_t code) {
  ++terminationCount;
  if (terminationCount == 1 && code == 0) {
    RunExitProcedures();
    ErrorBlockSet(nullptr);  // errors during the rest of the shutdown find no error block
  }
  if (terminationCount == 1) Notify(kStopEvent, 0);
  if (terminationCount >= 4) {
    ErrorOutText("\r\n\r\nAborted during termination");
    return 1;
  }
  ++terminationCount;
  LangShutdown();
  VmShutdown();
  return code;
}

void Quit(uint16_t code) {
  const uint16_t result = Terminate(code);
  std::exit(result != 0 ? 1 : errorLevel);
}

namespace {

void ErrorLevelFunction() {
  const uint16_t previous = errorLevel;
  if (ParamCount >= 1 && IsNumeric(*ParamDeref(1))) errorLevel = static_cast<uint16_t>(ParamInt(1));
  RetLong(previous);
}

void QuitFunction() { Quit(0); }

}  // namespace

XB_NATIVE_MODULE(TerminationFunctions, {"ERRORLEVEL", &ErrorLevelFunction}, {"__QUIT", &QuitFunction});

}  // namespace xb
