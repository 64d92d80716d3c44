// Program start-up and shutdown: the fixed order in which the run time comes up, the INIT
// procedures and the main procedure, and the termination sequence with the exit code.
//
// Exit codes: the ERRORLEVEL value after a normal end, __QUIT or an abandoned main procedure;
// 1 after a failed start-up, a fatal error, the default error handler or an aborted
// termination.
#pragma once

#include <cstdint>
#include <string_view>

#include "lang/CommandLine.h"  // the program's arguments and run-time switches

namespace xb {

// The whole program: start-up, INIT procedures, main procedure, termination. Modules built in
// memory must have been placed with ModulesPrepend before. Never returns.
[[noreturn]] void ProgramMain(int argc, char** argv);

// Start-up steps in order; false when one fails.
bool Startup();
// INIT procedures in their three passes, then (withMain) HELP's __SETHELPK and the main
// procedure, each called with the program's arguments.
void RunMain(bool withMain);
// The termination sequence; returns the code, or 1 when termination was aborted.
uint16_t Terminate(uint16_t code);
// Terminate and end the process.
[[noreturn]] void Quit(uint16_t code);

uint16_t ErrorLevel();
void SetErrorLevel(uint16_t level);


}  // namespace xb
