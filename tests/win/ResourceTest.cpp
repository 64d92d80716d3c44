// Resources and system pictures: the sample application's resources as compiled in, lookup by
// name and number, sharing, files through LoadImage, the system icons, cursors and bitmaps,
// and the picture loader.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "PictureFixtures.h"
#include "app/resources/SampleResources.h"
#include "win/ImageHandles.h"
#include "win/PictureDecode.h"
#include "win/PictureEncode.h"
#include "win/Windows.h"

namespace pictest {
namespace {

using namespace win;

// Follows pictures from encoded bytes to pixels. Bytes come from compiled-in entries, from
// encoders whose output is registered or written to a file, or from the system's own set; the load
// calls turn them into handles, and the fixture's static helpers look behind a handle for its
// size, mask and colours. The backend has to be selected before a test loads anything and is shut
// down after it. Pixels read from images are 0xRRGGBB, while the GDI calls use COLORREF with red
// in the lowest byte, so PixelFromColorRef stands between the two where they are compared.
class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override { SelectBackend(BackendKind::Headless); }
  void TearDown() override { ShutdownPlatform(); }

  static SIZE iconSize(HICON h) {
    // A handle that is no longer alive gives an empty size and not a crash.
    const IconImage* img = IconImageOf(h);
    return img && img->color ? SIZE{img->color->width(), img->color->height()} : SIZE{};
  }
  // A white mask pixel lets the background through. The handle must be alive, since the image is
  // used without a check; so is it in colourAt.
  static bool transparentAt(HICON h, int x, int y) { return IconImageOf(h)->mask->pixel(x, y) == 0xFFFFFF; }
  static uint32_t colourAt(HICON h, int x, int y) { return IconImageOf(h)->color->pixel(x, y) & 0xFFFFFF; }
  static HBITMAP asBitmap(HANDLE h) { return HBITMAP(h.value()); }
  static SIZE bitmapSize(HBITMAP h) {
    BITMAP bm;
    // GetObject answers 0 for a handle that is no bitmap. The empty size returned then is how a
    // test sees that a bitmap is gone.
    return GetObject(h, sizeof bm, &bm) ? SIZE{bm.bmWidth, bm.bmHeight} : SIZE{};
  }
  // The pixels of a colour bitmap, read back through GetBitmapBits.
  static Image bitmapPixels(HBITMAP h) {
    BITMAP bm;
    Image img;
    // Only 32-bit bitmaps are read, because each pixel is copied straight into one uint32_t.
    // Anything else gives an empty image.
    if (!GetObject(h, sizeof bm, &bm) || bm.bmBitsPixel != 32 || !AllocateImage(img, bm.bmWidth, bm.bmHeight, {}))
      return Image{};
    // The length is in bytes: a 5 by 3 bitmap needs 15 * 4 = 60.
    GetBitmapBits(h, static_cast<LONG>(img.pixels.size() * 4), img.pixels.data());
    // The top byte is not part of the colour, so it is cleared to let tests compare with plain
    // 0xRRGGBB numbers.
    for (uint32_t& p : img.pixels) p &= 0xFFFFFF;
    return img;
  }
  static HICON asIcon(HANDLE h) { return HICON(h.value()); }
};

// A file that can't be opened gives an empty vector, which then differs from the expected bytes.
// The stream iterator reads raw bytes and skips no white space.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The stream closes on return, so a load that follows sees the whole file.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// ---- The sample application's resources ----

TEST(SampleResourcesTest, CommittedFilesAreWhatTheGeneratorDraws) {
  // Compares byte for byte, so a change to the generator has to come with newly written files.
  for (const xb::sample::ResourceFile& f : xb::sample::SampleResourceFiles())
    EXPECT_EQ(ReadFile(std::string(XB_SAMPLE_RESOURCES) + "/" + f.name), f.bytes)
        << f.name << " differs: run xb_make_sample_resources app/resources";
}

TEST_F(PictureTest, SampleResourcesAreCompiledIn) {
  const HINSTANCE self = GetModuleHandle(nullptr);
  ASSERT_TRUE(self);
  const HICON test = LoadIcon(self, "TEST");
  ASSERT_TRUE(test);
  EXPECT_EQ(iconSize(test), (SIZE{32, 32}));
  EXPECT_TRUE(transparentAt(test, 0, 0));
  EXPECT_EQ(colourAt(test, 6, 8), 0xFF0000u) << "the red band of the calendar";
  const ResourceEntry* entry = FindResourceEntry("TEST", ResourceKind::Icon);
  ASSERT_NE(entry, nullptr);
  // Decodes the stored bytes again, because the depth of the file can't be told from the loaded
  // icon.
  const DecodeResult decoded = DecodeIcon(Bytes(entry->data, entry->size));
  EXPECT_EQ(decoded.image.bitCount, 4) << "sixteen colours";

  EXPECT_TRUE(LoadIcon(self, "a")) << "names are found without regard to case";
  const HBITMAP cambiar = LoadBitmap(self, "CAMBIAR");
  ASSERT_TRUE(cambiar);
  EXPECT_EQ(bitmapSize(cambiar), (SIZE{15, 16}));
  EXPECT_EQ(bitmapPixels(cambiar).at(0, 0), 0x808000u) << "RGB(128, 128, 0): drawn transparent";
  const ResourceEntry* file = FindResourceEntry("CAMBIAR", ResourceKind::Bitmap);
  ASSERT_NE(file, nullptr);
  // As with the icon, the 24 bits belong to the stored file; the loaded bitmap was read above as
  // 32-bit.
  EXPECT_EQ(DecodeBmp(Bytes(file->data, file->size)).image.bitCount, 24);
  EXPECT_TRUE(DeleteGdiObject(cambiar));

  const HCURSOR hand = LoadCursor(self, "crHandPoint");
  ASSERT_TRUE(hand);
  // Cursors and icons share the IconImage type, and isIcon tells them apart.
  EXPECT_FALSE(IconImageOf(hand)->isIcon);
  EXPECT_EQ(IconImageOf(hand)->hotspot, (POINT{9, 1}));
  EXPECT_FALSE(transparentAt(hand, 9, 1)) << "the finger tip";
  // The name exists, but the lookup also compares the kind.
  EXPECT_FALSE(LoadCursor(self, "TEST")) << "an icon is no cursor";
}

TEST_F(PictureTest, SamplePicturesDrawThroughGdi) {
  const HINSTANCE self = GetModuleHandle(nullptr);
  const HDC dc = CreateCompatibleDC(HDC{});
  const HBITMAP target = CreateBitmap(48, 48, 1, 32, nullptr);
  const HGDIOBJ old = SelectObject(dc, target);
  const RECT all{0, 0, 48, 48};
  // The white ground lets the icon's transparent corner be told from a painted one.
  FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  ASSERT_TRUE(DrawIconEx(dc, 8, 8, LoadIcon(self, "TEST"), 0, 0, 0, HBRUSH{}, DI_NORMAL));
  // The icon is drawn at (8, 8), so its pixel (0, 0) lands there and its pixel (6, 8) at (14, 16).
  EXPECT_EQ(GetPixel(dc, 8, 8), RGB(255, 255, 255)) << "the icon's transparent corner";
  EXPECT_EQ(GetPixel(dc, 8 + 6, 8 + 8), RGB(255, 0, 0)) << "the calendar's band";
  const HDC source = CreateCompatibleDC(HDC{});
  const HBITMAP cambiar = LoadBitmap(self, "CAMBIAR");
  const HGDIOBJ oldSource = SelectObject(source, cambiar);
  // Covers x 0 to 14 and y 0 to 15, which includes (8, 8), so the icon's pixels have to be checked
  // before this.
  ASSERT_TRUE(BitBlt(dc, 0, 0, 15, 16, source, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(128, 128, 0));
  EXPECT_EQ(GetPixel(dc, 5, 4), RGB(0, 0, 0xC0)) << "the upper arrow";
  // The old objects go back in first, because a bitmap should not be deleted while a device
  // context has it selected.
  SelectObject(source, oldSource);
  SelectObject(dc, old);
  DeleteObject(cambiar);
  DeleteObject(target);
  DeleteDC(source);
  DeleteDC(dc);
}

// ---- Lookup, sharing, broken resources ----

class ProgramResourcesTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    // The large image is blue and the small one green, so a single pixel tells which of them a
    // load used.
    const Image big = MakeImage(32, 32, [](int, int) { return 0x0000FFu; });
    const Image small = MakeImage(16, 16, [](int, int) { return 0x00FF00u; });
    icon_ = EncodeIconFile({IconFileImage{big, 24}, IconFileImage{small, 24}});
    // The first column is light grey, RGB(192, 192, 192), and the rest dark blue; the colour flag
    // tests rely on that grey.
    bitmap_ = EncodeBmp(MakeImage(5, 3, [](int x, int) { return x == 0 ? 0xC0C0C0u : 0x123456u; }));
    entries_[0] = {ResourceKind::Icon, nullptr, 101, icon_.data(), icon_.size()};
    entries_[1] = {ResourceKind::Bitmap, nullptr, 7, bitmap_.data(), bitmap_.size()};
    // Both broken entries share a name and differ in kind. The icon holds a bitmap file, and the
    // bitmap holds the first 20 bytes of an icon file.
    entries_[2] = {ResourceKind::Icon, "BROKEN", 0, bitmap_.data(), bitmap_.size()};
    entries_[3] = {ResourceKind::Bitmap, "BROKEN", 0, icon_.data(), 20};
    // The entries point into icon_ and bitmap_, so these vectors must not change or go away while
    // the entries are registered.
    RegisterResources(entries_, 4);
  }
  void TearDown() override {
    // Takes the entries out while the arrays they point to still exist, and before the platform
    // shuts down.
    UnregisterResources(entries_);
    PictureTest::TearDown();
  }

  HINSTANCE self = GetModuleHandle(nullptr);
  std::vector<uint8_t> icon_, bitmap_;
  ResourceEntry entries_[4];
};

TEST_F(ProgramResourcesTest, FoundByNumberInEitherForm) {
  const HICON byNumber = LoadIcon(self, MAKEINTRESOURCE(101));
  ASSERT_TRUE(byNumber);
  // "#101" is the text form of number 101. The equal handle also shows that LoadIcon shares one
  // icon between calls.
  EXPECT_EQ(LoadIcon(self, "#101"), byNumber);
  EXPECT_EQ(colourAt(byNumber, 5, 5), 0x0000FFu) << "the 32 × 32 image";
  EXPECT_FALSE(LoadIcon(self, MAKEINTRESOURCE(102)));
  // One character that is no digit spoils the whole number; it must not be read as 1.
  EXPECT_FALSE(LoadIcon(self, "#1x1"));
  const HBITMAP bitmap = LoadBitmap(self, MAKEINTRESOURCE(7));
  EXPECT_EQ(bitmapSize(bitmap), (SIZE{5, 3}));
  DeleteGdiObject(bitmap);
  EXPECT_FALSE(LoadBitmap(self, MAKEINTRESOURCE(101))) << "101 is an icon";
  EXPECT_FALSE(LoadIcon(HINSTANCE{}, MAKEINTRESOURCE(101))) << "a null instance means the system's";
}

TEST_F(ProgramResourcesTest, SharedIconsSurviveDestroyIconOthersDoNot) {
  const HICON shared = LoadIcon(self, MAKEINTRESOURCE(101));
  EXPECT_TRUE(DestroyIcon(shared));
  EXPECT_TRUE(IconImageOf(shared)) << "still alive";
  EXPECT_EQ(LoadIcon(self, MAKEINTRESOURCE(101)), shared);
  // Without LR_SHARED, LoadImage makes a separate icon that belongs to the caller, so DestroyIcon
  // really ends it, unlike the shared one above.
  const HICON own = asIcon(LoadImage(self, MAKEINTRESOURCE(101), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
  ASSERT_TRUE(own);
  EXPECT_NE(own, shared);
  EXPECT_TRUE(DestroyIcon(own));
  EXPECT_FALSE(IconImageOf(own));
}

TEST_F(ProgramResourcesTest, SizesSelectOrScale) {
  // An image of exactly this size is in the file, so it is chosen and nothing is scaled.
  const HICON small = asIcon(LoadImage(self, MAKEINTRESOURCE(101), IMAGE_ICON, 16, 16, 0));
  EXPECT_EQ(iconSize(small), (SIZE{16, 16}));
  EXPECT_EQ(colourAt(small, 5, 5), 0x00FF00u) << "the 16 × 16 image";
  // No 24 by 24 image exists. The blue pixel shows that the larger image was scaled down, not the
  // green one up.
  const HICON scaled = asIcon(LoadImage(self, MAKEINTRESOURCE(101), IMAGE_ICON, 24, 24, 0));
  EXPECT_EQ(iconSize(scaled), (SIZE{24, 24}));
  EXPECT_EQ(colourAt(scaled, 5, 5), 0x0000FFu) << "scaled down from 32 × 32";
  const HICON first = asIcon(LoadImage(self, MAKEINTRESOURCE(101), IMAGE_ICON, 0, 0, 0));
  EXPECT_EQ(iconSize(first), (SIZE{32, 32})) << "no size: the first image's";
  const HBITMAP stretched = asBitmap(LoadImage(self, MAKEINTRESOURCE(7), IMAGE_BITMAP, 10, 6, 0));
  EXPECT_EQ(bitmapSize(stretched), (SIZE{10, 6}));
  for (HICON h : {small, scaled, first}) DestroyIcon(h);
  DeleteGdiObject(stretched);
}

TEST_F(ProgramResourcesTest, ColourFlagsOfBitmaps) {
  // LR_LOADTRANSPARENT takes the colour of the first pixel and replaces it wherever it occurs.
  // Looking at (0, 1) and not (0, 0) shows that the rest of the grey column changed too.
  const HBITMAP transparent = asBitmap(LoadImage(self, MAKEINTRESOURCE(7), IMAGE_BITMAP, 0, 0, LR_LOADTRANSPARENT));
  EXPECT_EQ(bitmapPixels(transparent).at(0, 1) & 0xFFFFFF, PixelFromColorRef(GetSysColor(COLOR_WINDOW)));
  // This flag maps fixed greys to the system's 3D colours; light grey becomes COLOR_3DFACE.
  const HBITMAP mapped = asBitmap(LoadImage(self, MAKEINTRESOURCE(7), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
  EXPECT_EQ(bitmapPixels(mapped).at(0, 1) & 0xFFFFFF, PixelFromColorRef(GetSysColor(COLOR_3DFACE)));
  // In two colours the light grey column turns white and the dark blue turns black.
  const HBITMAP mono = asBitmap(LoadImage(self, MAKEINTRESOURCE(7), IMAGE_BITMAP, 0, 0, LR_MONOCHROME));
  EXPECT_EQ(bitmapPixels(mono).at(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(bitmapPixels(mono).at(3, 0) & 0xFFFFFF, 0u);
  for (HBITMAP b : {transparent, mapped, mono}) DeleteGdiObject(b);
}

TEST_F(ProgramResourcesTest, BrokenResourcesLoadNothing) {
  EXPECT_FALSE(LoadIcon(self, "BROKEN"));
  EXPECT_FALSE(LoadBitmap(self, "BROKEN"));
}

TEST_F(PictureTest, FilesThroughLoadImage) {
  const std::string dir = ::testing::TempDir();
  const Image img = MakeImage(6, 4, [](int x, int y) { return PatternColour(x, y, 16); });
  Image cursorImage = img;
  // The hot spot matters only for the .cur file, which the second argument of EncodeIconFile,
  // true, asks for.
  cursorImage.hotspot = POINT{2, 3};
  const std::vector<uint8_t> bmp = EncodeBmp(img);
  WriteFile(dir + "/pic.bmp", bmp);
  WriteFile(dir + "/pic.ico", EncodeIconFile({IconFileImage{img, 24}}));
  WriteFile(dir + "/pic.cur", EncodeIconFile({IconFileImage{cursorImage, 24}}, true));
  // Cut off after 60 bytes, so the file starts like a bitmap but its data ends too soon.
  WriteFile(dir + "/broken.bmp", std::vector<uint8_t>(bmp.begin(), bmp.begin() + 60));

  const HBITMAP b = asBitmap(LoadImage(HINSTANCE{}, (dir + "/pic.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  EXPECT_EQ(bitmapSize(b), (SIZE{6, 4}));
  EXPECT_EQ(bitmapPixels(b).at(4, 2), img.at(4, 2) & 0xFFFFFF);
  const HICON i = asIcon(LoadImage(HINSTANCE{}, (dir + "/pic.ico").c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
  EXPECT_EQ(iconSize(i), (SIZE{6, 4}));
  const HICON c = asIcon(LoadImage(HINSTANCE{}, (dir + "/pic.cur").c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE));
  EXPECT_EQ(IconImageOf(c)->hotspot, (POINT{2, 3}));
  // Three ways to fail: a cut file, a file that is not there, and a bitmap asked for as an icon.
  // Each gives a null handle.
  EXPECT_FALSE(LoadImage(HINSTANCE{}, (dir + "/broken.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  EXPECT_FALSE(LoadImage(HINSTANCE{}, (dir + "/missing.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  EXPECT_FALSE(LoadImage(HINSTANCE{}, (dir + "/pic.bmp").c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
  DeleteGdiObject(b);
  DestroyIcon(i);
  DestroyCursor(c);
}

// ---- System pictures ----

struct SystemIconCase {
  WORD id;
  // The pixel to look at. The same icon may appear in several cases with different probes.
  POINT probe;
  uint32_t colour;  // expected near the probe
};

class SystemIconTest : public PictureTest, public ::testing::WithParamInterface<SystemIconCase> {};

TEST_P(SystemIconTest, ExistsAtTheSystemSize) {
  const SystemIconCase& c = GetParam();
  const HICON h = LoadIcon(HINSTANCE{}, MAKEINTRESOURCE(c.id));
  ASSERT_TRUE(h);
  // A second load gives the same handle, because system icons are shared.
  EXPECT_EQ(LoadIcon(HINSTANCE{}, MAKEINTRESOURCE(c.id)), h);
  EXPECT_EQ(IconImageOf(h)->systemId, c.id);
  EXPECT_EQ(iconSize(h), (SIZE{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)}));
  EXPECT_TRUE(transparentAt(h, 0, 31)) << "a corner shows the background";
  // Allows a distance of 40, so smoothed edges or slight shading near the probe don't fail the
  // test.
  EXPECT_LE(ColourDistance(colourAt(h, c.probe.x, c.probe.y), c.colour), 40);
  DestroyIcon(h);
  // The icon is still alive after DestroyIcon, since shared icons ignore it.
  EXPECT_TRUE(IconImageOf(h));
  // Sharing must take the size into account: the 32 by 32 icon loaded above may not be handed out
  // for a request of 16 by 16.
  const HICON small = asIcon(LoadImage(HINSTANCE{}, MAKEINTRESOURCE(c.id), IMAGE_ICON, 16, 16, LR_SHARED));
  EXPECT_EQ(iconSize(small), (SIZE{16, 16}));
}

INSTANTIATE_TEST_SUITE_P(Icons, SystemIconTest,
                         ::testing::Values(SystemIconCase{32512, {16, 7}, 0x000080},    // IDI_APPLICATION: title bar
                                           SystemIconCase{32513, {16, 16}, 0xFFFFFF},   // IDI_ERROR: the cross
                                           SystemIconCase{32513, {16, 5}, 0xE02020},    //   on red
                                           SystemIconCase{32514, {16, 24}, 0xFFFFFF},   // IDI_QUESTION: the dot
                                           SystemIconCase{32515, {16, 15}, 0x000000},   // IDI_WARNING: "!"
                                           SystemIconCase{32515, {9, 25}, 0xFFD800},    //   on yellow
                                           SystemIconCase{32516, {16, 8}, 0xFFFFFF}),   // IDI_INFORMATION: "i"
                         [](const auto& info) {
                           const SystemIconCase& c = info.param;
                           // The probe is part of the name because test names must differ: 32513
                           // occurs twice, as icon32513_at16x16 and icon32513_at16x5.
                           return "icon" + std::to_string(c.id) + "_at" + std::to_string(c.probe.x) + "x" +
                                  std::to_string(c.probe.y);
                         });

TEST_F(PictureTest, UnknownSystemPicturesAreNull) {
  EXPECT_FALSE(LoadIcon(HINSTANCE{}, MAKEINTRESOURCE(1)));
  EXPECT_FALSE(LoadCursor(HINSTANCE{}, MAKEINTRESOURCE(32647)));
  EXPECT_FALSE(LoadBitmap(HINSTANCE{}, MAKEINTRESOURCE(32758)));  // OBM_BTNCORNERS is not drawn
  // The program does have an icon "TEST", but a null instance searches only the system's pictures.
  EXPECT_FALSE(LoadIcon(HINSTANCE{}, "TEST")) << "system pictures have numbers";
}

struct CursorCase {
  WORD id;
  POINT hotspot;
};

class SystemCursorTest : public PictureTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(SystemCursorTest, ExistsWithItsHotSpot) {
  const CursorCase& c = GetParam();
  const HCURSOR h = LoadCursor(HINSTANCE{}, MAKEINTRESOURCE(c.id));
  ASSERT_TRUE(h);
  const IconImage* img = IconImageOf(h);
  EXPECT_FALSE(img->isIcon);
  EXPECT_EQ(iconSize(h), (SIZE{GetSystemMetrics(SM_CXCURSOR), GetSystemMetrics(SM_CYCURSOR)}));
  EXPECT_EQ(img->hotspot, c.hotspot);
  int opaque = 0, black = 0, white = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (!transparentAt(h, x, y)) {
        ++opaque;
        // Each comparison adds 0 or 1, so after the loops black and white together equal opaque
        // only if no third colour occurs.
        black += colourAt(h, x, y) == 0;
        white += colourAt(h, x, y) == 0xFFFFFF;
      }
  EXPECT_GT(opaque, 20);
  // Fewer than 512 of the 1024 pixels may be opaque.
  EXPECT_LT(opaque, 32 * 32 / 2) << "most of a cursor is transparent";
  EXPECT_EQ(black + white, opaque) << "two colours";
}

// The numbers skip 32647, which UnknownSystemPicturesAreNull expects to be missing.
INSTANTIATE_TEST_SUITE_P(Cursors, SystemCursorTest,
                         ::testing::Values(CursorCase{32512, {1, 1}}, CursorCase{32513, {15, 15}},
                                           CursorCase{32514, {15, 15}}, CursorCase{32515, {15, 15}},
                                           CursorCase{32516, {15, 1}}, CursorCase{32640, {15, 15}},
                                           CursorCase{32641, {15, 15}}, CursorCase{32642, {15, 15}},
                                           CursorCase{32643, {15, 15}}, CursorCase{32644, {15, 15}},
                                           CursorCase{32645, {15, 15}}, CursorCase{32646, {15, 15}},
                                           CursorCase{32648, {15, 15}}, CursorCase{32649, {9, 1}},
                                           CursorCase{32650, {1, 1}}, CursorCase{32651, {1, 1}}),
                         [](const auto& info) { return "cursor" + std::to_string(info.param.id); });

struct BitmapCase {
  WORD id;
  SIZE size;
};

class SystemBitmapTest : public PictureTest, public ::testing::WithParamInterface<BitmapCase> {};

TEST_P(SystemBitmapTest, ExistsWithItsSize) {
  const HBITMAP h = LoadBitmap(HINSTANCE{}, MAKEINTRESOURCE(GetParam().id));
  ASSERT_TRUE(h);
  EXPECT_EQ(bitmapSize(h), GetParam().size);
  EXPECT_TRUE(DeleteGdiObject(h));
}

// The check-box sheet is 52 by 39 because it holds four columns and three rows of 13 by 13 cells.
INSTANTIATE_TEST_SUITE_P(
    Bitmaps, SystemBitmapTest,
    ::testing::Values(BitmapCase{OBM_CHECKBOXES, {52, 39}}, BitmapCase{OBM_CHECK, {13, 13}},
                      BitmapCase{OBM_MNARROW, {13, 13}}, BitmapCase{OBM_COMBO, {16, 16}},
                      BitmapCase{OBM_UPARROW, {16, 16}}, BitmapCase{OBM_DNARROWD, {16, 16}},
                      BitmapCase{OBM_LFARROWI, {16, 16}}, BitmapCase{OBM_RGARROW, {16, 16}},
                      BitmapCase{OBM_CLOSE, {16, 14}}, BitmapCase{OBM_ZOOMD, {16, 14}},
                      BitmapCase{OBM_RESTORE, {16, 14}}, BitmapCase{OBM_SIZE, {16, 16}}),
    [](const auto& info) { return "bitmap" + std::to_string(info.param.id); });

// Dark pixels inside one 13 × 13 cell of the check-box sheet, away from its edge.
int MarkPixels(const Image& sheet, int col, int row) {
  // Looks at x and y from 3 to 9 in the cell, 49 pixels, so the frame around the box is not
  // counted. Only pure black counts; a grey mark gives 0.
  int n = 0;
  for (int y = 3; y < 10; ++y)
    for (int x = 3; x < 10; ++x) n += (sheet.at(13 * col + x, 13 * row + y) & 0xFFFFFF) == 0;
  return n;
}

TEST_F(PictureTest, CheckBoxSheetHasItsStates) {
  const HBITMAP h = LoadBitmap(HINSTANCE{}, MAKEINTRESOURCE(OBM_CHECKBOXES));
  const Image sheet = bitmapPixels(h);
  // Stops before the third row, whose disabled mark is grey and would not be counted. That row
  // gets its own pixel check below.
  for (int row = 0; row < 2; ++row) {
    EXPECT_EQ(MarkPixels(sheet, 0, row), 0) << "unchecked, row " << row;
    EXPECT_GT(MarkPixels(sheet, 1, row), 4) << "checked, row " << row;
    EXPECT_EQ(MarkPixels(sheet, 2, row), 0) << "pushed unchecked, row " << row;
    EXPECT_GT(MarkPixels(sheet, 3, row), 4) << "pushed checked, row " << row;
  }
  const uint32_t window = PixelFromColorRef(GetSysColor(COLOR_WINDOW));
  const uint32_t face = PixelFromColorRef(GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(sheet.at(4, 9) & 0xFFFFFF, window) << "a check box is white inside";
  // 26 is two cells of 13, so this is the same spot in the third column.
  EXPECT_EQ(sheet.at(26 + 4, 9) & 0xFFFFFF, face) << "pushed, grey";
  // Column 1, row 1, and the middle of the cell: pixel (19, 19) of the sheet.
  EXPECT_EQ(sheet.at(13 * 1 + 6, 13 + 6) & 0xFFFFFF, 0u) << "the dot of a checked radio button";
  EXPECT_NE(sheet.at(13 * 3 + 9, 26 + 5) & 0xFFFFFF, 0u) << "a disabled check is grey";
  DeleteGdiObject(h);
}

// ---- The picture loader ----

TEST_F(PictureTest, LoaderHandsOutABitmapAndItsSize) {
  const Image img = MakeImage(16, 8, [](int x, int) { return x < 8 ? 0xFF0000u : 0x0000FFu; });
  const std::vector<uint8_t> jpeg = EncodeJpeg(img);
  const HPICTURE p = OleLoadPicture(jpeg.data(), jpeg.size());
  ASSERT_TRUE(p);
  EXPECT_EQ(PictureType(p), PICTYPE_BITMAP);
  EXPECT_EQ(PictureSize(p), (SIZE{16, 8}));
  const HBITMAP b = PictureBitmap(p);
  EXPECT_EQ(bitmapSize(b), (SIZE{16, 8}));
  // JPEG loses detail, so the colour only has to be near. The probe lies well inside the red half,
  // away from the border at x = 8.
  EXPECT_LE(ColourDistance(bitmapPixels(b).at(2, 2), 0xFF0000), 24);
  EXPECT_FALSE(PictureIcon(p));
  EXPECT_TRUE(ReleasePicture(p));
  // Releasing the picture deletes its bitmap, so a handle taken from PictureBitmap is good only as
  // long as the picture is.
  EXPECT_EQ(bitmapSize(b), (SIZE{0, 0})) << "the picture owned its bitmap";
  EXPECT_FALSE(ReleasePicture(p)) << "stale";
  // A released picture answers with an empty size.
  EXPECT_EQ(PictureSize(p), (SIZE{0, 0}));
}

TEST_F(PictureTest, LoaderTakesEveryFormat) {
  const Image img = MakeImage(6, 5, [](int x, int y) { return PatternColour(x, y, 4); });
  // One frame of 6 * 5 = 30 pixels, all with palette index 1.
  const std::vector<uint8_t> gif = EncodeGif(6, 5, {0, 0x800000, 0x008000, 0x808000}, {GifFrame{0, 0, 6, 5, std::vector<uint8_t>(30, 1)}});
  // Both sizes are in the file, so the size check below shows which one the loader picks.
  const std::vector<uint8_t> ico = EncodeIconFile({IconFileImage{MakeImage(32, 32, [](int, int) { return 0u; }), 4},
                                                   IconFileImage{MakeImage(16, 16, [](int, int) { return 0u; }), 4}});
  for (const std::vector<uint8_t>& bytes : {gif, EncodeBmp(img), EncodePng(img)}) {
    const HPICTURE p = OleLoadPicture(bytes.data(), bytes.size());
    ASSERT_TRUE(p);
    EXPECT_EQ(PictureType(p), PICTYPE_BITMAP);
    EXPECT_EQ(PictureSize(p), (SIZE{6, 5}));
    ReleasePicture(p);
  }
  const HPICTURE icon = OleLoadPicture(ico.data(), ico.size());
  EXPECT_EQ(PictureType(icon), PICTYPE_ICON);
  EXPECT_EQ(PictureSize(icon), (SIZE{32, 32})) << "the system icon size";
  EXPECT_TRUE(IconImageOf(PictureIcon(icon)));
  EXPECT_TRUE(ReleasePicture(icon));
}

TEST_F(PictureTest, BrokenStreamsLoadNothingAndSayWhy) {
  std::vector<uint8_t> gif = EncodeGif(6, 5, {0, 0xFF}, {GifFrame{0, 0, 6, 5, std::vector<uint8_t>(30, 1)}});
  // Half of the stream keeps the GIF signature at the front, so the format is recognised and the
  // decoder fails later, with a message that names it.
  gif.resize(gif.size() / 2);
  const char* error = nullptr;
  EXPECT_FALSE(OleLoadPicture(gif.data(), gif.size(), &error));
  ASSERT_NE(error, nullptr);
  EXPECT_NE(std::string(error).find("GIF"), std::string::npos) << error;
  // A null pointer must be refused whatever length comes with it. With no bytes to recognise, the
  // message is the general one.
  EXPECT_FALSE(OleLoadPicture(nullptr, 100, &error));
  EXPECT_STREQ(error, "unknown picture format");
}

TEST_F(PictureTest, DeletingTheBitmapFirstIsAllowed) {
  const std::vector<uint8_t> bmp = EncodeBmp(MakeImage(2, 2, [](int, int) { return 0u; }));
  const HPICTURE p = OleLoadPicture(bmp.data(), bmp.size());
  // The program may delete the bitmap itself. The later release must cope with a handle that is
  // already gone and still report success.
  EXPECT_TRUE(DeleteGdiObject(PictureBitmap(p)));
  EXPECT_TRUE(ReleasePicture(p));
}

}  // namespace
}  // namespace pictest
