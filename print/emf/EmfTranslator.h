// Translation of a recorded page (an enhanced metafile in 1/2048 inch) into the content
// stream, fonts and images of the current PDF page.
//
// Units: a length of u metafile units is u / 28.44444444444444 points (2048 / 72); a point
// (x, y) becomes ((x + dx) / 28.444..., page height - (y + dy) / 28.444...), (dx, dy) being
// the translation of the world transform. Numbers are written with 4 decimals, pairs as
// "x y", every line ends with CR LF. Colours are COLORREF values written as red, green and
// blue divided by 255, then " rg" (fill) or " RG" (stroke).
//
// The records the printer's drawing produces are translated as the printing code has always
// done (lines, rectangles, ellipses, text positioned character by character, stretched
// bitmaps, objects, colours, SaveDC/RestoreDC, the translation). Beyond those, the records
// the platform layer can record for any drawing are translated too, so a page drawn with them
// keeps everything after them: polylines, polygons and poly-polygons, Bézier curves, round
// rectangles, arcs, chords and pies, paths (filled, stroked, used as clip), clip rectangles
// and regions, plain and DIB blits, single pixels, and the stock objects. The pair of blits
// that DrawIconEx records (mask SRCAND, picture SRCINVERT) becomes one image with a stencil
// mask. A record that is truly unknown stops the page's translation after the "PDF Code" /
// record-number message boxes; a selection of an object that does not exist does the same
// with the EMRSelectObject boxes.
//
// Every record is read through bounds checks against its own size: the metafile may come
// from outside. Nothing is allocated per record beyond the growth of reused buffers and what
// an image's own data justifies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/Metafile.h"

namespace xb {

class TPdfDoc;
class TPdfFont;
class TPdfStream;

inline constexpr double kUnitsPerPoint = 28.44444444444444;

// Where a page's drawing goes on the PDF page: the point (from the page's top left corner,
// in points) of the metafile's origin and the metafile units per point. The default is the
// recorded page itself: origin at the corner, 1/2048 inch per unit.
struct PagePlacement {
  double originX = 0, originY = 0;
  double unitsPerPointX = kUnitsPerPoint, unitsPerPointY = kUnitsPerPoint;
  bool recordedPage = true;  // the default: font sizes are the records' own
};

// One record's bytes, read safely.
struct EmfRecordView {
  const uint8_t* bytes;
  size_t size;
  template <class T>
  bool Get(size_t offset, T* out) const;
  bool Has(size_t offset, size_t count) const { return offset <= size && count <= size - offset; }
};

class EmfTranslator {
 public:
  explicit EmfTranslator(TPdfDoc& doc);
  // Appends the page's drawing to the document's current page; false when the translation
  // stopped at an unknown record or object.
  bool Translate(win::HENHMETAFILE page, const PagePlacement& placement = {});
  // One record: 1 to go on, 0 to stop.
  int Record(const EmfRecordView& r);

  // One entry of the object table (by metafile handle − 1).
  struct GdiEntry {
    enum Kind : uint8_t { kEmpty, kFont, kBrush, kPen } kind = kEmpty;
    char face[33] = {};
    double sizePt = 0;
    bool bold = false, italic = false, underline = false, strikeOut = false;
    uint32_t style = 0;
    int32_t width = 0;
    win::COLORREF color = 0;
  };

 private:
  // A clip step in force: its content text, and a number that tells steps apart.
  struct ClipStep {
    uint64_t id;
    std::string text;
  };
  // What SaveDC keeps and RestoreDC brings back.
  struct DrawState {
    const TPdfFont* font = nullptr;
    double fontSize = 12;
    bool underline = false, strikeOut = false;
    uint32_t brushStyle = 0;
    win::COLORREF brushColor = 0xFFFFFF;
    int32_t penWidth = 1;
    uint32_t penStyle = 0;
    win::COLORREF penColor = 0;
    win::COLORREF textColor = 0, bkColor = 0xFFFFFF;
    uint32_t bkMode = 2, textAlign = 0, polyFillMode = 1, arcDirection = 1;
    double dx = 0, dy = 0;
    double curX = 0, curY = 0;  // the current position in metafile units (no translation)
    std::vector<ClipStep> clip;  // the clip steps in force, outermost first
  };

  // ---- state and objects (EmfState.cpp) ----
  void ResetPage();
  bool Header(const EmfRecordView& r);
  bool CreatePen(const EmfRecordView& r);
  bool CreateBrush(const EmfRecordView& r);
  bool CreatePatternBrush(const EmfRecordView& r);
  bool CreateFont(const EmfRecordView& r);
  bool SelectObject(const EmfRecordView& r);
  bool SelectStock(uint32_t number);
  void SelectFont(const GdiEntry& font);
  bool SaveDc();
  bool RestoreDc(const EmfRecordView& r);
  bool ModifyWorldTransform(const EmfRecordView& r);
  bool StoreValue(const EmfRecordView& r, uint32_t* into);
  GdiEntry* Entry(uint32_t handle);
  void BadSelection(int64_t number);

  // ---- lines and shapes (EmfShapes.cpp) ----
  bool MoveTo(const EmfRecordView& r);
  bool LineTo(const EmfRecordView& r);
  bool Rectangle(const EmfRecordView& r);
  bool Ellipse(const EmfRecordView& r);
  bool RoundRect(const EmfRecordView& r);
  bool ArcFamily(const EmfRecordView& r, win::DWORD type);
  bool AngleArc(const EmfRecordView& r);
  template <class P>
  bool Poly(const EmfRecordView& r, win::DWORD type);
  template <class P>
  bool PolyPoly(const EmfRecordView& r, bool closed);
  bool SetPixel(const EmfRecordView& r);

  // ---- paths and clipping (EmfPaths.cpp) ----
  bool BeginPath();
  bool EndPath();
  bool CloseFigure();
  bool PaintPath(win::DWORD type);
  bool SelectClipPath(const EmfRecordView& r);
  bool AbortPath();
  bool IntersectClipRect(const EmfRecordView& r);
  bool ExcludeClipRect(const EmfRecordView& r);
  bool SelectClipRegion(const EmfRecordView& r);
  void PushClip(std::string&& text);
  void ClearClip();
  void ChangeClipTo(const std::vector<ClipStep>& target);

  // ---- text (EmfText.cpp) ----
  bool TextOut(const EmfRecordView& r);
  void EnsureFont();

  // ---- bitmaps (EmfImages.cpp) ----
  bool StretchBlt(const EmfRecordView& r, bool stretch);
  bool StretchDiBits(const EmfRecordView& r);
  bool FlushPendingMask();
  bool DrawImage(const EmfRecordView& r, int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t offBmi,
                 uint32_t cbBmi, uint32_t offBits, uint32_t cbBits, int32_t srcX, int32_t srcY, int32_t srcW,
                 int32_t srcH, bool srcFromBottom, const EmfRecordView* mask);
  bool FillBlit(int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t rop);

  // ---- content writing (EmfTranslator.cpp) ----
  double X(double x) const { return place_.originX + (x + st_.dx) / place_.unitsPerPointX; }
  double Y(double y) const;
  // Lengths along x and y in points.
  double Lx(double units) const { return units / place_.unitsPerPointX; }
  double Ly(double units) const { return units / place_.unitsPerPointY; }
  void Line(std::string_view text);
  void Point(double x, double y, std::string_view op);  // converted pair and an operator
  void Color(win::COLORREF c, std::string_view op);
  void StrokeState();  // stroke colour, line width, dash pattern
  void FillState();    // fill colour
  // The painting operator of a closed shape for the current pen and brush ("B", "f", "S" or
  // "n"); winding chooses between the nonzero and the even-odd fill.
  std::string_view PaintOp(bool evenOdd) const;
  // Appends a path construction (into the open path when a path bracket is open, else into
  // a reused buffer that PaintShape writes out).
  std::string& PathOut();
  // Writes a finished shape: state lines, its path, its painting operator (nothing inside a
  // path bracket, where the path collects it).
  void PaintShape(bool closed, bool evenOdd);
  // Starts a line-type piece at the current position, unless the open path already ends there.
  void MoveToCurrent(std::string& out);
  void AppendEllipse(std::string& out, double left, double top, double right, double bottom);
  void AppendArc(std::string& out, double cx, double cy, double rx, double ry, double start, double sweep,
                 bool moveFirst);
  void AppendRect(std::string& out, double left, double top, double right, double bottom);

  TPdfDoc& doc_;
  std::string* out_ = nullptr;  // the current page's content
  PagePlacement place_;

  std::vector<GdiEntry> objects_;
  DrawState st_;
  std::vector<DrawState> saved_;
  uint64_t clipIds_ = 0;

  bool inPath_ = false;
  bool pathAtCurrent_ = false;  // the open path ends at the current position
  std::string path_;   // the path of an open or closed bracket
  std::string shape_;  // one shape's construction outside a bracket

  std::vector<uint8_t> pendingMask_;  // a SRCAND blit waiting for its SRCINVERT picture

  // The document's pictures by the bytes they were made from (DIB header, bits and source
  // area, the mask's too), so a picture that comes again on later pages is shared without
  // being converted again.
  struct KnownImage {
    uint64_t hash;
    std::string source;
    const TPdfStream* image;
  };
  std::vector<KnownImage> knownImages_;
};

template <class T>
bool EmfRecordView::Get(size_t offset, T* out) const {
  if (!Has(offset, sizeof(T))) return false;
  __builtin_memcpy(out, bytes + offset, sizeof(T));
  return true;
}

}  // namespace xb
