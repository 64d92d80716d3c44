// A PDF 1.4 document built in memory and written to a file in one pass.
//
// The file: the header "%PDF-1.4", the indirect objects 1, 2, 3 ... in the order they were
// added, the cross-reference table (one 20-byte line per entry: the offset of the object's
// first digit as 10 digits, a blank, the generation as 5 digits, a blank, "n" or "f", CR LF;
// entry 0 is "0000000000 65535 f"), and the trailer (Size, Root, Info), "startxref", the
// table's offset and "%%EOF".
//
// Creation loads the font-subsetting library "FontSub.dll" and looks up its entry point
// "CreateFontPackage"; without it fonts are embedded without their files.
//
// Object order at creation: 1 the catalog (Type /Catalog, Pages), 2 the Info dictionary
// (Producer, CreationDate "D:YYYYMMDDHHMMSS"; Creator and Title come later), 3 the pages
// dictionary (Type /Pages, Kids, Count). Each page adds the page dictionary (Type /Page,
// Parent, MediaBox [0 0 w h], Resources, Contents), its resources dictionary (Font << >>,
// XObject << >>, ProcSet [/PDF /Text /ImageC]) and its content stream, in that order; fonts
// (stream, descriptor, font) and images are added when first used.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "print/pdf/FontPackage.h"
#include "print/pdf/PdfObjects.h"
#include "win/Kernel.h"
#include "win/Metafile.h"

namespace xb {

class EmfTranslator;
struct PagePlacement;

// A TrueType font of the document: its font dictionary, the name it is looked up by (face
// name and " Bold", " Italic" or " Bold Italic") and the name the pages' resources use.
class TPdfFont final : public TPdfDictionary {
 public:
  explicit TPdfFont(const TPdfObjectMgr* manager) : TPdfDictionary(manager) {}
  std::string baseFont;
  std::string resourceName;  // "F" and its position in the document's font list
  TPdfDictionary* descriptor = nullptr;
};

// What a document is made with: the producer text (the application's title) and where the
// handle of the font-subsetting library goes once loaded (the application's library list,
// which frees it at exit; null: the document frees it).
struct PdfDocSetup {
  std::string producer;
  void (*keepLibrary)(win::HMODULE library) = nullptr;
};

class TPdfDoc {
 public:
  explicit TPdfDoc(const PdfDocSetup& setup);
  ~TPdfDoc();
  TPdfDoc(const TPdfDoc&) = delete;
  TPdfDoc& operator=(const TPdfDoc&) = delete;

  void SetFileName(std::string_view name) { fileName_ = name; }
  TPdfDictionary& Info() { return *info_; }

  // A page of a PageSize value (1-31; any other value gets A4) in portrait (0) or
  // landscape (1, width and height swapped).
  void AddPage(int sizeIndex, int orientation);
  // A page of its own size in points (the printer's custom size).
  void AddCustomPage(int32_t widthPt, int32_t heightPt);
  size_t PageCount() const { return pages_.size(); }

  // Translates the records of a page metafile into the current page (adding a page of A4
  // when there is none), as a recorded page or placed where `placement` says. False when an
  // unknown record stopped the translation.
  bool TranslatePage(win::HENHMETAFILE page);
  bool TranslatePage(win::HENHMETAFILE page, const PagePlacement& placement);

  // Writes the file (an A4 page is added first when the document has none). False, with
  // nothing written, when the file cannot be created; false when it cannot be written.
  bool WriteAndClose();
  // The same file into memory (for a print job or a check).
  void WriteTo(std::string& out);

  // ---- what the metafile translator draws with ----
  // The current page's content and height in points.
  std::string& Content() { return content_->data; }
  double PageHeightPt() const { return pageHeightPt_; }
  // The font of that look-up name, embedded on first use and named "F" and its position.
  TPdfFont& Font(std::string_view face, bool bold, bool italic);
  // Puts the font into the current page's Font resources (once per page).
  void UseFont(const TPdfFont& font);
  // The next image name: "I" and the document's image count.
  std::string NextImageName();
  // A new image XObject (added as an object) of 8-bit RGB samples and, when mask is given, a
  // stencil mask of 1 bit per sample (rows padded to bytes; 1 = not painted). It joins the
  // current page's XObject resources under its name.
  const TPdfStream& AddImage(std::string_view name, int width, int height, std::string&& samples,
                             std::string* mask = nullptr);
  // The images of the document in the order they were added.
  const std::vector<const TPdfStream*>& Images() const { return images_; }
  // Puts an image of the document into the current page's XObject resources (once per page).
  void UseImage(const TPdfStream& image);
  // The image's resource name.
  static std::string_view ImageName(const TPdfStream& image);

  const TPdfXref& Xref() const { return xref_; }

 private:
  // Writes the file into out; flush(last) may hand out's bytes on (and empty it) and
  // answers how many bytes were handed on so far.
  template <class Flush>
  void WriteFile(std::string& out, Flush&& flush);
  // An image XObject stream with Type, Subtype, Name (when given), Width and Height.
  TPdfStream* AddImageStream(std::string_view name, int width, int height);
  TPdfFont& EmbedFont(std::string_view baseFont, std::string_view face, bool bold, bool italic);
  void AddPageObjects(int32_t widthPt, int32_t heightPt);

  TPdfXref xref_;
  TPdfHeader header_;
  TPdfTrailer trailer_;
  TPdfDictionary* catalog_ = nullptr;
  TPdfDictionary* info_ = nullptr;
  TPdfDictionary* pagesDict_ = nullptr;
  TPdfArray* kids_ = nullptr;
  std::vector<TPdfDictionary*> pages_;
  TPdfDictionary* page_ = nullptr;
  TPdfDictionary* fontResources_ = nullptr;
  TPdfDictionary* imageResources_ = nullptr;
  TPdfStream* content_ = nullptr;
  double pageHeightPt_ = 0;
  std::vector<TPdfFont*> fonts_;
  std::vector<const TPdfStream*> images_;
  int imageCount_ = 0;
  std::string fileName_;
  win::HMODULE fontSub_;  // the subsetting library while the document owns it
  CreateFontPackageFunction createFontPackage_ = nullptr;
  std::unique_ptr<EmfTranslator> translator_;
};

}  // namespace xb
