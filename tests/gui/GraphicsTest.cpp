// Fonts, brushes and pens with their shared handles; pictures from files and resources and
// how they are drawn (the mask colour, the greyed look, icons).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "gui/base/Binding.h"
#include "gui/graphics/Brush.h"
#include "gui/graphics/Font.h"
#include "gui/graphics/Pictures.h"
#include "tests/gui/GuiFixture.h"
#include "win/Bitmaps.h"
#include "win/Gdi.h"
#include "win/PictureEncode.h"
#include "win/SystemMetrics.h"
#include "vm/Calls.h"
#include "vm/Native.h"
#include "vm/SymbolTable.h"

namespace xb::gui::testing {
namespace {

// Exercises the graphics objects directly in C++: fonts, brushes and pens are compared by the
// handles they share, pictures are loaded from files the test encodes itself and drawn into a
// memory canvas whose pixels are read back. Make creates an object that the test must release with
// FreeNative, and Write stores a file that TearDown deletes. File pixels are 0xRRGGBB while canvas
// and object colours are COLORREF (0xBBGGRR), so red and blue trade places between them.
class GraphicsTest : public GuiTest {
 protected:
  void SetUp() override {
    // The program does nothing; it is there because the native objects and the application's
    // default font need a started run time.
    Start("PROCEDURE Main\nRETURN\n");
    char pattern[] = "/tmp/xb_gui_XXXXXX";
    dir_ = mkdtemp(pattern);
  }
  void TearDown() override {
    // Each file written through Write is removed first, since rmdir fails on a folder that is not
    // empty.
    for (const std::string& f : files_) unlink(f.c_str());
    rmdir(dir_.c_str());
    GuiTest::TearDown();
  }
  // Allocates and then initialises; the object is not usable between the two steps. Nothing here
  // frees it, so each caller pairs it with FreeNative.
  template <class T>
  T* Make() {
    T* o = NewNative<T>();
    InitNative(o, nullptr);
    return o;
  }
  std::string Write(const char* name, const std::vector<uint8_t>& bytes) {
    const std::string path = dir_ + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    // Recording the path is what gets the file deleted; a file made in the folder by other means
    // would keep the folder from being removed.
    files_.push_back(path);
    return path;
  }

  std::string dir_;
  std::vector<std::string> files_;
};

// A picture of w x h filled with `colour` (0xRRGGBB) with one pixel of `spot` at (1, 1).
win::Image Picture(int w, int h, uint32_t colour, uint32_t spot) {
  win::Image image;
  win::AllocateImage(image, w, h, {});
  // The top byte is set to make each pixel opaque, as the callers pass only the three colour
  // bytes.
  for (uint32_t& p : image.pixels) p = 0xFF000000 | colour;
  // Needs a picture of at least 2 x 2. The single odd pixel shows where the image was placed and
  // which colours were drawn.
  image.pixels[image.indexOf(1, 1)] = 0xFF000000 | spot;
  return image;
}

// A 32-bit memory DC of w x h filled with `colour` (COLORREF), for drawing into.
struct Canvas {
  win::HDC dc;
  win::HBITMAP bitmap;
  // The bitmap the DC had at first, kept so that it can be selected back before the DC is
  // destroyed.
  win::HGDIOBJ old;
  Canvas(int w, int h, win::COLORREF colour) {
    win::HDC screen = win::CreateCompatibleDC(win::HDC{});
    // The depth is given outright: a new memory DC holds a monochrome bitmap, so one made
    // compatible with it would lose the colours.
    bitmap = win::CreateBitmap(w, h, 1, 32, nullptr);
    dc = screen;
    old = win::SelectObject(dc, bitmap);
    const win::RECT r{0, 0, w, h};
    win::HBRUSH b = win::CreateSolidBrush(colour);
    win::FillRect(dc, &r, b);
    // The fill is done, so the brush can go at once; it was never selected into the DC.
    win::DeleteObject(b);
  }
  ~Canvas() {
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    win::SelectObject(dc, old);
    win::DeleteObject(bitmap);
    win::DeleteDC(dc);
  }
  win::COLORREF At(int x, int y) const { return win::GetPixel(dc, x, y); }
};

TEST_F(GraphicsTest, FontsOfTheSameAttributesShareOneHandle) {
  TFont* a = Make<TFont>();
  TFont* b = Make<TFont>();
  // Counted after both fonts exist and before their names change, so the difference of 1 is the
  // entry they come to share.
  const int before = SharedFontCount();
  a->SetName("Arial");
  b->SetName("ARIAL");
  EXPECT_EQ(a->Handle(), b->Handle()) << "face names compare without case";
  EXPECT_EQ(SharedFontCount(), before + 1) << "one entry for both";
  const win::HFONT shared = b->Handle();
  // Changing an attribute moves this font to another handle and must not alter the shared one,
  // which the second font still uses.
  a->SetBold(true);
  EXPECT_NE(a->Handle(), shared);
  EXPECT_EQ(b->Handle(), shared) << "the other font keeps its handle";
  const win::HFONT bold = a->Handle();
  // Colour is applied when text is drawn and is no part of a GDI font, so a change must not make a
  // new handle.
  a->SetColor(0x0000FF);
  EXPECT_EQ(a->Handle(), bold) << "the colour is not part of the handle";
  FreeNative(a);
  FreeNative(b);
}

TEST_F(GraphicsTest, SizeAndHeightConvertAtThePixelsPerInch) {
  TFont* f = Make<TFont>();
  ASSERT_EQ(f->pixelsPerInch, 96);
  f->SetSize(10);
  // 10 points at 96 pixels per inch are 10 * 96 / 72 = 13.3, rounded to 13; negative means
  // character height rather than cell height. Back again, 13 * 72 / 96 = 9.75 rounds to 10.
  EXPECT_EQ(f->attributes.height, -13);
  EXPECT_EQ(f->Size(), 10);
  f->SetHeight(-16);
  // 16 * 72 / 96 is exactly 12.
  EXPECT_EQ(f->Size(), 12);
  FreeNative(f);
}

TEST_F(GraphicsTest, NewFontsCopyTheApplicationsDefaultFont) {
  TFont* f = Make<TFont>();
  EXPECT_EQ(f->name.view(), "MS Sans Serif");
  EXPECT_EQ(f->attributes.height, -11);
  // -9 is ~8, the complement form of system colour 8 (window text), as with the brush colour ~5
  // further down.
  EXPECT_EQ(f->attributes.color, -9);
  EXPECT_EQ(f->attributes.charSet, 1);
  EXPECT_TRUE(f->SameAs(*Application()->defaultFont));
  EXPECT_EQ(f->Handle(), Application()->defaultFont->Handle());
  FreeNative(f);
}

TEST_F(GraphicsTest, BrushStylesSolidHollowAndHatched) {
  TBrush* solid = Make<TBrush>();
  TBrush* hollow = Make<TBrush>();
  TBrush* cross = Make<TBrush>();
  solid->SetColor(0x0000FF);
  // Style 1 is the clear brush and 6 the cross hatch. The clear one is used first, while the
  // canvas is still plain green, so any drawing by it would show.
  hollow->SetStyle(1);
  cross->SetColor(0);
  cross->SetStyle(6);
  Canvas canvas(16, 16, 0x00FF00);
  const win::RECT all{0, 0, 16, 16};
  win::FillRect(canvas.dc, &all, hollow->Handle());
  EXPECT_EQ(canvas.At(5, 5), 0x00FF00u) << "a clear brush draws nothing";
  // With an opaque background the gaps of the hatch would be filled with the background colour;
  // transparent leaves the green between the lines.
  win::SetBkMode(canvas.dc, win::TRANSPARENT);
  win::FillRect(canvas.dc, &all, cross->Handle());
  int black = 0;
  // Counts along a row as wide as the canvas, so the test does not depend on which columns the
  // hatch lines fall on.
  for (int x = 0; x < 16; ++x) black += canvas.At(x, 7) == 0;
  EXPECT_GT(black, 0);
  EXPECT_LT(black, 16) << "a cross hatch leaves gaps";
  win::FillRect(canvas.dc, &all, solid->Handle());
  EXPECT_EQ(canvas.At(3, 3), 0x0000FFu);
  FreeNative(solid);
  FreeNative(hollow);
  FreeNative(cross);
}

TEST_F(GraphicsTest, SystemColoursResolveWhenTheHandleIsMade) {
  TBrush* b = Make<TBrush>();
  // ~5 is -6; a negative value marks a system colour index instead of a colour. The canvas starts
  // in an unrelated colour, so a fill that did nothing would fail the check.
  b->SetColor(~5);  // system colour 5, the window background
  Canvas canvas(4, 4, 0x123456);
  const win::RECT all{0, 0, 4, 4};
  win::FillRect(canvas.dc, &all, b->Handle());
  EXPECT_EQ(canvas.At(1, 1), win::GetSysColor(win::COLOR_WINDOW));
  TPen* p1 = Make<TPen>();
  TPen* p2 = Make<TPen>();
  // Two new pens have equal attributes and so one handle; a width of 3 separates them.
  EXPECT_EQ(p1->Handle(), p2->Handle());
  p2->SetWidth(3);
  EXPECT_NE(p1->Handle(), p2->Handle());
  FreeNative(b);
  FreeNative(p1);
  FreeNative(p2);
}

TEST_F(GraphicsTest, LoadingABitmapIntoAPictureShowingAnIconSwitchesTheKind) {
  const std::string ico = Write("a.ico", win::EncodeIconFile({{Picture(32, 32, 0xFF0000, 0), 32, false}}));
  const std::string bmp = Write("b.bmp", win::EncodeBmp(Picture(16, 16, 0x00FF00, 0)));
  TPicture* p = Make<TPicture>();
  // Loading through a member makes its kind the active one, so the picture changes to 'I' without
  // being told.
  p->icon->LoadFromFile(ico);
  EXPECT_EQ(p->kind, 'I');
  EXPECT_TRUE(p->icon->HasContent());
  // The picture shows one kind at a time: this load makes the bitmap active and empties the icon.
  p->bitmap->LoadFromFile(bmp);
  EXPECT_EQ(p->kind, 'B');
  EXPECT_FALSE(p->icon->HasContent()) << "the other kinds are emptied";
  EXPECT_EQ(p->Size().cx, 16);
  EXPECT_EQ(p->bitmap->fileName.view(), bmp);
  FreeNative(p);
}

TEST_F(GraphicsTest, ClearEmptiesTheActiveKindAndKeepsIt) {
  const std::string gif = Write("c.bmp", win::EncodeBmp(Picture(8, 8, 0x0000FF, 0)));
  TPicture* p = Make<TPicture>();
  // The kind follows the member that loads, not the file's content: BMP data loaded through the
  // JPEG member still gives 'J'.
  p->jpeg->LoadFromFile(gif);  // the picture loader decodes BMP too
  ASSERT_EQ(p->kind, 'J');
  ASSERT_TRUE(p->jpeg->HasContent());
  p->Clear();
  EXPECT_EQ(p->kind, 'J');
  EXPECT_FALSE(p->HasContent());
  EXPECT_EQ(p->jpeg->width, 0);
  FreeNative(p);
}

TEST_F(GraphicsTest, AnIconFileYieldsItsImageOfTheSystemIconSize) {
  // The smaller image comes first, so simply taking the first entry would give 16 and fail the
  // check.
  const std::string ico = Write("two.ico", win::EncodeIconFile({{Picture(16, 16, 0xFF0000, 0), 32, false},
                                                               {Picture(32, 32, 0x0000FF, 0), 32, false}}));
  TIcon* icon = Make<TIcon>();
  icon->LoadFromFile(ico);
  ASSERT_TRUE(icon->HasContent());
  win::ICONINFO info;
  ASSERT_TRUE(win::GetIconInfo(icon->icon, &info));
  win::BITMAP bm;
  win::GetObjectA(info.hbmColor, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 32);
  // GetIconInfo hands out copies of both bitmaps, which the caller must delete; the icon itself
  // stays with its owner.
  win::DeleteObject(info.hbmColor);
  win::DeleteObject(info.hbmMask);
  FreeNative(icon);
}

TEST_F(GraphicsTest, BrokenOrMissingFilesLeaveThePictureEmpty) {
  const std::string junk = Write("junk.bmp", {'B', 'M', 1, 2, 3});
  TBitmap* b = Make<TBitmap>();
  // Three ways to fail on one object: a file cut off inside its header, a path that does not exist
  // and an empty name. Each must leave content and width empty.
  for (const std::string& f : {junk, dir_ + "/missing.bmp", std::string()}) {
    b->LoadFromFile(f);
    EXPECT_FALSE(b->HasContent()) << f;
    EXPECT_EQ(b->width, 0);
  }
  b->SetName("NO_SUCH_RESOURCE");
  EXPECT_FALSE(b->HasContent());
  TIcon* i = Make<TIcon>();
  i->LoadFromFile(junk);
  EXPECT_FALSE(i->HasContent());
  FreeNative(b);
  FreeNative(i);
}

TEST_F(GraphicsTest, PalettesOnlyForPicturesOfManyColours) {
  win::Image many = Picture(20, 20, 0, 0), few = Picture(4, 4, 0, 0);
  // Gives the first 256 of the 400 pixels a grey of their own, from 0x000000 to 0xFFFFFF.
  for (int i = 0; i < 256; ++i) many.pixels[i] = 0xFF000000 | (i * 0x010101);
  const std::string eight = Write("eight.bmp", win::EncodeBmp(many, {8}));
  const std::string four = Write("four.bmp", win::EncodeBmp(few, {4}));
  TBitmap* b = Make<TBitmap>();
  b->LoadFromFile(eight);
  EXPECT_TRUE(b->palette);
  // Loads into the same object, so this also shows that the palette of the previous picture is
  // dropped.
  b->LoadFromFile(four);
  EXPECT_FALSE(b->palette);
  FreeNative(b);
}

TEST_F(GraphicsTest, TheMaskColourLetsTheDestinationShowThrough) {
  const std::string bmp = Write("m.bmp", win::EncodeBmp(Picture(6, 6, 0xFF00FF, 0x0000FF)));
  TPicture* p = Make<TPicture>();
  p->bitmap->LoadFromFile(bmp);
  // Magenta reads the same in both byte orders, so the file's 0xFF00FF and this COLORREF match.
  p->bitmap->maskColor = 0xFF00FF;  // magenta
  Canvas canvas(8, 8, 0x00FF00);
  // Drawn at (1, 1), so canvas (2, 2) is the odd pixel (1, 1) of the image and canvas (4, 4) is
  // image pixel (3, 3), plain magenta.
  p->Draw(canvas.dc, 1, 1, 6, 6, 0, false, false, false);
  EXPECT_EQ(canvas.At(4, 4), 0x00FF00u) << "magenta pixels are not drawn";
  EXPECT_EQ(canvas.At(2, 2), 0xFF0000u) << "the blue pixel (COLORREF) is";
  // 0 stands for no mask colour, not for black being transparent.
  p->bitmap->maskColor = 0;
  p->Draw(canvas.dc, 1, 1, 6, 6, 0, false, false, false);
  EXPECT_EQ(canvas.At(4, 4), 0xFF00FFu) << "without a mask colour everything is drawn";
  FreeNative(p);
}

TEST_F(GraphicsTest, ADisabledPictureIsEmbossedOverTheBackground) {
  const std::string bmp = Write("d.bmp", win::EncodeBmp(Picture(6, 6, 0x808080, 0x000000)));
  TPicture* p = Make<TPicture>();
  p->bitmap->LoadFromFile(bmp);
  p->bitmap->maskColor = 0x808080;
  Canvas canvas(8, 8, 0x00FF00);
  // The area is 8 x 8 but the image is 6 x 6 and is not stretched, so (7, 7) keeps the canvas
  // green. Grey is masked out and the black pixel at (1, 1) is the only ink, drawn once in shadow
  // and once in highlight at (2, 2).
  p->Draw(canvas.dc, 0, 0, 8, 8, 0xC0C0C0, true, false, false);
  EXPECT_EQ(canvas.At(1, 1), win::GetSysColor(win::COLOR_BTNSHADOW)) << "ink in the shadow colour";
  EXPECT_EQ(canvas.At(2, 2), win::GetSysColor(win::COLOR_BTNHIGHLIGHT)) << "its highlight one pixel lower right";
  EXPECT_EQ(canvas.At(4, 4), 0xC0C0C0u) << "the rest is the background";
  EXPECT_EQ(canvas.At(7, 7), 0x00FF00u) << "outside the image nothing is drawn";
  FreeNative(p);
}

TEST_F(GraphicsTest, IconSizeIsAlways32) {
  TIcon* icon = Make<TIcon>();
  const Item self = icon->Self();
  // A message sent by hand: first the symbol, then the receiver, then DoSend with the number of
  // arguments, here 0. The answer is left in the return item.
  PushSymbol(SymbolFind("WIDTH"));
  *PushSlot() = self;
  DoSend(0);
  // No icon has been loaded, so the 32 does not come from an image.
  EXPECT_EQ(Number(ReturnItem()), 32);
  FreeNative(icon);
}

}  // namespace
}  // namespace xb::gui::testing
