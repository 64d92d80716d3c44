// The preprocessor: reads source files, follows #include, keeps or skips lines by
// #ifdef/#ifndef/#else/#endif, and replaces #define names, producing one token stream with a
// Newline token at the end of every statement line.
//
// Tokens keep the file and line they come from (an included file's own lines), and tokens
// produced by a #define take the position of the name they replace.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/xbc/Diagnostics.h"
#include "tools/xbc/Token.h"

namespace xb::xbc {

// Supplies source text by path: files on disk for the tools, memory for tests and fuzzing.
class SourceLoader {
 public:
  virtual ~SourceLoader() = default;
  // The whole text of `path`; false when it cannot be had, with the reason in Failure().
  virtual bool Load(const std::string& path, std::string& text) = 0;
  // Whether Load would find `path` (the include search asks this of every candidate).
  virtual bool Exists(const std::string& path) {
    std::string text;
    return Load(path, text);
  }
  // Why the last Load failed, for the diagnostic ("" when the loader cannot tell).
  virtual std::string Failure() const { return {}; }
};

// Source files on disk. Only regular files are read: a folder, a FIFO or a device named as a
// source (or an #include) is refused without opening it for long, so nothing blocks or reads
// without end; a file larger than kMaxSourceBytes is refused too.
class FileLoader : public SourceLoader {
 public:
  static constexpr size_t kMaxSourceBytes = size_t{256} << 20;

  bool Load(const std::string& path, std::string& text) override;
  bool Exists(const std::string& path) override;
  std::string Failure() const override { return failure_; }

 private:
  std::string failure_;
};

struct PreprocessOptions {
  std::vector<std::string> includePaths;
  std::vector<std::pair<std::string, std::string>> defines;  // name, replacement text
};

class Preprocessor {
 public:
  Preprocessor(Diagnostics& diagnostics, SourceLoader& loader, const PreprocessOptions& options);

  // The tokens of `path` and everything it includes, ending with Tok::End.
  std::vector<Token> Run(const std::string& path);

 private:
  struct Define {
    bool functionLike = false;
    std::vector<std::string> params;
    std::vector<Token> body;
  };
  struct Conditional {
    bool active;        // lines are kept
    bool parentActive;  // the enclosing region keeps lines
    bool seenElse;
    SourcePos pos;
  };

  void ProcessFile(const std::string& path, SourcePos from, int depth, std::vector<Token>& out);
  void Directive(std::string_view line, SourcePos pos, const std::string& path, int depth,
                 std::vector<Conditional>& conds, std::vector<Token>& out);
  void DefineDirective(std::string_view rest, SourcePos pos);
  void Expand(const std::vector<Token>& in, std::vector<Token>& out, std::set<std::string>& active, int depth);
  bool Replacing(size_t tokens, SourcePos pos);
  std::string ResolveInclude(const std::string& name, const std::string& from) const;

  Diagnostics& diag_;
  SourceLoader& loader_;
  PreprocessOptions options_;
  std::map<std::string, Define> defines_;
  size_t inclusions_ = 0;         // #include files processed so far
  size_t replacementTokens_ = 0;  // tokens made by #define replacement so far
};

}  // namespace xb::xbc
