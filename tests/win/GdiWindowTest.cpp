// GDI on windows: the paint DC is clipped to the update region, captions show their titles,
// double-buffered painting through a memory bitmap, and the picture of a memory DC saved as
// PNG (shapes, text, a bitmap drawn with a transparent colour and an icon).
#include <cstring>
#include <vector>

#include "tests/win/WinTestSupport.h"
#include "win/Png.h"

namespace wintest {
namespace {

class GdiWindowTest : public WinTest {};

TEST_F(GdiWindowTest, PaintDcIsClippedToTheUpdateRegion) {
  HWND w = top("w", 10, 10, 200, 150, WS_POPUP | WS_VISIBLE);
  // The first paint has to be over before the hook is installed, or the hook would turn the whole
  // window black.
  headless::ProcessMessages();
  log.hook = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    // BeginPaint limits the DC to the invalid area and marks that area valid; without it WM_PAINT
    // would keep coming.
    HDC dc = BeginPaint(h, &ps);
    const RECT all{0, 0, 200, 150};
    // The fill covers the whole client area, so only the clip can confine it.
    FillRect(dc, &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EndPaint(h, &ps);
    r = 0;
    return true;
  };
  const RECT part{20, 30, 40, 50};
  InvalidateRect(w, &part, FALSE);
  headless::ProcessMessages();
  auto pixels = headless::WindowPixels(w, true);
  // (25, 35) lies inside the invalid part, (60, 35) to its right and (25, 55) below it.
  EXPECT_EQ(pixels->pixel(25, 35), 0u);
  EXPECT_NE(pixels->pixel(60, 35), 0u);
  EXPECT_NE(pixels->pixel(25, 55), 0u);
}

TEST_F(GdiWindowTest, CaptionsShowTheirTitles) {
  HWND titled = top("A title with letters", 10, 10, 300, 100);
  HWND untitled = top("", 10, 200, 300, 100);
  headless::ProcessMessages();
  // Counts the pixels in the caption that have the text colour. Active and inactive captions use
  // different colours, so the colour is picked for each window.
  auto textPixels = [&](HWND h) {
    const uint32_t text = PixelFromColorRef(GetSysColor(GetActiveWindow() == h ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    auto p = headless::WindowPixels(h);
    int n = 0;
    // The rows start below the 4-pixel frame, and the columns stop at 200, well before the buttons
    // at the right end of the 300-pixel caption.
    for (int y = 4; y < 4 + GetSystemMetrics(SM_CYCAPTION) - 2; ++y)
      for (int x = 4; x < 200; ++x) n += p->pixel(x, y) == text;
    return n;
  };
  EXPECT_GT(textPixels(titled), 50);
  EXPECT_EQ(textPixels(untitled), 0);
}

TEST_F(GdiWindowTest, CaptionsShowTheWindowsIconBeforeTheTitle) {
  // One mask bit per pixel makes 2 bytes for each of 16 rows. Zero bits mean opaque, so the icon
  // shows as a full square.
  std::vector<BYTE> mask(16 * 2, 0);
  // Icon pixels are 0x00RRGGBB, so 0xFF is blue here, while a COLORREF keeps red in its low byte.
  std::vector<uint32_t> blue(16 * 16, 0x000000FF);
  HICON icon = CreateIcon(HINSTANCE{}, 16, 16, 1, 32, mask.data(), reinterpret_cast<const BYTE*>(blue.data()));
  HWND plain = top("Sin icono", 10, 10, 300, 100);
  HWND withIcon = top("Con icono", 10, 200, 300, 100);
  HWND tool = top("Herramienta", 400, 10, 300, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE, WS_EX_TOOLWINDOW);
  // The tool window gets the icon as well, so its absence there is due to the style.
  for (HWND h : {withIcon, tool}) SendMessageA(h, WM_SETICON, ICON_SMALL, static_cast<LPARAM>(icon.value()));
  headless::ProcessMessages();
  auto blues = [](HWND h) {
    auto p = headless::WindowPixels(h);
    int n = 0;
    for (int y = 0; y < 4 + GetSystemMetrics(SM_CYCAPTION); ++y)
      for (int x = 0; x < 40; ++x) n += p->pixel(x, y) == PixelFromColorRef(RGB(0, 0, 255));
    return n;
  };
  // 16 * 16 = 256, so no pixel of the icon is cut off or covered.
  EXPECT_EQ(blues(withIcon), 256) << "the whole small icon";
  EXPECT_EQ(blues(plain), 0);
  EXPECT_EQ(blues(tool), 0) << "tool windows show no icon";
  SendMessageA(withIcon, WM_SETICON, ICON_SMALL, 0);
  headless::ProcessMessages();
  EXPECT_EQ(blues(withIcon), 0) << "removing the icon repaints the caption";
  DestroyIcon(icon);
}

TEST_F(GdiWindowTest, DoubleBufferedPaintingThroughAMemoryBitmap) {
  HWND w = top("w", 10, 10, 120, 80, WS_POPUP | WS_VISIBLE);
  log.hook = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT c;
    GetClientRect(h, &c);
    // The picture is built off screen and copied in one step, so the window never shows it half
    // drawn.
    HDC mem = CreateCompatibleDC(dc);
    // The bitmap is made from the window's DC. A new memory DC holds a monochrome bitmap, and one
    // made from mem would be monochrome too.
    HBITMAP bm = CreateCompatibleBitmap(dc, c.right, c.bottom);
    HGDIOBJ old = SelectObject(mem, bm);
    // FillRect accepts a system colour index plus one in place of a brush; the added one keeps
    // index 0 apart from a null handle.
    FillRect(mem, &c, HBRUSH(static_cast<uintptr_t>(COLOR_WINDOW + 1)));
    SelectObject(mem, GetStockObject(BLACK_BRUSH));
    Rectangle(mem, 10, 10, 30, 30);
    BitBlt(dc, 0, 0, c.right, c.bottom, mem, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);
    EndPaint(h, &ps);
    r = 0;
    return true;
  };
  InvalidateRect(w, nullptr, TRUE);
  headless::ProcessMessages();
  auto pixels = headless::WindowPixels(w, true);
  EXPECT_EQ(pixels->pixel(20, 20), 0u);
  EXPECT_EQ(pixels->pixel(50, 50), PixelFromColorRef(GetSysColor(COLOR_WINDOW)));
}

TEST_F(GdiWindowTest, PictureOfShapesTextMaskedBitmapAndIconIsSavedAsPng) {
  const int W = 320, H = 200;
  HDC screen = GetDC(HWND{});
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP page = CreateCompatibleBitmap(screen, W, H);
  ReleaseDC(HWND{}, screen);
  HGDIOBJ oldPage = SelectObject(dc, page);
  const RECT all{0, 0, W, H};
  FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  // shapes
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 160));
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 140, 0));
  // op and ob keep the DC's original pen and brush for the clean-up. Later selections ignore the
  // returned handle because it is one of the objects made here or a stock object.
  HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, hatch);
  Rectangle(dc, 10, 10, 110, 70);
  SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
  Ellipse(dc, 120, 10, 200, 70);
  // Dashed styles need a width of 1; a wider pen from CreatePen draws solid.
  HPEN dash = CreatePen(PS_DASHDOT, 1, RGB(200, 0, 0));
  SelectObject(dc, dash);
  MoveToEx(dc, 10, 80, nullptr);
  LineTo(dc, 310, 80);
  // text
  LOGFONTA lf;
  lf.lfHeight = -16;
  lf.lfWeight = FW_BOLD;
  std::strcpy(lf.lfFaceName, "DejaVu Sans");
  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ of = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(60, 0, 90));
  RECT textBox{10, 90, 200, 190};
  // \xED is one byte of the ANSI code page; the escape ends there because n is not a hex digit.
  DrawText(dc, "Fecha: una l\xEDnea de texto que se parte en palabras", -1, &textBox, DT_WORDBREAK | DT_LEFT);
  // a bitmap with magenta drawn transparent (the picture technique)
  const COLORREF magenta = RGB(255, 0, 255);
  HDC img = CreateCompatibleDC(dc);
  HBITMAP bmp = CreateCompatibleBitmap(dc, 16, 16);
  HGDIOBJ oi = SelectObject(img, bmp);
  const RECT b16{0, 0, 16, 16}, inner{4, 4, 12, 12};
  HBRUSH mag = CreateSolidBrush(magenta), orange = CreateSolidBrush(RGB(255, 140, 0));
  FillRect(img, &b16, mag);
  FillRect(img, &inner, orange);
  HDC maskDc = CreateCompatibleDC(dc);
  HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
  HGDIOBJ om = SelectObject(maskDc, mask);
  // Copying colour to monochrome gives 1 where a pixel equals the source DC's background colour
  // and 0 elsewhere, so the mask is 1 on magenta.
  SetBkColor(img, magenta);
  BitBlt(maskDc, 0, 0, 16, 16, img, 0, 0, SRCCOPY);
  // Each source pixel is repeated 3 by 3. Blended edge colours would not cancel out in the two XOR
  // steps.
  SetStretchBltMode(dc, COLORONCOLOR);
  SetTextColor(dc, 0);  // the mask's 0 bits black, its 1 bits white on the colour page
  SetBkColor(dc, 0xFFFFFF);
  // Where the mask is 1, the page is XORed twice with the same pixel and comes back unchanged.
  // Where it is 0, the AND clears the page and the last XOR writes the image. All three steps need
  // the same rectangle.
  StretchBlt(dc, 210, 90, 48, 48, img, 0, 0, 16, 16, SRCINVERT);
  StretchBlt(dc, 210, 90, 48, 48, maskDc, 0, 0, 16, 16, SRCAND);
  StretchBlt(dc, 210, 90, 48, 48, img, 0, 0, 16, 16, SRCINVERT);
  // an icon made here: a diamond
  std::vector<BYTE> andBits(4 * 32, 0xFF), xorBits(32 * 32 * 4, 0);
  // Outside the diamond the mask bit stays 1 and the colour 0, which leaves the page as it was.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (std::abs(x - 16) + std::abs(y - 16) < 14) {
        // A mask row is 4 bytes with the leftmost pixel in the highest bit. For x = 10 this clears
        // 0x80 >> 2 = 0x20 in byte 1, which makes the pixel opaque.
        andBits[4 * y + x / 8] = static_cast<BYTE>(andBits[4 * y + x / 8] & ~(0x80 >> (x % 8)));
        const uint32_t c = 0x2080E0;
        std::memcpy(&xorBits[(y * 32 + x) * 4], &c, 4);
      }
  HICON icon = CreateIcon(HINSTANCE{}, 32, 32, 1, 32, andBits.data(), xorBits.data());
  ASSERT_TRUE(icon);
  // Zero width and height without DI_DEFAULTSIZE use the icon's own 32 by 32, so its middle lands
  // on (286, 116).
  DrawIconEx(dc, 270, 100, icon, 0, 0, 0, HBRUSH{}, DI_NORMAL);
  // checks of what the picture shows
  EXPECT_EQ(GetPixel(dc, 212, 92), 0xFFFFFFu);            // transparent corner of the bitmap
  // (234 - 210) / 3 = 8, a source pixel inside the orange square from 4 to 12.
  EXPECT_EQ(GetPixel(dc, 234, 114), RGB(255, 140, 0));    // its middle
  EXPECT_EQ(GetPixel(dc, 286, 116), RGB(0x20, 0x80, 0xE0));  // the icon's middle (0x00RRGGBB bits)
  EXPECT_EQ(GetPixel(dc, 271, 101), 0xFFFFFFu);           // the icon's transparent corner
  // save it
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = W;
  // A negative height asks for the top row first; a positive one would give the picture upside
  // down.
  bi.bmiHeader.biHeight = -H;
  bi.bmiHeader.biBitCount = 32;
  std::vector<uint32_t> bits(static_cast<size_t>(W) * H);
  ASSERT_EQ(GetDIBits(dc, page, 0, H, bits.data(), &bi, DIB_RGB_COLORS), H);
  Surface s(W, H);
  // A single copy relies on both sides having rows of W * 4 bytes without padding.
  std::memcpy(s.data(), bits.data(), bits.size() * 4);
  ASSERT_TRUE(SavePng(s, XB_GDI_PICTURE));
  std::printf("picture of a memory DC: %s\n", XB_GDI_PICTURE);
  DestroyIcon(icon);
  // The mask and the image leave their DCs before they are deleted. The brushes mag and orange
  // were never selected, so they need no such step.
  SelectObject(maskDc, om);
  SelectObject(img, oi);
  DeleteDC(maskDc);
  DeleteDC(img);
  for (HGDIOBJ o : {HGDIOBJ(mask), HGDIOBJ(bmp), HGDIOBJ(mag), HGDIOBJ(orange)}) DeleteObject(o);
  SelectObject(dc, of);
  SelectObject(dc, op);
  SelectObject(dc, ob);
  SelectObject(dc, oldPage);
  for (HGDIOBJ o : {HGDIOBJ(font), HGDIOBJ(pen), HGDIOBJ(dash), HGDIOBJ(hatch), HGDIOBJ(page)}) DeleteObject(o);
  DeleteDC(dc);
}

}  // namespace
}  // namespace wintest
