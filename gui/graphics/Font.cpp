// TFont and the shared font list.
#include "gui/graphics/Font.h"

#include <cstring>

#include "gui/base/Binding.h"
#include "gui/base/Properties.h"
#include "gui/graphics/SharedList.h"
#include "lang/error/Errors.h"
#include "vm/Memory.h"

namespace xb::gui {
namespace {

// Keeps fonts as a set of attributes plus a pointer to a counted entry in one process-wide list,
// which holds the GDI handle. The setters that affect the handle go through one path: give up the
// entry, store the new value, take or create the matching entry, then report the change to the
// owner. The colour skips the list. New fonts copy the registered default font, or built-in values
// while none is registered.
SharedList<SharedFont> fonts;
const TFont* applicationDefault = nullptr;
uint16_t screenPpi = 96;

constexpr const char* kDefaultFace = "MS Sans Serif";

// An entry stores at most 31 characters of the face, so the wanted name is cut to 31 as well; a
// longer name could otherwise never match the entry made for it.
bool FaceEquals(const char* a, std::string_view b) {
  const std::string_view fa(a, std::strlen(a));
  return CompareNoCase(fa, b.substr(0, 31)) == 0;
}

// ---- messages ----

void GetBold() {
  if (TFont* f = SelfAs<TFont>()) RetLogical(f->attributes.bold != 0);
}
void GetItalic() {
  if (TFont* f = SelfAs<TFont>()) RetLogical(f->attributes.italic != 0);
}
void GetUnderline() {
  if (TFont* f = SelfAs<TFont>()) RetLogical(f->attributes.underline != 0);
}
void GetStrikeOut() {
  if (TFont* f = SelfAs<TFont>()) RetLogical(f->attributes.strikeOut != 0);
}
void GetColor() {
  if (TFont* f = SelfAs<TFont>()) RetLong(f->attributes.color);
}
void GetHeight() {
  if (TFont* f = SelfAs<TFont>()) RetLong(f->attributes.height);
}
void GetSize() {
  if (TFont* f = SelfAs<TFont>()) RetLong(f->Size());
}
void GetHandle() {
  if (TFont* f = SelfAs<TFont>()) RetLong(static_cast<int32_t>(f->Handle().value()));
}

void AssignMessage() {
  TFont* f = SelfAs<TFont>();
  if (!f) return;
  // The class is checked before the cast below, which would otherwise treat another object's
  // memory as a font.
  if (!SameClassArgument()) {
    RaiseGuiError(kErrArgument);
    return;
  }
  f->Assign(*static_cast<TFont*>(NativeOf(1)));
}

}  // namespace

// Keeps the pointer, not a copy: each later Init reads what that font holds at that moment, so it
// must stay alive until it is replaced or set to null.
void SetApplicationDefaultFont(const TFont* font) { applicationDefault = font; }
uint16_t ScreenPixelsPerInch() { return screenPpi; }
// Zero falls back to 96, because fonts divide by this value in Size(). Fonts already initialised
// keep the value they copied.
void SetScreenPixelsPerInch(uint16_t ppi) { screenPpi = ppi ? ppi : 96; }

int SharedFontCount() { return fonts.Count(); }

void TFont::Init(TObject* owner) {
  TGraphic::Init(owner);
  nativeName = "TFont";
  pixelsPerInch = ScreenPixelsPerInch();
  if (applicationDefault) {
    attributes = applicationDefault->attributes;
    name.Set(applicationDefault->name.view());
  } else {
    attributes = FontAttributes{};
    // 8 points at 96 pixels per inch is 8 * 96 / 72 = 10.67, rounded to 11, so the height is -11.
    attributes.height = -win::MulDiv(8, pixelsPerInch, 72);
    attributes.color = ~8;
    name.Set(kDefaultFace);
  }
  Acquire();
}

// Does not look at the registered default, so it can build the very font that is registered
// afterwards.
void TFont::InitAsDefault() {
  TGraphic::Init(nullptr);
  nativeName = "TFont";
  pixelsPerInch = ScreenPixelsPerInch();
  attributes = FontAttributes{};
  attributes.height = -win::MulDiv(8, pixelsPerInch, 72);
  attributes.color = ~8;
  name.Set(kDefaultFace);
  Acquire();
}

void TFont::Cleanup() {
  Release();
  TGraphic::Cleanup();
}

// The base registers Name and _Name; _Name calls the virtual SetName, so a new face also goes
// through Update here.
void TFont::RegisterMessages(uint16_t handle) {
  TGraphic::RegisterMessages(handle);
  AddMessages(handle, {
                          {"Bold", &GetBold},
                          {"_Bold", &SetLogicalVia<&TFont::SetBold>},
                          {"Color", &GetColor},
                          {"_Color", &SetNumberVia<&TFont::SetColor>},
                          {"Handle", &GetHandle},
                          {"_Handle", &PropertyReadOnly},
                          {"Height", &GetHeight},
                          {"_Height", &SetNumberVia<&TFont::SetHeight>},
                          {"Italic", &GetItalic},
                          {"_Italic", &SetLogicalVia<&TFont::SetItalic>},
                          {"Size", &GetSize},
                          {"_Size", &SetNumberVia<&TFont::SetSize>},
                          {"StrikeOut", &GetStrikeOut},
                          {"_StrikeOut", &SetLogicalVia<&TFont::SetStrikeOut>},
                          {"Underline", &GetUnderline},
                          {"_Underline", &SetLogicalVia<&TFont::SetUnderline>},
                          {"Assign", &AssignMessage},
                      });
}

void TFont::Acquire() {
  const FontAttributes& a = attributes;
  entry = fonts.Acquire(
      [&](const SharedFont& e) {
        // Bold is compared as a flag because any value other than 0 yields the same weight: 1 and
        // 700 share an entry. The colour is left out, so fonts that differ only in colour share a
        // handle.
        return e.height == a.height && (e.bold != 0) == (a.bold != 0) && e.italic == a.italic &&
               e.underline == a.underline && e.strikeOut == a.strikeOut && e.charSet == a.charSet &&
               FaceEquals(e.face, name.view());
      },
      [&](SharedFont& e) {
        e.height = a.height;
        e.bold = a.bold;
        e.italic = a.italic;
        e.underline = a.underline;
        e.strikeOut = a.strikeOut;
        e.charSet = a.charSet;
        const size_t n = name.size() < 31 ? name.size() : 31;
        MemCopy(e.face, name.c_str(), n);
        win::LOGFONTA lf;
        lf.lfHeight = a.height;
        lf.lfWeight = a.bold ? win::FW_BOLD : win::FW_NORMAL;
        lf.lfItalic = a.italic;
        lf.lfUnderline = a.underline;
        lf.lfStrikeOut = a.strikeOut;
        lf.lfCharSet = a.charSet;
        MemCopy(lf.lfFaceName, e.face, n);
        e.handle = win::CreateFontIndirectA(&lf);
      });
}

void TFont::Release() { fonts.Release(entry); }

template <class Change>
void TFont::Update(Change change) {
  // From here until Acquire the entry is given up, so the change must not use Handle(). The owner
  // is told last, when the new handle is in place.
  Release();
  change();
  Acquire();
  Changed(this);
}

void TFont::SetName(std::string_view text) {
  // The qualified call stores the name and clears the resource number; an unqualified one would
  // come back to this override without end. There is no test for an equal name, so the owner is
  // told each time.
  Update([&] { TGraphic::SetName(text); });
}

void TFont::SetHeight(int32_t height) {
  if (height != attributes.height) Update([&] { attributes.height = height; });
}
void TFont::SetBold(bool on) {
  if (on != (attributes.bold != 0)) Update([&] { attributes.bold = on; });
}
void TFont::SetItalic(bool on) {
  if (on != (attributes.italic != 0)) Update([&] { attributes.italic = on; });
}
void TFont::SetUnderline(bool on) {
  if (on != (attributes.underline != 0)) Update([&] { attributes.underline = on; });
}
void TFont::SetStrikeOut(bool on) {
  if (on != (attributes.strikeOut != 0)) Update([&] { attributes.strikeOut = on; });
}
// The colour is no part of the shared entry, so the handle stays and only the owner is told.
void TFont::SetColor(int32_t color) {
  if (color == attributes.color) return;
  attributes.color = color;
  Changed(this);
}
// Sizes that round to the current height change nothing, since SetHeight compares first.
void TFont::SetSize(int32_t points) { SetHeight(-win::MulDiv(points, pixelsPerInch, 72)); }
// Rounds back to whole points: a height of -11 at 96 pixels per inch gives 8.25, so 8. A positive
// height gives a negative size.
int32_t TFont::Size() const { return -win::MulDiv(attributes.height, 72, pixelsPerInch); }

void TFont::Assign(const TFont& other) {
  // One Update for all the attributes, so the owner hears of a single change. pixelsPerInch is not
  // copied, so Size() can differ from the other font's when the two were set up at different
  // resolutions.
  Update([&] {
    attributes = other.attributes;
    extra = other.extra;
    name.Set(other.name.view());
    resourceNumber = 0;
  });
}

bool TFont::SameAs(const TFont& other) const {
  const FontAttributes &a = attributes, &b = other.attributes;
  return a.height == b.height && (a.bold != 0) == (b.bold != 0) && a.italic == b.italic && a.underline == b.underline &&
         a.strikeOut == b.strikeOut && a.charSet == b.charSet && a.color == b.color &&
         CompareNoCase(name.view(), other.name.view()) == 0;
}

}  // namespace xb::gui
