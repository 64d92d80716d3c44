// Paths and clipping (see EmfTranslator.h).
//
// A path bracket collects the construction of the shapes drawn inside it; FILLPATH,
// STROKEPATH and STROKEANDFILLPATH write it with the state lines and its operator,
// SELECTCLIPPATH makes it the clip, ABORTPATH drops it.
//
// The clip is a list of steps, each written as "q", a path and "W n" (or "W* n"), so the
// content's graphics state holds exactly the steps in force. Steps only narrow the clip; a
// record that widens it (a region replacing the clip, RestoreDC) closes the steps back to
// the common part with "Q" and writes the new ones. Drawing never relies on other state
// across records (every shape writes its colours, width and dash), so closing a step loses
// nothing. The page's content ends with every step closed.
#include <algorithm>

#include "print/emf/EmfTranslator.h"
#include "print/pdf/PdfDoc.h"
#include "print/pdf/PdfSyntax.h"

namespace xb {
namespace {

using namespace win;

// How many clip steps may be in force at once; deeper nesting is ignored (PDF readers limit
// the depth of saved graphics states).
constexpr size_t kMaxClipSteps = 24;

}  // namespace

bool EmfTranslator::BeginPath() {
  inPath_ = true;
  pathAtCurrent_ = false;
  path_.clear();
  return true;
}

bool EmfTranslator::EndPath() {
  inPath_ = false;
  return true;
}

bool EmfTranslator::CloseFigure() {
  if (inPath_ && !path_.empty()) {
    path_.append("h");
    path_.append(kPdfEol);
  }
  pathAtCurrent_ = false;
  return true;
}

bool EmfTranslator::AbortPath() {
  inPath_ = false;
  path_.clear();
  return true;
}

bool EmfTranslator::PaintPath(DWORD type) {
  inPath_ = false;
  if (path_.empty()) return true;
  const bool fill = type != EMR_STROKEPATH && st_.brushStyle != BS_NULL;
  const bool stroke = type != EMR_FILLPATH && st_.penStyle != PS_NULL;
  const bool evenOdd = st_.polyFillMode == 1;
  if (stroke || type == EMR_STROKEPATH) StrokeState();
  if (fill || type == EMR_FILLPATH) FillState();
  out_->append(path_);
  Line(fill && stroke ? (evenOdd ? "B*" : "B") : fill ? (evenOdd ? "f*" : "f") : stroke ? "S" : "n");
  path_.clear();
  return true;
}

bool EmfTranslator::SelectClipPath(const EmfRecordView& r) {
  DWORD mode;
  if (!r.Get(8, &mode)) return false;
  inPath_ = false;
  if (path_.empty()) return true;
  std::string step = std::move(path_);
  path_.clear();
  step.append(st_.polyFillMode == 1 ? "W* n" : "W n");
  step.append(kPdfEol);
  if (mode == RGN_COPY) ClearClip();
  if (mode == RGN_COPY || mode == RGN_AND) PushClip(std::move(step));
  return true;
}

bool EmfTranslator::IntersectClipRect(const EmfRecordView& r) {
  RECTL c;
  if (!r.Get(8, &c)) return false;
  std::string step;
  AppendRect(step, c.left, c.top, c.right, c.bottom);
  step.append("W n");
  step.append(kPdfEol);
  PushClip(std::move(step));
  return true;
}

// Everything but the rectangle: the page and the rectangle, filled even-odd.
bool EmfTranslator::ExcludeClipRect(const EmfRecordView& r) {
  RECTL c;
  if (!r.Get(8, &c)) return false;
  std::string step;
  AppendPdfPair(step, -1, -1);
  step.push_back(' ');
  AppendPdfPair(step, 1e6, 1e6);
  step.append(" re");
  step.append(kPdfEol);
  AppendRect(step, c.left, c.top, c.right, c.bottom);
  step.append("W* n");
  step.append(kPdfEol);
  PushClip(std::move(step));
  return true;
}

// RGN_COPY replaces the clip (no region: removes it), RGN_AND narrows it; the other modes
// would widen or cut it in ways a clip path cannot follow and leave it as it is. The
// region's rectangles are in the picture's device units, which the translation does not
// move.
bool EmfTranslator::SelectClipRegion(const EmfRecordView& r) {
  DWORD cb, mode, count;
  if (!r.Get(8, &cb) || !r.Get(12, &mode)) return false;
  if (mode != RGN_COPY && mode != RGN_AND) return true;
  if (cb == 0) {
    if (mode == RGN_COPY) ClearClip();
    return true;
  }
  if (cb < 32 || !r.Has(16, cb) || !r.Get(16 + 8, &count) || count > (cb - 32) / 16) return false;
  std::string step;
  const double h = doc_.PageHeightPt();
  for (DWORD i = 0; i < count; ++i) {
    RECTL q;
    r.Get(16 + 32 + size_t{16} * i, &q);
    AppendPdfPair(step, place_.originX + Lx(q.left), h - (place_.originY + Ly(q.top)));
    step.push_back(' ');
    AppendPdfPair(step, Lx(double(q.right) - q.left), Ly(double(q.top) - q.bottom));
    step.append(" re");
    step.append(kPdfEol);
  }
  if (count == 0) step.append("0 0 0 0 re\r\n");  // an empty region clips everything away
  step.append("W n");
  step.append(kPdfEol);
  if (mode == RGN_COPY) ClearClip();
  PushClip(std::move(step));
  return true;
}

void EmfTranslator::PushClip(std::string&& text) {
  if (st_.clip.size() >= kMaxClipSteps) return;
  Line("q");
  out_->append(text);
  st_.clip.push_back(ClipStep{++clipIds_, std::move(text)});
}

void EmfTranslator::ClearClip() {
  for (size_t i = 0; i < st_.clip.size(); ++i) Line("Q");
  st_.clip.clear();
}

void EmfTranslator::ChangeClipTo(const std::vector<ClipStep>& target) {
  size_t common = 0;
  while (common < st_.clip.size() && common < target.size() && st_.clip[common].id == target[common].id) ++common;
  for (size_t i = common; i < st_.clip.size(); ++i) Line("Q");
  st_.clip.resize(common);
  for (size_t i = common; i < target.size(); ++i) {
    Line("q");
    out_->append(target[i].text);
    st_.clip.push_back(target[i]);
  }
}

}  // namespace xb
