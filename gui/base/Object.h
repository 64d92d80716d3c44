// TObject: the root of the component library's native classes.
//
// Every native object is bound to a language object (an object of the language whose array
// has no elements and whose heap box points back at the native object), carries the name of
// its native class and 28 kind flags that code tests instead of run-time type information.
// Native objects live in the run time's memory manager; they are created by the class
// functions (constructed, not yet initialised), initialised by `Init` (the language's
// `Create`), and destroyed by `DestroyNative` (`Cleanup`, then the memory is released).
//
// Virtual operations are declared in the order of their slots; classes further down continue
// the numbering, and an override keeps the slot of the operation it replaces.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/Item.h"

namespace xb::gui {

// Kind flags by position (1-based); the positions not named here are used by other classes
// or spare.
enum class Kind : uint8_t {
  Component = 1,
  Control = 2,
  Form = 3,
  MainMenu = 4,
  PopupMenu = 5,
  SpeedButton = 9,
  WinControl = 11,
  Picture = 17,
  Icon = 18,
  Bitmap = 19,
  JPeg = 20,
  Gif = 21,
};
inline constexpr int kKindFlagCount = 28;

class TObject {
 public:
  // Native objects are blocks of the run time's memory manager, zeroed before construction.
  static void* operator new(size_t size);
  static void operator delete(void* block);

  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject();

  // Slot 0: sets the class name; classes set their kind flag first, then call their base.
  virtual void Init(TObject* owner);
  // Slot 1: releases the language object link.
  virtual void Cleanup();
  // Slot 2: adds the class's messages to the language class `handle` (bases first).
  virtual void RegisterMessages(uint16_t handle);
  // After the most derived class's Init has run (windowed controls added to a shown parent
  // show themselves then, with every default of their class in place).
  virtual void Initialized();

  bool Is(Kind kind) const { return kindFlags[static_cast<int>(kind) - 1] != 0; }
  void SetKind(Kind kind) { kindFlags[static_cast<int>(kind) - 1] = 1; }

  // The language object as an Item (NIL when the object has none).
  const Item& Self() const;

  Item* languageObject = nullptr;  // held copy of the bound language object, or null
  const char* nativeName = "TObject";
  int32_t kindFlags[kKindFlagCount] = {};
  bool initialised = false;  // `Create` has run `Init`

 private:
  friend class Watch;
  friend void DestroyNative(TObject* object);
  class Watch* watches_ = nullptr;
};

// Watches a native object across a call that may destroy it (an event block may destroy the
// control that fires it): `alive` turns false once the object is destroyed. Lives on the
// native stack; watches of one object form a list through the object.
class Watch {
 public:
  explicit Watch(TObject* object);
  ~Watch();
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;
  bool alive() const { return object_ != nullptr; }

 private:
  friend void DestroyNative(TObject* object);
  TObject* object_;
  Watch* next_;
};

// Destroys a native object through its language object (sending "Destroy", so a language
// override runs), or directly when it has none.
void FreeNative(TObject* object);
// `Cleanup`, then the memory is released; watches of the object see it gone.
void DestroyNative(TObject* object);

}  // namespace xb::gui
