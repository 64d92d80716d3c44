// Running a program with the minimal start-up of the virtual machine.
#include "tools/xbrun/RunProgram.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "lang/Runtime.h"
#include "tools/xbrun/ConsoleStandIn.h"
#include "vm/Startup.h"
#include "vm/SymbolTable.h"

namespace xb {

// Drops the "//" switches, starts the virtual machine before the language layer and shuts them
// down in reverse; the argument pointers are passed on uncopied.
int RunProgram(int count, const char* const* arguments) {
  std::vector<const char*> args;
  for (int k = 0; k < count; ++k)
    if (std::strncmp(arguments[k], "//", 2) != 0) args.push_back(arguments[k]);
  if (!VmStartup()) {
    std::fputs("\r\n\r\nInitialization errors\r\n", stderr);
    return 1;
  }
  LangStartup();
  const int n = static_cast<int>(args.size());
  RunInitProcedures(n, args.data());
  if (Symbol* main = MainProcedure()) CallLikeMain(main, n, args.data());
  for (Symbol* exit : ExitProcedures()) CallLikeMain(exit, 0, nullptr);
  ExitProceduresClear();
  std::fflush(stdout);
  // Read after the EXIT procedures, which can therefore still affect it, and before the shutdown.
  int code = standin::ErrorLevel();
  LangShutdown();
  VmShutdown();
  return code;
}

}  // namespace xb
