// Frames of the call chain, and the language functions PROCNAME and PROCLINE.
#include "app/CallStack.h"

#include <cstdio>

#include "lang/error/CallName.h"
#include "vm/Calls.h"
#include "vm/Native.h"
#include "vm/NativeModule.h"

namespace xb {

// Frames are linked by the caller's index from StackBase, and StackBase itself ends the chain:
// ProcFrame(2) follows two links and gives null if either one reaches the base.
Item* ProcFrame(unsigned n) {
  if (CurrentFrame == StackBase) return nullptr;
  if (n == 0) {
    // ProcLine reads word4 of this slot, so the running call's line is copied there first;
    // otherwise it could report an old one.
    CurrentFrame[1].word2 = FrameFlags;
    CurrentFrame[1].word4 = CurrentLine;
  }
  Item* frame = CurrentFrame;
  for (unsigned i = 0; i < n; ++i) {
    frame = StackBase + FrameCallerIndex(frame);
    if (frame == StackBase) return nullptr;
  }
  return frame;
}

uint16_t ProcLine(const Item* frame) { return frame ? frame[1].word4 : 0; }

void ProcName(const Item* frame, bool markBlocks, char* out, size_t size) {
  if (!frame) {
    if (size) out[0] = 0;
    return;
  }
  FormatCallName(frame, FrameProcedure(frame), markBlocks, out, size);
}

namespace {

void ProcNameFunction() {
  char name[2 * kMaxNameLength + 8];
  // The added 1 steps over PROCNAME's own frame, so argument 0 names its caller; -1 wraps to frame
  // 0.
  ProcName(ProcFrame(static_cast<unsigned>(ParamInt(1)) + 1), true, name, sizeof name);
  RetCString(name);
}

void ProcLineFunction() { RetLong(ProcLine(ProcFrame(static_cast<unsigned>(ParamInt(1)) + 1))); }

}  // namespace

XB_NATIVE_MODULE(CallStackFunctions, {"PROCNAME", &ProcNameFunction}, {"PROCLINE", &ProcLineFunction});

}  // namespace xb
