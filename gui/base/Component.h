// TComponent: an object with an owner and the components it owns.
//
// A component joins its owner's `components` at `Init` and leaves it at `Cleanup`; destroying
// a component destroys what it owns first, the most recently added first, each through
// `FreeNative` (so language overrides of Destroy run).
#pragma once

#include <cstdint>

#include "gui/base/List.h"
#include "gui/base/Object.h"

namespace xb::gui {

// ComponentState bits.
enum ComponentStateBit : uint8_t {
  kStateCreatingForm = 0x01,  // a form creates its window for TApplication's CreateForm
  kStateDestroying = 0x08,    // destruction has begun
  kStateDesigning = 0x10,     // the component is being designed (windows made even when invisible)
};

class TComponent : public TObject {
 public:
  void Init(TObject* owner) override;
  void Cleanup() override;
  void RegisterMessages(uint16_t handle) override;
  // Slot 3: appends c to the owned components and makes this its owner.
  virtual void InsertComponent(TComponent* c);
  // Slot 4: c leaves the owned components (the list is deleted when it becomes empty).
  virtual void RemoveComponent(TComponent* c);

  TList* components = nullptr;  // created on the first insertion
  uint8_t componentState = 0;
  TComponent* owner = nullptr;
};

// The component an owner argument stands for: the object when it is a component, else null.
TComponent* AsComponent(TObject* object);

}  // namespace xb::gui
