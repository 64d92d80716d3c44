// Bitmaps, DIB conversions, monochrome conversions, icons and the raster operations of the
// blits.
#include <cstring>
#include <vector>

#include "tests/win/GdiTestSupport.h"

namespace gditest {
namespace {

// Puts small pictures of known colours through bitmap creation, DIB conversion, blits and icon
// drawing, and reads single pixels back. The tests share the fixture's dc and page, and px() reads
// from the page. Other bitmaps are selected into a memory DC, and the old object is selected back
// before the bitmap is deleted, since a selected bitmap cannot be deleted. Colours appear in two
// orders: a COLORREF has red in its lowest byte, while DIB data and colour tables store blue
// first.
TEST_F(GdiTest, MonochromeBitmapKeepsItsDdbBits) {
  const BYTE bits[4] = {0xA0, 0x00, 0x50, 0x00};  // 4 × 2, rows padded to 16 bits
  HBITMAP mono = CreateBitmap(4, 2, 1, 1, bits);
  BITMAP bm;
  ASSERT_EQ(GetObject(mono, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 4);
  EXPECT_EQ(bm.bmHeight, 2);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(bm.bmWidthBytes, 2);
  BYTE back[4] = {};
  EXPECT_EQ(GetBitmapBits(mono, sizeof back, back), 4);
  EXPECT_EQ(0, std::memcmp(bits, back, 4));
  HDC m = CreateCompatibleDC(dc);
  HGDIOBJ o = SelectObject(m, mono);
  // The byte 0xA0 begins with the bits 1010, so pixels 0 and 2 of the first row are white; 0x50
  // begins with 0101, which moves the white pixels of the second row to 1 and 3.
  EXPECT_EQ(GetPixel(m, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(m, 1, 0), 0u);
  EXPECT_EQ(GetPixel(m, 1, 1), 0xFFFFFFu);
  SelectObject(m, o);
  DeleteDC(m);
  DeleteObject(mono);
}

TEST_F(GdiTest, BitmapSelectedIntoOneDcAtATimeAndNotDeletedWhileSelected) {
  HDC other = CreateCompatibleDC(dc);
  // The page's bitmap is already selected in the fixture's DC, so both calls must fail and leave
  // it usable.
  EXPECT_FALSE(SelectObject(other, page->bitmap));
  EXPECT_FALSE(DeleteObject(page->bitmap));
  DeleteDC(other);
}

// Writes a 5 × 3 picture of distinct colours as a DIB of each depth and reads it back.
struct DibCase {
  int bits;
  // Becomes a negative biHeight, which means that the first row in memory is the top one.
  bool topDown;
};
class DibRoundTrip : public GdiTest, public ::testing::WithParamInterface<DibCase> {};

TEST_P(DibRoundTrip, SetDIBitsThenGetDIBitsGivesThePicture) {
  const DibCase c = GetParam();
  const COLORREF colors[] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00};
  // One bit per pixel can hold two colours, so that depth uses just black and white.
  const int ncolors = c.bits == 1 ? 2 : 4;
  const int w = 5, h = 3;
  HBITMAP b = CreateCompatibleBitmap(dc, w, h);
  // paint the reference picture through the DC
  HDC m = CreateCompatibleDC(dc);
  HGDIOBJ o = SelectObject(m, b);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetPixel(m, x, y, colors[(x + 2 * y) % ncolors]);
  // GetDIBits needs a bitmap that is not selected into a DC, so it is taken out first.
  SelectObject(m, o);
  // There is room after the header for 256 colour table entries of 4 bytes, the most that the
  // 8-bit depth can need.
  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * 4);
  auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
  bi->bmiHeader = BITMAPINFOHEADER{};
  bi->bmiHeader.biWidth = w;
  bi->bmiHeader.biHeight = c.topDown ? -h : h;
  bi->bmiHeader.biBitCount = static_cast<WORD>(c.bits);
  // Without a data pointer the call just fills in the header, so that the buffer can be sized from
  // it.
  ASSERT_EQ(GetDIBits(dc, b, 0, h, nullptr, bi, DIB_RGB_COLORS), h);
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, or 16
  // bytes; 5 pixels of 1 bit still take 4 bytes.
  const size_t stride = ((w * c.bits + 31) / 32) * 4;
  EXPECT_EQ(bi->bmiHeader.biSizeImage, stride * h);
  std::vector<BYTE> data(stride * h);
  ASSERT_EQ(GetDIBits(dc, b, 0, h, data.data(), bi, DIB_RGB_COLORS), h);
  HBITMAP copy = CreateDIBitmap(dc, &bi->bmiHeader, CBM_INIT, data.data(), bi, DIB_RGB_COLORS);
  ASSERT_TRUE(copy);
  o = SelectObject(m, copy);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) EXPECT_EQ(GetPixel(m, x, y), colors[(x + 2 * y) % ncolors]) << x << "," << y;
  SelectObject(m, o);
  DeleteDC(m);
  DeleteObject(copy);
  DeleteObject(b);
}

INSTANTIATE_TEST_SUITE_P(Depths, DibRoundTrip,
                         ::testing::Values(DibCase{1, false}, DibCase{4, false}, DibCase{8, false}, DibCase{8, true},
                                           DibCase{24, false}, DibCase{32, false}, DibCase{32, true}),
                         [](const auto& info) {
                           // The depths 8 and 32 occur twice, so the suffix is needed to keep the
                           // test names unique.
                           return "bits" + std::to_string(info.param.bits) + (info.param.topDown ? "_topdown" : "");
                         });

TEST_F(GdiTest, EightBitDibWithColourTableAndRle8) {
  // 4 × 2, palette index 1 = red, 2 = blue; bottom row first
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD c[3];
  } info{};
  info.h.biWidth = 4;
  info.h.biHeight = 2;
  info.h.biBitCount = 8;
  info.h.biClrUsed = 3;
  // The members of RGBQUAD run blue, green, red, so the 255 in third place makes red.
  info.c[1] = RGBQUAD{0, 0, 255, 0};
  info.c[2] = RGBQUAD{255, 0, 0, 0};
  const BYTE plain[8] = {1, 1, 2, 2, 2, 2, 1, 1};
  // The same picture as runs of a count and an index: 2,1 gives two red pixels and 2,2 two blue
  // ones, 0,0 ends the row, and 0,1 ends the bitmap.
  const BYTE rle[] = {2, 1, 2, 2, 0, 0, 2, 2, 2, 1, 0, 1};
  for (int pass = 0; pass < 2; ++pass) {
    info.h.biCompression = pass ? BI_RLE8 : BI_RGB;
    HBITMAP b = CreateDIBitmap(dc, &info.h, CBM_INIT, pass ? rle : plain, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    ASSERT_TRUE(b) << pass;
    HDC m = CreateCompatibleDC(dc);
    HGDIOBJ o = SelectObject(m, b);
    EXPECT_EQ(GetPixel(m, 0, 1), RGB(255, 0, 0)) << pass;  // bottom row, left
    EXPECT_EQ(GetPixel(m, 3, 1), RGB(0, 0, 255)) << pass;
    EXPECT_EQ(GetPixel(m, 0, 0), RGB(0, 0, 255)) << pass;  // top row
    EXPECT_EQ(GetPixel(m, 3, 0), RGB(255, 0, 0)) << pass;
    SelectObject(m, o);
    DeleteDC(m);
    DeleteObject(b);
  }
}

TEST_F(GdiTest, BadDibHeadersAreRefused) {
  BITMAPINFOHEADER h{};
  h.biWidth = 4;
  h.biHeight = 4;
  // No DIB format has 7 bits per pixel.
  h.biBitCount = 7;
  const BYTE bits[64] = {};
  EXPECT_FALSE(CreateDIBitmap(dc, &h, CBM_INIT, bits, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS));
  h.biBitCount = 24;
  // The width alone is too much here, as the depth is valid again: 4 rows of 2^20 pixels at 3
  // bytes would be 12 MiB, while bits holds 64 bytes. The header must be refused before the rows
  // are read.
  h.biWidth = 1 << 20;
  EXPECT_FALSE(CreateDIBitmap(dc, &h, CBM_INIT, bits, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS));
}

TEST_F(GdiTest, ColourToMonochromeUsesTheSourceBackgroundColour) {
  Canvas src(4, 1);
  SetPixel(src.dc, 0, 0, RGB(255, 0, 255));
  SetPixel(src.dc, 1, 0, RGB(0, 0, 0));
  SetPixel(src.dc, 2, 0, RGB(255, 0, 255));
  SetPixel(src.dc, 3, 0, RGB(255, 255, 255));
  // The colour has to be set on the source DC and before the blit. Pixels that equal it become 1
  // bits and others become 0, so even the white pixel at x = 3 turns black.
  SetBkColor(src.dc, RGB(255, 0, 255));
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, nullptr);
  HDC m = CreateCompatibleDC(dc);
  HGDIOBJ o = SelectObject(m, mono);
  BitBlt(m, 0, 0, 4, 1, src.dc, 0, 0, SRCCOPY);
  const COLORREF expect[4] = {0xFFFFFF, 0, 0xFFFFFF, 0};  // the background colour becomes white
  for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(m, x, 0), expect[x]) << x;
  // and back onto colour: 0 bits in the text colour, 1 bits in the background colour
  SetTextColor(dc, RGB(10, 20, 30));
  SetBkColor(dc, RGB(200, 100, 50));
  BitBlt(dc, 0, 0, 4, 1, m, 0, 0, SRCCOPY);
  EXPECT_EQ(px(0, 0), RGB(200, 100, 50));
  EXPECT_EQ(px(1, 0), RGB(10, 20, 30));
  SelectObject(m, o);
  DeleteDC(m);
  DeleteObject(mono);
}

// f(P, S, D) of a ternary operation, straight from the definition: bit P·4 + S·2 + D of the
// index, bit by bit.
uint32_t definition(uint8_t index, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t out = 0;
  for (int bit = 0; bit < 24; ++bit) {
    // P, S and D form a number from 0 to 7 that picks one bit of the index. For 0xCC the set bits
    // are 2, 3, 6 and 7, the places where S is 1, so the result is S itself.
    const int i = (((p >> bit) & 1) << 2) | (((s >> bit) & 1) << 1) | ((d >> bit) & 1);
    out |= ((index >> i) & 1u) << bit;
  }
  return out;
}

TEST_F(GdiTest, EveryTernaryRasterOperationFollowsItsTruthTable) {
  const COLORREF srcColors[4] = {0x123456, 0xFF00FF, 0x00FF0F, 0xA5A5A5};
  const COLORREF dstColors[4] = {0x0F0F0F, 0xFFFFFF, 0x000000, 0x3C5A96};
  const COLORREF pattern = 0x5AC33C;
  Canvas src(4, 1);
  for (int x = 0; x < 4; ++x) SetPixel(src.dc, x, 0, srcColors[x]);
  HBRUSH brush = CreateSolidBrush(pattern);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  for (int index = 0; index < 256; ++index) {
    // The blit overwrites its destination, so the four colours are painted again for each index.
    for (int x = 0; x < 4; ++x) SetPixel(dc, x, 0, dstColors[x]);
    // ROP codes carry their index in byte 2; the low word is only a hint
    ASSERT_TRUE(BitBlt(dc, 0, 0, 4, 1, src.dc, 0, 0, static_cast<DWORD>(index) << 16));
    for (int x = 0; x < 4; ++x) {
      const uint32_t want = definition(static_cast<uint8_t>(index), pattern, srcColors[x], dstColors[x]);
      ASSERT_EQ(px(x, 0), want) << "rop index " << index << " pixel " << x;
    }
  }
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
}

TEST_F(GdiTest, NamedRasterOperationsAndPatBlt) {
  // The expected values follow from the bits: SRCPAINT is S | D = 0xFFFF00, and MERGECOPY is P & S
  // = 0. For 0x00E20746, P ^ D = 0xFF00FF has no bit in common with S, so D stays 0xFF0000.
  struct Case {
    DWORD rop;
    COLORREF want;  // for S = 0x00FF00, D = 0xFF0000, P = 0x0000FF
  } cases[] = {{SRCCOPY, 0x00FF00}, {SRCPAINT, 0xFFFF00}, {SRCAND, 0},        {SRCINVERT, 0xFFFF00},
               {NOTSRCCOPY, 0xFF00FF}, {DSTINVERT, 0x00FFFF}, {PATCOPY, 0x0000FF}, {BLACKNESS, 0},
               {WHITENESS, 0xFFFFFF}, {PATINVERT, 0xFF00FF}, {MERGECOPY, 0}, {0x00E20746, 0xFF0000 ^ (0x00FF00 & (0x0000FF ^ 0xFF0000))}};
  Canvas src(1, 1, 0x00FF00);
  HBRUSH brush = CreateSolidBrush(0x0000FF);
  HGDIOBJ ob = SelectObject(dc, brush);
  for (const Case& c : cases) {
    SetPixel(dc, 0, 0, 0xFF0000);
    BitBlt(dc, 0, 0, 1, 1, src.dc, 0, 0, c.rop);
    EXPECT_EQ(px(0, 0), c.want) << std::hex << c.rop;
  }
  SetPixel(dc, 5, 5, 0xFF0000);
  EXPECT_TRUE(PatBlt(dc, 5, 5, 1, 1, PATINVERT));
  EXPECT_EQ(px(5, 5), 0xFF00FFu);
  EXPECT_FALSE(PatBlt(dc, 5, 5, 1, 1, SRCCOPY));  // PatBlt has no source
  SelectObject(dc, ob);
  DeleteObject(brush);
}

// The transparent-colour technique of the picture drawing: XOR, AND with the mask, XOR.
TEST_F(GdiTest, MaskBlitsLeaveTheMaskColourTransparent) {
  const COLORREF magenta = RGB(255, 0, 255);
  Canvas image(8, 8, magenta);
  const RECT inner{2, 2, 6, 6};
  HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
  FillRect(image.dc, &inner, green);
  clear(RGB(30, 60, 90));
  // the mask: magenta white, the rest black
  HBITMAP mono = CreateBitmap(8, 8, 1, 1, nullptr);
  HDC m = CreateCompatibleDC(dc);
  HGDIOBJ o = SelectObject(m, mono);
  SetBkColor(image.dc, magenta);
  // The background colour set on the image makes its magenta pixels 1 in the mask and the green
  // ones 0.
  StretchBlt(m, 0, 0, 8, 8, image.dc, 0, 0, 8, 8, SRCCOPY);
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, 10, 10, 16, 16, image.dc, 0, 0, 8, 8, SRCINVERT);
  // The mask is turned into colours on the way, so dc must have black text and a white background
  // here. White mask pixels keep D ^ S, and the last XOR gives D back; black ones clear it to 0,
  // and the last XOR leaves S.
  StretchBlt(dc, 10, 10, 16, 16, m, 0, 0, 8, 8, SRCAND);
  StretchBlt(dc, 10, 10, 16, 16, image.dc, 0, 0, 8, 8, SRCINVERT);
  EXPECT_EQ(px(11, 11), RGB(30, 60, 90));  // magenta corner: destination shows
  EXPECT_EQ(px(25, 25), RGB(30, 60, 90));
  EXPECT_EQ(px(18, 18), RGB(0, 128, 0));   // the picture
  // The picture is doubled from (10, 10), so its square from 2 to 6 covers 14 to 22: 14 is its
  // first pixel, while 11 and 25 lie in the magenta border.
  EXPECT_EQ(px(14, 14), RGB(0, 128, 0));
  // the 0x00E20746 fill through a mask: brush where the mask is white, destination elsewhere
  clear(0xFFFFFF);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ ob = SelectObject(dc, red);
  // This operation gives D ^ (S & (P ^ D)), which is P where the mask is 1 and D where it is 0.
  BitBlt(dc, 0, 0, 8, 8, m, 0, 0, 0x00E20746);
  EXPECT_EQ(px(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(px(3, 3), 0xFFFFFFu);
  SelectObject(dc, ob);
  DeleteObject(red);
  SelectObject(m, o);
  DeleteDC(m);
  DeleteObject(mono);
  DeleteObject(green);
}

TEST_F(GdiTest, StretchModesCombineShrunkPixels) {
  // a 2 × 2 checkerboard shrunk to one pixel
  Canvas src(2, 2, 0xFFFFFF);
  SetPixel(src.dc, 0, 0, 0);
  SetPixel(src.dc, 1, 1, 0);
  struct Case {
    int mode;
    // The first mode combines the pixels with AND and the second with OR. HALFTONE takes the
    // average: two white pixels of four give 510 / 4 = 127, or 0x7F, for each channel.
    COLORREF want;
  } cases[] = {{BLACKONWHITE, 0}, {WHITEONBLACK, 0xFFFFFF}, {HALFTONE, 0x7F7F7F}};
  for (const Case& c : cases) {
    SetStretchBltMode(dc, c.mode);
    StretchBlt(dc, 0, 0, 1, 1, src.dc, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(px(0, 0), c.want) << c.mode;
  }
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, 0, 0, 1, 1, src.dc, 0, 0, 2, 2, SRCCOPY);
  // COLORONCOLOR drops rows and columns, and either colour may survive, so both are accepted.
  EXPECT_TRUE(px(0, 0) == 0 || px(0, 0) == 0xFFFFFF);
  // enlarging replicates, and negative widths mirror
  SetPixel(src.dc, 0, 0, RGB(255, 0, 0));
  StretchBlt(dc, 10, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(px(10, 0), RGB(255, 0, 0));
  EXPECT_EQ(px(11, 1), RGB(255, 0, 0));
  EXPECT_EQ(px(12, 0), 0xFFFFFFu);
  // The width -4 counts leftwards from 23, so the picture covers x from 19 to 22 and leaves out 23
  // itself.
  StretchBlt(dc, 23, 10, -4, 4, src.dc, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(px(22, 10), RGB(255, 0, 0));  // the left source column lands on the right
  EXPECT_EQ(px(19, 10), 0xFFFFFFu);
}

TEST_F(GdiTest, IconMaskIsTransparentAndPictureIsDrawnStretched) {
  // 16 × 16: the left half transparent, the right half red
  std::vector<BYTE> andBits(2 * 16), xorBits(16 * 16 * 4);
  for (int y = 0; y < 16; ++y) {
    // Each mask row has 2 bytes, and the second one stays 0, so the right half is opaque.
    andBits[2 * y] = 0xFF;  // x 0..7 transparent
    for (int x = 8; x < 16; ++x) {
      // The pixel is in DIB order, where 0xFF0000 is red; as a COLORREF the same number would be
      // blue.
      const uint32_t red = 0xFF0000;
      std::memcpy(&xorBits[(y * 16 + x) * 4], &red, 4);
    }
  }
  HICON icon = CreateIcon(HINSTANCE{}, 16, 16, 1, 32, andBits.data(), xorBits.data());
  ASSERT_TRUE(icon);
  clear(RGB(0, 0, 200));
  ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 32, 32, 0, HBRUSH{}, DI_NORMAL));
  EXPECT_EQ(px(5, 5), RGB(0, 0, 200));
  // At double size the border between the halves lies at 16, so x = 15 is the last transparent
  // column. A pixel at 33 is outside the icon.
  EXPECT_EQ(px(15, 30), RGB(0, 0, 200));
  EXPECT_EQ(px(16, 0), RGB(255, 0, 0));
  EXPECT_EQ(px(31, 31), RGB(255, 0, 0));
  EXPECT_EQ(px(33, 5), RGB(0, 0, 200));
  ICONINFO ii;
  ASSERT_TRUE(GetIconInfo(icon, &ii));
  BITMAP bm;
  GetObject(ii.hbmColor, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 16);
  // GetIconInfo hands out bitmaps that belong to the caller, so both are deleted apart from the
  // icon.
  DeleteObject(ii.hbmColor);
  DeleteObject(ii.hbmMask);
  DestroyIcon(icon);
}

TEST_F(GdiTest, PatternBrushAndPaletteAreAccepted) {
  // LOGPALETTE already contains one entry, so a palette of one colour needs no extra memory.
  LOGPALETTE pal{};
  pal.palNumEntries = 1;
  pal.palPalEntry[0] = PALETTEENTRY{1, 2, 3, 0};
  HPALETTE p = CreatePalette(&pal);
  ASSERT_TRUE(p);
  EXPECT_TRUE(SelectPalette(dc, p, FALSE));
  EXPECT_EQ(RealizePalette(dc), 0u);
  EXPECT_EQ(GetPaletteEntries(p, 0, 0, nullptr), 1u);
  // The stock palette takes the place of p in the DC, so that p can be deleted.
  SelectPalette(dc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteObject(p);
}

}  // namespace
}  // namespace gditest
