// The translator's drawing state: the object table, selection, colours and modes, SaveDC and
// RestoreDC, the translation (see EmfTranslator.h).
//
// Each page starts from the state a new metafile DC has (white brush, black pen of width 1,
// no translation, no clip) with an empty object table: handles belong to their own metafile.
// SaveDC keeps the whole drawing state (selected objects, colours, modes, translation,
// current position and clip), as playback does, so RestoreDC brings back what the drawing
// after it was made with.
#include <algorithm>
#include <cstring>

#include "print/emf/EmfTranslator.h"
#include "print/pdf/PdfDiagnostics.h"
#include "print/pdf/PdfDoc.h"
#include "win/Text.h"

namespace xb {
namespace {

using namespace win;

// The most SaveDC levels kept; a metafile that saves more gets its extra saves ignored.
constexpr size_t kMaxSavedStates = 10000;

}  // namespace

void EmfTranslator::ResetPage() {
  objects_.clear();
  st_ = DrawState{};
  saved_.clear();
  inPath_ = false;
  path_.clear();
  pendingMask_.clear();
}

bool EmfTranslator::Header(const EmfRecordView& r) {
  WORD handles;
  if (!r.Get(offsetof(ENHMETAHEADER, nHandles), &handles)) return false;
  if (objects_.size() < handles) objects_.resize(handles);
  return true;
}

EmfTranslator::GdiEntry* EmfTranslator::Entry(uint32_t handle) {
  return handle >= 1 && handle - 1 < objects_.size() ? &objects_[handle - 1] : nullptr;
}

bool EmfTranslator::StoreValue(const EmfRecordView& r, uint32_t* into) { return r.Get(8, into); }

bool EmfTranslator::CreatePen(const EmfRecordView& r) {
  EMRCREATEPEN p;
  if (!r.Get(0, &p)) return false;
  GdiEntry* e = Entry(p.ihPen);
  if (!e) return false;
  *e = GdiEntry{};
  e->kind = GdiEntry::kPen;
  e->style = p.lopn.lopnStyle & PS_STYLE_MASK;
  e->width = p.lopn.lopnWidth.x;
  e->color = p.lopn.lopnColor;
  return true;
}

bool EmfTranslator::CreateBrush(const EmfRecordView& r) {
  EMRCREATEBRUSHINDIRECT b;
  if (!r.Get(0, &b)) return false;
  GdiEntry* e = Entry(b.ihBrush);
  if (!e) return false;
  *e = GdiEntry{};
  e->kind = GdiEntry::kBrush;
  e->style = b.lb.lbStyle;
  e->color = b.lb.lbColor;
  return true;
}

// A pattern brush fills with the average colour of its pattern.
bool EmfTranslator::CreatePatternBrush(const EmfRecordView& r) {
  EMRCREATEDIBPATTERNBRUSHPT b;
  if (!r.Get(0, &b)) return false;
  GdiEntry* e = Entry(b.ihBrush);
  if (!e) return false;
  *e = GdiEntry{};
  e->kind = GdiEntry::kBrush;
  e->style = BS_SOLID;
  e->color = 0x808080;
  BITMAPINFOHEADER h;
  if (!r.Has(b.offBmi, b.cbBmi) || b.cbBmi < sizeof h || !r.Get(b.offBmi, &h)) return true;
  // 1-bit patterns: the share of set bits decides between the two table colours
  const int64_t w = h.biWidth, rows = h.biHeight < 0 ? -int64_t{h.biHeight} : h.biHeight;
  const int64_t stride = (w + 31) / 32 * 4;
  if (h.biBitCount == 1 && h.biCompression == BI_RGB && w > 0 && w <= 4096 && rows > 0 && rows <= 4096 &&
      size_t{h.biSize} + 8 <= b.cbBmi && r.Has(b.offBits, b.cbBits) && stride * rows <= b.cbBits) {
    RGBQUAD table[2];
    r.Get(size_t{b.offBmi} + h.biSize, &table);
    int64_t ones = 0;
    for (int64_t y = 0; y < rows; ++y)
      for (int64_t x = 0; x < w; ++x) ones += (r.bytes[b.offBits + y * stride + x / 8] >> (7 - x % 8)) & 1;
    const double share = double(ones) / double(w * rows);
    auto mix = [&](BYTE c0, BYTE c1) { return static_cast<COLORREF>(c0 + (c1 - c0) * share + 0.5); };
    e->color = mix(table[0].rgbRed, table[1].rgbRed) | (mix(table[0].rgbGreen, table[1].rgbGreen) << 8) |
               (mix(table[0].rgbBlue, table[1].rgbBlue) << 16);
  }
  return true;
}

bool EmfTranslator::CreateFont(const EmfRecordView& r) {
  DWORD ih;
  LOGFONTW lf;
  if (!r.Get(8, &ih) || !r.Get(12, &lf)) return false;
  GdiEntry* e = Entry(ih);
  if (!e) return false;
  *e = GdiEntry{};
  e->kind = GdiEntry::kFont;
  for (size_t i = 0; i < 32 && lf.lfFaceName[i]; ++i) e->face[i] = static_cast<char>(lf.lfFaceName[i] & 0xFF);
  // a positive height (the cell rather than the character) is taken as the size too
  const int size = -MulDiv(lf.lfHeight, 72, 2048);
  e->sizePt = size < 0 ? -size : size;
  e->bold = lf.lfWeight == 700;
  e->italic = lf.lfItalic != 0;
  e->underline = lf.lfUnderline != 0;
  e->strikeOut = lf.lfStrikeOut != 0;
  return true;
}

void EmfTranslator::BadSelection(int64_t number) {
  PdfReportText(kPdfBadSelect);
  PdfReportNumber(number);
}

bool EmfTranslator::SelectObject(const EmfRecordView& r) {
  DWORD index;
  if (!r.Get(8, &index)) return true;  // too short: passed over like any short record
  if (index & ENHMETA_STOCK_OBJECT) return SelectStock(index & ~ENHMETA_STOCK_OBJECT);
  GdiEntry* e = Entry(index);
  if (!e || e->kind == GdiEntry::kEmpty) {
    BadSelection(e ? int64_t{e->kind} : int64_t{index});
    return false;
  }
  switch (e->kind) {
    case GdiEntry::kFont: SelectFont(*e); break;
    case GdiEntry::kBrush:
      st_.brushStyle = e->style;
      st_.brushColor = e->color;
      break;
    case GdiEntry::kPen:
      st_.penWidth = e->width;
      st_.penStyle = e->style;
      st_.penColor = e->color;
      break;
    case GdiEntry::kEmpty: break;
  }
  return true;
}

bool EmfTranslator::SelectStock(uint32_t number) {
  auto brush = [&](uint32_t style, COLORREF c) { st_.brushStyle = style, st_.brushColor = c; };
  auto pen = [&](uint32_t style, COLORREF c) { st_.penWidth = 1, st_.penStyle = style, st_.penColor = c; };
  switch (number) {
    case WHITE_BRUSH: brush(BS_SOLID, 0xFFFFFF); break;
    case LTGRAY_BRUSH: brush(BS_SOLID, 0xC0C0C0); break;
    case GRAY_BRUSH: brush(BS_SOLID, 0x808080); break;
    case DKGRAY_BRUSH: brush(BS_SOLID, 0x404040); break;
    case BLACK_BRUSH: brush(BS_SOLID, 0); break;
    case NULL_BRUSH: brush(BS_NULL, st_.brushColor); break;
    case WHITE_PEN: pen(PS_SOLID, 0xFFFFFF); break;
    case BLACK_PEN: pen(PS_SOLID, 0); break;
    case NULL_PEN: pen(PS_NULL, st_.penColor); break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case DEFAULT_PALETTE:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT:
    case DC_BRUSH:
    case DC_PEN: break;
    default: BadSelection(number); return false;
  }
  return true;
}

void EmfTranslator::SelectFont(const GdiEntry& e) {
  const TPdfFont& font = doc_.Font(std::string_view(e.face, strnlen(e.face, sizeof e.face)), e.bold, e.italic);
  // every page that uses a font names it in its own resources
  doc_.UseFont(font);
  st_.font = &font;
  // a page placed at another scale draws its fonts at that scale too
  st_.fontSize = place_.recordedPage ? e.sizePt : e.sizePt * kUnitsPerPoint / place_.unitsPerPointY;
  st_.underline = e.underline;
  st_.strikeOut = e.strikeOut;
}

bool EmfTranslator::SaveDc() {
  if (saved_.size() < kMaxSavedStates) saved_.push_back(st_);
  return true;
}

bool EmfTranslator::RestoreDc(const EmfRecordView& r) {
  int32_t level;
  if (!r.Get(8, &level)) return false;
  // relative levels count back from the newest state, absolute ones from the first (1)
  const int64_t depth = static_cast<int64_t>(saved_.size());
  const int64_t keep = level < 0 ? depth + level : int64_t{level} - 1;
  if (level == 0 || keep < 0 || keep >= depth) return false;
  DrawState restored = std::move(saved_[static_cast<size_t>(keep)]);
  saved_.resize(static_cast<size_t>(keep));
  ChangeClipTo(restored.clip);
  st_ = std::move(restored);
  return true;
}

bool EmfTranslator::ModifyWorldTransform(const EmfRecordView& r) {
  EMRMODIFYWORLDTRANSFORM m;
  if (!r.Get(0, &m)) return false;
  if (m.iMode == MWT_IDENTITY) {
    st_.dx = st_.dy = 0;
  } else {
    st_.dx = m.xform.eDx;
    st_.dy = m.xform.eDy;
  }
  return true;
}

}  // namespace xb
