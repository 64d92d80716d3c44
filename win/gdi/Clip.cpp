// Rectangle regions and the clip region of a DC.
//
// A DC without a clip region is limited only by its visible region; clip operations that
// need a starting set (exclusion, AND) start from an "everything" rectangle. Regions given
// to SelectClipRgn are in device coordinates; the rectangle forms take logical ones.
#include <algorithm>

#include "win/DeviceContext.h"
#include "win/Metafile.h"
#include "win/Rect.h"
#include "win/gdi/Devices.h"
#include "win/gdi/EmfRecorder.h"
#include "win/gdi/Mapping.h"
#include "win/gdi/RegionOps.h"

namespace win {
using namespace gdi;

namespace {

// Creates and combines region objects and keeps the clip region of a DC, which is held in device
// coordinates. Clip calls share a pattern: change state.clip, record the call if the DC has a
// recorder, then go through finish, which announces the change and gives the result code. Logical
// rectangles and offsets are mapped when the call is made, so later mapping changes do not move
// the clip.
constexpr LONG kHuge = 1 << 28;
// At 2^28 per side, an edge moved by a further 2^28 reaches only 2^29 and stays within 32 bits.
const RECT kEverything{-kHuge, -kHuge, kHuge, kHuge};

int complexity(const Region& r) {
  if (r.empty()) return NULLREGION;
  return r.rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RegionObject* regionOf(HRGN h) { return GdiObjectAs<RegionObject>(h); }

// Writes the operand and mode, not the resulting clip. A null region gives a body of just 8 bytes
// with a region size of 0, which stands for removing the clip.
void recordClipRegion(DeviceContext* dc, const Region* region, int mode) {
  EmfRecorder* r = dc->recorder.get();
  if (!r) return;
  const size_t n = region ? region->rects().size() : 0;
  // A 32-byte region header plus 16 bytes per rectangle: two rectangles make 64 bytes, and 72 with
  // the size and mode in front.
  const size_t rgnBytes = region ? 32 + 16 * n : 0;
  uint8_t* body = r->addBlank(EMR_EXTSELECTCLIPRGN, 8 + rgnBytes);
  const DWORD head[2] = {static_cast<DWORD>(rgnBytes), static_cast<DWORD>(mode)};
  std::memcpy(body, head, 8);
  if (!region) return;
  const RECT b = region->bounds();
  // Header size, rectangle type, count and byte size of the rectangles. The bounds follow at
  // offset 24 and the rectangles at 40.
  const DWORD hdr[4] = {32, 1, static_cast<DWORD>(n), static_cast<DWORD>(16 * n)};
  std::memcpy(body + 8, hdr, 16);
  std::memcpy(body + 24, &b, 16);
  uint8_t* p = body + 40;
  for (const RECT& rc : region->rects()) {
    std::memcpy(p, &rc, 16);
    p += 16;
  }
}

// Must run after state.clip has changed, so that clipChanged sees the new value. A DC with no clip
// region reports SIMPLEREGION.
int finish(DeviceContext* dc) {
  dc->clipChanged();
  return dc->state.clip ? complexity(*dc->state.clip) : SIMPLEREGION;
}

}  // namespace

// `into` is both first operand and result. An unknown mode returns false and leaves it untouched.
bool gdi::CombineRegion(Region& into, const Region& with, int mode) {
  switch (mode) {
    case RGN_COPY: into = with; return true;
    case RGN_AND: into.intersect(with); return true;
    case RGN_OR: into.unite(with); return true;
    case RGN_DIFF: into.subtract(with); return true;
    case RGN_XOR: {
      // The part only in `with` has to be taken before `into` is cut. For spans 0-10 and 5-15,
      // other becomes 10-15, into becomes 0-5, and their union is the answer.
      Region other = with;
      other.subtract(into);
      into.subtract(with);
      into.unite(other);
      return true;
    }
    default: return false;
  }
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto r = std::make_unique<RegionObject>();
  // Edges may come in either order; they are sorted so that the rectangle is never inverted.
  r->region = Region(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
  return HRGN(AddGdiObject(std::move(r)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : HRGN{};
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  RegionObject* r = regionOf(rgn);
  if (!r) return FALSE;
  r->region = Region(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
  return TRUE;
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  RegionObject* d = regionOf(dst);
  const RegionObject* ra = regionOf(a);
  const RegionObject* rb = regionOf(b);
  // RGN_COPY uses only the first source, so b may be null then.
  if (!d || !ra || (mode != RGN_COPY && !rb)) return ERROR;
  // Built apart from the destination, since dst may be the same region as a or b, and a bad mode
  // must leave it unchanged.
  Region result = ra->region;
  if (!CombineRegion(result, mode == RGN_COPY ? ra->region : rb->region, mode)) return ERROR;
  d->region = std::move(result);
  return complexity(d->region);
}

int GetRgnBox(HRGN rgn, RECT* rect) {
  const RegionObject* r = regionOf(rgn);
  if (!r || !rect) return ERROR;
  *rect = r->region.bounds();
  return complexity(r->region);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  const RegionObject* r = regionOf(rgn);
  return r && r->region.contains(POINT{x, y});
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  RegionObject* r = regionOf(rgn);
  if (!r) return ERROR;
  r->region.offset(dx, dy);
  return complexity(r->region);
}

int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return ERROR;
  const RegionObject* r = regionOf(rgn);
  if (!r) {
    // With no region there is no operand, so only RGN_COPY has a meaning: it removes the clip.
    if (mode != RGN_COPY) return ERROR;
    dc->state.clip.reset();
    recordClipRegion(dc, nullptr, RGN_COPY);
    return finish(dc);
  }
  // Combined in a copy, so an unknown mode leaves the DC's clip as it was.
  Region current = dc->state.clip ? *dc->state.clip : Region(kEverything);
  if (!CombineRegion(current, r->region, mode)) return ERROR;
  dc->state.clip = std::move(current);
  recordClipRegion(dc, &r->region, mode);
  return finish(dc);
}

int SelectClipRgn(HDC hdc, HRGN rgn) { return ExtSelectClipRgn(hdc, rgn, RGN_COPY); }

namespace {
// IntersectClipRect and ExcludeClipRect: a logical rectangle combined with the clip.
int clipRect(HDC hdc, int left, int top, int right, int bottom, bool exclude) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return ERROR;
  const RECT d = Mapper(dc->state).rect(left, top, right, bottom);
  if (!dc->state.clip) dc->state.clip = Region(kEverything);
  if (exclude)
    dc->state.clip->subtract(d);
  else
    dc->state.clip->intersect(d);
  // Recorded in logical units, unlike the device rectangle applied above, because playback has its
  // own mapping.
  if (EmfRecorder* r = dc->recorder.get())
    r->add(exclude ? EMR_EXCLUDECLIPRECT : EMR_INTERSECTCLIPRECT, RECT{left, top, right, bottom});
  return finish(dc);
}
}  // namespace

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return clipRect(hdc, left, top, right, bottom, false);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return clipRect(hdc, left, top, right, bottom, true);
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return ERROR;
  if (dc->state.clip) {
    const Mapper m(dc->state);
    // Subtracting the mapped zero point cancels the origin: at scale 2 and origin 100, dx 5 maps
    // to 110 - 100, a shift of 10 pixels.
    const POINT a = m.point(0, 0), b = m.point(dx, dy);
    dc->state.clip->offset(std::clamp(b.x - a.x, -kHuge, kHuge), std::clamp(b.y - a.y, -kHuge, kHuge));
    dc->state.clip->intersect(kEverything);  // coordinates stay small whatever the offsets add up to
  }
  // Recorded even if there is no clip to move here.
  if (EmfRecorder* r = dc->recorder.get()) r->add(EMR_OFFSETCLIPRGN, POINTL{dx, dy});
  return finish(dc);
}

int GetClipBox(HDC hdc, RECT* rect) {
  DeviceContext* dc = Dc(hdc);
  if (!dc || !rect) return ERROR;
  Region area;
  if (dc->surface) {
    area = dc->clipRegion();
    // Taking off the origin turns surface pixels into the DC's own device coordinates, which the
    // inverse mapping below expects.
    area.offset(-dc->origin.x, -dc->origin.y);
  } else {
    // Without a surface the device size stands in for the visible area.
    area = Region(RECT{0, 0, dc->device.width, dc->device.height});
    if (dc->state.clip) area.intersect(*dc->state.clip);
  }
  const RECT b = area.bounds();
  const Affine inv = TotalTransform(dc->state).inverse();
  *rect = Mapper(inv).rect(b.left, b.top, b.right, b.bottom);
  // Describes the region itself, so a box around several rectangles still reports COMPLEXREGION.
  return complexity(area);
}

int GetClipRgn(HDC hdc, HRGN rgn) {
  DeviceContext* dc = Dc(hdc);
  RegionObject* r = regionOf(rgn);
  if (!dc || !r) return -1;
  // 0 means no clip region, and rgn keeps its old contents; 1 means it was filled, in device
  // coordinates; -1 is an error.
  if (!dc->state.clip) return 0;
  r->region = *dc->state.clip;
  return 1;
}

}  // namespace win
