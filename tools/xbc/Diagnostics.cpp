// Compile errors: formatting and collection.
#include "tools/xbc/Diagnostics.h"

namespace xb::xbc {

uint32_t Diagnostics::AddFile(const std::string& name) {
  files_.push_back(name);
  return static_cast<uint32_t>(files_.size() - 1);
}

void Diagnostics::Error(SourcePos pos, const std::string& text) {
  // A runaway input (a fuzzed file) must not grow the list without bound.
  if (messages_.size() >= 1000) return;
  std::string where = pos.file < files_.size() ? files_[pos.file] : std::string("?");
  messages_.push_back(where + "(" + std::to_string(pos.line) + ") error: " + text);
}

std::string Diagnostics::Text() const {
  std::string out;
  for (const auto& m : messages_) out += m + "\n";
  return out;
}

}  // namespace xb::xbc
