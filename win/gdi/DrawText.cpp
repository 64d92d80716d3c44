// DrawText: formatted text in a rectangle (line breaks, word wrapping, tab expansion,
// alignment, the "&" prefix that underlines the next character) and its measurement.
//
// Layout is done in logical units from the same advances text output uses, so a rectangle
// computed with DT_CALCRECT holds exactly what is drawn. Lines are drawn as runs with the
// advances given, tabs as blanks of the width up to the next tab stop.
#include <algorithm>
#include <cstring>
#include <vector>

#include "win/Rect.h"
#include "win/Text.h"
#include "win/gdi/Devices.h"
#include "win/gdi/TextLayout.h"

namespace win::gdi {

// Lays out and draws text inside a rectangle, or just measures it. Both entry points end in
// drawTextCore, which fills one Layout in a fixed order: clean removes the prefixes, measure gives
// each remaining character an advance, and breakLines cuts the text into lines using those
// advances. Drawing then hands each line to TextRun with the same advances and paints the
// underlines itself. DT_CALCRECT stops before the drawing and stores the size in the rectangle.
BOOL TextRun(DeviceContext& dc, int x, int y, UINT options, const RECT* rect, const char16_t* text, size_t n,
             const int* logical);

namespace {

// A half-open range: end is one past the last character, and an empty line has begin equal to end.
struct Line {
  size_t begin, end;  // in the cleaned text
  int width;
};

// text, advance and underlined run in parallel, and the line ranges index all three, so a change
// to the text after clean has to keep them the same length.
struct Layout {
  std::u16string text;           // prefixes removed
  std::vector<int> advance;      // logical advance of each character (tabs expanded)
  std::vector<bool> underlined;  // the character after a single "&"
  std::vector<Line> lines;
};

// Turns "&File && E&xit" into "File & Exit" with the F and the x marked. A lone "&" at the very
// end is dropped.
void clean(const char16_t* s, size_t n, UINT format, Layout& l) {
  const bool prefix = !(format & DT_NOPREFIX);
  bool pendingUnderline = false;
  for (size_t i = 0; i < n; ++i) {
    char16_t c = s[i];
    if (prefix && c == u'&') {
      if (i + 1 < n && s[i + 1] == u'&') {
        ++i;
      } else {
        pendingUnderline = true;
        continue;
      }
    }
    // Line breaks become blanks here so that breakLines later finds none to split at.
    if ((format & DT_SINGLELINE) && (c == u'\r' || c == u'\n')) c = u' ';
    l.text.push_back(c);
    l.underlined.push_back(pendingUnderline && !(format & DT_HIDEPREFIX));
    pendingUnderline = false;
  }
}

// Logical advances of the cleaned text, tabs reaching the next tab stop from the line start.
void measure(DeviceContext& dc, const RealFont& f, UINT format, Layout& l) {
  std::vector<int> dev;
  RunAdvances(dc, f, l.text.data(), l.text.size(), nullptr, dev);
  l.advance.resize(l.text.size());
  double acc = 0;
  int prev = 0;
  for (size_t i = 0; i < dev.size(); ++i) {
    // Positions are converted, not single advances, so rounding errors do not add up. Two advances
    // of 5 device units at 2 per logical unit total 5, where rounding each would give 4 or 6.
    acc += dev[i];
    const int pos = f.toLogicalX(acc);
    l.advance[i] = pos - prev;
    prev = pos;
  }
  if (!(format & DT_EXPANDTABS)) return;
  // Kept at 1 or more, like the stop count below, because the tab width is used as a divisor.
  const int ave = std::max(1, f.face ? f.toLogicalX(f.face->metrics().avgCharWidth * f.unit) : f.toLogicalX(f.em / 2));
  // With DT_TABSTOP, bits 8 to 15 of the format hold the tab distance in average characters;
  // otherwise it is 8.
  const int stops = (format & DT_TABSTOP) ? std::max<int>(1, (format >> 8) & 0xFF) : 8;
  const int tab = ave * stops;
  int64_t x = 0;
  for (size_t i = 0; i < l.text.size(); ++i) {
    const char16_t c = l.text[i];
    if (c == u'\n' || c == u'\r') {
      x = 0;
      continue;
    }
    // With stops every 40 units, a tab at x = 50 gets 40 - 10 = 30. A tab exactly on a stop moves
    // a full 40.
    if (c == u'\t') l.advance[i] = static_cast<int>(tab - x % tab);
    x += l.advance[i];
  }
}

// Adds in 64 bits and clamps to 2^28 either way, so very long text cannot overflow the int result.
int widthOf(const Layout& l, size_t a, size_t b) {
  int64_t w = 0;
  for (size_t i = a; i < b; ++i) w += l.advance[i];
  return static_cast<int>(std::clamp<int64_t>(w, -(int64_t{1} << 28), int64_t{1} << 28));
}

// Splits at line breaks first and then, when wrapping, fits words into each paragraph. An empty
// paragraph still yields an empty line, so it takes up height, and empty text gives one line.
void breakLines(Layout& l, UINT format, int maxWidth) {
  const std::u16string& t = l.text;
  const bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
  size_t start = 0;
  const size_t n = t.size();
  auto emit = [&](size_t a, size_t b) {
    size_t e = b;
    if (wrap)
      while (e > a && t[e - 1] == u' ') --e;  // blanks at a wrap are not drawn
    // Measured after the trimming, so blanks at the end of a wrapped line do not shift centred or
    // right-aligned text.
    l.lines.push_back(Line{a, e, widthOf(l, a, e)});
  };
  while (true) {
    size_t end = start;
    while (end < n && t[end] != u'\n' && t[end] != u'\r') ++end;
    // one paragraph [start, end)
    if (!wrap) {
      emit(start, end);
    } else {
      size_t lineStart = start;
      while (true) {
        size_t i = lineStart, lastFit = lineStart;
        int w = 0;
        while (i < end) {
          // the next word with the blanks before it
          size_t j = i;
          while (j < end && t[j] == u' ') ++j;
          while (j < end && t[j] != u' ') ++j;
          const int ww = widthOf(l, i, j);
          // Breaks only when the line already holds a word, so each pass makes progress. With a
          // limit of 50, a word of 20 followed by a blank and word of 40 gives two lines.
          if (w + ww > maxWidth && lastFit > lineStart) break;
          w += ww;
          i = lastFit = j;
          if (w > maxWidth) break;  // a word wider than the rectangle stands alone
        }
        emit(lineStart, lastFit);
        if (lastFit >= end) break;
        lineStart = lastFit;
        while (lineStart < end && t[lineStart] == u' ') ++lineStart;
        // Blanks left over at the end of a paragraph do not start another line.
        if (lineStart >= end) break;
      }
    }
    if (end >= n) break;
    // A carriage return directly followed by a line feed counts as one break.
    start = end + ((t[end] == u'\r' && end + 1 < n && t[end + 1] == u'\n') ? 2 : 1);
    if (start >= n) {
      // Text that ends in a break has one more, empty line: "a" plus a line feed is two lines
      // high.
      if (!(format & DT_SINGLELINE)) l.lines.push_back(Line{n, n, 0});
      break;
    }
  }
}

int drawTextCore(HDC hdc, const char16_t* s, size_t n, RECT* rect, UINT format) {
  DeviceContext* dc = Dc(hdc);
  if (!dc || !rect) return 0;
  const RealFont f = Realize(*dc);
  Layout l;
  clean(s, n, format, l);
  measure(*dc, f, format, l);
  breakLines(l, format, RectWidth(*rect));
  int lineHeight = f.toLogicalY(f.ascent + f.descent);
  if (format & DT_EXTERNALLEADING) lineHeight += f.toLogicalY(f.externalLeading);
  const int height = lineHeight * static_cast<int>(l.lines.size());
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& line : l.lines) widest = std::max(widest, line.width);
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }
  int y = rect->top;
  if (format & DT_SINGLELINE) {
    // Vertical placement applies to single lines: a line of 16 in a rectangle of 30 starts (30 -
    // 16) / 2 = 7 below the top.
    if (format & DT_VCENTER) y = rect->top + (RectHeight(*rect) - lineHeight) / 2;
    else if (format & DT_BOTTOM) y = rect->bottom - lineHeight;
  }
  const int top = y;
  const UINT oldAlign = dc->state.textAlign;
  // The positions computed below are top-left corners, so the DC's own alignment must be out of
  // the way while drawing; it is put back after the loop.
  dc->state.textAlign = TA_LEFT | TA_TOP;
  const UINT options = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
  std::u16string drawn;
  for (const Line& line : l.lines) {
    int x = rect->left;
    if (format & DT_CENTER) x = rect->left + (RectWidth(*rect) - line.width) / 2;
    else if (format & DT_RIGHT) x = rect->right - line.width;
    drawn.assign(l.text.begin() + static_cast<long>(line.begin), l.text.begin() + static_cast<long>(line.end));
    // Tabs are drawn as blanks, but the advance passed along still carries the distance to the tab
    // stop.
    std::replace(drawn.begin(), drawn.end(), u'\t', u' ');
    if (!(format & DT_PREFIXONLY) && !drawn.empty())
      TextRun(*dc, x, y, options, (format & DT_NOCLIP) ? nullptr : rect, drawn.data(), drawn.size(),
              l.advance.data() + line.begin);
    // Walks along the line even when DT_PREFIXONLY suppressed the text, because the underlines are
    // still drawn then.
    int64_t cx = x;
    for (size_t i = line.begin; i < line.end; ++i) {
      if (l.underlined[i]) {
        const int base = y + f.toLogicalY(f.ascent) + 1;
        const LONG ux = static_cast<LONG>(std::clamp<int64_t>(cx, INT32_MIN / 2, INT32_MAX / 2));
        RECT u{ux, base, ux + l.advance[i], base + std::max(1, f.toLogicalY(1))};
        const HBRUSH ink = CreateSolidBrush(dc->state.textColor);
        RECT c = u;
        // FillRect gets no clip rectangle, so the underline is cut to the rectangle here, unless
        // DT_NOCLIP is set.
        if ((format & DT_NOCLIP) || IntersectRect(&c, &u, rect)) FillRect(hdc, &c, ink);
        DeleteObject(ink);
      }
      cx += l.advance[i];
    }
    y += lineHeight;
  }
  dc->state.textAlign = oldAlign;
  // For these placements the result is the distance from the rectangle's top to the text's bottom:
  // in the example of 16 in 30, centred text gives 7 + 16 = 23.
  if (format & (DT_VCENTER | DT_BOTTOM) && (format & DT_SINGLELINE)) return top - rect->top + height;
  return height;
}

}  // namespace
}  // namespace win::gdi

namespace win {
using namespace gdi;

int DrawTextW(HDC hdc, const WCHAR* text, int count, RECT* rect, UINT format) {
  if (!text) return 0;
  // A negative count means that the text ends at its terminating zero.
  const size_t n = count < 0 ? std::char_traits<char16_t>::length(text) : static_cast<size_t>(count);
  return drawTextCore(hdc, text, n, rect, format);
}

int DrawTextA(HDC hdc, const char* text, int count, RECT* rect, UINT format) {
  if (!text) return 0;
  const size_t n = count < 0 ? std::strlen(text) : static_cast<size_t>(count);
  // Converted before layout, so the advances and line ranges count UTF-16 units and not the
  // caller's bytes.
  const std::u16string w = Utf16FromCp1252(text, n);
  return drawTextCore(hdc, w.data(), w.size(), rect, format);
}

}  // namespace win
