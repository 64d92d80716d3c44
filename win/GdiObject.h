// GDI objects behind HGDIOBJ handles: the base class, the handle table they live in, and the
// two kinds the window manager itself needs (brushes for the system colours and class
// backgrounds, regions for update areas).
//
// The GDI layer's other kinds (pens, fonts, bitmaps, palettes) derive from GdiObject in
// gdi/Objects.h and are created and deleted through AddGdiObject / DeleteGdiObject. Stock
// objects are never deleted; those of GetStockObject carry their stock number (metafiles
// record it).
#pragma once

#include <memory>

#include "win/Region.h"
#include "win/Surface.h"
#include "win/Types.h"

namespace win {

enum class GdiKind : uint8_t { Brush, Pen, Font, Bitmap, Region, Palette, Other };

class GdiObject {
 public:
  explicit GdiObject(GdiKind kind) : kind_(kind) {}
  virtual ~GdiObject() = default;
  GdiKind kind() const noexcept { return kind_; }
  bool stock = false;
  int stockIndex = -1;  // GetStockObject number, -1 for other objects

 private:
  GdiKind kind_;
};

inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = 1;
inline constexpr UINT BS_HATCHED = 2;
inline constexpr UINT BS_PATTERN = 3;

struct BrushObject : GdiObject {
  static constexpr GdiKind kKind = GdiKind::Brush;
  BrushObject(UINT style, COLORREF color, LONG hatch = 0) : GdiObject(kKind), style(style), color(color), hatch(hatch) {}
  UINT style;
  COLORREF color;
  LONG hatch;
  std::shared_ptr<const Surface> pattern;  // BS_PATTERN: a copy of the bitmap
  bool monoPattern = false;                // the pattern is monochrome (drawn in text / bk colours)
};

struct RegionObject : GdiObject {
  static constexpr GdiKind kKind = GdiKind::Region;
  RegionObject() : GdiObject(kKind) {}
  Region region;
};

HGDIOBJ AddGdiObject(std::unique_ptr<GdiObject> object);
GdiObject* GdiObjectOf(HGDIOBJ handle);
// Deletes a non-stock object; FALSE for stock objects and invalid handles.
BOOL DeleteGdiObject(HGDIOBJ handle);

template <class T>
T* GdiObjectAs(HGDIOBJ handle) {
  GdiObject* o = GdiObjectOf(handle);
  return o && o->kind() == T::kKind ? static_cast<T*>(o) : nullptr;
}

}  // namespace win
