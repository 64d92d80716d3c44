// Recovery points, sequence callbacks, and the instructions BEGIN SEQUENCE, END SEQUENCE and BREAK.
#include "vm/Sequence.h"

#include "vm/Handlers.h"
#include "vm/Hooks.h"
#include "vm/Pcode.h"
#include "vm/Registers.h"

namespace xb {
namespace sequence_detail {
// Keeps a small stack of recovery points, so that a BREAK can continue at the pcode address its
// enclosing SEQUENCE named. Recording, resuming and removing a point each run the callbacks it
// copied when recorded. Both variables here change together, because the inline RecoveryDropFrom
// tests them without a call.
unsigned pointCount = 0;
uint32_t innermostDepth = 0;
}  // namespace sequence_detail
namespace {

struct RecoveryPoint {
  uint32_t depth;
  const uint8_t* recover;
  uint16_t count;
  SequenceCallback callbacks[kMaxSequenceCallbacks];  // copies of the callbacks registered when recorded
  uintptr_t data[kMaxSequenceCallbacks];              // one word per callback
};

// points[0] is the sentinel of depth 0; points[1..count] the recorded ones, innermost last.
RecoveryPoint points[kMaxRecoveryPoints + 1];
using sequence_detail::pointCount;

void UpdateInnermost() { sequence_detail::innermostDepth = points[pointCount].depth; }

SequenceCallback callbacks[kMaxSequenceCallbacks];
unsigned callbackCount = 0;

void Notify(RecoveryPoint& p, uint16_t event) {
  for (uint16_t i = 0; i < p.count; ++i) p.callbacks[i](event, &p.data[i]);
}

}  // namespace

void SequenceCallbackAdd(SequenceCallback callback) {
  if (callbackCount < kMaxSequenceCallbacks) callbacks[callbackCount++] = callback;
}

void SequenceCallbacksClear() { callbackCount = 0; }

void SequenceStackHeight(uint16_t event, uintptr_t* data) {
  if (event == kSequenceBegin) {
    *data = static_cast<uintptr_t>(StackTop - StackBase);
  } else if (event == kSequenceResume) {
    // The height is kept as a distance from StackBase. Resuming can only lower the stack, so a
    // saved height above StackTop is an internal error.
    Item* saved = StackBase + *data;
    if (saved > StackTop) InternalError(12);
    StackTop = saved;
  }
}

void RecoveryPush(const uint8_t* recover) {
  if (pointCount == kMaxRecoveryPoints) InternalError(10);
  RecoveryPoint& p = points[++pointCount];
  p.depth = ExecDepth;
  p.recover = recover;
  p.count = static_cast<uint16_t>(callbackCount);
  for (unsigned i = 0; i < callbackCount; ++i) {
    // The point keeps its own list, so a later SequenceCallbackAdd or SequenceCallbacksClear does
    // not affect it.
    p.callbacks[i] = callbacks[i];
    p.data[i] = 0;
  }
  UpdateInnermost();
  Notify(p, kSequenceBegin);
}

void RecoveryPop() {
  if (pointCount == 0) InternalError(11);
  Notify(points[pointCount], kSequenceEnd);
  --pointCount;
  UpdateInnermost();
}

const uint8_t* RecoveryResume() {
  // A point of an outer level stays recorded, for that level to resume when the abandon reaches
  // it.
  if (pointCount == 0 || points[pointCount].depth != ExecDepth) return nullptr;
  RecoveryPoint& p = points[pointCount--];
  UpdateInnermost();
  Notify(p, kSequenceResume);
  return p.recover;
}

// With points at depths 1, 2 and 3, DropFrom(2) removes 3, then 2, and their callbacks get
// kSequenceEnd.
void sequence_detail::DropFrom(uint32_t depth) {
  while (pointCount && points[pointCount].depth >= depth) RecoveryPop();
}

unsigned RecoveryCount() { return pointCount; }

uint16_t Op_SEQBEGIN() {
  const uint16_t offset = ReadU16(PcodePointer);
  // The offset counts from the byte after the operand: an operand at address 100 holding 20 gives
  // 122.
  const uint8_t* recover = PcodePointer + 2 + offset;
  PcodePointer += 2;
  RecoveryPush(recover);
  return 0;
}

uint16_t Op_SEQEND() {
  RecoveryPop();
  return 0;
}

uint16_t Op_BREAK() {
  // The value moves to the ReturnItem because resuming may cut the stack below the place it had.
  ReturnItem() = *StackTop--;
  return kStatusAbandon;
}

}  // namespace xb
