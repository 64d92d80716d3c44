// Where the tools find the run time's files: the installed layout beside the running binary
// (bin/xbc with include/xbase and lib/xbase relative to it, as the run time was built to be
// installed, so an installation moved whole still works), or, for the tools in a build tree,
// the source tree's run-time folder.
#pragma once

#include <string>

namespace xb::xbc {

struct InstalledRuntime {
  std::string include;  // headers of compiled modules, and the language's include files (vgui.ch)
  std::string lib;      // the archives a program links
};

// The run time installed beside the running tool; false when there is none.
bool FindInstalledRuntime(InstalledRuntime& runtime);

// The folder of the run time's include files of the language (vgui.ch): the installed one when
// the tool runs from an installation, else the source tree's.
std::string LanguageIncludeFolder();

}  // namespace xb::xbc
