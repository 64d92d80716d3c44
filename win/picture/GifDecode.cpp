// The first frame of a GIF through giflib's record-level reading interface: the logical
// screen becomes the picture, the frame is placed at its offset (clipped to the screen), and
// the frame's transparent colour and the screen outside the frame are masked. Later frames
// are never read.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "win/picture/Decoded.h"

namespace win::picture {
namespace {

// A read cursor over the file's bytes, which readSource gets back from giflib as UserData. It must
// outlive the giflib handle that points at it.
struct Source {
  Bytes data;
  size_t pos = 0;
};

// Hands giflib at most what is left, so pos cannot pass the end of the data. With 10 bytes and pos
// at 8, a request for 5 copies 2 and returns 2; the short count is how giflib learns that the
// stream has ended. A negative count is treated as 0.
int readSource(GifFileType* gif, GifByteType* out, int count) {
  Source* s = static_cast<Source*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(count < 0 ? 0 : count), s->data.size() - s->pos);
  std::memcpy(out, s->data.data() + s->pos, n);
  s->pos += n;
  return static_cast<int>(n);
}

// Lets GifPtr close the stream on every return path of DecodeGif. The close error is dropped
// because the result has been decided by then.
struct CloseGif {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifPtr = std::unique_ptr<GifFileType, CloseGif>;

// Reads the extension blocks of one extension record; the transparent index of a graphic
// control extension goes to `transparent`.
bool readExtension(GifFileType* gif, int& transparent) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
  // block[0] is the length of the sub-block, so at least 4 bytes must follow before block[4] may
  // be read. Bit 0 of the flags says whether the index counts; when it is clear, -1 also cancels
  // an index from an earlier extension.
  if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) transparent = (block[1] & 1) ? block[4] : -1;
  // All sub-blocks must be read, wanted or not, until giflib gives null; otherwise the next record
  // type would be read from the middle of this extension.
  while (block)
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  return true;
}

// Frame rows in the order they are stored: four passes when interlaced.
template <class F>
bool forEachStoredRow(int height, bool interlaced, F&& row) {
  // With a height of 10 the passes visit rows 0 8, then 4, then 2 6, then 1 3 5 7 9, so each row
  // comes up exactly once.
  static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  if (!interlaced) {
    for (int y = 0; y < height; ++y)
      if (!row(y)) return false;
    return true;
  }
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < height; y += kStep[pass])
      if (!row(y)) return false;
  return true;
}

// Returns null on success, else the reason. A `transparent` of -1 hides nothing, since pixel
// indexes are unsigned.
const char* decodeFrame(GifFileType* gif, int transparent, const DecodeLimits& limits, Image& out) {
  if (DGifGetImageDesc(gif) == GIF_ERROR) return "damaged GIF frame";
  const GifImageDesc& d = gif->Image;
  if (d.Width <= 0 || d.Height <= 0) return "GIF frame without pixels";
  // The frame is checked apart from the screen: AllocateImage below sees only the screen's size,
  // and a frame may be larger than its screen. The product is taken in 64 bits so that it can't
  // overflow.
  if (static_cast<int64_t>(d.Width) * d.Height > limits.maxPixels) return "picture too large";
  // The frame's own colour table takes precedence over the one shared by the whole stream.
  const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
  if (!map || map->ColorCount <= 0) return "GIF without colour table";
  // Without a usable screen size the frame itself sets the picture's size and sits at 0,0.
  const bool screen = gif->SWidth > 0 && gif->SHeight > 0;
  const int left = screen ? d.Left : 0, top = screen ? d.Top : 0;
  if (!AllocateImage(out, screen ? gif->SWidth : d.Width, screen ? gif->SHeight : d.Height, limits))
    return "picture too large";
  // AllocateImage leaves opaque black, so everything is first made clear and masked; the row loop
  // then unmasks just the pixels it draws.
  std::fill(out.pixels.begin(), out.pixels.end(), 0u);
  out.mask.assign(out.pixels.size(), 1);
  uint32_t colors[256] = {};
  const int count = std::min(map->ColorCount, 256);
  for (int i = 0; i < count; ++i)
    colors[i] = 0xFF000000u | (map->Colors[i].Red << 16) | (map->Colors[i].Green << 8) | map->Colors[i].Blue;
  out.bitCount = map->BitsPerPixel;
  out.colorTable.resize(count);
  for (int i = 0; i < count; ++i) out.colorTable[i] = colors[i] & 0xFFFFFFu;

  // Holds a full frame row even if part of it is clipped, because the decoder delivers whole rows.
  std::vector<GifPixelType> line(static_cast<size_t>(d.Width));
  const bool ok = forEachStoredRow(d.Height, d.Interlace, [&](int y) {
    if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return false;
    const int64_t cy = int64_t{top} + y;
    // A row off the screen still counts as read; returning false here would report the frame as
    // truncated.
    if (cy < 0 || cy >= out.height) return true;
    for (int x = 0; x < d.Width; ++x) {
      const int64_t cx = int64_t{left} + x;
      // On a screen 10 wide, a frame 5 wide at left 8 draws its columns 0 and 1 and skips the
      // other three.
      if (cx >= out.width || line[x] == transparent) continue;
      const size_t i = out.indexOf(static_cast<int>(cx), static_cast<int>(cy));
      // An index past the end of the colour table, such as 7 in a table of 4, becomes opaque
      // black.
      out.pixels[i] = line[x] < count ? colors[line[x]] : 0xFF000000u;
      out.mask[i] = 0;
    }
    return true;
  });
  if (!ok) {
    // The rows decoded so far are thrown away, so a failure never yields a partial picture.
    out = Image{};
    return "truncated GIF frame";
  }
  return nullptr;
}

}  // namespace
}  // namespace win::picture

namespace win {
using namespace picture;

DecodeResult DecodeGif(Bytes file, const DecodeLimits& limits) {
  Source source{file};
  int error = 0;
  // Declared after `source`, so it is destroyed first and the stream is closed while its source
  // still exists.
  GifPtr gif(DGifOpen(&source, readSource, &error));
  if (!gif) return Failed("not a GIF stream");
  // Carried from record to record, so the last graphic control extension before the frame decides.
  int transparent = -1;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return Failed("damaged GIF stream");
    if (type == TERMINATE_RECORD_TYPE) return Failed("GIF without frames");
    if (type == EXTENSION_RECORD_TYPE) {
      if (!readExtension(gif.get(), transparent)) return Failed("damaged GIF extension");
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      Image image;
      const char* e = decodeFrame(gif.get(), transparent, limits, image);
      return Decoded(std::move(image), e);
    } else {
      return Failed("damaged GIF stream");
    }
  }
}

}  // namespace win
