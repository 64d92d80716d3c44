// Fuzz target of the compiler front end: arbitrary bytes as a source file (with one header it
// may include), through preprocessing, parsing, code generation, the listing and the module
// writer. Any input must end in a module or in diagnostics, never in a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/xbc/Compiler.h"
#include "tools/xbc/Disassembler.h"
#include "tools/xbc/ModuleWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  xb::xbc::CompileResult r = xb::xbc::CompileText(
      "fuzz.prg", text, {{"inc.ch", "#define TWICE(x) ((x) * 2)\nMEMVAR Shared\n#include \"inc.ch\"\n"}});
  if (r.ok) {
    (void)xb::xbc::ListModule(r.image);
    (void)xb::xbc::WriteModuleSource(r.image);
  }
  return 0;
}
