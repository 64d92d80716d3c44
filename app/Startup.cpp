// Start-up: the run time comes up in a fixed order, then the INIT procedures and the main
// procedure run with the program's arguments.
#include "app/Startup.h"

#include "app/FaultHandler.h"
#include "lang/error/ErrorOutput.h"
#include "lang/error/Listeners.h"
#include "lang/CommandLine.h"
#include "lang/Runtime.h"
#include "vm/Calls.h"
#include "vm/Collector.h"
#include "vm/DataAccess.h"
#include "vm/Hooks.h"
#include "vm/Memory.h"
#include "vm/Sequence.h"
#include "vm/Stack.h"
#include "vm/Startup.h"
#include "vm/SymbolTable.h"

namespace xb {
namespace {

void CallWithArguments(Symbol* procedure) { CallLikeMain(procedure, ProgramArgumentCount(), ProgramArguments()); }

}  // namespace

bool Startup() {
  if (MemInit() != 0) return false;
  ConsoleInit();  // report file and message boxes for every later failure
  StackInit();
  RegisterModules();
  LangStartup();  // error-system hooks, message resolution, the collector as a poll listener
  EvalSymbol = SymbolFind("EVAL");
  VorplexSymbol = SymbolFind("VORPLEX");
  SequenceCallbacksClear();
  SequenceCallbackAdd(&SequenceStackHeight);
  SequenceCallbackAdd(&SequenceWithDepth);
  Hooks.quit = &Quit;
  CollectorReset();
  Notify(kStartEvent, 0);
  return true;
}

void RunMain(bool withMain) {
  RunInitProcedures(ProgramArgumentCount(), ProgramArguments());
  if (Symbol* help = SymbolLookup("HELP"); help && help->function) {
    if (Symbol* setHelpKey = SymbolLookup("__SETHELPK"); setHelpKey && setHelpKey->function) CallWithArguments(setHelpKey);
  }
  if (!withMain) return;
  if (Symbol* main = MainProcedure()) CallWithArguments(main);
}

void ProgramMain(int argc, char** argv) {
  InstallFaultHandler();
  SetCommandLine(argc, argv);
  if (!Startup()) {
    ErrorOutText("\r\n\r\nInitialization errors\r\n");
    Quit(1);
  }
  // A call frame counts its arguments in 16 bits: more would wrap (65,536 arguments became 0,
  // and the first argument was called as the procedure).
  if (ProgramArgumentCount() > kMaxProgramArguments) {
    ErrorOutText("\r\n\r\nInitialization errors\r\n");
    ErrorOutNumber("Demasiados argumentos en la l\xEDnea de comandos; como m\xE1ximo ", kMaxProgramArguments);
    ErrorOutText("\r\n");
    Quit(1);
  }
  RunMain(true);
  Quit(0);
}

}  // namespace xb
