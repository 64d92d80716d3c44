// Writes a compiled module as a C++ source file: the module table, the pcode of every
// procedure, one entry stub per procedure (Execute with its pcode and the table), and the
// registration that places the module in the linked module section.
#pragma once

#include <string>

#include "tools/xbc/ModuleImage.h"

namespace xb::xbc {

// `runtime` places the module among the run time's own modules, which register after every
// module of the program.
std::string WriteModuleSource(const ModuleImage& image, bool runtime = false);

}  // namespace xb::xbc
