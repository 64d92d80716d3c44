// xbrun: compiles a source file in memory and runs it at once. The program's module comes
// first in the symbol area (its first procedure is the main procedure), the linked run-time
// modules after it. ? and ?? write to standard output; the exit code is the program's
// ERRORLEVEL. A source whose first line begins with "#!" runs as a script
// (#!/usr/bin/env xbrun).
//
// Exit status: the program's ERRORLEVEL; 1 when the source does not compile; 2 for a wrong
// command line. When the program's console output ends in the middle of a line and standard
// output is a terminal, the line is ended, so the shell's prompt starts on a line of its own;
// output to a pipe or a file stays exactly what the program wrote. The error report
// "Error.txt" is written in the current folder.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/Startup.h"
#include "base/Version.h"
#include "lang/console/ConsoleOut.h"
#include "lang/error/ErrorOutput.h"
#include "tools/xbc/Compiler.h"
#include "tools/xbc/Disassembler.h"
#include "tools/xbc/InstallLayout.h"
#include "tools/xbrun/MemoryModule.h"
#include "vm/SymbolTable.h"

namespace {

const char kUsage[] =
    "usage: xbrun [options] FILE.prg [arguments]\n"
    "Compiles FILE.prg (UTF-8) in memory and runs it; the arguments are passed to its main\n"
    "procedure as strings (tokens beginning with // are run-time switches and are not passed).\n"
    "A file whose first line is #!/usr/bin/env xbrun runs as a script.\n"
    "\n"
    "  -I DIR      search DIR for #include files\n"
    "  --list      print the listing of the compiled module before running it\n"
    "  --help      show this text\n"
    "  --version   show the version\n"
    "\n"
    "The exit status is the program's ERRORLEVEL; 1 when the source does not compile, 2 for a\n"
    "wrong command line. Errors are reported on standard error as file(line) error: text;\n"
    "the program's run-time error report is also written to Error.txt in the current folder.\n";

[[noreturn]] void UsageError(const std::string& text) {
  std::fprintf(stderr, "xbrun: %s\n(xbrun --help shows the usage)\n", text.c_str());
  std::exit(2);
}

void EndDanglingLine() {
  if (xb::ConsoleLineOpen() && isatty(STDOUT_FILENO)) std::fputc('\n', stdout);
}

// Whether the compiled module names `name` (a REQUEST, a call, any use).
bool Names(const xb::xbc::ModuleImage& image, const char* name) {
  for (const auto& record : image.records)
    if (record.name == name) return true;
  return false;
}

}  // namespace

namespace xb::xbrun {
extern const char kGuiModuleSource[];
}

int main(int argc, char** argv) {
  xb::xbc::CompileOptions options;
  bool list = false;
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] != '/'; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("xbrun (%s) %s\n", xb::ProductName(), xb::ProductVersion());
      return 0;
    } else if (arg == "--list") {
      list = true;
    } else if (arg.rfind("-I", 0) == 0) {
      if (arg.size() == 2 && i + 1 >= argc) UsageError("-I needs a folder");
      options.preprocess.includePaths.push_back(arg.size() > 2 ? arg.substr(2) : argv[++i]);
    } else {
      UsageError("unknown option " + arg);
    }
  }
  if (i >= argc) UsageError("no source file given");
  // The run time's own include files (vgui.ch) come after the ones the command line names.
  options.preprocess.includePaths.push_back(xb::xbc::LanguageIncludeFolder());
  xb::xbc::CompileResult result = xb::xbc::CompileFile(argv[i], options);
  if (!result.ok) {
    std::fputs(result.diagnostics.c_str(), stderr);
    return 1;
  }
  if (list) std::fputs(xb::xbc::ListModule(result.image).c_str(), stdout);

  // The program's module first; a program of the component library gets the library's module
  // registered after it.
  xb::MemoryModule module(result.image);
  xb::ModulesPrepend(module.Descriptor());
  std::unique_ptr<xb::MemoryModule> gui;
  if (Names(result.image, "_VGUI")) {
    xb::xbc::CompileResult g = xb::xbc::CompileText("vgui.prg", xb::xbrun::kGuiModuleSource);
    if (!g.ok) {
      std::fputs(g.diagnostics.c_str(), stderr);
      return 1;
    }
    gui = std::make_unique<xb::MemoryModule>(g.image);
    xb::ModulesPrepend(gui->Descriptor());
  }
  std::atexit(&EndDanglingLine);
  // The error report "Error.txt" goes to the folder the program is run from: beside xbrun
  // (/usr/bin once installed) it would be unwritable, or shared by every script of the machine.
  if (char folder[4096]; getcwd(folder, sizeof folder - sizeof "/Error.txt")) {
    std::string report = std::string(folder) + "/Error.txt";
    xb::ReportPathSet(report.c_str());
  }
  // The source file stands in the program-name position; what follows are the arguments.
  xb::ProgramMain(argc - i, argv + i);
}
