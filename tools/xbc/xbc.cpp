// xbc: compiles source files of the language. With one source it writes the C++ file that
// holds the compiled module (or prints its listing); with -o naming an executable it builds
// that program from every source given and its resources, through the system's C++ compiler
// and the installed run time (ProgramBuild.h); --resource-table writes the table of a
// program's resources for a build system. Writes nothing when anything fails.
//
// Exit status: 0 success, 1 the sources have errors or the build failed, 2 a usage error.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "base/Version.h"
#include "tools/xbc/Compiler.h"
#include "tools/xbc/Disassembler.h"
#include "tools/xbc/InstallLayout.h"
#include "tools/xbc/ModuleWriter.h"
#include "tools/xbc/ProgramBuild.h"
#include "tools/xbc/ResourceTable.h"

namespace {

using namespace xb::xbc;

// Parse gathers the whole command line into a CommandLine, main appends the installed include
// folder and picks one job: WriteTable, WriteModule or BuildExecutable. Each job first rejects
// inputs or options that belong to another one, then does its work and returns the exit status.
// Usage errors and files that cannot be written leave through the [[noreturn]] functions instead,
// so the code after those calls can count on valid input. Generated C++ and dependency files go to
// disk through WriteFile.
const char kUsage[] =
    "usage: xbc [options] FILE.prg                  compile into FILE.cpp (the module's C++)\n"
    "       xbc [options] -o APP MAIN.prg [MORE.prg ...] [RESOURCE ...]\n"
    "                                               build the executable APP\n"
    "       xbc --resource-table OUT.cpp RESOURCE ...   write a program's resource table\n"
    "\n"
    "Compiles source files of the language (UTF-8). The first source of a program holds its\n"
    "main procedure. A RESOURCE is an icon, cursor or bitmap file (.ico, .cur, .bmp) named\n"
    "after its file (logo.bmp is the bitmap LOGO), NAME=FILE, or --resource KIND NAME FILE.\n"
    "\n"
    "  -o FILE          FILE.cpp, .cc or .cxx: the module's C++ (one source); any other name:\n"
    "                   the executable, built with the C++ compiler ($CXX, else c++) against\n"
    "                   the run time installed beside xbc\n"
    "  --list           print the listing (names and every procedure's pcode) instead\n"
    "  -I DIR           search DIR for #include files\n"
    "  -D NAME[=TEXT]   define NAME as for #define\n"
    "  --depfile FILE   write the files the module depends on, for the build system\n"
    "  --runtime        register the module among the run time's own modules (they come after\n"
    "                   every module of the program)\n"
    "  --resource KIND NAME FILE\n"
    "                   a resource: KIND is ICON, CURSOR or BITMAP, NAME a name or a number\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "\n"
    "Errors are reported on standard error as file(line) error: text; the exit status is then\n"
    "1 (2 for a wrong command line).\n";

[[noreturn]] void UsageError(const std::string& text) {
  std::fprintf(stderr, "xbc: %s\n(xbc --help shows the usage)\n", text.c_str());
  std::exit(2);
}

// The size test comes first because s.size() - n is unsigned and would wrap for a string shorter
// than the tail.
bool EndsWith(const std::string& s, const char* tail) {
  const size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// The comparison is case-sensitive: out.cpp is a C++ file, while out.CPP counts as the name of an
// executable.
bool IsCppFile(const std::string& path) { return EndsWith(path, ".cpp") || EndsWith(path, ".cc") || EndsWith(path, ".cxx"); }

// Writes the file whole or not at all: a temporary beside it renamed over it.
bool WriteFile(const std::string& path, const std::string& text) {
  // Being in the same folder keeps the temporary on the same file system, which rename needs to
  // replace the target in one step.
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    // Write errors such as a full disk may show only when the buffer is flushed, so this is
    // checked before the temporary can replace the old file. The enclosing block then closes the
    // stream before the rename.
    if (!out.flush()) {
      out.close();
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) == 0) return true;
  std::remove(temp.c_str());
  return false;
}

[[noreturn]] void CannotWrite(const std::string& path) {
  std::fprintf(stderr, "xbc: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
  std::exit(1);
}

std::string DepfileEscape(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

// What Parse found. An empty output, depfile or resourceTable means the option was not given; when
// one is repeated the last value wins, while sources and resources collect in command-line order.
struct CommandLine {
  CompileOptions options;
  std::vector<std::string> sources;
  std::vector<ResourceSpec> resources;
  std::string output, depfile, resourceTable;
  bool list = false, runtime = false;
};

CommandLine Parse(int argc, char** argv) {
  CommandLine c;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the argument after the option and advances the loop's own index, captured by
    // reference, so that the value is not read again as an option or a source.
    auto value = [&](const char* what) -> std::string {
      if (i + 1 >= argc) UsageError(std::string(what) + " needs a value");
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (arg == "--version") {
      std::printf("xbc (%s) %s\n", xb::ProductName(), xb::ProductVersion());
      std::exit(0);
    } else if (arg == "--list") {
      c.list = true;
    } else if (arg == "--runtime") {
      c.runtime = true;
    } else if (arg == "-o") {
      c.output = value("-o");
    } else if (arg == "--depfile") {
      c.depfile = value("--depfile");
    } else if (arg == "--resource-table") {
      c.resourceTable = value("--resource-table");
    } else if (arg == "--resource") {
      // The last of the three values is argv[i + 3], so that index must be below argc: with the
      // option at 1, argc must be at least 5.
      if (i + 3 >= argc) UsageError("--resource needs KIND NAME FILE");
      c.resources.push_back(ResourceSpec{argv[i + 1], argv[i + 2], argv[i + 3]});
      i += 3;
    } else if (arg.rfind("-I", 0) == 0) {
      // Accepts both -IDIR and -I DIR; only the bare two-character form consumes the next
      // argument.
      c.options.preprocess.includePaths.push_back(arg.size() > 2 ? arg.substr(2) : value("-I"));
    } else if (arg.rfind("-D", 0) == 0) {
      std::string def = arg.size() > 2 ? arg.substr(2) : value("-D");
      // Only the first '=' separates: A=B=C defines A as B=C. Without one, eq is npos, so
      // substr(0, eq) yields the whole name and the text stays empty.
      size_t eq = def.find('=');
      c.options.preprocess.defines.emplace_back(def.substr(0, eq), eq == std::string::npos ? "" : def.substr(eq + 1));
    } else if (arg.size() > 1 && arg[0] == '-') {
      UsageError("unknown option " + arg);
    } else if (IsResourceFile(arg)) {
      ResourceSpec spec;
      std::string error;
      if (!ResourceFromFile(arg, spec, error)) UsageError(error);
      c.resources.push_back(spec);
    } else {
      c.sources.push_back(arg);
    }
  }
  return c;
}

// --resource-table OUT.cpp: the table alone.
int WriteTable(const CommandLine& c) {
  if (!c.sources.empty()) UsageError("--resource-table takes resources, not sources");
  std::string source, errors;
  if (!WriteResourceTable(c.resources, source, errors)) {
    std::fputs(errors.c_str(), stderr);
    return 1;
  }
  if (!WriteFile(c.resourceTable, source)) CannotWrite(c.resourceTable);
  return 0;
}

// One source into its module's C++ file (or its listing).
int WriteModule(const CommandLine& c) {
  // This also catches several sources given without -o, or with a C++ file as output.
  if (c.sources.size() != 1) UsageError("one source file at a time, unless -o names an executable");
  if (!c.resources.empty()) UsageError("resources belong to an executable (-o APP) or a --resource-table");
  const std::string& source = c.sources[0];
  CompileResult result = CompileFile(source, c.options);
  if (!result.ok) {
    std::fputs(result.diagnostics.c_str(), stderr);
    return 1;
  }
  // A listing ends the job here, so neither the C++ file nor a dependency file is written, even if
  // -o or --depfile was given.
  if (c.list) {
    std::fputs(ListModule(result.image).c_str(), stdout);
    return 0;
  }
  std::string output = c.output;
  if (output.empty()) {
    // Only a dot in the last path component starts an extension: src/main.prg gives src/main.cpp,
    // but src/v1.2/main has its dot at 6 and its slash at 8 and gives src/v1.2/main.cpp. A missing
    // slash needs its own test, as no position is greater than npos.
    size_t dot = source.rfind('.');
    size_t slash = source.find_last_of('/');
    output = (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? source.substr(0, dot) : source) + ".cpp";
  }
  if (!WriteFile(output, WriteModuleSource(result.image, c.runtime))) CannotWrite(output);
  if (!c.depfile.empty()) {
    std::string deps = DepfileEscape(output) + ":";
    for (const auto& f : result.files) deps += " " + DepfileEscape(f);
    if (!WriteFile(c.depfile, deps + "\n")) CannotWrite(c.depfile);
  }
  return 0;
}

int BuildExecutable(const CommandLine& c) {
  if (c.list || c.runtime || !c.depfile.empty()) UsageError("--list, --runtime and --depfile apply to one module, not to an executable");
  BuildRequest request;
  request.output = c.output;
  request.sources = c.sources;
  request.resources = c.resources;
  request.options = c.options;
  return BuildProgram(request);
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine c = Parse(argc, argv);
  // The run time's own include files (vgui.ch) come after the ones the command line names.
  c.options.preprocess.includePaths.push_back(LanguageIncludeFolder());
  // Must come before the check for sources, since a resource table is made without any.
  if (!c.resourceTable.empty()) return WriteTable(c);
  if (c.sources.empty()) UsageError("no source file given");
  // -o app builds a program, while -o app.cc, no -o at all, or --list with any output name leads
  // to WriteModule.
  const bool executable = !c.output.empty() && !IsCppFile(c.output) && !c.list;
  return executable ? BuildExecutable(c) : WriteModule(c);
}
