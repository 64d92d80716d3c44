// The metafile translator's enumeration, its dispatch by record type and its content
// writing (see EmfTranslator.h). The records themselves are translated by family in
// EmfState.cpp, EmfShapes.cpp, EmfPaths.cpp, EmfText.cpp and EmfImages.cpp.
#include "print/emf/EmfTranslator.h"

#include "print/pdf/PdfDiagnostics.h"
#include "print/pdf/PdfDoc.h"
#include "print/pdf/PdfSyntax.h"

namespace xb {
namespace {

using namespace win;

// EnumEnhMetaFile calls this for each record, with the LPARAM carrying the translator that
// Translate passed in. The record's own nSize becomes the size of the view, so it is the limit
// that Get and Has check against. A 0 from Record ends the enumeration, and Translate then returns
// false.
int EnumRecord(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) {
  auto* translator = reinterpret_cast<EmfTranslator*>(data);
  return translator->Record(EmfRecordView{reinterpret_cast<const uint8_t*>(record), record->nSize});
}

}  // namespace

// Holds the document by reference, so the document must outlive the translator. out_ stays null
// until Translate sets it, so the writing methods can't be used before that.
EmfTranslator::EmfTranslator(TPdfDoc& doc) : doc_(doc) {}

bool EmfTranslator::Translate(HENHMETAFILE page, const PagePlacement& placement) {
  out_ = &doc_.Content();
  place_ = placement;
  ResetPage();
  const bool complete = EnumEnhMetaFile(HDC{}, page, EnumRecord, reinterpret_cast<LPARAM>(this), nullptr) != FALSE;
  // Record flushes a waiting mask only when another record follows, so one left by the last record
  // seen is drawn here. An unclosed path bracket is then simply dropped.
  FlushPendingMask();
  inPath_ = false;
  // Has to run while st_.clip still lists the steps in force: the next ResetPage replaces st_ and
  // forgets them.
  ClearClip();
  return complete;
}

int EmfTranslator::Record(const EmfRecordView& r) {
  DWORD type = 0;
  if (!r.Get(0, &type)) return 0;
  // a mask blit waits for the picture blit of the same icon; anything else shows it alone
  if (!pendingMask_.empty() && type != EMR_STRETCHBLT && !FlushPendingMask()) return 0;
  bool ok = true;
  switch (type) {
    case EMR_HEADER: ok = Header(r); break;
    case EMR_SETBRUSHORGEX:
    case EMR_EOF:
    case EMR_SETROP2:
    case EMR_SETSTRETCHBLTMODE:
    case EMR_SETMETARGN:
    case EMR_SETWORLDTRANSFORM:
    // The table entry stays until a create record for the same handle overwrites it. Selected pens
    // and brushes are unaffected either way, because SelectObject copies their values into st_.
    case EMR_DELETEOBJECT:
    case EMR_SETMITERLIMIT:
    case EMR_GDICOMMENT:
    case EMR_SETLAYOUT:
    case EMR_SELECTPALETTE:
    // records that change nothing a PDF page shows
    case EMR_SETMAPPERFLAGS:
    case EMR_SETCOLORADJUSTMENT:
    case EMR_SETICMMODE:
    case EMR_CREATEPALETTE:
    case EMR_REALIZEPALETTE:
    case EMR_FLATTENPATH:
    case EMR_WIDENPATH:
    case EMR_OFFSETCLIPRGN: break;
    // These setters copy the 32-bit value at offset 8 straight into the state; a record too short
    // for it leaves the old value in place.
    case EMR_SETPOLYFILLMODE: ok = StoreValue(r, &st_.polyFillMode); break;
    case EMR_SETBKMODE: ok = StoreValue(r, &st_.bkMode); break;
    case EMR_SETTEXTALIGN: ok = StoreValue(r, &st_.textAlign); break;
    case EMR_SETTEXTCOLOR: ok = StoreValue(r, &st_.textColor); break;
    case EMR_SETBKCOLOR: ok = StoreValue(r, &st_.bkColor); break;
    case EMR_SETARCDIRECTION: ok = StoreValue(r, &st_.arcDirection); break;
    case EMR_MOVETOEX: ok = MoveTo(r); break;
    case EMR_LINETO: ok = LineTo(r); break;
    case EMR_INTERSECTCLIPRECT: ok = IntersectClipRect(r); break;
    case EMR_EXCLUDECLIPRECT: ok = ExcludeClipRect(r); break;
    case EMR_EXTSELECTCLIPRGN: ok = SelectClipRegion(r); break;
    case EMR_SAVEDC: ok = SaveDc(); break;
    case EMR_RESTOREDC: ok = RestoreDc(r); break;
    case EMR_MODIFYWORLDTRANSFORM: ok = ModifyWorldTransform(r); break;
    // The one handler whose false ends the page; the others only put it in ok, which is ignored.
    case EMR_SELECTOBJECT:
      if (!SelectObject(r)) return 0;
      break;
    case EMR_CREATEPEN: ok = CreatePen(r); break;
    case EMR_CREATEBRUSHINDIRECT: ok = CreateBrush(r); break;
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT: ok = CreatePatternBrush(r); break;
    case EMR_EXTCREATEFONTINDIRECTW: ok = CreateFont(r); break;
    case EMR_ELLIPSE: ok = Ellipse(r); break;
    case EMR_RECTANGLE: ok = Rectangle(r); break;
    case EMR_ROUNDRECT: ok = RoundRect(r); break;
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
    case EMR_ARCTO: ok = ArcFamily(r, type); break;
    case EMR_ANGLEARC: ok = AngleArc(r); break;
    case EMR_POLYLINE:
    case EMR_POLYGON:
    case EMR_POLYBEZIER:
    case EMR_POLYLINETO:
    case EMR_POLYBEZIERTO: ok = Poly<POINTL>(r, type); break;
    // The 16-bit forms pass the type of their 32-bit twin, because Poly compares only against
    // those; POINTS alone tells it the size of a point.
    case EMR_POLYLINE16: ok = Poly<POINTS>(r, EMR_POLYLINE); break;
    case EMR_POLYGON16: ok = Poly<POINTS>(r, EMR_POLYGON); break;
    case EMR_POLYBEZIER16: ok = Poly<POINTS>(r, EMR_POLYBEZIER); break;
    case EMR_POLYLINETO16: ok = Poly<POINTS>(r, EMR_POLYLINETO); break;
    case EMR_POLYBEZIERTO16: ok = Poly<POINTS>(r, EMR_POLYBEZIERTO); break;
    case EMR_POLYPOLYLINE: ok = PolyPoly<POINTL>(r, false); break;
    case EMR_POLYPOLYGON: ok = PolyPoly<POINTL>(r, true); break;
    case EMR_POLYPOLYLINE16: ok = PolyPoly<POINTS>(r, false); break;
    case EMR_POLYPOLYGON16: ok = PolyPoly<POINTS>(r, true); break;
    case EMR_SETPIXELV: ok = SetPixel(r); break;
    case EMR_BEGINPATH: ok = BeginPath(); break;
    case EMR_ENDPATH: ok = EndPath(); break;
    case EMR_CLOSEFIGURE: ok = CloseFigure(); break;
    case EMR_FILLPATH:
    case EMR_STROKEANDFILLPATH:
    case EMR_STROKEPATH: ok = PaintPath(type); break;
    case EMR_SELECTCLIPPATH: ok = SelectClipPath(r); break;
    case EMR_ABORTPATH: ok = AbortPath(); break;
    case EMR_BITBLT: ok = StretchBlt(r, false); break;
    case EMR_STRETCHBLT: ok = StretchBlt(r, true); break;
    case EMR_STRETCHDIBITS: ok = StretchDiBits(r); break;
    case EMR_EXTTEXTOUTW: ok = TextOut(r); break;
    default:
      PdfReportText(kPdfUnknownRecord);
      PdfReportNumber(type);
      return 0;
  }
  (void)ok;  // a record too short for its fields is passed over, as playback does
  return 1;
}

// ---- content writing ----

double EmfTranslator::Y(double y) const {
  // PDF's y axis runs up from the bottom and the metafile's runs down, hence the subtraction. On a
  // page 842 points high with no offset, y = 2048 is 72 points down and gives 770.
  return doc_.PageHeightPt() - (place_.originY + (y + st_.dy) / place_.unitsPerPointY);
}

void EmfTranslator::Line(std::string_view text) {
  out_->append(text);
  out_->append(kPdfEol);
}

// The operator is appended as it stands, so op must bring its own leading space, as in " m".
void EmfTranslator::Point(double x, double y, std::string_view op) {
  AppendPdfPair(*out_, X(x), Y(y));
  out_->append(op);
  out_->append(kPdfEol);
}

// A COLORREF keeps red in its low byte and blue in the third, so 0x0000FF is written as full red,
// with green and blue 0.
void EmfTranslator::Color(COLORREF c, std::string_view op) {
  AppendPdfNumber(*out_, (c & 0xFF) / 255.0);
  out_->push_back(' ');
  AppendPdfNumber(*out_, ((c >> 8) & 0xFF) / 255.0);
  out_->push_back(' ');
  AppendPdfNumber(*out_, ((c >> 16) & 0xFF) / 255.0);
  out_->append(op);
  out_->append(kPdfEol);
}

// The width is scaled by the placement, so 20 units become about 0.70 points on a recorded page,
// while the dash lengths are fixed and don't grow with the pen. PS_NULL ends in the default case,
// where no pattern is needed because nothing is stroked.
void EmfTranslator::StrokeState() {
  Color(st_.penColor, " RG");
  AppendPdfNumber(*out_, Lx(st_.penWidth));
  out_->append(" w");
  out_->append(kPdfEol);
  switch (st_.penStyle) {
    case PS_SOLID:
    case PS_INSIDEFRAME: Line("[] 0 d"); break;
    case PS_DASH: Line("[4 4] 0 d"); break;
    case PS_DOT: Line("[1 1] 0 d"); break;
    case PS_DASHDOT: Line("[4 1 1 1] 0 d"); break;
    case PS_DASHDOTDOT: Line("[4 1 1 1 1 1] 0 d"); break;
    default: Line(""); break;
  }
}

void EmfTranslator::FillState() { Color(st_.brushColor, " rg"); }

// evenOdd matters only when the brush fills: a solid brush with a null pen gives "f*" or "f", but
// a hollow brush with a visible pen gives "S" both times.
std::string_view EmfTranslator::PaintOp(bool evenOdd) const {
  const bool fill = st_.brushStyle != BS_NULL, stroke = st_.penStyle != PS_NULL;
  if (fill && stroke) return evenOdd ? "B*" : "B";
  if (fill) return evenOdd ? "f*" : "f";
  return stroke ? "S" : "n";
}

// Outside a bracket each call empties shape_, so a shape must fetch the buffer once, keep the
// reference and finish with PaintShape; a second call would lose what was built so far.
std::string& EmfTranslator::PathOut() {
  if (inPath_) return path_;
  shape_.clear();
  return shape_;
}

// State goes out before the path because PDF allows no colour or line operators between a path's
// construction and its painting. Open shapes ignore the brush, and with a null pen they end in
// "n", which discards the path so it can't run into the next one.
void EmfTranslator::PaintShape(bool closed, bool evenOdd) {
  if (inPath_) return;
  StrokeState();
  if (closed) FillState();
  out_->append(shape_);
  Line(closed ? PaintOp(evenOdd) : (st_.penStyle == PS_NULL ? "n" : "S"));
}

}  // namespace xb
