// Installed fonts as FreeType faces, their metrics in font units, and rendered glyphs.
//
// One FontFace per font file and face index, loaded once and kept for the process. Metrics
// are kept in font units and scaled by the caller's em size in device pixels; advances are
// scaled without hinting so that measuring and drawing agree at every size. Rendered glyphs
// (8-bit coverage) are cached per em size and synthesis (emboldening, slanting); the number
// of cached sizes per face is bounded.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace win::gdi {

struct Glyph {
  int left = 0, top = 0;  // bitmap position relative to the pen on the baseline (top: upwards)
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;  // width × height
};

struct FaceMetrics {
  int unitsPerEm = 2048;
  int winAscent = 0, winDescent = 0;  // cell above and below the baseline (positive)
  int typoAscender = 0, typoDescender = 0, typoLineGap = 0;
  int hheaAscender = 0, hheaDescender = 0, hheaLineGap = 0;
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  int avgCharWidth = 0, maxAdvance = 0;
  int underlinePosition = 0, underlineThickness = 0;
  int strikeoutPosition = 0, strikeoutSize = 0;
  int capHeight = 0, xHeight = 0;
  int italicAngleTenths = 0;  // tenths of a degree, negative when leaning right
  int weight = 400;
  bool italic = false, fixedPitch = false, outline = true, symbol = false;
  uint8_t panose[10] = {};
};

class FontFace {
 public:
  // Null when the file cannot be loaded.
  static std::shared_ptr<FontFace> Load(const std::string& path, int index);
  ~FontFace();

  const std::string& path() const { return path_; }
  const std::string& family() const { return family_; }
  const std::string& style() const { return style_; }
  const FaceMetrics& metrics() const { return metrics_; }

  // Advance width of a character in font units (0 for characters the font lacks, which are
  // drawn and measured as its default glyph).
  int advanceUnits(char32_t c);
  struct Box {
    int xMin = 0, xMax = 0, advance = 0;
  };
  // Horizontal extent of a glyph's outline in font units (for ABC widths).
  Box boxUnits(char32_t c);
  // The rendered glyph at an em size in pixels; null for ems beyond the rendering limit.
  const Glyph* glyph(char32_t c, int emPixels, bool embolden, bool oblique);
  // The font file's bytes (read on first use); empty when unreadable.
  const std::vector<uint8_t>& fileBytes();
  // One table of the font file; false when absent.
  bool table(uint32_t tag, std::vector<uint8_t>& out);

  static constexpr int kMaxRenderEm = 2048;

 private:
  FontFace() = default;
  struct Sized;
  Sized* sized(int emPixels, bool embolden, bool oblique);

  void* face_ = nullptr;  // FT_Face
  std::string path_, family_, style_;
  FaceMetrics metrics_;
  std::unordered_map<char32_t, int> advances_;
  int cp1252Advance_[256];
  bool cp1252Known_[256] = {};
  std::vector<std::unique_ptr<Sized>> sizes_;  // most recently used last
  std::vector<uint8_t> bytes_;
  bool bytesRead_ = false;
  std::recursive_mutex lock_;
};

}  // namespace win::gdi
