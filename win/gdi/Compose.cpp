// Drawing operations composed of blits: MaskBlt, TransparentBlt and DrawState.
//
// They are built from BitBlt / StretchBlt steps through memory DCs rather than from pixels,
// so the clip, the mapping and (for TransparentBlt and DrawState) metafile recording of the
// destination apply as they do for any blit.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "win/Bitmaps.h"
#include "win/Gdi.h"
#include "win/SystemMetrics.h"
#include "win/Text.h"
#include "win/gdi/Objects.h"

namespace win {
namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
// D = S ? D : P — the brush where the monochrome source is 0 (black), the destination where 1.
constexpr DWORD kBrushWhereBlack = 0x00B8074A;
constexpr DWORD kDestAndNotSource = 0x00220326;

// A memory DC with a bitmap of its own selected; both go when it closes.
class Scratch {
 public:
  Scratch(HDC like, int width, int height, bool mono)
      : dc_(CreateCompatibleDC(like)),
        bitmap_(CreateBitmap(width, height, 1, mono ? 1 : 32, nullptr)) {
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Scratch() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  bool ok() const { return dc_ && bitmap_; }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

bool isMetafile(HDC hdc) { return GetObjectType(hdc) == OBJ_ENHMETADC; }

// Paints `brush` through a monochrome shape (0 bits = the shape) at x, y of hdc.
void paintShape(HDC hdc, int x, int y, int cx, int cy, HDC shape, HBRUSH brush) {
  const HGDIOBJ oldBrush = SelectObject(hdc, brush);
  const COLORREF oldText = SetTextColor(hdc, 0), oldBk = SetBkColor(hdc, kWhite);
  BitBlt(hdc, x, y, cx, cy, shape, 0, 0, kBrushWhereBlack);
  SetTextColor(hdc, oldText);
  SetBkColor(hdc, oldBk);
  SelectObject(hdc, oldBrush);
}

struct StateImage {
  UINT type;
  LPARAM data;
  WPARAM count;
  DRAWSTATEPROC proc;
  UINT flags;
};

std::string textOf(const StateImage& im) {
  const char* t = reinterpret_cast<const char*>(im.data);
  if (!t) return {};
  return im.count ? std::string(t, im.count) : std::string(t);
}

UINT textFormat(const StateImage& im) {
  UINT f = DT_SINGLELINE | DT_TOP;
  if (im.type != DST_PREFIXTEXT) f |= DT_NOPREFIX;
  if (im.flags & DSS_HIDEPREFIX) f |= DT_HIDEPREFIX;
  if (im.flags & DSS_PREFIXONLY) f |= DT_PREFIXONLY;
  if (im.flags & DSS_RIGHT) f |= DT_RIGHT;
  return f;
}

bool naturalSize(HDC hdc, const StateImage& im, int* cx, int* cy) {
  switch (im.type) {
    case DST_TEXT:
    case DST_PREFIXTEXT: {
      const std::string t = textOf(im);
      RECT r{0, 0, 0, 0};
      DrawTextA(hdc, t.data(), static_cast<int>(t.size()), &r, textFormat(im) | DT_CALCRECT);
      *cx = r.right - r.left;
      *cy = r.bottom - r.top;
      return true;
    }
    case DST_BITMAP: {
      BITMAP bm;
      if (!GetObjectA(HBITMAP(static_cast<uintptr_t>(im.data)), sizeof bm, &bm)) return false;
      *cx = bm.bmWidth;
      *cy = bm.bmHeight;
      return true;
    }
    case DST_ICON: {
      SIZE s;
      if (!GetIconSize(HICON(static_cast<uintptr_t>(im.data)), &s)) return false;
      *cx = s.cx;
      *cy = s.cy;
      return true;
    }
    default: return false;  // a complex image has no size of its own
  }
}

// Draws the image at x, y of hdc as it is (text in hdc's text colour and font).
bool drawImage(HDC hdc, const StateImage& im, int x, int y, int cx, int cy) {
  switch (im.type) {
    case DST_TEXT:
    case DST_PREFIXTEXT: {
      const std::string t = textOf(im);
      RECT r{x, y, x + cx, y + cy};
      const int oldMode = SetBkMode(hdc, TRANSPARENT);
      DrawTextA(hdc, t.data(), static_cast<int>(t.size()), &r, textFormat(im));
      SetBkMode(hdc, oldMode);
      return true;
    }
    case DST_BITMAP: {
      const HDC mem = CreateCompatibleDC(hdc);
      const HGDIOBJ old = SelectObject(mem, HBITMAP(static_cast<uintptr_t>(im.data)));
      const BOOL ok = BitBlt(hdc, x, y, cx, cy, mem, 0, 0, SRCCOPY);
      SelectObject(mem, old);
      DeleteDC(mem);
      return ok != FALSE;
    }
    case DST_ICON: return DrawIconEx(hdc, x, y, HICON(static_cast<uintptr_t>(im.data)), cx, cy, 0, HBRUSH{}, DI_NORMAL);
    default: {
      if (!im.proc) return false;
      POINT old;
      OffsetViewportOrgEx(hdc, x, y, &old);
      const BOOL ok = im.proc(hdc, im.data, im.count, cx, cy);
      SetViewportOrgEx(hdc, old.x, old.y, nullptr);
      return ok != FALSE;
    }
  }
}

}  // namespace

BOOL MaskBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, HBITMAP mask, int mx, int my, DWORD rop4) {
  const DWORD fore = rop4 & 0x00FFFFFFu, back = (rop4 >> 8) & 0x00FF0000u;
  if (!mask) return BitBlt(dst, x, y, w, h, src, sx, sy, fore);
  BITMAP bm;
  if (isMetafile(dst) || w <= 0 || h <= 0 || !GetObjectA(mask, sizeof bm, &bm) || bm.bmBitsPixel != 1 ||
      mx < 0 || my < 0 || mx + w > bm.bmWidth || my + h > bm.bmHeight)
    return FALSE;
  // Both results made from a copy of the destination, then joined through the mask.
  Scratch a(dst, w, h, false), b(dst, w, h, false), m(dst, w, h, true);
  if (!a.ok() || !b.ok() || !m.ok()) return FALSE;
  {
    const HDC md = CreateCompatibleDC(dst);
    const HGDIOBJ old = SelectObject(md, mask);
    BitBlt(m.dc(), 0, 0, w, h, md, mx, my, SRCCOPY);
    SelectObject(md, old);
    DeleteDC(md);
  }
  POINT org;
  GetBrushOrgEx(dst, &org);
  for (const Scratch* s : {&a, &b}) {
    BitBlt(s->dc(), 0, 0, w, h, dst, x, y, SRCCOPY);
    SelectObject(s->dc(), GetCurrentObject(dst, OBJ_BRUSH));
    SetBrushOrgEx(s->dc(), org.x - x, org.y - y, nullptr);
    SetTextColor(s->dc(), GetTextColor(dst));
    SetBkColor(s->dc(), GetBkColor(dst));
    BitBlt(s->dc(), 0, 0, w, h, src, sx, sy, s == &a ? fore : back);
    SelectObject(s->dc(), GetStockObject(WHITE_BRUSH));
    SetTextColor(s->dc(), 0);
    SetBkColor(s->dc(), kWhite);
  }
  BitBlt(a.dc(), 0, 0, w, h, m.dc(), 0, 0, SRCAND);            // fore where the mask is 1
  BitBlt(b.dc(), 0, 0, w, h, m.dc(), 0, 0, kDestAndNotSource);  // back where it is 0
  BitBlt(a.dc(), 0, 0, w, h, b.dc(), 0, 0, SRCPAINT);
  return BitBlt(dst, x, y, w, h, a.dc(), 0, 0, SRCCOPY);
}

BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, UINT transparent) {
  if (sw <= 0 || sh <= 0 || !src) return FALSE;
  // The shape: 1 (white) where the source has the transparent colour.
  Scratch m(src, sw, sh, true);
  if (!m.ok()) return FALSE;
  const COLORREF oldSrcBk = SetBkColor(src, transparent);
  BitBlt(m.dc(), 0, 0, sw, sh, src, sx, sy, SRCCOPY);
  SetBkColor(src, oldSrcBk);
  const COLORREF oldText = SetTextColor(dst, 0), oldBk = SetBkColor(dst, kWhite);
  StretchBlt(dst, x, y, w, h, src, sx, sy, sw, sh, SRCINVERT);
  StretchBlt(dst, x, y, w, h, m.dc(), 0, 0, sw, sh, SRCAND);
  const BOOL ok = StretchBlt(dst, x, y, w, h, src, sx, sy, sw, sh, SRCINVERT);
  SetTextColor(dst, oldText);
  SetBkColor(dst, oldBk);
  return ok;
}

BOOL DrawStateA(HDC hdc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM lData, WPARAM wData, int x, int y, int cx, int cy,
                UINT flags) {
  StateImage im{flags & 0xF, lData, wData, proc, flags};
  if (im.type > DST_BITMAP) return FALSE;
  if (im.type == DST_COMPLEX && !proc) return FALSE;
  if (cx == 0 || cy == 0) {
    int nx = 0, ny = 0;
    if (!naturalSize(hdc, im, &nx, &ny)) return FALSE;
    if (cx == 0) cx = nx;
    if (cy == 0) cy = ny;
  }
  if (cx <= 0 || cy <= 0) return TRUE;
  const UINT effect = flags & (DSS_UNION | DSS_DISABLED | DSS_MONO);
  if (effect == 0) return drawImage(hdc, im, x, y, cx, cy);

  // The image drawn black on white, its shape taken as every pixel that is not white.
  Scratch colour(hdc, cx, cy, false), shape(hdc, cx, cy, true);
  if (!colour.ok() || !shape.ok()) return FALSE;
  PatBlt(colour.dc(), 0, 0, cx, cy, WHITENESS);
  if (im.type == DST_TEXT || im.type == DST_PREFIXTEXT) {
    SelectObject(colour.dc(), GetCurrentObject(hdc, OBJ_FONT));
    SetTextColor(colour.dc(), 0);
  }
  drawImage(colour.dc(), im, 0, 0, cx, cy);
  SetBkColor(colour.dc(), kWhite);
  BitBlt(shape.dc(), 0, 0, cx, cy, colour.dc(), 0, 0, SRCCOPY);

  if (flags & DSS_DISABLED) {
    paintShape(hdc, x + 1, y + 1, cx, cy, shape.dc(), GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    paintShape(hdc, x, y, cx, cy, shape.dc(), GetSysColorBrush(COLOR_BTNSHADOW));
  } else if (flags & DSS_MONO) {
    HBRUSH fill = brush;
    const bool own = !fill;
    if (own) fill = CreateSolidBrush(GetTextColor(hdc));
    paintShape(hdc, x, y, cx, cy, shape.dc(), fill);
    if (own) DeleteObject(fill);
  } else {  // DSS_UNION: the image, then every other pixel of its shape in the brush
    drawImage(hdc, im, x, y, cx, cy);
    const int rowBytes = ((cx + 15) / 16) * 2;
    std::vector<BYTE> checker(static_cast<size_t>(rowBytes) * static_cast<size_t>(cy));
    for (int row = 0; row < cy; ++row)
      std::memset(checker.data() + static_cast<size_t>(row) * static_cast<size_t>(rowBytes), (row & 1) ? 0xAA : 0x55,
                  static_cast<size_t>(rowBytes));
    const HBITMAP ch = CreateBitmap(cx, cy, 1, 1, checker.data());
    const HDC chDc = CreateCompatibleDC(hdc);
    const HGDIOBJ old = SelectObject(chDc, ch);
    BitBlt(shape.dc(), 0, 0, cx, cy, chDc, 0, 0, SRCPAINT);  // white (skipped) on every other pixel
    SelectObject(chDc, old);
    DeleteDC(chDc);
    DeleteObject(ch);
    paintShape(hdc, x, y, cx, cy, shape.dc(), brush ? brush : GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  return TRUE;
}

}  // namespace win
