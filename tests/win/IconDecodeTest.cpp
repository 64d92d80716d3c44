// ICO and CUR files: which image a wish picks, the AND mask and alpha at every depth, PNG
// entries, the hot spot of cursors, and broken directories and images.
#include <gtest/gtest.h>

#include "PictureFixtures.h"
#include "win/PictureDecode.h"
#include "win/PictureEncode.h"

namespace pictest {
namespace {

using namespace win;

// Square gives this table to each depth other than 1, so 4-bit and 8-bit pictures start from the
// same sixteen entries.
std::vector<uint32_t> SixteenColours() {
  std::vector<uint32_t> t;
  for (int i = 0; i < 16; ++i) t.push_back(PatternColour(i, 0, 16));
  return t;
}

// A square of one colour whose top-left pixel is transparent; 32-bit pictures also carry
// alpha (0 there, half at (1, 0)).
IconFileImage Square(int size, uint32_t colour, int bitCount, bool png = false) {
  Image img = MakeImage(size, size, [&](int, int) { return colour; });
  // At one bit the table needs black as well as the colour, because pixel 0 is set to 0 below
  // while the other pixels keep the colour.
  img.colorTable = bitCount == 1 ? std::vector<uint32_t>{0, colour} : SixteenColours();
  // This must come before the write to mask[0]: the mask needs its element for each pixel by then.
  EnsureMask(img);
  img.mask[0] = 1;
  // A masked pixel that is not black would invert the background on an ICO's XOR step, so black
  // goes with the mask bit.
  img.pixels[0] = 0;
  if (bitCount == 32) {
    img.hasAlpha = true;
    // The colours passed in have an empty top byte, so the OR gives an alpha of exactly 0x80:
    // 0x123456 becomes 0x80123456.
    img.pixels[1] = 0x80000000u | colour;
  }
  return IconFileImage{img, bitCount, png};
}

// The four colours differ, so one pixel is enough to tell which image of the file was decoded.
constexpr uint32_t kA = 0x800000, kB = 0x008000, kC = 0x123456, kD = 0x0000FF;

// The order matters to the tests: a wish of 0 × 0 falls back on the size of the first entry, and a
// later test damages the 32-bit image by its index, 2. Two entries share 32 × 32 so that depth has
// to decide between them.
std::vector<uint8_t> FourImageIcon() {
  return EncodeIconFile({Square(16, kA, 4), Square(32, kB, 4), Square(32, kC, 32), Square(48, kD, 8)});
}

// The colour is needed beside the size because 32 × 32 occurs twice, as kB at 4 bits and as kC at
// 32.
struct WishCase {
  IconWish wish;
  int size;
  uint32_t colour;
};

class IconSelectionTest : public ::testing::TestWithParam<WishCase> {};

TEST_P(IconSelectionTest, PicksTheImage) {
  const WishCase& c = GetParam();
  const std::vector<uint8_t> file = FourImageIcon();
  const DecodeResult r = DecodeIcon(AsBytes(file), c.wish);
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.image.width, c.size);
  EXPECT_EQ(r.image.height, c.size);
  // (5, 5) lies clear of (0, 0) and (1, 0), the two pixels Square treats specially, so it shows
  // the plain colour at full alpha.
  EXPECT_EQ(r.image.at(5, 5), 0xFF000000u | c.colour);
  EXPECT_TRUE(r.image.transparentAt(0, 0));
  EXPECT_FALSE(r.image.transparentAt(5, 5));
}

// Size is settled before depth. For 24 × 24 both 32 and 48 are larger, 32 is the smaller of them,
// and the wished 32 bits then pick kC over kB. For 32 × 32 at 1 bit the candidates are 4 and 32
// bits, and 4 is nearer.
INSTANTIATE_TEST_SUITE_P(Wishes, IconSelectionTest,
                         ::testing::Values(WishCase{{32, 32, 32}, 32, kC},   // exact size, deepest
                                           WishCase{{32, 32, 8}, 32, kB},    // deepest not above 8
                                           WishCase{{32, 32, 1}, 32, kB},    // nothing that shallow: the nearest
                                           WishCase{{16, 16, 32}, 16, kA},   // the only 16 × 16
                                           WishCase{{24, 24, 32}, 32, kC},   // smallest larger
                                           WishCase{{64, 64, 32}, 48, kD},   // largest smaller
                                           WishCase{{0, 0, 32}, 16, kA}),    // the first entry's size
                         [](const auto& info) {
                           const IconWish& w = info.param.wish;
                           return "wish" + std::to_string(w.width) + "x" + std::to_string(w.height) + "x" +
                                  std::to_string(w.bitCount);
                         });

// The parameter is a depth without an alpha channel, so transparency can come from the AND mask
// alone.
class IconMaskTest : public ::testing::TestWithParam<int> {};

TEST_P(IconMaskTest, AndMaskClearsAlphaWhereTheBackgroundShows) {
  const int bits = GetParam();
  const DecodeResult r = DecodeIcon(AsBytes(EncodeIconFile({Square(8, 0xFFFFFF, bits)})));
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.image.bitCount, bits);
  // One mask element per pixel, 8 × 8. It is an ASSERT because the loop below indexes up to 63.
  ASSERT_EQ(r.image.mask.size(), 64u);
  EXPECT_TRUE(r.image.transparentAt(0, 0));
  EXPECT_EQ(r.image.at(0, 0), 0u) << "transparent black: nothing to XOR";
  for (int i = 1; i < 64; ++i) EXPECT_EQ(r.image.mask[i], 0) << i;
  // The file stores no alpha at these depths; the decoder has to fill in 0xFF where the mask is 0.
  EXPECT_EQ(r.image.at(7, 7), 0xFFFFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(Depths, IconMaskTest, ::testing::Values(1, 4, 8, 24),
                         [](const auto& info) { return "bits" + std::to_string(info.param); });

// Three alpha values are followed through the file: 0 at (0, 0), 0x80 at (1, 0) and 0xFF at (2,
// 0).
TEST(IconDecodeTest, ThirtyTwoBitImagesKeepTheirAlpha) {
  const DecodeResult r = DecodeIcon(AsBytes(EncodeIconFile({Square(8, kC, 32)})));
  ASSERT_TRUE(r) << r.error;
  EXPECT_TRUE(r.image.hasAlpha);
  EXPECT_EQ(r.image.at(1, 0), 0x80000000u | kC);
  EXPECT_EQ(r.image.at(2, 0), 0xFF000000u | kC);
  EXPECT_EQ(r.image.at(0, 0) >> 24, 0u);
}

TEST(IconDecodeTest, ThirtyTwoBitImagesWithoutAlphaFollowTheMask) {
  IconFileImage e = Square(8, kC, 32);
  // hasAlpha stays true in the picture being encoded, so the false expected below has to come from
  // the decoder finding no alpha byte set. Taken literally, those zeros would make the whole image
  // invisible.
  for (uint32_t& p : e.image.pixels) p &= 0xFFFFFF;  // every alpha byte 0
  const DecodeResult r = DecodeIcon(AsBytes(EncodeIconFile({e})));
  ASSERT_TRUE(r) << r.error;
  EXPECT_FALSE(r.image.hasAlpha);
  EXPECT_EQ(r.image.at(2, 0), 0xFF000000u | kC);
  EXPECT_EQ(r.image.at(0, 0) >> 24, 0u);
}

TEST(IconDecodeTest, PngEntriesGetTheirMaskFromAlpha) {
  // The small 4-bit entry is there to be passed over: a width of 64 proves that the PNG entry was
  // decoded.
  const std::vector<uint8_t> file = EncodeIconFile({Square(16, kA, 4), Square(64, kD, 32, true)});
  const DecodeResult r = DecodeIcon(AsBytes(file), IconWish{64, 64});
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.image.width, 64);
  EXPECT_TRUE(r.image.hasAlpha);
  EXPECT_TRUE(r.image.transparentAt(0, 0));
  EXPECT_FALSE(r.image.transparentAt(1, 0)) << "half transparent is not masked";
  EXPECT_EQ(r.image.at(1, 0), 0x80000000u | kD);
  EXPECT_EQ(r.image.at(9, 9), 0xFF000000u | kD);
}

TEST(IconDecodeTest, CursorsCarryTheirHotSpot) {
  IconFileImage e = Square(32, 0xFFFFFF, 1);
  e.image.hotspot = POINT{3, 7};
  // A cursor's directory entry keeps the hot spot in the two words where an icon keeps planes and
  // bit count, so the file type decides how they are read. The last check encodes the same
  // picture, hot spot included, as an icon and expects (0, 0).
  const std::vector<uint8_t> file = EncodeIconFile({e}, true);
  EXPECT_EQ(SniffPicture(AsBytes(file)), PictureFormat::Cur);
  const DecodeResult r = DecodeIcon(AsBytes(file));
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.image.hotspot, (POINT{3, 7}));
  EXPECT_EQ(r.image.width, 32);
  EXPECT_TRUE(r.image.transparentAt(0, 0));
  // An icon file has no hot spot.
  EXPECT_EQ(DecodeIcon(AsBytes(EncodeIconFile({e}))).image.hotspot, (POINT{0, 0}));
}

TEST(IconDecodeTest, EveryTruncationFailsCleanly) {
  // With a single image there is no other entry to fall back on when this one is cut.
  const std::vector<uint8_t> file = EncodeIconFile({Square(16, kA, 4)});
  // n runs from the empty file to one byte short of the whole, so each proper prefix has to fail
  // and leave no partial image.
  for (size_t n = 0; n < file.size(); ++n) {
    const DecodeResult r = DecodeIcon(Bytes(file.data(), n));
    EXPECT_FALSE(r) << n;
    EXPECT_TRUE(r.image.empty());
  }
}

TEST(IconDecodeTest, EntriesPointingOutsideTheFileAreNeverChosen) {
  std::vector<uint8_t> file = FourImageIcon();
  // Entry 3 (the 32-bit 32 × 32 image) claims an offset past the end.
  PutField(file, 6 + 16 * 2 + 12, 0xFFFFFFF0u);
  // The offset is so high that adding the image size in 32 bits would wrap: with 4096 bytes of
  // pixels, 0xFFFFFFF0 becomes 4080, which looks like a place inside the file. The remaining 32 ×
  // 32 entry has to win over the other sizes.
  DecodeResult r = DecodeIcon(AsBytes(file), IconWish{32, 32, 32});
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.image.at(5, 5), 0xFF000000u | kB);
  // The size field is at byte 8 of each 16-byte entry, so this writes at 14, 30, 46 and 62. With
  // no usable entry left, decoding fails instead of falling back.
  for (int i = 0; i < 4; ++i) PutField(file, 6 + 16 * i + 8, 0x7FFFFFFF);  // every size too large
  r = DecodeIcon(AsBytes(file));
  EXPECT_STREQ(r.error, "icon directory points outside the file");
}

class BrokenIconTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(BrokenIconTest, IsRefused) {
  // The file is valid before the one field is overwritten, so that field alone causes the refusal.
  // The stored height counts colour and mask rows together, 32 for this image: 1 halves to no
  // rows, 0x7FFE to 16383, and 0xFFFFFFE0 is -32. A count of 0xFFFF would need 1048560 bytes of
  // directory.
  ExpectFieldRefused(EncodeIconFile({Square(16, kA, 4)}), GetParam(), [](Bytes b) { return DecodeIcon(b); });
}

// The image starts at 22: its header's height at 30 (two words), depth at 36.
INSTANTIATE_TEST_SUITE_P(
    Fields, BrokenIconTest,
    ::testing::Values(FieldCase{"reserved", 0, 1, 2, "not an icon or cursor file"},
                      FieldCase{"type", 2, 3, 2, "not an icon or cursor file"},
                      FieldCase{"no_images", 4, 0, 2, "icon file without images"},
                      FieldCase{"many_images", 4, 0xFFFF, 2, "truncated icon directory"},
                      FieldCase{"height_one_row", 30, 1, 2, "icon image without pixels"},
                      FieldCase{"height_too_many_rows", 30, 0x7FFE, 2, "truncated pixel data"},
                      FieldCase{"top_down", 30, 0xFFFFFFE0, 4, "top-down icon image"},
                      FieldCase{"depth", 36, 5, 2, "unsupported bits per pixel"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IconDecodeTest, AMissingMaskIsRefused) {
  std::vector<uint8_t> file = EncodeIconFile({Square(16, kA, 4)});
  // A mask row of 16 pixels takes 2 bytes and is padded to 4.
  file.resize(file.size() - 4);  // the last mask row
  // The entry's size has to shrink with the file; otherwise the directory would point outside it
  // and the mask would never be examined.
  PutField(file, 6 + 8, static_cast<uint32_t>(file.size() - 22));
  EXPECT_STREQ(DecodeIcon(AsBytes(file)).error, "truncated icon mask");
}

}  // namespace
}  // namespace pictest
