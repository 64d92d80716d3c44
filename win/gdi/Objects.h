// The GDI object kinds behind pen, font, bitmap and palette handles (brushes and regions are
// in GdiObject.h), and the lookups the drawing code shares.
//
// A bitmap owns its pixels through a shared surface: a memory DC that selects it draws into
// the same surface, and a bitmap can be selected into one DC at a time (selectedIn).
#pragma once

#include <memory>
#include <vector>

#include "win/Gdi.h"
#include "win/GdiObject.h"
#include "win/Surface.h"
#include "win/gdi/DcState.h"

namespace win::gdi {

struct PenObject : GdiObject {
  static constexpr GdiKind kKind = GdiKind::Pen;
  explicit PenObject(const PenSpec& s) : GdiObject(kKind), attrs(s) {}
  PenSpec attrs;
};

struct FontObject : GdiObject {
  static constexpr GdiKind kKind = GdiKind::Font;
  explicit FontObject(std::shared_ptr<const FontSpec> s) : GdiObject(kKind), attrs(std::move(s)) {}
  std::shared_ptr<const FontSpec> attrs;
};

struct BitmapObject : GdiObject {
  static constexpr GdiKind kKind = GdiKind::Bitmap;
  BitmapObject(std::shared_ptr<Surface> s, bool m) : GdiObject(kKind), surface(std::move(s)), mono(m) {}
  std::shared_ptr<Surface> surface;
  bool mono;
  HDC selectedIn;
  SIZE dimension;  // SetBitmapDimensionEx's value (0.1 mm), kept only
};

struct PaletteObject : GdiObject {
  static constexpr GdiKind kKind = GdiKind::Palette;
  PaletteObject() : GdiObject(kKind) {}
  std::vector<PALETTEENTRY> entries;
};

// The stock objects a fresh DC has selected.
HGDIOBJ StockPen();    // BLACK_PEN
HGDIOBJ StockBrush();  // WHITE_BRUSH
HGDIOBJ StockFont();   // SYSTEM_FONT
HBITMAP StockBitmap(); // the 1 × 1 monochrome bitmap of a new memory DC
// The description a DC uses for a font handle, or the system font for null.
std::shared_ptr<const FontSpec> FontSpecOf(HGDIOBJ font);
const std::shared_ptr<const FontSpec>& SystemFontSpec();

// A brush handle (a brush object or a system colour index + 1) as a description; false for
// invalid handles.
bool BrushSpecOf(HBRUSH brush, BrushSpec* attrs);

// Monochrome rendering of a colour: white when it is nearer white than black.
constexpr uint32_t MonoPixel(COLORREF c) noexcept {
  return (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) >= 12750 ? 0xFFFFFFu : 0u;
}

}  // namespace win::gdi
