// The drawing state of a device context: what SaveDC saves and RestoreDC brings back.
//
// Selected objects are kept by value (pen and brush descriptions, the font's description and
// matched face) next to their handles, so a DC never depends on an object staying alive.
// A null handle stands for the stock default. The coordinate pipeline is
//   device = outer · page · world · logical
// where world is the world transform, page the window/viewport mapping, and outer a fixed
// transform set only while a metafile plays (the destination's own mapping times the
// picture's placement), identity otherwise. Clip regions are in DC device coordinates.
#pragma once

#include <memory>
#include <optional>

#include "win/Gdi.h"
#include "win/Region.h"
#include "win/Surface.h"

namespace win::gdi {

struct Affine {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
  // this ∘ other: apply other first.
  Affine then(const Affine& after) const;
  double mapX(double x, double y) const { return x * m11 + y * m21 + dx; }
  double mapY(double x, double y) const { return x * m12 + y * m22 + dy; }
  // finite and not degenerate (a metafile may hold any floats)
  bool invertible() const;
  Affine inverse() const;
  static Affine fromXform(const XFORM& x) { return Affine{x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy}; }
  XFORM toXform() const;
};

struct PenSpec {
  UINT style = PS_SOLID;
  int width = 0;  // logical units; 0 and 1 are one pixel
  COLORREF color = 0;
};

struct BrushSpec {
  UINT style = BS_SOLID;
  COLORREF color = 0xFFFFFF;
  LONG hatch = 0;
  std::shared_ptr<const Surface> pattern;  // BS_PATTERN
  bool monoPattern = false;                // pattern pixels are 0 / 0xFFFFFF: drawn in text / bk colours
};

class FontFace;
struct FontSpec {
  LOGFONTA logfont;
  std::shared_ptr<FontFace> face;  // null only when no font at all is installed
};

struct DcState {
  HGDIOBJ pen, brush, font, palette;  // null: the stock default
  PenSpec penSpec;
  BrushSpec brushSpec;
  std::shared_ptr<const FontSpec> fontSpec;  // null: the system font, resolved on first use
  COLORREF dcBrushColor = 0xFFFFFF, dcPenColor = 0;

  COLORREF textColor = 0, bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;
  int polyFillMode = ALTERNATE;
  UINT textAlign = 0;
  int graphicsMode = GM_COMPATIBLE;
  int charExtra = 0;
  int justifyExtra = 0, justifyCount = 0;

  int mapMode = MM_TEXT;
  POINT windowOrg, viewportOrg;
  SIZE windowExt{1, 1}, viewportExt{1, 1};
  Affine world, outer;

  POINT brushOrg;  // device coordinates of the DC
  POINT current;   // logical
  std::optional<Region> clip;
};

}  // namespace win::gdi
