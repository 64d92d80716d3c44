// The page sizes of the printer's `PageSize` values: the paper code handed to the printer
// driver (DEVMODE dmPaperSize), the portrait size in millimetres the pages are recorded in,
// and the size in points a PDF page of that value gets. Value 0 is the custom size (the
// printer's `PageWidth` and `PageHeight`); values beyond the table have no size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xb {

struct PageSizeEntry {
  uint16_t paperCode;      // 0: none (custom)
  double widthMm, heightMm;  // portrait
  int32_t widthPt, heightPt;  // portrait, for the PDF MediaBox
};

inline constexpr PageSizeEntry kPageSizes[] = {
    {0, 0, 0, 0, 0},                 // 0 custom
    {1, 215.9, 279.4, 612, 792},     // 1 Letter
    {5, 215.9, 355.6, 612, 1008},    // 2 Legal
    {8, 297, 420, 842, 1191},        // 3 A3
    {9, 210, 297, 595, 842},         // 4 A4
    {11, 148, 210, 420, 595},        // 5 A5
    {12, 257, 364, 729, 1032},       // 6 B4
    {13, 182, 257, 516, 729},        // 7 B5
    {24, 431.8, 558.8, 1224, 1584},  // 8 C sheet
    {25, 558.8, 863.6, 1584, 2448},  // 9 D sheet
    {26, 863.6, 1117.6, 2448, 3168}, // 10 E sheet
    {3, 279.4, 431.8, 792, 1224},    // 11 Tabloid
    {4, 431.8, 279.4, 1224, 792},    // 12 Ledger
    {6, 139.7, 215.9, 396, 612},     // 13 Statement
    {7, 184.1, 266.7, 522, 756},     // 14 Executive
    {14, 215.9, 330.2, 612, 936},    // 15 Folio
    {15, 215, 275, 609, 780},        // 16 Quarto
    {29, 324, 458, 918, 1298},       // 17 envelope
    {30, 229, 324, 649, 918},        // 18 envelope
    {28, 162, 229, 459, 649},        // 19 envelope
    {31, 114, 162, 323, 459},        // 20 envelope
    {32, 114, 229, 323, 649},        // 21 envelope
    {33, 250, 353, 709, 1001},       // 22 envelope
    {34, 176, 250, 499, 709},        // 23 envelope
    {35, 176, 125, 499, 354},        // 24 envelope
    {27, 110, 220, 312, 624},        // 25 envelope
    {36, 110, 230, 312, 652},        // 26 envelope
    {37, 98.4, 190.5, 279, 540},     // 27 envelope
    {38, 92, 165, 261, 468},         // 28 envelope
    {39, 377.8, 279.4, 1071, 792},   // 29 US std fanfold
    {40, 215.9, 304.8, 612, 864},    // 30 German std fanfold
    {41, 215.9, 330.2, 612, 936},    // 31 German legal fanfold
};

inline constexpr size_t kPageSizeCount = sizeof kPageSizes / sizeof kPageSizes[0];
inline constexpr int kPageSizeA4 = 4;

// The entry of a value, or null for 0 (custom) and values beyond the table.
inline const PageSizeEntry* PageSizeOf(int value) {
  return value >= 1 && static_cast<size_t>(value) < kPageSizeCount ? &kPageSizes[value] : nullptr;
}

}  // namespace xb
