// The compiler front door: a source file (or text) in, a compiled module or diagnostics out.
// Used by the xbc driver, by xbrun, by the tests and by the fuzz target.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/xbc/ModuleImage.h"
#include "tools/xbc/Preprocessor.h"

namespace xb::xbc {

struct CompileOptions {
  PreprocessOptions preprocess;
};

struct CompileResult {
  bool ok = false;
  ModuleImage image;               // complete only when ok
  std::string diagnostics;         // "file(line) error: text" lines
  std::vector<std::string> files;  // every file read (the source and its includes)
};

// Compiles the file at `path`, reading it and its includes through `loader`.
CompileResult Compile(const std::string& path, SourceLoader& loader, const CompileOptions& options = {});
CompileResult CompileFile(const std::string& path, const CompileOptions& options = {});

// Sources held in memory, by path.
class MemoryLoader : public SourceLoader {
 public:
  std::map<std::string, std::string> files;
  bool Load(const std::string& path, std::string& text) override;
};

// Compiles `text` as the file `name` (includes are looked up among `extraFiles`).
CompileResult CompileText(const std::string& name, const std::string& text,
                          const std::map<std::string, std::string>& extraFiles = {});

}  // namespace xb::xbc
