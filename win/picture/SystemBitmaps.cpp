// The OBM_ bitmaps in the classic look: the check-box and radio-button sheet the check box
// control draws from, the menu check and arrow, scroll and combo arrows in their normal,
// pressed and inactive states, caption buttons and the size grip. Colours are those of
// GetSysColor, read when the bitmap is made.
#include <cmath>

#include "win/SystemMetrics.h"
#include "win/picture/ImagePainter.h"
#include "win/picture/SystemImages.h"

namespace win::picture {
namespace {

// Paints each system bitmap from scratch with boxes, single pixels and small glyphs.
// SystemBitmapImage maps a number to one drawing function, which makes an opaque image, lays down
// a background or button frame and then puts the glyph on top, so later calls cover earlier ones.
// Colours pass through sys, which turns the 0x00BBGGRR order of a COLORREF into the 0xRRGGBB the
// painter takes: pure red goes from 0x0000FF to 0xFF0000. Nothing is cached here, so a change of
// system colours shows in the next bitmap made.
uint32_t sys(int index) {
  const COLORREF c = GetSysColor(index);
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// Callers that pass colour 0 repaint the whole area afterwards, so that black does not show
// through.
Image opaque(int width, int height, uint32_t colour) {
  Image image;
  AllocateImage(image, width, height, {});
  Painter(image).box(0, 0, width, height, colour);
  image.bitCount = 24;
  return image;
}

// A two-pixel 3D edge round [x0, x1) × [y0, y1): outer top-left, outer bottom-right, then inner.
void edge(Painter& p, int x0, int y0, int x1, int y1, uint32_t outerTl, uint32_t outerBr, uint32_t innerTl,
          uint32_t innerBr) {
  p.box(x0, y0, x1, y0 + 1, outerTl);
  p.box(x0, y0, x0 + 1, y1, outerTl);
  // The bottom and right sides come after the top and left ones, so they own the two shared
  // corners, top-right and bottom-left. The inner ring below follows the same order.
  p.box(x0, y1 - 1, x1, y1, outerBr);
  p.box(x1 - 1, y0, x1, y1, outerBr);
  p.box(x0 + 1, y0 + 1, x1 - 1, y0 + 2, innerTl);
  p.box(x0 + 1, y0 + 1, x0 + 2, y1 - 1, innerTl);
  p.box(x0 + 1, y1 - 2, x1 - 1, y1 - 1, innerBr);
  p.box(x1 - 2, y0 + 1, x1 - 1, y1 - 1, innerBr);
}

void raised(Painter& p, int w, int h) {
  p.box(0, 0, w, h, sys(COLOR_BTNFACE));
  edge(p, 0, 0, w, h, sys(COLOR_3DLIGHT), sys(COLOR_3DDKSHADOW), sys(COLOR_BTNHIGHLIGHT), sys(COLOR_BTNSHADOW));
}

// A pushed button has a flat one-pixel shadow frame instead of the two-pixel edge. Callers move
// the glyph by one pixel themselves.
void pressed(Painter& p, int w, int h) {
  p.box(0, 0, w, h, sys(COLOR_BTNFACE));
  const uint32_t s = sys(COLOR_BTNSHADOW);
  p.box(0, 0, w, 1, s);
  p.box(0, 0, 1, h, s);
  p.box(0, h - 1, w, h, s);
  p.box(w - 1, 0, w, h, s);
}

// Seven rows of seven characters, with 'X' for ink. Drawn at offset 3 in a 13-pixel cell it leaves
// 3 pixels free on every side.
constexpr const char* kCheckGlyph[7] = {"......X", ".....XX", "X...XXX", "XX.XXX.", "XXXXX..", ".XXX...", "..X...."};

void checkGlyph(Painter& p, int x0, int y0, uint32_t colour) {
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x)
      if (kCheckGlyph[y][x] == 'X') p.set(x0 + x, y0 + y, colour);
}

enum class Direction { Up, Down, Left, Right };

// A solid triangle 7 wide and 4 deep pointing `d`, its base centred on (cx, cy).
void arrowGlyph(Painter& p, int cx, int cy, Direction d, uint32_t colour) {
  // Row i is 7 - 2i pixels wide: 7, 5, 3, then 1 at the tip. Up and Left step towards smaller
  // coordinates, so their tip lies at -3 from the base; Down and Right have it at +3.
  for (int i = 0; i < 4; ++i)
    for (int j = -3 + i; j <= 3 - i; ++j) {
      const int along = d == Direction::Up || d == Direction::Left ? -i : i;
      if (d == Direction::Up || d == Direction::Down)
        p.set(cx + j, cy + along, colour);
      else
        p.set(cx + along, cy + j, colour);
    }
}

enum class State { Normal, Pressed, Inactive };

Image scrollArrow(Direction d, State s) {
  Image image = opaque(16, 16, 0);
  Painter p(image);
  const int shift = s == State::Pressed ? 1 : 0;
  // The base sits so the triangle is centred in the button.
  const int cx = d == Direction::Left ? 9 : d == Direction::Right ? 6 : 7;
  // Up covers rows 9 back to 6 and Down rows 6 to 9, so both leave 6 rows above and below in the
  // 16-pixel button. Left and Right do the same with columns.
  const int cy = d == Direction::Up ? 9 : d == Direction::Down ? 6 : 7;
  if (s == State::Pressed)
    pressed(p, 16, 16);
  else
    raised(p, 16, 16);
  // The highlight copy, one pixel down and right, must go first: the shadow-coloured arrow then
  // covers most of it and leaves a light rim, the engraved look of a disabled glyph.
  if (s == State::Inactive) arrowGlyph(p, cx + 1, cy + 1, d, sys(COLOR_BTNHIGHLIGHT));
  arrowGlyph(p, cx + shift, cy + shift, d, sys(s == State::Inactive ? COLOR_BTNSHADOW : COLOR_BTNTEXT));
  return image;
}

// One 13 × 13 cell of the check-box sheet.
enum class Box { Check, Radio };

void checkCell(Painter& p, int x0, int y0, Box box, bool checked, bool pushed, bool grey) {
  // Either flag selects the button face, so pushed makes no difference to the colours of a grey
  // cell.
  const uint32_t face = sys(pushed || grey ? COLOR_BTNFACE : COLOR_WINDOW);
  const uint32_t mark = sys(grey ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT);
  if (box == Box::Check) {
    p.box(x0, y0, x0 + 13, y0 + 13, face);
    edge(p, x0, y0, x0 + 13, y0 + 13, sys(COLOR_BTNSHADOW), sys(COLOR_BTNHIGHLIGHT), sys(COLOR_3DDKSHADOW),
         sys(COLOR_3DLIGHT));
    if (checked) checkGlyph(p, x0 + 3, y0 + 3, mark);
    return;
  }
  // The disc does not fill its cell, so the corners and the thirteenth row and column keep this
  // button face.
  p.box(x0, y0, x0 + 13, y0 + 13, sys(COLOR_BTNFACE));
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      // The disc is 12 pixels across, so its centre falls between pixels at 5.5. Distances up to
      // 6.1 belong to it: beyond 5.1 is the outer ring, beyond 4.1 the inner ring, and the rest is
      // face. Pixel (0, 5) is 5.52 away with x + y = 5, so it gets the shadow colour; (11, 6) is
      // equally far but on the lower right, so it gets the highlight.
      const double d = std::hypot(x - 5.5, y - 5.5);
      const bool upperLeft = x + y < 11;
      if (d > 6.1) continue;
      // -1 marks the interior; it cannot be confused with a colour index, since those start at 0.
      const int colour = d > 5.1   ? (upperLeft ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT)
                         : d > 4.1 ? (upperLeft ? COLOR_3DDKSHADOW : COLOR_3DLIGHT)
                                   : -1;
      p.set(x0 + x, y0 + y, colour < 0 ? face : sys(colour));
      // The 1.9 limit gives a dot of 4 × 4 pixels without its corners: offsets (1.5, 0.5) are 1.58
      // away, (1.5, 1.5) are 2.12.
      if (checked && d <= 1.9) p.set(x0 + x, y0 + y, mark);
    }
}

Image checkBoxes() {
  Image image = opaque(52, 39, 0);
  Painter p(image);
  for (int col = 0; col < 4; ++col) {
    // The column number serves as two flags: 0 plain, 1 checked, 2 pushed, 3 both.
    const bool checked = col & 1, pushed = col & 2;
    checkCell(p, 13 * col, 0, Box::Check, checked, pushed, false);
    checkCell(p, 13 * col, 13, Box::Radio, checked, pushed, false);
  }
  // Third row: indeterminate normal and pushed, then disabled unchecked and checked.
  checkCell(p, 0, 26, Box::Check, true, false, true);
  checkCell(p, 13, 26, Box::Check, true, true, true);
  checkCell(p, 26, 26, Box::Check, false, false, true);
  checkCell(p, 39, 26, Box::Check, true, false, true);
  return image;
}

enum class Caption { Close, Minimize, Maximize, Restore };

Image captionButton(Caption c, bool down) {
  Image image = opaque(16, 14, 0);
  Painter p(image);
  if (down)
    pressed(p, 16, 14);
  else
    raised(p, 16, 14);
  const int o = down ? 1 : 0;
  const uint32_t ink = sys(COLOR_BTNTEXT);
  switch (c) {
    case Caption::Close:
      // Two strokes, each two pixels wide, cross as i grows; at i = 3 both cover columns 7 and 8.
      for (int i = 0; i < 7; ++i) {
        p.box(4 + i + o, 3 + i + o, 6 + i + o, 4 + i + o, ink);
        p.box(10 - i + o, 3 + i + o, 12 - i + o, 4 + i + o, ink);
      }
      break;
    case Caption::Minimize: p.box(4 + o, 9 + o, 10 + o, 11 + o, ink); break;
    case Caption::Maximize:
      p.box(3 + o, 2 + o, 12 + o, 4 + o, ink);
      p.box(3 + o, 2 + o, 4 + o, 11 + o, ink);
      p.box(11 + o, 2 + o, 12 + o, 11 + o, ink);
      p.box(3 + o, 10 + o, 12 + o, 11 + o, ink);
      break;
    case Caption::Restore:
      for (int k = 0; k < 2; ++k) {
        // k = 0 is the rear window at (6, 2), k = 1 the front one at (3, 5), drawn second so that
        // its frame lies over the rear one.
        const int x = 3 + 3 * (1 - k) + o, y = 2 + 3 * k + o;
        p.box(x, y, x + 6, y + 2, ink);
        p.box(x, y, x + 1, y + 6, ink);
        p.box(x + 5, y, x + 6, y + 6, ink);
        p.box(x, y + 5, x + 6, y + 6, ink);
        if (k == 0) p.box(x + 1, y + 2, x + 5, y + 5, sys(COLOR_BTNFACE));
      }
      // Clears the inside of the front window, where the lower-left corner of the rear frame would
      // still show at row 7.
      p.box(4 + o, 7 + o, 8 + o, 10 + o, sys(COLOR_BTNFACE));
      break;
  }
  return image;
}

Image sizeGrip() {
  Image image = opaque(16, 16, sys(COLOR_BTNFACE));
  Painter p(image);
  for (int line = 0; line < 3; ++line)
    for (int i = 0; i < 16; ++i) {
      // With k = 3 the line runs from (12, 15) up to (15, 12); the other two use 7 and 11. Along a
      // row each line is one highlight and two shadow pixels, and the step of 4 leaves one face
      // pixel before the next.
      const int k = 4 * line + 3;  // distance of the line from the corner
      const int x = 15 - k + i, y = 15 - i;
      if (x < 16 && x >= 0 && i <= k) {
        p.set(x, y, sys(COLOR_BTNHIGHLIGHT));
        p.set(x + 1, y, sys(COLOR_BTNSHADOW));
        p.set(x + 2, y, sys(COLOR_BTNSHADOW));
      }
    }
  return image;
}

// The background follows COLOR_WINDOW, while the glyph is fixed black.
Image glyphOnWhite(int w, int h, bool check) {
  Image image = opaque(w, h, sys(COLOR_WINDOW));
  Painter p(image);
  if (check)
    checkGlyph(p, 3, 3, 0);
  else
    arrowGlyph(p, 5, 6, Direction::Right, 0);
  return image;
}

Image comboArrow() {
  Image image = opaque(16, 16, sys(COLOR_BTNFACE));
  Painter p(image);
  arrowGlyph(p, 7, 6, Direction::Down, sys(COLOR_BTNTEXT));
  return image;
}

}  // namespace

Image SystemBitmapImage(WORD id) {
  switch (id) {
    case 32759: return checkBoxes();  // OBM_CHECKBOXES
    case 32760: return glyphOnWhite(13, 13, true);   // OBM_CHECK
    case 32739: return glyphOnWhite(13, 13, false);  // OBM_MNARROW
    case 32738: return comboArrow();                 // OBM_COMBO
    case 32766:                                      // OBM_SIZE
    case 32761: return sizeGrip();                   // OBM_BTSIZE
    case 32754: return captionButton(Caption::Close, false);
    case 32749: return captionButton(Caption::Minimize, false);  // OBM_REDUCE
    case 32748: return captionButton(Caption::Maximize, false);  // OBM_ZOOM
    case 32747: return captionButton(Caption::Restore, false);
    case 32746: return captionButton(Caption::Minimize, true);   // OBM_REDUCED
    case 32745: return captionButton(Caption::Maximize, true);   // OBM_ZOOMD
    case 32744: return captionButton(Caption::Restore, true);    // OBM_RESTORED
    default: break;
  }
  // Scroll arrows: up, down, right, left in three runs (normal, pressed, inactive).
  static constexpr Direction kOrder[] = {Direction::Up, Direction::Down, Direction::Right, Direction::Left};
  // Numbers fall as kOrder advances: 32753 gives index 0 (Up) and 32750 gives index 3 (Left). The
  // range test keeps the index within the four entries, and the two runs below work alike.
  if (id <= 32753 && id >= 32750) return scrollArrow(kOrder[32753 - id], State::Normal);
  if (id <= 32743 && id >= 32740) return scrollArrow(kOrder[32743 - id], State::Pressed);
  if (id <= 32737 && id >= 32734) return scrollArrow(kOrder[32737 - id], State::Inactive);
  return {};
}

}  // namespace win::picture
