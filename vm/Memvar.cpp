// Memory-variable table and private stack.
#include "vm/Memvar.h"

#include "vm/Hooks.h"
#include "vm/Memory.h"
#include "vm/Registers.h"
#include "vm/Symbol.h"

namespace xb {
namespace memvar_detail {
Item* table = nullptr;
uint32_t publicCount = 0;
// One past the last slot stands for "no privates yet", so the first `--privateLowest` yields slot
// 65535, the top of the table.
uint32_t privateLowest = kMemvarSlots + 1;
}  // namespace memvar_detail

namespace {

using namespace memvar_detail;

struct PrivateEntry {
  uint16_t savedSlot;
  const Item* owner;
  Symbol* symbol;
};

PrivateEntry* privateStack = nullptr;
uint32_t privateCount = 0;

void EnsureTable() {
  if (table) return;
  table = static_cast<Item*>(MemAllocZero(kMemvarSlots * sizeof(Item)));
  privateStack = static_cast<PrivateEntry*>(MemAlloc(kMemvarSlots * sizeof(PrivateEntry)));
  publicCount = 0;
  privateLowest = kMemvarSlots + 1;
  privateCount = 0;
}

}  // namespace

Item* MemvarOf(const Symbol* name) { return name->memvar ? &table[name->memvar - 1] : nullptr; }

uint16_t MemvarNewPublic(Symbol* name, const Item& initial) {
  EnsureTable();
  if (name->memvar) return name->memvar;
  // The new slot must stay below the lowest private: with publicCount 9 and privateLowest 10, slot
  // 10 is already taken and the call stops here.
  if (publicCount + 1 >= privateLowest) InternalError(669);
  uint16_t slot = static_cast<uint16_t>(++publicCount);
  table[slot - 1] = initial;
  name->memvar = slot;
  return slot;
}

uint16_t MemvarNewPrivate(Symbol* name) {
  EnsureTable();
  if (privateLowest - 1 <= publicCount || privateCount == kMemvarSlots) InternalError(669);
  FrameFlags |= kFramePrivates;
  // The hidden slot has to be saved before name->memvar is overwritten below. It is 0 when nothing
  // was visible, so the release makes the name unknown again.
  privateStack[privateCount++] = {name->memvar, CurrentFrame, name};
  uint16_t slot = static_cast<uint16_t>(--privateLowest);
  SetNil(table[slot - 1]);
  name->memvar = slot;
  return slot;
}

void MemvarReleasePrivates(const Item* frame) {
  // Newest first matters when one frame declares a name twice: slots 65535 and 65534 unwind to
  // 65535, then to 0.
  while (privateCount && privateStack[privateCount - 1].owner == frame) {
    PrivateEntry& e = privateStack[--privateCount];
    // Entries and slots are taken in pairs, so the top entry's variable is the one at
    // privateLowest.
    SetNil(table[privateLowest - 1]);
    ++privateLowest;
    e.symbol->memvar = e.savedSlot;
  }
  FrameFlags &= static_cast<uint16_t>(~kFramePrivates);
}

void MemvarFree() {
  MemFree(table);
  MemFree(privateStack);
  table = nullptr;
  privateStack = nullptr;
  publicCount = 0;
  privateLowest = kMemvarSlots + 1;
  privateCount = 0;
}

}  // namespace xb
