// A minimal bring-up of the virtual machine for tools and tests: memory, stack, symbol table,
// the run time's own Symbols and the stack-height sequence callback; running the INIT
// procedures and a main procedure; taking it all down again. The program start-up of the
// application (error system, SET defaults, listeners, exit codes) builds on these pieces.
#pragma once

#include <cstdint>

namespace xb {

struct Symbol;

// Brings the VM up over the registered and prepended modules. Returns false on failure.
bool VmStartup();
// Calls a procedure the way the main procedure is called: its Symbol, NIL, then each of the
// `count` arguments as a string; an abandoned call counts as a normal return.
void CallLikeMain(Symbol* procedure, int count, const char* const* arguments);
// The INIT procedures in three passes (STATICS$, VORPINIT$, the rest), each from the last
// registered to the first, with the arguments.
void RunInitProcedures(int count, const char* const* arguments);
// The main procedure: _APPMAIN when defined, otherwise the first procedure of the first module.
Symbol* MainProcedure();
// Releases everything VmStartup and the program created.
void VmShutdown();

}  // namespace xb
