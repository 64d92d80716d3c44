// Mapping modes, window and viewport extents and origins, world transforms.
#include "win/gdi/Mapping.h"

#include <algorithm>
#include <cmath>

#include "win/DeviceContext.h"
#include "win/Metafile.h"
#include "win/gdi/Devices.h"
#include "win/gdi/EmfRecorder.h"

namespace win::gdi {

// Computes how logical coordinates become device coordinates and maintains the DC state behind it.
// A point passes through the world transform, the page transform made from window and viewport,
// and last the DC's outer transform; a.then(b) applies a first. TotalTransform joins the three and
// Mapper applies the result to points and rectangles. Setters that write metafile records do so
// after the state has changed, so a refused call leaves no record.
Affine Affine::then(const Affine& b) const {
  Affine r;
  r.m11 = m11 * b.m11 + m12 * b.m21;
  r.m12 = m11 * b.m12 + m12 * b.m22;
  r.m21 = m21 * b.m11 + m22 * b.m21;
  r.m22 = m21 * b.m12 + m22 * b.m22;
  r.dx = dx * b.m11 + dy * b.m21 + b.dx;
  r.dy = dx * b.m12 + dy * b.m22 + b.dy;
  return r;
}

// Rejects infinities, NaN, huge coefficients and matrices that nearly collapse the plane. A scale
// of 1e-7 on both axes has a determinant of 1e-14 and is refused.
bool Affine::invertible() const {
  for (double v : {m11, m12, m21, m22, dx, dy})
    if (!std::isfinite(v) || std::abs(v) > 1e12) return false;
  const double det = m11 * m22 - m12 * m21;
  return std::isfinite(det) && std::abs(det) > 1e-12;
}

Affine Affine::inverse() const {
  const double det = m11 * m22 - m12 * m21;
  if (det == 0) return Affine{};
  Affine r;
  r.m11 = m22 / det;
  r.m12 = -m12 / det;
  r.m21 = -m21 / det;
  r.m22 = m11 / det;
  r.dx = -(dx * r.m11 + dy * r.m21);
  r.dy = -(dx * r.m12 + dy * r.m22);
  return r;
}

// Narrows to float, so what a caller reads back can differ slightly from the doubles in use.
XFORM Affine::toXform() const {
  return XFORM{static_cast<float>(m11), static_cast<float>(m12), static_cast<float>(m21),
               static_cast<float>(m22), static_cast<float>(dx),  static_cast<float>(dy)};
}

// Maps the window origin onto the viewport origin. With window extent 100, viewport extent 200,
// window origin 10 and viewport origin 5, the scale is 2 and the offset -15, so 10 lands on 5. A
// zero window extent counts as scale 1, which avoids dividing by zero.
Affine PageTransform(const DcState& s) {
  Affine p;
  const double sx = s.windowExt.cx ? static_cast<double>(s.viewportExt.cx) / s.windowExt.cx : 1.0;
  const double sy = s.windowExt.cy ? static_cast<double>(s.viewportExt.cy) / s.windowExt.cy : 1.0;
  p.m11 = sx;
  p.m22 = sy;
  p.dx = s.viewportOrg.x - s.windowOrg.x * sx;
  p.dy = s.viewportOrg.y - s.windowOrg.y * sy;
  return p;
}

Affine TotalTransform(const DcState& s) { return s.world.then(PageTransform(s)).then(s.outer); }

// The result is ordered even when an axis is flipped. Without rotation or shear two opposite
// corners are enough; otherwise it is the box around all four.
RECT Mapper::rect(double l, double t, double r, double b) const {
  const POINT a = point(l, t), c = point(r, b);
  if (t_.m12 == 0 && t_.m21 == 0)
    return RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
  const POINT p = point(r, t), q = point(l, b);
  return RECT{std::min({a.x, c.x, p.x, q.x}), std::min({a.y, c.y, p.y, q.y}), std::max({a.x, c.x, p.x, q.x}),
              std::max({a.y, c.y, p.y, q.y})};
}

// Fixed modes set both extents from the device resolution and leave the origins alone. At 96 dpi
// MM_LOMETRIC gets a window extent of 25400 and a viewport extent of 9600, so 254 units cover 96
// pixels. The negative vertical extent makes y grow upwards.
void ApplyMapMode(DcState& s, int mode, const DeviceDescription& d) {
  s.mapMode = mode;
  // logical units per inch of the fixed modes (y grows upwards in all of them)
  double perInch = 0;
  switch (mode) {
    case MM_LOMETRIC: perInch = 254; break;
    case MM_HIMETRIC: perInch = 2540; break;
    case MM_LOENGLISH: perInch = 100; break;
    case MM_HIENGLISH: perInch = 1000; break;
    case MM_TWIPS: perInch = 1440; break;
    case MM_TEXT:
      s.windowExt = SIZE{1, 1};
      s.viewportExt = SIZE{1, 1};
      return;
    default: return;  // isotropic and anisotropic keep their extents
  }
  s.windowExt = SIZE{RoundToLong(perInch * 100), RoundToLong(perInch * 100)};
  s.viewportExt = SIZE{d.dpiX * 100, -d.dpiY * 100};
}

}  // namespace win::gdi

namespace win {
using namespace gdi;

namespace {

// Keeps one logical unit equally long on both axes (MM_ISOTROPIC): the viewport extent that
// would make the picture larger shrinks.
void fixIsotropic(DcState& s) {
  if (s.mapMode != MM_ISOTROPIC || !s.windowExt.cx || !s.windowExt.cy) return;
  const double sx = std::abs(static_cast<double>(s.viewportExt.cx) / s.windowExt.cx);
  const double sy = std::abs(static_cast<double>(s.viewportExt.cy) / s.windowExt.cy);
  // With a 100 by 100 window and a 200 by 100 viewport the scales are 2 and 1, so the viewport
  // width shrinks to 100. The sign is kept, so a flipped axis stays flipped.
  if (sx > sy) {
    const double v = std::abs(s.windowExt.cx * sy);
    s.viewportExt.cx = RoundToLong(s.viewportExt.cx < 0 ? -v : v);
  } else if (sy > sx) {
    const double v = std::abs(s.windowExt.cy * sx);
    s.viewportExt.cy = RoundToLong(s.viewportExt.cy < 0 ? -v : v);
  }
}

bool scalable(const DcState& s) { return s.mapMode == MM_ISOTROPIC || s.mapMode == MM_ANISOTROPIC; }

// Shared by the four extent and origin setters. The old value is reported before any check on the
// mode or the new numbers, so it is filled in even when nothing changes. Setting an extent in a
// fixed mode succeeds without effect and writes no record.
template <class T>
BOOL setPair(HDC hdc, T DcState::*member, LONG a, LONG b, T* old, DWORD record, bool needsScalable) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->state.*member;
  if (needsScalable && !scalable(dc->state)) return TRUE;
  if constexpr (std::is_same_v<T, SIZE>) {
    // A zero extent would collapse an axis or leave it without a scale.
    if (a == 0 || b == 0) return FALSE;
    dc->state.*member = SIZE{a, b};
    fixIsotropic(dc->state);
  } else {
    dc->state.*member = POINT{a, b};
  }
  // The record holds the pair as requested, not the viewport extent that fixIsotropic may have
  // reduced.
  if (EmfRecorder* r = dc->recorder.get()) r->add(record, POINTL{a, b});
  return TRUE;
}

template <class T>
BOOL getPair(HDC hdc, T DcState::*member, T* out) {
  DeviceContext* dc = Dc(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->state.*member;
  return TRUE;
}

// Converts the points in place. The transform is checked before the first point is written, so a
// refused inverse leaves the array untouched. A null array is accepted only with a count of 0.
BOOL mapPoints(HDC hdc, POINT* points, int count, bool inverse) {
  DeviceContext* dc = Dc(hdc);
  if (!dc || (!points && count)) return FALSE;
  Affine t = TotalTransform(dc->state);
  if (inverse) {
    if (!t.invertible()) return FALSE;
    t = t.inverse();
  }
  const Mapper m(t);
  for (int i = 0; i < count; ++i) points[i] = m.point(points[i].x, points[i].y);
  return TRUE;
}

}  // namespace

int SetMapMode(HDC hdc, int mode) {
  DeviceContext* dc = Dc(hdc);
  // The mapping modes are consecutive numbers, so a range check covers them. None of them is 0,
  // which is left to mean failure.
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  const int old = dc->state.mapMode;
  if (mode == MM_ISOTROPIC && old != MM_ISOTROPIC && old != MM_ANISOTROPIC) {
    // entering isotropic mode from a fixed one keeps that scale (as the metric modes have)
    dc->state.mapMode = mode;
  }
  // Going from MM_LOMETRIC to MM_ANISOTROPIC keeps the metric extents as the starting scale, and
  // from then on the extent setters take effect.
  ApplyMapMode(dc->state, mode, dc->device);
  if (EmfRecorder* r = dc->recorder.get()) r->addValue(EMR_SETMAPMODE, static_cast<DWORD>(mode));
  return old;
}

int GetMapMode(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  return dc ? dc->state.mapMode : 0;
}

BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* old) {
  return setPair(hdc, &DcState::windowExt, x, y, old, EMR_SETWINDOWEXTEX, true);
}
BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* old) {
  return setPair(hdc, &DcState::viewportExt, x, y, old, EMR_SETVIEWPORTEXTEX, true);
}
// Origins can be set in every mapping mode and may be 0, unlike extents.
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old) {
  return setPair(hdc, &DcState::windowOrg, x, y, old, EMR_SETWINDOWORGEX, false);
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
  return setPair(hdc, &DcState::viewportOrg, x, y, old, EMR_SETVIEWPORTORGEX, false);
}
// Goes through the setter, so a recorder receives the resulting absolute origin and not the
// offset.
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return FALSE;
  const POINT o = dc->state.viewportOrg;
  return SetViewportOrgEx(hdc, o.x + dx, o.y + dy, old);
}
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* old) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return FALSE;
  const POINT o = dc->state.windowOrg;
  return SetWindowOrgEx(hdc, o.x + dx, o.y + dy, old);
}
BOOL GetWindowExtEx(HDC hdc, SIZE* s) { return getPair(hdc, &DcState::windowExt, s); }
BOOL GetViewportExtEx(HDC hdc, SIZE* s) { return getPair(hdc, &DcState::viewportExt, s); }
BOOL GetWindowOrgEx(HDC hdc, POINT* p) { return getPair(hdc, &DcState::windowOrg, p); }
BOOL GetViewportOrgEx(HDC hdc, POINT* p) { return getPair(hdc, &DcState::viewportOrg, p); }

int SetGraphicsMode(HDC hdc, int mode) {
  DeviceContext* dc = Dc(hdc);
  if (!dc || (mode != GM_COMPATIBLE && mode != GM_ADVANCED)) return 0;
  const int old = dc->state.graphicsMode;
  dc->state.graphicsMode = mode;
  return old;
}

int GetGraphicsMode(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  return dc ? dc->state.graphicsMode : 0;
}

// A transform that cannot be undone is refused and the previous one stays in force.
BOOL SetWorldTransform(HDC hdc, const XFORM* x) {
  DeviceContext* dc = Dc(hdc);
  if (!dc || !x) return FALSE;
  const Affine a = Affine::fromXform(*x);
  if (!a.invertible()) return FALSE;
  dc->state.world = a;
  if (EmfRecorder* r = dc->recorder.get()) r->add(EMR_SETWORLDTRANSFORM, *x);
  return TRUE;
}

// Left multiplication applies the new transform before the current one, right multiplication after
// it. If the current one shifts by 10 and the new one doubles, 5 becomes 20 with the left form and
// 30 with the right.
BOOL ModifyWorldTransform(HDC hdc, const XFORM* x, DWORD mode) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return FALSE;
  Affine w = dc->state.world;
  switch (mode) {
    case MWT_IDENTITY: w = Affine{}; break;
    case MWT_LEFTMULTIPLY:
      if (!x) return FALSE;
      w = Affine::fromXform(*x).then(w);
      break;
    case MWT_RIGHTMULTIPLY:
      if (!x) return FALSE;
      w = w.then(Affine::fromXform(*x));
      break;
    default: return FALSE;
  }
  // The product is tested because two acceptable factors can give an unacceptable one: a scale of
  // 1e-4 passes alone, but applied twice its determinant is 1e-16.
  if (!w.invertible()) return FALSE;
  dc->state.world = w;
  if (EmfRecorder* r = dc->recorder.get()) {
    // MWT_IDENTITY may come without a matrix; the record then carries zeros in its place.
    struct Body {
      XFORM xform;
      DWORD mode;
    } body{x ? *x : XFORM{}, mode};
    r->add(EMR_MODIFYWORLDTRANSFORM, body);
  }
  return TRUE;
}

BOOL GetWorldTransform(HDC hdc, XFORM* x) {
  DeviceContext* dc = Dc(hdc);
  if (!dc || !x) return FALSE;
  *x = dc->state.world.toXform();
  return TRUE;
}

BOOL LPtoDP(HDC hdc, POINT* points, int count) { return mapPoints(hdc, points, count, false); }
BOOL DPtoLP(HDC hdc, POINT* points, int count) { return mapPoints(hdc, points, count, true); }

}  // namespace win
