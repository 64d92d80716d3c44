// Text: output, measurement, font metrics, font data and font enumeration.
//
// Fonts are installed fonts matched through fontconfig by face name, weight and slant (an
// unknown face falls back to a sans-serif; each distinct match is logged once on standard
// error) and rendered with FreeType. The LOGFONT height is in logical units: negative gives
// the character (em) height, positive the cell height (ascent + descent), 0 a default.
// "A" functions take code page 1252 text, "W" functions UTF-16. Measurements are in logical
// units of the DC and include the character extra and the justification set on the DC.
#pragma once

#include "win/Gdi.h"
#include "win/LogFont.h"
#include "win/Metafile.h"
#include "win/Types.h"

namespace win {

inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;

inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;

inline constexpr UINT DT_TOP = 0x00000000;
inline constexpr UINT DT_LEFT = 0x00000000;
inline constexpr UINT DT_CENTER = 0x00000001;
inline constexpr UINT DT_RIGHT = 0x00000002;
inline constexpr UINT DT_VCENTER = 0x00000004;
inline constexpr UINT DT_BOTTOM = 0x00000008;
inline constexpr UINT DT_WORDBREAK = 0x00000010;
inline constexpr UINT DT_SINGLELINE = 0x00000020;
inline constexpr UINT DT_EXPANDTABS = 0x00000040;
inline constexpr UINT DT_TABSTOP = 0x00000080;
inline constexpr UINT DT_NOCLIP = 0x00000100;
inline constexpr UINT DT_EXTERNALLEADING = 0x00000200;
inline constexpr UINT DT_CALCRECT = 0x00000400;
inline constexpr UINT DT_NOPREFIX = 0x00000800;
inline constexpr UINT DT_EDITCONTROL = 0x00002000;
inline constexpr UINT DT_END_ELLIPSIS = 0x00008000;
inline constexpr UINT DT_HIDEPREFIX = 0x00100000;
inline constexpr UINT DT_PREFIXONLY = 0x00200000;

inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;
inline constexpr BYTE FF_SCRIPT = 0x40;
inline constexpr BYTE FF_DECORATIVE = 0x50;
inline constexpr BYTE SYMBOL_CHARSET = 2;
inline constexpr BYTE TMPF_FIXED_PITCH = 0x01;  // set for variable-pitch fonts (sic)
inline constexpr BYTE TMPF_VECTOR = 0x02;
inline constexpr BYTE TMPF_TRUETYPE = 0x04;
inline constexpr BYTE TMPF_DEVICE = 0x08;
inline constexpr DWORD RASTER_FONTTYPE = 0x0001;
inline constexpr DWORD DEVICE_FONTTYPE = 0x0002;
inline constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;
inline constexpr DWORD NTM_ITALIC = 0x00000001;
inline constexpr DWORD NTM_BOLD = 0x00000020;
inline constexpr DWORD NTM_REGULAR = 0x00000040;

struct TEXTMETRICA {
  LONG tmHeight = 0, tmAscent = 0, tmDescent = 0, tmInternalLeading = 0, tmExternalLeading = 0;
  LONG tmAveCharWidth = 0, tmMaxCharWidth = 0, tmWeight = 0, tmOverhang = 0;
  LONG tmDigitizedAspectX = 0, tmDigitizedAspectY = 0;
  BYTE tmFirstChar = 0, tmLastChar = 0, tmDefaultChar = 0, tmBreakChar = 0;
  BYTE tmItalic = 0, tmUnderlined = 0, tmStruckOut = 0, tmPitchAndFamily = 0, tmCharSet = 0;
};
using TEXTMETRIC = TEXTMETRICA;

struct NEWTEXTMETRICA : TEXTMETRICA {
  DWORD ntmFlags = 0;
  UINT ntmSizeEM = 0, ntmCellHeight = 0, ntmAvgWidth = 0;
};
struct FONTSIGNATURE {
  DWORD fsUsb[4] = {};
  DWORD fsCsb[2] = {};
};
struct NEWTEXTMETRICEXA {
  NEWTEXTMETRICA ntmTm;
  FONTSIGNATURE ntmFontSig;
};
struct ENUMLOGFONTEXA {
  LOGFONTA elfLogFont;
  BYTE elfFullName[64] = {};
  BYTE elfStyle[32] = {};
  BYTE elfScript[32] = {};
};

// The fields the callers use are complete; the four name members are offsets from the
// structure's start of NUL-terminated names stored after it (0 when absent).
struct OUTLINETEXTMETRICA {
  UINT otmSize = 0;
  TEXTMETRICA otmTextMetrics;
  BYTE otmFiller = 0;
  PANOSE otmPanoseNumber{};
  UINT otmfsSelection = 0, otmfsType = 0;
  int otmsCharSlopeRise = 0, otmsCharSlopeRun = 0;
  int otmItalicAngle = 0;  // tenths of a degree, counter-clockwise from vertical
  UINT otmEMSquare = 0;
  int otmAscent = 0, otmDescent = 0;  // typographic ascender and (negative) descender
  UINT otmLineGap = 0, otmsCapEmHeight = 0, otmsXHeight = 0;
  RECT otmrcFontBox;  // left, top (the highest point), right, bottom (negative below the baseline)
  int otmMacAscent = 0, otmMacDescent = 0;
  UINT otmMacLineGap = 0, otmusMinimumPPEM = 0;
  POINT otmptSubscriptSize, otmptSubscriptOffset, otmptSuperscriptSize, otmptSuperscriptOffset;
  UINT otmsStrikeoutSize = 0;
  int otmsStrikeoutPosition = 0, otmsUnderscoreSize = 0, otmsUnderscorePosition = 0;
  uintptr_t otmpFamilyName = 0, otmpFaceName = 0, otmpStyleName = 0, otmpFullName = 0;
};

struct ABC {
  int abcA = 0;
  UINT abcB = 0;
  int abcC = 0;
};

// (a · b) / c rounded to the nearest integer (halves away from zero); -1 when c is 0 or the
// result does not fit.
int MulDiv(int a, int b, int c);

BOOL TextOutA(HDC hdc, int x, int y, const char* text, int count);
BOOL TextOutW(HDC hdc, int x, int y, const WCHAR* text, int count);
inline BOOL TextOut(HDC hdc, int x, int y, const char* text, int count) { return TextOutA(hdc, x, y, text, count); }
// advances: count logical advances replacing the font's (null: the font's).
BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                 const INT* advances);
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, const WCHAR* text, UINT count,
                 const INT* advances);
inline BOOL ExtTextOut(HDC hdc, int x, int y, UINT o, const RECT* r, const char* t, UINT n, const INT* a) {
  return ExtTextOutA(hdc, x, y, o, r, t, n, a);
}
// count -1: NUL-terminated. Answers the height of the text (DT_CALCRECT: and sets rect).
int DrawTextA(HDC hdc, const char* text, int count, RECT* rect, UINT format);
int DrawTextW(HDC hdc, const WCHAR* text, int count, RECT* rect, UINT format);
inline int DrawText(HDC hdc, const char* text, int count, RECT* rect, UINT format) {
  return DrawTextA(hdc, text, count, rect, format);
}
BOOL GetTextExtentPoint32A(HDC hdc, const char* text, int count, SIZE* size);
BOOL GetTextExtentPoint32W(HDC hdc, const WCHAR* text, int count, SIZE* size);
inline BOOL GetTextExtentPoint32(HDC hdc, const char* t, int n, SIZE* s) { return GetTextExtentPoint32A(hdc, t, n, s); }
inline BOOL GetTextExtentPointA(HDC hdc, const char* t, int n, SIZE* s) { return GetTextExtentPoint32A(hdc, t, n, s); }
// Spreads `extra` logical units over the next outputs' `breaks` break characters (blanks);
// extra 0 ends it.
BOOL SetTextJustification(HDC hdc, int extra, int breaks);
int SetTextCharacterExtra(HDC hdc, int extra);
int GetTextCharacterExtra(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* metrics);
inline BOOL GetTextMetrics(HDC hdc, TEXTMETRICA* m) { return GetTextMetricsA(hdc, m); }
int GetTextFaceA(HDC hdc, int size, char* face);
// With a null buffer answers the size needed; 0 on failure.
UINT GetOutlineTextMetricsA(HDC hdc, UINT size, OUTLINETEXTMETRICA* metrics);
inline UINT GetOutlineTextMetrics(HDC hdc, UINT s, OUTLINETEXTMETRICA* m) { return GetOutlineTextMetricsA(hdc, s, m); }
BOOL GetCharABCWidthsA(HDC hdc, UINT first, UINT last, ABC* widths);
inline BOOL GetCharABCWidths(HDC hdc, UINT f, UINT l, ABC* w) { return GetCharABCWidthsA(hdc, f, l, w); }
BOOL GetCharWidth32A(HDC hdc, UINT first, UINT last, INT* widths);
// table 0: the whole font file; else a table tag as four bytes in file order read as a
// little-endian DWORD. Null buffer: the size. GDI_ERROR on failure.
DWORD GetFontData(HDC hdc, DWORD table, DWORD offset, void* buffer, DWORD size);

using FONTENUMPROCA = int (*)(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD type, LPARAM data);
// Empty lfFaceName: one call per family; a name: one call per style of that family. The
// LOGFONTA is an ENUMLOGFONTEXA and the TEXTMETRICA a NEWTEXTMETRICEXA. Answers the last
// answer of proc (enumeration stops at 0).
int EnumFontFamiliesExA(HDC hdc, const LOGFONTA* font, FONTENUMPROCA proc, LPARAM data, DWORD flags);
inline int EnumFontFamiliesEx(HDC h, const LOGFONTA* f, FONTENUMPROCA p, LPARAM d, DWORD fl) {
  return EnumFontFamiliesExA(h, f, p, d, fl);
}

}  // namespace win
