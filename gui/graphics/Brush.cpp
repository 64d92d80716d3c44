// TBrush, TPen and their shared handle lists.
#include "gui/graphics/Brush.h"

#include "gui/base/Binding.h"
#include "gui/base/Properties.h"
#include "gui/graphics/Color.h"
#include "lang/error/Errors.h"
#include "vm/Memory.h"

namespace xb::gui {
namespace {

SharedBrush* brushHead = nullptr;
SharedPen* penHead = nullptr;

// Links a new entry at the head of its list / unlinks it.
template <class Entry>
void LinkHead(Entry*& head, Entry* e) {
  e->next = head;
  if (head) head->prev = e;
  head = e;
}
template <class Entry>
void Unlink(Entry*& head, Entry* e) {
  if (e->prev) e->prev->next = e->next;
  else head = e->next;
  if (e->next) e->next->prev = e->prev;
}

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
void BrushHandle() {
  if (TBrush* b = SelfAs<TBrush>()) RetLong(static_cast<int32_t>(b->Handle().value()));
}
void BrushAssign() {
  TBrush* b = SelfAs<TBrush>();
  if (!b) return;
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

int SharedBrushCount() {
  int n = 0;
  for (SharedBrush* e = brushHead; e; e = e->next) ++n;
  return n;
}
int SharedPenCount() {
  int n = 0;
  for (SharedPen* e = penHead; e; e = e->next) ++n;
  return n;
}

// ---- TBrush ----

void TBrush::Init(TObject* owner) {
  TGraphic::Init(owner);
  nativeName = "TBrush";
  color = 0xFFFFFF;
  style = 0;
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
  for (SharedBrush* e = brushHead; e; e = e->next) {
    if (e->color == color && e->style == style) {
      ++e->useCount;
      entry = e;
      return;
    }
  }
  SharedBrush* e = static_cast<SharedBrush*>(MemAllocZero(sizeof(SharedBrush)));
  e->useCount = 1;
  e->color = color;
  e->style = style;
  e->handle = MakeBrush(color, style);
  LinkHead(brushHead, e);
  entry = e;
}

void TBrush::Release() {
  SharedBrush* e = entry;
  entry = nullptr;
  if (!e || --e->useCount > 0) return;
  win::DeleteObject(e->handle);
  Unlink(brushHead, e);
  MemFree(e);
}

void TBrush::SetColor(int32_t value) {
  if (value == color) return;
  Release();
  color = value;
  Acquire();
  Changed(this);
}

void TBrush::SetStyle(int32_t value) {
  const uint8_t s = static_cast<uint8_t>(value);
  if (s == style) return;
  Release();
  style = s;
  Acquire();
  Changed(this);
}

void TBrush::Assign(const TBrush& other) {
  Release();
  color = other.color;
  style = other.style;
  Acquire();
  Changed(this);
}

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
  for (SharedPen* e = penHead; e; e = e->next) {
    if (e->color == color && e->width == width && e->style == style) {
      ++e->useCount;
      entry = e;
      return;
    }
  }
  SharedPen* e = static_cast<SharedPen*>(MemAllocZero(sizeof(SharedPen)));
  e->useCount = 1;
  e->color = color;
  e->width = width;
  e->style = style;
  e->handle = win::CreatePen(style, width, ResolveColor(color));
  LinkHead(penHead, e);
  entry = e;
}

void TPen::Release() {
  SharedPen* e = entry;
  entry = nullptr;
  if (!e || --e->useCount > 0) return;
  win::DeleteObject(e->handle);
  Unlink(penHead, e);
  MemFree(e);
}

void TPen::SetColor(int32_t value) {
  if (value == color) return;
  Release();
  color = value;
  Acquire();
  Changed(this);
}

void TPen::SetWidth(int32_t value) {
  if (value == width) return;
  Release();
  width = value;
  Acquire();
  Changed(this);
}

void TPen::SetStyle(int32_t value) {
  const uint8_t s = static_cast<uint8_t>(value);
  if (s == style) return;
  Release();
  style = s;
  Acquire();
  Changed(this);
}

void TPen::Assign(const TPen& other) {
  Release();
  color = other.color;
  width = other.width;
  style = other.style;
  Acquire();
  Changed(this);
}

}  // namespace xb::gui
