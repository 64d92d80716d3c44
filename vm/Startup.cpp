// Minimal bring-up and take-down of the virtual machine.
#include "vm/Startup.h"

#include <cstring>

#include "vm/Calls.h"
#include "vm/Collector.h"
#include "vm/DataAccess.h"
#include "vm/Memory.h"
#include "vm/Memvar.h"
#include "vm/Native.h"
#include "vm/Quicken.h"
#include "vm/Sequence.h"
#include "vm/SymbolTable.h"

namespace xb {

// Brings the machine up, runs the INIT procedures and a main procedure through one shared calling
// routine, and takes everything down again. Start-up stops at once when the memory manager fails,
// because module registration already allocates index blocks. Take-down keeps the memory manager
// for last, since freeing the symbol table still returns its blocks there.
bool VmStartup() {
  if (MemInit() != 0) return false;
  StackInit();
  RegisterModules();
  EvalSymbol = SymbolFind("EVAL");
  VorplexSymbol = SymbolFind("VORPLEX");
  SequenceCallbacksClear();
  SequenceCallbackAdd(&SequenceStackHeight);
  SequenceCallbackAdd(&SequenceWithDepth);
  CollectorReset();
  return true;
}

void CallLikeMain(Symbol* procedure, int count, const char* const* arguments) {
  PushSymbol(procedure);
  PushNil();
  uint16_t pushed = 0;
  for (int i = 0; i < count; ++i) {
    PushCString(arguments[i]);
    ++pushed;
  }
  DoProc(pushed);
  CallStatus = 0;  // an abandoned main procedure ends like a normal one
}

void RunInitProcedures(int count, const char* const* arguments) {
  auto inits = InitProcedures();
  if (inits.empty()) return;
  auto named = [](Symbol* s, const char* name) { return std::strcmp(SymbolName(s), name) == 0; };
  for (int pass = 0; pass < 3; ++pass) {
    // The index is tested before it is decremented, so the unsigned count stops cleanly after 0.
    // Registered as A, STATICS$, B, VORPINIT$, the calls run STATICS$, VORPINIT$, B, A.
    for (size_t i = inits.size(); i-- > 0;) {
      Symbol* s = inits[i];
      const bool statics = named(s, "STATICS$");
      const bool vorpinit = named(s, "VORPINIT$");
      if ((pass == 0 && statics) || (pass == 1 && vorpinit) || (pass == 2 && !statics && !vorpinit))
        CallLikeMain(s, count, arguments);
    }
  }
  // The span refers to the list's own storage, so the list is freed only after the last pass. A
  // second call then finds it empty and returns.
  InitProceduresClear();
}

Symbol* MainProcedure() {
  // A name that is only referenced has a Symbol with a null function, so it does not count as
  // defined.
  if (Symbol* appMain = SymbolLookup("_APPMAIN"); appMain && appMain->function) return appMain;
  ModuleSymbol* first = FirstProcedure();
  return first ? first->target.symbol : nullptr;
}

void VmShutdown() {
  WithSlotsFree();
  MemvarFree();
  CollectorFreeAll();
  QuickFreeAll();
  SymbolTableFree();
  SequenceCallbacksClear();
  StackFree();
  MemShutdown();
}

}  // namespace xb
