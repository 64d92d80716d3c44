// FreeType faces (see FontFace.h).
#include "win/gdi/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_SIZES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cstdio>
#include <map>

namespace win::gdi {
namespace {

// Loads font files through FreeType and answers questions about them: metrics in font units,
// unscaled advances, rendered glyphs and raw tables. Load shares one face per path and index
// through a locked registry of weak pointers, so a face lives as long as somebody holds it. An
// FT_Face has one glyph slot and one active size, so the public methods that use it take the
// face's own lock. That lock is recursive because they call one another. Rendering goes from glyph
// to sized, which finds or makes the FreeType size whose glyph cache is then used.
FT_Library library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l)) l = nullptr;
    return l;
  }();
  return lib;
}

std::mutex& registryLock() {
  static std::mutex m;
  return m;
}
// Callers must hold registryLock. An expired entry simply leads to a fresh load under the same
// key.
std::map<std::pair<std::string, int>, std::weak_ptr<FontFace>>& registry() {
  static std::map<std::pair<std::string, int>, std::weak_ptr<FontFace>> r;
  return r;
}

constexpr size_t kMaxSizes = 24;

}  // namespace

// Glyphs rendered for one em size and one choice of synthesis. The FT_Size belongs to the face:
// eviction releases it with FT_Done_Size, and FT_Done_Face releases those that are left.
struct FontFace::Sized {
  int em;
  bool embolden, oblique;
  FT_Size size = nullptr;
  std::unordered_map<char32_t, Glyph> glyphs;
};

std::shared_ptr<FontFace> FontFace::Load(const std::string& path, int index) {
  std::lock_guard<std::mutex> guard(registryLock());
  auto key = std::make_pair(path, index);
  // Indexing adds an empty entry on a miss. If the load then fails, the entry stays empty and the
  // next call tries the file again.
  if (auto existing = registry()[key].lock()) return existing;
  FT_Library lib = library();
  FT_Face face = nullptr;
  if (!lib || FT_New_Face(lib, path.c_str(), index, &face)) return nullptr;
  std::shared_ptr<FontFace> f(new FontFace());
  f->face_ = face;
  f->path_ = path;
  f->family_ = face->family_name ? face->family_name : "";
  f->style_ = face->style_name ? face->style_name : "";
  FaceMetrics& m = f->metrics_;
  m.outline = FT_IS_SCALABLE(face);
  m.fixedPitch = FT_IS_FIXED_WIDTH(face);
  // Bitmap fonts have no em of their own; 1000 gives the fractions below something to work on.
  m.unitsPerEm = m.outline && face->units_per_EM ? face->units_per_EM : 1000;
  m.hheaAscender = face->ascender, m.hheaDescender = face->descender;
  // FreeType's height is ascender minus descender plus gap, and the descender is negative: height
  // 2355, ascender 1854 and descender -434 give a gap of 67.
  m.hheaLineGap = face->height - face->ascender + face->descender;
  m.xMin = static_cast<int>(face->bbox.xMin), m.yMin = static_cast<int>(face->bbox.yMin);
  m.xMax = static_cast<int>(face->bbox.xMax), m.yMax = static_cast<int>(face->bbox.yMax);
  m.maxAdvance = face->max_advance_width;
  m.underlinePosition = face->underline_position, m.underlineThickness = face->underline_thickness;
  m.italic = face->style_flags & FT_STYLE_FLAG_ITALIC;
  m.weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
  // These are stand-by values for fonts without a usable OS/2 table. The descent changes sign
  // because winDescent counts downwards as positive.
  m.winAscent = m.hheaAscender, m.winDescent = -m.hheaDescender;
  m.typoAscender = m.hheaAscender, m.typoDescender = m.hheaDescender, m.typoLineGap = m.hheaLineGap;
  m.strikeoutSize = m.underlineThickness, m.strikeoutPosition = m.unitsPerEm / 4;
  m.capHeight = m.unitsPerEm * 7 / 10, m.xHeight = m.unitsPerEm / 2;
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
    if (os2->usWinAscent || os2->usWinDescent) m.winAscent = os2->usWinAscent, m.winDescent = os2->usWinDescent;
    m.typoAscender = os2->sTypoAscender, m.typoDescender = os2->sTypoDescender, m.typoLineGap = os2->sTypoLineGap;
    m.avgCharWidth = os2->xAvgCharWidth;
    m.strikeoutSize = os2->yStrikeoutSize, m.strikeoutPosition = os2->yStrikeoutPosition;
    // Cap height and x-height exist in the table from version 2 on; older fonts keep the
    // estimates, 1433 and 1024 for an em of 2048.
    if (os2->version >= 2) m.capHeight = os2->sCapHeight, m.xHeight = os2->sxHeight;
    m.weight = os2->usWeightClass ? os2->usWeightClass : m.weight;
    for (int i = 0; i < 10; ++i) m.panose[i] = os2->panose[i];
  }
  if (const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST))) {
    // The angle is 16.16 fixed point: -12 degrees is stored as -786432, which becomes -120 tenths.
    m.italicAngleTenths = static_cast<int>((post->italicAngle * 10) / 65536);
  }
  m.symbol = false;
  for (int i = 0; i < face->num_charmaps; ++i)
    if (face->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL) m.symbol = true;
  // This needs face_ to be set already, and it takes the face's lock while the registry lock is
  // held, so no code may take the two in the opposite order.
  if (!m.avgCharWidth) m.avgCharWidth = f->advanceUnits(U'x');
  if (m.winAscent + m.winDescent <= 0) m.winAscent = m.unitsPerEm * 8 / 10, m.winDescent = m.unitsPerEm / 5;
  registry()[key] = f;
  return f;
}

FontFace::~FontFace() {
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
}

// Code points below 256 are cached in a flat array indexed by the code point itself, the others in
// a map. A character without a glyph maps to glyph index 0 and so gets the advance of the default
// glyph. A failed lookup is remembered as 0.
int FontFace::advanceUnits(char32_t c) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (c < 256 && cp1252Known_[c]) return cp1252Advance_[c];
  if (c >= 256)
    if (auto it = advances_.find(c); it != advances_.end()) return it->second;
  FT_Face face = static_cast<FT_Face>(face_);
  FT_Fixed adv = 0;
  const FT_UInt g = FT_Get_Char_Index(face, c);
  if (FT_Get_Advance(face, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &adv)) adv = 0;
  const int a = static_cast<int>(adv);
  if (c < 256) {
    cp1252Advance_[c] = a;
    cp1252Known_[c] = true;
  } else {
    advances_[c] = a;
  }
  return a;
}

// If the glyph fails to load, the extents stay 0 while the advance still holds.
FontFace::Box FontFace::boxUnits(char32_t c) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  FT_Face face = static_cast<FT_Face>(face_);
  Box b;
  b.advance = advanceUnits(c);
  if (!FT_Load_Char(face, c, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) {
    b.xMin = static_cast<int>(face->glyph->metrics.horiBearingX);
    b.xMax = b.xMin + static_cast<int>(face->glyph->metrics.width);
  }
  return b;
}

// The caller must hold lock_. The list is ordered by last use: a hit on B in A B C D rotates it to
// A C D B, so the front is always the next to go. A hit does not activate the size in FreeType.
FontFace::Sized* FontFace::sized(int em, bool embolden, bool oblique) {
  for (size_t i = 0; i < sizes_.size(); ++i) {
    Sized* s = sizes_[i].get();
    if (s->em == em && s->embolden == embolden && s->oblique == oblique) {
      if (i + 1 != sizes_.size()) std::rotate(sizes_.begin() + static_cast<long>(i), sizes_.begin() + static_cast<long>(i) + 1, sizes_.end());
      return sizes_.back().get();
    }
  }
  FT_Face face = static_cast<FT_Face>(face_);
  auto s = std::make_unique<Sized>();
  s->em = em, s->embolden = embolden, s->oblique = oblique;
  if (FT_New_Size(face, &s->size)) return nullptr;
  // FT_Set_Pixel_Sizes changes the active size, so the new one has to be activated first or
  // another entry would be resized.
  FT_Activate_Size(s->size);
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em))) {
    FT_Done_Size(s->size);
    return nullptr;
  }
  if (sizes_.size() >= kMaxSizes) {
    // Evicting an entry destroys its glyphs too, so Glyph pointers handed out from it end here.
    FT_Done_Size(sizes_.front()->size);
    sizes_.erase(sizes_.begin());
  }
  sizes_.push_back(std::move(s));
  return sizes_.back().get();
}

const Glyph* FontFace::glyph(char32_t c, int em, bool embolden, bool oblique) {
  if (em <= 0 || em > kMaxRenderEm) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  Sized* s = sized(em, embolden, oblique);
  if (!s) return nullptr;
  if (auto it = s->glyphs.find(c); it != s->glyphs.end()) return &it->second;
  FT_Face face = static_cast<FT_Face>(face_);
  // Needed on every miss, because another size may have been active since this one was made.
  FT_Activate_Size(s->size);
  Glyph g;
  // When loading or rendering fails, the empty glyph is cached all the same and the attempt is not
  // repeated.
  if (!FT_Load_Char(face, c, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP)) {
    FT_GlyphSlot slot = face->glyph;
    // Slanting and emboldening work on the outline in the slot, so they come before rendering.
    if (oblique) FT_GlyphSlot_Oblique(slot);
    if (embolden) FT_GlyphSlot_Embolden(slot);
    if (!FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) {
      const FT_Bitmap& bm = slot->bitmap;
      g.left = slot->bitmap_left, g.top = slot->bitmap_top;
      g.width = static_cast<int>(bm.width), g.height = static_cast<int>(bm.rows);
      g.coverage.resize(static_cast<size_t>(g.width) * g.height);
      // Rows are copied by pitch, which may be larger than the width. One-bit bitmaps hold the
      // leftmost pixel in the top bit: x = 10 reads byte 1 shifted right by 5.
      for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
          g.coverage[static_cast<size_t>(y) * g.width + x] =
              bm.pixel_mode == FT_PIXEL_MODE_MONO ? (((bm.buffer[y * bm.pitch + (x >> 3)] >> (7 - (x & 7))) & 1) ? 255 : 0)
                                                  : bm.buffer[y * bm.pitch + x];
    }
  }
  // Map elements keep their address when more glyphs are added, so the pointer stays good until
  // its size is evicted.
  return &s->glyphs.emplace(c, std::move(g)).first->second;
}

const std::vector<uint8_t>& FontFace::fileBytes() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (!bytesRead_) {
    // Set before opening, so an unreadable file is tried once and then stays empty.
    bytesRead_ = true;
    if (FILE* f = std::fopen(path_.c_str(), "rb")) {
      uint8_t buf[65536];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes_.insert(bytes_.end(), buf, buf + n);
      std::fclose(f);
    }
  }
  return bytes_;
}

// The first call asks only for the length, the second fills the buffer. The tag has its first
// letter in the highest byte, as FreeType expects.
bool FontFace::table(uint32_t tag, std::vector<uint8_t>& out) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  FT_Face face = static_cast<FT_Face>(face_);
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) || length == 0) return false;
  out.resize(length);
  return FT_Load_Sfnt_Table(face, tag, 0, out.data(), &length) == 0;
}

}  // namespace win::gdi
