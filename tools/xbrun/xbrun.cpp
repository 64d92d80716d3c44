// xbrun: compiles a source file in memory and runs it at once. The program's module comes
// first in the symbol area (its first procedure is the main procedure), the linked run-time
// modules after it. ? and ?? write to standard output; the exit code is the program's
// ERRORLEVEL.
#include <cstdio>
#include <memory>
#include <string>

#include "tools/xbc/Compiler.h"
#include "tools/xbc/Disassembler.h"
#include "tools/xbrun/MemoryModule.h"
#include "app/Startup.h"
#include "vm/SymbolTable.h"

namespace {

const char kUsage[] =
    "usage: xbrun [options] FILE.prg [arguments]\n"
    "Compiles FILE.prg in memory and runs it; the arguments are passed to its main procedure\n"
    "as strings (tokens beginning with // are run-time switches and are not passed).\n"
    "\n"
    "  -I DIR    search DIR for #include files\n"
    "  --list    print the listing of the compiled module before running it\n"
    "  --help    show this text\n"
    "\n"
    "The exit status is the program's ERRORLEVEL; 1 when the source does not compile.\n";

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
    } else if (arg == "--list") {
      list = true;
    } else if (arg.rfind("-I", 0) == 0) {
      if (arg.size() == 2 && i + 1 >= argc) break;
      options.preprocess.includePaths.push_back(arg.size() > 2 ? arg.substr(2) : argv[++i]);
    } else {
      std::fprintf(stderr, "xbrun: unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  if (i >= argc) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // The run time's own include files (vgui.ch) come after the ones the command line names.
  options.preprocess.includePaths.push_back(XB_RTL_INCLUDE_DIR);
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
  // The source file stands in the program-name position; what follows are the arguments.
  xb::ProgramMain(argc - i, argv + i);
}
