// Native classes as classes of the language: registration, binding, the TObject messages.
#include "gui/base/Binding.h"

#include <strings.h>

#include <cstring>

#include "lang/object/Classes.h"
#include "lang/error/Errors.h"
#include "vm/Native.h"
#include "vm/SymbolTable.h"

namespace xb::gui {
namespace {

// Unknown messages of native classes: an object whose native object is gone answers error
// 21 for every message; a live one raises the object system's "no method" error.
void UnknownNativeMessage() {
  const Item& self = *ParamDeref(0);
  if (IsArray(self) && !self.value.box->native) {
    RaiseGuiError(kErrInvalidObject);
    return;
  }
  RaiseNoMethod();
}

// Create(owner): Init with the owner's native object; answers self. A second Create of the
// same object changes nothing.
void CreateMessage() {
  TObject* self = SelfAs<TObject>();
  if (!self) return;
  TObject* owner = NativeOf(1);
  if (!self->initialised) {
    self->initialised = true;
    Watch watch(self);
    self->Init(owner);
    if (!watch.alive()) return;
    self->Initialized();
    if (!watch.alive()) return;
  }
  ReturnItem() = self->Self();
}

// Destroy: the native object is destroyed; the language object lives on, empty.
void DestroyMessage() {
  const Item& self = *ParamDeref(0);
  TObject* native = IsArray(self) ? static_cast<TObject*>(self.value.box->native) : nullptr;
  if (!native) {
    RaiseGuiError(kErrInvalidObject);
    return;
  }
  HeapBox* box = self.value.box;
  DestroyNative(native);
  if (box->native == native) box->native = nullptr;
}

bool ClassStillNamed(uint16_t handle, const char* className, NativeFunction classFunction) {
  if (handle == 0 || handle > ClassCount()) return false;
  const ClassRecord* c = ClassGet(handle);
  return c->createNative == classFunction && strcasecmp(ClassName(handle), className) == 0;
}

}  // namespace

uint16_t RegisterNativeClass(TObject* native, const char* className, uint16_t handle, NativeFunction classFunction) {
  // A handle kept from an earlier run of the run time (tests restart it) names another class.
  if (!ClassStillNamed(handle, className, classFunction)) {
    char upper[kMaxNameLength + 1];
    std::strncpy(upper, className, kMaxNameLength);
    upper[kMaxNameLength] = 0;
    handle = ClassCreate(1, SymbolFind(upper));
    ClassRecord* c = ClassGet(handle);
    c->createNative = classFunction;
    c->bindObject = &BindNativeObject;
    c->unknownMessage = &UnknownNativeMessage;
    native->RegisterMessages(handle);
  }
  RetArrayNew(0);
  ObjectClassSet(ReturnItem(), handle);
  native->languageObject = ItemHold(&ReturnItem());
  ReturnItem().value.box->native = native;
  return handle;
}

void BindNativeObject(Item& object, void* pointer) {
  TObject* native = static_cast<TObject*>(pointer);
  if (!native) return;
  if (native->languageObject) {
    Item& held = *native->languageObject;
    // The prototype object the native object was made with no longer stands for it.
    if (IsArray(held) && held.value.box != object.value.box && held.value.box->native == native)
      held.value.box->native = nullptr;
    held = object;
  } else {
    native->languageObject = ItemHold(&object);
  }
}

TObject* NativeOf(uint16_t n) {
  const Item& it = *ParamDeref(n);
  return IsArray(it) ? static_cast<TObject*>(it.value.box->native) : nullptr;
}

TObject* NewNativeObject(NativeFunction classFunction) {
  classFunction();
  return static_cast<TObject*>(ReturnItem().value.box->native);
}

void InitNative(TObject* object, TObject* owner) {
  object->initialised = true;
  Watch watch(object);
  object->Init(owner);
  if (watch.alive()) object->Initialized();
}

void AddMessages(uint16_t handle, std::initializer_list<MessageDef> messages) {
  for (const MessageDef& m : messages) ClassAddMethod(handle, SymbolFind(m.name), m.function);
}

void AddObjectMessages(uint16_t handle) {
  AddMessages(handle, {{"Create", &CreateMessage}, {"Destroy", &DestroyMessage}});
}

bool NumberArg(uint16_t n, int32_t& value) {
  const Item& a = *ParamDeref(n);
  value = 0;
  if (a.type == kNil) return true;
  if (IsNumeric(a)) {
    value = NumberAsInt(a);
    return true;
  }
  RaiseGuiError(kErrArgument);
  return false;
}

bool LogicalArg(uint16_t n, bool& value) {
  const Item& a = *ParamDeref(n);
  value = false;
  if (a.type == kNil) return true;
  if (a.type == kLogical) {
    value = a.value.logical != 0;
    return true;
  }
  RaiseGuiError(kErrArgument);
  return false;
}

bool TextArg(uint16_t n, std::string_view& value) {
  const Item& a = *ParamDeref(n);
  value = {};
  if (a.type == kNil) return true;
  if (IsString(a)) {
    value = {StringChars(a), StringLength(a)};
    return true;
  }
  RaiseGuiError(kErrArgument);
  return false;
}

bool SameClassArgument() {
  const Item& self = *ParamDeref(0);
  const Item& other = *ParamDeref(1);
  return IsArray(self) && IsArray(other) && other.value.box->native &&
         other.value.box->classHandle == self.value.box->classHandle;
}

void ReturnArgument() { ReturnItem() = *ParamDeref(1); }

}  // namespace xb::gui
