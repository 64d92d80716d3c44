// BMP files and DIBs: every depth and row order through the writer, hand-written files for
// orientation, the core header, run-length encoding and alpha masks, and broken or lying
// headers, which must fail without reading outside the data or allocating what they claim.
#include <gtest/gtest.h>

#include "PictureFixtures.h"
#include "win/PictureDecode.h"
#include "win/PictureEncode.h"

namespace pictest {
namespace {

using namespace win;

struct DepthCase {
  int bitCount;
  bool topDown;
  bool bitFields;
  int colours;    // distinct colours of the pattern (the palette size for paletted depths)
  int tolerance;  // per channel: 16-bit pixels keep 5 or 6 bits of 8
};

class BmpDepthTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(BmpDepthTest, DecodesThePatternItWasWrittenWith) {
  const DepthCase c = GetParam();
  // 7 × 3: an odd width pads every row at every depth.
  Image source = MakeImage(7, 3, [&](int x, int y) { return PatternColour(x, y, c.colours); });
  if (c.bitCount <= 8)
    for (int i = 0; i < c.colours; ++i) source.colorTable.push_back(PatternColour(i, 0, c.colours));
  const std::vector<uint8_t> file = EncodeBmp(source, DibLayout{c.bitCount, c.topDown, c.bitFields});
  ASSERT_FALSE(file.empty());
  const DecodeResult r = DecodeBmp(AsBytes(file));
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.image.width, 7);
  EXPECT_EQ(r.image.height, 3);
  EXPECT_EQ(r.image.bitCount, c.bitCount);
  EXPECT_TRUE(r.image.mask.empty());
  if (c.bitCount <= 8) {
    EXPECT_EQ(r.image.colorTable, source.colorTable);
  }
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) {
      EXPECT_LE(ColourDistance(r.image.at(x, y), source.at(x, y)), c.tolerance) << x << "," << y;
      EXPECT_EQ(r.image.at(x, y) >> 24, 0xFFu) << "opaque";
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, BmpDepthTest,
                         ::testing::Values(DepthCase{1, false, false, 2, 0}, DepthCase{4, false, false, 16, 0},
                                           DepthCase{8, false, false, 16, 0}, DepthCase{8, true, false, 16, 0},
                                           DepthCase{16, false, false, 16, 8}, DepthCase{16, true, true, 16, 8},
                                           DepthCase{24, false, false, 16, 0}, DepthCase{24, true, false, 16, 0},
                                           DepthCase{32, false, false, 16, 0}, DepthCase{32, false, true, 16, 0}),
                         [](const auto& info) {
                           const DepthCase& c = info.param;
                           return "bits" + std::to_string(c.bitCount) + (c.topDown ? "_topdown" : "") +
                                  (c.bitFields ? "_bitfields" : "");
                         });

// BITMAPINFOHEADER of a 40-byte header with the given fields.
ByteBuilder InfoHeader(int32_t width, int32_t height, unsigned bits, uint32_t compression = 0, uint32_t colours = 0) {
  ByteBuilder b;
  b.u32(40).u32(static_cast<uint32_t>(width)).u32(static_cast<uint32_t>(height)).u16(1).u16(bits).u32(compression);
  b.u32(0).u32(0).u32(0).u32(colours).u32(0);
  return b;
}

TEST(BmpDecodeTest, BottomUpRowsStartWithTheLowestRow) {
  ByteBuilder dib = InfoHeader(2, 2, 24);
  dib.bytes({0xFF, 0, 0, 0, 0xFF, 0, 0, 0});      // bottom row: blue, green, padding
  dib.bytes({0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0});  // top row: red, white, padding
  const DecodeResult r = DecodeBmp(AsBytes(BmpFile(dib.data(), 40)));
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.image.at(0, 0), 0xFFFF0000u);
  EXPECT_EQ(r.image.at(1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(r.image.at(0, 1), 0xFF0000FFu);
  EXPECT_EQ(r.image.at(1, 1), 0xFF00FF00u);
}

TEST(BmpDecodeTest, CoreHeaderWithTripleColourTable) {
  ByteBuilder dib;
  dib.u32(12).u16(3).u16(2).u16(1).u16(1);
  dib.bytes({0, 0, 0, 0xFF, 0xFF, 0xFF});          // black, white
  dib.bytes({0b10100000, 0, 0, 0});                 // bottom row: white black white
  dib.bytes({0b01000000, 0, 0, 0});                 // top row: black white black
  const DecodeResult r = DecodePackedDib(AsBytes(dib.data()));
  ASSERT_TRUE(r) << r.error;
  ASSERT_EQ(r.image.width, 3);
  EXPECT_EQ(r.image.at(0, 0), 0xFF000000u);
  EXPECT_EQ(r.image.at(1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(r.image.at(0, 1), 0xFFFFFFFFu);
  EXPECT_EQ(r.image.at(1, 1), 0xFF000000u);
  EXPECT_EQ(r.image.colorTable, (std::vector<uint32_t>{0x000000, 0xFFFFFF}));
}

struct RleCase {
  const char* name;
  unsigned bits;
  int width, height;
  std::vector<uint8_t> stream;
  std::vector<uint32_t> expected;  // top-down, 0x00RRGGBB
};

class RleTest : public ::testing::TestWithParam<RleCase> {};

TEST_P(RleTest, Decodes) {
  const RleCase& c = GetParam();
  ByteBuilder dib = InfoHeader(c.width, c.height, c.bits, c.bits == 8 ? 1 : 2, 3);
  dib.bytes({0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0});  // black, red, green
  dib.append(c.stream);
  const DecodeResult r = DecodePackedDib(AsBytes(dib.data()));
  ASSERT_TRUE(r) << r.error;
  ASSERT_EQ(r.image.width, c.width);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      EXPECT_EQ(r.image.at(x, y) & 0xFFFFFF, c.expected[static_cast<size_t>(y) * c.width + x]) << x << "," << y;
  // Without its last byte the stream misses its end marker: what it holds is still drawn.
  ByteBuilder cut = InfoHeader(c.width, c.height, c.bits, c.bits == 8 ? 1 : 2, 3);
  cut.bytes({0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0});
  cut.append(std::vector<uint8_t>(c.stream.begin(), c.stream.end() - 1));
  const DecodeResult shorter = DecodePackedDib(AsBytes(cut.data()));
  ASSERT_TRUE(shorter) << shorter.error;
  EXPECT_EQ(shorter.image.pixels, r.image.pixels);
}

constexpr uint32_t R = 0xFF0000, G = 0x00FF00, K = 0;
INSTANTIATE_TEST_SUITE_P(
    Streams, RleTest,
    ::testing::Values(
        // Bottom row: a run of three and a run of one; top row: a literal of three (padded).
        RleCase{"rle8", 8, 4, 2, {3, 1, 1, 2, 0, 0, 0, 3, 2, 0, 1, 0, 0, 1}, {G, K, R, K, R, R, R, G}},
        // Two indices alternate in a four-bit run; a four-bit literal of three.
        RleCase{"rle4", 4, 4, 2, {4, 0x12, 0, 0, 0, 3, 0x21, 0x20, 0, 1}, {G, R, G, K, R, G, R, G}},
        // A jump right by one and up by one, then one pixel.
        RleCase{"delta", 8, 2, 3, {0, 2, 1, 1, 1, 1, 0, 1}, {K, K, K, R, K, K}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BmpDecodeTest, AlphaMaskOfALaterHeader) {
  ByteBuilder dib;
  dib.u32(124).u32(1).u32(1).u16(1).u16(32).u32(3).u32(4).u32(0).u32(0).u32(0).u32(0);
  dib.u32(0x0000FF00).u32(0x00FF0000).u32(0xFF000000).u32(0x000000FF);  // R G B A masks
  while (dib.size() < 124) dib.u8(0);
  dib.u32(0x30201080);  // alpha 0x80, red 0x10, green 0x20, blue 0x30
  const DecodeResult r = DecodePackedDib(AsBytes(dib.data()));
  ASSERT_TRUE(r) << r.error;
  EXPECT_TRUE(r.image.hasAlpha);
  EXPECT_EQ(r.image.at(0, 0), 0x80102030u);
}

TEST(BmpDecodeTest, ThirtyTwoBitsWithoutMasksAreOpaque) {
  ByteBuilder dib = InfoHeader(1, 1, 32);
  dib.u32(0x00112233);
  const DecodeResult r = DecodePackedDib(AsBytes(dib.data()));
  ASSERT_TRUE(r) << r.error;
  EXPECT_FALSE(r.image.hasAlpha);
  EXPECT_EQ(r.image.at(0, 0), 0xFF112233u);
}

TEST(BmpDecodeTest, DibInTwoPartsAsCreateDibitmapReceivesIt) {
  ByteBuilder info = InfoHeader(1, 2, 8, 0, 2);
  info.bytes({0, 0, 0xFF, 0, 0xFF, 0, 0, 0});  // red, blue
  const std::vector<uint8_t> bits = {1, 0, 0, 0, 0, 0, 0, 0};
  const DecodeResult r = DecodeDib(AsBytes(info.data()), AsBytes(bits));
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.image.at(0, 0), 0xFFFF0000u);
  EXPECT_EQ(r.image.at(0, 1), 0xFF0000FFu);
}

TEST(BmpDecodeTest, AFileOffsetOutsideTheFileFallsBackToThePackedBits) {
  ByteBuilder dib = InfoHeader(1, 1, 24);
  dib.bytes({3, 2, 1, 0});
  std::vector<uint8_t> file = BmpFile(dib.data(), 40);
  file[10] = 0xFF;
  file[11] = 0xFF;
  const DecodeResult r = DecodeBmp(AsBytes(file));
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.image.at(0, 0), 0xFF010203u);
}

TEST(BmpDecodeTest, EveryTruncationFailsCleanly) {
  Image source = MakeImage(5, 4, [](int x, int y) { return PatternColour(x, y, 16); });
  for (int i = 0; i < 16; ++i) source.colorTable.push_back(PatternColour(i, 0, 16));
  const std::vector<uint8_t> file = EncodeBmp(source, DibLayout{8});
  for (size_t n = 0; n < file.size(); ++n) {
    const DecodeResult r = DecodeBmp(Bytes(file.data(), n));
    EXPECT_FALSE(r) << n;
    if (!r) {
      EXPECT_TRUE(r.image.empty());
    }
  }
}

class LyingHeaderTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(LyingHeaderTest, IsRefused) {
  const Image source = MakeImage(4, 4, [](int x, int y) { return PatternColour(x, y, 16); });
  ExpectFieldRefused(EncodeBmp(source, DibLayout{24}), GetParam(), [](Bytes b) { return DecodeBmp(b); });
}

// Offsets: header size 14, width 18, height 22, planes and depth 26, compression 30.
INSTANTIATE_TEST_SUITE_P(
    Fields, LyingHeaderTest,
    ::testing::Values(FieldCase{"huge_width", 18, 0x7FFFFFFF, 4, "bitmap size out of range"},
                      FieldCase{"huge_height", 22, 0x7FFFFFFF, 4, "bitmap size out of range"},
                      FieldCase{"most_negative_height", 22, 0x80000000, 4, "bitmap height out of range"},
                      FieldCase{"rows_beyond_the_data", 22, 30, 4, "truncated pixel data"},
                      FieldCase{"zero_width", 18, 0, 4, "bitmap size out of range"},
                      FieldCase{"negative_width", 18, 0xFFFFFFFF, 4, "bitmap size out of range"},
                      FieldCase{"header_size", 14, 0xFFFFFFFF, 4, "bitmap header too short"},
                      FieldCase{"header_past_end", 14, 1000, 4, "bitmap header too short"},
                      FieldCase{"depth", 26, 0x00070001, 4, "unsupported bits per pixel"},
                      FieldCase{"depth_needing_a_palette", 26, 0x00080001, 4, "colour table missing"},
                      FieldCase{"jpeg_inside", 30, 4, 4, "unsupported bitmap compression"},
                      FieldCase{"rle_of_24_bits", 30, 1, 4, "unsupported bitmap compression"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BmpDecodeTest, LimitsRefuseLargePicturesBeforeAllocating) {
  const DecodeLimits hundred{100};
  ByteBuilder rle = InfoHeader(10, 10, 8, 1, 1);
  rle.u32(0).bytes({0, 1});  // one colour, then at once the end of the bitmap
  EXPECT_TRUE(DecodePackedDib(AsBytes(rle.data()), hundred));
  ByteBuilder larger = InfoHeader(11, 10, 8, 1, 1);
  larger.u32(0).bytes({0, 1});
  const DecodeResult r = DecodePackedDib(AsBytes(larger.data()), hundred);
  EXPECT_STREQ(r.error, "picture too large");
  // A run-length header claiming 2^31 × 2^31 pixels in a few bytes, under no practical limit:
  // the sides are refused before any area is computed.
  ByteBuilder giant = InfoHeader(0x7FFFFFFF, 0x7FFFFFFF, 8, 1, 1);
  giant.u32(0).bytes({0, 1});
  EXPECT_STREQ(DecodePackedDib(AsBytes(giant.data()), DecodeLimits{INT64_MAX / 4}).error, "bitmap size out of range");
}

TEST(BmpDecodeTest, TopDownRunLengthIsRefused) {
  ByteBuilder dib = InfoHeader(2, -2, 8, 1, 1);
  dib.u32(0).bytes({0, 1});
  EXPECT_STREQ(DecodePackedDib(AsBytes(dib.data())).error, "compressed bitmaps cannot be top-down");
}

}  // namespace
}  // namespace pictest
