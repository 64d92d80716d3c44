// Writes a compiled module as a C++ source file: the module table, the pcode of every
// procedure, one entry stub per procedure (Execute with its pcode and the table), and the
// registration that places the module in the linked module section.
#pragma once

#include <string>

#include "tools/xbc/ModuleImage.h"

namespace xb::xbc {

std::string WriteModuleSource(const ModuleImage& image);

}  // namespace xb::xbc
