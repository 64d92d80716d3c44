// Pens, brushes, fonts, palettes, stock objects, SelectObject, DeleteObject and GetObject.
#include "win/gdi/Objects.h"

#include <algorithm>
#include <cstring>

#include "win/Bitmaps.h"
#include "win/DeviceContext.h"
#include "win/Metafile.h"
#include "win/SystemMetrics.h"
#include "win/gdi/Devices.h"
#include "win/gdi/EmfRecorder.h"
#include "win/gdi/FontMatch.h"

namespace win::gdi {
namespace {

// Creates drawing objects, hands them out as handles and ties them to DCs. The Create functions
// check their input, build an object and register it with AddGdiObject; SelectObject then stores
// the handle in the DC state together with a copy of the object's attributes, and passes pens,
// brushes, fonts and palettes on to the recorder of a metafile DC. A null handle in the state
// stands for the default stock object, and orStock puts the real handle back whenever one is
// returned. Stock objects are built on first use, cached, and marked so that DeleteObject leaves
// them alone. DC_PEN and DC_BRUSH are special in that their colour belongs to the DC, so selecting
// them and setting that colour both update the copied attributes.
LOGFONTA stockLogFont(int index) {
  LOGFONTA lf;
  lf.lfCharSet = ANSI_CHARSET;
  const bool fixed = index == OEM_FIXED_FONT || index == ANSI_FIXED_FONT || index == SYSTEM_FIXED_FONT;
  lf.lfPitchAndFamily = fixed ? 0x31 : 0x22;  // fixed/modern or variable/swiss
  lf.lfHeight = index == DEFAULT_GUI_FONT ? -11 : 16;
  lf.lfWeight = index == SYSTEM_FONT || index == DEVICE_DEFAULT_FONT ? FW_BOLD : FW_NORMAL;
  return lf;
}

std::unique_ptr<GdiObject> makeStock(int index) {
  switch (index) {
    case WHITE_BRUSH: return std::make_unique<BrushObject>(BS_SOLID, 0xFFFFFF);
    case LTGRAY_BRUSH: return std::make_unique<BrushObject>(BS_SOLID, 0xC0C0C0);
    case GRAY_BRUSH: return std::make_unique<BrushObject>(BS_SOLID, 0x808080);
    case DKGRAY_BRUSH: return std::make_unique<BrushObject>(BS_SOLID, 0x404040);
    case BLACK_BRUSH: return std::make_unique<BrushObject>(BS_SOLID, 0);
    case NULL_BRUSH: return std::make_unique<BrushObject>(BS_NULL, 0);
    // The colour is only a placeholder, as is that of DC_PEN below: SelectObject overrides it with
    // the colour kept in the DC state.
    case DC_BRUSH: return std::make_unique<BrushObject>(BS_SOLID, 0xFFFFFF);
    case WHITE_PEN: return std::make_unique<PenObject>(PenSpec{PS_SOLID, 0, 0xFFFFFF});
    case BLACK_PEN: return std::make_unique<PenObject>(PenSpec{PS_SOLID, 0, 0});
    case NULL_PEN: return std::make_unique<PenObject>(PenSpec{PS_NULL, 0, 0});
    case DC_PEN: return std::make_unique<PenObject>(PenSpec{PS_SOLID, 0, 0});
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT: return std::make_unique<FontObject>(MatchFont(stockLogFont(index)));
    case DEFAULT_PALETTE: {
      auto p = std::make_unique<PaletteObject>();
      static constexpr COLORREF kColors[20] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
                                               0xC0C0C0, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0, 0x808080, 0x0000FF,
                                               0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
      // A COLORREF holds red in its low byte, so 0xF0CAA6 becomes red 0xA6, green 0xCA, blue 0xF0.
      for (COLORREF c : kColors) p->entries.push_back(PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0});
      return p;
    }
    default: return nullptr;
  }
}

HGDIOBJ stock(int index) {
  // One cached handle per index, so repeated calls return the same value and isStock can compare
  // handles. An index that makeStock doesn't know stays null.
  static HGDIOBJ handles[STOCK_LAST + 1];
  if (index < 0 || index > STOCK_LAST) return HGDIOBJ{};
  if (!handles[index]) {
    std::unique_ptr<GdiObject> o = makeStock(index);
    if (!o) return HGDIOBJ{};
    // The mark must be on the object before its handle gets out, since DeleteObject relies on it
    // to keep the cached handle valid.
    o->stock = true;
    o->stockIndex = index;
    handles[index] = AddGdiObject(std::move(o));
  }
  return handles[index];
}

// Testing h first keeps a null handle from matching an index that has no stock object, as stock()
// returns null there as well.
bool isStock(HGDIOBJ h, int index) { return h && h == stock(index); }

HGDIOBJ orStock(HGDIOBJ h, HGDIOBJ fallback) { return h ? h : fallback; }

}  // namespace

HGDIOBJ StockPen() { return stock(BLACK_PEN); }
HGDIOBJ StockBrush() { return stock(WHITE_BRUSH); }
HGDIOBJ StockFont() { return stock(SYSTEM_FONT); }

// Kept apart from the index table because GetStockObject has no index for it. All memory DCs
// without a bitmap of their own report this one handle.
HBITMAP StockBitmap() {
  static HBITMAP handle;
  if (!handle) {
    auto b = std::make_unique<BitmapObject>(std::make_shared<Surface>(1, 1, 0), true);
    b->stock = true;
    handle = HBITMAP(AddGdiObject(std::move(b)));
  }
  return handle;
}

const std::shared_ptr<const FontSpec>& SystemFontSpec() {
  // Initialised on the first call, when the stock font can be built. The font is never deleted, so
  // the lookup yields a valid object, and the shared pointer holds on to the description.
  static const std::shared_ptr<const FontSpec> attrs = GdiObjectAs<FontObject>(StockFont())->attrs;
  return attrs;
}

// Null, stale and non-font handles all end up with the system font, so the caller gets a
// description in every case.
std::shared_ptr<const FontSpec> FontSpecOf(HGDIOBJ font) {
  if (const FontObject* f = GdiObjectAs<FontObject>(font)) return f->attrs;
  return SystemFontSpec();
}

bool BrushSpecOf(HBRUSH brush, BrushSpec* attrs) {
  const uintptr_t v = brush.value();
  // System colours come as index + 1 in place of a handle, which leaves 0 free for null. They are
  // tested before the object lookup: value 1 means colour index 0, value 6 means index 5.
  if (v >= 1 && v <= static_cast<uintptr_t>(COLOR_COUNT)) {
    *attrs = BrushSpec{BS_SOLID, GetSysColor(static_cast<int>(v - 1)), 0, nullptr, false};
    return true;
  }
  const BrushObject* b = GdiObjectAs<BrushObject>(brush);
  if (!b) return false;
  *attrs = BrushSpec{b->style, b->color, b->hatch, b->pattern, b->monoPattern};
  return true;
}

}  // namespace win::gdi

namespace win {
using namespace gdi;

bool SolidColorOfBrush(HBRUSH brush, COLORREF* color) {
  BrushSpec s;
  // Pattern, hatch and null brushes have no single colour; for them, as for invalid handles, the
  // result is false and the output stays untouched.
  if (!BrushSpecOf(brush, &s) || s.style != BS_SOLID) return false;
  *color = s.color;
  return true;
}

HGDIOBJ GetStockObject(int index) { return stock(index); }

HPEN CreatePen(int style, int width, COLORREF color) {
  // Only the line style is kept; other bits of an extended pen style are dropped before the range
  // check.
  const UINT s = static_cast<UINT>(style) & PS_STYLE_MASK;
  if (s > PS_INSIDEFRAME) return HPEN{};
  // A negative width becomes 0, and the top byte of the colour is cleared.
  return HPEN(AddGdiObject(std::make_unique<PenObject>(PenSpec{s, std::max(width, 0), color & 0xFFFFFF})));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  // Only the x part of the width is used; GetObjectA reports y as 0 to match.
  return pen ? CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : HPEN{};
}

HBRUSH CreateSolidBrush(COLORREF color) {
  return HBRUSH(AddGdiObject(std::make_unique<BrushObject>(BS_SOLID, color & 0xFFFFFF)));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return HBRUSH{};
  return HBRUSH(AddGdiObject(std::make_unique<BrushObject>(BS_HATCHED, color & 0xFFFFFF, hatch)));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  const BitmapObject* b = GdiObjectAs<BitmapObject>(bitmap);
  // An empty bitmap is refused because its size becomes the repeat period of the pattern, and a
  // period of 0 can't be divided by.
  if (!b || b->surface->width() == 0 || b->surface->height() == 0) return HBRUSH{};
  auto brush = std::make_unique<BrushObject>(BS_PATTERN, 0);
  brush->pattern = b->surface->crop(b->surface->bounds());
  // Remembered so that painting uses the text and background colours of the DC for a monochrome
  // pattern instead of the pixel values.
  brush->monoPattern = b->mono;
  return HBRUSH(AddGdiObject(std::move(brush)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return HBRUSH{};
  // The meaning of lbHatch depends on the style: a hatch number for BS_HATCHED, a bitmap handle
  // for BS_PATTERN, and unused for the other two.
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_NULL: return HBRUSH(AddGdiObject(std::make_unique<BrushObject>(BS_NULL, 0)));
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    case BS_PATTERN: return CreatePatternBrush(HBITMAP(lb->lbHatch));
    default: return HBRUSH{};
  }
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) return HFONT{};
  LOGFONTA lf = *font;
  // The caller's name may fill the whole array without a terminator. Ending it in a local copy
  // keeps later string reads inside the array and leaves the caller's structure unchanged.
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return HFONT(AddGdiObject(std::make_unique<FontObject>(MatchFont(lf))));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char* face) {
  LOGFONTA lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // Copies one character less than the array holds; CreateFontIndirectA sets the last one to 0. A
  // null face leaves the name as LOGFONTA initialises it.
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  if (!palette || palette->palNumEntries == 0) return HPALETTE{};
  auto p = std::make_unique<PaletteObject>();
  // Copies the entries, so the caller's structure may go away afterwards. The array must really
  // hold palNumEntries elements.
  p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return HPALETTE(AddGdiObject(std::move(p)));
}

HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
  DeviceContext* dc = Dc(hdc);
  // Both handles are checked before the state changes, so a failed call leaves the old palette
  // selected. The last parameter has no effect.
  if (!dc || !GdiObjectAs<PaletteObject>(palette)) return HPALETTE{};
  const HGDIOBJ old = orStock(dc->state.palette, stock(DEFAULT_PALETTE));
  dc->state.palette = palette;
  if (EmfRecorder* r = dc->recorder.get()) r->select(palette);
  return HPALETTE(old);
}

UINT RealizePalette(HDC hdc) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return GDI_ERROR;
  // Recorded although nothing happens on this device, so that the call is present when the
  // metafile is played.
  if (EmfRecorder* r = dc->recorder.get()) r->addBytes(EMR_REALIZEPALETTE, nullptr, 0);
  return 0;  // true colour: no entries change in the system palette
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
  const PaletteObject* p = GdiObjectAs<PaletteObject>(palette);
  if (!p) return 0;
  // Without a buffer the total number of entries is returned, whatever start and count are.
  if (!entries) return static_cast<UINT>(p->entries.size());
  if (start >= p->entries.size()) return 0;
  // start is below the size here, so the subtraction can't wrap. With 20 entries, start 18 and
  // count 5, two entries are copied.
  const UINT n = std::min<UINT>(count, static_cast<UINT>(p->entries.size()) - start);
  std::copy_n(p->entries.begin() + start, n, entries);
  return n;
}

COLORREF GetNearestColor(HDC hdc, COLORREF color) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return CLR_INVALID;
  // A monochrome DC can only show black or white, so the answer is one of these: grey 0x808080
  // weighs 128 × 100 = 12800, reaches the 12750 limit and gives white, while 0x7F7F7F weighs 12700
  // and gives black.
  return dc->mono ? ColorRefFromPixel(MonoPixel(color)) : (color & 0xFFFFFF);
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  DeviceContext* dc = Dc(hdc);
  GdiObject* o = GdiObjectOf(object);
  // Null means that nothing was selected. Otherwise pens, brushes, fonts, palettes and bitmaps
  // return the previous handle, which the caller can select again to restore the DC.
  if (!dc || !o) return HGDIOBJ{};
  DcState& s = dc->state;
  switch (o->kind()) {
    case GdiKind::Pen: {
      const HGDIOBJ old = orStock(s.pen, StockPen());
      s.pen = object;
      // The attributes are copied, so drawing with this pen doesn't depend on the object staying
      // alive.
      s.penSpec = static_cast<PenObject*>(o)->attrs;
      if (isStock(object, DC_PEN)) s.penSpec.color = s.dcPenColor;
      if (EmfRecorder* r = dc->recorder.get()) r->select(object);
      return old;
    }
    case GdiKind::Brush: {
      const HGDIOBJ old = orStock(s.brush, StockBrush());
      BrushSpecOf(HBRUSH(object), &s.brushSpec);
      if (isStock(object, DC_BRUSH)) s.brushSpec.color = s.dcBrushColor;
      s.brush = object;
      if (EmfRecorder* r = dc->recorder.get()) r->select(object);
      return old;
    }
    case GdiKind::Font: {
      const HGDIOBJ old = orStock(s.font, StockFont());
      s.font = object;
      s.fontSpec = static_cast<FontObject*>(o)->attrs;
      if (EmfRecorder* r = dc->recorder.get()) r->select(object);
      return old;
    }
    case GdiKind::Palette: return SelectPalette(hdc, HPALETTE(object), FALSE);
    // Regions are the exception: the result is the code SelectClipRgn returns, cast to a handle,
    // not the previous region. It must not be selected back.
    case GdiKind::Region: return HGDIOBJ(static_cast<uintptr_t>(SelectClipRgn(hdc, HRGN(object))));
    case GdiKind::Bitmap: {
      auto* b = static_cast<BitmapObject*>(o);
      if (dc->kind != DcKind::Memory) return HGDIOBJ{};
      // A bitmap belongs to one DC at a time. Selecting it again into the same DC is allowed, and
      // the stock bitmap is exempt because all DCs share it.
      if (b->selectedIn && b->selectedIn != hdc && !b->stock) return HGDIOBJ{};
      const HBITMAP old = dc->bitmap ? dc->bitmap : StockBitmap();
      // The old bitmap is released before the new one is claimed. When the same bitmap is selected
      // again, both are one object, and the reverse order would erase the mark just set.
      if (BitmapObject* prev = GdiObjectAs<BitmapObject>(dc->bitmap)) prev->selectedIn = HDC{};
      if (!b->stock) b->selectedIn = hdc;
      // The stock bitmap is stored as null, which is the form the lookup of the old handle above
      // and GetCurrentObject expect.
      dc->bitmap = b->stock ? HBITMAP{} : HBITMAP(object);
      dc->surface = b->surface;
      dc->mono = b->mono;
      // The drawable area becomes the whole new surface. clipChanged has to come afterwards, since
      // the clip region depends on this area.
      dc->visible = Region(b->surface->bounds());
      dc->clipChanged();
      return old;
    }
    default: return HGDIOBJ{};
  }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return HGDIOBJ{};
  switch (type) {
    case OBJ_PEN: return orStock(dc->state.pen, StockPen());
    case OBJ_BRUSH: return orStock(dc->state.brush, StockBrush());
    case OBJ_FONT: return orStock(dc->state.font, StockFont());
    case OBJ_PAL: return orStock(dc->state.palette, stock(DEFAULT_PALETTE));
    // Only memory DCs have a selectable bitmap; the other kinds answer null even though they may
    // have a surface.
    case OBJ_BITMAP: return dc->kind == DcKind::Memory ? HGDIOBJ(dc->bitmap ? dc->bitmap : StockBitmap()) : HGDIOBJ{};
    default: return HGDIOBJ{};
  }
}

namespace {
// The colour of the DC_BRUSH or DC_PEN stock object of a DC (and of its selected attrs when
// that object is selected).
template <class Attributes>
COLORREF setDcColor(HDC hdc, COLORREF color, COLORREF DcState::*member, HGDIOBJ DcState::*selected, Attributes DcState::*attrs,
                    int stockIndex) {
  DeviceContext* dc = Dc(hdc);
  if (!dc) return CLR_INVALID;
  DcState& s = dc->state;
  const COLORREF old = s.*member;
  s.*member = color & 0xFFFFFF;
  // Drawing reads the copied attributes, so they must follow when the stock object is selected.
  // Otherwise the new colour would only show after the next SelectObject.
  if (isStock(s.*selected, stockIndex)) (s.*attrs).color = s.*member;
  return old;
}
}  // namespace

COLORREF SetDCBrushColor(HDC hdc, COLORREF color) {
  return setDcColor(hdc, color, &DcState::dcBrushColor, &DcState::brush, &DcState::brushSpec, DC_BRUSH);
}

COLORREF SetDCPenColor(HDC hdc, COLORREF color) {
  return setDcColor(hdc, color, &DcState::dcPenColor, &DcState::pen, &DcState::penSpec, DC_PEN);
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiObject* o = GdiObjectOf(object);
  if (!o) return FALSE;
  if (o->stock) return TRUE;  // stock objects stay; deleting them is harmless
  // A selected bitmap can't be deleted; the caller must first select another one into that DC.
  // Pens, brushes and fonts need no such check because the DC works with copies of their
  // attributes.
  if (o->kind() == GdiKind::Bitmap && static_cast<BitmapObject*>(o)->selectedIn) return FALSE;
  // Recorders drop the handle before the object is destroyed, so that a new object which happens
  // to get the same handle value isn't taken for the old one.
  EmfRecorder::ForgetEverywhere(object);
  return DeleteGdiObject(object);
}

DWORD GetObjectType(HDC hdc) {
  const DeviceContext* dc = Dc(hdc);
  if (!dc) return 0;
  switch (dc->kind) {
    case DcKind::Memory: return OBJ_MEMDC;
    // A metafile DC made for a printer reports itself as an ordinary DC; for other devices it is
    // OBJ_ENHMETADC.
    case DcKind::Metafile: return dc->device.technology == DT_RASPRINTER ? OBJ_DC : OBJ_ENHMETADC;
    default: return OBJ_DC;
  }
}

DWORD GetObjectType(HGDIOBJ object) {
  const GdiObject* o = GdiObjectOf(object);
  if (!o) return 0;
  switch (o->kind()) {
    case GdiKind::Pen: return OBJ_PEN;
    case GdiKind::Brush: return OBJ_BRUSH;
    case GdiKind::Font: return OBJ_FONT;
    case GdiKind::Bitmap: return OBJ_BITMAP;
    case GdiKind::Region: return OBJ_REGION;
    case GdiKind::Palette: return OBJ_PAL;
    default: return 0;
  }
}

namespace {
// Shared size rules of GetObjectA: no buffer asks for the full size, a short buffer gets the
// leading bytes, and a size of zero or less copies nothing. A LOGPEN read with size 4 yields just
// its style.
template <class T>
int copyOut(const T& value, int size, void* buffer) {
  if (!buffer) return sizeof(T);
  const int n = std::min<int>(size, sizeof(T));
  if (n <= 0) return 0;
  std::memcpy(buffer, &value, static_cast<size_t>(n));
  return n;
}
}  // namespace

int GetObjectA(HGDIOBJ object, int size, void* buffer) {
  const GdiObject* o = GdiObjectOf(object);
  if (!o) return 0;
  switch (o->kind()) {
    case GdiKind::Pen: {
      const PenSpec& p = static_cast<const PenObject*>(o)->attrs;
      return copyOut(LOGPEN{p.style, POINT{p.width, 0}, p.color}, size, buffer);
    }
    case GdiKind::Brush: {
      const auto* b = static_cast<const BrushObject*>(o);
      return copyOut(LOGBRUSH{b->style, b->color, static_cast<ULONG_PTR>(b->hatch)}, size, buffer);
    }
    case GdiKind::Font: return copyOut(static_cast<const FontObject*>(o)->attrs->logfont, size, buffer);
    case GdiKind::Palette:
      // Reports only the number of entries, as a WORD; the colours themselves come from
      // GetPaletteEntries.
      return copyOut(static_cast<WORD>(static_cast<const PaletteObject*>(o)->entries.size()), size, buffer);
    case GdiKind::Bitmap: {
      const auto* b = static_cast<const BitmapObject*>(o);
      BITMAP bm;
      bm.bmWidth = b->surface->width();
      bm.bmHeight = b->surface->height();
      bm.bmPlanes = 1;
      bm.bmBitsPixel = b->mono ? 1 : 32;
      // Monochrome rows are padded to 16 bits: 17 pixels give (32 / 16) × 2 = 4 bytes. At 32 bits
      // per pixel the same row takes 68 bytes.
      bm.bmWidthBytes = b->mono ? ((bm.bmWidth + 15) / 16) * 2 : bm.bmWidth * 4;
      return copyOut(bm, size, buffer);
    }
    default: return 0;
  }
}

}  // namespace win
