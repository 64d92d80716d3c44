// Compile errors: collected per compilation, reported as "file(line) error: text" ("file: error:
// text" for a problem of the file as a whole, line 0).
//
// The compiler never stops at the first problem: each statement that fails is reported once
// and parsing resumes at the next line. A compilation with any error produces no output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xb::xbc {

// Where a token or statement comes from: an index into the compilation's file list and a
// 1-based line of that file.
struct SourcePos {
  uint32_t file = 0;
  uint32_t line = 0;
};

class Diagnostics {
 public:
  // Registers a file name and returns its index for SourcePos.
  uint32_t AddFile(const std::string& name);
  const std::string& FileName(uint32_t file) const { return files_[file]; }
  uint32_t FileCount() const { return static_cast<uint32_t>(files_.size()); }

  void Error(SourcePos pos, const std::string& text);
  bool HasErrors() const { return !messages_.empty(); }
  size_t Count() const { return messages_.size(); }

  // Every message, one per line, by file and line (in the order reported within a line).
  std::string Text() const;

 private:
  std::vector<std::string> files_;
  struct Message {
    SourcePos pos;
    std::string text;
  };
  std::vector<Message> messages_;
};

}  // namespace xb::xbc
