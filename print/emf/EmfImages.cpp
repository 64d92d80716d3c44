// Bitmaps: STRETCHBLT, BITBLT and STRETCHDIBITS as image XObjects (see EmfTranslator.h).
//
// An image's samples are 8-bit RGB, rows without padding, bottom row first (the order of a
// bottom-up DIB), placed with "q", "w 0 0 h x y cm" (h negative, so the bottom-first rows
// come out upright), "/In Do", "Q". A 24-bit DIB is converted straight from its BGR rows;
// other formats are decoded by the platform layer's DIB reader with their colour tables. The
// source rectangle of the record selects the part of the DIB shown. A picture repeated on
// other pages is written once and shared.
//
// DrawIconEx records its mask with SRCAND and then its picture with SRCINVERT onto the same
// rectangle. Such a pair becomes one image whose stencil mask leaves the page untouched
// where the mask is white; a SRCAND blit that is not followed by its picture is shown alone.
// Blits without a source fill their rectangle: PATCOPY with the brush, BLACKNESS and
// WHITENESS with black and white; the pen takes no part in a blit.
#include <algorithm>
#include <cstring>

#include "print/emf/EmfTranslator.h"
#include "print/pdf/PdfDoc.h"
#include "print/pdf/PdfSyntax.h"
#include "win/gdi/Dib.h"

namespace xb {
namespace {

using namespace win;

// The part of a DIB an image shows, top-down, with mirroring.
struct SourceArea {
  int x = 0, y = 0, w = 0, h = 0;
  bool mirrorX = false, mirrorY = false;
};

// A decoded DIB: top-down 0x00RRGGBB pixels (through the platform layer's reader), or the
// stored rows of a 24-bit one read in place.
class DibPixels {
 public:
  bool Read(const EmfRecordView& r, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits, uint32_t cbBits) {
    if (!offBmi || !offBits || !r.Has(offBmi, cbBmi) || !r.Has(offBits, cbBits)) return false;
    gdi::DibFormat f;
    if (!gdi::ParseDibInfo(r.bytes + offBmi, cbBmi, DIB_RGB_COLORS, &f, nullptr)) return false;
    width_ = f.width, height_ = f.height;
    if (f.bits == 24 && f.compression == BI_RGB) {
      if (f.imageBytes() > cbBits) return false;
      direct_ = r.bytes + offBits;
      stride_ = f.stride;
      topDown_ = f.topDown;
      return true;
    }
    // compressed rows may promise far more pixels than their bytes hold
    if ((f.compression == BI_RLE8 || f.compression == BI_RLE4) &&
        static_cast<uint64_t>(f.width) * f.height > uint64_t{cbBits} * 256 + 65536)
      return false;
    surface_ = std::make_unique<Surface>(f.width, f.height);
    return gdi::DecodeDib(f, r.bytes + offBits, cbBits, 0, f.height, *surface_, nullptr);
  }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The pixel at (x, y), y counted from the top.
  uint32_t At(int x, int y) const {
    if (surface_) return surface_->row(y)[x] & 0xFFFFFF;
    const uint8_t* p = direct_ + stride_ * static_cast<size_t>(topDown_ ? y : height_ - 1 - y) + size_t{3} * x;
    return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
  }

 private:
  int width_ = 0, height_ = 0;
  const uint8_t* direct_ = nullptr;
  size_t stride_ = 0;
  bool topDown_ = false;
  std::unique_ptr<Surface> surface_;
};

// The source rectangle within the DIB; the whole DIB when the record's rectangle does not lie
// inside it.
SourceArea AreaOf(const DibPixels& dib, int64_t x, int64_t y, int64_t w, int64_t h) {
  SourceArea a;
  a.mirrorX = w < 0, a.mirrorY = h < 0;
  const int64_t left = std::min(x, x + w), top = std::min(y, y + h), aw = w < 0 ? -w : w, ah = h < 0 ? -h : h;
  if (aw > 0 && ah > 0 && left >= 0 && top >= 0 && left + aw <= dib.Width() && top + ah <= dib.Height()) {
    a.x = static_cast<int>(left), a.y = static_cast<int>(top), a.w = static_cast<int>(aw), a.h = static_cast<int>(ah);
  } else {
    a.w = dib.Width(), a.h = dib.Height();
  }
  return a;
}

// The source pixel of sample (i, j) of the area, j counted from the area's bottom row.
uint32_t SampleAt(const DibPixels& dib, const SourceArea& a, int i, int j) {
  const int x = a.mirrorX ? a.x + a.w - 1 - i : a.x + i;
  const int y = a.mirrorY ? a.y + j : a.y + a.h - 1 - j;
  return dib.At(x, y);
}

void RgbSamples(const DibPixels& dib, const SourceArea& a, std::string& out) {
  out.resize(size_t{3} * a.w * a.h);
  char* p = out.data();
  for (int j = 0; j < a.h; ++j)
    for (int i = 0; i < a.w; ++i) {
      const uint32_t c = SampleAt(dib, a, i, j);
      *p++ = static_cast<char>(c >> 16);
      *p++ = static_cast<char>(c >> 8);
      *p++ = static_cast<char>(c);
    }
}

// 1 where the mask is white (the page shows through), rows padded to bytes.
void MaskSamples(const DibPixels& dib, const SourceArea& a, std::string& out) {
  const size_t row = (static_cast<size_t>(a.w) + 7) / 8;
  out.assign(row * a.h, '\0');
  for (int j = 0; j < a.h; ++j)
    for (int i = 0; i < a.w; ++i)
      if (SampleAt(dib, a, i, j) == 0xFFFFFF) out[row * j + i / 8] |= static_cast<char>(0x80 >> (i % 8));
}

// The pieces of record bytes a picture is made from.
struct SourcePieces {
  const uint8_t* data[6];
  size_t size[6];
  size_t count = 0;
  void Add(const void* p, size_t n) {
    data[count] = static_cast<const uint8_t*>(p);
    size[count++] = n;
  }
  size_t Total() const {
    size_t t = 0;
    for (size_t i = 0; i < count; ++i) t += size[i];
    return t;
  }
  // A 64-bit hash, eight bytes at a step.
  uint64_t Hash() const {
    uint64_t h = 0x9E3779B97F4A7C15ULL ^ Total();
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* p = data[i];
      size_t n = size[i];
      for (; n >= 8; p += 8, n -= 8) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        h = (h ^ v) * 0xFF51AFD7ED558CCDULL;
        h ^= h >> 32;
      }
      for (; n; ++p, --n) h = (h ^ *p) * 0x100000001B3ULL;
    }
    return h;
  }
  bool Equal(const std::string& stored) const {
    if (stored.size() != Total()) return false;
    size_t at = 0;
    for (size_t i = 0; i < count; at += size[i], ++i)
      if (std::memcmp(stored.data() + at, data[i], size[i]) != 0) return false;
    return true;
  }
  std::string Joined() const {
    std::string s;
    s.reserve(Total());
    for (size_t i = 0; i < count; ++i) s.append(reinterpret_cast<const char*>(data[i]), size[i]);
    return s;
  }
};

bool ReadBlit(const EmfRecordView& r, bool stretch, EMRSTRETCHBLT* b) {
  *b = EMRSTRETCHBLT{};
  const size_t need = stretch ? sizeof(EMRSTRETCHBLT) : sizeof(EMRBITBLT);
  if (r.size < need) return false;
  std::memcpy(b, r.bytes, need);
  if (!stretch) b->cxSrc = b->blt.cxDest, b->cySrc = b->blt.cyDest;
  return true;
}

bool HasSource(const EMRBITBLT& e) { return e.offBmiSrc && e.offBitsSrc && e.cbBmiSrc; }

}  // namespace

bool EmfTranslator::StretchBlt(const EmfRecordView& r, bool stretch) {
  EMRSTRETCHBLT b;
  if (!ReadBlit(r, stretch, &b)) return false;
  const EMRBITBLT& e = b.blt;
  if (!pendingMask_.empty()) {
    const EmfRecordView mask{pendingMask_.data(), pendingMask_.size()};
    EMRSTRETCHBLT m;
    ReadBlit(mask, true, &m);
    const bool picture = stretch && e.dwRop == SRCINVERT && HasSource(e) && e.xDest == m.blt.xDest &&
                         e.yDest == m.blt.yDest && e.cxDest == m.blt.cxDest && e.cyDest == m.blt.cyDest;
    if (picture) {
      const bool ok = DrawImage(r, e.xDest, e.yDest, e.cxDest, e.cyDest, e.offBmiSrc, e.cbBmiSrc, e.offBitsSrc,
                                e.cbBitsSrc, e.xSrc, e.ySrc, b.cxSrc, b.cySrc, false, &mask);
      pendingMask_.clear();
      return ok;
    }
    if (!FlushPendingMask()) return false;
  }
  if (!HasSource(e)) return FillBlit(e.xDest, e.yDest, e.cxDest, e.cyDest, e.dwRop);
  if (stretch && e.dwRop == SRCAND) {
    pendingMask_.assign(r.bytes, r.bytes + r.size);
    return true;
  }
  return DrawImage(r, e.xDest, e.yDest, e.cxDest, e.cyDest, e.offBmiSrc, e.cbBmiSrc, e.offBitsSrc, e.cbBitsSrc, e.xSrc,
                   e.ySrc, b.cxSrc, b.cySrc, false, nullptr);
}

bool EmfTranslator::FlushPendingMask() {
  if (pendingMask_.empty()) return true;
  const EmfRecordView r{pendingMask_.data(), pendingMask_.size()};
  EMRSTRETCHBLT b;
  ReadBlit(r, true, &b);
  const EMRBITBLT& e = b.blt;
  DrawImage(r, e.xDest, e.yDest, e.cxDest, e.cyDest, e.offBmiSrc, e.cbBmiSrc, e.offBitsSrc, e.cbBitsSrc, e.xSrc,
            e.ySrc, b.cxSrc, b.cySrc, false, nullptr);
  pendingMask_.clear();  // the buffer stays for the next icon
  return true;
}

bool EmfTranslator::StretchDiBits(const EmfRecordView& r) {
  EMRSTRETCHDIBITS e;
  if (!r.Get(0, &e)) return false;
  if (!e.offBmiSrc || !e.offBitsSrc) return FillBlit(e.xDest, e.yDest, e.cxDest, e.cyDest, e.dwRop);
  return DrawImage(r, e.xDest, e.yDest, e.cxDest, e.cyDest, e.offBmiSrc, e.cbBmiSrc, e.offBitsSrc, e.cbBitsSrc,
                   e.xSrc, e.ySrc, e.cxSrc, e.cySrc, true, nullptr);
}

bool EmfTranslator::DrawImage(const EmfRecordView& r, int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t offBmi,
                              uint32_t cbBmi, uint32_t offBits, uint32_t cbBits, int32_t srcX, int32_t srcY,
                              int32_t srcW, int32_t srcH, bool srcFromBottom, const EmfRecordView* mask) {
  if (inPath_) return true;
  if (!r.Has(offBmi, cbBmi) || !r.Has(offBits, cbBits)) return false;
  EMRSTRETCHBLT m{};
  if (mask) ReadBlit(*mask, true, &m);
  const int32_t area[5] = {srcX, srcY, srcW, srcH, srcFromBottom};
  const int32_t maskArea[4] = {m.blt.xSrc, m.blt.ySrc, m.cxSrc, m.cySrc};
  SourcePieces pieces;
  pieces.Add(r.bytes + offBmi, cbBmi);
  pieces.Add(r.bytes + offBits, cbBits);
  pieces.Add(area, sizeof area);
  if (mask && mask->Has(m.blt.offBmiSrc, m.blt.cbBmiSrc) && mask->Has(m.blt.offBitsSrc, m.blt.cbBitsSrc)) {
    pieces.Add(mask->bytes + m.blt.offBmiSrc, m.blt.cbBmiSrc);
    pieces.Add(mask->bytes + m.blt.offBitsSrc, m.blt.cbBitsSrc);
    pieces.Add(maskArea, sizeof maskArea);
  }
  const uint64_t hash = pieces.Hash();
  const TPdfStream* image = nullptr;
  for (const KnownImage& k : knownImages_)
    if (k.hash == hash && pieces.Equal(k.source)) image = k.image;

  if (image) {
    doc_.UseImage(*image);
  } else {
    DibPixels dib;
    if (!dib.Read(r, offBmi, cbBmi, offBits, cbBits)) return false;
    // DIB source rows count from the bottom in STRETCHDIBITS
    const int64_t top = srcFromBottom ? int64_t{dib.Height()} - srcY - srcH : srcY;
    const SourceArea area = AreaOf(dib, srcX, top, srcW, srcH);
    std::string samples, stencil;
    RgbSamples(dib, area, samples);
    bool masked = false;
    DibPixels maskDib;
    if (mask && maskDib.Read(*mask, m.blt.offBmiSrc, m.blt.cbBmiSrc, m.blt.offBitsSrc, m.blt.cbBitsSrc)) {
      const SourceArea shown = AreaOf(maskDib, m.blt.xSrc, m.blt.ySrc, m.cxSrc, m.cySrc);
      if (shown.w == area.w && shown.h == area.h) {
        MaskSamples(maskDib, shown, stencil);
        masked = true;
      }
    }
    image = &doc_.AddImage(doc_.NextImageName(), area.w, area.h, std::move(samples), masked ? &stencil : nullptr);
    knownImages_.push_back(KnownImage{hash, pieces.Joined(), image});
  }
  const std::string_view name = TPdfDoc::ImageName(*image);
  Line("q");
  AppendPdfNumber(*out_, Lx(cx));
  out_->append(" 0 0 ");
  AppendPdfNumber(*out_, -Ly(cy));
  out_->push_back(' ');
  AppendPdfPair(*out_, X(x), Y(y));
  out_->append(" cm");
  out_->append(kPdfEol);
  AppendPdfName(*out_, name);
  out_->append(" Do");
  out_->append(kPdfEol);
  Line("Q");
  return true;
}

bool EmfTranslator::FillBlit(int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t rop) {
  if (inPath_) return true;
  COLORREF color;
  switch (rop) {
    case PATCOPY:
      if (st_.brushStyle == BS_NULL) return true;
      color = st_.brushColor;
      break;
    case BLACKNESS: color = 0; break;
    case WHITENESS: color = 0xFFFFFF; break;
    default: return true;  // raster operations that mix with the page cannot be shown
  }
  Color(color, " rg");
  AppendRect(*out_, x, y, double(x) + cx, double(y) + cy);
  Line("f");
  return true;
}

}  // namespace xb
