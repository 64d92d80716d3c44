// The program's command line: the arguments that the main procedure, the INIT procedures and
// the component library's CmdLine receive, and the run-time switches.
//
// The command line arrives already split (argv). Tokens after the program name that begin
// with "//" are run-time switches (//headless, //snapshot:FILE.png) and are not passed to the
// program; every other token is an argument, converted from UTF-8 to the run time's code page.
#pragma once

#include <string_view>

namespace xb {

// Splits argv (argv[0] is the program) into arguments and switches; the strings must outlive
// the program's run.
void SetCommandLine(int argc, char** argv);

// A call frame counts its arguments in 16 bits: a program given more than this many arguments
// ends at start-up with a report and exit code 1.
inline constexpr int kMaxProgramArguments = 65535;

int ProgramArgumentCount();
const char* const* ProgramArguments();
// Whether the run-time switch //name (or //name:value) was given, case-insensitively; `value`
// receives what follows the colon.
bool RuntimeSwitch(std::string_view name, std::string_view* value = nullptr);

}  // namespace xb
