// Code generation: a parsed module to its compiled image.
#pragma once

#include "tools/xbc/Ast.h"
#include "tools/xbc/Diagnostics.h"
#include "tools/xbc/ModuleImage.h"

namespace xb::xbc {

// Generates every procedure of `module` into `image`; errors go to `diagnostics`.
void GenerateModule(ModuleAst& module, Diagnostics& diagnostics, ModuleImage& image);

}  // namespace xb::xbc
