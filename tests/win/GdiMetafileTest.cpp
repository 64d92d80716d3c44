// Enhanced metafiles: recording, playback against direct drawing, enumeration of records
// and their parameters, files, and refusal of damaged input.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/win/GdiTestSupport.h"

namespace gditest {
namespace {

// The same shapes on any DC.
void drawShapes(HDC hdc) {
  // The sequence mixes created objects, a clip, a saved state and a system colour, so a recording
  // must carry all of them to match. It gives the DC its pen and brush back and deletes what it
  // made, so it can run on any DC.
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 200));
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 120, 0));
  HGDIOBJ op = SelectObject(hdc, pen), ob = SelectObject(hdc, brush);
  Rectangle(hdc, 2, 2, 30, 20);
  SelectObject(hdc, hatch);
  Ellipse(hdc, 20, 10, 60, 44);
  MoveToEx(hdc, 0, 46, nullptr);
  LineTo(hdc, 63, 30);
  SetPixel(hdc, 1, 1, RGB(1, 2, 3));
  // The save keeps the narrow clip to the one fill that follows; the restore lifts it.
  SaveDC(hdc);
  IntersectClipRect(hdc, 40, 0, 64, 10);
  const RECT r{30, 0, 64, 12};
  // A system colour index plus one stands for a brush, the one being there so that index 0 does
  // not look like a null handle. The clip cuts this fill to 40..63 by 0..9.
  FillRect(hdc, &r, HBRUSH(static_cast<uintptr_t>(COLOR_HIGHLIGHT + 1)));
  RestoreDC(hdc, -1);
  SelectObject(hdc, op);
  SelectObject(hdc, ob);
  DeleteObject(pen);
  DeleteObject(brush);
  DeleteObject(hatch);
}

// Records what the function draws and returns a metafile that the caller must delete. Without a
// file name it stays in memory; a frame fixes the page size in 0.01 mm.
HENHMETAFILE record(void (*draw)(HDC), const RECT* frame = nullptr, const char* file = nullptr) {
  // The description is two strings closed by an empty one; the literal's own NUL supplies the last
  // of its 11 characters.
  HDC m = CreateEnhMetaFile(HDC{}, file, frame, "test\0page\0");
  EXPECT_TRUE(m);
  draw(m);
  // Closing ends the recording and uses up the DC, so only the metafile handle is left.
  return CloseEnhMetaFile(m);
}

// A frame (0.01 mm) that covers exactly w × h screen pixels from the origin.
RECT frameOf(int w, int h) { return RECT{0, 0, MulDiv(w, 2540, 96), MulDiv(h, 2540, 96)}; }

TEST_F(GdiTest, PlayingARecordedPageGivesTheSamePixelsAsDrawingDirectly) {
  const RECT frame = frameOf(kW, kH);
  HENHMETAFILE emf = record(drawShapes, &frame);
  ASSERT_TRUE(emf) << EnhMetaFileError();
  Canvas direct(kW, kH), played(kW, kH);
  drawShapes(direct.dc);
  // The target is as large as the frame, so playback runs at scale 1 and can be compared pixel for
  // pixel.
  const RECT target{0, 0, kW, kH};
  EXPECT_TRUE(PlayEnhMetaFile(played.dc, emf, &target));
  EXPECT_TRUE(direct.same(played));
  // the DC's own state is left as it was
  EXPECT_EQ(GetCurrentObject(played.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  DeleteEnhMetaFile(emf);
}

TEST_F(GdiTest, PlaybackScalesTheFrameOntoTheRectangle) {
  auto square = [](HDC h) {
    SelectObject(h, GetStockObject(BLACK_BRUSH));
    SelectObject(h, GetStockObject(NULL_PEN));
    Rectangle(h, 0, 0, 11, 11);  // 10 × 10 filled
  };
  const RECT frame = frameOf(20, 20);
  HENHMETAFILE emf = record(square, &frame);
  // The 20-pixel frame goes onto 40 pixels, so the square's 11 units become 22.
  const RECT target{4, 4, 44, 44};  // twice the size, moved
  PlayEnhMetaFile(dc, emf, &target);
  EXPECT_EQ(ink(dc, kW, kH), (RECT{4, 4, 25, 25}));  // 22 pixels wide, less one for the null pen
  // the preview's way: anisotropic mapping of page units onto a panel
  clear(0xFFFFFF);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 20, 20, nullptr);
  // 20 page units on 10 pixels halve everything: 11 becomes 5.5, taken as 6, less one for the null
  // pen.
  SetViewportExtEx(dc, 10, 10, nullptr);
  const RECT page{0, 0, 20, 20};
  PlayEnhMetaFile(dc, emf, &page);
  // The scale is taken off before the pixels are read back.
  SetMapMode(dc, MM_TEXT);
  EXPECT_EQ(ink(dc, kW, kH), (RECT{0, 0, 5, 5}));
  DeleteEnhMetaFile(emf);
}

// Collects one enumeration; types and params grow together, so the same index means the same
// record.
struct Seen {
  std::vector<DWORD> types;
  std::vector<std::vector<DWORD>> params;
};
// The data parameter carries the address of the Seen to fill. Returning 0 would end the
// enumeration early.
int collect(HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM data) {
  auto* s = reinterpret_cast<Seen*>(data);
  s->types.push_back(r->iType);
  // The size includes the 8 bytes of type and size in front of the parameters: a pen record of 28
  // bytes gives (28 − 8) / 4 = 5 values.
  s->params.emplace_back(r->dParm, r->dParm + (r->nSize - 8) / 4);
  return 1;
}

TEST_F(GdiTest, EnumerationYieldsThePublishedRecordsInOrder) {
  auto page = [](HDC h) {
    HPEN pen = CreatePen(PS_DASH, 6, RGB(255, 0, 0));
    SelectObject(h, pen);
    SetTextColor(h, RGB(1, 2, 3));
    SetBkMode(h, TRANSPARENT);
    MoveToEx(h, 10, 20, nullptr);
    LineTo(h, 300, 400);
    Rectangle(h, 1, 2, 3, 4);
    // The stock pen replaces the created one before deletion, which is why a second select record
    // precedes the delete record.
    SelectObject(h, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    TextOut(h, 5, 6, "ab", 2);
  };
  HENHMETAFILE emf = record(page);
  Seen s;
  // With no DC and no rectangle the records are only visited, not played.
  ASSERT_TRUE(EnumEnhMetaFile(HDC{}, emf, collect, reinterpret_cast<LPARAM>(&s), nullptr));
  // the DC's own font needs no creation record: it is the stock font of every metafile DC
  const std::vector<DWORD> want = {EMR_HEADER,   EMR_CREATEPEN, EMR_SELECTOBJECT, EMR_SETTEXTCOLOR,
                                   EMR_SETBKMODE, EMR_MOVETOEX, EMR_LINETO,       EMR_RECTANGLE,
                                   EMR_SELECTOBJECT, EMR_DELETEOBJECT, EMR_EXTTEXTOUTW, EMR_EOF};
  EXPECT_EQ(s.types, want);
  // parameters: CREATEPEN {ih, style, width.x, width.y, colour}
  EXPECT_EQ(s.params[1], (std::vector<DWORD>{1, PS_DASH, 6, 0, RGB(255, 0, 0)}));
  EXPECT_EQ(s.params[2], (std::vector<DWORD>{1}));
  EXPECT_EQ(s.params[3], (std::vector<DWORD>{RGB(1, 2, 3)}));
  EXPECT_EQ(s.params[5], (std::vector<DWORD>{10, 20}));
  EXPECT_EQ(s.params[6], (std::vector<DWORD>{300, 400}));
  EXPECT_EQ(s.params[7], (std::vector<DWORD>{1, 2, 3, 4}));
  // Stock objects are selected by a flag plus their stock number and so need no creation record.
  EXPECT_EQ(s.params[8], (std::vector<DWORD>{ENHMETA_STOCK_OBJECT | BLACK_PEN}));
  EXPECT_EQ(s.params[9], (std::vector<DWORD>{1}));
  // the text record: reference point, two characters, their advances
  const auto& text = s.params[s.params.size() - 2];
  EMREXTTEXTOUTW t;
  // The collected parameters lack the record's first 8 bytes, so they are copied in behind that
  // gap; the skipped fields are not read.
  std::memcpy(reinterpret_cast<char*>(&t) + 8, text.data(), sizeof t - 8);
  EXPECT_EQ(t.emrtext.ptlReference.x, 5);
  EXPECT_EQ(t.emrtext.ptlReference.y, 6);
  ASSERT_EQ(t.emrtext.nChars, 2u);
  // Offsets in a record count from its start, which is 8 bytes before the parameters. The
  // resulting pointer is only valid with such an offset added.
  const char* base = reinterpret_cast<const char*>(text.data()) - 8;
  char16_t chars[2];
  // Two UTF-16 characters take 4 bytes.
  std::memcpy(chars, base + t.emrtext.offString, 4);
  EXPECT_EQ(chars[0], u'a');
  EXPECT_EQ(chars[1], u'b');
  INT dx[2];
  std::memcpy(dx, base + t.emrtext.offDx, 8);
  SIZE a;
  GetTextExtentPoint32(dc, "a", 1, &a);
  // Both DCs use their default font, so the recorded advance must equal the width measured on the
  // canvas.
  EXPECT_EQ(dx[0], a.cx);
  // the header counts what is there
  ENHMETAHEADER h;
  ASSERT_EQ(GetEnhMetaFileHeader(emf, sizeof h, &h), sizeof h);
  EXPECT_EQ(h.nRecords, s.types.size());
  EXPECT_EQ(h.nHandles, 2);  // the pen's number and the reserved 0
  EXPECT_EQ(h.rclBounds.left, 1 - 3);  // the rectangle's 6-pixel outline is centred on its edge
  // Not an exact value, because the wide pen can carry the bounds past the line's end.
  EXPECT_GE(h.rclBounds.right, 300);
  DeleteEnhMetaFile(emf);
}

TEST_F(GdiTest, EnumerationWithADcPlaysRecordsThroughTheHandleTable) {
  const RECT frame = frameOf(kW, kH);
  HENHMETAFILE emf = record(drawShapes, &frame);
  // The table maps the object numbers in the records to live handles, so each record must be
  // played with the same table. A record that fails returns 0 and stops the run, which the ASSERT
  // then reports.
  auto play = [](HDC h, HANDLETABLE* t, const ENHMETARECORD* r, int n, LPARAM) {
    return PlayEnhMetaFileRecord(h, t, r, static_cast<UINT>(n)) ? 1 : 0;
  };
  const RECT target{0, 0, kW, kH};
  ASSERT_TRUE(EnumEnhMetaFile(dc, emf, play, 0, &target));
  Canvas direct(kW, kH);
  drawShapes(direct.dc);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) ASSERT_EQ(px(x, y), GetPixel(direct.dc, x, y)) << x << "," << y;
  DeleteEnhMetaFile(emf);
}

TEST_F(GdiTest, SavedMetafileHasAValidHeaderAndReadsBackIdentically) {
  const std::string path = ::testing::TempDir() + "gdi-page.emf";
  const RECT frame{0, 0, 21000, 29700};  // A4 in 0.01 mm
  HENHMETAFILE emf = record(drawShapes, &frame, path.c_str());
  ASSERT_TRUE(emf);
  std::ifstream in(path, std::ios::binary);
  // The parentheses around the first iterator keep this from being read as a function declaration.
  const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Must hold before the header is copied out of the buffer.
  ASSERT_GE(file.size(), sizeof(ENHMETAHEADER));
  ENHMETAHEADER h;
  std::memcpy(&h, file.data(), sizeof h);
  EXPECT_EQ(h.iType, EMR_HEADER);
  EXPECT_EQ(h.dSignature, 0x464D4520u);
  EXPECT_EQ(h.nVersion, 0x10000u);
  EXPECT_EQ(h.nBytes, file.size());
  EXPECT_EQ(h.rclFrame.right, 21000);
  EXPECT_EQ(h.szlDevice.cx, 1024);
  EXPECT_EQ(h.offDescription, sizeof(ENHMETAHEADER));
  EXPECT_EQ(h.nDescription, 11u);  // "test", NUL, "page", NUL, NUL
  char desc[11];
  GetEnhMetaFileDescriptionA(emf, sizeof desc, desc);
  EXPECT_EQ(0, std::memcmp(desc, "test\0page\0", 11));
  // the last record is EOF
  DWORD last[5];
  // The end record is five 32-bit values, 20 bytes in all, and its second value repeats that size.
  std::memcpy(last, file.data() + file.size() - 20, 20);
  EXPECT_EQ(last[0], EMR_EOF);
  EXPECT_EQ(last[1], 20u);
  HENHMETAFILE back = GetEnhMetaFile(path.c_str());
  ASSERT_TRUE(back) << EnhMetaFileError();
  // Called without a buffer, GetEnhMetaFileBits returns the size needed; the second call fills the
  // vector.
  std::vector<BYTE> a(GetEnhMetaFileBits(emf, 0, nullptr)), b(GetEnhMetaFileBits(back, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(a.size()), a.data());
  GetEnhMetaFileBits(back, static_cast<UINT>(b.size()), b.data());
  EXPECT_EQ(a, b);
  const std::string copyPath = ::testing::TempDir() + "gdi-copy.emf";
  // Made from the metafile that was read back, so the final comparison covers two trips through a
  // file.
  HENHMETAFILE copy = CopyEnhMetaFile(back, copyPath.c_str());
  ASSERT_TRUE(copy);
  HENHMETAFILE again = GetEnhMetaFile(copyPath.c_str());
  std::vector<BYTE> c(GetEnhMetaFileBits(again, 0, nullptr));
  GetEnhMetaFileBits(again, static_cast<UINT>(c.size()), c.data());
  EXPECT_EQ(a, c);
  for (HENHMETAFILE e : {emf, back, copy, again}) EXPECT_TRUE(DeleteEnhMetaFile(e));
  // The handle was freed in the loop above, so a second deletion must be refused.
  EXPECT_FALSE(DeleteEnhMetaFile(emf));
}

TEST_F(GdiTest, DamagedMetafilesAreRefusedWithAReason) {
  HENHMETAFILE emf = record(drawShapes);
  std::vector<BYTE> good(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(good.size()), good.data());
  DeleteEnhMetaFile(emf);
  // True only if loading fails and leaves an error text. A metafile that does load is freed, so a
  // failing check leaks nothing.
  auto refused = [](std::vector<BYTE> bytes) {
    HENHMETAFILE h = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
    if (h) DeleteEnhMetaFile(h);
    return !h && *EnhMetaFileError();
  };
  EXPECT_TRUE(refused(std::vector<BYTE>(good.begin(), good.begin() + 50)));  // cut inside the header
  EXPECT_TRUE(refused(std::vector<BYTE>(good.begin(), good.end() - 4)));    // cut inside EOF
  std::vector<BYTE> badSig = good;
  // The signature starts at byte 40: 8 for type and size, then two rectangles of 16 each.
  badSig[40] = 'X';
  EXPECT_TRUE(refused(badSig));
  std::vector<BYTE> badRecord = good;
  const DWORD huge = 0x7FFFFFF0;
  DWORD headerSize;
  // The header's own size, at byte 4, is also the position of the next record.
  std::memcpy(&headerSize, good.data() + 4, 4);
  std::memcpy(badRecord.data() + headerSize + 4, &huge, 4);  // the size of the record after the header
  EXPECT_TRUE(refused(badRecord));
  EXPECT_FALSE(GetEnhMetaFile("/nonexistent/file.emf"));
  // a record whose own offsets point outside it is skipped, and playback says so
  std::vector<BYTE> text;
  HDC m = CreateEnhMetaFile(HDC{}, nullptr, nullptr, nullptr);
  TextOut(m, 0, 0, "abc", 3);
  HENHMETAFILE t = CloseEnhMetaFile(m);
  text.resize(GetEnhMetaFileBits(t, 0, nullptr));
  GetEnhMetaFileBits(t, static_cast<UINT>(text.size()), text.data());
  DeleteEnhMetaFile(t);
  // Walks from record to record by their sizes. Starting at the plain header size works because
  // this metafile was created without a description, which would lengthen the header record.
  for (size_t at = sizeof(ENHMETAHEADER); at < text.size();) {
    DWORD type, size;
    std::memcpy(&type, text.data() + at, 4);
    std::memcpy(&size, text.data() + at + 4, 4);
    if (type == EMR_EXTTEXTOUTW) {
      const DWORD far = 0x10000000;
      // 8 for type and size, 16 bounds, 12 mode and scales, 8 reference point and 4 character
      // count put this field at byte 48.
      std::memcpy(text.data() + at + 48, &far, 4);  // emrtext.offString
    }
    at += size;
  }
  HENHMETAFILE bad = SetEnhMetaFileBits(static_cast<UINT>(text.size()), text.data());
  // Loading succeeds because record sizes are intact; the bad offset only matters once the record
  // is played.
  ASSERT_TRUE(bad) << EnhMetaFileError();
  const RECT r{0, 0, kW, kH};
  EXPECT_FALSE(PlayEnhMetaFile(dc, bad, &r));
  DeleteEnhMetaFile(bad);
}

TEST_F(GdiTest, BlitsAndIconsAreRecordedWithTheirBitmaps) {
  auto page = [](HDC h) {
    // The source canvas is gone when the function returns, so playback can only work if the record
    // holds the pixels.
    Canvas src(4, 4, RGB(10, 200, 30));
    StretchBlt(h, 0, 0, 8, 8, src.dc, 0, 0, 4, 4, SRCCOPY);
    PatBlt(h, 10, 0, 4, 4, BLACKNESS);
  };
  const RECT frame = frameOf(kW, kH);
  HENHMETAFILE emf = record(page, &frame);
  Seen s;
  EnumEnhMetaFile(HDC{}, emf, collect, reinterpret_cast<LPARAM>(&s), nullptr);
  EXPECT_NE(std::find(s.types.begin(), s.types.end(), EMR_STRETCHBLT), s.types.end());
  // The PatBlt has no source and is recorded as a BITBLT record.
  EXPECT_NE(std::find(s.types.begin(), s.types.end(), EMR_BITBLT), s.types.end());
  const RECT target{0, 0, kW, kH};
  PlayEnhMetaFile(dc, emf, &target);
  EXPECT_EQ(px(7, 7), RGB(10, 200, 30));
  EXPECT_EQ(px(8, 8), 0xFFFFFFu);
  // The black block covers 10..13 by 0..3.
  EXPECT_EQ(px(12, 2), 0u);
  DeleteEnhMetaFile(emf);
}

}  // namespace
}  // namespace gditest

namespace gditest {
namespace {

// Adds up the advances of each text record, giving one width per piece of text drawn; other
// records are passed over.
int textAdvances(HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM data) {
  if (r->iType != EMR_EXTTEXTOUTW) return 1;
  EMREXTTEXTOUTW t;
  std::memcpy(static_cast<void*>(&t), r, sizeof t);
  const char* base = reinterpret_cast<const char*>(r);
  auto* sums = reinterpret_cast<std::vector<int>*>(data);
  int sum = 0;
  for (DWORD i = 0; i < t.emrtext.nChars; ++i) {
    INT v;
    // The advances start at an offset from the record's beginning, 4 bytes per character.
    std::memcpy(&v, base + t.emrtext.offDx + 4 * i, 4);
    sum += v;
  }
  sums->push_back(sum);
  return 1;
}

// What the printer does: measure on the page DC, justify, draw, reset; and DrawText lines.
TEST_F(GdiTest, JustifiedAndWrappedTextIsRecordedWithItsAdvances) {
  HDC page = CreateEnhMetaFile(HDC{}, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetDeviceCaps(page, TECHNOLOGY), DT_METAFILE);
  EXPECT_EQ(GetDeviceCaps(page, HORZRES), 1024);
  LOGFONTA lf;
  // MulDiv rounds 10 · 2048 / 72 = 284.4 to 284; the minus sign asks for the em height.
  lf.lfHeight = -MulDiv(10, 2048, 72);  // 10 points in 1/2048 inch
  std::strcpy(lf.lfFaceName, "DejaVu Sans");
  HFONT font = CreateFontIndirect(&lf);
  SelectObject(page, font);
  SIZE plain;
  // Measured before any justification is set, so this is the natural width that later sums are
  // compared with.
  GetTextExtentPoint32(page, "uno dos tres", 12, &plain);
  // The 300 extra units are shared by the two spaces, 150 each.
  SetTextJustification(page, 300, 2);
  TextOut(page, 0, 0, "uno dos tres", 12);
  // Without the reset the wrapped lines would be widened too.
  SetTextJustification(page, 0, 0);
  // Half the natural width, so the text cannot fit on one line.
  RECT box{0, 500, plain.cx / 2, 5000};
  const int h = DrawText(page, "uno dos tres", -1, &box, DT_WORDBREAK);
  // Takes the created font out of the DC before it is deleted.
  SelectObject(page, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
  HENHMETAFILE emf = CloseEnhMetaFile(page);
  std::vector<int> sums;
  EnumEnhMetaFile(HDC{}, emf, textAdvances, reinterpret_cast<LPARAM>(&sums), nullptr);
  ASSERT_GE(sums.size(), 3u);  // the justified line, then two or more wrapped ones
  // The recorded advances must contain the whole extra width, so that playback needs no
  // justification setting.
  EXPECT_EQ(sums[0], plain.cx + 300);
  EXPECT_GT(h, 0);
  for (size_t i = 1; i < sums.size(); ++i) EXPECT_LE(sums[i], plain.cx / 2);
  DeleteEnhMetaFile(emf);
}

}  // namespace
}  // namespace gditest
