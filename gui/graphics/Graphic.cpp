// TGraphic: names, resource numbers, change callbacks and the Name messages.
#include "gui/graphics/Graphic.h"

#include "gui/base/Binding.h"
#include "vm/Native.h"

namespace xb::gui {
namespace {

// Name: the resource number when it is not 0, else the name.
void GetName() {
  TGraphic* g = SelfAs<TGraphic>();
  if (!g) return;
  if (g->resourceNumber) RetLong(g->resourceNumber);
  else RetString(g->name.c_str(), g->name.size());
}

// _Name: a text names a file, face or resource; a number a resource.
void SetNameMessage() {
  TGraphic* g = SelfAs<TGraphic>();
  if (!g) return;
  const Item& a = *ParamDeref(1);
  if (IsString(a)) {
    g->SetName({StringChars(a), StringLength(a)});
  } else if (IsNumeric(a)) {
    g->SetResource(NumberAsInt(a));
  } else if (a.type == kNil) {
    g->SetName({});
  } else {
    RaiseGuiError(kErrArgument);
    return;
  }
  ReturnArgument();
}

}  // namespace

void TGraphic::Init(TObject* owner) {
  TObject::Init(owner);
  nativeName = "TGraphic";
  name.Set({});
}

void TGraphic::Cleanup() {
  name.Clear();
  TObject::Cleanup();
}

void TGraphic::RegisterMessages(uint16_t handle) {
  TObject::RegisterMessages(handle);
  AddMessages(handle, {{"Name", &GetName}, {"_Name", &SetNameMessage}});
}

void TGraphic::Changed(TGraphic*) {
  if (changeCallback && callbackData) changeCallback(callbackData, this);
}

void TGraphic::SetName(std::string_view text) {
  name.Set(text);
  resourceNumber = 0;
}

void TGraphic::SetResource(int32_t number) {
  name.Set({});
  resourceNumber = number;
}

}  // namespace xb::gui
