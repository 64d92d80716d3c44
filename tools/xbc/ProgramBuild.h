// Building an executable the way a user does without a build system: xbc -o app main.prg
// other.prg [resources]. Every module is compiled; their C++ (and the resource table) is
// written into a temporary folder; the system's C++ compiler compiles it and links it against
// the run time installed beside xbc. Nothing is written at the output path unless all of that
// succeeds.
//
// The installed run time is found from xbc's own location: the include and library folders
// relative to the folder of the xbc binary are fixed when the run time is built (its install
// layout, GNUInstallDirs), so an installation moved whole to another prefix still works.
#pragma once

#include <string>
#include <vector>

#include "tools/xbc/Compiler.h"
#include "tools/xbc/ResourceTable.h"

namespace xb::xbc {

struct BuildRequest {
  std::string output;                  // the executable to write
  std::vector<std::string> sources;    // the first one's first procedure is the main procedure
  std::vector<ResourceSpec> resources;
  CompileOptions options;
};

// Builds the executable; diagnostics and messages go to standard error. Returns the exit
// status for xbc: 0, or 1 when something failed.
int BuildProgram(const BuildRequest& request);

}  // namespace xb::xbc
