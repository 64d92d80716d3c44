// Fonts of the PDF document: the widths of codes 32-255 in thousandths of the size, the
// descriptor, and the font file: subset to the WinAnsi characters by our provider, whole when
// the subsetter fails, absent without the subsetting library. Expected values come from the
// font file itself, read with HarfBuzz.
#include <hb.h>

#include <cmath>
#include <string_view>

#include "base/Cp1252.h"
#include "print/pdf/FontPackage.h"
#include "tests/print/PdfTestSupport.h"

namespace pdftest {
namespace {

using namespace xb;

// The bytes of the installed font a face name matches.
std::string FontFileOf(const char* face, bool bold = false, bool italic = false) {
  // GetFontData reads the font selected into a device context, so the screen's is borrowed for
  // this. Bold and italic select the matching file, and the size has no influence on the bytes.
  HFONT f = CreateFont(-2000, 0, 0, 0, bold ? 700 : 400, italic, 0, 0, 1, 0, 0, 0, 0, face);
  HDC screen = GetDC(HWND{});
  HGDIOBJ old = SelectObject(screen, f);
  // Table 0 with offset 0 means the whole file. The first call returns its length, the second
  // fills the string.
  std::string bytes(GetFontData(screen, 0, 0, nullptr, 0), '\0');
  GetFontData(screen, 0, 0, bytes.data(), static_cast<DWORD>(bytes.size()));
  // The old font goes back before the context is released and the font deleted, since a selected
  // font cannot be deleted.
  SelectObject(screen, old);
  ReleaseDC(HWND{}, screen);
  DeleteObject(f);
  return bytes;
}

// A font file read with HarfBuzz.
struct Face {
  explicit Face(const std::string& bytes) {
    // The blob keeps its own copy of the bytes, so a Face can be built from a temporary string and
    // used after that string is gone.
    blob = hb_blob_create(bytes.data(), static_cast<unsigned>(bytes.size()), HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr);
    face = hb_face_create(blob, 0);
    font = hb_font_create(face);
  }
  ~Face() {
    // Released in the reverse order of creation, as the font refers to the face and the face to
    // the blob.
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
  }
  bool has(char32_t c) const {
    hb_codepoint_t g;
    return hb_font_get_nominal_glyph(font, c, &g);
  }
  // The advance of a character in thousandths of the em.
  int advance(char32_t c) const {
    // A character the font lacks leaves glyph 0, so its advance is that of the missing-character
    // glyph. Call has() first where this matters.
    hb_codepoint_t g = 0;
    hb_font_get_nominal_glyph(font, c, &g);
    // A new HarfBuzz font is scaled to the units of the em, so the advance is in font units: 1139
    // of 2048 gives 556.15, rounded to 556.
    return static_cast<int>(std::lround(hb_font_get_glyph_h_advance(font, g) * 1000.0 / hb_face_get_upem(face)));
  }
  unsigned glyphs() const { return hb_face_get_glyph_count(face); }
  hb_blob_t* blob;
  hb_face_t* face;
  hb_font_t* font;
};

// The array starts at code 32, so code 97 is at index 65. The code must lie between 32 and 255.
int WidthOf(const TPdfFont& font, int code) {
  const auto* widths = static_cast<const TPdfArray*>(font.Lookup("Widths"));
  return static_cast<const TPdfNumber*>(widths->At(static_cast<size_t>(code - 32)))->value;
}

// The entry must exist and be a number, as neither is checked here.
int NumberOf(const TPdfDictionary& d, const char* key) { return static_cast<const TPdfNumber*>(d.Lookup(key))->value; }

// Returns null when the descriptor has no font file, which the tests use to see whether one was
// embedded.
const TPdfStream* FileOf(const TPdfFont& font) {
  return static_cast<const TPdfStream*>(font.descriptor->Lookup("FontFile2"));
}

TEST_F(PdfTest, WidthsOfTheCodes32To255AreThousandthsOfTheSize) {
  auto doc = document();
  const TPdfFont& font = doc->Font("Arial", false, false);
  const auto* widths = static_cast<const TPdfArray*>(font.Lookup("Widths"));
  // One width for each code from 32 to 255: 255 - 32 + 1 = 224.
  ASSERT_EQ(widths->Count(), 224u);
  EXPECT_EQ(NumberOf(font, "FirstChar"), 32);
  EXPECT_EQ(NumberOf(font, "LastChar"), 255);
  const Face face(FontFileOf("Arial"));
  for (int code : {32, 97, 87, 105, 109, 48, 0xD1, 0xFA, 0x80}) {  // blank a W i m 0 Ñ ú €
    // Codes from 0x80 to 0x9F differ between code page 1252 and Unicode, so 0x80 has to be turned
    // into the euro sign before the font is asked.
    const char32_t c = Cp1252ToUnicode(static_cast<unsigned char>(code));
    // A difference of one thousandth is accepted, so the two sides may round differently.
    EXPECT_NEAR(WidthOf(font, code), face.advance(c), 1) << code;
  }
  EXPECT_EQ(static_cast<const TPdfName*>(font.Lookup("Encoding"))->text, "WinAnsiEncoding");
  EXPECT_EQ(static_cast<const TPdfName*>(font.Lookup("Subtype"))->text, "TrueType");
  EXPECT_EQ(static_cast<const TPdfName*>(font.Lookup("Name"))->text, "F0");
}

TEST_F(PdfTest, AFixedPitchFontHas224CopiesOfTheBlanksWidth) {
  auto doc = document();
  const TPdfFont& font = doc->Font("Courier New", false, false);
  const int blank = WidthOf(font, ' ');
  EXPECT_NEAR(blank, Face(FontFileOf("Courier New")).advance(' '), 1);
  // The widths must match exactly, also for codes that have no character in the font.
  for (int code = 32; code <= 255; ++code) EXPECT_EQ(WidthOf(font, code), blank) << code;
}

TEST_F(PdfTest, TheDescriptorHoldsTheFontsMetrics) {
  auto doc = document();
  const TPdfFont& regular = doc->Font("Arial", false, false);
  const TPdfFont& italic = doc->Font("Arial", false, true);
  const TPdfDictionary& d = *regular.descriptor;
  EXPECT_EQ(static_cast<const TPdfName*>(d.Lookup("Type"))->text, "FontDescriptor");
  EXPECT_EQ(NumberOf(d, "Flags"), 32);
  EXPECT_EQ(NumberOf(d, "ItalicAngle"), 0);
  // The angle counts counterclockwise from the vertical, so a font leaning to the right has a
  // negative one.
  EXPECT_LT(NumberOf(*italic.descriptor, "ItalicAngle"), -5);
  EXPECT_GT(NumberOf(*italic.descriptor, "ItalicAngle"), -20);
  EXPECT_GT(NumberOf(d, "Ascent"), 700);
  EXPECT_LT(NumberOf(d, "Ascent"), 1100);
  EXPECT_LT(NumberOf(d, "Descent"), -100);
  EXPECT_GT(NumberOf(d, "Descent"), -400);
  // Unlike the ranges above, this value and the next are expected exactly.
  EXPECT_EQ(NumberOf(d, "CapHeight"), 666);
  EXPECT_EQ(NumberOf(d, "StemV"), 87);
  // The box lists left, bottom, right and top. Its bottom is negative because descenders reach
  // below the baseline.
  const auto* box = static_cast<const TPdfArray*>(d.Lookup("FontBBox"));
  ASSERT_EQ(box->Count(), 4u);
  const int left = static_cast<TPdfNumber*>(box->At(0))->value, bottom = static_cast<TPdfNumber*>(box->At(1))->value;
  const int right = static_cast<TPdfNumber*>(box->At(2))->value, top = static_cast<TPdfNumber*>(box->At(3))->value;
  EXPECT_LT(left, right);
  EXPECT_LT(bottom, 0);
  EXPECT_GT(top, NumberOf(d, "Ascent") - 200);
  EXPECT_LT(right - left, 3000);
}

TEST_F(PdfTest, TheFontFileIsSubsetToTheWinAnsiCharacters) {
  auto doc = document();
  const TPdfFont& font = doc->Font("Times New Roman", false, false);
  const TPdfStream* file = FileOf(font);
  ASSERT_NE(file, nullptr);
  const std::string whole = FontFileOf("Times New Roman");
  // Length1 is the length of the uncompressed font file, here the same as the data held in the
  // stream.
  EXPECT_EQ(NumberOf(file->dictionary, "Length1"), static_cast<int>(file->data.size()));
  EXPECT_LT(file->data.size(), whole.size());
  // Opening the subset with HarfBuzz also shows that it is a readable font and not just a shorter
  // run of bytes.
  const Face original(whole), subset(file->data);
  EXPECT_LT(subset.glyphs(), original.glyphs());
  int kept = 0;
  for (int code = 32; code <= 255; ++code) {
    const char32_t c = Cp1252ToUnicode(static_cast<unsigned char>(code));
    // Codes without a character in the original font cannot be in the subset either, so they are
    // left out of the comparison.
    if (!original.has(c)) continue;
    EXPECT_TRUE(subset.has(c)) << code;
    EXPECT_EQ(subset.advance(c), original.advance(c)) << code;
    ++kept;
  }
  // Makes sure the loop compared something: without this, a font lacking most characters would
  // pass.
  EXPECT_GT(kept, 200);
  EXPECT_FALSE(subset.has(U'\u0410'));  // Cyrillic A, which the font has but WinAnsi does not
  EXPECT_TRUE(original.has(U'\u0410'));
  const std::string& base = static_cast<const TPdfName*>(font.Lookup("BaseFont"))->text;
  // The name in memory has real blanks after the six-letter tag; the #20 form appears only in the
  // written file.
  EXPECT_EQ(base.substr(6), "+Times New Roman");
  EXPECT_EQ(static_cast<const TPdfName*>(font.descriptor->Lookup("FontName"))->text, base);
}

TEST_F(PdfTest, WithoutTheSubsettingLibraryNoFontFileIsEmbedded) {
  auto doc = document(false);
  const TPdfFont& font = doc->Font("Arial", true, false);
  EXPECT_EQ(FileOf(font), nullptr);
  // Nothing was subset, so the name has no tag in front.
  EXPECT_EQ(static_cast<const TPdfName*>(font.Lookup("BaseFont"))->text, "Arial Bold");
}

// It is called through a pointer that was cast, so the compiler cannot compare the types and the
// parameter list has to match the real function's. It leaves the output parameters untouched.
uint32_t FailingPackage(const unsigned char*, uint32_t, unsigned char**, uint32_t*, uint32_t*, uint16_t, uint16_t,
                        uint16_t, uint16_t, uint16_t, uint16_t, const uint16_t*, uint16_t, FontPackageAlloc,
                        FontPackageRealloc, FontPackageFree, void*) {
  return ERR_GENERIC;
}

TEST_F(PdfTest, WhenTheSubsetterFailsTheWholeFontIsEmbedded) {
  // Declared before the document, so it is destroyed after it and stays in place for the
  // document's whole life. Names other than the packaging function get a null address.
  const LibraryStandIn failing(BuiltinLibrary{kFontSubLibrary, [](const char* name) {
    return std::string_view(name) == kCreateFontPackage ? reinterpret_cast<FARPROC>(&FailingPackage) : FARPROC{};
  }});
  TPdfDoc doc(PdfDocSetup{});
  const TPdfFont& font = doc.Font("Arial", false, false);
  ASSERT_NE(FileOf(font), nullptr);
  // The embedded data must equal the installed file byte for byte, and the name again has no tag.
  EXPECT_EQ(FileOf(font)->data, FontFileOf("Arial"));
  EXPECT_EQ(static_cast<const TPdfName*>(font.Lookup("BaseFont"))->text, "Arial");
}

TEST_F(PdfTest, TheSubsettingLibraryIsLoadedByNameAndItsHandleKept) {
  // Static, so the lambda below can write to it without a capture. It is cleared at the start
  // because it keeps its value if the test runs again.
  static HMODULE kept;
  kept = HMODULE{};
  {
    PdfDocSetup setup;
    setup.keepLibrary = [](HMODULE library) { kept = library; };
    TPdfDoc doc(setup);
    EXPECT_NE(FileOf(doc.Font("Arial", false, false)), nullptr);
  }
  ASSERT_TRUE(kept);
  // GetModuleHandleA adds no reference, so it shows whether the library is still loaded without
  // keeping it there.
  EXPECT_EQ(GetModuleHandleA("FontSub.dll"), kept);  // the keeper owns it beyond the document
  // Releases the load that was handed over. If it stayed, the last check of this test would still
  // find the library.
  EXPECT_TRUE(FreeLibrary(kept));
  {
    TPdfDoc doc(PdfDocSetup{});
    // Without a keeper the library is already loaded once the document exists, before any font is
    // requested.
    EXPECT_TRUE(GetModuleHandleA("FontSub.dll"));
  }
  EXPECT_FALSE(GetModuleHandleA("FontSub.dll"));  // the document freed its own load
}

TEST(FontPackageTest, TheProviderRefusesWhatItCannotDo) {
  const unsigned char junk[64] = {1, 2, 3};
  unsigned char* package = nullptr;
  uint32_t size = 0, written = 0;
  const uint16_t keep[1] = {'a'};
  // Only the source, flags and platform vary between the calls. A return value of 0 would mean
  // success.
  auto call = [&](const unsigned char* src, uint32_t n, uint16_t flags, uint16_t platform) {
    return HbCreateFontPackage(src, n, &package, &size, &written, flags, 0, TTFCFP_SUBSET, 0, platform,
                               TTFCFP_UNICODE_CHAR_SET, keep, 1, [](size_t s) { return std::malloc(s); }, nullptr,
                               [](void* p) { std::free(p); }, nullptr);
  };
  EXPECT_NE(call(junk, sizeof junk, TTFCFP_FLAGS_SUBSET, TTFCFP_MS_PLATFORMID), 0u);  // not a font
  EXPECT_NE(call(nullptr, 0, TTFCFP_FLAGS_SUBSET, TTFCFP_MS_PLATFORMID), 0u);
  // Compressed output is refused even when subsetting is requested along with it.
  EXPECT_NE(call(junk, sizeof junk, TTFCFP_FLAGS_COMPRESS | TTFCFP_FLAGS_SUBSET, TTFCFP_MS_PLATFORMID), 0u);
  EXPECT_NE(call(junk, sizeof junk, TTFCFP_FLAGS_SUBSET, 1), 0u);
  // After the refusals the output pointer is still null, so there is nothing for the caller to
  // free.
  EXPECT_EQ(package, nullptr);
}

}  // namespace
}  // namespace pdftest
