// The class table, method tables and message resolution.
//
// Method tables are kept sorted on the message hash in descending order and searched by
// bisection. Two names can share a hash (CRC-32 collides), so the entries of one hash lie
// side by side and the one of a message is told apart by its Symbol: there is one Symbol per
// distinct name, so comparing Symbols compares names, and a send still compares no string.
#include <algorithm>
#include <cstring>

#include "base/Assert.h"
#include "lang/object/Classes.h"
#include "vm/Calls.h"
#include "vm/CodeBlock.h"
#include "vm/Hooks.h"
#include "vm/Interpreter.h"
#include "vm/Memory.h"
#include "vm/Opcodes.h"
#include "vm/Native.h"
#include "vm/SymbolTable.h"

namespace xb {
namespace {

ClassRecord** classes = nullptr;
uint16_t classCount = 0;
uint16_t classCapacity = 0;

Symbol* classNameSymbol = nullptr;
Symbol* classHandleSymbol = nullptr;

// The entry of `message`, or null; in *position, where its entry belongs (after the other
// entries of its key). Bisection finds the first entry whose key is not above the message's
// (keys descend), then the run of equal keys is read for the message's Symbol.
MethodEntry* Search(ClassRecord* c, const Symbol* message, uint16_t* position) {
  const uint32_t key = message->hash;
  uint32_t lo = 0, hi = c->methodCount;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (c->methods[mid].key > key) lo = mid + 1; else hi = mid;
  }
  for (; lo < c->methodCount && c->methods[lo].key == key; ++lo) {
    if (c->methods[lo].message == message) {
      if (position) *position = static_cast<uint16_t>(lo);
      return &c->methods[lo];
    }
  }
  if (position) *position = static_cast<uint16_t>(lo);
  return nullptr;
}

// Claims the object system's opcode: the super reference.
uint16_t Op_QSUPER() {
  Item self = Deref(CurrentFrame[1]);
  if (IsObject(self)) {
    const uint16_t context = ContextClass(self);
    SetSuperRef(self, true);
    SetContextClass(self, context ? ClassGet(context)->superclass : 0);
  }
  *PushSlot() = self;
  return 0;
}

void ClaimOpcodes() {
  if (!IsInvalidHandler(OpcodeHandlers[op::QSUPER])) InternalError(30);
  InstallHandler(op::QSUPER, &Op_QSUPER);
  MemSetReportLeaks(true);
}

// Whether a scope lets the running call see an entry found in class `context` for `receiver`.
bool ScopeAllows(const MethodEntry& e, uint16_t context, const Item& receiver) {
  switch (e.scope) {
    case kScopeHidden:
      return reinterpret_cast<uintptr_t>(CallerModule) == e.definingIdentity;
    case kScopeProtected: {
      const Item& sender = Deref(StackBase[FrameCallerIndex(CurrentFrame) + 1]);
      if (IsArray(sender) && ObjectClassGet(sender) == ObjectClassGet(receiver)) return true;
      if (sender.type != kBlock) return false;
      const uintptr_t module = reinterpret_cast<uintptr_t>(BlockOf(sender)->moduleTable);
      for (uint16_t c = context; c; c = ClassGet(c)->superclass)
        if (ClassGet(c)->identity == module) return true;
      return false;
    }
    default:
      return true;
  }
}

}  // namespace

uint16_t ClassCreate(uint16_t initialCapacity, Symbol* name, bool useReserved) {
  if (classCapacity == 0) ClaimOpcodes();
  if (classCount >= kMaxClasses - (useReserved ? 0 : 1)) return 0;
  if (classCount == classCapacity) {
    classCapacity = static_cast<uint16_t>(std::min<unsigned>(classCapacity + 64u, kMaxClasses));
    classes = static_cast<ClassRecord**>(classes ? MemRealloc(classes, classCapacity * sizeof(ClassRecord*))
                                                 : MemAlloc(classCapacity * sizeof(ClassRecord*)));
  }
  auto* c = static_cast<ClassRecord*>(MemAllocZero(sizeof(ClassRecord)));
  c->name = name;
  c->methodCapacity = initialCapacity;
  c->methods = initialCapacity ? static_cast<MethodEntry*>(MemAllocZero(initialCapacity * sizeof(MethodEntry))) : nullptr;
  c->instanceTemplate = ItemHold(nullptr);
  NewArray(*c->instanceTemplate, 0, 0);
  c->classVars = ItemHold(nullptr);
  NewArray(*c->classVars, 0, 0);
  c->unknownMessage = Hooks.raiseNoMethod;
  classes[classCount++] = c;
  SendCachesInvalidate();
  return classCount;
}

ClassRecord* ClassGet(uint16_t handle) { return handle && handle <= classCount ? classes[handle - 1] : nullptr; }
uint16_t ClassCount() { return classCount; }

MethodEntry* ClassFindMethod(uint16_t handle, const Symbol* message) {
  ClassRecord* c = ClassGet(handle);
  return c ? Search(c, message, nullptr) : nullptr;
}

MethodEntry* ClassAddMethod(uint16_t handle, Symbol* message, NativeFunction handler) {
  ClassRecord* c = ClassGet(handle);
  if (!c) return nullptr;
  uint16_t position = 0;
  MethodEntry* e = Search(c, message, &position);
  if (!e) {
    if (c->methodCount == kMaxMethods) return nullptr;
    if (c->methodCount == c->methodCapacity) {
      const uint16_t capacity = static_cast<uint16_t>(std::min<unsigned>(c->methodCapacity + 128u, kMaxMethods));
      c->methods = static_cast<MethodEntry*>(c->methods ? MemRealloc(c->methods, capacity * sizeof(MethodEntry))
                                                        : MemAlloc(capacity * sizeof(MethodEntry)));
      c->methodCapacity = capacity;
    }
    MemMove(&c->methods[position + 1], &c->methods[position], (c->methodCount - position) * sizeof(MethodEntry));
    ++c->methodCount;
    e = &c->methods[position];
    *e = MethodEntry{};
    e->message = message;
    e->key = message->hash;
    // Keys descend; entries of one key (colliding names) sit together.
    XB_ASSERT(position == 0 || c->methods[position - 1].key >= e->key);
    XB_ASSERT(position + 1 == c->methodCount || c->methods[position + 1].key <= e->key);
  }
  e->handler = handler;
  SendCachesInvalidate();
  return e;
}


const char* ClassName(uint16_t handle) {
  ClassRecord* c = ClassGet(handle);
  return c ? SymbolName(c->name) : "";
}

NativeFunction MethodResolve() {
  const Item& receiver = Deref(CurrentFrame[1]);
  Symbol* message = CurrentFrame[0].value.symbol;
  const uint16_t context = IsObject(receiver) ? ContextClass(receiver) : 0;
  if (context) {
    MethodEntry* e = ClassFindMethod(context, message);
    if (e && ScopeAllows(*e, context, receiver)) return e->handler;
  }
  if (receiver.type == kBlock && message == EvalSymbol) return &BlockEvalEntry;
  if (message == classNameSymbol) return &ClassNameFunction;
  if (message == classHandleSymbol) return &ClassHandleFunction;
  if (context) return ClassGet(context)->unknownMessage;
  return Hooks.raiseNoMethod;
}

bool ResolveSend(const Item& receiver, Symbol* message, ModuleSymbol* module, SendTarget& out) {
  if (!IsObject(receiver)) return false;
  const uint16_t context = ContextClass(receiver);
  const MethodEntry* e = context ? ClassFindMethod(context, message) : nullptr;
  // Unknown messages and protected entries depend on more (the class's fallback, the sender).
  if (!e || e->scope == kScopeProtected) return false;
  if (e->scope == kScopeHidden && reinterpret_cast<uintptr_t>(module) != e->definingIdentity) return false;
  DescribeSend(*e, out);
  return true;
}

void ClassNameFunction() {
  const Item& v = Deref(CurrentFrame[1]);
  const char* name = "NIL";
  if (IsObject(v)) name = ClassName(ObjectClassGet(v));
  else if (IsArray(v)) name = "ARRAY";
  else if (IsNumber(v)) name = "NUMERIC";
  else if (v.type == kDate) name = "DATE";
  else if (v.type == kLogical) name = "LOGICAL";
  else if (IsString(v)) name = "CHARACTER";
  else if (v.type == kBlock) name = "BLOCK";
  RetCString(name);
}

void ClassHandleFunction() {
  const Item& v = Deref(CurrentFrame[1]);
  RetLong(ObjectClassGet(v));
}

void ObjectSystemStart() {
  classNameSymbol = SymbolFind("CLASSNAME");
  classHandleSymbol = SymbolFind("CLASSH");
  Hooks.methodResolve = &MethodResolve;
  Hooks.resolveSend = &ResolveSend;
}

void ClassesFree() {
  for (uint16_t i = 0; i < classCount; ++i) {
    ClassRecord* c = classes[i];
    MemFree(c->methods);
    ItemRelease(c->instanceTemplate);
    ItemRelease(c->classVars);
    MemFree(c);
  }
  MemFree(classes);
  classes = nullptr;
  classCount = classCapacity = 0;
  classNameSymbol = classHandleSymbol = nullptr;
  InstallHandler(op::QSUPER, nullptr);
  SendCachesInvalidate();
}

}  // namespace xb
