// The functions compiled classes are built with (__CLASSDEF, __CLASSDAT, __CLASSMET,
// __CLASSOBJ) and the handlers they install: variable accessors and method calls.
#include <cstring>

#include "lang/error/Errors.h"
#include "lang/object/Classes.h"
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

// A new array in `out` with the class and elements of `source` (nested arrays still shared).
Item* ShallowCopy(Item& out, const Item& source) {
  const uint32_t n = ArrayLength(source);
  Item* elements = NewArray(out, n, n);
  out.value.box->classHandle = source.value.box->classHandle;
  SetContextClass(out, source.value.box->classHandle);
  MemCopy(elements, ArrayItems(source), n * sizeof(Item));
  return elements;
}

// The copies made so far by one DeepCopy, keyed by the source array's box: open addressing
// over a power-of-two table in the memory manager's blocks.
class CopyMap {
 public:
  ~CopyMap() { MemFree(slots_); }
  const Item* Find(const HeapBox* source) const {
    for (size_t i = Home(source);; i = (i + 1) & (capacity_ - 1)) {
      if (!slots_[i].source) return nullptr;
      if (slots_[i].source == source) return &slots_[i].copy;
    }
  }
  void Add(const HeapBox* source, const Item& copy) {
    if (2 * (count_ + 1) > capacity_) Grow();
    size_t i = Home(source);
    while (slots_[i].source) i = (i + 1) & (capacity_ - 1);
    slots_[i] = {source, copy};
    ++count_;
  }

 private:
  struct Slot {
    const HeapBox* source;
    Item copy;
  };
  size_t Home(const HeapBox* source) const {
    return (reinterpret_cast<uintptr_t>(source) >> 4) * 0x9E3779B97F4A7C15ULL >> 7 & (capacity_ - 1);
  }
  void Grow() {
    Slot* old = slots_;
    const size_t oldCapacity = capacity_;
    capacity_ = capacity_ ? 2 * capacity_ : 64;
    slots_ = static_cast<Slot*>(MemAllocZero(capacity_ * sizeof(Slot)));
    count_ = 0;
    for (size_t i = 0; i < oldCapacity; ++i)
      if (old[i].source) Add(old[i].source, old[i].copy);
    MemFree(old);
  }
  Slot* slots_ = nullptr;
  size_t capacity_ = 0, count_ = 0;
};

// The arrays whose elements still have to be copied: (copy, source) pairs, last in first out.
class CopyWork {
 public:
  ~CopyWork() { MemFree(pairs_); }
  void Push(HeapBox* copy, const HeapBox* source) {
    if (count_ == capacity_) {
      capacity_ = capacity_ ? 2 * capacity_ : 64;
      pairs_ = static_cast<Pair*>(pairs_ ? MemRealloc(pairs_, capacity_ * sizeof(Pair)) : MemAlloc(capacity_ * sizeof(Pair)));
    }
    pairs_[count_++] = {copy, source};
  }
  bool Pop(HeapBox*& copy, const HeapBox*& source) {
    if (!count_) return false;
    --count_;
    copy = pairs_[count_].copy;
    source = pairs_[count_].source;
    return true;
  }

 private:
  struct Pair {
    HeapBox* copy;
    const HeapBox* source;
  };
  Pair* pairs_ = nullptr;
  size_t count_ = 0, capacity_ = 0;
};

// A new instance's variables from the class template: nested arrays are copied too, each
// once, so an array the template reaches twice (or that contains itself) is reached twice in
// the copy as well (a self-reference becomes a reference to the copy). Iterative, so nesting
// of any depth costs no native stack. Every new array is stored in its parent at once, so all
// of them stay reachable from `out` while later allocations may run the collector.
void DeepCopy(Item& out, const Item& source) {
  ShallowCopy(out, source);
  const uint32_t n = ArrayLength(source);
  bool nested = false;
  for (uint32_t i = 0; i < n && !nested; ++i) nested = IsArray(ArrayItems(source)[i]);
  if (!nested) return;  // the usual template: plain values only
  CopyMap copies;
  CopyWork work;
  copies.Add(ItemBox(source), out);
  work.Push(ItemBox(out), ItemBox(source));
  HeapBox* copy;
  const HeapBox* from;
  while (work.Pop(copy, from)) {
    for (uint32_t i = 0; i < from->length; ++i) {
      const Item& e = static_cast<const Item*>(from->data)[i];
      if (!IsArray(e)) continue;
      Item& target = static_cast<Item*>(copy->data)[i];
      if (const Item* done = copies.Find(ItemBox(e))) {
        target = *done;
        continue;
      }
      ShallowCopy(target, e);
      copies.Add(ItemBox(e), target);
      work.Push(ItemBox(target), ItemBox(e));
    }
  }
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
  DeepCopy(ReturnItem(), *c->instanceTemplate);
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
