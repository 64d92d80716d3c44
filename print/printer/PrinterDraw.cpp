// TPrinter's drawing on the open page: text with its four alignments and justification,
// boxes, lines, shadows, bitmaps, icons, and splitting text into lines (see Printer.h).
// Coordinates arrive in millimetres and are recorded in page units.
#include <algorithm>
#include <string>

#include "gui/graphics/Brush.h"
#include "print/printer/Printer.h"
#include "win/Bitmaps.h"
#include "win/Gdi.h"
#include "win/Text.h"

namespace xb::print {
namespace {

using namespace win;

// Turns millimetres into page units with UnitsX and UnitsY and draws through GDI on pageDc, the
// device context of the open page. With pageDc null the methods return at once, and SplitText
// gives no lines. They share that context, so text alignment, justification and the brush colour
// are put back after use, or the next call would inherit them. SplitText measures with the font
// then selected in pageDc, so its lines fit only when drawn with that font.
constexpr int32_t kAlignLeft = 0, kAlignRight = 2, kAlignCenter = 6, kAlignJustify = 16384;

}  // namespace

void TPrinter::DrawText(std::string_view text, const MmRect& r, int32_t alignment) {
  if (!pageDc || text.empty()) return;
  const RECT box{UnitsX(r.a), UnitsY(r.b), UnitsX(r.c), UnitsY(r.d)};
  // Clipping cuts the text at the box; unless transparent is set, the whole box is first filled
  // with the background colour, even behind a short text.
  const UINT options = ETO_CLIPPED | (transparent ? 0 : ETO_OPAQUE);
  const UINT previous = GetTextAlign(pageDc);
  auto out = [&](int x, UINT align, std::string_view t) {
    SetTextAlign(pageDc, align);
    ExtTextOutA(pageDc, x, box.top, options, &box, t.data(), static_cast<UINT>(t.size()), nullptr);
  };
  switch (alignment) {
    case kAlignLeft: out(box.left, TA_LEFT, text); break;
    case kAlignRight: out(box.right, TA_RIGHT, text); break;
    case kAlignCenter: out(static_cast<int>((int64_t{box.left} + box.right) / 2), TA_CENTER, text); break;
    case kAlignJustify: {
      // Trailing blanks would take a share of the padding and leave the right edge ragged. In a
      // box 1000 wide, text 940 wide with 6 inner blanks gets 60 extra units, 10 for each blank.
      const size_t end = text.find_last_not_of(' ');
      const std::string_view trimmed = text.substr(0, end == std::string_view::npos ? 0 : end + 1);
      SIZE extent{};
      GetTextExtentPoint32A(pageDc, trimmed.data(), static_cast<int>(trimmed.size()), &extent);
      const int extra = box.right - box.left - extent.cx;
      const int blanks = static_cast<int>(std::count(trimmed.begin(), trimmed.end(), ' '));
      if (extra > 0) SetTextJustification(pageDc, extra, blanks);
      out(box.left, TA_LEFT, trimmed);
      // The padding stays set in the device context until cleared, and would widen the blanks of
      // later text.
      SetTextJustification(pageDc, 0, 0);
      break;
    }
    default: break;
  }
  SetTextAlign(pageDc, previous);
}

void TPrinter::DrawBox(const MmRect& r) {
  if (pageDc) Rectangle(pageDc, UnitsX(r.a), UnitsY(r.b), UnitsX(r.c), UnitsY(r.d));
}

void TPrinter::DrawLine(const MmRect& l) {
  if (!pageDc) return;
  MoveToEx(pageDc, UnitsX(l.a), UnitsY(l.b), nullptr);
  LineTo(pageDc, UnitsX(l.c), UnitsY(l.d));
}

void TPrinter::DrawShadow(const MmRect& r) {
  if (!pageDc) return;
  // The shadow is two black strips 1 mm wide: a box 10, 10, 50, 30 gets 11, 30, 51, 31 below it
  // and 50, 11, 51, 31 at its right.
  const int32_t color = brush->color;
  brush->SetColor(0);
  Rectangle(pageDc, UnitsX(r.a + 1), UnitsY(r.d), UnitsX(r.c + 1), UnitsY(r.d + 1));
  Rectangle(pageDc, UnitsX(r.c), UnitsY(r.b + 1), UnitsX(r.c + 1), UnitsY(r.d + 1));
  brush->SetColor(color);
}

void TPrinter::DrawBitmap(HBITMAP bitmap, const MmRect& box) {
  if (!pageDc) return;
  BITMAP bm{};
  if (!GetObjectA(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return;
  // Here c and d are a width and a height, not a corner. A zero one follows from the bitmap's
  // proportions: 300 by 200 pixels with height 20 give width 30.
  double w = box.c, h = box.d;
  if (w == 0) w = h * bm.bmWidth / bm.bmHeight;
  if (h == 0) h = w * bm.bmHeight / bm.bmWidth;
  HDC memory = CreateCompatibleDC(HDC{});
  const HGDIOBJ old = SelectObject(memory, bitmap);
  const int32_t x = UnitsX(box.a), y = UnitsY(box.b);
  StretchBlt(pageDc, x, y, UnitsX(box.a + w) - x, UnitsY(box.b + h) - y, memory, 0, 0, bm.bmWidth, bm.bmHeight,
             SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

void TPrinter::DrawIcon(HICON icon, const MmRect& r) {
  if (!pageDc) return;
  const int32_t left = UnitsX(r.a), top = UnitsY(r.b);
  DrawIconEx(pageDc, left, top, icon, UnitsX(r.c) - left, UnitsY(r.d) - top, 0, HBRUSH{}, DI_NORMAL);
}

std::vector<std::string> TPrinter::SplitText(std::string_view text, double widthMm) {
  std::vector<std::string> lines;
  if (!pageDc) return lines;
  const int32_t width = UnitsX(widthMm);
  auto extent = [&](const std::string& s) {
    SIZE size{};
    GetTextExtentPoint32A(pageDc, s.data(), static_cast<int>(s.size()), &size);
    return size.cx;
  };
  std::string line;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t blank = text.find(' ', at);
    const std::string_view word = text.substr(at, blank == std::string_view::npos ? std::string_view::npos : blank - at);
    const std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
    // An empty line takes a word of any width, so a word too wide for the line stands alone,
    // uncut.
    if (line.empty() || extent(candidate) <= width) {
      line = candidate;
    } else {
      lines.push_back(line);
      line = std::string(word);
    }
    if (blank == std::string_view::npos) break;
    at = blank + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace xb::print
