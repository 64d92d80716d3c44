// Text output and measurement, font metrics and font data (see Text.h and TextLayout.h).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Cp1252.h"
#include "win/Metafile.h"
#include "win/Rect.h"
#include "win/Text.h"
#include "win/gdi/Devices.h"
#include "win/gdi/EmfRecorder.h"
#include "win/gdi/FontMatch.h"
#include "win/gdi/Mapping.h"
#include "win/gdi/Objects.h"
#include "win/gdi/Raster.h"
#include "win/gdi/TextLayout.h"

namespace win::gdi {

// Each byte gives exactly one UTF-16 unit, which lets callers keep their counts and advance
// arrays. The cast to unsigned char keeps bytes from 0x80 up from turning negative: 0x80 becomes
// U+20AC.
std::u16string Utf16FromCp1252(const char* text, size_t n) {
  std::u16string out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) out.push_back(static_cast<char16_t>(xb::Cp1252ToUnicode(static_cast<unsigned char>(text[i]))));
  return out;
}

// Advances are whole device pixels, rounded per character. Without a face each character is half
// an em wide, so an em of 12 gives 6.
int RealFont::advance(char32_t c) const {
  if (!face) return static_cast<int>(std::lround(em / 2));
  return static_cast<int>(std::lround(face->advanceUnits(c) * unit));
}
// The division is defined because Realize keeps both scales at 1e-9 or more.
int RealFont::toLogicalX(double d) const { return RoundToLong(d / scaleX); }
int RealFont::toLogicalY(double d) const { return RoundToLong(d / scaleY); }

// Turns the DC's font and mapping into device-pixel metrics. Drawing and measuring both start
// here, which keeps their sizes in agreement.
RealFont Realize(DeviceContext& dc) {
  RealFont f;
  f.attrs = dc.state.fontSpec ? dc.state.fontSpec : SystemFontSpec();
  // The face is borrowed from the font spec and can be null, so code that uses its metrics or
  // f.unit has to test it first.
  f.face = f.attrs->face.get();
  const Mapper m(dc.state);
  f.scaleX = std::max(m.scaleX(), 1e-9), f.scaleY = std::max(m.scaleY(), 1e-9);
  const LOGFONTA& lf = f.attrs->logfont;
  if (!f.face) {
    // Without a face the metrics are estimated: the sign of the height is ignored, 0 means 12
    // pixels, and the em splits 80 to 20, so 20 gives ascent 16 and descent 4.
    f.em = lf.lfHeight ? std::abs(lf.lfHeight) * f.scaleY : 12;
    f.ascent = static_cast<int>(std::lround(f.em * 0.8)), f.descent = static_cast<int>(std::lround(f.em * 0.2));
    return f;
  }
  const FaceMetrics& fm = f.face->metrics();
  const double cell = fm.winAscent + fm.winDescent;
  // A negative height is the em itself, a positive one the whole cell of ascent plus descent. With
  // 2000 units per em and a cell of 2400, height 24 at scale 1 gives an em of 24 · 2000 / 2400 =
  // 20, while −24 gives 24. Zero gives 12 device pixels.
  if (lf.lfHeight < 0)
    f.em = -static_cast<double>(lf.lfHeight) * f.scaleY;
  else if (lf.lfHeight > 0)
    f.em = lf.lfHeight * f.scaleY * fm.unitsPerEm / cell;
  else
    f.em = 12;
  // Written as a negated comparison so that NaN is caught too. Together with the upper limit it
  // keeps the values in range for the roundings to int below.
  if (!(f.em > 0.01) || !std::isfinite(f.em)) f.em = 0.01;
  f.em = std::min(f.em, 1.0e6);
  f.unit = f.em / fm.unitsPerEm;
  f.ascent = static_cast<int>(std::lround(fm.winAscent * f.unit));
  f.descent = static_cast<int>(std::lround(fm.winDescent * f.unit));
  f.internalLeading = std::max(0, f.ascent + f.descent - static_cast<int>(std::lround(f.em)));
  // The descender is normally negative, so subtracting it adds its depth. With ascender 1900,
  // descender −500, gap 100 and a cell of 2400, 100 units are left as external leading; a negative
  // rest becomes 0.
  const double lineGap = fm.hheaAscender - fm.hheaDescender + fm.hheaLineGap - cell;
  f.externalLeading = std::max(0, static_cast<int>(std::lround(lineGap * f.unit)));
  const int weight = lf.lfWeight ? lf.lfWeight : 400;
  // Bold is synthesised when 600 or more is asked for and the face itself is lighter; a face that
  // is already bold is left alone. The slant follows the same idea.
  f.embolden = weight >= 600 && fm.weight < 600;
  f.oblique = lf.lfItalic && !fm.italic;
  return f;
}

void RunAdvances(const DeviceContext& dc, const RealFont& f, const char16_t* text, size_t n, const int* logical,
                 std::vector<int>& out) {
  out.resize(n);
  // Caller advances replace the font's widths altogether; character extra and justification are
  // not added to them.
  if (logical) {
    // the caller's advances, accumulated in logical units so rounding does not drift
    double pos = 0;
    int prev = 0;
    for (size_t i = 0; i < n; ++i) {
      pos += logical[i];
      // Rounds the running position, not the single advance. Five advances of 1 at scale 1.4 end
      // at 1, 3, 4, 6 and 7, giving 1, 2, 1, 2, 1; rounded one by one they would sum to 5 instead
      // of 7.
      const int dev = RoundToLong(pos * f.scaleX);
      out[i] = dev - prev;
      prev = dev;
    }
    return;
  }
  const DcState& s = dc.state;
  const int extra = RoundToLong(s.charExtra * f.scaleX);
  int breaks = 0;
  // Blanks are counted only while justification is set, so breaks stays 0 otherwise and the
  // division by justifyCount below is not reached with a zero count.
  if (s.justifyCount > 0 && s.justifyExtra)
    for (size_t i = 0; i < n; ++i) breaks += text[i] == u' ';
  int given = 0, seen = 0;
  for (size_t i = 0; i < n; ++i) {
    // The limit of 1048576 pixels either way keeps one extreme width or extra from overflowing the
    // sums made from these advances.
    int a = std::clamp(f.advance(text[i]) + extra, -(1 << 20), 1 << 20);
    if (breaks && text[i] == u' ') {
      // the justification's share of this blank, in logical units, spread as evenly as possible
      ++seen;
      // Takes the share due up to this blank and subtracts what was given before. An extra of 10
      // over 3 breaks gives totals 3, 6 and 10, so shares of 3, 3 and 4. Further blanks in the run
      // get nothing, and each call starts counting again.
      const int upTo = static_cast<int>(static_cast<int64_t>(s.justifyExtra) * seen / s.justifyCount);
      const int share = std::min(upTo, s.justifyExtra) - given;
      given += share;
      a += RoundToLong(share * f.scaleX);
    }
    out[i] = a;
  }
}

namespace {

// Blends a glyph's coverage onto the target in the text colour, within clip.
void drawGlyph(const Target& t, const RECT& clip, const Glyph& g, int penX, int baseline, uint32_t color) {
  // The glyph's top is its height above the baseline, and rows grow downwards, so it is
  // subtracted.
  const int x0 = penX + g.left, y0 = baseline - g.top;
  const int cr = static_cast<int>((color >> 16) & 255), cg = static_cast<int>((color >> 8) & 255), cb = static_cast<int>(color & 255);
  for (const RECT& c : t.clip->rects()) {
    RECT r{x0, y0, x0 + g.width, y0 + g.height}, i, k;
    if (!IntersectRect(&i, &r, &c) || !IntersectRect(&k, &i, &clip)) continue;
    for (int y = k.top; y < k.bottom; ++y) {
      uint32_t* row = t.surface->row(y);
      // The pointer is shifted back by x0 so that the surface x indexes it directly. With x0 =
      // 100, width 8 and the third glyph row, cov[103] is coverage byte 2 · 8 + 3 = 19.
      const uint8_t* cov = g.coverage.data() + static_cast<size_t>(y - y0) * g.width - x0;
      for (int x = k.left; x < k.right; ++x) {
        const int a = cov[x];
        if (!a) continue;
        if (t.mono) {
          // A monochrome pixel cannot hold a blend, so coverage of at least one half sets it and
          // less leaves it alone.
          if (a >= 128) row[x] = color;
          continue;
        }
        if (a == 255) {
          row[x] = color;
          continue;
        }
        // dst + (src − dst)·a/255 per channel, with an exact division by 255
        const uint32_t d = row[x], inv = 255 - static_cast<uint32_t>(a);
        auto mix = [&](int shift, int c) {
          // The 128 rounds to nearest. For colour 200 over 0 at coverage 128, t is 25728, and
          // (25728 + 100) >> 8 gives 100, matching 200 · 128 / 255 = 100.4.
          const uint32_t t = ((d >> shift) & 255) * inv + static_cast<uint32_t>(c) * static_cast<uint32_t>(a) + 128;
          return ((t + (t >> 8)) >> 8) << shift;
        };
        row[x] = mix(16, cr) | mix(8, cg) | mix(0, cb);
      }
    }
  }
}

void recordText(DeviceContext& dc, int x, int y, UINT options, const RECT* rect, const char16_t* text, size_t n,
                const std::vector<int>& devAdvances, const int* logical, const RealFont& f, const RECT& boundsDev) {
  EmfRecorder* r = dc.recorder.get();
  // The string is padded to a multiple of four bytes so that the advances after it are aligned: 3
  // characters take 6 bytes and occupy 8.
  const size_t strBytes = (n * 2 + 3) & ~size_t{3};
  uint8_t* body = r->addBlank(EMR_EXTTEXTOUTW, sizeof(EMREXTTEXTOUTW) - 8 + strBytes + 4 * n);
  EMREXTTEXTOUTW rec{};
  rec.rclBounds = RECTL{boundsDev.left, boundsDev.top, boundsDev.right - 1, boundsDev.bottom - 1};
  rec.iGraphicsMode = static_cast<DWORD>(dc.state.graphicsMode);
  rec.exScale = static_cast<float>(2540.0 / dc.device.dpiX);  // 0.01 mm per pixel
  rec.eyScale = static_cast<float>(2540.0 / dc.device.dpiY);
  rec.emrtext.ptlReference = POINTL{x, y};
  rec.emrtext.nChars = static_cast<DWORD>(n);
  // Offsets count from the start of the record, header included, whereas body begins 8 bytes
  // later. That is why the full structure size stands here and 8 is subtracted in the copies.
  rec.emrtext.offString = sizeof(EMREXTTEXTOUTW);
  rec.emrtext.fOptions = options;
  if (rect) rec.emrtext.rcl = RECTL{rect->left, rect->top, rect->right, rect->bottom};
  rec.emrtext.offDx = static_cast<DWORD>(sizeof(EMREXTTEXTOUTW) + strBytes);
  // The first 8 bytes, record type and size, are skipped because they lie outside the body that
  // addBlank returns.
  std::memcpy(body, reinterpret_cast<const uint8_t*>(&rec) + 8, sizeof rec - 8);
  if (n) std::memcpy(body + sizeof rec - 8, text, n * 2);
  int32_t* dx = reinterpret_cast<int32_t*>(body + sizeof rec - 8 + strBytes);
  double acc = 0;
  int prev = 0;
  for (size_t i = 0; i < n; ++i) {
    int v;
    if (logical) {
      v = logical[i];
    } else {  // the device advances as logical ones, accumulated so the sum matches
      acc += devAdvances[i];
      // The running total is converted, not each advance. At scale 2, advances of 3, 3, 3 and 3
      // end at logical 6, whereas separate rounding of 1.5 could add up to something else.
      const int pos = f.toLogicalX(acc);
      v = pos - prev;
      prev = pos;
    }
    std::memcpy(dx + i, &v, 4);
  }
  r->addBounds(boundsDev);
}

}  // namespace

// Draws (and records) a run: the core of TextOut, ExtTextOut and DrawText.
BOOL TextRun(DeviceContext& dc, int x, int y, UINT options, const RECT* rect, const char16_t* text, size_t n,
             const int* logical) {
  // Null text is accepted with a count of zero, which lets a call paint just its opaque rectangle.
  if (!text && n) return FALSE;
  const RealFont f = Realize(dc);
  std::vector<int> adv;
  RunAdvances(dc, f, text, n, logical, adv);
  int64_t total = 0;
  for (int a : adv) total += a;
  // The sum is made in 64 bits and limited to 2^28 either way, leaving room in an int for the
  // edges computed from it.
  const int width = static_cast<int>(std::clamp<int64_t>(total, -(int64_t{1} << 28), int64_t{1} << 28));
  const DcState& s = dc.state;
  const bool updateCp = s.textAlign & TA_UPDATECP;
  // With TA_UPDATECP the caller's coordinates are replaced before anything uses them, so the
  // record also holds the current position.
  if (updateCp) x = s.current.x, y = s.current.y;
  const Mapper m(s);
  const POINT ref = m.point(x, y);
  int left = ref.x;
  // The TA_CENTER mask covers both horizontal bits, so right and centre are distinct values of one
  // field and left is its zero. TA_BASELINE serves as the mask for the vertical field in the same
  // way.
  switch (s.textAlign & TA_CENTER) {
    case TA_RIGHT: left -= width; break;
    case TA_CENTER: left -= width / 2; break;
    default: break;
  }
  int baseline = ref.y;
  switch (s.textAlign & TA_BASELINE) {
    case TA_BASELINE: break;
    case TA_BOTTOM: baseline -= f.descent; break;
    // Top alignment is the default: the reference is the top of the cell, so the baseline lies one
    // ascent below it.
    default: baseline += f.ascent; break;
  }
  if (updateCp) {
    // A right-aligned run hands on its left edge, so that the next one joins in front of it. The
    // point goes back through the inverse transform because the current position is logical; just
    // its x changes.
    const int endX = (s.textAlign & TA_CENTER) == TA_RIGHT ? left : left + width;
    const Affine inv = TotalTransform(s).inverse();
    dc.state.current.x = RoundToLong(inv.mapX(endX, ref.y));
  }
  RECT cell{left, baseline - f.ascent, left + width, baseline + f.descent};
  RECT optRect{};
  if (rect) optRect = m.rect(rect->left, rect->top, rect->right, rect->bottom);
  if (dc.recorder) {
    RECT b = cell;
    // Clipping comes before the union because ETO_CLIPPED limits the text but not the opaque
    // rectangle, which is painted whole.
    if ((options & ETO_CLIPPED) && rect) IntersectRect(&b, &b, &optRect);
    if ((options & ETO_OPAQUE) && rect) UnionRect(&b, &b, &optRect);
    recordText(dc, x, y, options, rect, text, n, adv, logical, f, b);
  }
  const Target t = Target::Of(dc);
  if (!t) return TRUE;
  const POINT o = dc.origin;
  // Up to here coordinates are relative to the DC, as the recorder expects; from here on they are
  // surface positions.
  OffsetRect(&cell, o.x, o.y);
  OffsetRect(&optRect, o.x, o.y);
  left += o.x, baseline += o.y;
  RECT clip{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};
  if ((options & ETO_CLIPPED) && rect) clip = optRect;
  const uint32_t bk = t.pixelOf(s.bkColor), fg = t.pixelOf(s.textColor);
  const Paint back = Paint::Solid(bk);
  const Painter backPainter(t, back, Rop3(0xF0));
  if ((options & ETO_OPAQUE) && rect) backPainter.rect(optRect);
  // The cell background is left out when an opaque rectangle has already been painted for this
  // run.
  if (s.bkMode == OPAQUE && !((options & ETO_OPAQUE) && rect)) {
    RECT c;
    if (IntersectRect(&c, &cell, &clip)) backPainter.rect(c);
  }
  if (f.face) {
    const int em = static_cast<int>(std::lround(f.em));
    int64_t pen = left;
    RECT visible;
    // The box is widened by an em at the sides and reaches two ems above and below the baseline,
    // since glyphs can overhang their cell. A run wholly out of view is dropped here without
    // fetching any glyph.
    const RECT runBox{left - em, baseline - 2 * em, left + width + em, baseline + 2 * em};
    if (IntersectRect(&visible, &runBox, &t.bounds)) {
      for (size_t i = 0; i < n; ++i) {
        // Skipped glyphs still move the pen. The loop goes on past the right edge because advances
        // can be negative and bring later glyphs back into view.
        if (pen > t.bounds.right || pen + 2 * em < t.bounds.left) {
          pen += adv[i];
          continue;
        }
        if (const Glyph* g = f.face->glyph(text[i], em, f.embolden, f.oblique)) drawGlyph(t, clip, *g, static_cast<int>(pen), baseline, fg);
        pen += adv[i];
      }
    }
  }
  const LOGFONTA& lf = f.attrs->logfont;
  if ((lf.lfUnderline || lf.lfStrikeOut) && f.face) {
    const FaceMetrics& fm = f.face->metrics();
    const Paint ink = Paint::Solid(fg);
    const Painter inkPainter(t, ink, Rop3(0xF0));
    auto bar = [&](int pos, int thick) {
      const int h = std::max(1, static_cast<int>(std::lround(thick * f.unit)));
      // Font positions count upwards from the baseline, so they are subtracted, and half the
      // thickness centres the bar. At 0.01 pixels per unit, position −200 and thickness 200 give a
      // 2-pixel bar starting 1 pixel below the baseline.
      const int top = baseline - static_cast<int>(std::lround(pos * f.unit)) - h / 2;
      RECT r{left, top, left + width, top + h}, c;
      if (IntersectRect(&c, &r, &clip)) inkPainter.rect(c);
    };
    // The minimum keeps the position below the baseline even when the font states 0 or a positive
    // value.
    if (lf.lfUnderline) bar(std::min(fm.underlinePosition, -1), fm.underlineThickness);
    if (lf.lfStrikeOut) bar(fm.strikeoutPosition, fm.strikeoutSize);
  }
  return TRUE;
}

}  // namespace win::gdi

namespace win {
using namespace gdi;

// Multiplies in 64 bits, so the product cannot overflow, and rounds halves away from zero. A zero
// divisor or a result beyond 32 bits gives −1, which a caller cannot tell from a true −1.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const int64_t p = static_cast<int64_t>(a) * b;
  int64_t q = p / c;
  const int64_t r = p % c;
  // The remainder has the sign of the product, so its magnitude is compared. For 7 · 3 / 2, q is
  // 10 and r is 1, giving 11; for −7 · 3 / 2 they are −10 and −1, giving −11.
  if (2 * (r < 0 ? -r : r) >= (c < 0 ? -int64_t{c} : int64_t{c})) q += ((p < 0) != (c < 0)) ? -1 : 1;
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<int>(q);
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, const WCHAR* text, UINT count, const INT* adv) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return FALSE;
  return TextRun(*dc, x, y, options, rect, text, count, adv);
}

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count, const INT* adv) {
  if (!text && count) return FALSE;
  const std::u16string w = Utf16FromCp1252(text, count);
  // The count and the advances stay valid for the wide string because the conversion keeps one
  // unit per byte.
  return ExtTextOutW(hdc, x, y, options, rect, w.data(), count, adv);
}

BOOL TextOutW(HDC hdc, int x, int y, const WCHAR* text, int count) {
  // A negative count is refused before the cast, which would turn −1 into about four billion
  // characters.
  return count >= 0 && ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}
BOOL TextOutA(HDC hdc, int x, int y, const char* text, int count) {
  return count >= 0 && ExtTextOutA(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

// Sums the same device advances that TextRun draws with, so character extra and justification are
// included. An empty string has width 0 but still the full cell height; external leading is not
// part of it.
BOOL GetTextExtentPoint32W(HDC hdc, const WCHAR* text, int count, SIZE* size) {
  DeviceContext* dc = Dc(hdc);
  if (!dc || !size || count < 0 || (!text && count)) return FALSE;
  const RealFont f = Realize(*dc);
  std::vector<int> adv;
  RunAdvances(*dc, f, text, static_cast<size_t>(count), nullptr, adv);
  double w = 0;
  for (int a : adv) w += a;
  // Converted once, after summing, so rounding does not add up over the characters.
  size->cx = f.toLogicalX(w);
  size->cy = f.toLogicalY(f.ascent + f.descent);
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC hdc, const char* text, int count, SIZE* size) {
  if (count < 0 || (!text && count)) return FALSE;
  const std::u16string w = Utf16FromCp1252(text, static_cast<size_t>(count));
  return GetTextExtentPoint32W(hdc, w.data(), count, size);
}

BOOL SetTextJustification(HDC hdc, int extra, int breaks) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return FALSE;
  // Without a positive break count both values are cleared, which turns justification off in
  // RunAdvances. No record is written here; a recorded run carries the effect in its advances.
  dc->state.justifyExtra = breaks > 0 ? extra : 0;
  dc->state.justifyCount = breaks > 0 ? breaks : 0;
  return TRUE;
}

int SetTextCharacterExtra(HDC hdc, int extra) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return static_cast<int>(0x80000000);
  const int old = dc->state.charExtra;
  // Kept in logical units and scaled when a run is laid out, so it follows later mapping changes.
  dc->state.charExtra = extra;
  return old;
}

int GetTextCharacterExtra(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  return dc ? dc->state.charExtra : static_cast<int>(0x80000000);
}

UINT SetTextAlign(HDC hdc, UINT align) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return GDI_ERROR;
  const UINT old = dc->state.textAlign;
  dc->state.textAlign = align;
  if (EmfRecorder* r = dc->recorder.get()) r->addValue(EMR_SETTEXTALIGN, align);
  return old;
}

UINT GetTextAlign(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  return dc ? dc->state.textAlign : GDI_ERROR;
}

namespace {

void fillTextMetrics(const RealFont& f, TEXTMETRICA* tm) {
  const LOGFONTA& lf = f.attrs->logfont;
  *tm = TEXTMETRICA{};
  tm->tmAscent = f.toLogicalY(f.ascent);
  tm->tmDescent = f.toLogicalY(f.descent);
  // The sum is converted in one step, as in GetTextExtentPoint32W, so both report the same height.
  // It can differ by one from the separately rounded ascent and descent.
  tm->tmHeight = f.toLogicalY(f.ascent + f.descent);
  tm->tmInternalLeading = f.toLogicalY(f.internalLeading);
  tm->tmExternalLeading = f.toLogicalY(f.externalLeading);
  if (f.face) {
    const FaceMetrics& fm = f.face->metrics();
    tm->tmAveCharWidth = std::max(1, f.toLogicalX(fm.avgCharWidth * f.unit));
    tm->tmMaxCharWidth = std::max(1, f.toLogicalX(fm.maxAdvance * f.unit));
    // TMPF_FIXED_PITCH has the reverse of its name's meaning: the bit is set for variable-pitch
    // fonts.
    tm->tmPitchAndFamily = static_cast<BYTE>((fm.fixedPitch ? 0 : TMPF_FIXED_PITCH) | (fm.outline ? TMPF_VECTOR | TMPF_TRUETYPE : 0));
  } else {
    tm->tmAveCharWidth = tm->tmMaxCharWidth = f.toLogicalX(f.em / 2);
  }
  tm->tmPitchAndFamily = static_cast<BYTE>(tm->tmPitchAndFamily | ((lf.lfPitchAndFamily & 0xF0) ? (lf.lfPitchAndFamily & 0xF0) : FF_SWISS));
  tm->tmWeight = lf.lfWeight ? lf.lfWeight : (f.face ? f.face->metrics().weight : 400);
  tm->tmOverhang = 0;
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20, tm->tmLastChar = 0xFF, tm->tmDefaultChar = 0x1F, tm->tmBreakChar = 0x20;
  // Style flags repeat what the font request asked for, so a slant that is synthesised is reported
  // as italic too.
  tm->tmItalic = lf.lfItalic ? 255 : 0;
  tm->tmUnderlined = lf.lfUnderline ? 255 : 0;
  tm->tmStruckOut = lf.lfStrikeOut ? 255 : 0;
  tm->tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;
}

}  // namespace

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* tm) {
  DeviceContext* dc = Dc(hdc);
  if (!dc || !tm) return FALSE;
  fillTextMetrics(Realize(*dc), tm);
  return TRUE;
}

int GetTextFaceA(HDC hdc, int size, char* face) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  const RealFont f = Realize(*dc);
  const std::string name = f.face ? xb::Cp1252FromUtf8(f.face->family()) : std::string();
  // Without a buffer the result is the size needed, terminator included. With one, the name is cut
  // to fit: an 8-character name in 5 bytes gives 4 characters and a zero, and returns 5.
  if (!face) return static_cast<int>(name.size()) + 1;
  if (size <= 0) return 0;
  const size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
  std::memcpy(face, name.data(), n);
  face[n] = 0;
  return static_cast<int>(n) + 1;
}

UINT GetOutlineTextMetricsA(HDC hdc, UINT size, OUTLINETEXTMETRICA* out) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  const RealFont f = Realize(*dc);
  if (!f.face || !f.face->metrics().outline) return 0;
  const FaceMetrics& fm = f.face->metrics();
  const std::string family = xb::Cp1252FromUtf8(f.face->family()), style = xb::Cp1252FromUtf8(f.face->style());
  const std::string full = family + " " + style;
  // The strings follow the structure: family twice, style and full name, each with its terminator.
  // A family of 5 and a style of 7 characters add 12 + 8 + 14 = 34 bytes.
  const size_t total = sizeof(OUTLINETEXTMETRICA) + 2 * (family.size() + 1) + style.size() + 1 + full.size() + 1;
  if (!out) return static_cast<UINT>(total);
  std::vector<uint8_t> buf(total, 0);
  OUTLINETEXTMETRICA m;
  m.otmSize = static_cast<UINT>(total);
  fillTextMetrics(f, &m.otmTextMetrics);
  std::memcpy(&m.otmPanoseNumber, fm.panose, 10);
  m.otmfsSelection = (fm.italic ? 1 : 0) | (fm.weight >= 600 ? 0x20 : 0);
  m.otmsCharSlopeRise = 1;
  auto lx = [&](double units) { return f.toLogicalX(units * f.unit); };
  auto ly = [&](double units) { return f.toLogicalY(units * f.unit); };
  m.otmItalicAngle = fm.italicAngleTenths;
  m.otmEMSquare = static_cast<UINT>(fm.unitsPerEm);
  m.otmAscent = ly(fm.typoAscender);
  m.otmDescent = ly(fm.typoDescender);
  // Unsigned fields are floored at 0, because a negative metric would wrap to a huge value.
  m.otmLineGap = static_cast<UINT>(std::max(0, ly(fm.typoLineGap)));
  m.otmsCapEmHeight = static_cast<UINT>(std::max(0, ly(fm.capHeight)));
  m.otmsXHeight = static_cast<UINT>(std::max(0, ly(fm.xHeight)));
  m.otmrcFontBox = RECT{lx(fm.xMin), ly(fm.yMax), lx(fm.xMax), ly(fm.yMin)};
  m.otmMacAscent = ly(fm.hheaAscender);
  m.otmMacDescent = ly(fm.hheaDescender);
  m.otmMacLineGap = static_cast<UINT>(std::max(0, ly(fm.hheaLineGap)));
  m.otmusMinimumPPEM = 9;
  m.otmsStrikeoutSize = static_cast<UINT>(std::max(1, ly(fm.strikeoutSize)));
  m.otmsStrikeoutPosition = ly(fm.strikeoutPosition);
  m.otmsUnderscoreSize = std::max(1, ly(fm.underlineThickness));
  m.otmsUnderscorePosition = ly(fm.underlinePosition);
  size_t at = sizeof m;
  auto put = [&](const std::string& s) {
    std::memcpy(buf.data() + at, s.c_str(), s.size() + 1);
    // The name fields receive byte offsets from the start of the buffer, not addresses, so they
    // hold wherever the caller's copy lies.
    const uintptr_t off = at;
    at += s.size() + 1;
    return off;
  };
  m.otmpFamilyName = put(family);
  m.otmpFaceName = put(family);
  m.otmpStyleName = put(style);
  m.otmpFullName = put(full);
  // The structure is copied last because the four put calls above store their offsets in it. A
  // short caller buffer then receives the leading part of the finished block.
  std::memcpy(buf.data(), &m, sizeof m);
  const size_t n = std::min<size_t>(size, total);
  std::memcpy(out, buf.data(), n);
  return static_cast<UINT>(n);
}

BOOL GetCharABCWidthsA(HDC hdc, UINT first, UINT last, ABC* widths) {
  DeviceContext* dc = Dc(hdc);
  if (!dc || !widths || last < first || last > 255) return FALSE;
  const RealFont f = Realize(*dc);
  if (!f.face || !f.face->metrics().outline) return FALSE;
  for (UINT c = first; c <= last; ++c) {
    const char32_t u = xb::Cp1252ToUnicode(static_cast<unsigned char>(c));
    const FontFace::Box b = f.face->boxUnits(u);
    ABC& w = widths[c - first];
    w.abcA = f.toLogicalX(b.xMin * f.unit);
    w.abcB = static_cast<UINT>(std::max(0, f.toLogicalX((b.xMax - b.xMin) * f.unit)));
    // C is what remains of the advance, so A + B + C equals the rounded width: advance 10 with A 1
    // and B 7 leaves 2. It turns negative when the glyph reaches past its advance.
    w.abcC = f.toLogicalX(f.advance(u)) - w.abcA - static_cast<int>(w.abcB);
  }
  return TRUE;
}

BOOL GetCharWidth32A(HDC hdc, UINT first, UINT last, INT* widths) {
  DeviceContext* dc = Dc(hdc);
  if (!dc || !widths || last < first || last > 255) return FALSE;
  const RealFont f = Realize(*dc);
  // Bare font advances, without the character extra or justification that text extents include.
  // This also works without a face, where each width is half an em.
  for (UINT c = first; c <= last; ++c)
    widths[c - first] = f.toLogicalX(f.advance(xb::Cp1252ToUnicode(static_cast<unsigned char>(c))));
  return TRUE;
}

DWORD GetFontData(HDC hdc, DWORD table, DWORD offset, void* buffer, DWORD size) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return GDI_ERROR;
  const RealFont f = Realize(*dc);
  if (!f.face) return GDI_ERROR;
  std::vector<uint8_t> tableBytes;
  const std::vector<uint8_t>* data = &tableBytes;
  if (table == 0) {
    data = &f.face->fileBytes();
  } else {
    // The caller's tag has its first letter in the low byte, the lookup wants it in the high one.
    // For "head", 0x64616568 becomes 0x68656164.
    const uint32_t tag = ((table & 0xFF) << 24) | ((table & 0xFF00) << 8) | ((table >> 8) & 0xFF00) | (table >> 24);
    if (!f.face->table(tag, tableBytes)) return GDI_ERROR;
  }
  // An offset equal to the size is allowed and yields 0 bytes; one beyond it is an error, which
  // also keeps the subtraction below from wrapping.
  if (data->empty() || offset > data->size()) return GDI_ERROR;
  const DWORD available = static_cast<DWORD>(data->size() - offset);
  if (!buffer) return available;
  const DWORD n = std::min(available, size);
  std::memcpy(buffer, data->data() + offset, n);
  return n;
}

int EnumFontFamiliesExA(HDC hdc, const LOGFONTA* font, FONTENUMPROCA proc, LPARAM data, DWORD) {
  if (!Dc(hdc) || !font || !proc) return 0;
  // The length is bounded because a face name may fill its array without a terminator.
  const std::string family(font->lfFaceName, strnlen(font->lfFaceName, LF_FACESIZE));
  int answer = 1;
  std::string last;
  ListInstalledStyles(family, [&](const InstalledStyle& s) {
    // Compares with the previous entry alone, so it relies on the styles of a family being listed
    // together. The first style then represents the family; when a name is given, each listed
    // style is reported.
    if (family.empty() && s.family == last) return true;  // one call per family
    last = s.family;
    const std::string name = xb::Cp1252FromUtf8(s.family);
    ENUMLOGFONTEXA elf;
    std::strncpy(elf.elfLogFont.lfFaceName, name.c_str(), LF_FACESIZE - 1);
    std::strncpy(reinterpret_cast<char*>(elf.elfFullName), xb::Cp1252FromUtf8(s.family + " " + s.style).c_str(), 63);
    std::strncpy(reinterpret_cast<char*>(elf.elfStyle), xb::Cp1252FromUtf8(s.style).c_str(), 31);
    std::strncpy(reinterpret_cast<char*>(elf.elfScript), "Western", 31);
    elf.elfLogFont.lfWeight = s.weight;
    elf.elfLogFont.lfItalic = s.italic ? 255 : 0;
    elf.elfLogFont.lfCharSet = ANSI_CHARSET;
    elf.elfLogFont.lfPitchAndFamily = static_cast<BYTE>(s.fixedPitch ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_SWISS));
    NEWTEXTMETRICEXA ntm;
    ntm.ntmTm.tmWeight = s.weight;
    ntm.ntmTm.tmItalic = s.italic ? 255 : 0;
    ntm.ntmTm.tmCharSet = ANSI_CHARSET;
    ntm.ntmTm.tmPitchAndFamily = static_cast<BYTE>((s.fixedPitch ? 0 : TMPF_FIXED_PITCH) | (s.outline ? TMPF_VECTOR | TMPF_TRUETYPE : 0));
    // Italic and bold can both be set; regular requires that neither applies.
    ntm.ntmTm.ntmFlags = (s.italic ? NTM_ITALIC : 0) | (s.weight >= 600 ? NTM_BOLD : 0) | (!s.italic && s.weight < 600 ? NTM_REGULAR : 0);
    // The font file is loaded to fill in the metrics, which are in font units, not pixels. If
    // loading fails, the style is still reported, without them.
    if (auto face = FontFace::Load(s.path, s.index)) {
      const FaceMetrics& fm = face->metrics();
      ntm.ntmTm.ntmSizeEM = static_cast<UINT>(fm.unitsPerEm);
      ntm.ntmTm.ntmCellHeight = static_cast<UINT>(fm.winAscent + fm.winDescent);
      ntm.ntmTm.ntmAvgWidth = static_cast<UINT>(fm.avgCharWidth);
      ntm.ntmTm.tmHeight = fm.winAscent + fm.winDescent;
      ntm.ntmTm.tmAscent = fm.winAscent;
      ntm.ntmTm.tmDescent = fm.winDescent;
      ntm.ntmTm.tmAveCharWidth = fm.avgCharWidth;
      ntm.ntmTm.tmMaxCharWidth = fm.maxAdvance;
    }
    // Both structures live on this stack frame, so the callback must copy what it wants to keep.
    // Returning 0 stops the listing and becomes the result; with no match the result stays 1.
    answer = proc(&elf.elfLogFont, &ntm.ntmTm, s.outline ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE, data);
    return answer != 0;
  });
  return answer;
}

}  // namespace win
