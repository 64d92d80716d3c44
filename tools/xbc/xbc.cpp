// xbc: compiles one source file of the language into a C++ source file holding the compiled
// module, or prints its listing. Writes nothing when the source has errors.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/xbc/Compiler.h"
#include "tools/xbc/Disassembler.h"
#include "tools/xbc/ModuleWriter.h"

namespace {

const char kUsage[] =
    "usage: xbc [options] FILE.prg\n"
    "Compiles FILE.prg into a C++ source file holding its compiled module.\n"
    "\n"
    "  -o FILE          write the module to FILE (default: FILE.cpp beside the source)\n"
    "  --list           print the listing (names and every procedure's pcode) instead\n"
    "  -I DIR           search DIR for #include files\n"
    "  -D NAME[=TEXT]   define NAME as for #define\n"
    "  --depfile FILE   write the files the module depends on, for the build system\n"
    "  --runtime        register the module among the run time's own modules (they come after\n"
    "                   every module of the program)\n"
    "  --help           show this text\n"
    "\n"
    "Errors are reported as file(line) error: text; the exit status is then 1.\n";

bool WriteFile(const std::string& path, const std::string& text) {
  std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    if (!out.flush()) return false;
  }
  return std::rename(temp.c_str(), path.c_str()) == 0;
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

}  // namespace

int main(int argc, char** argv) {
  xb::xbc::CompileOptions options;
  std::string source, output, depfile;
  bool list = false;
  bool runtime = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](const char* what) -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "xbc: %s needs a value\n", what);
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--list") {
      list = true;
    } else if (arg == "--runtime") {
      runtime = true;
    } else if (arg == "-o") {
      output = value("-o");
    } else if (arg == "--depfile") {
      depfile = value("--depfile");
    } else if (arg.rfind("-I", 0) == 0) {
      options.preprocess.includePaths.push_back(arg.size() > 2 ? arg.substr(2) : value("-I"));
    } else if (arg.rfind("-D", 0) == 0) {
      std::string def = arg.size() > 2 ? arg.substr(2) : value("-D");
      size_t eq = def.find('=');
      options.preprocess.defines.emplace_back(def.substr(0, eq), eq == std::string::npos ? "" : def.substr(eq + 1));
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "xbc: unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    } else if (source.empty()) {
      source = arg;
    } else {
      std::fprintf(stderr, "xbc: one source file at a time\n");
      return 2;
    }
  }
  if (source.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  xb::xbc::CompileResult result = xb::xbc::CompileFile(source, options);
  if (!result.ok) {
    std::fputs(result.diagnostics.c_str(), stderr);
    return 1;
  }
  if (list) {
    std::fputs(xb::xbc::ListModule(result.image).c_str(), stdout);
    return 0;
  }
  if (output.empty()) {
    size_t dot = source.rfind('.');
    size_t slash = source.find_last_of('/');
    output = (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? source.substr(0, dot) : source) + ".cpp";
  }
  if (!WriteFile(output, xb::xbc::WriteModuleSource(result.image, runtime))) {
    std::fprintf(stderr, "xbc: cannot write %s\n", output.c_str());
    return 1;
  }
  if (!depfile.empty()) {
    std::string deps = DepfileEscape(output) + ":";
    for (const auto& f : result.files) deps += " " + DepfileEscape(f);
    if (!WriteFile(depfile, deps + "\n")) {
      std::fprintf(stderr, "xbc: cannot write %s\n", depfile.c_str());
      return 1;
    }
  }
  return 0;
}
