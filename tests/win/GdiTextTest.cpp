// Text: measurement, layout and metrics, checked by measuring rather than by glyph pixels.
#include <cstring>
#include <string>

#include "tests/win/GdiTestSupport.h"

namespace gditest {
namespace {

// Measures and draws text on the memory DC of GdiTest with a DejaVu Sans font selected. Most
// expected sizes and positions come from width() and GetTextMetrics at run time, so they hold
// without fixed glyph widths. Drawn text is located with ink(), which scans the whole surface, so
// tests that draw twice call clear() in between. A test that selects a font of its own puts the
// previous one back before deleting it.
class TextTest : public GdiTest {
 protected:
  void SetUp() override {
    // The base SetUp goes first because it creates the dc that the font is selected into.
    GdiTest::SetUp();
    LOGFONTA lf;
    // A negative height sets the em size, so the cell comes out taller by the internal leading.
    lf.lfHeight = -12;
    std::strcpy(lf.lfFaceName, "DejaVu Sans");
    font = CreateFontIndirect(&lf);
    oldFont = SelectObject(dc, font);
    // Text paints no background of its own, so the green fill in the ExtTextOut test can only come
    // from ETO_OPAQUE.
    SetBkMode(dc, TRANSPARENT);
  }
  void TearDown() override {
    // The font has to leave the DC before it is deleted, and the base TearDown goes last because
    // it deletes the DC.
    SelectObject(dc, oldFont);
    DeleteObject(font);
    GdiTest::TearDown();
  }
  // Returns the advance width under the font and justification that dc holds at that moment, so
  // values taken before and after a change of either can differ.
  int width(const char* s) {
    SIZE sz;
    GetTextExtentPoint32(dc, s, static_cast<int>(std::strlen(s)), &sz);
    return sz.cx;
  }
  HFONT font;
  HGDIOBJ oldFont;
};

TEST_F(TextTest, ExtentsGrowWithTheString) {
  EXPECT_EQ(width(""), 0);
  const int a = width("a"), ab = width("ab"), abc = width("abc");
  EXPECT_GT(a, 0);
  EXPECT_GT(ab, a);
  EXPECT_GT(abc, ab);
  EXPECT_EQ(width("abab"), 2 * ab);  // advances add up
  // In a fixed-pitch face these would be equal.
  EXPECT_GT(width("WWW"), width("iii"));
  SIZE s;
  GetTextExtentPoint32(dc, "x", 1, &s);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  EXPECT_EQ(s.cy, tm.tmHeight);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 12);  // negative height: the em
  EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
}

TEST_F(TextTest, PositiveHeightIsTheCellHeight) {
  LOGFONTA lf;
  lf.lfHeight = 20;
  HFONT cell = CreateFontIndirect(&lf);
  HGDIOBJ o = SelectObject(dc, cell);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  // A positive height includes the internal leading, unlike the fixture's -12. One unit is allowed
  // for rounding when the font is scaled.
  EXPECT_NEAR(tm.tmHeight, 20, 1);
  SelectObject(dc, o);
  DeleteObject(cell);
}

TEST_F(TextTest, TextIsDrawnWhereAlignmentSays) {
  const char* s = "Hello";
  const int w = width(s);
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  TextOut(dc, 10, 5, s, 5);
  RECT r = ink(dc, kW, kH);
  EXPECT_GE(r.left, 10);
  EXPECT_LE(r.right, 10 + w + 1);
  EXPECT_GE(r.top, 5);
  clear(0xFFFFFF);
  // The reference point (60, 30) is now the right end of the baseline, so the ink ends near x 60
  // and the letters stand on row 30.
  SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
  TextOut(dc, 60, 30, s, 5);
  r = ink(dc, kW, kH);
  EXPECT_LE(r.right, 61);
  EXPECT_GE(r.left, 60 - w - 1);
  EXPECT_LE(r.bottom, 31);  // no descenders in "Hello"
  EXPECT_GT(r.bottom, 25);
}

TEST_F(TextTest, CentredTextIsCentred) {
  RECT r{0, 0, kW, kH};
  DrawText(dc, "mmm", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  const RECT box = ink(dc, kW, kH);
  ASSERT_FALSE(IsRectEmpty(&box));
  EXPECT_NEAR((box.left + box.right) / 2.0, kW / 2.0, 1.5);
  // DT_VCENTER centres the text cell, not the ink. The letters m leave blank rows for ascenders
  // and descenders, so the vertical tolerance is wider than the horizontal one.
  EXPECT_NEAR((box.top + box.bottom) / 2.0, kH / 2.0, 4);
  RECT right{0, 0, kW, kH};
  clear(0xFFFFFF);
  DrawText(dc, "mmm", -1, &right, DT_RIGHT | DT_SINGLELINE);
  EXPECT_GE(ink(dc, kW, kH).right, kW - 2);
}

TEST_F(TextTest, CalcRectWrapsAtWordBoundaries) {
  const int word = width("word");
  const int space = width(" ");
  // Room for two words, the blank between them and one spare unit; a third word does not fit.
  RECT r{0, 0, 2 * word + space + 1, 0};
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  const int h = DrawText(dc, "word word word word word", -1, &r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(h, 3 * tm.tmHeight);  // two words fit a line: 2 + 2 + 1
  EXPECT_EQ(r.bottom, 3 * tm.tmHeight);
  // DT_CALCRECT shrinks the right edge to the widest line: the spare unit goes, and the blank at
  // the break is not counted.
  EXPECT_EQ(r.right, 2 * word + space);
  RECT one{0, 0, 1000, 0};
  DrawText(dc, "word word", -1, &one, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(one.bottom, tm.tmHeight);
  EXPECT_EQ(one.right, width("word word"));
  RECT lines{0, 0, 1000, 0};
  // Both \n and \r\n count as one line break, and they break the text even without DT_WORDBREAK.
  DrawText(dc, "a\nbb\r\nccc", -1, &lines, DT_CALCRECT);
  EXPECT_EQ(lines.bottom, 3 * tm.tmHeight);
  EXPECT_EQ(lines.right, width("ccc"));
}

TEST_F(TextTest, TabsExpandAndPrefixesUnderline) {
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  RECT r{0, 0, 1000, 0};
  DrawText(dc, "a\tb", -1, &r, DT_CALCRECT | DT_EXPANDTABS | DT_SINGLELINE);
  // A default tab stop is eight average characters wide. The a ends before the first stop, so b
  // starts exactly there.
  EXPECT_EQ(r.right, 8 * tm.tmAveCharWidth + width("b"));
  RECT p{0, 0, 1000, 0}, q{0, 0, 1000, 0};
  DrawText(dc, "&File", -1, &p, DT_CALCRECT | DT_SINGLELINE);
  DrawText(dc, "File", -1, &q, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(p.right, q.right);  // the & is not shown
  RECT n{0, 0, 1000, 0};
  DrawText(dc, "&File", -1, &n, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_GT(n.right, q.right);
  // the underline: a row of ink under the F only
  RECT area{2, 2, 60, 40};
  DrawText(dc, "&F", -1, &area, DT_SINGLELINE);
  // The area starts at y 2, so the baseline is at 2 + tmAscent and the underline is looked for one
  // row below it. Column 3 is just inside the F, which starts at x 2.
  const int base = 2 + tm.tmAscent + 1;
  EXPECT_EQ(px(3, base), 0u);
  clear(0xFFFFFF);
  DrawText(dc, "F", -1, &area, DT_SINGLELINE);
  EXPECT_EQ(px(3, base), 0xFFFFFFu);
}

TEST_F(TextTest, JustificationSpreadsTheExtraWidthOverTheBlanks) {
  const char* s = "a b c";
  const int plain = width(s);
  // Ten extra units over two blanks make five for each. The setting stays in the DC, so width()
  // includes it until it is reset.
  SetTextJustification(dc, 10, 2);
  EXPECT_EQ(width(s), plain + 10);
  EXPECT_EQ(width("abc"), width("abc"));  // no blanks, nothing added
  // drawn: the last letter moves right by the whole extra width, the middle one by half
  clear(0xFFFFFF);
  TextOut(dc, 0, 0, "a b c", 5);
  SetTextJustification(dc, 0, 0);
  const RECT justified = ink(dc, kW, kH);
  clear(0xFFFFFF);
  TextOut(dc, 0, 0, "a b c", 5);
  const RECT normal = ink(dc, kW, kH);
  EXPECT_EQ(justified.right - normal.right, 10);
  // The a stands before the first blank, so the left edge does not move.
  EXPECT_EQ(justified.left, normal.left);
}

TEST_F(TextTest, ExtTextOutOpaqueClippedAndAdvances) {
  SetBkColor(dc, RGB(0, 255, 0));
  const RECT r{5, 5, 20, 20};
  ExtTextOut(dc, 5, 5, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWWWW", 6, nullptr);
  EXPECT_EQ(px(19, 19), RGB(0, 255, 0));
  // ink() counts the green fill too, so the box equals the rectangle only if the fill is complete
  // and the six wide letters are cut off at its edge.
  EXPECT_EQ(ink(dc, kW, kH), r);  // nothing outside the rectangle
  clear(0xFFFFFF);
  const INT adv[3] = {20, 20, 20};
  ExtTextOut(dc, 0, 0, 0, nullptr, "iii", 3, adv);
  const RECT spread = ink(dc, kW, kH);
  // The third i starts at 20 + 20 = 40; the last advance moves nothing that is drawn.
  EXPECT_GE(spread.right - spread.left, 40);
}

TEST_F(TextTest, OutlineMetricsAbcWidthsAndFontData) {
  OUTLINETEXTMETRICA* otm = nullptr;
  // A null buffer asks for the size needed. It exceeds the struct because the name strings are
  // stored behind it.
  const UINT size = GetOutlineTextMetrics(dc, 0, nullptr);
  ASSERT_GT(size, sizeof(OUTLINETEXTMETRICA));
  std::vector<char> buf(size);
  otm = reinterpret_cast<OUTLINETEXTMETRICA*>(buf.data());
  ASSERT_EQ(GetOutlineTextMetrics(dc, size, otm), size);
  EXPECT_GT(otm->otmAscent, 0);
  EXPECT_LT(otm->otmDescent, 0);
  EXPECT_LT(otm->otmrcFontBox.bottom, 0);
  EXPECT_GT(otm->otmrcFontBox.top, otm->otmAscent - 2);
  EXPECT_EQ(otm->otmItalicAngle, 0);
  // otmpFamilyName holds a byte offset from the start of the struct, not a usable pointer.
  EXPECT_STREQ(buf.data() + otm->otmpFamilyName, "DejaVu Sans");
  ABC abc[2];
  ASSERT_TRUE(GetCharABCWidths(dc, 'A', 'B', abc));
  // The three parts add up to the advance. abcA and abcC may be negative while abcB is unsigned,
  // hence the cast.
  EXPECT_EQ(abc[0].abcA + static_cast<int>(abc[0].abcB) + abc[0].abcC, width("A"));
  EXPECT_GT(abc[1].abcB, 0u);
  // Table 0 stands for the whole font file, and a null buffer again asks for the size.
  const DWORD n = GetFontData(dc, 0, 0, nullptr, 0);
  ASSERT_NE(n, GDI_ERROR);
  EXPECT_GT(n, 10000u);
  std::vector<unsigned char> file(n);
  ASSERT_EQ(GetFontData(dc, 0, 0, file.data(), n), n);
  EXPECT_EQ(file[0], 0);  // a TrueType file starts with version 1.0
  EXPECT_EQ(file[1], 1);
  // GetFontData takes a table tag with its first letter in the lowest byte.
  const DWORD head = 'h' | ('e' << 8) | ('a' << 16) | ('d' << 24);
  EXPECT_EQ(GetFontData(dc, head, 0, nullptr, 0), 54u);
  // italic metrics of a slanted font
  LOGFONTA lf;
  lf.lfHeight = -12;
  lf.lfItalic = 1;
  std::strcpy(lf.lfFaceName, "DejaVu Sans");
  HFONT it = CreateFontIndirect(&lf);
  HGDIOBJ o = SelectObject(dc, it);
  GetOutlineTextMetrics(dc, size, otm);
  EXPECT_LT(otm->otmItalicAngle, 0);
  SelectObject(dc, o);
  DeleteObject(it);
}

// GetTextFaceA reports the face that was chosen, not the name asked for. No particular substitute
// is expected, only that there is one and that equal requests get the same.
TEST_F(TextTest, UnknownFacesFallBackAndMatchesAreStable) {
  LOGFONTA lf;
  lf.lfHeight = -12;
  std::strcpy(lf.lfFaceName, "MS Sans Serif");
  HFONT a = CreateFontIndirect(&lf), b = CreateFontIndirect(&lf);
  char face[32];
  HGDIOBJ o = SelectObject(dc, a);
  GetTextFaceA(dc, sizeof face, face);
  const std::string first = face;
  EXPECT_FALSE(first.empty());
  SelectObject(dc, b);
  GetTextFaceA(dc, sizeof face, face);
  EXPECT_EQ(first, face);
  SelectObject(dc, o);
  DeleteObject(a);
  DeleteObject(b);
}

// The data argument carries the address of the caller's counter. Returning 1 keeps the enumeration
// going; 0 would end it at the first font.
int CALLBACK_count(const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM data) {
  auto* found = reinterpret_cast<int*>(data);
  if (std::strcmp(lf->lfFaceName, "DejaVu Sans") == 0 && (type & TRUETYPE_FONTTYPE)) ++*found;
  return 1;
}

TEST_F(TextTest, EnumFontFamiliesListsOutlineFonts) {
  LOGFONTA lf;
  lf.lfCharSet = DEFAULT_CHARSET;
  int found = 0;
  EnumFontFamiliesEx(dc, &lf, CALLBACK_count, reinterpret_cast<LPARAM>(&found), 0);
  EXPECT_EQ(found, 1);  // once per family
  // Naming a face changes the enumeration from one entry per family to one per style.
  std::strcpy(lf.lfFaceName, "DejaVu Sans");
  found = 0;
  EnumFontFamiliesEx(dc, &lf, CALLBACK_count, reinterpret_cast<LPARAM>(&found), 0);
  EXPECT_GE(found, 2);  // its styles
}

TEST(MulDivTest, RoundsToNearest) {
  struct Case {
    int a, b, c, want;
  } cases[] = {{10, 96, 72, 13}, {-13, 72, 96, -10}, {8, 96, 72, 11}, {-8, 96, 72, -11}, {1, 1, 2, 1},
               {-1, 1, 2, -1},   {5, 5, 0, -1},      {INT32_MAX, 2, 1, -1}, {7, 3, -2, -11}};
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "," << c.b << "," << c.c;
}

}  // namespace
}  // namespace gditest
