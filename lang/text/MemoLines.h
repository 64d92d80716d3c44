// Lines of a memo text as MEMOLINE, MLCOUNT and MLPOS see them: one scanner, so the three
// always agree on where a line begins and ends.
//
// A line ends at a line break (CR LF, the soft break CHR(141) LF, or a lone LF; the break
// belongs to no line) or when the next character would pass the width. Tabs advance to the
// next multiple of the tab size. With word wrap a line that is too long ends after the last
// blank or tab that fits (the next line starts with the word that did not fit); a blank that
// itself would pass the width is dropped, and with it a line break right after it; a word
// longer than the width is cut at the width. Without word wrap the rest of a line that is too
// long is skipped up to its line break.
#pragma once

#include <cstdint>

namespace xb {

struct MemoLayout {
  uint32_t width;  // columns, at least 1
  uint32_t tab;    // tab size, 1..width
  bool wrap;
};

struct MemoLine {
  uint32_t start;  // first character
  uint32_t end;    // one past the last character shown
  uint32_t next;   // where the following line starts (the length when none follows)
};

// The line starting at `start` (< length).
MemoLine MemoLineAt(const char* text, uint32_t length, uint32_t start, const MemoLayout& layout);

// The characters of a line as shown: tabs expanded to blanks, padded with blanks to the
// width. out has room for layout.width characters.
void MemoLineText(const char* text, const MemoLine& line, const MemoLayout& layout, char* out);

}  // namespace xb
