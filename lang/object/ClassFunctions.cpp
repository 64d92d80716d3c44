// The functions compiled classes are built with (__CLASSDEF, __CLASSDAT, __CLASSMET,
// __CLASSOBJ) and the handlers they install: variable accessors and method calls.
#include <cstring>

#include "lang/error/Errors.h"
#include "lang/object/Classes.h"
#include "vm/ArrayCopy.h"
#include "vm/Calls.h"
#include "vm/Hooks.h"
#include "vm/Memory.h"
#include "vm/Native.h"
#include "vm/NativeModule.h"
#include "vm/SymbolTable.h"

namespace xb {
namespace {

// The entry of the running message in the class the receiver is looked up in.
MethodEntry* RunningEntry(const Item& receiver) {
  uint16_t handle = ContextClass(receiver);
  if (!handle) handle = receiver.value.box->classHandle;
  return ClassFindMethod(handle, CurrentFrame[0].value.symbol);
}

Item* VariableSlot(MethodEntry* e, const Item& receiver) {
  const Item& holder = e->kind == 0 ? receiver : *ClassGet(e->definingClass)->classVars;
  return e->index && e->index <= ArrayLength(holder) ? &ArrayItems(holder)[e->index - 1] : nullptr;
}

void VariableGet() {
  const Item& receiver = Deref(CurrentFrame[1]);
  MethodEntry* e = IsArray(receiver) ? RunningEntry(receiver) : nullptr;
  Item* slot = e ? VariableSlot(e, receiver) : nullptr;
  if (slot) ReturnItem() = *slot;
}

void VariableSet() {
  const Item& receiver = Deref(CurrentFrame[1]);
  MethodEntry* e = IsArray(receiver) ? RunningEntry(receiver) : nullptr;
  Item* slot = e ? VariableSlot(e, receiver) : nullptr;
  const Item value = *ParamDeref(1);
  if (slot) AssignValue(*slot, value);
  ReturnItem() = value;
}

// Runs the implementation of the running method in the same frame, with the receiver seen as
// an object of the defining class while it runs.
template <bool returnsSelf>
void MethodCall() {
  Item& receiver = CurrentFrame[1];
  MethodEntry* e = IsArray(receiver) ? RunningEntry(receiver) : nullptr;
  if (!e) {
    Hooks.raiseNoMethod();
    return;
  }
  const NativeFunction implementation = e->implementation;
  Symbol* const symbol = e->implementationSymbol;
  SetContextClass(receiver, e->definingClass);
  if (implementation) {
    CalledSymbol = symbol;
    implementation();
  }
  if (!IsSuperRef(receiver)) SetContextClass(receiver, receiver.value.box->classHandle);
  if (returnsSelf && CallStatus != kStatusAbandon) ReturnItem() = receiver;
}

void ReturnsSelf() { ReturnItem() = Deref(CurrentFrame[1]); }
void ReturnsNil() { SetNil(ReturnItem()); }

// A name as the object system keys it: cut to 58 characters, upper case, optionally with a
// leading "_".
Symbol* MessageSymbol(const char* text, uint32_t length, bool setter) {
  char name[kMaxNameLength + 2];
  size_t n = 0;
  if (setter) name[n++] = '_';
  for (uint32_t i = 0; i < length && n < kMaxNameLength; ++i) {
    char c = text[i];
    name[n++] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  name[n] = 0;
  return SymbolFind(name);
}

// Raises one of the class functions' errors (BASE, the function's arguments as ARGS); the call
// then does nothing more, or abandons when the error block breaks out.
void RaiseClassError(uint16_t gencode, uint16_t subcode) {
  if (ErrorRaiseArgs(gencode, "BASE", subcode, kCanDefault) == 0xFFFF) CallStatus = 0xFFFF;
}

bool ValidClass(int32_t handle) { return handle >= 1 && handle <= ClassCount(); }

uintptr_t IdentityOf(const Item& marker) {
  if (marker.type == kBlock) return reinterpret_cast<uintptr_t>(BlockOf(marker)->moduleTable);
  return static_cast<uintptr_t>(static_cast<uint32_t>(NumberAsInt(marker)));
}

// The record named exactly `name` in the module whose table is `table`.
ModuleSymbol* FindProcedureRecord(ModuleSymbol* table, const char* name) {
  const ModuleDescriptor* module = ModuleOfTable(table);
  for (uint32_t slot = 1; module ? slot < module->slots : table[slot].name[0] != 0; ++slot)
    if (std::strcmp(table[slot].name, name) == 0) return &table[slot];
  return nullptr;
}

void ClassTableFull() {
  RaiseClassError(31, kSubcodeClassTableFull);
  RetLong(0);
}

void ClassDefFunction() {
  Item* nameArg = ParamItem(1, kMaskString);
  Item* marker = ParamItem(2, kBlock | kMaskNumeric);
  if (!nameArg || !marker) {
    RetLong(0);
    return;
  }
  Symbol* name = MessageSymbol(StringChars(*nameArg), StringLength(*nameArg), false);
  const uintptr_t identity = IdentityOf(*marker);
  Item* superInstance = ParamItem(3, kArray);
  ClassRecord* super = superInstance ? ClassGet(superInstance->value.box->classHandle) : nullptr;
  uint16_t handle;
  if (super) {
    const uint16_t superHandle = superInstance->value.box->classHandle;
    handle = ClassCreate(super->methodCount < 128 ? 128 : super->methodCount, name);
    if (!handle) return ClassTableFull();
    ClassRecord* c = ClassGet(handle);
    super = ClassGet(superHandle);  // the class table may have moved
    c->identity = identity;
    c->superclass = superHandle;
    MemCopy(c->methods, super->methods, super->methodCount * sizeof(MethodEntry));
    c->methodCount = super->methodCount;
    *c->instanceTemplate = *super->instanceTemplate;
    *c->classVars = *super->classVars;
    c->bindObject = super->bindObject;
    c->createNative = super->createNative;
    c->pendingNative = superInstance->value.box->native;
    SendCachesInvalidate();
  } else {
    handle = ClassCreate(128, name);
    if (!handle) return ClassTableFull();
    ClassGet(handle)->identity = identity;
  }
  RetLong(handle);
}

void ClassDatFunction() {
  const int32_t handle = ParamInt(1), kind = ParamInt(2), scope = ParamInt(3);
  Item* names = ParamItem(4, kArray);
  if (!ValidClass(handle) || kind < 0 || kind > 1 || scope < 0 || scope > 2 || !names) return;
  const uint16_t h = static_cast<uint16_t>(handle);
  const Item initial = *ParamDeref(5);
  for (uint32_t i = 0; i < ArrayLength(*names); ++i) {
    const Item& element = ArrayItems(*names)[i];
    if (!IsString(element)) continue;
    ClassRecord* c = ClassGet(h);
    Item& holder = kind == 0 ? *c->instanceTemplate : *c->classVars;
    // A variable takes an index and two entries (its getter and setter); refuse it whole.
    if (ArrayLength(holder) >= kMaxVariables || c->methodCount > kMaxMethods - 2) {
      RaiseClassError(31, kSubcodeMethodTableFull);
      return;
    }
    ArrayGrow(holder, 1);
    const uint32_t index = ArrayLength(holder);
    ArrayItems(holder)[index - 1] = initial;
    Symbol* getter = MessageSymbol(StringChars(element), StringLength(element), false);
    Symbol* setter = MessageSymbol(StringChars(element), StringLength(element), true);
    for (auto [message, handler] : {std::pair{getter, &VariableGet}, std::pair{setter, &VariableSet}}) {
      MethodEntry* e = ClassAddMethod(h, message, handler);
      e->scope = static_cast<uint8_t>(scope);
      e->kind = static_cast<uint8_t>(kind);
      e->index = static_cast<uint16_t>(index);
      e->definingClass = h;
      e->definingIdentity = c->identity;
    }
  }
  SendCachesInvalidate();
}

void ClassMetFunction() {
  const int32_t handle = ParamInt(1), kind = ParamInt(2), scope = ParamInt(3);
  Item* name = ParamItem(4, kMaskString);
  Item* implementation = ParamItem(5, kMaskAny);
  if (!ValidClass(handle) || kind < 0 || kind > 1 || scope < 0 || scope > 2 || !name || !implementation) return;
  const bool isBlock = implementation->type == kBlock;
  // A number cannot stand for a method body: taken as an address, any program (or macro text)
  // could make a send jump anywhere. Compiled classes give a block of their module with the
  // procedure's name; native classes add their methods with ClassAddMethod.
  if (IsNumeric(*implementation)) return RaiseClassError(1, kSubcodeBadImplementation);
  if (!isBlock && implementation->type != kNil) return;
  const char* procedure = ParString(6);
  if (isBlock && !procedure) return;

  const uint16_t h = static_cast<uint16_t>(handle);
  Symbol* message = MessageSymbol(StringChars(*name), StringLength(*name), false);
  NativeFunction function = nullptr;
  Symbol* symbol = nullptr;
  if (isBlock) {
    if (ModuleSymbol* record = FindProcedureRecord(BlockOf(*implementation)->moduleTable, procedure)) {
      symbol = record->target.symbol;
      function = symbol->function;
    }
  }
  NativeFunction handler;
  if (implementation->type == kNil) handler = kind == 0 ? &ReturnsSelf : &ReturnsNil;
  else handler = kind == 0 ? &MethodCall<true> : &MethodCall<false>;
  MethodEntry* e = ClassAddMethod(h, message, handler);
  if (!e) return RaiseClassError(31, kSubcodeMethodTableFull);
  e->scope = static_cast<uint8_t>(scope);
  e->definingClass = h;
  e->definingIdentity = ClassGet(h)->identity;
  e->implementation = function;
  e->implementationSymbol = symbol;
  SendCachesInvalidate();
}

void ClassObjFunction() {
  const int32_t handle = ParamInt(1);
  if (!ValidClass(handle)) return;
  const uint16_t h = static_cast<uint16_t>(handle);
  ClassRecord* c = ClassGet(h);
  void* native = nullptr;
  if (c->createNative) {
    if (c->pendingNative) {
      native = c->pendingNative;
      c->pendingNative = nullptr;
    } else {
      c->createNative();
      if (IsArray(ReturnItem())) native = ReturnItem().value.box->native;
    }
  }
  ArrayDeepCopy(ReturnItem(), *c->instanceTemplate, NestedObjects::Copy);
  ObjectClassSet(ReturnItem(), h);
  if (c->createNative) {
    ReturnItem().value.box->native = native;
    if (c->bindObject) c->bindObject(ReturnItem(), native);
  }
}

}  // namespace

void DescribeSend(const MethodEntry& e, SendTarget& out) {
  out = SendTarget{e.handler};
  const bool instanceVariable = e.kind == 0;
  if (e.handler == &VariableGet && instanceVariable) {
    out.kind = SendKind::InstanceGet;
    out.index = e.index;
  } else if (e.handler == &VariableSet && instanceVariable) {
    out.kind = SendKind::InstanceSet;
    out.index = e.index;
  } else if ((e.handler == &MethodCall<false> || e.handler == &MethodCall<true>) && e.implementation && e.implementationSymbol) {
    out.kind = e.handler == &MethodCall<true> ? SendKind::MethodSelf : SendKind::Method;
    out.definingClass = e.definingClass;
    out.implementation = e.implementationSymbol;
    out.implementationEntry = e.implementation;
  }
}

XB_NATIVE_MODULE(ClassFunctions,
                 {"__CLASSDEF", &ClassDefFunction},
                 {"__CLASSDAT", &ClassDatFunction},
                 {"__CLASSMET", &ClassMetFunction},
                 {"__CLASSOBJ", &ClassObjFunction});

}  // namespace xb
