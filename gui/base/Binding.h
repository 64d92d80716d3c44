// The link between native classes and classes of the language.
//
// Each native class has a class function of the language (TFORM, TEDIT, ...): it constructs
// a native object and returns a new language object bound to it; its first call creates the
// language class and registers the messages. Messages are native functions that find the
// native object of self with `NativeOf`; properties are two messages, "P" reading and "_P"
// assigning. A language class derived from a native class adopts the prototype's native
// object and the bind callback re-points the native object at the derived-class object, so
// messages sent from native code reach the overrides.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "gui/base/GuiError.h"
#include "gui/base/Object.h"
#include "vm/Module.h"

namespace xb::gui {

// Makes `native` the native object of a new language object of the class (creating the class
// on the first call, when `handle` is 0 or no longer names it) in the ReturnItem; returns the
// class handle for the class function to keep.
uint16_t RegisterNativeClass(TObject* native, const char* className, uint16_t handle, NativeFunction classFunction);

// The bind callback of every native class: the native object's language object becomes `object`.
void BindNativeObject(Item& object, void* native);

// The native object of parameter n (0 = self), or null when it is not an object or its native
// object is gone.
TObject* NativeOf(uint16_t n);

// The class function of a native class T (T::kClassName names the language class).
template <class T>
void ClassFunction() {
  static uint16_t handle = 0;
  handle = RegisterNativeClass(new T, T::kClassName, handle, &ClassFunction<T>);
}

// A new native object of class T with its language object, not yet initialised: what the
// language's T() returns. Overwrites the ReturnItem.
TObject* NewNativeObject(NativeFunction classFunction);
template <class T>
T* NewNative() {
  return static_cast<T*>(NewNativeObject(&ClassFunction<T>));
}

// Initialises a native object made by native code (what the language's Create does).
void InitNative(TObject* object, TObject* owner);

struct MessageDef {
  const char* name;  // any case: messages are upper-cased names
  NativeFunction function;
};
void AddMessages(uint16_t handle, std::initializer_list<MessageDef> messages);
// The messages of TObject: Create and Destroy.
void AddObjectMessages(uint16_t handle);

// ---- helpers of message functions -----------------------------------------------------------

// The native object of self as a T, or null after raising error 21 (the object is gone).
template <class T>
T* SelfAs() {
  TObject* o = NativeOf(0);
  if (!o) RaiseGuiError(kErrInvalidObject);
  return static_cast<T*>(o);
}

// Arguments of setters. A missing or NIL argument reads as 0 / false / ""; an argument of
// another type raises error 1 and answers false (the setter then changes nothing).
bool NumberArg(uint16_t n, int32_t& value);
bool LogicalArg(uint16_t n, bool& value);
bool TextArg(uint16_t n, std::string_view& value);
// Whether parameter 1 is a live object of self's own class (what Assign requires).
bool SameClassArgument();
// The first argument as the result of a setter (assignments yield the value assigned).
void ReturnArgument();

}  // namespace xb::gui
