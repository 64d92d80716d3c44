// Message functions of plain properties, generated from the member they read or write.
//
//   {"Left", &GetNumber<&TControl::left>}, {"_Visible", &SetLogicalVia<&TControl::SetVisible>}
//
// Getters answer numbers as integers, flags as logicals, objects as their language object,
// held values and events as a copy (NIL when empty). Setters read their argument by the
// rules of Binding.h (a wrong type is error 1 and changes nothing) and answer it.
#pragma once

#include <cstdint>
#include <type_traits>

#include "gui/base/Binding.h"
#include "gui/base/Event.h"
#include "vm/Native.h"

namespace xb::gui {

template <class M>
struct MemberTraits;
template <class C, class T>
struct MemberTraits<T C::*> {
  using Class = C;
  using Type = T;
};
template <auto Member>
using ClassOf = typename MemberTraits<decltype(Member)>::Class;

template <auto Field>
void GetNumber() {
  if (auto* o = SelfAs<ClassOf<Field>>()) RetLong(static_cast<int32_t>(o->*Field));
}

template <auto Field>
void GetLogical() {
  if (auto* o = SelfAs<ClassOf<Field>>()) RetLogical(o->*Field != 0);
}

template <auto Field>
void SetNumber() {
  auto* o = SelfAs<ClassOf<Field>>();
  int32_t v;
  if (!o || !NumberArg(1, v)) return;
  using T = typename MemberTraits<decltype(Field)>::Type;
  o->*Field = static_cast<T>(v);
  ReturnArgument();
}

template <auto Field>
void SetLogical() {
  auto* o = SelfAs<ClassOf<Field>>();
  bool v;
  if (!o || !LogicalArg(1, v)) return;
  o->*Field = v;
  ReturnArgument();
}

// Setters through a member function taking the value.
template <auto Method>
void SetNumberVia() {
  auto* o = SelfAs<ClassOf<Method>>();
  int32_t v;
  if (!o || !NumberArg(1, v)) return;
  (o->*Method)(v);
  ReturnArgument();
}

template <auto Method>
void SetLogicalVia() {
  auto* o = SelfAs<ClassOf<Method>>();
  bool v;
  if (!o || !LogicalArg(1, v)) return;
  (o->*Method)(v);
  ReturnArgument();
}

// A member that points at a native object: its language object, NIL when none.
template <auto Field>
void GetObjectField() {
  if (auto* o = SelfAs<ClassOf<Field>>()) {
    if (const TObject* p = o->*Field) ReturnItem() = p->Self();
  }
}

// Event properties.
template <auto Field>
void GetEvent() {
  if (auto* o = SelfAs<ClassOf<Field>>()) ReturnItem() = (o->*Field).Block();
}

template <auto Field>
void SetEvent() {
  auto* o = SelfAs<ClassOf<Field>>();
  if (!o) return;
  if ((o->*Field).Assign(*ParamDeref(1)) != 0) return;
  ReturnArgument();
}

}  // namespace xb::gui
