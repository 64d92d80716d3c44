// Text records: EXTTEXTOUTW as characters placed one by one (see EmfTranslator.h).
//
// "q"; the text rectangle (the record's bounds with the bottom lowered by 0.06 × the font
// size) as "re", "W", "n"; the text colour "rg"; "BT", the font "/Fn size Tf"; per character
// a position "x y Td" (the first absolute, at the bounds' left and one point above the top
// plus the font size, the next ones relative by the previous character's advance) and
// "(c) Tj"; "ET", "Q". Then the underline and strike-out bars, filled in the text colour.
// Characters are written in code page 1252 (a character without a form there is "?"; a
// surrogate pair counts as one character with both advances).
#include <cstring>

#include "base/Cp1252.h"
#include "print/emf/EmfTranslator.h"
#include "print/pdf/PdfDoc.h"
#include "print/pdf/PdfSyntax.h"

namespace xb {
namespace {

using namespace win;

constexpr const char* kDefaultFace = "Arial";

void AppendSize(std::string& out, double size) {
  AppendPdfFixed(out, size, 2);
  if (out.compare(out.size() - 3, 3, ".00") == 0) out.resize(out.size() - 3);
}

}  // namespace

// Text drawn before any font was selected uses the metafile DC's own font.
void EmfTranslator::EnsureFont() {
  if (st_.font) return;
  const TPdfFont& font = doc_.Font(kDefaultFace, false, false);
  doc_.UseFont(font);
  st_.font = &font;
}

bool EmfTranslator::TextOut(const EmfRecordView& r) {
  EMREXTTEXTOUTW e;
  if (!r.Get(0, &e)) return false;
  const EMRTEXT& t = e.emrtext;
  if (t.nChars == 0 || t.nChars > r.size / 2 || !r.Has(t.offString, size_t{t.nChars} * 2)) return false;
  const bool advances = t.offDx != 0 && r.Has(t.offDx, size_t{t.nChars} * 4);
  if (inPath_) return true;  // text outlines do not join paths here
  EnsureFont();
  const double size = st_.fontSize;
  const RECTL& b = e.rclBounds;
  const double lowered = b.bottom + size * 0.06 * place_.unitsPerPointY;

  Line("q");
  AppendRect(*out_, b.left, b.top, b.right, lowered);
  Line("W");
  Line("n");
  Color(st_.textColor, " rg");
  Line("BT");
  AppendPdfName(*out_, st_.font->resourceName);
  out_->push_back(' ');
  AppendSize(*out_, size);
  out_->append(" Tf");
  out_->append(kPdfEol);

  double x = X(b.left), y = Y(b.top) - size + 1;
  for (uint32_t i = 0; i < t.nChars; ++i) {
    char16_t unit;
    std::memcpy(&unit, r.bytes + t.offString + size_t{i} * 2, 2);
    char32_t code = unit;
    int32_t advance = 0;
    if (advances) std::memcpy(&advance, r.bytes + t.offDx + size_t{i} * 4, 4);
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < t.nChars) {  // a pair: one character
      char16_t low;
      std::memcpy(&low, r.bytes + t.offString + size_t{i + 1} * 2, 2);
      if (low >= 0xDC00 && low < 0xE000) {
        code = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (low - 0xDC00);
        int32_t second = 0;
        if (advances) std::memcpy(&second, r.bytes + t.offDx + size_t{i + 1} * 4, 4);
        advance = static_cast<int32_t>(int64_t{advance} + second);
        ++i;
      }
    }
    const int c = UnicodeToCp1252(code);
    const char ch = static_cast<char>(c < 0 ? '?' : c);
    if (i == 0 || y != 0) {
      AppendPdfPair(*out_, x, y);
      out_->append(" Td\r\n");
    } else {  // the relative steps along the line: the same text without formatting the 0
      AppendPdfNumber(*out_, x);
      out_->append(" 0.0000 Td\r\n");
    }
    out_->push_back('(');
    AppendPdfStringBody(*out_, std::string_view(&ch, 1));
    out_->append(") Tj\r\n");
    x = Lx(advance);
    y = 0;
  }
  Line("ET");
  Line("Q");

  if (st_.underline || st_.strikeOut) {
    const double left = X(b.left), width = Lx(double(b.right) - b.left);
    const double bottom = Y(lowered), height = Ly(double(b.top) - lowered);  // negative
    const double bar = 0.05 * size;
    auto fillBar = [&](double upper) {
      AppendPdfPair(*out_, left, upper);
      out_->push_back(' ');
      AppendPdfPair(*out_, width, -bar);
      out_->append(" re");
      out_->append(kPdfEol);
      Line("f");
    };
    Color(st_.textColor, " rg");
    if (st_.underline) fillBar(bottom + bar);
    if (st_.strikeOut) fillBar(bottom + 0.1 * size - height / 2);
  }
  return true;
}

}  // namespace xb
