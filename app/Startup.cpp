// Start-up: the run time comes up in a fixed order, then the INIT procedures and the main
// procedure run with the program's arguments.
#include "app/Startup.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "app/FaultHandler.h"
#include "lang/error/ErrorOutput.h"
#include "lang/error/Listeners.h"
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

std::vector<const char*> arguments;  // program arguments (pointers into argv)
std::vector<std::string_view> switches;  // "//" tokens without their slashes

void SplitCommandLine(int argc, char** argv) {
  arguments.clear();
  switches.clear();
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "//", 2) == 0) switches.emplace_back(argv[i] + 2);
    else arguments.push_back(argv[i]);
  }
}

void CallWithArguments(Symbol* procedure) { CallLikeMain(procedure, ProgramArgumentCount(), ProgramArguments()); }

}  // namespace

int ProgramArgumentCount() { return static_cast<int>(arguments.size()); }
const char* const* ProgramArguments() { return arguments.data(); }

bool RuntimeSwitch(std::string_view name, std::string_view* value) {
  for (std::string_view s : switches) {
    const std::string_view head = s.substr(0, s.find(':'));
    if (head.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i) same = (head[i] | 0x20) == (name[i] | 0x20);
    if (!same) continue;
    if (value) *value = head.size() < s.size() ? s.substr(head.size() + 1) : std::string_view{};
    return true;
  }
  return false;
}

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
  SplitCommandLine(argc, argv);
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
