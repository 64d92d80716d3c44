// The interpreter registers: plain globals of the single interpreter thread.
#pragma once

#include <cstdint>

#include "vm/Item.h"
#include "vm/Module.h"

namespace xb {

inline constexpr uint32_t kStackItems = 131170;  // evaluation stack and hold area, each

// Statuses of instruction handlers and of VM routines: go on (or resolved), retry, abandoned
// (BREAK, or an error the block did not resolve); any other value of a handler is a run-time
// error code.
inline constexpr uint16_t kStatusOk = 0;
inline constexpr uint16_t kStatusRetry = 1;
inline constexpr uint16_t kStatusAbandon = 0xFFFF;

enum FrameFlagBits : uint16_t {
  kFramePcode = 1,         // pcode running
  kFrameRuntimeCode = 4,   // running pcode compiled at run time: literals and blocks are copied
  kFramePrivates = 8,      // PRIVATE variables created in this call
  kFrameDebugSkip = 0x10,  // skipped debug code seen
  kFrameQuiet = 0x40,      // errors abandon the call instead of raising (TYPE)
};

// LocalsFrameIndex of a block whose locals are detached. The index is 32-bit: a frame may lie
// beyond Item 65,535 of the stack.
inline constexpr uint32_t kLocalsDetached = 0xFFFFFFFF;

extern Item* StackBase;     // first Item of the stack; also the ReturnItem
extern Item* StackTop;      // topmost Item in use
extern Item* StackLimit;    // the last usable Item
extern Item* CurrentFrame;  // frame[0] of the running call (StackBase when none runs)
extern uint16_t ParamCount;
extern uint8_t LocalCount;
extern uint16_t FrameFlags;
extern uint16_t CurrentLine;
extern Item* StaticsBase;
extern uint32_t LocalsFrameIndex;  // frame whose locals the running block uses
extern uint16_t CallStatus;       // kStatusAbandon while the call is being abandoned
extern const uint8_t* PcodePointer;
extern ModuleSymbol* ModuleTable;
extern uint32_t ExecDepth;
extern bool ExecRunning;
extern ModuleSymbol* CallerModule;  // ModuleTable of the caller, recorded before each call
extern Symbol* CalledSymbol;        // the Symbol whose function is being entered (read by PcodeEntry)
extern Symbol* EvalSymbol;          // Symbol of EVAL
extern Symbol* VorplexSymbol;       // Symbol of VORPLEX
extern uint16_t CurrentArea;        // current work area (maintained by the database layer)

inline Item& ReturnItem() { return *StackBase; }

}  // namespace xb
