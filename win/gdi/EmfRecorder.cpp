// Enhanced-metafile recording (see EmfRecorder.h).
#include "win/gdi/EmfRecorder.h"

#include <algorithm>
#include <cmath>

#include "base/Cp1252.h"
#include "win/gdi/Dib.h"
#include "win/gdi/Objects.h"

namespace win::gdi {
namespace {

// Builds an enhanced metafile in memory by appending records to one growing buffer. The
// constructor reserves the header, select() writes an object's creation record the first time the
// object is used and then refers to it by number, and finish() adds EOF and fills in the totals.
// Recorders list themselves in live() while they exist, so ForgetEverywhere can tell them all
// about an object that is going away.
std::vector<EmfRecorder*>& live() {
  static std::vector<EmfRecorder*> recorders;
  return recorders;
}

// Rounds up to a multiple of 4, the record size that metafiles require: 5 becomes 8, and 8 stays
// 8.
size_t pad4(size_t n) { return (n + 3) & ~size_t{3}; }

LOGFONTW wideLogFont(const LOGFONTA& a) {
  LOGFONTW w{};
  w.lfHeight = a.lfHeight, w.lfWidth = a.lfWidth, w.lfEscapement = a.lfEscapement;
  w.lfOrientation = a.lfOrientation, w.lfWeight = a.lfWeight;
  w.lfItalic = a.lfItalic, w.lfUnderline = a.lfUnderline, w.lfStrikeOut = a.lfStrikeOut, w.lfCharSet = a.lfCharSet;
  w.lfOutPrecision = a.lfOutPrecision, w.lfClipPrecision = a.lfClipPrecision, w.lfQuality = a.lfQuality;
  w.lfPitchAndFamily = a.lfPitchAndFamily;
  for (int i = 0; i < LF_FACESIZE - 1 && a.lfFaceName[i]; ++i)
    w.lfFaceName[i] = static_cast<WCHAR>(xb::Cp1252ToUnicode(static_cast<unsigned char>(a.lfFaceName[i])));
  return w;
}

}  // namespace

EmfRecorder::EmfRecorder(const DeviceDescription& reference, const RECT* frame, const std::u16string& description)
    : reference_(reference) {
  if (frame) hasFrame_ = true, frame_ = *frame;
  // The text lies inside the header record, so nSize covers it. Five characters take 10 bytes,
  // padded to 12, and give a header of 120 bytes.
  const size_t descBytes = pad4(description.size() * 2);
  bytes_.resize(sizeof(ENHMETAHEADER) + descBytes, 0);
  if (!description.empty()) std::memcpy(bytes_.data() + sizeof(ENHMETAHEADER), description.data(), description.size() * 2);
  ENHMETAHEADER h;
  h.nSize = static_cast<DWORD>(bytes_.size());
  h.nDescription = static_cast<DWORD>(description.size());
  h.offDescription = description.empty() ? 0 : static_cast<DWORD>(sizeof(ENHMETAHEADER));
  std::memcpy(bytes_.data(), &h, sizeof h);
  records_ = 1;
  // Number 0 is marked as taken from the start because it stands for the metafile itself.
  used_.assign(1, true);
  live().push_back(this);
}

EmfRecorder::~EmfRecorder() { std::erase(live(), this); }

// Appends a zero-filled record and returns its body, just past the 8-byte header. The pointer
// holds only until the next append, which may move the buffer. A 5-byte body makes a 16-byte
// record.
uint8_t* EmfRecorder::addBlank(DWORD type, size_t size) {
  const size_t total = 8 + pad4(size);
  const size_t at = bytes_.size();
  bytes_.resize(at + total, 0);
  const EMR emr{type, static_cast<DWORD>(total)};
  std::memcpy(bytes_.data() + at, &emr, 8);
  ++records_;
  return bytes_.data() + at + 8;
}

void EmfRecorder::addBytes(DWORD type, const void* body, size_t size) {
  uint8_t* p = addBlank(type, size);
  if (size) std::memcpy(p, body, size);
}

// Gives an object the lowest free number and writes its creation record, so the caller's select
// record comes after it. With 1, 2 and 3 in use and 2 forgotten, the next new object gets 2.
DWORD EmfRecorder::numberFor(HGDIOBJ object) {
  auto it = numbers_.find(object.value());
  if (it != numbers_.end()) return it->second;
  DWORD n = 1;
  while (n < used_.size() && used_[n]) ++n;
  if (n >= used_.size()) used_.resize(n + 1, false);
  used_[n] = true;
  numbers_[object.value()] = n;
  writeCreation(object, n);
  return n;
}

// Expects a handle that resolves, which select() has checked before it gets here. Kinds not listed
// write nothing.
void EmfRecorder::writeCreation(HGDIOBJ object, DWORD n) {
  const GdiObject* o = GdiObjectOf(object);
  switch (o->kind()) {
    case GdiKind::Pen: {
      const PenSpec& p = static_cast<const PenObject*>(o)->attrs;
      struct Body {
        DWORD ih;
        LOGPEN pen;
      } body{n, LOGPEN{p.style, POINT{p.width, 0}, p.color}};
      add(EMR_CREATEPEN, body);
      break;
    }
    case GdiKind::Brush: {
      const auto* b = static_cast<const BrushObject*>(o);
      if (b->style == BS_PATTERN && b->pattern) {
        std::vector<uint8_t> bmi, bits;
        EncodeDib(*b->pattern, b->pattern->bounds(), b->monoPattern ? 1 : 24, bmi, bits);
        uint8_t* p = addBlank(b->monoPattern ? EMR_CREATEMONOBRUSH : EMR_CREATEDIBPATTERNBRUSHPT, 24 + bmi.size() + bits.size());
        // Offsets count from the start of the record: 8 bytes of header and 24 of these fields put
        // the bitmap info at 32. With 48 bytes of info the bits start at 80.
        const DWORD head[6] = {n, DIB_RGB_COLORS, 32, static_cast<DWORD>(bmi.size()), static_cast<DWORD>(32 + bmi.size()),
                               static_cast<DWORD>(bits.size())};
        std::memcpy(p, head, sizeof head);
        std::memcpy(p + 24, bmi.data(), bmi.size());
        std::memcpy(p + 24 + bmi.size(), bits.data(), bits.size());
      } else {
        struct Body {
          DWORD ih;
          LOGBRUSH32 lb;
        } body{n, LOGBRUSH32{b->style == BS_PATTERN ? BS_SOLID : b->style, b->color, static_cast<ULONG>(b->hatch)}};
        add(EMR_CREATEBRUSHINDIRECT, body);
      }
      break;
    }
    case GdiKind::Font: {
      struct Body {
        DWORD ih;
        EXTLOGFONTW elf;
      } body{};
      body.ih = n;
      body.elf.elfLogFont = wideLogFont(static_cast<const FontObject*>(o)->attrs->logfont);
      add(EMR_EXTCREATEFONTINDIRECTW, body);
      break;
    }
    case GdiKind::Palette: {
      const auto& e = static_cast<const PaletteObject*>(o)->entries;
      // The body is the number, then version and count in 4 bytes, then 4 bytes per entry, which
      // is the layout playRecord reads back.
      uint8_t* p = addBlank(EMR_CREATEPALETTE, 8 + 4 * e.size());
      const DWORD ih = n;
      const WORD head[2] = {0x300, static_cast<WORD>(e.size())};
      std::memcpy(p, &ih, 4);
      std::memcpy(p + 4, head, 4);
      std::memcpy(p + 8, e.data(), 4 * e.size());
      break;
    }
    default: break;
  }
}

void EmfRecorder::select(HGDIOBJ object) {
  const GdiObject* o = GdiObjectOf(object);
  if (!o) return;
  // Stock objects exist on the playing side too, so they go by stock index with the top bit set
  // and need neither number nor creation record.
  const DWORD index = o->stockIndex >= 0 ? (ENHMETA_STOCK_OBJECT | static_cast<DWORD>(o->stockIndex)) : numberFor(object);
  if (o->kind() == GdiKind::Palette)
    addValue(EMR_SELECTPALETTE, index);
  else
    addValue(EMR_SELECTOBJECT, index);
}

// Must run while the handle still means this object. If its value were reused with the entry in
// place, a new object would be taken for the old one and get no creation record.
void EmfRecorder::forget(HGDIOBJ object) {
  auto it = numbers_.find(object.value());
  if (it == numbers_.end()) return;
  addValue(EMR_DELETEOBJECT, it->second);
  // The number becomes free but used_ does not shrink, so its size stays the highest slot count,
  // which finish() stores as nHandles.
  used_[it->second] = false;
  numbers_.erase(it);
}

void EmfRecorder::ForgetEverywhere(HGDIOBJ object) {
  for (EmfRecorder* r : live()) r->forget(object);
}

void EmfRecorder::addBounds(const RECT& d) {
  // Empty rectangles are ignored, or they would stretch the union towards a place where nothing
  // was drawn.
  if (d.right <= d.left || d.bottom <= d.top) return;
  if (!anyBounds_) {
    bounds_ = d;
    anyBounds_ = true;
    return;
  }
  bounds_.left = std::min(bounds_.left, d.left), bounds_.top = std::min(bounds_.top, d.top);
  bounds_.right = std::max(bounds_.right, d.right), bounds_.bottom = std::max(bounds_.bottom, d.bottom);
}

std::vector<uint8_t> EmfRecorder::finish() {
  const EMREOF eof{EMR{EMR_EOF, sizeof(EMREOF)}, 0, 16, sizeof(EMREOF)};
  // addBlank writes type and size itself, so the first 8 bytes of the struct are left out. Header
  // totals are taken after this, so they include EOF.
  addBytes(EMR_EOF, reinterpret_cast<const uint8_t*>(&eof) + 8, sizeof eof - 8);
  ENHMETAHEADER h;
  std::memcpy(&h, bytes_.data(), sizeof h);
  const DeviceDescription& d = reference_;
  // Bounds are kept with exclusive right and bottom edges, but the header wants the last pixel
  // included, hence the - 1. A picture that drew nothing gets 0,0,-1,-1.
  if (anyBounds_)
    h.rclBounds = RECTL{bounds_.left, bounds_.top, bounds_.right - 1, bounds_.bottom - 1};
  else
    h.rclBounds = RECTL{0, 0, -1, -1};
  if (hasFrame_) {
    h.rclFrame = RECTL{frame_.left, frame_.top, frame_.right, frame_.bottom};
  } else if (anyBounds_) {
    // Pixels to hundredths of a millimetre: 96 pixels at 96 dpi give 2540. The exclusive edges are
    // used here, so the frame covers the full width.
    auto f = [](LONG px, int dpi) { return static_cast<LONG>(std::lround(px * 2540.0 / dpi)); };
    h.rclFrame = RECTL{f(bounds_.left, d.dpiX), f(bounds_.top, d.dpiY), f(bounds_.right, d.dpiX), f(bounds_.bottom, d.dpiY)};
  }
  h.nBytes = static_cast<DWORD>(bytes_.size());
  h.nRecords = records_;
  h.nHandles = static_cast<WORD>(std::max<size_t>(used_.size(), 1));
  h.szlDevice = SIZEL{d.width, d.height};
  h.szlMillimeters = SIZEL{static_cast<LONG>(std::lround(d.width * 25.4 / d.dpiX)),
                           static_cast<LONG>(std::lround(d.height * 25.4 / d.dpiY))};
  // The finer unit loses less to rounding than the millimetres above. For 1920 pixels at 96 dpi
  // the two are 508 and 508000.
  h.szlMicrometers = SIZEL{static_cast<LONG>(std::lround(d.width * 25400.0 / d.dpiX)),
                           static_cast<LONG>(std::lround(d.height * 25400.0 / d.dpiY))};
  std::memcpy(bytes_.data(), &h, sizeof h);
  // The buffer is moved out, so the recorder has nothing left to append to and finish() is its
  // last call.
  return std::move(bytes_);
}

}  // namespace win::gdi
