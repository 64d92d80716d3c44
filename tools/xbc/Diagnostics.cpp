// Compile errors: formatting and collection.
#include "tools/xbc/Diagnostics.h"

#include <algorithm>

namespace xb::xbc {

uint32_t Diagnostics::AddFile(const std::string& name) {
  files_.push_back(name);
  return static_cast<uint32_t>(files_.size() - 1);
}

void Diagnostics::Error(SourcePos pos, const std::string& text) {
  // A runaway input (a fuzzed file) must not grow the list without bound.
  if (messages_.size() >= 1000) return;
  std::string where = pos.file < files_.size() ? files_[pos.file] : std::string("?");
  // Line 0 is the file as a whole (it cannot be read, for example).
  if (pos.line == 0) messages_.push_back({pos, where + ": error: " + text});
  else messages_.push_back({pos, where + "(" + std::to_string(pos.line) + ") error: " + text});
}

std::string Diagnostics::Text() const {
  std::vector<Message> sorted = messages_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Message& a, const Message& b) {
    return a.pos.file != b.pos.file ? a.pos.file < b.pos.file : a.pos.line < b.pos.line;
  });
  std::string out;
  for (const auto& m : sorted) out += m.text + "\n";
  return out;
}

}  // namespace xb::xbc
