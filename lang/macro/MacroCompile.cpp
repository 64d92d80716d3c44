// MacroCompile: trims the text, makes the working copy the lexer upper-cases in place, and
// runs the lexer, the parser and the code generator. The token array, the first nodes and
// (for texts up to kInlineText characters) the working copy live on the native stack, so a
// short macro costs one allocation: its pcode.
#include "lang/macro/MacroCompiler.h"

#include <cstring>

#include "lang/macro/MacroCodeGen.h"
#include "lang/macro/MacroTokens.h"
#include "lang/macro/MacroTree.h"
#include "vm/Memory.h"

namespace xb {
namespace {

constexpr size_t kInlineText = 256;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The working copy: inline for short texts, from the memory manager otherwise.
class WorkingText {
 public:
  WorkingText(const char* text, size_t length)
      : text_(length <= kInlineText ? inline_ : static_cast<char*>(MemAlloc(length))) {
    std::memcpy(text_, text, length);
  }
  WorkingText(const WorkingText&) = delete;
  WorkingText& operator=(const WorkingText&) = delete;
  ~WorkingText() {
    if (text_ != inline_) MemFree(text_);
  }
  char* Chars() { return text_; }

 private:
  char inline_[kInlineText];
  char* text_;
};

}  // namespace

uint8_t* MacroCompile(const char* text, size_t length, bool assignment, uint16_t* pcodeLength) {
  while (length && IsBlank(*text)) ++text, --length;
  while (length && IsBlank(text[length - 1])) --length;
  if (length == 0) return nullptr;

  WorkingText work(text, length);
  MacroToken tokens[kMacroMaxTokens + 1];
  if (MacroLex(work.Chars(), length, tokens) < 0) return nullptr;

  MacroArena arena;
  const MacroNode* tree = MacroParse(tokens, assignment, arena);
  if (!tree) return nullptr;

  MacroPcode pcode;
  if (PushExpression(pcode, tree, assignment) != 0) return nullptr;
  return pcode.Release(pcodeLength);
}

}  // namespace xb
