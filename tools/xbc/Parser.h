// The parser: turns the preprocessed token stream of one file into a ModuleAst.
//
// Statements are line based: every statement ends at a Newline token. A syntax error aborts
// the statement being parsed; it is reported once and parsing resumes at the next line, so one
// run reports every broken statement of the file.
#pragma once

#include <string>
#include <vector>

#include "tools/xbc/Ast.h"
#include "tools/xbc/Diagnostics.h"
#include "tools/xbc/Token.h"

namespace xb::xbc {

// Parses `tokens` (ending with Tok::End) into `module`; errors go to `diagnostics`.
void ParseModule(const std::vector<Token>& tokens, Diagnostics& diagnostics, ModuleAst& module);

// The module name of a source path: the file name without folder and extension, upper case.
std::string ModuleNameOf(const std::string& path);

}  // namespace xb::xbc
