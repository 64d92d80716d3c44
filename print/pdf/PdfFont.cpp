// Fonts of the PDF document: look-up by base-font name and embedding (see PdfDoc.h).
//
// A font is measured through GDI at a character height of 2000 units on the screen DC. PDF
// measures glyphs in thousandths of the text size, so every width and metric is written at
// half its GDI value.
//
// The font file (GetFontData) is embedded as FontFile2 when the subsetting library was found:
// subset to the 224 characters of the codes 32-255 (WinAnsiEncoding, read through code page
// 1252), or whole when the subsetter fails. A subset font's PostScript name gets the tag of
// six capital letters and "+" that marks subsets. Without the library no file is embedded.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/Cp1252.h"
#include "print/pdf/PdfDoc.h"
#include "print/pdf/PdfSyntax.h"
#include "win/Paint.h"
#include "win/Text.h"

namespace xb {
namespace {

constexpr int kMeasureHeight = 2000;
constexpr int kFirstCode = 32, kLastCode = 255, kCodeCount = kLastCode - kFirstCode + 1;

int32_t GlyphUnits(int64_t gdiUnits) {
  const int64_t doubled = gdiUnits * 1000;
  return static_cast<int32_t>((doubled >= 0 ? doubled + kMeasureHeight / 2 : doubled - kMeasureHeight / 2) /
                              kMeasureHeight);
}

std::unique_ptr<TPdfNumber> Number(int64_t gdiUnits) { return std::make_unique<TPdfNumber>(GlyphUnits(gdiUnits)); }

// Six capital letters from the name and the kept characters, the same for the same font.
std::string SubsetTag(std::string_view baseFont) {
  uint32_t h = 2166136261u;
  for (const char c : baseFont) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  std::string tag(7, '+');
  for (int i = 0; i < 6; ++i, h /= 26) tag[static_cast<size_t>(i)] = static_cast<char>('A' + h % 26);
  return tag;
}

// The font file, subset when the library can; empty when there is no file to read.
std::string FontFile(win::HDC dc, CreateFontPackageFunction createFontPackage, bool* subset) {
  *subset = false;
  const win::DWORD size = win::GetFontData(dc, 0, 0, nullptr, 0);
  if (size == win::GDI_ERROR || size == 0) return {};
  std::string file(size, '\0');
  if (win::GetFontData(dc, 0, 0, file.data(), size) != size) return {};
  uint16_t keep[kCodeCount];
  for (int c = kFirstCode; c <= kLastCode; ++c)
    keep[c - kFirstCode] = static_cast<uint16_t>(Cp1252ToUnicode(static_cast<unsigned char>(c)));
  unsigned char* package = nullptr;
  uint32_t packageSize = 0, written = 0;
  const uint32_t answer = createFontPackage(
      reinterpret_cast<const unsigned char*>(file.data()), size, &package, &packageSize, &written,
      TTFCFP_FLAGS_SUBSET, 0, TTFCFP_SUBSET, 0, TTFCFP_MS_PLATFORMID, TTFCFP_UNICODE_CHAR_SET, keep, kCodeCount,
      [](size_t n) { return std::malloc(n); }, [](void* p, size_t n) { return std::realloc(p, n); },
      [](void* p) { std::free(p); }, nullptr);
  if (answer == 0 && package && written && written <= packageSize) {
    file.assign(reinterpret_cast<const char*>(package), written);
    *subset = true;
  }
  std::free(package);
  return file;
}

}  // namespace

TPdfFont& TPdfDoc::Font(std::string_view face, bool bold, bool italic) {
  std::string baseFont(face);
  if (bold && italic)
    baseFont += " Bold Italic";
  else if (bold)
    baseFont += " Bold";
  else if (italic)
    baseFont += " Italic";
  for (TPdfFont* f : fonts_)
    if (f->baseFont == baseFont) return *f;
  return EmbedFont(baseFont, face, bold, italic);
}

TPdfFont& TPdfDoc::EmbedFont(std::string_view baseFont, std::string_view face, bool bold, bool italic) {
  win::LOGFONTA lf{};
  lf.lfHeight = -kMeasureHeight;
  lf.lfWeight = bold ? 700 : 400;
  lf.lfItalic = italic ? 1 : 0;
  lf.lfCharSet = 1;
  std::memcpy(lf.lfFaceName, face.data(), std::min<size_t>(face.size(), win::LF_FACESIZE - 1));
  const win::HFONT gdiFont = win::CreateFontIndirectA(&lf);
  const win::HDC screen = win::GetDC(win::HWND{});
  const win::HGDIOBJ previous = win::SelectObject(screen, gdiFont);
  win::OUTLINETEXTMETRICA otm{};
  otm.otmSize = sizeof otm;
  const bool measured = win::GetOutlineTextMetricsA(screen, sizeof otm, &otm) != 0;

  auto widths = std::make_unique<TPdfArray>();
  const bool proportional = otm.otmTextMetrics.tmPitchAndFamily & win::TMPF_FIXED_PITCH;  // set for variable pitch
  win::ABC abc[kCodeCount];
  if (proportional) {
    if (!win::GetCharABCWidthsA(screen, kFirstCode, kLastCode, abc)) std::fill(abc, abc + kCodeCount, win::ABC{});
    for (const win::ABC& w : abc) widths->Add(Number(int64_t{w.abcA} + w.abcB + w.abcC));
  } else {
    if (!win::GetCharABCWidthsA(screen, kFirstCode, kFirstCode, abc)) abc[0] = win::ABC{};
    for (int i = 0; i < kCodeCount; ++i) widths->Add(Number(int64_t{abc[0].abcA} + abc[0].abcB + abc[0].abcC));
  }

  TPdfStream* fontFile = nullptr;
  bool subset = false;
  if (createFontPackage_) {
    std::string file = FontFile(screen, createFontPackage_, &subset);
    if (!file.empty()) {
      fontFile = xref_.AddObject(std::make_unique<TPdfStream>(&xref_));
      fontFile->dictionary.SetNumber("Length1", static_cast<int32_t>(file.size()));
      fontFile->data = std::move(file);
    }
  }
  win::SelectObject(screen, previous);
  win::ReleaseDC(win::HWND{}, screen);
  win::DeleteObject(gdiFont);

  const std::string postScriptName = subset ? SubsetTag(baseFont) + std::string(baseFont) : std::string(baseFont);
  auto* descriptor = xref_.AddObject(std::make_unique<TPdfDictionary>(&xref_));
  descriptor->SetName("Type", "FontDescriptor");
  descriptor->SetName("FontName", postScriptName);
  descriptor->SetNumber("Flags", otm.otmTextMetrics.tmCharSet == win::SYMBOL_CHARSET ? 4 : 32);
  auto box = std::make_unique<TPdfArray>();
  const win::RECT& b = otm.otmrcFontBox;
  for (const win::LONG v : {b.left, b.bottom, b.right, b.top}) box->Add(Number(measured ? v : 0));
  descriptor->Set("FontBBox", std::move(box));
  descriptor->SetNumber("ItalicAngle", otm.otmItalicAngle / 10);
  descriptor->Set("Ascent", Number(otm.otmAscent));
  descriptor->Set("Descent", Number(otm.otmDescent));
  descriptor->SetNumber("CapHeight", 666);
  descriptor->SetNumber("StemV", 87);
  if (fontFile) descriptor->Set("FontFile2", *fontFile);

  auto* font = xref_.AddObject(std::make_unique<TPdfFont>(&xref_));
  font->baseFont = baseFont;
  font->descriptor = descriptor;
  font->SetName("Type", "Font");
  font->SetName("Subtype", "TrueType");
  font->SetName("BaseFont", postScriptName);
  font->Set("FontDescriptor", *descriptor);
  font->SetName("Encoding", "WinAnsiEncoding");
  font->SetNumber("FirstChar", kFirstCode);
  font->SetNumber("LastChar", kLastCode);
  font->Set("Widths", std::move(widths));
  font->resourceName = "F";
  AppendPdfInteger(font->resourceName, static_cast<int64_t>(fonts_.size()));
  font->SetName("Name", font->resourceName);
  fonts_.push_back(font);
  return *font;
}

}  // namespace xb
