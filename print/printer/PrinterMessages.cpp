// The messages of TPrinter: its properties and its document, drawing and output methods
// (see Printer.h). Rectangles and points are arrays of four numbers in millimetres; a drawing
// message does nothing when an element is missing or not numeric, or when no page is open.
#include <string>
#include <vector>

#include "gui/base/Binding.h"
#include "gui/base/Properties.h"
#include "gui/graphics/Brush.h"
#include "gui/graphics/Font.h"
#include "lang/error/Errors.h"
#include "print/printer/Printer.h"
#include "vm/Native.h"

namespace xb::print {
namespace msg {

using gui::SelfAs;

// Argument n as four numbers (from an array of at least four numeric elements).
bool RectArg(uint16_t n, MmRect* r) {
  const Item* a = ParamItem(n, kArray);
  if (!a || ArrayLen(*a) < 4) return false;
  double v[4];
  // The elements are gathered in v first, so *r is written only once all four have proved numeric.
  for (uint32_t i = 0; i < 4; ++i) {
    Item e;
    if (!ArrayGet(*a, i + 1, kMaskNumeric, e)) return false;
    // A numeric item holds either a double or an integer, and only the member that its type names
    // may be read.
    v[i] = e.type == kDouble ? e.value.number : e.value.integer;
  }
  *r = MmRect{v[0], v[1], v[2], v[3]};
  return true;
}

// The view borrows the parameter's characters and owns nothing, so it is meant for use within the
// message that received it.
std::string_view StringArg(uint16_t n) { return {ParString(n), ParStringLength(n)}; }

void RetText(std::string_view text) { RetString(text.data(), static_cast<uint32_t>(text.size())); }

// Copies each text into a string of its own, so the views need to stay valid only until this
// returns. An empty vector gives an array without elements.
void RetTextArray(const std::vector<std::string_view>& texts) {
  RetArrayNew(static_cast<uint32_t>(texts.size()));
  for (size_t i = 0; i < texts.size(); ++i) {
    Item text;
    NewStringCopy(text, texts[i].data(), static_cast<uint32_t>(texts[i].size()));
    ArrayItems(ReturnItem())[i] = text;
  }
}

// ---- properties ----

void GetActive() {
  if (auto* p = SelfAs<TPrinter>()) RetText(p->activeName.view());
}
// A wrong receiver or an unsuitable argument ends the message before the printer is touched; the
// other setters below keep the same order.
void SetActive() {
  auto* p = SelfAs<TPrinter>();
  std::string_view name;
  if (!p || !gui::TextArg(1, name)) return;
  p->SetActive(name);
  gui::ReturnArgument();
}
void GetDefault() {
  if (auto* p = SelfAs<TPrinter>()) RetText(p->defaultName.view());
}
void GetPrinters() {
  auto* p = SelfAs<TPrinter>();
  if (!p) return;
  // The views point into the printer list itself, and RetTextArray turns them into strings of the
  // returned array.
  std::vector<std::string_view> names;
  for (int32_t i = 0; i < p->printers->Count(); ++i) names.push_back(p->printers->String(i));
  RetTextArray(names);
}
void GetHandle() {
  // The number stands for the device context of the open page itself, not for a copy, so drawing
  // through it lands on that page.
  if (auto* p = SelfAs<TPrinter>()) RetLong(static_cast<int32_t>(p->pageDc.value()));
}
void GetTitle() {
  if (auto* p = SelfAs<TPrinter>()) RetText(p->title.view());
}
void SetTitle() {
  auto* p = SelfAs<TPrinter>();
  std::string_view text;
  if (!p || !gui::TextArg(1, text)) return;
  // Setting the title has no effect on pages already recorded; Print reads it later as the
  // document name of the print job, and ToPdf as the Title entry of the PDF.
  p->title.Set(text);
  gui::ReturnArgument();
}
void SetTransparent() {
  auto* p = SelfAs<TPrinter>();
  bool on;
  if (!p || !gui::LogicalArg(1, on)) return;
  // Goes through TPrinter's own setter instead of writing the field, as ShowDialog does.
  p->SetTransparent(on);
  gui::ReturnArgument();
}
void SetOrientation() {
  auto* p = SelfAs<TPrinter>();
  int32_t v;
  if (!p || !gui::NumberArg(1, v)) return;
  p->SetOrientation(v);
  gui::ReturnArgument();
}

// ---- the document ----

void BeginDoc() {
  if (auto* p = SelfAs<TPrinter>()) p->BeginDoc();
}
void NewPage() {
  if (auto* p = SelfAs<TPrinter>()) p->NewPage();
}
void EndDoc() {
  if (auto* p = SelfAs<TPrinter>()) p->EndDoc();
}
void BeginEnhHandle() {
  if (auto* p = SelfAs<TPrinter>()) RetLong(static_cast<int32_t>(p->BeginEnhHandle().value()));
}
void PlayEnhHandle() {
  if (auto* p = SelfAs<TPrinter>()) p->PlayEnhHandle();
}

// ---- drawing ----

void DrawText() {
  auto* p = SelfAs<TPrinter>();
  MmRect r;
  // The text and the rectangle are checked before anything is drawn. The alignment is passed on as
  // it came, and TPrinter::DrawText draws nothing for a value other than 0, 2, 6 or 16384.
  if (!p || !ParamItem(1, kMaskString) || !RectArg(2, &r)) return;
  p->DrawText(StringArg(1), r, ParLong(3));
}
void DrawBox() {
  auto* p = SelfAs<TPrinter>();
  MmRect r;
  if (p && RectArg(1, &r)) p->DrawBox(r);
}
void DrawLine() {
  auto* p = SelfAs<TPrinter>();
  MmRect r;
  // The four numbers are a start point and an end point, so they need not run from top left to
  // bottom right.
  if (p && RectArg(1, &r)) p->DrawLine(r);
}
void DrawShadow() {
  auto* p = SelfAs<TPrinter>();
  MmRect r;
  // Takes the rectangle of the box to be shaded; the strips fall just outside it, on the right and
  // below.
  if (p && RectArg(1, &r)) p->DrawShadow(r);
}
void DrawBitmap() {
  auto* p = SelfAs<TPrinter>();
  MmRect r;
  // The bitmap handle travels as a number, and drawing leaves the bitmap in the caller's hands.
  // The third and fourth numbers are a width and a height here, and a zero in one of them keeps
  // the proportions.
  if (p && ParamItem(1, kMaskNumeric) && RectArg(2, &r))
    p->DrawBitmap(win::HBITMAP(static_cast<uint32_t>(ParLong(1))), r);
}
void DrawIcon() {
  auto* p = SelfAs<TPrinter>();
  MmRect r;
  // The third and fourth numbers are the right and bottom edges, unlike in DrawBitmap: 10, 10, 42,
  // 42 draws an icon 32 mm square.
  if (p && ParamItem(1, kMaskNumeric) && RectArg(2, &r)) p->DrawIcon(win::HICON(static_cast<uint32_t>(ParLong(1))), r);
}
void SplitText() {
  auto* p = SelfAs<TPrinter>();
  if (!p) return;
  // The views built in the next statement point into these strings, so they are kept in a variable
  // until RetTextArray has copied them. With no page open there is no font to measure with, and
  // the caller gets an empty array.
  const std::vector<std::string> lines = p->SplitText(StringArg(1), ParDouble(2));
  RetTextArray(std::vector<std::string_view>(lines.begin(), lines.end()));
}
// Elements 1, 3, 5 ... as x, 2, 4, 6 ... as y.
void Millimeter2Printer() {
  auto* p = SelfAs<TPrinter>();
  if (!p) return;
  const Item* a = ParamItem(1, kArray);
  // An argument that isn't an array counts as having no elements and gives an empty array.
  const uint32_t n = a ? ArrayLen(*a) : 0;
  std::vector<int32_t> units(n);
  for (uint32_t i = 0; i < n; ++i) {
    const double mm = ParDouble(1, i + 1);
    // i counts from 0, so an even i is an odd element: 10, 20, 30, 40 become UnitsX(10),
    // UnitsY(20), UnitsX(30), UnitsY(40).
    units[i] = i % 2 == 0 ? p->UnitsX(mm) : p->UnitsY(mm);
  }
  RetArrayNew(n);
  for (uint32_t i = 0; i < n; ++i) {
    Item& e = ArrayItems(ReturnItem())[i];
    e = Item{};
    e.type = kInteger;
    e.value.integer = units[i];
  }
}

// ---- output ----

void PrintPages() {
  // TPrinter::Print returns at once while recording is set, and so does Preview below.
  if (auto* p = SelfAs<TPrinter>()) p->Print();
}
void PreviewPages() {
  if (auto* p = SelfAs<TPrinter>()) p->Preview();
}
void ToPdf() {
  auto* p = SelfAs<TPrinter>();
  if (!p) return;
  // False comes back without calling ToPdf when the name isn't a string, and from ToPdf itself
  // when the name is empty.
  RetLogical(ParamItem(1, kMaskString) && p->ToPdf(StringArg(1)));
}

}  // namespace msg

void TPrinter::RegisterMessages(uint16_t handle) {
  // The base class's messages go in under the same handle first, then the printer's own.
  TObject::RegisterMessages(handle);
  using gui::GetEvent, gui::GetLogical, gui::GetNumber, gui::GetObjectField, gui::SetEvent, gui::SetLogical,
      gui::SetNumberVia;
  // A name with a leading underscore is the assignment of that property, and PropertyReadOnly
  // stands where assigning isn't allowed. The page measures are assigned through TPrinter's
  // setters, while ShowDialog is written straight to its field.
  gui::AddMessages(handle, {
                               {"Active", &msg::GetActive},
                               {"_Active", &msg::SetActive},
                               {"Default", &msg::GetDefault},
                               {"_Default", &PropertyReadOnly},
                               {"Printers", &msg::GetPrinters},
                               {"_Printers", &PropertyReadOnly},
                               {"Brush", &GetObjectField<&TPrinter::brush>},
                               {"_Brush", &PropertyReadOnly},
                               {"Font", &GetObjectField<&TPrinter::font>},
                               {"_Font", &PropertyReadOnly},
                               {"Pen", &GetObjectField<&TPrinter::pen>},
                               {"_Pen", &PropertyReadOnly},
                               {"Handle", &msg::GetHandle},
                               {"_Handle", &PropertyReadOnly},
                               {"Title", &msg::GetTitle},
                               {"_Title", &msg::SetTitle},
                               {"ShowDialog", &GetLogical<&TPrinter::showDialog>},
                               {"_ShowDialog", &SetLogical<&TPrinter::showDialog>},
                               {"Transparent", &GetLogical<&TPrinter::transparent>},
                               {"_Transparent", &msg::SetTransparent},
                               {"Orientation", &GetNumber<&TPrinter::orientation>},
                               {"_Orientation", &msg::SetOrientation},
                               {"PageSize", &GetNumber<&TPrinter::pageSize>},
                               {"_PageSize", &SetNumberVia<&TPrinter::SetPageSize>},
                               {"PageWidth", &GetNumber<&TPrinter::pageWidth>},
                               {"_PageWidth", &SetNumberVia<&TPrinter::SetPageWidth>},
                               {"PageHeight", &GetNumber<&TPrinter::pageHeight>},
                               {"_PageHeight", &SetNumberVia<&TPrinter::SetPageHeight>},
                               {"PageNumber", &GetNumber<&TPrinter::pageNumber>},
                               {"_PageNumber", &PropertyReadOnly},
                               {"OnPreview", &GetEvent<&TPrinter::onPreview>},
                               {"_OnPreview", &SetEvent<&TPrinter::onPreview>},
                               {"BeginDoc", &msg::BeginDoc},
                               {"NewPage", &msg::NewPage},
                               {"EndDoc", &msg::EndDoc},
                               {"DrawText", &msg::DrawText},
                               {"DrawBox", &msg::DrawBox},
                               {"DrawLine", &msg::DrawLine},
                               {"DrawShadow", &msg::DrawShadow},
                               {"DrawBitmap", &msg::DrawBitmap},
                               {"DrawIcon", &msg::DrawIcon},
                               {"SplitText", &msg::SplitText},
                               {"Millimeter2Printer", &msg::Millimeter2Printer},
                               {"BeginEnhHandle", &msg::BeginEnhHandle},
                               {"PlayEnhHandle", &msg::PlayEnhHandle},
                               {"Print", &msg::PrintPages},
                               {"Preview", &msg::PreviewPages},
                               {"ToPDF", &msg::ToPdf},
                           });
}

}  // namespace xb::print
