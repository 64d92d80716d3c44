// TComponent: ownership.
#include "gui/base/Component.h"

#include "gui/base/Control.h"

namespace xb::gui {

// Keeps both ends of the ownership link in step: Init puts a new component into its owner's list,
// and Cleanup takes it out before destroying whatever it owns itself. The list exists only while
// it has entries, so its pointer can become null after a removal.
TComponent* AsComponent(TObject* object) {
  return object && object->Is(Kind::Component) ? static_cast<TComponent*>(object) : nullptr;
}

void TComponent::Init(TObject* owningObject) {
  SetKind(Kind::Component);
  TObject::Init(owningObject);
  if (TComponent* o = AsComponent(owningObject)) o->InsertComponent(this);
}

void TComponent::Cleanup() {
  componentState |= kStateDestroying;
  if (owner) owner->RemoveComponent(this);
  while (components && components->count > 0) {
    TComponent* last = static_cast<TComponent*>(components->Last());
    // Detaching first clears the owner of last, so its own Cleanup does not call back into this
    // list.
    RemoveComponent(last);
    FreeNative(last);
  }
  TObject::Cleanup();
}

void TComponent::RegisterMessages(uint16_t handle) { TObject::RegisterMessages(handle); }

void TComponent::InsertComponent(TComponent* c) {
  if (!components) {
    components = new TList;
    components->Init(nullptr);
  }
  components->Add(c);
  c->owner = this;
}

void TComponent::RemoveComponent(TComponent* c) {
  c->owner = nullptr;
  if (c->Is(Kind::Control)) static_cast<TControl*>(c)->parent = nullptr;
  if (!components) return;
  components->RemoveUnique(c);
  if (components->count == 0) {
    DestroyNative(components);
    components = nullptr;
  }
}

}  // namespace xb::gui
