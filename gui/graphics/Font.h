// TFont: the attributes of a font and its shared GDI handle.
//
// Identical fonts share one HFONT: the process keeps a list of shared entries (newest first)
// with use counts, matched on height, weight, italic, underline, strike-out, character set
// and the face name (ignoring case). Changing an attribute gives up the entry and takes the
// one that matches the new attributes; the colour is not part of the handle.
#pragma once

#include <cstdint>
#include <string_view>

#include "gui/graphics/Graphic.h"
#include "win/Gdi.h"
#include "win/Text.h"

namespace xb::gui {

struct SharedFont {
  int32_t useCount;
  win::HFONT handle;
  int32_t height;
  int32_t bold;
  uint8_t italic, underline, strikeOut, charSet;
  char face[32];  // up to 31 characters
  SharedFont* prev;
  SharedFont* next;
};

// The attributes that make a font.
struct FontAttributes {
  int32_t height = 0;  // GDI character height; negative = character height in pixels
  int32_t bold = 0;
  uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 1;
  int32_t color = 0;
};

class TFont : public TGraphic {
 public:
  static constexpr const char* kClassName = "TFont";
  void Init(TObject* owner) override;
  void Cleanup() override;
  void RegisterMessages(uint16_t handle) override;
  void SetName(std::string_view text) override;

  // The application's default font: MS Sans Serif, 8 points, colour -9, character set 1.
  void InitAsDefault();
  // Copies every attribute of another font (the entry is re-acquired, `Changed` runs).
  void Assign(const TFont& other);
  // Changes one attribute (nothing when equal): entry released, value stored, entry
  // acquired, `Changed`.
  void SetHeight(int32_t height);
  void SetBold(bool on);
  void SetItalic(bool on);
  void SetUnderline(bool on);
  void SetStrikeOut(bool on);
  void SetColor(int32_t color);
  void SetSize(int32_t points);
  int32_t Size() const;

  win::HFONT Handle() const { return entry ? entry->handle : win::HFONT{}; }
  // Attributes equal, face included (what shares one handle), colour too.
  bool SameAs(const TFont& other) const;

  SharedFont* entry = nullptr;
  FontAttributes attributes;
  uint8_t extra = 0;  // stored by an internal setter, not part of the handle
  uint16_t pixelsPerInch = 96;

 private:
  void Acquire();
  void Release();
  template <class Change>
  void Update(Change change);
};

// Where new fonts take their attributes from: the application's default font once it
// exists; before that (native code without an application) the same values built in.
void SetApplicationDefaultFont(const TFont* font);
// Pixels per inch of the screen (the screen object's value once it exists; 96 before).
uint16_t ScreenPixelsPerInch();
void SetScreenPixelsPerInch(uint16_t ppi);

// Live shared fonts, for tests of the sharing rule.
int SharedFontCount();

}  // namespace xb::gui
