// The compiler pipeline: preprocess, parse, generate.
#include "tools/xbc/Compiler.h"

#include "tools/xbc/CodeGen.h"
#include "tools/xbc/Parser.h"

namespace xb::xbc {

// Runs the preprocessor, parser and generator in turn over one shared Diagnostics, so problems
// found at different stages end up in one report; the file and text entry points differ only in
// the loader they pass in.
CompileResult Compile(const std::string& path, SourceLoader& loader, const CompileOptions& options) {
  CompileResult result;
  Diagnostics diag;
  Preprocessor pre(diag, loader, options.preprocess);
  std::vector<Token> tokens = pre.Run(path);
  ModuleAst module;
  module.name = ModuleNameOf(path);
  ParseModule(tokens, diag, module);
  // Generation runs even after syntax errors, so that one run reports every problem.
  result.image.source = path;
  GenerateModule(module, diag, result.image);
  // Copied out in index order, because diag, which holds the names, ends with this call.
  for (uint32_t f = 0; f < diag.FileCount(); ++f) result.files.push_back(diag.FileName(f));
  result.ok = !diag.HasErrors();
  result.diagnostics = diag.Text();
  // Generation may have left a partial image after errors, so the caller gets an empty one.
  if (!result.ok) result.image = ModuleImage{};
  return result;
}

CompileResult CompileFile(const std::string& path, const CompileOptions& options) {
  FileLoader loader;
  return Compile(path, loader, options);
}

bool MemoryLoader::Load(const std::string& path, std::string& text) {
  auto it = files.find(path);
  if (it == files.end()) return false;
  text = it->second;
  return true;
}

CompileResult CompileText(const std::string& name, const std::string& text,
                          const std::map<std::string, std::string>& extraFiles) {
  MemoryLoader loader;
  loader.files = extraFiles;
  // Set after the copy, so `text` wins over an extra file of the same name.
  loader.files[name] = text;
  return Compile(name, loader);
}

}  // namespace xb::xbc
