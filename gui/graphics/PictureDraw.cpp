// Drawing a picture into a rectangle: fitting, the mask colour drawn transparent, the greyed
// look of a disabled glyph, icons.
//
// Transparency: a monochrome mask is made by blitting the image into a 1-bit bitmap with the
// mask colour as the source's background (mask-colour pixels turn white); then image XOR,
// mask AND, image XOR leaves the destination unchanged wherever the mask is white. The mask
// and the greyed image are kept with the picture for the next paint.
#include <vector>

#include "gui/graphics/Color.h"
#include "gui/graphics/Pictures.h"
#include "win/Bitmaps.h"
#include "win/Gdi.h"

namespace xb::gui {
namespace {

constexpr win::DWORD kRopBrushWhereInk = 0x00B8074A;  // source 0 bits: the brush; 1 bits: keep the destination

struct Placement {
  int x, y, w, h;
};

// Where an image of w x h goes in the rectangle x, y, W, H.
Placement Fit(int w, int h, int x, int y, int W, int H, bool centre, bool proportional) {
  Placement p{x, y, w, h};
  if (proportional && w > 0 && h > 0) {
    if (w < h) {
      p.w = w * H / h;
      p.h = H;
      if (p.w > W) {
        p.w = W;
        p.h = h * W / w;
        if (centre) p.y = y + (H - p.h) / 2;
      } else if (centre) {
        p.x = x + (W - p.w) / 2;
      }
    } else {
      p.h = h * W / w;
      p.w = W;
      if (p.h > H) {
        p.h = H;
        p.w = w * H / h;
        if (centre) p.x = x + (W - p.w) / 2;
      } else if (centre) {
        p.y = y + (H - p.h) / 2;
      }
    }
    return p;
  }
  if (centre) {
    p.x = x + (W - w) / 2;
    p.y = y + (H - h) / 2;
  }
  return p;
}

// A memory DC with a bitmap selected for the length of a scope.
class SelectedBitmap {
 public:
  SelectedBitmap(win::HDC like, win::HBITMAP bitmap) : dc_(win::CreateCompatibleDC(like)) {
    old_ = win::SelectObject(dc_, bitmap);
  }
  ~SelectedBitmap() {
    win::SelectObject(dc_, old_);
    win::DeleteDC(dc_);
  }
  win::HDC dc() const { return dc_; }

 private:
  win::HDC dc_;
  win::HGDIOBJ old_;
};

uint32_t PixelOf(win::COLORREF c) { return (win::GetRValue(c) << 16) | (win::GetGValue(c) << 8) | win::GetBValue(c); }

const TBitmapBase::DrawCache& MaskFor(const TBitmapBase& b, win::HDC dc, int w, int h) {
  auto& c = b.cache;
  if (c.mask && c.width == w && c.height == h && c.maskColor == b.maskColor) return c;
  if (c.mask) win::DeleteObject(c.mask);
  c.mask = win::CreateBitmap(w, h, 1, 1, nullptr);
  c.width = w;
  c.height = h;
  c.maskColor = b.maskColor;
  SelectedBitmap image(dc, b.bitmap), mask(dc, c.mask);
  win::SetBkColor(image.dc(), ResolveColor(b.maskColor));
  win::SetStretchBltMode(mask.dc(), win::COLORONCOLOR);
  win::StretchBlt(mask.dc(), 0, 0, w, h, image.dc(), 0, 0, b.width, b.height, win::SRCCOPY);
  return c;
}

void DrawBitmapNormal(const TBitmapBase& b, win::HDC dc, Placement p) {
  // The mask is made first: a bitmap is selected into one DC at a time.
  const TBitmapBase::DrawCache* c = b.maskColor ? &MaskFor(b, dc, p.w, p.h) : nullptr;
  SelectedBitmap image(dc, b.bitmap);
  const int oldMode = win::SetStretchBltMode(dc, win::COLORONCOLOR);
  if (!c) {
    win::StretchBlt(dc, p.x, p.y, p.w, p.h, image.dc(), 0, 0, b.width, b.height, win::SRCCOPY);
  } else {
    SelectedBitmap mask(dc, c->mask);
    const win::COLORREF oldText = win::SetTextColor(dc, 0), oldBk = win::SetBkColor(dc, 0xFFFFFF);
    win::StretchBlt(dc, p.x, p.y, p.w, p.h, image.dc(), 0, 0, b.width, b.height, win::SRCINVERT);
    win::BitBlt(dc, p.x, p.y, p.w, p.h, mask.dc(), 0, 0, win::SRCAND);
    win::StretchBlt(dc, p.x, p.y, p.w, p.h, image.dc(), 0, 0, b.width, b.height, win::SRCINVERT);
    win::SetTextColor(dc, oldText);
    win::SetBkColor(dc, oldBk);
  }
  win::SetStretchBltMode(dc, oldMode);
}

// The greyed image at its own size: the background, and the darker pixels of the image
// (other than the mask colour) embossed in the highlight colour one pixel down and right
// and in the shadow colour in place.
win::HBITMAP MakeDisabled(const TBitmapBase& b, win::HDC dc, int32_t background) {
  const int w = b.width, h = b.height;
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  win::GetBitmapBits(b.bitmap, static_cast<win::LONG>(pixels.size() * 4), pixels.data());
  const int stride = (w + 15) / 16 * 2;
  std::vector<uint8_t> ink(static_cast<size_t>(stride) * h, 0xFF);
  const uint32_t transparent = b.maskColor ? PixelOf(ResolveColor(b.maskColor)) : 0xFFFFFFFFu;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t px = pixels[static_cast<size_t>(y) * w + x] & 0xFFFFFF;
      const int light = ((px >> 16) + ((px >> 8) & 0xFF) + (px & 0xFF)) / 3;
      if (px != transparent && light < 192) ink[static_cast<size_t>(y) * stride + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
    }
  }
  win::HBITMAP mono = win::CreateBitmap(w, h, 1, 1, ink.data());
  win::HBITMAP result = win::CreateCompatibleBitmap(dc, w, h);
  {
    SelectedBitmap out(dc, result), source(dc, mono);
    const win::RECT all{0, 0, w, h};
    win::HBRUSH back = win::CreateSolidBrush(ResolveColor(background));
    win::FillRect(out.dc(), &all, back);
    win::DeleteObject(back);
    win::SetTextColor(out.dc(), 0);
    win::SetBkColor(out.dc(), 0xFFFFFF);
    const int colours[] = {win::COLOR_BTNHIGHLIGHT, win::COLOR_BTNSHADOW};
    for (int pass = 0; pass < 2; ++pass) {
      win::HBRUSH brush = win::CreateSolidBrush(win::GetSysColor(colours[pass]));
      win::HGDIOBJ old = win::SelectObject(out.dc(), brush);
      const int d = pass == 0 ? 1 : 0;
      win::BitBlt(out.dc(), d, d, w - d, h - d, source.dc(), 0, 0, kRopBrushWhereInk);
      win::SelectObject(out.dc(), old);
      win::DeleteObject(brush);
    }
  }
  win::DeleteObject(mono);
  return result;
}

void DrawBitmapDisabled(const TBitmapBase& b, win::HDC dc, Placement p, int32_t background) {
  auto& c = b.cache;
  if (!c.disabled || c.disabledMaskColor != b.maskColor || c.disabledBackground != background) {
    if (c.disabled) win::DeleteObject(c.disabled);
    c.disabled = MakeDisabled(b, dc, background);
    c.disabledMaskColor = b.maskColor;
    c.disabledBackground = background;
  }
  SelectedBitmap image(dc, c.disabled);
  win::BitBlt(dc, p.x, p.y, b.width, b.height, image.dc(), 0, 0, win::SRCCOPY);
}

}  // namespace

void TBitmapBase::DropDrawCache() {
  if (cache.mask) win::DeleteObject(cache.mask);
  if (cache.disabled) win::DeleteObject(cache.disabled);
  cache = DrawCache{};
}

void TPicture::Draw(win::HDC dc, int left, int top, int w, int h, int32_t background, bool disabled, bool centre,
                    bool proportional) const {
  const TPictureBase* active = Active();
  if (!active || !active->HasContent()) return;
  if (kind == 'I') {
    const Placement p = Fit(32, 32, left, top, w, h, centre, proportional && !disabled);
    win::DrawIconEx(dc, p.x, p.y, icon->icon, p.w, p.h, 1, win::HBRUSH{}, win::DI_NORMAL);
    return;
  }
  const TBitmapBase& b = *static_cast<const TBitmapBase*>(active);
  const Placement p = Fit(b.width, b.height, left, top, w, h, centre, proportional && !disabled);
  if (disabled) DrawBitmapDisabled(b, dc, p, background);
  else DrawBitmapNormal(b, dc, p);
}

}  // namespace xb::gui
