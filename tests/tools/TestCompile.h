// Helpers of the compiler tests: compile a source held in a string and look at the result.
#pragma once

#include <string>

#include "tools/xbc/Compiler.h"

namespace xb::xbc::test {

// Compiles `source` as "test.prg"; the test fails when it does not compile.
ModuleImage CompileOk(const std::string& source);

// The listing (Disassemble) of the procedure `name` of `source`.
std::string ListingOf(const std::string& source, const std::string& name);

// The diagnostics of a source that must not compile ("" when it compiled).
std::string ErrorsOf(const std::string& source);

}  // namespace xb::xbc::test
