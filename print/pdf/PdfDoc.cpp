// The PDF document: creation, pages, images and writing (see PdfDoc.h). Fonts are in
// PdfFont.cpp, the translation of page metafiles in print/emf.
#include "print/pdf/PdfDoc.h"

#include <cstdio>

#include "base/Assert.h"
#include "lang/file/FileIo.h"
#include "print/PageSizes.h"
#include "print/emf/EmfTranslator.h"
#include "print/pdf/PdfSyntax.h"
#include "win/SystemTime.h"

namespace xb {
namespace {

// The output is written to the file whenever this much has been built.
constexpr size_t kFlushAt = size_t{1} << 20;

std::unique_ptr<TPdfArray> NumberArray(std::initializer_list<int32_t> values) {
  auto a = std::make_unique<TPdfArray>();
  for (int32_t v : values) a->Add(std::make_unique<TPdfNumber>(v));
  return a;
}

// The local time is written without a zone offset. The modulo operations cap every field's width,
// so the text is always 16 characters and fits the buffer. For example, 5 March 2024, 09:07:02
// becomes "D:20240305090702".
std::string CreationDate() {
  win::SYSTEMTIME t;
  win::GetLocalTime(&t);
  char text[24];
  std::snprintf(text, sizeof text, "D:%04u%02u%02u%02u%02u%02u", t.wYear % 10000u, t.wMonth % 100u, t.wDay % 100u,
                t.wHour % 100u, t.wMinute % 100u, t.wSecond % 100u);
  return text;
}

// Writes what has been built so far; false when the file refuses it.
bool Flush(FileHandle file, std::string& out, uint64_t& flushed) {
  // Pieces of at most 1 GiB keep the length within the 32-bit argument: 2.5 GiB goes out as 1, 1
  // and 0.5 GiB. A short write counts as failure, and then neither flushed nor out is changed.
  size_t at = 0;
  while (at < out.size()) {
    const size_t piece = std::min<size_t>(out.size() - at, size_t{1} << 30);
    if (FileWriteLong(file, out.data() + at, static_cast<uint32_t>(piece)) != static_cast<int64_t>(piece)) return false;
    at += piece;
  }
  flushed += out.size();
  out.clear();
  return true;
}

}  // namespace

// The order of the AddObject calls fixes the object numbers. xref_ takes ownership of each object,
// and the members keep plain pointers for later changes.
TPdfDoc::TPdfDoc(const PdfDocSetup& setup) : trailer_(&xref_) {
  catalog_ = xref_.AddObject(std::make_unique<TPdfDictionary>(&xref_));
  catalog_->SetName("Type", "Catalog");
  trailer_.dictionary.Set("Root", *catalog_);

  info_ = xref_.AddObject(std::make_unique<TPdfDictionary>(&xref_));
  info_->Set("Producer", std::make_unique<TPdfString>(setup.producer));
  info_->Set("CreationDate", std::make_unique<TPdfString>(CreationDate()));
  trailer_.dictionary.Set("Info", *info_);

  pagesDict_ = xref_.AddObject(std::make_unique<TPdfDictionary>(&xref_));
  pagesDict_->SetName("Type", "Pages");
  auto kids = std::make_unique<TPdfArray>();
  // The pointer is taken before the array moves into the dictionary, because AddPageObjects
  // appends to it for each new page.
  kids_ = kids.get();
  pagesDict_->Set("Kids", std::move(kids));
  pagesDict_->SetNumber("Count", 0);
  catalog_->Set("Pages", *pagesDict_);

  if (const win::HMODULE library = win::LoadLibraryA(kFontSubLibrary)) {
    createFontPackage_ = win::GetProcAddressAs<CreateFontPackageFunction>(library, kCreateFontPackage);
    if (setup.keepLibrary)
      setup.keepLibrary(library);
    else
      fontSub_ = library;
  }
}

TPdfDoc::~TPdfDoc() {
  if (fontSub_) win::FreeLibrary(fontSub_);
}

void TPdfDoc::AddPage(int sizeIndex, int orientation) {
  const PageSizeEntry* size = PageSizeOf(sizeIndex);
  if (!size) size = PageSizeOf(kPageSizeA4);
  // Only 1 swaps the sides; every other orientation value gives portrait. An entry of 595 by 842
  // points becomes 842 by 595.
  if (orientation == 1)
    AddPageObjects(size->heightPt, size->widthPt);
  else
    AddPageObjects(size->widthPt, size->heightPt);
}

void TPdfDoc::AddCustomPage(int32_t widthPt, int32_t heightPt) { AddPageObjects(widthPt, heightPt); }

// Makes the new page current by redirecting page_, content_ and both resource pointers to it. Its
// resource dictionaries start empty, so a font or image used on an earlier page has to be entered
// again through UseFont or UseImage.
void TPdfDoc::AddPageObjects(int32_t widthPt, int32_t heightPt) {
  page_ = xref_.AddObject(std::make_unique<TPdfDictionary>(&xref_));
  pages_.push_back(page_);
  kids_->Add(*page_);
  // Count is taken from the array after the page was added, so the two stay equal.
  pagesDict_->Replace("Count", std::make_unique<TPdfNumber>(static_cast<int32_t>(kids_->Count())));
  page_->SetName("Type", "Page");
  page_->Set("Parent", *pagesDict_);
  page_->Set("MediaBox", NumberArray({0, 0, widthPt, heightPt}));

  auto* resources = xref_.AddObject(std::make_unique<TPdfDictionary>(&xref_));
  auto fonts = std::make_unique<TPdfDictionary>(&xref_);
  auto images = std::make_unique<TPdfDictionary>(&xref_);
  fontResources_ = fonts.get();
  imageResources_ = images.get();
  resources->Set("Font", std::move(fonts));
  resources->Set("XObject", std::move(images));
  auto procSet = std::make_unique<TPdfArray>();
  for (const char* p : {"PDF", "Text", "ImageC"}) procSet->Add(std::make_unique<TPdfName>(p));
  resources->Set("ProcSet", std::move(procSet));
  page_->Set("Resources", *resources);

  content_ = xref_.AddObject(std::make_unique<TPdfStream>(&xref_));
  auto contents = std::make_unique<TPdfArray>();
  contents->Add(*content_);
  page_->Set("Contents", std::move(contents));
  pageHeightPt_ = heightPt;
}

bool TPdfDoc::TranslatePage(win::HENHMETAFILE page) { return TranslatePage(page, PagePlacement{}); }

bool TPdfDoc::TranslatePage(win::HENHMETAFILE page, const PagePlacement& placement) {
  if (!page_) AddPage(kPageSizeA4, 0);
  // One translator is made on first use and serves all later pages of this document.
  if (!translator_) translator_ = std::make_unique<EmfTranslator>(*this);
  return translator_->Translate(page, placement);
}

// Needs a current page, since fontResources_ is null until the first one is added.
void TPdfDoc::UseFont(const TPdfFont& font) {
  if (!fontResources_->Lookup(font.resourceName)) fontResources_->Set(font.resourceName, font);
}

std::string TPdfDoc::NextImageName() {
  std::string name = "I";
  // Numbering starts at 0, giving I0, I1 and so on across all pages. Each call uses up a number,
  // even if no image follows.
  AppendPdfInteger(name, imageCount_++);
  return name;
}

TPdfStream* TPdfDoc::AddImageStream(std::string_view name, int width, int height) {
  auto* image = xref_.AddObject(std::make_unique<TPdfStream>(&xref_));
  TPdfDictionary& d = image->dictionary;
  d.SetName("Type", "XObject");
  d.SetName("Subtype", "Image");
  if (!name.empty()) d.SetName("Name", name);
  d.SetNumber("Width", width);
  d.SetNumber("Height", height);
  return image;
}

// Takes over the contents of samples and, if given, of *mask, so the caller must not rely on
// either afterwards. A page must exist, and name must not be empty because UseImage reads it back
// from the dictionary.
const TPdfStream& TPdfDoc::AddImage(std::string_view name, int width, int height, std::string&& samples,
                                    std::string* mask) {
  TPdfStream* image = AddImageStream(name, width, height);
  TPdfDictionary& d = image->dictionary;
  d.SetNumber("BitsPerComponent", 8);
  d.SetName("ColorSpace", "DeviceRGB");
  if (mask) {
    // The stencil gets no name and is not listed in images_ or the page's resources; it is reached
    // only through the image's Mask entry.
    TPdfStream* stencil = AddImageStream("", width, height);
    stencil->dictionary.Set("ImageMask", std::make_unique<TPdfBoolean>(true));
    stencil->data = std::move(*mask);
    d.Set("Mask", *stencil);
  }
  image->data = std::move(samples);
  images_.push_back(image);
  UseImage(*image);
  return *image;
}

void TPdfDoc::UseImage(const TPdfStream& image) {
  const std::string_view name = ImageName(image);
  if (!imageResources_->Lookup(name)) imageResources_->Set(name, image);
}

std::string_view TPdfDoc::ImageName(const TPdfStream& image) {
  return static_cast<const TPdfName*>(image.dictionary.Lookup("Name"))->text;
}

bool TPdfDoc::WriteAndClose() {
  const FileHandle file = FileCreate(fileName_.c_str(), 0);
  if (!file.Valid()) return false;
  std::string out;
  // Flushing happens only between whole objects, so out can exceed the threshold. The extra
  // quarter absorbs a modest overshoot without reallocating.
  out.reserve(kFlushAt + kFlushAt / 4);
  uint64_t flushed = 0;
  bool ok = true;
  WriteFile(out, [&](bool last) {
    // Flush stands before ok so that it still runs after an earlier failure, while that failure
    // keeps the result false.
    if (last || out.size() >= kFlushAt) ok = Flush(file, out, flushed) && ok;
    return flushed;
  });
  // The file is closed first, so it is closed even when a write failed.
  return FileClose(file) && ok;
}

void TPdfDoc::WriteTo(std::string& out) {
  out.clear();
  WriteFile(out, [](bool) { return uint64_t{0}; });
}

template <class Flush>
void TPdfDoc::WriteFile(std::string& out, Flush&& flush) {
  // The default page must come before the loop because it adds objects. A document without pages
  // then has six objects.
  if (!page_) AddPage(kPageSizeA4, 0);
  uint64_t before = 0;  // bytes already handed on
  header_.Write(out);
  for (size_t n = 1; n < xref_.Count(); ++n) {
    TPdfXrefEntry& e = xref_.Entry(n);
    // The offset is the object's position in the whole file, so bytes already flushed count too:
    // 1,048,600 flushed and 200 waiting in out give 1,048,800. It must be taken before the object
    // is written.
    e.offset = before + out.size();
    e.object->WriteValueToFile(out);
    before = flush(false);
  }
  trailer_.xrefOffset = before + out.size();
  xref_.WriteTable(out);
  // Size includes entry 0, so six objects give 7. Replace lets the same document be written more
  // than once.
  trailer_.dictionary.Replace("Size", std::make_unique<TPdfNumber>(static_cast<int32_t>(xref_.Count())));
  trailer_.Write(out);
  flush(true);
}

}  // namespace xb
