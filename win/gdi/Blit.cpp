// Block transfers with ternary raster operations and stretching (see Blit.h), and the
// PatBlt / BitBlt / StretchBlt / StretchDIBits calls.
#include "win/gdi/Blit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "win/Bitmaps.h"
#include "win/Metafile.h"
#include "win/Rect.h"
#include "win/gdi/Devices.h"
#include "win/gdi/Dib.h"
#include "win/gdi/EmfRecorder.h"
#include "win/gdi/Mapping.h"
#include "win/gdi/Objects.h"
#include "win/gdi/Raster.h"

namespace win::gdi {
namespace {

// Combines source, brush and destination pixels under a ternary raster operation, scaling and
// mirroring as it goes. The public calls map logical rectangles to device pixels, record the
// operation if the DC has a recorder, then hand over to Blit. Blit normalises the rectangles,
// sends source-free operations to Painter, copies same-size plain blits by rows, and otherwise
// looks up each pixel through per-axis tables. RecordBlit takes the destination in logical units
// and Blit in device units, so both must be given their own set of numbers.
constexpr uint32_t kRgb = 0x00FFFFFF;

// Source index ranges [first, last) for destination steps [from, to) of dstLen along one axis
// (only the steps that can be seen are mapped).
void axisMap(int dstLen, int from, int to, int srcStart, int srcLen, bool mirror, bool combine, std::vector<int>& first,
             std::vector<int>& last) {
  const size_t n = static_cast<size_t>(std::max(to - from, 0));
  first.resize(n);
  last.resize(n);
  // With combining, 4 source pixels onto 2 give the ranges [0,2) and [2,4). Without it the centre
  // of each step is sampled, so the same case picks pixels 1 and 3, and 2 pixels onto 4 pick 0, 0,
  // 1, 1.
  const double step = static_cast<double>(srcLen) / dstLen;
  for (int i = from; i < to; ++i) {
    const int k = mirror ? dstLen - 1 - i : i;
    int64_t a, b;
    if (combine && srcLen > dstLen) {
      a = static_cast<int64_t>(std::floor(k * step));
      // Keeps at least one source pixel in the range, whatever the rounding does.
      b = std::max(a + 1, static_cast<int64_t>(std::floor((k + 1) * step)));
    } else {
      a = static_cast<int64_t>(std::floor((k + 0.5) * step));
      b = a + 1;
    }
    // Entries are stored relative to `from`. Clamping to half the int range lets the caller
    // subtract two of them without overflow.
    first[static_cast<size_t>(i - from)] = static_cast<int>(std::clamp<int64_t>(srcStart + a, INT32_MIN / 2, INT32_MAX / 2));
    last[static_cast<size_t>(i - from)] = static_cast<int>(std::clamp<int64_t>(srcStart + b, INT32_MIN / 2, INT32_MAX / 2));
  }
}

}  // namespace

void Blit(DeviceContext& dc, int x, int y, int width, int height, const BlitSource* src, int sx, int sy, int swidth,
          int sheight, Rop3 rop) {
  const Target t = Target::Of(dc);
  if (!t || width == 0 || height == 0) return;
  // At most 2^29 in size, a coordinate plus an extent still fits an int, and so does a negated
  // extent.
  for (int* v : {&x, &y, &width, &height}) *v = std::clamp(*v, -(1 << 29), 1 << 29);
  bool mirrorX = false, mirrorY = false;
  // A negative extent runs back from x: x 10 with width -4 becomes x 6 with width 4, covering
  // pixels 6 to 9, mirrored.
  if (width < 0) x += width, width = -width, mirrorX = true;
  if (height < 0) y += height, height = -height, mirrorY = true;
  RECT d{x + t.origin.x, y + t.origin.y, 0, 0};
  d.right = static_cast<LONG>(std::min<int64_t>(int64_t{d.left} + width, INT32_MAX));
  d.bottom = static_cast<LONG>(std::min<int64_t>(int64_t{d.top} + height, INT32_MAX));
  // Only this part gets table entries later, so a huge destination costs no more than what shows
  // of it.
  RECT visible;
  if (!IntersectRect(&visible, &d, &t.bounds)) return;

  const Paint pattern = rop.usesPattern() ? Paint::OfBrush(t, dc.state.brushSpec, dc.state) : Paint::Solid(0);
  const bool useSrc = rop.usesSource() && src && src->surface;
  // An operation that reads a source draws nothing without one. A source passed to an operation
  // that ignores it is not looked at.
  if (rop.usesSource() && !useSrc) return;

  if (!useSrc) {
    Painter(t, pattern, rop).rect(d);
    return;
  }

  // source coordinates may come straight from a metafile: keep them where sums fit
  constexpr int kLimit = 1 << 29;
  for (int* v : {&sx, &sy, &swidth, &sheight}) *v = std::clamp(*v, -kLimit, kLimit);
  // Toggled rather than set: a rectangle reversed in both source and destination comes out
  // unmirrored.
  if (swidth < 0) sx += swidth, swidth = -swidth, mirrorX = !mirrorX;
  if (sheight < 0) sy += sheight, sheight = -sheight, mirrorY = !mirrorY;
  if (swidth == 0 || sheight == 0) return;

  // A source overlapping the destination surface is read from a copy.
  std::shared_ptr<Surface> copy;
  const Surface* s = src->surface;
  // Without the copy, pixels already written could be read again as source, and the row memcpy
  // below could be given overlapping memory.
  if (s == t.surface) {
    copy = std::make_shared<Surface>(*s);
    s = copy.get();
  }

  // colour conversion between monochrome and colour surfaces
  const bool toColor = src->mono && !t.mono, toMono = !src->mono && t.mono;
  const uint32_t fg = PixelFromColorRef(dc.state.textColor), bg = PixelFromColorRef(dc.state.bkColor);
  auto convert = [&](uint32_t v) -> uint32_t {
    // The top byte is dropped so that the comparison with the background pixel sees colour alone.
    v &= kRgb;
    if (toColor) return v ? bg : fg;
    if (toMono) return v == (src->bkPixel & kRgb) ? kRgb : 0;
    return v;
  };

  const int mode = dc.state.stretchMode;
  // One shrinking axis is enough to turn combining on. axisMap tests its own axis again, so an
  // axis that grows still samples single pixels.
  const bool combine = mode != COLORONCOLOR && (swidth > width || sheight > height);
  std::vector<int> x0, x1, y0, y1;
  const int fromX = visible.left - d.left, fromY = visible.top - d.top;
  axisMap(width, fromX, visible.right - d.left, sx, swidth, mirrorX, combine, x0, x1);
  axisMap(height, fromY, visible.bottom - d.top, sy, sheight, mirrorY, combine, y0, y1);
  const int sw = s->width(), sh = s->height();
  // 0xCC is the SRCCOPY operation: its result depends on neither brush nor destination, so both
  // can be skipped when no colour conversion is needed.
  const bool plainCopy = rop.index() == 0xCC && !toColor && !toMono;

  if (plainCopy && swidth == width && sheight == height && !mirrorX && !mirrorY) {
    // straight copy: whole rows at a time
    const RECT inSource{d.left - sx, d.top - sy, d.left - sx + s->width(), d.top - sy + s->height()};
    for (const RECT& c : t.clip->rects()) {
      RECT r, q;
      if (!IntersectRect(&r, &d, &c) || !IntersectRect(&q, &r, &inSource)) continue;
      const size_t bytes = static_cast<size_t>(q.right - q.left) * sizeof(uint32_t);
      for (int yy = q.top; yy < q.bottom; ++yy)
        std::memcpy(t.surface->row(yy) + q.left, s->row(yy - d.top + sy) + (q.left - d.left + sx), bytes);
    }
    return;
  }

  // Fetches the source value for destination offset (i, j), and returns false where the source has
  // no pixel so that the caller leaves the destination alone. The offsets must lie within
  // `visible`, because the tables begin at fromX and fromY.
  auto sample = [&](int i, int j, uint32_t* out) -> bool {
    int ax = x0[static_cast<size_t>(i - fromX)], bx = x1[static_cast<size_t>(i - fromX)];
    int ay = y0[static_cast<size_t>(j - fromY)], by = y1[static_cast<size_t>(j - fromY)];
    if (bx - ax == 1 && by - ay == 1) {
      if (ax < 0 || ay < 0 || ax >= sw || ay >= sh) return false;
      *out = s->row(ay)[ax];
      return true;
    }
    // A block partly outside the source is cut to the pixels that exist, so missing ones do not
    // darken an average.
    ax = std::max(ax, 0), ay = std::max(ay, 0), bx = std::min(bx, sw), by = std::min(by, sh);
    if (ax >= bx || ay >= by) return false;
    if (mode == HALFTONE) {
      // Channels are averaged separately, rounding down: 255 and 0 give 127. The count cannot be
      // zero, as empty blocks have already returned.
      uint64_t r = 0, g = 0, b = 0, n = 0;
      for (int yy = ay; yy < by; ++yy)
        for (int xx = ax; xx < bx; ++xx) {
          const uint32_t v = s->row(yy)[xx];
          r += (v >> 16) & 255, g += (v >> 8) & 255, b += v & 255, ++n;
        }
      *out = static_cast<uint32_t>(((r / n) << 16) | ((g / n) << 8) | (b / n));
      return true;
    }
    // WHITEONBLACK ORs from 0, so set bits survive; the other combining modes AND from all ones,
    // so clear bits survive. Each start value is neutral for its operator.
    uint32_t acc = mode == WHITEONBLACK ? 0 : kRgb;
    for (int yy = ay; yy < by; ++yy)
      for (int xx = ax; xx < bx; ++xx) acc = mode == WHITEONBLACK ? acc | s->row(yy)[xx] : acc & s->row(yy)[xx];
    *out = acc & kRgb;
    return true;
  };

  for (const RECT& c : t.clip->rects()) {
    RECT r;
    if (!IntersectRect(&r, &d, &c)) continue;
    for (int yy = r.top; yy < r.bottom; ++yy) {
      const int j = yy - d.top;
      uint32_t* row = t.surface->row(yy);
      for (int xx = r.left; xx < r.right; ++xx) {
        const int i = xx - d.left;
        uint32_t sv;
        if (!sample(i, j, &sv)) continue;
        if (plainCopy) {
          row[xx] = sv & kRgb;
          continue;
        }
        uint32_t p = 0;
        // Where the brush yields no pixel the destination stays as it is.
        if (rop.usesPattern() && !pattern.at(xx, yy, &p)) continue;
        // Conversion comes after combining, so a shrunken block is judged by its combined value.
        // The old destination pixel is the third operand.
        row[xx] = rop(p, convert(sv), row[xx]) & kRgb;
      }
    }
  }
}

void RecordBlit(DeviceContext& dc, int x, int y, int width, int height, const BlitSource* src, int sx, int sy,
                int swidth, int sheight, DWORD rop, COLORREF srcBk, bool stretch) {
  EmfRecorder* rec = dc.recorder.get();
  if (!rec) return;
  std::vector<uint8_t> bmi, bits;
  if (src && src->surface && Rop3::FromCode(rop).usesSource()) {
    // EncodeDib gets ordered edges even if the extents are negative: sx 10 with swidth -4 stores
    // columns 6 to 9.
    const RECT area{std::min(sx, sx + swidth), std::min(sy, sy + sheight), std::max(sx, sx + swidth),
                    std::max(sy, sy + sheight)};
    EncodeDib(*src->surface, area, src->mono ? 1 : 24, bmi, bits);
  }
  // `fixed` leaves out the EMR header, which the body pointer is already past. For BITBLT it also
  // leaves out the trailing cxSrc and cySrc, so one struct fills both record kinds.
  const size_t fixed = stretch ? sizeof(EMRSTRETCHBLT) - sizeof(EMR) : sizeof(EMRBITBLT) - sizeof(EMR);
  uint8_t* body = rec->addBlank(stretch ? EMR_STRETCHBLT : EMR_BITBLT, fixed + bmi.size() + bits.size());
  EMRSTRETCHBLT r{};
  const RECT dev = Mapper(dc.state).rect(x, y, int64_t{x} + width, int64_t{y} + height);
  // Record bounds include their last pixel, hence the -1.
  r.blt.rclBounds = RECTL{dev.left, dev.top, dev.right - 1, dev.bottom - 1};
  r.blt.xDest = x, r.blt.yDest = y, r.blt.cxDest = width, r.blt.cyDest = height;
  r.blt.dwRop = rop;
  // The stored DIB begins at the area's low edge, so a reversed source starts at its far side:
  // swidth -4 gives xSrc 4, and 4 - 4 runs back to 0.
  r.blt.xSrc = swidth < 0 ? -swidth : 0;
  r.blt.ySrc = sheight < 0 ? -sheight : 0;
  r.blt.xformSrc = XFORM{};
  r.blt.crBkColorSrc = srcBk;
  r.blt.iUsageSrc = DIB_RGB_COLORS;
  if (!bmi.empty()) {
    // Offsets count from the start of the record, so the header size is added back here.
    r.blt.offBmiSrc = static_cast<DWORD>(sizeof(EMR) + fixed);
    r.blt.cbBmiSrc = static_cast<DWORD>(bmi.size());
    r.blt.offBitsSrc = r.blt.offBmiSrc + r.blt.cbBmiSrc;
    r.blt.cbBitsSrc = static_cast<DWORD>(bits.size());
  }
  r.cxSrc = swidth, r.cySrc = sheight;
  std::memcpy(body, reinterpret_cast<const uint8_t*>(&r) + sizeof(EMR), fixed);
  if (!bmi.empty()) {
    std::memcpy(body + fixed, bmi.data(), bmi.size());
    std::memcpy(body + fixed + bmi.size(), bits.data(), bits.size());
  }
  rec->addBounds(dev);
}

}  // namespace win::gdi

namespace win {
using namespace gdi;

namespace {

struct DeviceRect {
  int x, y, w, h;
};
// Maps two opposite corners and subtracts, so scaling and direction both end up in the size. An
// axis that the mapping flips gives a negative w or h, which Blit treats as mirroring.
DeviceRect toDevice(const DeviceContext& dc, int x, int y, int w, int h) {
  const Mapper m(dc.state);
  const POINT a = m.point(x, y), b = m.point(int64_t{x} + w, int64_t{y} + h);
  return DeviceRect{a.x, a.y, b.x - a.x, b.y - a.y};
}

// The source of a DC: its surface and the rectangle (surface pixels) of a logical one.
bool sourceOf(DeviceContext& src, int sx, int sy, int sw, int sh, BlitSource* out, DeviceRect* area) {
  // A DC without a surface has no pixels to read.
  if (!src.surface) return false;
  out->surface = src.surface.get();
  out->mono = src.mono;
  out->bkPixel = PixelFromColorRef(src.state.bkColor);
  *area = toDevice(src, sx, sy, sw, sh);
  // toDevice counts from the DC's origin but a source area counts from the surface's corner. The
  // destination needs no such step here because Blit adds its origin itself.
  area->x += src.origin.x;
  area->y += src.origin.y;
  return true;
}

// Common path of PatBlt, BitBlt and StretchBlt. The source is resolved before anything is
// recorded, so a failed call leaves no record behind.
BOOL stretch(HDC hdst, int x, int y, int w, int h, HDC hsrc, int sx, int sy, int sw, int sh, DWORD rop, bool isStretch) {
  DeviceContext* dst = Dc(hdst);
  if (!dst) return FALSE;
  const Rop3 op = Rop3::FromCode(rop);
  BlitSource src;
  DeviceRect sa{};
  const bool needSource = op.usesSource();
  // hsrc is looked up only for operations that read a source, which lets PatBlt pass a null
  // handle.
  DeviceContext* s = needSource ? Dc(hsrc) : nullptr;
  if (needSource && (!s || !sourceOf(*s, sx, sy, sw, sh, &src, &sa))) return FALSE;
  if (dst->recorder)
    RecordBlit(*dst, x, y, w, h, needSource ? &src : nullptr, sa.x, sa.y, sa.w, sa.h, rop,
               s ? s->state.bkColor : 0, isStretch);
  const DeviceRect da = toDevice(*dst, x, y, w, h);
  Blit(*dst, da.x, da.y, da.w, da.h, needSource ? &src : nullptr, sa.x, sa.y, sa.w, sa.h, op);
  return TRUE;
}

}  // namespace

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  if (Rop3::FromCode(rop).usesSource()) return FALSE;
  return stretch(hdc, x, y, w, h, HDC{}, 0, 0, 0, 0, rop, false);
}

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  DeviceContext* s = Dc(src);
  int sw = w, sh = h;
  if (s && Rop3::FromCode(rop).usesSource()) {
    // the source rectangle covers the same device size as the destination
    const Mapper md(Dc(dst) ? Dc(dst)->state : s->state), ms(s->state);
    // If the destination scales by 2 and the source by 1, a width of 10 takes 20 source units, so
    // 20 pixels land on 20 and nothing is stretched. The lower bound avoids dividing by zero.
    const double scaleX = md.scaleX() / std::max(ms.scaleX(), 1e-9), scaleY = md.scaleY() / std::max(ms.scaleY(), 1e-9);
    sw = static_cast<int>(std::lround(w * scaleX)), sh = static_cast<int>(std::lround(h * scaleY));
  }
  return stretch(dst, x, y, w, h, src, sx, sy, sw, sh, rop, false);
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  return stretch(dst, x, y, w, h, src, sx, sy, sw, sh, rop, true);
}

int StretchDIBits(HDC hdc, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop) {
  DeviceContext* dc = Dc(hdc);
  DibFormat f;
  if (!dc || !bits || !info || !ParseDibInfo(info, SIZE_MAX / 4, usage, &f, nullptr)) return 0;
  Surface s(f.width, f.height);
  if (!DecodeDib(f, bits, SIZE_MAX / 4, 0, f.height, s, nullptr)) return 0;
  // DIB source coordinates count from the bottom-left for bottom-up DIBs
  const int top = static_cast<int>(
      std::clamp<int64_t>(f.topDown ? int64_t{sy} : int64_t{f.height} - sy - sh, -(int64_t{1} << 29), int64_t{1} << 29));
  // For a bottom-up DIB 100 rows high, sy 10 and sh 20 give top 70, that is rows 70 to 89 from the
  // top. The source is marked as colour even for 1-bit DIBs, so their own colours are used and not
  // the DC's text and background colours.
  BlitSource src{&s, false, PixelFromColorRef(dc->state.bkColor)};
  if (dc->recorder) RecordBlit(*dc, x, y, w, h, &src, sx, top, sw, sh, rop, dc->state.bkColor, true);
  const DeviceRect da = toDevice(*dc, x, y, w, h);
  Blit(*dc, da.x, da.y, da.w, da.h, &src, sx, top, sw, sh, Rop3::FromCode(rop));
  // The requested source height is returned even if clipping hid some or all of it; 0 is also the
  // failure value.
  return sh;
}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD w, DWORD h, int sx, int sy, UINT, UINT lines, const void* bits,
                      const BITMAPINFO* info, UINT usage) {
  // Source and destination get the same size, and the result serves only as a success test before
  // `lines` is returned.
  return StretchDIBits(hdc, x, y, static_cast<int>(w), static_cast<int>(h), sx, sy, static_cast<int>(w),
                       static_cast<int>(h), bits, info, usage, SRCCOPY) ? static_cast<int>(lines) : 0;
}

}  // namespace win
