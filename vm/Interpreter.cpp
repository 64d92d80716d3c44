// The interpreter loop: Execute, the opcode table and the status protocol.
//
// Dispatch is threaded (one computed jump per instruction). The loop keeps the pcode pointer
// and the stack top in locals and writes them back to PcodePointer and StackTop before any
// out-of-line code runs, so handlers and native code always see the registers they expect.
// The hottest instructions are decoded inline for their common cases and fall back to the
// table handler (which re-decodes the instruction) for everything else.
#include "vm/Interpreter.h"

#include <array>
#include <cstdio>

#include "vm/Arithmetic.h"
#include "vm/Calls.h"
#include "vm/Collector.h"
#include "vm/Execute.h"
#include "vm/Handlers.h"
#include "vm/Hooks.h"
#include "vm/Native.h"
#include "vm/Opcodes.h"
#include "vm/Pcode.h"
#include "vm/Sequence.h"
#include "vm/Stack.h"
#include "vm/SymbolTable.h"

namespace xb {
namespace {

constexpr std::array<Handler, 256> BuildTable() {
  std::array<Handler, 256> table{};
  for (auto& h : table) h = &InvalidOpcode;
#define XB_INSTALL(id) table[op::id] = &Op_##id;
  XB_VM_HANDLERS(XB_INSTALL)
#undef XB_INSTALL
  return table;
}

constexpr std::array<Handler, 256> kInitialHandlers = BuildTable();

}  // namespace

Handler OpcodeHandlers[256] = {};

namespace {

struct TableInit {
  TableInit() {
    for (int i = 0; i < 256; ++i) OpcodeHandlers[i] = kInitialHandlers[i];
  }
} tableInit;

}  // namespace

Handler InstallHandler(uint8_t opcode, Handler handler) {
  Handler previous = OpcodeHandlers[opcode];
  OpcodeHandlers[opcode] = handler ? handler : &InvalidOpcode;
  return previous;
}

bool IsInvalidHandler(Handler handler) { return handler == &InvalidOpcode; }

uint16_t InvalidOpcode() {
  char text[32];
  std::snprintf(text, sizeof text, "_0ERR() %lX", static_cast<unsigned long>(PcodePointer[-1]));
  ErrorOutText(text);
  InternalError(999);
}

uint16_t ErrorOrBreak(uint16_t status, const uint8_t* opcode) {
  if (FrameFlags & kFrameQuiet) return 0xFFFF;
  if (status != 0xFFFF) {
    ErrorRecord record = ErrorRecordFromCode(status);
    const uint16_t answer = Hooks.errorLaunchSubst(record, RuntimeErrorCode{status}.argCount());
    if (answer == kStatusOk) return 0;
    if (answer == kStatusRetry) {
      PcodePointer = opcode;
      return 0;
    }
  }
  CallStatus = 0xFFFF;
  if (const uint8_t* recover = RecoveryResume()) {
    PcodePointer = recover;
    CallStatus = 0;
    return 0;
  }
  return 0xFFFF;
}

uint16_t Execute(const uint8_t* pcode, ModuleSymbol* const table) {
  static void* labels[256];
  static bool labelsReady = false;
  if (!labelsReady) {
    for (auto& l : labels) l = &&generic;
    labels[op::NOP] = &&nop;
    labels[op::NOP2] = &&nop;
    labels[op::LINE] = &&line;
    labels[op::POLL] = &&poll;
    labels[op::PUSHLOCAL] = &&pushlocal;
    labels[op::POPLOCAL] = &&poplocal;
    labels[op::PUSHSTATIC] = &&pushstatic;
    labels[op::POPSTATIC] = &&popstatic;
    labels[op::PUSHINT] = &&pushint;
    labels[op::PUSHDBL] = &&pushdbl;
    labels[op::FRAME] = &&frame;
    labels[op::POPRETVAL] = &&popretval;
    labels[op::ZERO] = &&zero;
    labels[op::ONE] = &&one;
    labels[op::NIL] = &&nil;
    labels[op::TRUE] = &&true_;
    labels[op::FALSE] = &&false_;
    labels[op::POP] = &&pop;
    labels[op::DUP] = &&dup;
    labels[op::JUMP] = &&jump;
    labels[op::JUMPFALSE] = &&jumpfalse;
    labels[op::JUMPTRUE] = &&jumptrue;
    labels[op::PUSHSYM] = &&pushsym;
    labels[op::PUSHFUNCSYM] = &&pushfuncsym;
    labels[op::FUNCTION] = &&function;
    labels[op::DO] = &&do_;
    labels[op::SEND] = &&send;
    labels[op::EVAL] = &&eval;
    labels[op::PLUS] = &&plus;
    labels[op::MINUS] = &&minus;
    labels[op::LT] = &&lt;
    labels[op::LE] = &&le;
    labels[op::GT] = &&gt;
    labels[op::GE] = &&ge;
    labels[op::EQ] = &&eq;
    labels[op::EXACTEQ] = &&eq;
    labels[op::NE] = &&ne;
    labels[op::INC] = &&inc;
    labels[op::DEC] = &&dec;
    labels[op::ARRAYGET] = &&arrayget;
    labels[op::ARRAYPUT] = &&arrayput;
    labels[op::ENDPROC] = &&end;
    labels[op::ENDBLOCK] = &&end;
    labelsReady = true;
  }

  // Everything an executor level changes is saved here and restored on every way out.
  const uint8_t* const savedPc = PcodePointer;
  ModuleSymbol* const savedTable = ModuleTable;
  const bool savedRunning = ExecRunning;
  ModuleTable = table;
  PcodePointer = pcode;
  const uint32_t depth = ++ExecDepth;
  if (StackTop > StackLimit || static_cast<const char*>(__builtin_frame_address(0)) < NativeStackLimit) InternalError(667);
  FrameFlags |= kFramePcode;
  ExecRunning = true;

  const uint8_t* pc = pcode;
  Item* sp = StackTop;
  Item* const fp = CurrentFrame;
  Item* const limit = StackLimit;
  const uint8_t* op;  // opcode byte of the running instruction
  uint16_t status = 0;

#define NEXT()             \
  do {                     \
    op = pc;               \
    goto* labels[*pc];     \
  } while (0)
#define SAVE() (StackTop = sp, PcodePointer = pc)
#define LOAD() (sp = StackTop, pc = PcodePointer)
#define PUSH_SLOT() (sp < limit ? ++sp : (SAVE(), InternalError(667), sp))
#define CALL(kind)                                  \
  do {                                              \
    const uint16_t n = ReadU16(pc + 1);             \
    pc += 3;                                        \
    SAVE();                                         \
    status = CallSequenceOf<kind>(n);               \
    LOAD();                                         \
    if (status) goto failed;                        \
    NEXT();                                         \
  } while (0)
#define ARITHMETIC(integers, op)                                                           \
  do {                                                                                     \
    Item& l = sp[-1];                                                                      \
    const Item& r = sp[0];                                                                 \
    if (l.type == kInteger && r.type == kInteger) {                                        \
      if (!integers(l, r)) goto generic;                                                   \
    } else if (IsPlainNumber(l) && IsPlainNumber(r)) {                                     \
      SetDouble(l, NumberAsDouble(l) op NumberAsDouble(r), 0, LargerDecimals(l, r));       \
    } else {                                                                               \
      goto generic;                                                                        \
    }                                                                                      \
    --sp;                                                                                  \
    ++pc;                                                                                  \
    NEXT();                                                                                \
  } while (0)
#define NUMBER_COMPARE(cmp)                                                                \
  do {                                                                                     \
    Item& l = sp[-1];                                                                      \
    const Item& r = sp[0];                                                                 \
    bool holds;                                                                            \
    if (l.type == kInteger && r.type == kInteger) holds = l.value.integer cmp r.value.integer; \
    else if (IsPlainNumber(l) && IsPlainNumber(r)) holds = NumberAsDouble(l) cmp NumberAsDouble(r); \
    else goto generic;                                                                     \
    if (pc[1] == op::JUMPFALSE) { /* the comparison of an IF or loop test: branch at once */ \
      sp -= 2;                                                                             \
      pc += holds ? 4 : 4 + ReadI16(pc + 2);                                               \
      NEXT();                                                                              \
    }                                                                                      \
    SetLogical(l, holds);                                                                  \
    --sp;                                                                                  \
    ++pc;                                                                                  \
    NEXT();                                                                                \
  } while (0)

  NEXT();

generic:
  SAVE();
  PcodePointer = pc + 1;
  status = OpcodeHandlers[*pc]();
  LOAD();
  if (status) goto failed;
  if (!ExecRunning) goto leave;
  NEXT();

failed:
  SAVE();
  status = ErrorOrBreak(status, op);
  if (status) goto leave;
  LOAD();
  NEXT();

end:
  SAVE();
  status = 0;

leave:
  RecoveryDropFrom(depth);
  PcodePointer = savedPc;
  ModuleTable = savedTable;
  ExecRunning = savedRunning;
  --ExecDepth;
  return status;

nop:
  ++pc;
  NEXT();

line:
  CurrentLine = ReadU16(pc + 1);
  pc += 3;
  NEXT();

poll:
  ++pc;
  if (PollPending()) {
    SAVE();
    RunPoll();
    LOAD();
  }
  NEXT();

pushlocal: {
  const uint16_t n = ReadU16(pc + 1);
  Item* v = fp + 1 + n;
  // PUSHLOCAL n, INC, POPLOCAL n is a local's ++ (the step of a FOR loop): done in place.
  if (pc[3] == op::INC && v->type == kInteger && pc[4] == op::POPLOCAL && ReadU16(pc + 5) == n &&
      v->value.integer != INT32_MAX) {
    ++v->value.integer;
    pc += 7;
    NEXT();
  }
  pc += 3;
  Item* slot = PUSH_SLOT();
  *slot = (v->type & kMaskRef) ? Deref(*v) : *v;
  NEXT();
}

poplocal: {
  Item* local = fp + 1 + ReadU16(pc + 1);
  if ((local->type & kMaskRef) || sp->type == kMemo) goto generic;
  *local = *sp--;
  pc += 3;
  NEXT();
}

pushstatic: {
  const Item* v = StaticsBase + ReadU16(pc + 1) - 1;
  pc += 3;
  Item* slot = PUSH_SLOT();
  *slot = (v->type & kMaskRef) ? Deref(*v) : *v;
  NEXT();
}

popstatic: {
  Item* v = StaticsBase + ReadU16(pc + 1) - 1;
  if ((v->type & kMaskRef) || sp->type == kMemo) goto generic;
  *v = *sp--;
  pc += 3;
  NEXT();
}

pushint:
  SetInteger(*PUSH_SLOT(), ReadI16(pc + 1), 10);
  pc += 3;
  NEXT();

pushdbl:
  SetDouble(*PUSH_SLOT(), ReadDouble(pc + 3), pc[1], pc[2]);
  pc += 11;
  NEXT();

frame: {
  const uint8_t params = pc[1], locals = pc[2];
  if (ParamCount != params || sp + locals > limit) goto generic;
  LocalCount = static_cast<uint8_t>(params + locals);
  for (uint8_t i = 0; i < locals; ++i) SetNil(*++sp);
  pc += 3;
  NEXT();
}

popretval:
  if ((StackBase->type & kMaskRef) || sp->type == kMemo) goto generic;
  *StackBase = *sp--;
  ++pc;
  NEXT();

zero:
  SetInteger(*PUSH_SLOT(), 0, 10);
  ++pc;
  NEXT();

one:
  SetInteger(*PUSH_SLOT(), 1, 10);
  ++pc;
  NEXT();

nil:
  SetNil(*PUSH_SLOT());
  ++pc;
  NEXT();

true_:
  SetLogical(*PUSH_SLOT(), true);
  ++pc;
  NEXT();

false_:
  SetLogical(*PUSH_SLOT(), false);
  ++pc;
  NEXT();

pop:
  --sp;
  ++pc;
  NEXT();

dup: {
  const Item top = (sp->type & kMaskRef) ? Deref(*sp) : *sp;
  *PUSH_SLOT() = top;
  ++pc;
  NEXT();
}

jump:
  pc += 3 + ReadI16(pc + 1);
  NEXT();

jumpfalse:
  if (sp->type != kLogical) goto generic;
  pc += (sp--)->value.logical ? 3 : 3 + ReadI16(pc + 1);
  NEXT();

jumptrue:
  if (sp->type != kLogical) goto generic;
  pc += (sp--)->value.logical ? 3 + ReadI16(pc + 1) : 3;
  NEXT();

pushsym:
  SetSymbolItem(*PUSH_SLOT(), ReadModuleSymbol(pc + 1, table));
  pc += 3;
  NEXT();

pushfuncsym:
  SetSymbolItem(*PUSH_SLOT(), ReadModuleSymbol(pc + 1, table));
  SetNil(*PUSH_SLOT());
  pc += 3;
  NEXT();

function:
  CALL(CallKind::Function);
do_:
  CALL(CallKind::Do);
send:
  CALL(CallKind::Send);
eval:
  CALL(CallKind::Eval);

plus:
  ARITHMETIC(AddIntegers, +);
minus:
  ARITHMETIC(SubtractIntegers, -);

lt:
  NUMBER_COMPARE(<);
le:
  NUMBER_COMPARE(<=);
gt:
  NUMBER_COMPARE(>);
ge:
  NUMBER_COMPARE(>=);
eq:
  NUMBER_COMPARE(==);
ne:
  NUMBER_COMPARE(!=);

inc:
  if (sp->type != kInteger || sp->value.integer == INT32_MAX) goto generic;
  ++sp->value.integer;
  ++pc;
  NEXT();

dec:
  if (sp->type != kInteger || sp->value.integer == INT32_MIN) goto generic;
  --sp->value.integer;
  ++pc;
  NEXT();

arrayget: {
  Item& array = sp[-1];
  const Item& index = sp[0];
  if (!(array.type & kArray) || index.type != kInteger) goto generic;
  const uint32_t i = static_cast<uint32_t>(index.value.integer) - 1;
  if (i >= ArrayLength(array)) goto generic;
  array = ArrayItems(array)[i];
  --sp;
  ++pc;
  NEXT();
}

arrayput: {
  Item& array = sp[-1];
  const Item& index = sp[0];
  if (!(array.type & kArray) || index.type != kInteger || sp[-2].type == kMemo) goto generic;
  const uint32_t i = static_cast<uint32_t>(index.value.integer) - 1;
  if (i >= ArrayLength(array)) goto generic;
  ArrayItems(array)[i] = sp[-2];
  sp -= 3;
  ++pc;
  NEXT();
}

#undef NEXT
#undef SAVE
#undef LOAD
#undef PUSH_SLOT
#undef CALL
#undef NUMBER_COMPARE
#undef ARITHMETIC
}

uint16_t ExecuteGlobal(const uint8_t* pcode) { return Execute(pcode, GlobalModuleTable()); }

void PcodeEntry() {
  Symbol* s = CalledSymbol;
  if (!s || !s->pcode) {
    Hooks.raiseNoFunction();
    return;
  }
  Execute(s->pcode, s->module);
}

}  // namespace xb
