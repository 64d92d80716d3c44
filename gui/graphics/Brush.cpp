// TBrush, TPen and their shared handle lists.
#include "gui/graphics/Brush.h"

#include "gui/base/Binding.h"
#include "gui/base/Properties.h"
#include "gui/graphics/Color.h"
#include "gui/graphics/SharedList.h"
#include "lang/error/Errors.h"
#include "vm/Memory.h"

namespace xb::gui {
namespace {

// Lets brushes and pens with equal attributes share one GDI handle. Acquire finds the entry
// matching the object's fields in the list, or fills a new one, and Release gives it up. The
// setters and Assign change fields only through Update, which releases, changes, acquires and then
// announces the change, so the fields and the entry stay in step.
SharedList<SharedBrush> brushes;
SharedList<SharedPen> pens;

// Style 1 draws nothing, and 2 to 7 map to hatches 0 to 5, so style 4 gives hatch 2. Any other
// value, 8 for example, is solid. The colour is resolved once, here, so a later change of the
// system colours needs Recreate.
win::HBRUSH MakeBrush(int32_t color, uint8_t style) {
  win::LOGBRUSH lb;
  lb.lbColor = ResolveColor(color);
  if (style == 1) {
    lb.lbStyle = win::BS_NULL;
  } else if (style >= 2 && style <= 7) {
    lb.lbStyle = win::BS_HATCHED;
    lb.lbHatch = style - 2u;
  } else {
    lb.lbStyle = win::BS_SOLID;
  }
  return win::CreateBrushIndirect(&lb);
}

void BrushColor() {
  if (TBrush* b = SelfAs<TBrush>()) RetLong(b->color);
}
void BrushStyle() {
  if (TBrush* b = SelfAs<TBrush>()) RetLong(b->style);
}
// The handle belongs to the shared entry, so the caller must not delete it, and it may be gone
// once this brush changes.
void BrushHandle() {
  if (TBrush* b = SelfAs<TBrush>()) RetLong(static_cast<int32_t>(b->Handle().value()));
}
void BrushAssign() {
  TBrush* b = SelfAs<TBrush>();
  if (!b) return;
  // The class is checked before the cast below, which itself checks nothing.
  if (!SameClassArgument()) {
    RaiseGuiError(kErrArgument);
    return;
  }
  b->Assign(*static_cast<TBrush*>(NativeOf(1)));
}

void PenColor() {
  if (TPen* p = SelfAs<TPen>()) RetLong(p->color);
}
void PenStyle() {
  if (TPen* p = SelfAs<TPen>()) RetLong(p->style);
}
void PenWidth() {
  if (TPen* p = SelfAs<TPen>()) RetLong(p->width);
}
void PenHandle() {
  if (TPen* p = SelfAs<TPen>()) RetLong(static_cast<int32_t>(p->Handle().value()));
}
void PenAssign() {
  TPen* p = SelfAs<TPen>();
  if (!p) return;
  if (!SameClassArgument()) {
    RaiseGuiError(kErrArgument);
    return;
  }
  p->Assign(*static_cast<TPen*>(NativeOf(1)));
}

}  // namespace

int SharedBrushCount() { return brushes.Count(); }
int SharedPenCount() { return pens.Count(); }

// ---- TBrush ----

void TBrush::Init(TObject* owner) {
  TGraphic::Init(owner);
  nativeName = "TBrush";
  color = 0xFFFFFF;
  style = 0;
  // The fields must be set first, since the entry is searched for by their values.
  Acquire();
}

void TBrush::Cleanup() {
  Release();
  TGraphic::Cleanup();
}

void TBrush::RegisterMessages(uint16_t handle) {
  TGraphic::RegisterMessages(handle);
  AddMessages(handle, {
                          {"Color", &BrushColor},
                          {"_Color", &SetNumberVia<&TBrush::SetColor>},
                          {"Style", &BrushStyle},
                          {"_Style", &SetNumberVia<&TBrush::SetStyle>},
                          {"Handle", &BrushHandle},
                          {"_Handle", &PropertyReadOnly},
                          {"Assign", &BrushAssign},
                      });
}

void TBrush::Acquire() {
  // The colours are compared unresolved: a system colour and a plain colour that look alike get
  // separate entries, so one can follow the system and the other stay fixed.
  entry = brushes.Acquire([&](const SharedBrush& e) { return e.color == color && e.style == style; },
                          [&](SharedBrush& e) {
                            e.color = color;
                            e.style = style;
                            e.handle = MakeBrush(color, style);
                          });
}

void TBrush::Release() { brushes.Release(entry); }

// Release comes first, so a handle with no other user is deleted before the new one exists.
// Changed comes last, so whoever is told already finds the new handle.
template <class Change>
void TBrush::Update(Change change) {
  Release();
  change();
  Acquire();
  Changed(this);
}

void TBrush::SetColor(int32_t value) {
  if (value != color) Update([&] { color = value; });
}

void TBrush::SetStyle(int32_t value) {
  // Compared after narrowing to the stored byte: 256 counts as 0, and setting it on a solid brush
  // changes nothing.
  if (static_cast<uint8_t>(value) != style) Update([&] { style = static_cast<uint8_t>(value); });
}

// Both fields change within one Update, so there is one notification and no entry for a
// half-copied state. Equal values are not filtered out, so it also notifies then.
void TBrush::Assign(const TBrush& other) {
  Update([&] {
    color = other.color;
    style = other.style;
  });
}

// Replaces the handle inside the shared entry, so the brushes sharing it all see the new one
// through Handle(). The use count is untouched and no change is announced.
void TBrush::Recreate() {
  if (!entry) return;
  win::DeleteObject(entry->handle);
  entry->handle = MakeBrush(entry->color, entry->style);
}

// ---- TPen ----

void TPen::Init(TObject* owner) {
  TGraphic::Init(owner);
  nativeName = "TPen";
  color = 0;
  width = 1;
  style = 0;
  Acquire();
}

void TPen::Cleanup() {
  Release();
  TGraphic::Cleanup();
}

void TPen::RegisterMessages(uint16_t handle) {
  TGraphic::RegisterMessages(handle);
  AddMessages(handle, {
                          {"Color", &PenColor},
                          {"_Color", &SetNumberVia<&TPen::SetColor>},
                          {"Style", &PenStyle},
                          {"_Style", &SetNumberVia<&TPen::SetStyle>},
                          {"Width", &PenWidth},
                          {"_Width", &SetNumberVia<&TPen::SetWidth>},
                          {"Handle", &PenHandle},
                          {"_Handle", &PropertyReadOnly},
                          {"Assign", &PenAssign},
                      });
}

void TPen::Acquire() {
  // Width is part of the key too, so pens differing only in width do not share.
  entry = pens.Acquire([&](const SharedPen& e) { return e.color == color && e.width == width && e.style == style; },
                       [&](SharedPen& e) {
                         e.color = color;
                         e.width = width;
                         e.style = style;
                         // CreatePen honours the dashed and dotted styles only up to a width of 1;
                         // wider pens come out solid.
                         e.handle = win::CreatePen(style, width, ResolveColor(color));
                       });
}

void TPen::Release() { pens.Release(entry); }

// Same order as for brushes: release, change, acquire, then notify.
template <class Change>
void TPen::Update(Change change) {
  Release();
  change();
  Acquire();
  Changed(this);
}

void TPen::SetColor(int32_t value) {
  if (value != color) Update([&] { color = value; });
}

void TPen::SetWidth(int32_t value) {
  if (value != width) Update([&] { width = value; });
}

void TPen::SetStyle(int32_t value) {
  if (static_cast<uint8_t>(value) != style) Update([&] { style = static_cast<uint8_t>(value); });
}

// One Update for the three fields, so no pen is made for an intermediate combination.
void TPen::Assign(const TPen& other) {
  Update([&] {
    color = other.color;
    width = other.width;
    style = other.style;
  });
}

}  // namespace xb::gui
