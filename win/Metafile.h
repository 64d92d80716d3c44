// Enhanced metafiles: recording drawing as the published EMF records, playing and enumerating
// them, and reading and writing ".emf" files.
//
// Records are the byte-exact little-endian layouts of the format; the structures below are
// those layouts (every field 32-bit aligned, no padding). A metafile read from outside (a
// file, SetEnhMetaFileBits) is checked before it is accepted: the header, the record chain
// (sizes multiple of 4, inside the data, EOF last) and, during playback, every record's own
// offsets and counts; a bad record is skipped and makes PlayEnhMetaFile answer FALSE.
#pragma once

#include <cstdint>

#include "win/Bitmaps.h"
#include "win/Gdi.h"
#include "win/Types.h"

namespace win {

struct HenhmetafileTag {};
using HENHMETAFILE = Handle<HenhmetafileTag>;

inline constexpr DWORD EMR_HEADER = 1;
inline constexpr DWORD EMR_POLYBEZIER = 2;
inline constexpr DWORD EMR_POLYGON = 3;
inline constexpr DWORD EMR_POLYLINE = 4;
inline constexpr DWORD EMR_POLYBEZIERTO = 5;
inline constexpr DWORD EMR_POLYLINETO = 6;
inline constexpr DWORD EMR_POLYPOLYLINE = 7;
inline constexpr DWORD EMR_POLYPOLYGON = 8;
inline constexpr DWORD EMR_SETWINDOWEXTEX = 9;
inline constexpr DWORD EMR_SETWINDOWORGEX = 10;
inline constexpr DWORD EMR_SETVIEWPORTEXTEX = 11;
inline constexpr DWORD EMR_SETVIEWPORTORGEX = 12;
inline constexpr DWORD EMR_SETBRUSHORGEX = 13;
inline constexpr DWORD EMR_EOF = 14;
inline constexpr DWORD EMR_SETPIXELV = 15;
inline constexpr DWORD EMR_SETMAPPERFLAGS = 16;
inline constexpr DWORD EMR_SETMAPMODE = 17;
inline constexpr DWORD EMR_SETBKMODE = 18;
inline constexpr DWORD EMR_SETPOLYFILLMODE = 19;
inline constexpr DWORD EMR_SETROP2 = 20;
inline constexpr DWORD EMR_SETSTRETCHBLTMODE = 21;
inline constexpr DWORD EMR_SETTEXTALIGN = 22;
inline constexpr DWORD EMR_SETCOLORADJUSTMENT = 23;
inline constexpr DWORD EMR_SETTEXTCOLOR = 24;
inline constexpr DWORD EMR_SETBKCOLOR = 25;
inline constexpr DWORD EMR_OFFSETCLIPRGN = 26;
inline constexpr DWORD EMR_MOVETOEX = 27;
inline constexpr DWORD EMR_SETMETARGN = 28;
inline constexpr DWORD EMR_EXCLUDECLIPRECT = 29;
inline constexpr DWORD EMR_INTERSECTCLIPRECT = 30;
inline constexpr DWORD EMR_SCALEVIEWPORTEXTEX = 31;
inline constexpr DWORD EMR_SCALEWINDOWEXTEX = 32;
inline constexpr DWORD EMR_SAVEDC = 33;
inline constexpr DWORD EMR_RESTOREDC = 34;
inline constexpr DWORD EMR_SETWORLDTRANSFORM = 35;
inline constexpr DWORD EMR_MODIFYWORLDTRANSFORM = 36;
inline constexpr DWORD EMR_SELECTOBJECT = 37;
inline constexpr DWORD EMR_CREATEPEN = 38;
inline constexpr DWORD EMR_CREATEBRUSHINDIRECT = 39;
inline constexpr DWORD EMR_DELETEOBJECT = 40;
inline constexpr DWORD EMR_ANGLEARC = 41;
inline constexpr DWORD EMR_ELLIPSE = 42;
inline constexpr DWORD EMR_RECTANGLE = 43;
inline constexpr DWORD EMR_ROUNDRECT = 44;
inline constexpr DWORD EMR_ARC = 45;
inline constexpr DWORD EMR_CHORD = 46;
inline constexpr DWORD EMR_PIE = 47;
inline constexpr DWORD EMR_SELECTPALETTE = 48;
inline constexpr DWORD EMR_CREATEPALETTE = 49;
inline constexpr DWORD EMR_REALIZEPALETTE = 52;
inline constexpr DWORD EMR_LINETO = 54;
inline constexpr DWORD EMR_ARCTO = 55;
inline constexpr DWORD EMR_POLYDRAW = 56;
inline constexpr DWORD EMR_SETARCDIRECTION = 57;
inline constexpr DWORD EMR_SETMITERLIMIT = 58;
inline constexpr DWORD EMR_BEGINPATH = 59;
inline constexpr DWORD EMR_ENDPATH = 60;
inline constexpr DWORD EMR_CLOSEFIGURE = 61;
inline constexpr DWORD EMR_FILLPATH = 62;
inline constexpr DWORD EMR_STROKEANDFILLPATH = 63;
inline constexpr DWORD EMR_STROKEPATH = 64;
inline constexpr DWORD EMR_FLATTENPATH = 65;
inline constexpr DWORD EMR_WIDENPATH = 66;
inline constexpr DWORD EMR_SELECTCLIPPATH = 67;
inline constexpr DWORD EMR_ABORTPATH = 68;
inline constexpr DWORD EMR_GDICOMMENT = 70;
inline constexpr DWORD EMR_EXTSELECTCLIPRGN = 75;
inline constexpr DWORD EMR_BITBLT = 76;
inline constexpr DWORD EMR_STRETCHBLT = 77;
inline constexpr DWORD EMR_STRETCHDIBITS = 81;
inline constexpr DWORD EMR_EXTCREATEFONTINDIRECTW = 82;
inline constexpr DWORD EMR_EXTTEXTOUTA = 83;
inline constexpr DWORD EMR_EXTTEXTOUTW = 84;
inline constexpr DWORD EMR_POLYBEZIER16 = 85;
inline constexpr DWORD EMR_POLYGON16 = 86;
inline constexpr DWORD EMR_POLYLINE16 = 87;
inline constexpr DWORD EMR_POLYBEZIERTO16 = 88;
inline constexpr DWORD EMR_POLYLINETO16 = 89;
inline constexpr DWORD EMR_POLYPOLYLINE16 = 90;
inline constexpr DWORD EMR_POLYPOLYGON16 = 91;
inline constexpr DWORD EMR_CREATEMONOBRUSH = 93;
inline constexpr DWORD EMR_CREATEDIBPATTERNBRUSHPT = 94;
inline constexpr DWORD EMR_SETICMMODE = 98;
inline constexpr DWORD EMR_SETLAYOUT = 115;

inline constexpr DWORD ENHMETA_SIGNATURE = 0x464D4520;  // " EMF"
inline constexpr DWORD ENHMETA_STOCK_OBJECT = 0x80000000;

struct RECTL {
  LONG left = 0, top = 0, right = 0, bottom = 0;
};
struct POINTL {
  LONG x = 0, y = 0;
};
struct SIZEL {
  LONG cx = 0, cy = 0;
};

struct EMR {
  DWORD iType = 0;
  DWORD nSize = 0;
};

struct ENHMETAHEADER {
  DWORD iType = EMR_HEADER;
  DWORD nSize = 0;
  RECTL rclBounds;  // device pixels of the reference device, inclusive
  RECTL rclFrame;   // 0.01 mm, inclusive
  DWORD dSignature = ENHMETA_SIGNATURE;
  DWORD nVersion = 0x10000;
  DWORD nBytes = 0;
  DWORD nRecords = 0;
  WORD nHandles = 1;
  WORD sReserved = 0;
  DWORD nDescription = 0;  // UTF-16 units, terminators included
  DWORD offDescription = 0;
  DWORD nPalEntries = 0;
  SIZEL szlDevice;       // reference device in pixels
  SIZEL szlMillimeters;  // reference device in millimetres
  DWORD cbPixelFormat = 0;
  DWORD offPixelFormat = 0;
  DWORD bOpenGL = 0;
  SIZEL szlMicrometers;
};
static_assert(sizeof(ENHMETAHEADER) == 108);

struct ENHMETARECORD {
  DWORD iType;
  DWORD nSize;
  DWORD dParm[1];
};

// The objects a metafile made during playback, by metafile handle number.
struct HANDLETABLE {
  HGDIOBJ* objectHandle;
};

// Record bodies (each starts with its EMR).
struct EMRSELECTOBJECT {
  EMR emr;
  DWORD ihObject;
};
struct EMRCREATEPEN {
  EMR emr;
  DWORD ihPen;
  LOGPEN lopn;
};
struct LOGBRUSH32 {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG lbHatch;
};
struct EMRCREATEBRUSHINDIRECT {
  EMR emr;
  DWORD ihBrush;
  LOGBRUSH32 lb;
};
struct EMRCREATEDIBPATTERNBRUSHPT {
  EMR emr;
  DWORD ihBrush;
  DWORD iUsage;
  DWORD offBmi;
  DWORD cbBmi;
  DWORD offBits;
  DWORD cbBits;
};
struct LOGFONTW {
  LONG lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight;
  BYTE lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision, lfQuality,
      lfPitchAndFamily;
  WCHAR lfFaceName[32];
};
static_assert(sizeof(LOGFONTW) == 92);
struct PANOSE {
  BYTE bFamilyType, bSerifStyle, bWeight, bProportion, bContrast, bStrokeVariation, bArmStyle, bLetterform,
      bMidline, bXHeight;
};
struct EXTLOGFONTW {
  LOGFONTW elfLogFont;
  WCHAR elfFullName[64];
  WCHAR elfStyle[32];
  DWORD elfVersion, elfStyleSize, elfMatch, elfReserved;
  BYTE elfVendorId[4];
  DWORD elfCulture;
  PANOSE elfPanose;
  WORD padding;
};
static_assert(sizeof(EXTLOGFONTW) == 320);
struct EMREXTCREATEFONTINDIRECTW {
  EMR emr;
  DWORD ihFont;
  EXTLOGFONTW elfw;  // readers also accept a bare LOGFONTW here (a 104-byte record)
};
struct EMRCREATEPALETTE {
  EMR emr;
  DWORD ihPal;
  WORD palVersion;
  WORD palNumEntries;
  // PALETTEENTRY entries follow
};
struct EMRRECT {  // RECTANGLE, ELLIPSE, INTERSECTCLIPRECT, EXCLUDECLIPRECT
  EMR emr;
  RECTL rcl;
};
struct EMRPOINT {  // MOVETOEX, LINETO, SETWINDOWORGEX, SETVIEWPORTORGEX, SETBRUSHORGEX, OFFSETCLIPRGN
  EMR emr;
  POINTL ptl;
};
struct EMRSIZE {  // SETWINDOWEXTEX, SETVIEWPORTEXTEX
  EMR emr;
  SIZEL szl;
};
struct EMRVALUE {  // SETMAPMODE, SETBKMODE, SETTEXTCOLOR, RESTOREDC, DELETEOBJECT ...
  EMR emr;
  DWORD value;
};
struct EMRSETPIXELV {
  EMR emr;
  POINTL ptlPixel;
  COLORREF crColor;
};
struct EMRXFORM {
  EMR emr;
  XFORM xform;
};
struct EMRMODIFYWORLDTRANSFORM {
  EMR emr;
  XFORM xform;
  DWORD iMode;
};
struct EMRPOLY {  // POLYLINE, POLYGON: cptl POINTL follow
  EMR emr;
  RECTL rclBounds;
  DWORD cptl;
};
struct EMREXTSELECTCLIPRGN {
  EMR emr;
  DWORD cbRgnData;
  DWORD iMode;
  // RGNDATA follows: a 32-byte header {dwSize, iType = 1, nCount, nRgnSize, rcBound} and nCount RECTLs
};
struct EMRBITBLT {
  EMR emr;
  RECTL rclBounds;
  LONG xDest, yDest, cxDest, cyDest;
  DWORD dwRop;
  LONG xSrc, ySrc;
  XFORM xformSrc;
  COLORREF crBkColorSrc;
  DWORD iUsageSrc;
  DWORD offBmiSrc, cbBmiSrc, offBitsSrc, cbBitsSrc;
};
static_assert(sizeof(EMRBITBLT) == 100);
struct EMRSTRETCHBLT {
  EMRBITBLT blt;
  LONG cxSrc, cySrc;
};
static_assert(sizeof(EMRSTRETCHBLT) == 108);
struct EMRSTRETCHDIBITS {
  EMR emr;
  RECTL rclBounds;
  LONG xDest, yDest, xSrc, ySrc, cxSrc, cySrc;
  DWORD offBmiSrc, cbBmiSrc, offBitsSrc, cbBitsSrc;
  DWORD iUsageSrc;
  DWORD dwRop;
  LONG cxDest, cyDest;
};
static_assert(sizeof(EMRSTRETCHDIBITS) == 80);
struct EMRTEXT {
  POINTL ptlReference;
  DWORD nChars;
  DWORD offString;  // from the record's start; UTF-16 (W) or bytes (A)
  DWORD fOptions;
  RECTL rcl;
  DWORD offDx;  // nChars 32-bit advances in logical units
};
struct EMREXTTEXTOUTW {
  EMR emr;
  RECTL rclBounds;
  DWORD iGraphicsMode;
  float exScale;
  float eyScale;
  EMRTEXT emrtext;
};
static_assert(sizeof(EMREXTTEXTOUTW) == 76);
struct EMREOF {
  EMR emr;
  DWORD nPalEntries;
  DWORD offPalEntries;
  DWORD nSizeLast;
};

// reference: the DC whose device the picture is made for (null: the screen); frame: the
// picture's extent in 0.01 mm (null: computed from what is drawn); file: where CloseEnhMetaFile
// writes it (null: memory only); description: application, NUL, title, NUL, NUL (or null).
HDC CreateEnhMetaFileA(HDC reference, const char* file, const RECT* frame, const char* description);
inline HDC CreateEnhMetaFile(HDC r, const char* f, const RECT* fr, const char* d) {
  return CreateEnhMetaFileA(r, f, fr, d);
}
HENHMETAFILE CloseEnhMetaFile(HDC hdc);
BOOL DeleteEnhMetaFile(HENHMETAFILE emf);
UINT GetEnhMetaFileHeader(HENHMETAFILE emf, UINT size, ENHMETAHEADER* header);
UINT GetEnhMetaFileBits(HENHMETAFILE emf, UINT size, BYTE* data);
UINT GetEnhMetaFileDescriptionA(HENHMETAFILE emf, UINT size, char* text);
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data);
HENHMETAFILE CopyEnhMetaFileA(HENHMETAFILE emf, const char* file);  // null file: a copy in memory
inline HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE e, const char* f) { return CopyEnhMetaFileA(e, f); }
HENHMETAFILE GetEnhMetaFileA(const char* file);
inline HENHMETAFILE GetEnhMetaFile(const char* f) { return GetEnhMetaFileA(f); }
// Plays the picture so that its frame fills rect (logical coordinates of hdc).
BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE emf, const RECT* rect);
using ENHMFENUMPROC = int (*)(HDC hdc, HANDLETABLE* table, const ENHMETARECORD* record, int objects, LPARAM data);
// Calls proc for every record in order (header first, EOF last) until it answers 0; with a
// DC, proc may play records with PlayEnhMetaFileRecord (rect as for PlayEnhMetaFile).
BOOL EnumEnhMetaFile(HDC hdc, HENHMETAFILE emf, ENHMFENUMPROC proc, LPARAM data, const RECT* rect);
BOOL PlayEnhMetaFileRecord(HDC hdc, HANDLETABLE* table, const ENHMETARECORD* record, UINT objects);

// Why the last GetEnhMetaFile / SetEnhMetaFileBits failed (empty after a success).
const char* EnhMetaFileError();

}  // namespace win
