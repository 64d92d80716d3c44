// Playing and enumerating enhanced metafiles.
//
// Playback places the picture's frame onto the destination rectangle with a fixed outer
// transform (the destination's own mapping times that placement), then resets the
// destination's mapping so the picture's records set up their own. Everything the records
// change is undone at the end (the state is saved and restored), objects the records made
// are deleted, and RESTOREDC never reaches below the state playback started with. Every
// record's fields are checked against its size before use; a record that fails is skipped and
// the playback answers FALSE.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/Cp1252.h"
#include "win/DeviceContext.h"
#include "win/Metafile.h"
#include "win/print/PrintInternal.h"
#include "win/Text.h"
#include "win/gdi/Blit.h"
#include "win/gdi/Devices.h"
#include "win/gdi/Dib.h"
#include "win/gdi/EmfFile.h"
#include "win/gdi/Mapping.h"
#include "win/gdi/Objects.h"
#include "win/gdi/RegionOps.h"

namespace win::gdi {

// Replays stored metafile records as GDI calls on a device context. PlayEnhMetaFile opens a
// Session, which saves the DC and sets up placement and the handle table, then passes the records
// in file order to playRecord; that switch does simple records itself and sends bitmaps, text,
// polygons, clipping, fonts and pattern brushes to helpers. EnumEnhMetaFile hands the same records
// to a callback instead, which can return them through PlayEnhMetaFileRecord. That function finds
// the running Session's Playback in the active() stack, so restore limits and the starting clip
// still apply.
HBITMAP NewBitmap(int width, int height, bool mono);

namespace {

// What playRecord needs to know about one run. The handle array is borrowed, from a Session or
// from the caller's HANDLETABLE, and count is its length.
struct Playback {
  HDC hdc;
  DeviceContext* dc = nullptr;
  HGDIOBJ* handles = nullptr;
  size_t count = 0;
  size_t depth = 0;                // saved states below the picture's own
  std::optional<Region> clipBase;  // the clip the picture started with
  bool ok = true;
};

// Innermost playback last: a callback may start another playback, and Session pushes and pops in
// strict nesting.
std::vector<Playback*>& active() {
  static std::vector<Playback*> stack;
  return stack;
}

// Reading a record's fields safely.
struct Rec {
  const uint8_t* p;
  size_t size;
  template <class T>
  bool get(size_t offset, T* out) const {
    // Testing offset first keeps the subtraction from wrapping. In a 24-byte record an 8-byte
    // field fits at offset 16 but not at 20. memcpy spares the record from having to be aligned
    // for T.
    if (offset > size || sizeof(T) > size - offset) return false;
    std::memcpy(out, p + offset, sizeof(T));
    return true;
  }
  bool has(size_t offset, size_t bytes) const { return offset <= size && bytes <= size - offset; }
};

// Takes ownership of h. Slot 0 stands for the metafile itself, so a record may not fill it; with a
// bad index the object is deleted at once and the failure is reported through pb.ok.
void setHandle(Playback& pb, DWORD index, HGDIOBJ h) {
  if (index == 0 || index >= pb.count) {
    DeleteObject(h);
    pb.ok = false;
    return;
  }
  // A record may reuse an occupied slot; the object there is deleted, since overwriting its handle
  // would leak it.
  if (pb.handles[index]) DeleteObject(pb.handles[index]);
  pb.handles[index] = h;
}

HGDIOBJ objectOf(const Playback& pb, DWORD index) {
  // The top bit marks a stock object and the rest is its number: 0x80000007 asks for
  // GetStockObject(7). Other values index the handle table, and one out of range gives a null
  // handle.
  if (index & ENHMETA_STOCK_OBJECT) return GetStockObject(static_cast<int>(index & 0x7FFFFFFF));
  return index < pb.count ? pb.handles[index] : HGDIOBJ{};
}

// A DIB of a record as a blit source (a two-colour black-and-white one as monochrome).
bool dibSource(const Rec& r, DWORD offBmi, DWORD cbBmi, DWORD offBits, DWORD cbBits, Surface& surface, bool* mono) {
  // Both ranges are checked against the record before the DIB code sees a pointer into it.
  if (!r.has(offBmi, cbBmi) || !r.has(offBits, cbBits)) return false;
  DibFormat f;
  if (!ParseDibInfo(r.p + offBmi, cbBmi, DIB_RGB_COLORS, &f, nullptr)) return false;
  surface = Surface(f.width, f.height);
  if (!DecodeDib(f, r.p + offBits, cbBits, 0, f.height, surface, nullptr)) return false;
  *mono = f.bits == 1 && f.palette.size() == 2 && f.palette[0] == 0 && f.palette[1] == 0xFFFFFF;
  return true;
}

void deviceBlit(Playback& pb, LONG x, LONG y, LONG w, LONG h, const BlitSource* src, int sx, int sy, int sw, int sh,
                DWORD rop) {
  const Mapper m(pb.dc->state);
  // Maps two opposite corners and takes the difference, so scaling applies to the size and a
  // mirrored mapping gives a negative width or height. The sum is done in double because x + w can
  // exceed a LONG.
  const POINT a = m.point(x, y), b = m.point(double(x) + w, double(y) + h);
  Blit(*pb.dc, a.x, a.y, b.x - a.x, b.y - a.y, src, sx, sy, sw, sh, Rop3::FromCode(rop));
}

bool playBlit(Playback& pb, const Rec& r, bool stretch) {
  EMRSTRETCHBLT b{};
  // EMRBITBLT is the leading part of EMRSTRETCHBLT, so one copy of the right length serves both
  // records. The source extents exist only in the longer one.
  const size_t need = stretch ? sizeof(EMRSTRETCHBLT) : sizeof(EMRBITBLT);
  if (r.size < need) return false;
  std::memcpy(&b, r.p, need);
  const EMRBITBLT& e = b.blt;
  // A plain BitBlt has no source size of its own, so it takes the destination's, in logical units.
  if (!stretch) b.cxSrc = e.cxDest, b.cySrc = e.cyDest;
  // Without a bitmap header, or with a raster operation that ignores the source, the blit runs
  // with a null source and the bitmap fields are not looked at.
  if (!Rop3::FromCode(e.dwRop).usesSource() || !e.cbBmiSrc) {
    deviceBlit(pb, e.xDest, e.yDest, e.cxDest, e.cyDest, nullptr, 0, 0, 0, 0, e.dwRop);
    return true;
  }
  Surface s(0, 0);
  bool mono = false;
  if (!dibSource(r, e.offBmiSrc, e.cbBmiSrc, e.offBitsSrc, e.cbBitsSrc, s, &mono)) return false;
  const BlitSource src{&s, mono, PixelFromColorRef(e.crBkColorSrc)};
  deviceBlit(pb, e.xDest, e.yDest, e.cxDest, e.cyDest, &src, e.xSrc, e.ySrc, b.cxSrc, b.cySrc, e.dwRop);
  return true;
}

bool playStretchDib(Playback& pb, const Rec& r) {
  EMRSTRETCHDIBITS e;
  if (!r.get(0, &e)) return false;
  Surface s(0, 0);
  bool mono = false;
  if (!dibSource(r, e.offBmiSrc, e.cbBmiSrc, e.offBitsSrc, e.cbBitsSrc, s, &mono)) return false;
  // Passed as a colour source even when dibSource finds it black and white, so the DIB's own two
  // colours are used and not the DC's text and background colours.
  const BlitSource src{&s, false, PixelFromColorRef(pb.dc->state.bkColor)};
  // source rows count from the bottom of the DIB
  const int64_t top = int64_t{s.height()} - e.ySrc - e.cySrc;
  // With a 100-row DIB, ySrc 10 and cySrc 30, the top row is 60. The sum is done in 64 bits and
  // clamped to plus or minus 2^29, so that extreme record values still fit an int.
  deviceBlit(pb, e.xDest, e.yDest, e.cxDest, e.cyDest, &src, e.xSrc,
             static_cast<int>(std::clamp<int64_t>(top, -(int64_t{1} << 29), int64_t{1} << 29)), e.cxSrc, e.cySrc, e.dwRop);
  return true;
}

bool playText(Playback& pb, const Rec& r, bool wide) {
  EMREXTTEXTOUTW e;
  if (!r.get(0, &e)) return false;
  const EMRTEXT& t = e.emrtext;
  const size_t unit = wide ? 2 : 1;
  // The count is compared with the record size first, which bounds the products below and the
  // string allocated from it. One character takes 2 bytes in the wide record and 1 in the other.
  if (t.nChars > r.size || !r.has(t.offString, t.nChars * unit)) return false;
  // A zero offDx means that the record brings no spacing array.
  if (t.offDx && !r.has(t.offDx, size_t{t.nChars} * 4)) return false;
  std::u16string text(t.nChars, 0);
  for (size_t i = 0; i < t.nChars; ++i) {
    if (wide) {
      std::memcpy(&text[i], r.p + t.offString + 2 * i, 2);
    } else {
      text[i] = static_cast<char16_t>(xb::Cp1252ToUnicode(r.p[t.offString + i]));
    }
  }
  std::vector<INT> dx;
  if (t.offDx && t.nChars) {
    dx.resize(t.nChars);
    std::memcpy(dx.data(), r.p + t.offDx, dx.size() * 4);
  }
  const RECT rect{t.rcl.left, t.rcl.top, t.rcl.right, t.rcl.bottom};
  // Only the opaque and clipped options are passed on, and the rectangle counts only with one of
  // them.
  const bool useRect = t.fOptions & (ETO_OPAQUE | ETO_CLIPPED);
  ExtTextOutW(pb.hdc, t.ptlReference.x, t.ptlReference.y, t.fOptions & (ETO_OPAQUE | ETO_CLIPPED), useRect ? &rect : nullptr,
              text.data(), t.nChars, dx.empty() ? nullptr : dx.data());
  return true;
}

template <class P>
bool playPoly(Playback& pb, const Rec& r, bool polygon) {
  DWORD n;
  // The point count follows the 8-byte record header and the 16-byte bounds, and the points start
  // at 28. Three 4-byte POINTS therefore need a record of at least 40 bytes. The plain comparison
  // of n bounds both the product and the vector.
  if (!r.get(24, &n) || n > r.size || !r.has(28, size_t{n} * sizeof(P))) return false;
  std::vector<POINT> pts(n);
  for (DWORD i = 0; i < n; ++i) {
    P v;
    std::memcpy(&v, r.p + 28 + i * sizeof(P), sizeof(P));
    pts[i] = POINT{v.x, v.y};
  }
  if (polygon)
    Polygon(pb.hdc, pts.data(), static_cast<int>(n));
  else
    Polyline(pb.hdc, pts.data(), static_cast<int>(n));
  return true;
}

bool playClipRegion(Playback& pb, const Rec& r) {
  DWORD cb, mode;
  if (!r.get(8, &cb) || !r.get(12, &mode)) return false;
  DeviceContext& dc = *pb.dc;
  if (cb == 0) {
    // An empty region makes sense only with RGN_COPY, where it means "no clip". For a picture that
    // is the clip it started with, so it cannot remove the one its caller had set.
    if (mode != RGN_COPY) return false;
    dc.state.clip = pb.clipBase;
    dc.clipChanged();
    return true;
  }
  DWORD count;
  // Region data starts at 16 with a 32-byte header, whose rectangle count is at offset 8, followed
  // by 16 bytes for each rectangle. With cb 64 the count can be at most 2. This check is why the
  // read in the loop below can ignore its result.
  if (cb < 32 || !r.has(16, cb) || !r.get(16 + 8, &count) || count > (cb - 32) / 16) return false;
  // region rectangles are in the picture's device units: through the outer transform
  Region region;
  const Mapper outer(dc.state.outer);
  for (DWORD i = 0; i < count; ++i) {
    RECTL q;
    r.get(16 + 32 + 16 * i, &q);
    region.unite(outer.rect(q.left, q.top, q.right, q.bottom));
  }
  // Having no clip is written as a very large rectangle, so the combine modes have a region to
  // work on.
  Region current = dc.state.clip ? *dc.state.clip : Region(RECT{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28});
  if (!CombineRegion(current, region, mode)) return false;
  // RGN_COPY throws away the current clip, so the caller's starting clip is applied again here.
  if (mode == RGN_COPY && pb.clipBase) current.intersect(*pb.clipBase);
  dc.state.clip = std::move(current);
  // Has to follow a direct change of state.clip; the destructor of Session does the same after
  // restoring the state.
  dc.clipChanged();
  return true;
}

bool playFont(Playback& pb, const Rec& r) {
  DWORD ih;
  LOGFONTW w;
  // Reads no further than the LOGFONTW, so a record that ends right after it is accepted and
  // longer forms have their extra fields ignored.
  if (!r.get(8, &ih) || !r.get(12, &w)) return false;
  LOGFONTA a;
  a.lfHeight = w.lfHeight, a.lfWidth = w.lfWidth, a.lfEscapement = w.lfEscapement, a.lfOrientation = w.lfOrientation;
  a.lfWeight = w.lfWeight, a.lfItalic = w.lfItalic, a.lfUnderline = w.lfUnderline, a.lfStrikeOut = w.lfStrikeOut;
  a.lfCharSet = w.lfCharSet, a.lfOutPrecision = w.lfOutPrecision, a.lfClipPrecision = w.lfClipPrecision;
  a.lfQuality = w.lfQuality, a.lfPitchAndFamily = w.lfPitchAndFamily;
  // Stops one short of LF_FACESIZE to leave room for the terminator. Characters that code page
  // 1252 lacks become '?'.
  for (int i = 0; i < LF_FACESIZE - 1 && w.lfFaceName[i]; ++i) {
    const int c = xb::UnicodeToCp1252(w.lfFaceName[i]);
    a.lfFaceName[i] = static_cast<char>(c < 0 ? '?' : c);
  }
  setHandle(pb, ih, CreateFontIndirectA(&a));
  return true;
}

bool playPatternBrush(Playback& pb, const Rec& r) {
  // In order: handle index, colour usage, then offset and size of the bitmap info and of the bits.
  // The usage is not consulted, as dibSource reads the colour table as RGB.
  DWORD head[6];
  if (!r.get(8, &head)) return false;
  Surface s(0, 0);
  bool mono = false;
  if (!dibSource(r, head[2], head[3], head[4], head[5], s, &mono)) return false;
  const HBITMAP bm = NewBitmap(s.width(), s.height(), mono);
  BitmapObject* b = GdiObjectAs<BitmapObject>(bm);
  if (!b) return false;
  b->surface->copyFrom(s, s.bounds(), 0, 0);
  setHandle(pb, head[0], CreatePatternBrush(bm));
  // The bitmap serves only to build the brush and is not put in the handle table, so it is
  // released here.
  DeleteObject(bm);
  return true;
}

// Answers whether the record could be carried out. Most cases read their fields at offset 8, just
// after type and size.
bool playRecord(Playback& pb, const ENHMETARECORD* record) {
  const Rec r{reinterpret_cast<const uint8_t*>(record), record->nSize};
  const HDC hdc = pb.hdc;
  DWORD v = 0;
  POINTL pt;
  RECTL rc;
  switch (record->iType) {
    case EMR_HEADER:
    case EMR_EOF:
    case EMR_GDICOMMENT:
    case EMR_SETMITERLIMIT:
    case EMR_SETICMMODE:
    case EMR_SETLAYOUT:
    case EMR_SETMAPPERFLAGS:
    case EMR_SETMETARGN:
    case EMR_SETCOLORADJUSTMENT: return true;
    // The comma expression discards the GDI call's result here and in the cases like it: the
    // record fails only when its fields do not fit.
    case EMR_SETBKMODE: return r.get(8, &v) && (SetBkMode(hdc, static_cast<int>(v)), true);
    case EMR_SETTEXTCOLOR: return r.get(8, &v) && (SetTextColor(hdc, v), true);
    case EMR_SETBKCOLOR: return r.get(8, &v) && (SetBkColor(hdc, v), true);
    case EMR_SETTEXTALIGN: return r.get(8, &v) && (SetTextAlign(hdc, v), true);
    case EMR_SETROP2: return r.get(8, &v) && (SetROP2(hdc, static_cast<int>(v)), true);
    case EMR_SETSTRETCHBLTMODE: return r.get(8, &v) && (SetStretchBltMode(hdc, static_cast<int>(v)), true);
    case EMR_SETPOLYFILLMODE: return r.get(8, &v) && (SetPolyFillMode(hdc, static_cast<int>(v)), true);
    case EMR_SETMAPMODE: return r.get(8, &v) && (SetMapMode(hdc, static_cast<int>(v)), true);
    case EMR_SETBRUSHORGEX: return r.get(8, &pt) && (SetBrushOrgEx(hdc, pt.x, pt.y, nullptr), true);
    case EMR_SETWINDOWEXTEX: return r.get(8, &pt) && (SetWindowExtEx(hdc, pt.x, pt.y, nullptr), true);
    case EMR_SETWINDOWORGEX: return r.get(8, &pt) && (SetWindowOrgEx(hdc, pt.x, pt.y, nullptr), true);
    case EMR_SETVIEWPORTEXTEX: return r.get(8, &pt) && (SetViewportExtEx(hdc, pt.x, pt.y, nullptr), true);
    case EMR_SETVIEWPORTORGEX: return r.get(8, &pt) && (SetViewportOrgEx(hdc, pt.x, pt.y, nullptr), true);
    case EMR_MOVETOEX: return r.get(8, &pt) && (MoveToEx(hdc, pt.x, pt.y, nullptr), true);
    case EMR_LINETO: return r.get(8, &pt) && (LineTo(hdc, pt.x, pt.y), true);
    case EMR_RECTANGLE: return r.get(8, &rc) && (Rectangle(hdc, rc.left, rc.top, rc.right, rc.bottom), true);
    case EMR_ELLIPSE: return r.get(8, &rc) && (Ellipse(hdc, rc.left, rc.top, rc.right, rc.bottom), true);
    case EMR_INTERSECTCLIPRECT: return r.get(8, &rc) && (IntersectClipRect(hdc, rc.left, rc.top, rc.right, rc.bottom), true);
    case EMR_EXCLUDECLIPRECT: return r.get(8, &rc) && (ExcludeClipRect(hdc, rc.left, rc.top, rc.right, rc.bottom), true);
    case EMR_OFFSETCLIPRGN: return r.get(8, &pt) && (OffsetClipRgn(hdc, pt.x, pt.y), true);
    case EMR_EXTSELECTCLIPRGN: return playClipRegion(pb, r);
    case EMR_SETPIXELV: {
      COLORREF c;
      return r.get(8, &pt) && r.get(16, &c) && (SetPixelV(hdc, pt.x, pt.y, c), true);
    }
    case EMR_SAVEDC: SaveDC(hdc); return true;
    case EMR_RESTOREDC: {
      LONG n;
      if (!r.get(8, &n)) return false;
      // Counts only the states saved by the picture. With 4 saved states and pb.depth 2 there are
      // 2: -1 and -2 are allowed, -3 is refused. A positive n is relative to the picture too, so 1
      // becomes state 3 of the DC. Negating in 64 bits keeps the smallest LONG from overflowing.
      const int depth = static_cast<int>(pb.dc->saved.size() - pb.depth);
      if (n < 0 ? -int64_t{n} > depth : (n == 0 || n > depth)) return false;
      return RestoreDC(hdc, n < 0 ? n : static_cast<int>(pb.depth) + n) != FALSE;
    }
    case EMR_SETWORLDTRANSFORM: {
      XFORM x;
      return r.get(8, &x) && (SetWorldTransform(hdc, &x), true);
    }
    case EMR_MODIFYWORLDTRANSFORM: {
      XFORM x;
      return r.get(8, &x) && r.get(32, &v) && (ModifyWorldTransform(hdc, &x, v), true);
    }
    case EMR_SELECTOBJECT:
    case EMR_SELECTPALETTE: {
      if (!r.get(8, &v)) return false;
      const HGDIOBJ o = objectOf(pb, v);
      return o && (SelectObject(hdc, o), true);
    }
    case EMR_DELETEOBJECT:
      if (!r.get(8, &v) || v == 0 || v >= pb.count) return false;
      DeleteObject(pb.handles[v]);
      // The slot is cleared so that the Session's destructor does not delete the same object
      // again.
      pb.handles[v] = HGDIOBJ{};
      return true;
    case EMR_CREATEPEN: {
      struct {
        DWORD ih;
        LOGPEN pen;
      } b;
      return r.get(8, &b) && (setHandle(pb, b.ih, CreatePenIndirect(&b.pen)), true);
    }
    case EMR_CREATEBRUSHINDIRECT: {
      struct {
        DWORD ih;
        LOGBRUSH32 lb;
      } b;
      if (!r.get(8, &b)) return false;
      // This record carries no bitmap, so a pattern style is replaced by a solid brush in the
      // record's colour.
      const LOGBRUSH lb{b.lb.lbStyle == BS_PATTERN ? BS_SOLID : b.lb.lbStyle, b.lb.lbColor, b.lb.lbHatch};
      const HBRUSH h = CreateBrushIndirect(&lb);
      return h && (setHandle(pb, b.ih, h), true);
    }
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT: return playPatternBrush(pb, r);
    case EMR_EXTCREATEFONTINDIRECTW: return playFont(pb, r);
    case EMR_CREATEPALETTE: {
      DWORD ih;
      WORD head[2];
      if (!r.get(8, &ih) || !r.get(12, &head) || !r.has(16, size_t{head[1]} * 4) || head[1] == 0) return false;
      // Rebuilds a contiguous LOGPALETTE: version and count in 4 bytes, then 4 bytes per entry.
      // Twenty entries need 84 bytes here and a record of at least 96.
      std::vector<uint8_t> buf(4 + size_t{head[1]} * 4);
      std::memcpy(buf.data(), head, 4);
      std::memcpy(buf.data() + 4, r.p + 16, size_t{head[1]} * 4);
      setHandle(pb, ih, CreatePalette(reinterpret_cast<const LOGPALETTE*>(buf.data())));
      return true;
    }
    case EMR_REALIZEPALETTE: RealizePalette(hdc); return true;
    case EMR_POLYLINE: return playPoly<POINTL>(pb, r, false);
    case EMR_POLYGON: return playPoly<POINTL>(pb, r, true);
    case EMR_POLYLINE16: return playPoly<POINTS>(pb, r, false);
    case EMR_POLYGON16: return playPoly<POINTS>(pb, r, true);
    case EMR_BITBLT: return playBlit(pb, r, false);
    case EMR_STRETCHBLT: return playBlit(pb, r, true);
    case EMR_STRETCHDIBITS: return playStretchDib(pb, r);
    case EMR_EXTTEXTOUTW: return playText(pb, r, true);
    case EMR_EXTTEXTOUTA: return playText(pb, r, false);
    default: return true;  // records this system does not draw are passed over
  }
}

// The frame of a picture in its reference device's pixels.
void framePixels(const EnhMetaFile& emf, double* l, double* t, double* w, double* h) {
  const ENHMETAHEADER& hd = emf.header();
  // With a shorter header the bytes where szlMicrometers would be belong to the next record, so
  // headerSize() is asked before the field is used.
  const bool micro = emf.headerSize() >= sizeof(ENHMETAHEADER) && hd.szlMicrometers.cx > 0 && hd.szlMicrometers.cy > 0;
  // The frame is in hundredths of a millimetre, so this is pixels per such unit. A device 1920
  // pixels and 508000 micrometres wide gives 1920 / 50800, and a frame 2540 units wide becomes 96
  // pixels. Without a physical size, 96 dpi is assumed.
  const double perX = micro ? hd.szlDevice.cx / (hd.szlMicrometers.cx / 10.0)
                            : (hd.szlMillimeters.cx > 0 ? hd.szlDevice.cx / (hd.szlMillimeters.cx * 100.0) : 96 / 2540.0);
  const double perY = micro ? hd.szlDevice.cy / (hd.szlMicrometers.cy / 10.0)
                            : (hd.szlMillimeters.cy > 0 ? hd.szlDevice.cy / (hd.szlMillimeters.cy * 100.0) : 96 / 2540.0);
  *l = hd.rclFrame.left * perX, *t = hd.rclFrame.top * perY;
  *w = (double(hd.rclFrame.right) - hd.rclFrame.left) * perX, *h = (double(hd.rclFrame.bottom) - hd.rclFrame.top) * perY;
  // Bounds include their last pixel, hence the + 1: 0 to 99 is 100 wide. One unusable side
  // replaces both.
  if (!(*w > 0) || !(*h > 0)) {  // no frame: the bounds
    *l = hd.rclBounds.left, *t = hd.rclBounds.top;
    *w = double(hd.rclBounds.right) - hd.rclBounds.left + 1, *h = double(hd.rclBounds.bottom) - hd.rclBounds.top + 1;
  }
}

// Ties one playback to a scope: the constructor saves and prepares the DC, the destructor puts it
// back on whichever path the caller leaves. active() holds the address of pb_, so a Session must
// stay where it was built.
class Session {
 public:
  Session(HDC hdc, DeviceContext& dc, const EnhMetaFile& emf, const RECT& rect) {
    pb_.hdc = hdc;
    pb_.dc = &dc;
    // At least one slot, because index 0 is reserved even in a picture without objects.
    pb_.count = std::max<size_t>(emf.header().nHandles, 1);
    handles_.assign(pb_.count, HGDIOBJ{});
    pb_.handles = handles_.data();
    // The caller's state is pushed before depth is taken, so it sits at index depth - 1, below
    // what RESTOREDC may reach.
    dc.saved.push_back(dc.state);
    pb_.depth = dc.saved.size();
    double l, t, w, h;
    framePixels(emf, &l, &t, &w, &h);
    Affine place;
    // Maps the frame onto rect. A frame from 10 with width 100 onto 50 to 250 gives scale 2 and
    // shift 50 - 20 = 30, so 10 lands on 50 and 110 on 250.
    place.m11 = w > 0 ? (double(rect.right) - rect.left) / w : 1;
    place.m22 = h > 0 ? (double(rect.bottom) - rect.top) / h : 1;
    place.dx = rect.left - l * place.m11;
    place.dy = rect.top - t * place.m22;
    DcState& s = dc.state;
    // Must come before the resets below, because TotalTransform reads the mapping they clear.
    s.outer = place.then(TotalTransform(s));
    s.world = Affine{};
    s.mapMode = MM_TEXT;
    s.windowOrg = s.viewportOrg = POINT{};
    s.windowExt = s.viewportExt = SIZE{1, 1};
    pb_.clipBase = s.clip;
    active().push_back(&pb_);
  }
  ~Session() {
    active().pop_back();
    DeviceContext& dc = *pb_.dc;
    // The state goes back before the picture's objects are deleted. The resize then also drops
    // states left by SAVEDC records that had no matching restore.
    dc.state = dc.saved[pb_.depth - 1];
    dc.saved.resize(pb_.depth - 1);
    dc.clipChanged();
    for (HGDIOBJ h : handles_)
      if (h) DeleteObject(h);
  }
  Playback& playback() { return pb_; }
  HANDLETABLE table() { return HANDLETABLE{handles_.data()}; }

 private:
  Playback pb_;
  std::vector<HGDIOBJ> handles_;
};

}  // namespace
}  // namespace win::gdi

namespace win {
using namespace gdi;

BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE h, const RECT* rect) {
  DeviceContext* dc = Dc(hdc);
  const EnhMetaFile* emf = EnhMetaFileOf(h);
  if (!dc || !emf || !rect) return FALSE;
  // A printer's page keeps the picture as a layer of its own (metafile DCs do not play).
  if (dc->kind == DcKind::Metafile) return print::PlayIntoPrinterPage(hdc, h, rect) ? TRUE : FALSE;
  Session session(hdc, *dc, *emf, *rect);
  Playback& pb = session.playback();
  for (size_t at : emf->records) {
    // A failed record does not stop the loop; the rest of the picture is still drawn.
    if (!playRecord(pb, reinterpret_cast<const ENHMETARECORD*>(emf->bytes.data() + at))) pb.ok = false;
  }
  return pb.ok ? TRUE : FALSE;
}

BOOL EnumEnhMetaFile(HDC hdc, HENHMETAFILE h, ENHMFENUMPROC proc, LPARAM data, const RECT* rect) {
  const EnhMetaFile* emf = EnhMetaFileOf(h);
  if (!emf || !proc) return FALSE;
  DeviceContext* dc = hdc ? Dc(hdc) : nullptr;
  // Without an hdc the records are only listed, so rect may be null. With one, rect is needed to
  // place the picture.
  if (hdc && (!dc || !rect || dc->kind == DcKind::Metafile)) return FALSE;
  const int n = std::max<int>(emf->header().nHandles, 1);
  // Stops at the first record for which the callback answers 0 and returns FALSE.
  auto each = [&](HANDLETABLE* table) {
    for (size_t at : emf->records)
      if (!proc(hdc, table, reinterpret_cast<const ENHMETARECORD*>(emf->bytes.data() + at), n, data)) return FALSE;
    return TRUE;
  };
  if (!dc) {
    std::vector<HGDIOBJ> handles(static_cast<size_t>(n));
    HANDLETABLE table{handles.data()};
    return each(&table);
  }
  Session session(hdc, *dc, *emf, *rect);
  HANDLETABLE table = session.table();
  return each(&table);
}

BOOL PlayEnhMetaFileRecord(HDC hdc, HANDLETABLE* table, const ENHMETARECORD* record, UINT objects) {
  DeviceContext* dc = Dc(hdc);
  if (!dc || !table || !record || record->nSize < 8 || dc->kind == DcKind::Metafile) return FALSE;
  // Both the DC and the table must match, searched from the innermost session outwards, so nested
  // enumerations each find their own Playback.
  for (auto it = active().rbegin(); it != active().rend(); ++it)
    if ((*it)->hdc == hdc && (*it)->handles == table->objectHandle) return playRecord(**it, record) ? TRUE : FALSE;
  // outside an enumeration: the caller's table, the DC as it is
  Playback pb;
  pb.hdc = hdc;
  pb.dc = dc;
  pb.handles = table->objectHandle;
  // Here the caller vouches for the table's length; slot checks rely on it.
  pb.count = objects;
  pb.depth = dc->saved.size();
  pb.clipBase = dc->state.clip;
  return playRecord(pb, record) ? TRUE : FALSE;
}

}  // namespace win
