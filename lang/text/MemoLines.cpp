// The memo-line scanner.
#include "lang/text/MemoLines.h"

#include <cstring>

#include "base/Assert.h"

namespace xb {
namespace {

constexpr char kSoftReturn = static_cast<char>(141);

// Length of the line break at i (2 for CR LF and soft CR LF, 1 for LF), 0 when none.
uint32_t BreakAt(const char* text, uint32_t length, uint32_t i) {
  const char c = text[i];
  if (c == '\n') return 1;
  if ((c == '\r' || c == kSoftReturn) && i + 1 < length && text[i + 1] == '\n') return 2;
  return 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Columns the character at column `column` takes.
uint32_t Columns(char c, uint32_t column, uint32_t tab) { return c == '\t' ? tab - column % tab : 1; }

// Past the line break that ends the line containing i (the length when there is none).
uint32_t PastBreak(const char* text, uint32_t length, uint32_t i) {
  for (; i < length; ++i)
    if (const uint32_t b = BreakAt(text, length, i)) return i + b;
  return length;
}

}  // namespace

MemoLine MemoLineAt(const char* text, uint32_t length, uint32_t start, const MemoLayout& layout) {
  XB_ASSERT(start < length && layout.width >= 1 && layout.tab >= 1 && layout.tab <= layout.width);
  uint32_t column = 0;
  uint32_t afterBlank = 0;  // just past the last blank of this line, 0 when none yet
  for (uint32_t i = start; i < length; ++i) {
    if (const uint32_t b = BreakAt(text, length, i)) return MemoLine{start, i, i + b};
    const uint32_t w = Columns(text[i], column, layout.tab);
    if (column + w > layout.width) {
      if (!layout.wrap) return MemoLine{start, i, PastBreak(text, length, i)};
      if (IsBlank(text[i])) {
        const uint32_t next = i + 1 < length ? i + 1 + BreakAt(text, length, i + 1) : length;
        return MemoLine{start, i, next};
      }
      if (afterBlank) return MemoLine{start, afterBlank, afterBlank};
      return MemoLine{start, i, i};  // a word longer than the width
    }
    if (IsBlank(text[i])) afterBlank = i + 1;
    column += w;
  }
  return MemoLine{start, length, length};
}

void MemoLineText(const char* text, const MemoLine& line, const MemoLayout& layout, char* out) {
  uint32_t column = 0;
  for (uint32_t i = line.start; i < line.end; ++i) {
    const uint32_t w = Columns(text[i], column, layout.tab);
    XB_ASSERT(column + w <= layout.width);
    if (text[i] == '\t') std::memset(out + column, ' ', w);
    else out[column] = text[i];
    column += w;
  }
  std::memset(out + column, ' ', layout.width - column);
}

}  // namespace xb
