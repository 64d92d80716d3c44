// TGraphic: the common base of fonts, brushes, pens and pictures: a name (a face name, or a
// file or resource name), a resource number, and a change callback through which the owner
// (a control, a picture holder) learns of every change.
#pragma once

#include <cstdint>
#include <string_view>

#include "gui/base/Object.h"
#include "gui/base/OwnedText.h"

namespace xb::gui {

class TGraphic;
using GraphicChanged = void (*)(void* data, TGraphic* graphic);

class TGraphic : public TObject {
 public:
  void Init(TObject* owner) override;
  void Cleanup() override;
  void RegisterMessages(uint16_t handle) override;
  // Slot 3: tells the owner (the change callback with its data) when both are set.
  virtual void Changed(TGraphic* sender);
  // Slot 4: the name becomes a copy of text, the resource number 0.
  virtual void SetName(std::string_view text);
  // Slot 5: the name becomes "", the resource number `number`.
  virtual void SetResource(int32_t number);

  void SetChangeCallback(GraphicChanged callback, void* data) {
    changeCallback = callback;
    callbackData = data;
  }

  OwnedText name;
  GraphicChanged changeCallback = nullptr;
  int32_t resourceNumber = 0;
  void* callbackData = nullptr;
};

}  // namespace xb::gui
