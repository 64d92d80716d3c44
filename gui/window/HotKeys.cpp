// The hot-key table and SETKEY.
//
// SETKEY(key) answers the key's block (NIL when none); SETKEY(key, block) releases the key's
// block and clears its slot, and, when block is a code block, stores the key with a held
// copy of it. The slot of a key is the first whose code equals the key, else the first free.
#include "gui/window/HotKeys.h"

#include "lang/error/CallName.h"
#include "vm/Calls.h"
#include "vm/Native.h"
#include "vm/NativeModule.h"

namespace xb::gui {
namespace {

struct Slot {
  int32_t key;
  Item* block;
};
Slot slots[32];

Slot* SlotOf(int32_t key) {
  for (Slot& s : slots)
    if (s.key == key && s.block) return &s;
  for (Slot& s : slots)
    if (!s.block) return &s;
  return nullptr;
}

Slot* BlockSlot(int32_t key) {
  Slot* s = SlotOf(key);
  return s && s->block && s->key == key ? s : nullptr;
}

void SetKey() {
  const int32_t key = ParamInt(1);
  if (Slot* s = BlockSlot(key)) ReturnItem() = *s->block;
  if (ParamCount < 2) return;
  if (Slot* s = BlockSlot(key)) {
    ItemRelease(s->block);
    *s = Slot{};
  }
  const Item& block = *ParamDeref(2);
  if (block.type != kBlock) return;
  if (Slot* s = SlotOf(key)) {
    s->key = key;
    s->block = ItemHold(&block);
  }
}

}  // namespace

bool HotKeyHasBlock(int32_t key) { return BlockSlot(key) != nullptr; }

bool HotKeySwallows(int32_t key) {
  Slot* s = BlockSlot(key);
  if (!s || CallStatus == 0xFFFF) return false;
  // The procedure one level up the call chain, its line, and an empty string.
  char name[128] = "";
  uint16_t line = 0;
  if (CurrentFrame != StackBase) {
    Item* caller = StackBase + FrameCallerIndex(CurrentFrame);
    if (caller != StackBase) {
      FormatCallName(caller, FrameProcedure(caller), false, name, sizeof name);
      line = caller[1].word4;
    }
  }
  const Item block = *s->block;
  PushSymbol(EvalSymbol);
  PushItem(block);
  PushCString(name);
  PushLong(line);
  PushCString("");
  if (DoBlock(3) == 0xFFFF) return true;
  const Item& r = ReturnItem();
  return !(r.type == kLogical && r.value.logical);
}

void HotKeysClear() {
  for (Slot& s : slots) {
    if (s.block) ItemRelease(s.block);
    s = Slot{};
  }
}

XB_NATIVE_MODULE(HotKeyFunctions, {"SETKEY", &SetKey});

}  // namespace xb::gui
