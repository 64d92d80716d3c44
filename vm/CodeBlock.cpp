// Code blocks: PUSHBLOCK, DETACHLOCALS, the outer-local instructions and block evaluation.
#include "vm/CodeBlock.h"

#include "vm/DataAccess.h"
#include "vm/Execute.h"
#include "vm/Handlers.h"
#include "vm/Hooks.h"
#include "vm/Memory.h"
#include "vm/Native.h"
#include "vm/Pcode.h"
#include "vm/Quicken.h"

namespace xb {
namespace {

bool RunningInBlock() { return CurrentFrame[1].type == kBlock; }

// The frame whose locals a block created (or detached) now would use; null when the running
// block's locals are already detached.
Item* LocalsFrame() {
  if (!RunningInBlock()) return CurrentFrame;
  return LocalsFrameIndex == kLocalsDetached ? nullptr : StackBase + LocalsFrameIndex;
}

// Outer local k: the live slot of the locals frame, or null when the locals are detached.
Item* OuterLocal(uint16_t k) {
  // Locals are numbered from 1 because self comes first: k = 1 is frame[2], the first parameter,
  // and the same k is its element number in the detached array.
  return LocalsFrameIndex == kLocalsDetached ? nullptr : StackBase + LocalsFrameIndex + 1 + k;
}

uint16_t ReadLocalNumber() {
  const uint16_t k = ReadU16(PcodePointer);
  PcodePointer += 2;
  return k;
}

}  // namespace

uint16_t Op_PUSHBLOCK() {
  const uint16_t length = ReadU16(PcodePointer);
  const uint8_t* body = PcodePointer + 2;
  PcodePointer = body + length;

  Item block;
  BlockRecord* record = NewBlock(block);
  // Run-time code is copied so that the block does not depend on the buffer it came from; the copy
  // belongs to the block and FreeBox releases it. Code in the image is only pointed to.
  if (FrameFlags & kFrameRuntimeCode) {
    auto* copy = static_cast<uint8_t*>(MemAlloc(length));
    MemCopy(copy, body, length);
    record->pcode = copy;
    record->kind = kBlockOwnsPcode;
  } else {
    record->pcode = body;
    record->kind = kBlockInImage;
  }
  // For a block made inside a block this is the frame the outer block uses, or null once its
  // locals are detached. LocalCount is then the one BlockPrologue took from the outer block's
  // record.
  record->localsFrame = LocalsFrame();
  record->localCount = LocalCount;
  record->staticsBase = StaticsBase;
  record->moduleTable = ModuleTable;
  record->creator = FrameProcedure(CurrentFrame);
  *PushSlot() = block;
  return 0;
}

uint16_t Op_DETACHLOCALS() {
  Item* frame = LocalsFrame();
  if (!frame) frame = CurrentFrame;  // a detached block: its frame[0] already holds the array
  // The first DETACHLOCALS of an activation makes the array and later ones find it in frame[0], so
  // its blocks share one set of locals.
  if (!IsArray(frame[0])) {
    Item& array = ReturnItem();
    NewArray(array, LocalCount, LocalCount);
    // Only the type and the box are written: the other words of frame[0] hold the link to the
    // caller and the saved counts.
    frame[0].type = kArray;
    frame[0].value.box = array.value.box;
    SetNil(array);
  }
  Item detached = frame[0];
  detached.word2 = detached.word4 = detached.word6 = 0;
  BlockOf(*StackTop)->detached = detached;
  return 0;
}

// Must run before the caller's state is restored, while LocalCount is still that of the returning
// frame.
void DetachedLocalsCopy(Item* frame) {
  HeapBox* array = frame[0].value.box;
  array->flags |= kBoxDetachedLocals;
  auto* elements = static_cast<Item*>(array->data);
  const uint32_t count = LocalCount < array->length ? LocalCount : array->length;
  for (uint32_t i = 0; i < count; ++i) elements[i] = Deref(frame[2 + i]);
}

uint16_t Op_PUSHOUTERLOCAL() {
  const uint16_t k = ReadLocalNumber();
  if (Item* local = OuterLocal(k)) {
    *PushSlot() = Deref(*local);
    return 0;
  }
  Item value;
  if (!ArrayGet(CurrentFrame[0], k, kMaskAny, value)) {
    SetInteger(*PushSlot(), k, 10);
    return 0x0084;
  }
  *PushSlot() = value;
  return 0;
}

uint16_t Op_POPOUTERLOCAL() {
  const uint16_t k = ReadLocalNumber();
  if (Item* local = OuterLocal(k)) {
    StoreLocal(*local);
    return 0;
  }
  if (ArraySet(CurrentFrame[0], k, *StackTop) != 0) {
    SetInteger(*PushSlot(), k, 10);
    return 0x0085;
  }
  --StackTop;
  return 0;
}

uint16_t Op_PUSHOUTERLOCALREF() {
  const uint16_t k = ReadLocalNumber();
  // A detached local has no stack slot to refer to, so NIL is pushed in place of the reference.
  if (Item* local = OuterLocal(k)) PushRef(*local); else PushNil();
  return 0;
}

void BlockEval() {
  Item* const frame = CurrentFrame;
  if (frame[1].type != kBlock) {
    Hooks.raiseNoMethod();
    return;
  }
  BlockRecord* record = BlockOf(frame[1]);
  BlockPrologue(frame, record);

  if (record->kind == kBlockOwnsPcode) {
    // The flag makes PUSHBLOCK and PUSHSTR inside this block copy their bytes instead of pointing
    // into pcode that is freed with the block.
    FrameFlags |= kFrameRuntimeCode;
    const uint16_t status = ExecuteGlobal(record->pcode);
    if (status == 0) ReturnItem() = *StackTop;
    --StackTop;
    return;
  }
  if (record->kind != kBlockInImage) {
    Hooks.raiseNoMethod();
    return;
  }
  BlockLocals(frame, record);
  const uint16_t status = ExecuteQuick(record->pcode, record->moduleTable, record->quick);
  if (status == 0) {
    ReturnItem() = *StackTop;
    --StackTop;
  }
}

void BlockEvalEntry() { BlockEval(); }

}  // namespace xb
