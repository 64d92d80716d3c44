// Evaluation stack, hold area and frame side table.
#include "vm/Stack.h"

#include <pthread.h>

#include "vm/Activation.h"
#include "vm/Hooks.h"
#include "vm/Memory.h"

namespace xb {

// Defines the interpreter registers and allocates the memory they point into. The evaluation stack
// grows upwards from StackBase, while the hold area, a separate block of the same size, hands out
// Items from its end downwards and reuses released ones through a free list. StackInit must run
// before anything is held, and StackFree returns the base pointers to null, which
// StackIsInitialized reports.
Item* StackBase = nullptr;
Item* StackTop = nullptr;
Item* StackLimit = nullptr;
Item* CurrentFrame = nullptr;
uint16_t ParamCount = 0;
uint8_t LocalCount = 0;
uint16_t FrameFlags = 0;
uint16_t CurrentLine = 0;
Item* StaticsBase = nullptr;
uint32_t LocalsFrameIndex = 0;
uint16_t CallStatus = 0;
const uint8_t* PcodePointer = nullptr;
ModuleSymbol* ModuleTable = nullptr;
uint32_t ExecDepth = 0;
bool ExecRunning = false;
ModuleSymbol* CallerModule = nullptr;
Symbol* CalledSymbol = nullptr;
Symbol* EvalSymbol = nullptr;
Symbol* VorplexSymbol = nullptr;
uint16_t CurrentArea = 1;

Symbol** FrameProcedures = nullptr;
Activation* Activations = nullptr;
Activation* ActivationTop = nullptr;
const char* NativeStackLimit = nullptr;

namespace {

// Room kept below the deepest executor level for what ends the program from there (the error
// report, termination).
constexpr size_t kNativeStackReserve = 512 * 1024;

// The bounds of the calling thread's stack.
const char* LowestUsableStackAddress() {
  pthread_attr_t attributes;
  void* base = nullptr;
  size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return nullptr;
  pthread_attr_getstack(&attributes, &base, &size);
  pthread_attr_destroy(&attributes);
  // At most half of the stack may go to the reserve: 8 MB leaves a limit 512 KB above the lowest
  // address, while 1 MB or less gives null, as a failed query does.
  if (!base || size <= 2 * kNativeStackReserve) return nullptr;
  return static_cast<const char*>(base) + kNativeStackReserve;
}

Item* holdArea = nullptr;
Item* holdTop = nullptr;    // next free Item; the area is used from its last Item downwards
Item* holdFree = nullptr;   // released slots, linked through their payload

}  // namespace

void StackInit() {
  StackBase = static_cast<Item*>(MemAllocZero(kStackItems * sizeof(Item)));
  // Item 0 is the ReturnItem, so an empty stack has StackTop at StackBase, not below it.
  StackTop = StackBase;
  StackLimit = StackBase + kStackItems - 1;
  CurrentFrame = StackBase;
  FrameProcedures = static_cast<Symbol**>(MemAllocZero(kStackItems * sizeof(Symbol*)));
  Activations = static_cast<Activation*>(MemAlloc(kMaxActivations * sizeof(Activation)));
  ActivationTop = Activations;
  holdArea = static_cast<Item*>(MemAllocZero(kStackItems * sizeof(Item)));
  holdTop = holdArea + kStackItems - 1;
  holdFree = nullptr;
  ParamCount = 0;
  LocalCount = 0;
  FrameFlags = 0;
  CurrentLine = 0;
  StaticsBase = nullptr;
  LocalsFrameIndex = 0;
  CallStatus = 0;
  ExecDepth = 0;
  ExecRunning = false;
  // This measures the calling thread, so StackInit has to run on the interpreter's own thread.
  NativeStackLimit = LowestUsableStackAddress();
}

void StackFree() {
  MemFree(holdArea);
  MemFree(FrameProcedures);
  MemFree(Activations);
  Activations = ActivationTop = nullptr;
  MemFree(StackBase);
  holdArea = holdTop = holdFree = nullptr;
  FrameProcedures = nullptr;
  StackBase = StackTop = StackLimit = CurrentFrame = nullptr;
}

bool StackIsInitialized() { return StackBase != nullptr; }

Item* ItemHold(const Item* item) {
  Item* slot;
  if (holdFree) {
    slot = holdFree;
    // The link lies in the slot's payload and must be read before the item is copied over it.
    holdFree = slot->value.ref;
  } else {
    if (holdTop < holdArea) InternalError(667);
    slot = holdTop--;
  }
  if (item) *slot = *item; else SetNil(*slot);
  return slot;
}

void ItemRelease(Item* slot) {
  if (!slot) return;
  // The slot handed out last goes back to the unused part, where HoldAllocate can take it again;
  // others join the free list.
  if (slot == holdTop + 1) {
    SetNil(*slot);
    ++holdTop;
    return;
  }
  SetNil(*slot);
  // The link is written after SetNil, so that clearing the slot cannot disturb it.
  slot->value.ref = holdFree;
  holdFree = slot;
}

Item* HoldAllocate(uint32_t count) {
  if (holdTop - holdArea + 1 < static_cast<ptrdiff_t>(count)) InternalError(667);
  // The block must be contiguous, so the free list is not used. With holdTop at index 9 and a
  // count of 3, holdTop becomes 6 and the block is 7 to 9.
  holdTop -= count;
  Item* first = holdTop + 1;
  for (uint32_t i = 0; i < count; ++i) SetNil(first[i]);
  return first;
}

// The slots handed out so far, released ones included, run from HoldTopItem() + 1 to HoldLast();
// the two are equal when there are none.
Item* HoldLast() { return holdArea + kStackItems - 1; }
Item* HoldTopItem() { return holdTop; }

}  // namespace xb
