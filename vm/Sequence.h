// BEGIN SEQUENCE / BREAK: recovery points and sequence callbacks.
//
// A recovery point remembers the executor level (ExecDepth) that recorded it and the pcode
// address of its RECOVER code. Unwinding (ErrorOrBreak) resumes at the innermost point when
// it belongs to the level that sees the abandon, and otherwise lets that level return 0xFFFF
// to its caller. When an executor level ends, the points it (or anything deeper) left behind
// are dropped, so a RETURN from inside a SEQUENCE never leaves a stale point.
#pragma once

#include <cstdint>

namespace xb {

enum SequenceEvent : uint16_t {
  kSequenceBegin = 1,   // a recovery point was recorded
  kSequenceResume = 2,  // execution resumes at it
  kSequenceEnd = 3,     // END SEQUENCE removed it
};

// A sequence callback; `data` is the word its recovery point keeps for this callback (each
// callback has its own).
using SequenceCallback = void (*)(uint16_t event, uintptr_t* data);

inline constexpr unsigned kMaxRecoveryPoints = 15;
inline constexpr unsigned kMaxSequenceCallbacks = 8;

void SequenceCallbackAdd(SequenceCallback callback);
void SequenceCallbacksClear();
// The run time's own callback: saves the stack height at BEGIN SEQUENCE and restores it on resume.
void SequenceStackHeight(uint16_t event, uintptr_t* data);

// Records a recovery point of the running level resuming at `recover`.
void RecoveryPush(const uint8_t* recover);
// END SEQUENCE.
void RecoveryPop();
// When the innermost point belongs to the running level: resumes it (callbacks), and returns
// its recovery address; otherwise null.
const uint8_t* RecoveryResume();
namespace sequence_detail {
extern unsigned pointCount;
extern uint32_t innermostDepth;  // depth of the innermost point (0 when none)
void DropFrom(uint32_t depth);
}  // namespace sequence_detail

// Drops every point recorded at `depth` or deeper (an executor level ends).
inline void RecoveryDropFrom(uint32_t depth) {
  if (sequence_detail::pointCount && sequence_detail::innermostDepth >= depth) sequence_detail::DropFrom(depth);
}
unsigned RecoveryCount();

}  // namespace xb
