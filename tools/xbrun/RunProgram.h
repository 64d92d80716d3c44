// Running a program over the registered modules with the minimal start-up of the virtual
// machine: INIT procedures, the main procedure with the command-line arguments, the EXIT
// procedures. Shared by xbrun and by executables linked from compiled modules.
#pragma once

namespace xb {

// `arguments` are the command-line tokens after the program name; tokens beginning with "//"
// are run-time switches and are not passed. Returns the exit code (ERRORLEVEL), 1 when the
// virtual machine cannot start.
int RunProgram(int count, const char* const* arguments);

}  // namespace xb
