// Bitmaps and icons: device-dependent bitmaps (DDBs), conversions from and to
// device-independent bitmaps (DIBs), and icons made of a colour picture and a mask.
//
// A DDB is monochrome (1 bit per pixel) or colour (32 bits per pixel, 0x00RRGGBB); its bits
// as GetBitmapBits / SetBitmapBits / CreateBitmap see them are rows padded to 16 bits, top row
// first (1 bpp: most significant bit leftmost, 1 = white). DIB bits are rows padded to 32
// bits, bottom row first unless the height is negative, at 1, 4, 8, 16, 24 or 32 bits per
// pixel with a colour table for 1, 4 and 8 (BI_RGB, BI_BITFIELDS for 16 and 32, BI_RLE8 and
// BI_RLE4 when reading). Both the 40-byte BITMAPINFOHEADER (and its larger successors) and
// the 12-byte BITMAPCOREHEADER are accepted.
#pragma once

#include "win/Types.h"

namespace win {

struct BITMAP {
  LONG bmType = 0;
  LONG bmWidth = 0;
  LONG bmHeight = 0;
  LONG bmWidthBytes = 0;
  WORD bmPlanes = 0;
  WORD bmBitsPixel = 0;
  void* bmBits = nullptr;
};

struct RGBQUAD {
  BYTE rgbBlue = 0, rgbGreen = 0, rgbRed = 0, rgbReserved = 0;
};
struct RGBTRIPLE {
  BYTE rgbtBlue = 0, rgbtGreen = 0, rgbtRed = 0;
};

struct BITMAPINFOHEADER {
  DWORD biSize = sizeof(BITMAPINFOHEADER);
  LONG biWidth = 0;
  LONG biHeight = 0;
  WORD biPlanes = 1;
  WORD biBitCount = 0;
  DWORD biCompression = 0;
  DWORD biSizeImage = 0;
  LONG biXPelsPerMeter = 0;
  LONG biYPelsPerMeter = 0;
  DWORD biClrUsed = 0;
  DWORD biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct BITMAPCOREHEADER {
  DWORD bcSize = sizeof(BITMAPCOREHEADER);
  WORD bcWidth = 0;
  WORD bcHeight = 0;
  WORD bcPlanes = 1;
  WORD bcBitCount = 0;
};
static_assert(sizeof(BITMAPCOREHEADER) == 12);

// The header followed by the colour table (as many entries as the header says).
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
  WORD bfType = 0x4D42;
  DWORD bfSize = 0;
  WORD bfReserved1 = 0;
  WORD bfReserved2 = 0;
  DWORD bfOffBits = 0;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr UINT DIB_PAL_COLORS = 1;
inline constexpr DWORD CBM_INIT = 4;

// 1 or 32 bits per pixel (planes 1); 24-bit and 16-bit (5-5-5) bits are accepted and become
// colour bitmaps. Null bits give a black bitmap.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);
// Colour, or monochrome when hdc is a memory DC with a monochrome bitmap selected.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// header: a BITMAPINFOHEADER or BITMAPCOREHEADER (the size of the bitmap); with CBM_INIT
// the bits described by info are converted into it.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
// Reads rows [start, start + lines) (counted from the bottom, as DIB rows are) in the
// format info asks for and fills in its colour table; with null bits, only completes the
// header (biSizeImage, and for a zero biBitCount the bitmap's own format). Answers the
// number of rows, 0 on failure.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage);
// Draws DIB bits straight onto a DC (scaled into the destination rectangle).
int StretchDIBits(HDC hdc, int x, int y, int width, int height, int sx, int sy, int swidth, int sheight,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int sx, int sy, UINT start, UINT lines,
                      const void* bits, const BITMAPINFO* info, UINT usage);
LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);
BOOL GetBitmapDimensionEx(HBITMAP bitmap, SIZE* size);

// ---- icons -------------------------------------------------------------------------------
inline constexpr UINT DI_MASK = 0x0001;
inline constexpr UINT DI_IMAGE = 0x0002;
inline constexpr UINT DI_NORMAL = 0x0003;
inline constexpr UINT DI_COMPAT = 0x0004;
inline constexpr UINT DI_DEFAULTSIZE = 0x0008;

struct ICONINFO {
  BOOL fIcon = TRUE;
  DWORD xHotspot = 0;
  DWORD yHotspot = 0;
  HBITMAP hbmMask;
  HBITMAP hbmColor;  // null for a monochrome icon (the mask is then twice as high)
};

// andBits: the 1-bit mask (1 = transparent), xorBits: the picture (1 or 32 bits per pixel,
// 24 accepted), both in the DDB row layout above. A 1-bit picture is drawn black and white.
HICON CreateIcon(HINSTANCE instance, int width, int height, BYTE planes, BYTE bitsPerPixel, const BYTE* andBits,
                 const BYTE* xorBits);
HICON CreateIconIndirect(const ICONINFO* info);
// Copies of the icon's mask and colour bitmaps (the caller deletes them).
BOOL GetIconInfo(HICON icon, ICONINFO* info);
// The icon's own size in pixels (what DrawIconEx draws with width and height 0).
BOOL GetIconSize(HICON icon, SIZE* size);
// Draws the mask with SRCAND and the picture with SRCINVERT (DI_NORMAL), stretched to
// width × height (0: the icon's own size). System icons without pictures draw a generic one.
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker, UINT flags);
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);

}  // namespace win
