// JPEG and GIF streams written with the libraries in the test, and the entry point that
// recognises every format by its first bytes.
#include <gtest/gtest.h>

#include "PictureFixtures.h"
#include "win/PictureDecode.h"
#include "win/PictureEncode.h"

namespace pictest {
namespace {

using namespace win;

// Left half red, right half blue, a white bottom row: 16 × 16 so blocks do not blur the halves.
Image Halves() {
  // The bottom row is tested first, so white wins over both halves: (3, 15) is white, while (3,
  // 14) is red and (8, 14) blue.
  return MakeImage(16, 16, [](int x, int y) { return y == 15 ? 0xFFFFFFu : x < 8 ? 0xFF0000u : 0x0000FFu; });
}

// The component count goes straight to EncodeJpeg(), and the name becomes the suffix of the test's
// name, so it must stay unique and hold only characters googletest accepts there.
struct JpegCase {
  const char* name;
  int components;
};

class JpegTest : public ::testing::TestWithParam<JpegCase> {};

// JPEG loses detail, so colours are compared by distance and not for equality; only the size, the
// depth and the opaque alpha byte are exact.
TEST_P(JpegTest, DecodesWithinTolerance) {
  const JpegCase& c = GetParam();
  const Image source = Halves();
  const std::vector<uint8_t> file = EncodeJpeg(source, c.components);
  const DecodeResult r = DecodeJpeg(AsBytes(file));
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.image.width, 16);
  EXPECT_EQ(r.image.height, 16);
  // One component stays an 8-bit picture. Three and four both come out at 24 bits, so the CMYK
  // stream has to be converted on the way.
  EXPECT_EQ(r.image.bitCount, c.components == 1 ? 8 : 24);
  // Two points in each half, kept away from the colour change at x = 8 and from the white row,
  // where compression smears most.
  for (POINT p : {POINT{2, 2}, POINT{13, 4}, POINT{3, 12}, POINT{12, 11}}) {
    uint32_t expected = source.at(p.x, p.y);
    // Grey is expected as the plain mean of the channels: red gives 255 / 3 = 85, which the
    // multiplication spreads to 0x555555. Blue gives the same value, so both halves look alike in
    // this case.
    if (c.components == 1) expected = 0x010101u * (((expected >> 16 & 0xFF) + (expected >> 8 & 0xFF) + (expected & 0xFF)) / 3);
    EXPECT_LE(ColourDistance(r.image.at(p.x, p.y), expected), 24) << p.x << "," << p.y;
    EXPECT_EQ(r.image.at(p.x, p.y) >> 24, 0xFFu);
  }
}

INSTANTIATE_TEST_SUITE_P(ColourSpaces, JpegTest,
                         ::testing::Values(JpegCase{"rgb", 3}, JpegCase{"grey", 1}, JpegCase{"cmyk", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JpegDecodeTest, TruncatedStreamsFail) {
  const std::vector<uint8_t> file = EncodeJpeg(Halves());
  // The cuts fall on nothing at all, the start marker alone, the headers, the middle, and just
  // before the two-byte end marker. The last one matters because libjpeg by default only warns and
  // supplies an end marker itself.
  for (size_t n : {size_t{0}, size_t{2}, size_t{20}, file.size() / 2, file.size() - 2}) {
    const DecodeResult r = DecodeJpeg(Bytes(file.data(), n));
    EXPECT_FALSE(r) << n;
    EXPECT_TRUE(r.image.empty());
  }
}

TEST(JpegDecodeTest, LargeDeclaredSizesAreRefused) {
  std::vector<uint8_t> file = EncodeJpeg(Halves());
  // The limit counts pixels: 16 × 16 is 256, one more than the 255 allowed.
  EXPECT_STREQ(DecodeJpeg(AsBytes(file), DecodeLimits{255}).error, "picture too large");
  // Patch the frame header (SOF0) to 60000 × 60000 (libjpeg itself stops at 65500).
  for (size_t i = 0; i + 8 < file.size(); ++i)
    if (file[i] == 0xFF && file[i + 1] == 0xC0) {
      // After the two marker bytes come a two-byte length and one byte of precision, so height
      // starts at offset 5 and width at 7, high byte first. 60000 is 0xEA60, written as 0xEA and
      // 0x60.
      file[i + 5] = file[i + 7] = 60000 >> 8;
      file[i + 6] = file[i + 8] = 60000 & 0xFF;
      break;
    }
  EXPECT_STREQ(DecodeJpeg(AsBytes(file)).error, "picture too large");
}

const std::vector<uint32_t> kPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

// A 4 × 3 frame of indices 1..3 with index 2 transparent at (1, 1), on a 6 × 5 screen at (1, 1).
GifFrame FirstFrame(bool interlaced) {
  // Indices run row by row from the top with or without interlacing, so both variants must decode
  // to the same picture. Adding the frame's offset puts its transparent pixel at (2, 2) on the
  // screen.
  GifFrame f{1, 1, 4, 3, {1, 1, 3, 3, 1, 2, 3, 3, 1, 1, 1, 3}, 2, interlaced};
  return f;
}

class GifTest : public ::testing::TestWithParam<bool> {};

TEST_P(GifTest, FirstFrameOnTheLogicalScreen) {
  // An opaque second frame covers the whole screen with index 2. If the decoder went on to it, the
  // checks below would find green instead of the first frame.
  const GifFrame second{0, 0, 6, 5, std::vector<uint8_t>(30, 2), -1, false};
  const std::vector<uint8_t> file = EncodeGif(6, 5, kPalette, {FirstFrame(GetParam()), second});
  const DecodeResult r = DecodeGif(AsBytes(file));
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.image.width, 6);
  EXPECT_EQ(r.image.height, 5);
  EXPECT_EQ(r.image.bitCount, 2);
  EXPECT_EQ(r.image.colorTable, kPalette);
  EXPECT_EQ(r.image.at(1, 1), 0xFFFF0000u);
  EXPECT_EQ(r.image.at(3, 1), 0xFF0000FFu);
  EXPECT_EQ(r.image.at(4, 3), 0xFF0000FFu);
  // Screen (3, 3) is frame (2, 2), index 1. Interlacing stores the three rows in the order 0, 2,
  // 1, so a decoder that ignored it would find index 3, blue, here.
  EXPECT_EQ(r.image.at(3, 3), 0xFFFF0000u);
  EXPECT_TRUE(r.image.transparentAt(2, 2)) << "the transparent index";
  EXPECT_EQ(r.image.at(2, 2) >> 24, 0u);
  EXPECT_TRUE(r.image.transparentAt(0, 0)) << "outside the frame";
  EXPECT_TRUE(r.image.transparentAt(5, 4));
  EXPECT_FALSE(r.image.transparentAt(1, 1));
}

INSTANTIATE_TEST_SUITE_P(Interlacing, GifTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "interlaced" : "sequential"; });

TEST(GifDecodeTest, FramesReachingPastTheScreenAreClipped) {
  // Only columns 4 and 5 and rows 3 and 4 of this frame lie on the 6 × 5 screen. The rest must be
  // dropped without failing the decode.
  GifFrame f{4, 3, 4, 3, std::vector<uint8_t>(12, 3), -1, false};
  const DecodeResult r = DecodeGif(AsBytes(EncodeGif(6, 5, kPalette, {f})));
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.image.at(5, 4), 0xFF0000FFu);
  EXPECT_TRUE(r.image.transparentAt(3, 4));
}

TEST(GifDecodeTest, BrokenStreamsFail) {
  const std::vector<uint8_t> file = EncodeGif(6, 5, kPalette, {FirstFrame(false)});
  // The longest prefix tried is two bytes short, so it also lacks the end of the image data. A
  // stream missing only its final byte is not covered.
  for (size_t n = 0; n + 1 < file.size(); ++n) {
    const DecodeResult r = DecodeGif(Bytes(file.data(), n));
    EXPECT_FALSE(r) << n;
    EXPECT_TRUE(r.image.empty());
  }
  const std::vector<uint8_t> noFrames = EncodeGif(6, 5, kPalette, {});
  EXPECT_STREQ(DecodeGif(AsBytes(noFrames)).error, "GIF without frames");
  std::vector<uint8_t> huge = file;
  // Width and height follow the six-byte signature. The frame itself stays 4 × 3, so the refusal
  // has to come from the declared screen.
  huge[6] = huge[7] = huge[8] = huge[9] = 0xFF;  // screen 65535 × 65535
  EXPECT_STREQ(DecodeGif(AsBytes(huge), DecodeLimits{1 << 20}).error, "picture too large");
}

TEST(PictureSniffTest, EveryFormatReachesItsDecoder) {
  const Image img = MakeImage(3, 2, [](int x, int y) { return PatternColour(x, y, 16); });
  const std::vector<uint8_t> icon = EncodeIconFile({IconFileImage{img, 24}});
  const std::vector<uint8_t> cursor = EncodeIconFile({IconFileImage{img, 24}}, true);
  const struct {
    std::vector<uint8_t> bytes;
    PictureFormat format;
  } cases[] = {
      {EncodeBmp(img), PictureFormat::Bmp},
      {icon, PictureFormat::Ico},
      {cursor, PictureFormat::Cur},
      {EncodePng(img), PictureFormat::Png},
      {EncodeJpeg(img), PictureFormat::Jpeg},
      {EncodeGif(3, 2, kPalette, {GifFrame{0, 0, 3, 2, {0, 1, 2, 3, 0, 1}}}), PictureFormat::Gif},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SniffPicture(AsBytes(c.bytes)), c.format);
    const DecodeResult r = DecodePicture(AsBytes(c.bytes));
    ASSERT_TRUE(r) << static_cast<int>(c.format) << ": " << r.error;
    EXPECT_EQ(r.image.width, 3);
    EXPECT_EQ(r.image.height, 2);
  }
  const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
  EXPECT_STREQ(DecodePicture(AsBytes(text)).error, "unknown picture format");
  EXPECT_FALSE(DecodePicture(Bytes()));
}

TEST(PictureSniffTest, PngRoundTripKeepsColourAndAlpha) {
  Image img = MakeImage(2, 2, [](int x, int y) { return PatternColour(x, y, 16); });
  // One translucent pixel is enough to set hasAlpha. The exact comparison below also demands that
  // its colour is not multiplied by the alpha.
  img.pixels[3] = 0x40123456u;
  const DecodeResult r = DecodePng(AsBytes(EncodePng(img)));
  ASSERT_TRUE(r) << r.error;
  EXPECT_TRUE(r.image.hasAlpha);
  EXPECT_EQ(r.image.pixels, img.pixels);
}

}  // namespace
}  // namespace pictest
