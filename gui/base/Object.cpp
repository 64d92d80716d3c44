// TObject: memory, the language object link, destruction and watches.
#include "gui/base/Object.h"

#include "gui/base/Binding.h"
#include "gui/base/Event.h"
#include "vm/Calls.h"
#include "vm/Memory.h"
#include "vm/Native.h"

namespace xb::gui {

void* TObject::operator new(size_t size) { return MemAllocZero(size); }
void TObject::operator delete(void* block) { MemFree(block); }

TObject::~TObject() = default;

void TObject::Init(TObject*) { nativeName = "TObject"; }

void TObject::Cleanup() {
  if (languageObject) ItemRelease(languageObject);
  languageObject = nullptr;
}

void TObject::RegisterMessages(uint16_t handle) { AddObjectMessages(handle); }

void TObject::Initialized() {}

const Item& TObject::Self() const {
  static const Item nil{};
  return languageObject ? *languageObject : nil;
}

Watch::Watch(TObject* object) : object_(object), next_(object ? object->watches_ : nullptr) {
  if (object) object->watches_ = this;
}

Watch::~Watch() {
  if (!object_) return;
  for (Watch** w = &object_->watches_; *w; w = &(*w)->next_) {
    if (*w == this) {
      *w = next_;
      break;
    }
  }
}

void FreeNative(TObject* object) {
  if (!object) return;
  // While a BREAK unwinds, no language code may run: the object is destroyed directly.
  if (object->languageObject && !Abandoned()) SendToLanguage(object, "Destroy");
  else DestroyNative(object);
}

void DestroyNative(TObject* object) {
  if (!object) return;
  // The language object outlives the native one as an empty object: once `Cleanup` has run
  // (its events may still send messages to it), its box no longer reaches the native object.
  HeapBox* box = object->languageObject && IsArray(*object->languageObject) ? object->languageObject->value.box : nullptr;
  object->Cleanup();
  if (box && box->native == object) box->native = nullptr;
  for (Watch* w = object->watches_; w; w = w->next_) w->object_ = nullptr;
  object->watches_ = nullptr;
  delete object;
}

}  // namespace xb::gui
