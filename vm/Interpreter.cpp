// The interpreter loop: Execute, the opcode table and the status protocol.
//
// Dispatch is threaded (one computed jump per instruction). The loop keeps the pcode pointer
// and the stack top in locals and writes them back to PcodePointer and StackTop before any
// out-of-line code runs, so handlers and native code always see the registers they expect.
// The hottest instructions (FastPaths.h) are decoded inline for their common cases and fall
// back to the table handler (which re-decodes the instruction) for everything else.
//
// The loop exists twice, from one text: run byte by byte (dispatching on the opcode), and
// run through a side table (Quicken.h), which adds the fused forms and lets calls between
// quickened procedures, blocks and methods run in the same native invocation (Activation.h).
#include "vm/Interpreter.h"

#include <array>
#include <cstdio>

#include "base/Assert.h"

#include "vm/Activation.h"
#include "vm/Arithmetic.h"
#include "vm/Calls.h"
#include "vm/CodeBlock.h"
#include "vm/Collector.h"
#include "vm/DataAccess.h"
#include "vm/Execute.h"
#include "vm/FastPaths.h"
#include "vm/Handlers.h"
#include "vm/Hooks.h"
#include "vm/Memvar.h"
#include "vm/Native.h"
#include "vm/Opcodes.h"
#include "vm/Pcode.h"
#include "vm/Quicken.h"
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
  if (kFastPathOpcodes[opcode]) return nullptr;
  Handler previous = OpcodeHandlers[opcode];
  OpcodeHandlers[opcode] = handler ? handler : &InvalidOpcode;
  SendCachesInvalidate();  // a cache may keep what the replaced handler answered (QSUPER)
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
  if (FrameFlags & kFrameQuiet) return kStatusAbandon;
  if (status != kStatusAbandon) {
    ErrorRecord record = ErrorRecordFromCode(status);
    const uint16_t answer = Hooks.errorLaunchSubst(record, RuntimeErrorCode{status}.argCount());
    if (answer == kStatusOk) return 0;
    if (answer == kStatusRetry) {
      PcodePointer = opcode;
      return 0;
    }
  }
  CallStatus = kStatusAbandon;
  if (const uint8_t* recover = RecoveryResume()) {
    PcodePointer = recover;
    CallStatus = 0;
    return 0;
  }
  return kStatusAbandon;
}

namespace {

void* const* quickLabels = nullptr;  // the quickened loop's table, once set up

template <bool kQuick>
uint16_t Run(const uint8_t* const pcode, ModuleSymbol* table, QuickCode* quick) {
  static void* labels[kQuickForms];
  static bool labelsReady = false;
  if (!labelsReady) [[unlikely]] {
    for (auto& l : labels) l = &&generic;
#define XB_FAST_LABEL(id) labels[op::id] = &&fast_##id;
    XB_FAST_PATHS(XB_FAST_LABEL)
#undef XB_FAST_LABEL
#define XB_FUSED_LABEL(form)             \
  labels[kForm_##form] = &&fused_##form; \
  labels[kFormLine_##form] = &&line_##form;
    XB_FUSED_FORMS(XB_FUSED_LABEL)
#undef XB_FUSED_LABEL
#define XB_LINE_LABEL(id) labels[kFormLine_##id] = &&line_##id;
    XB_LINE_PREFIXED(XB_LINE_LABEL)
#undef XB_LINE_LABEL
#define XB_LOOP_LABEL(form) labels[kForm_##form] = &&fused_##form;
    XB_LOOP_FORMS(XB_LOOP_LABEL)
#undef XB_LOOP_LABEL
    labelsReady = true;
    if constexpr (kQuick) quickLabels = labels;
  }
  if constexpr (kQuick)
    if (!pcode) return 0;  // QuickOf asked for the table only

  // Everything an executor level changes is saved here and restored on every way out.
  const uint8_t* const savedPc = PcodePointer;
  ModuleSymbol* const savedTable = ModuleTable;
  const bool savedRunning = ExecRunning;
  ModuleTable = table;
  PcodePointer = pcode;
  ++ExecDepth;
  if (StackTop > StackLimit || static_cast<const char*>(__builtin_frame_address(0)) < NativeStackLimit) InternalError(667);
  FrameFlags |= kFramePcode;
  ExecRunning = true;

  const uint8_t* pc = pcode;
  Item* sp = StackTop;
  Item* fp = CurrentFrame;
  Item* const limit = StackLimit;
  uintptr_t bias = kQuick ? quick->bias : 0;
  if constexpr (kQuick) XB_ASSERT(quick->table == table);  // the activation records rely on it
  Activation* const base = ActivationTop;  // levels above it are calls made by this invocation
  const uint8_t* op = pc;                   // opcode byte of the instruction that failed
  uint16_t status = 0;

#define DISPATCH() goto* (kQuick ? QuickEntry(bias, pc) : labels[*pc])
  // The local and the static whose number is the u16 operand at pc + at: a local lies in the
  // running frame, below the stack top; statics count from 1.
#define LOCAL(at)                                                     \
  (*({                                                                \
    Item* const local_ = fp + 1 + ReadU16(pc + (at));                 \
    XB_ASSERT(local_ > fp + 1 && local_ <= sp);                       \
    local_;                                                           \
  }))
#define STATIC(at)                                                    \
  (*({                                                                \
    const uint16_t static_ = ReadU16(pc + (at));                      \
    XB_ASSERT(StaticsBase && static_ >= 1);                           \
    StaticsBase + static_ - 1;                                        \
  }))
#define SAVE() (StackTop = sp, PcodePointer = pc)
#define LOAD() (sp = StackTop, pc = PcodePointer)
#define PUSH_SLOT() (sp < limit ? ++sp : (SAVE(), InternalError(667), sp))
  // The call sequence of Calls.h for the call instruction at pc.
#define CALL(kind)                      \
  do {                                  \
    const uint16_t n = ReadU16(pc + 1); \
    pc += 3;                            \
    SAVE();                             \
    status = CallSequenceOf<kind>(n);   \
    LOAD();                             \
    if (status) {                       \
      op = pc - 3;                      \
      goto failed;                      \
    }                                   \
    DISPATCH();                         \
  } while (0)
  // Steps 1-3 of the call sequence for a callee run by this invocation, then its activation
  // record: the call at pc, with n arguments, whose frame is `frame`.
#define BEGIN_CALL(kind, tail, frame, n)                                                                \
  do {                                                                                                  \
    CallStatus = 0;                                                                                     \
    SetNil(*StackBase);                                                                                 \
    SaveCallerState(fp);                                                                                \
    StartCallee(fp, frame, n);                                                                          \
    XB_ASSERT(ActivationTop < Activations + kMaxActivations);                                           \
    *ActivationTop++ = Activation{pc + 3, quick, fp, StaticsBase, LocalsFrameIndex, kind, tail};        \
  } while (0)
  // What Execute does on entry, for the callee: its module table, depth and pcode.
#define ENTER(calleePcode, calleeTable, calleeQuick, frame) \
  do {                                                      \
    XB_ASSERT(calleeQuick->table == (calleeTable));         \
    ModuleTable = calleeTable;                              \
    table = calleeTable;                                    \
    quick = calleeQuick;                                    \
    bias = calleeQuick->bias;                               \
    ++ExecDepth;                                            \
    if (sp > limit) {                                       \
      SAVE();                                               \
      InternalError(667);                                   \
    }                                                       \
    FrameFlags |= kFramePcode;                              \
    fp = frame;                                             \
    pc = calleePcode;                                       \
    DISPATCH();                                             \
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
    DISPATCH();                                                                            \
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
      DISPATCH();                                                                          \
    }                                                                                      \
    SetLogical(l, holds);                                                                  \
    --sp;                                                                                  \
    ++pc;                                                                                  \
    DISPATCH();                                                                            \
  } while (0)

  DISPATCH();

generic:
  op = pc;
  SAVE();
  PcodePointer = pc + 1;
  status = OpcodeHandlers[*pc]();
  LOAD();
  if (status) goto failed;
  if (!ExecRunning) goto leave;
  DISPATCH();

failed:
  SAVE();
  status = ErrorOrBreak(status, op);
  if (status) goto leave;
  LOAD();
  DISPATCH();

fast_ENDPROC:
fast_ENDBLOCK:
  SAVE();
  status = 0;

leave:
  if constexpr (kQuick)
    if (ActivationTop != base) goto ret;
  RecoveryDropFrom(ExecDepth);
  PcodePointer = savedPc;
  ModuleTable = savedTable;
  ExecRunning = savedRunning;
  --ExecDepth;
  return status;

  // The end of a callee this invocation entered (status 0, or kStatusAbandon):
  // what Execute does on leaving, then the rest of the call sequence, then the caller goes on
  // after its call instruction with the call's status.
ret: __attribute__((unused)); {
  XB_ASSERT(ActivationTop > base && fp == CurrentFrame);
  const Activation& a = *--ActivationTop;  // nothing below pushes another record
  RecoveryDropFrom(ExecDepth);
  --ExecDepth;
  ModuleTable = a.quick->table;
  ExecRunning = true;
  Item* const frame = fp;
  sp = StackTop;
  if (a.tail == ActivationTail::Block) {
    if (status == 0) *StackBase = *sp--;
  } else if (a.tail != ActivationTail::None) {
    Item& receiver = frame[1];
    if (!IsSuperRef(receiver)) SetContextClass(receiver, receiver.value.box->classHandle);
    if (a.tail == ActivationTail::MethodSelf && CallStatus != kStatusAbandon) *StackBase = receiver;
  }
  StackTop = frame;
  if (a.kind != CallKind::Eval && IsArray(frame[0])) DetachedLocalsCopy(frame);
  if (FrameFlags & kFramePrivates) MemvarReleasePrivates(frame);
  Item* const caller = a.caller;
  RestoreCallerState(caller);
  StaticsBase = a.statics;
  LocalsFrameIndex = a.localsIndex;
  sp = frame;
  if (a.kind == CallKind::Do) {
    sp = frame - 1;
  } else if (CallStatus != kStatusAbandon) {
    *frame = *StackBase;
    SetNil(*StackBase);
  }
  fp = caller;
  pc = a.returnPc;
  quick = a.quick;
  bias = quick->bias;
  table = quick->table;
  status = CallStatus;
  if (status) {
    op = pc - 3;
    goto failed;
  }
  DISPATCH();
}

fast_NOP:
fast_NOP2:
  ++pc;
  DISPATCH();

fast_LINE:
  CurrentLine = ReadU16(pc + 1);
  pc += 3;
  DISPATCH();

fast_POLL:
  ++pc;
  if (PollPending()) {
    SAVE();
    RunPoll();
    LOAD();
  }
  DISPATCH();

fast_PUSHLOCAL: {
  const uint16_t n = ReadU16(pc + 1);
  Item* v = &LOCAL(1);
  // PUSHLOCAL n, INC, POPLOCAL n is a local's ++ (the step of a FOR loop): done in place.
  if (pc[3] == op::INC && v->type == kInteger && pc[4] == op::POPLOCAL && ReadU16(pc + 5) == n &&
      v->value.integer != INT32_MAX && sp < limit) {
    ++v->value.integer;
    pc += 7;
    DISPATCH();
  }
  pc += 3;
  Item* slot = PUSH_SLOT();
  *slot = IsRef(*v) ? Deref(*v) : *v;
  DISPATCH();
}

fast_POPLOCAL: {
  Item* local = &LOCAL(1);
  if (IsRef(*local) || sp->type == kMemo) goto generic;
  *local = *sp--;
  pc += 3;
  DISPATCH();
}

fast_PUSHSTATIC: {
  const Item* v = &STATIC(1);
  pc += 3;
  Item* slot = PUSH_SLOT();
  *slot = IsRef(*v) ? Deref(*v) : *v;
  DISPATCH();
}

fast_POPSTATIC: {
  Item* v = &STATIC(1);
  if (IsRef(*v) || sp->type == kMemo) goto generic;
  *v = *sp--;
  pc += 3;
  DISPATCH();
}

fast_PUSHINT:
  SetInteger(*PUSH_SLOT(), ReadI16(pc + 1), 10);
  pc += 3;
  DISPATCH();

fast_PUSHWORD:
  SetInteger(*PUSH_SLOT(), ReadU16(pc + 1), 10);
  pc += 3;
  DISPATCH();

fast_PUSHDBL:
  SetDouble(*PUSH_SLOT(), ReadDouble(pc + 3), pc[1], pc[2]);
  pc += 11;
  DISPATCH();

fast_FRAME: {
  const uint8_t params = pc[1], locals = pc[2];
  if (ParamCount != params || sp + locals > limit) goto generic;
  LocalCount = static_cast<uint8_t>(params + locals);
  for (uint8_t i = 0; i < locals; ++i) SetNil(*++sp);
  pc += 3;
  DISPATCH();
}

fast_POPRETVAL:
  if (IsRef(*StackBase) || sp->type == kMemo) goto generic;
  *StackBase = *sp--;
  ++pc;
  DISPATCH();

fast_ZERO:
  SetInteger(*PUSH_SLOT(), 0, 10);
  ++pc;
  DISPATCH();

fast_ONE:
  SetInteger(*PUSH_SLOT(), 1, 10);
  ++pc;
  DISPATCH();

fast_NIL:
  SetNil(*PUSH_SLOT());
  ++pc;
  DISPATCH();

fast_TRUE:
  SetLogical(*PUSH_SLOT(), true);
  ++pc;
  DISPATCH();

fast_FALSE:
  SetLogical(*PUSH_SLOT(), false);
  ++pc;
  DISPATCH();

fast_POP:
  --sp;
  ++pc;
  DISPATCH();

fast_DUP: {
  const Item top = IsRef(*sp) ? Deref(*sp) : *sp;
  *PUSH_SLOT() = top;
  ++pc;
  DISPATCH();
}

fast_JUMP:
  pc += 3 + ReadI16(pc + 1);
  DISPATCH();

fast_JUMPFALSE:
  if (sp->type != kLogical) goto generic;
  pc += (sp--)->value.logical ? 3 : 3 + ReadI16(pc + 1);
  DISPATCH();

fast_JUMPTRUE:
  if (sp->type != kLogical) goto generic;
  pc += (sp--)->value.logical ? 3 + ReadI16(pc + 1) : 3;
  DISPATCH();

fast_PUSHSYM:
  SetSymbolItem(*PUSH_SLOT(), ReadModuleSymbol(pc + 1, table));
  pc += 3;
  DISPATCH();

fast_PUSHFUNCSYM:
  SetSymbolItem(*PUSH_SLOT(), ReadModuleSymbol(pc + 1, table));
  SetNil(*PUSH_SLOT());
  pc += 3;
  DISPATCH();

fast_PUSHBLOCK:
  if constexpr (kQuick) {
    // The block runs through this same side table, which covers its pcode.
    op = pc;
    SAVE();
    PcodePointer = pc + 1;
    Op_PUSHBLOCK();
    LOAD();
    if (BlockRecord* record = BlockOf(*sp); record->kind == kBlockInImage) record->quick = quick;
    DISPATCH();
  } else {
    goto generic;
  }

  // Calls: a callee with a side table of its own runs in this invocation; any other goes
  // through the call sequence of Calls.h.
#define PROCEDURE_CALL(kind)                                \
  do {                                                      \
    if constexpr (kQuick) {                                 \
      const uint16_t n = ReadU16(pc + 1);                   \
      Item* const frame = sp - n - 1;                       \
      if (frame[0].type == kSymbol) {                       \
        Symbol* const s = frame[0].value.symbol;            \
        QuickCode* const callee = s->quick;                 \
        if (callee && callee->entry == s->function) {       \
          BEGIN_CALL(kind, ActivationTail::None, frame, n); \
          FrameProcedure(frame) = s;                        \
          ENTER(s->pcode, s->module, callee, frame);        \
        }                                                   \
      }                                                     \
    }                                                       \
    CALL(kind);                                             \
  } while (0)
fast_FUNCTION:
  PROCEDURE_CALL(CallKind::Function);
fast_DO:
  PROCEDURE_CALL(CallKind::Do);

  // A send to an object resolves through the cache of its instruction: instance variables
  // are read and written here (the accessors call nothing and raise nothing, so no frame of
  // theirs is ever seen), methods written in the language run in this invocation, any other
  // handler is called through the call sequence without resolving again.
fast_SEND:
  if constexpr (kQuick) {
    const uint16_t n = ReadU16(pc + 1);
    Item* const frame = sp - n - 1;
    Item& receiver = frame[1];
    if (receiver.type != kArray || !receiver.value.box->classHandle) goto send;
    HeapBox* const object = receiver.value.box;
    Symbol* const message = frame[0].value.symbol;
    SendCache& cache = QuickSendCache(bias, pc);
    const uint64_t key = ObjectKey(receiver);
    if (cache.key != key || cache.message != message) {
      if (frame[0].type != kSymbol || !Hooks.resolveSend || !Hooks.resolveSend(receiver, message, table, cache.target))
        goto send;
      cache.key = key;
      cache.message = message;
    }
    const SendTarget& target = cache.target;
    switch (target.kind) {
      case SendKind::InstanceGet:
      case SendKind::InstanceSet: {
        Item* const slot = target.index && target.index <= object->length ? &static_cast<Item*>(object->data)[target.index - 1] : nullptr;
        Item result{};
        if (target.kind == SendKind::InstanceGet) {
          if (slot) result = *slot;
        } else {
          if (n) result = Deref(frame[2]);
          if (slot) AssignValue(*slot, result);
        }
        CallStatus = 0;
        SetNil(*StackBase);
        *frame = result;
        sp = frame;
        pc += 3;
        DISPATCH();
      }
      case SendKind::Method:
      case SendKind::MethodSelf: {
        Symbol* const implementation = target.implementation;
        QuickCode* const callee = implementation->quick;
        if (!callee || callee->entry != target.implementationEntry || implementation->function != target.implementationEntry)
          break;
        BEGIN_CALL(CallKind::Send, target.kind == SendKind::Method ? ActivationTail::Method : ActivationTail::MethodSelf, frame, n);
        FrameProcedure(frame) = message;
        SetContextClass(receiver, target.definingClass);
        CalledSymbol = implementation;
        ENTER(implementation->pcode, implementation->module, callee, frame);
      }
      case SendKind::Call:
        break;
    }
    pc += 3;
    SAVE();
    status = SendSequence(n, target.handler);
    LOAD();
    if (status) {
      op = pc - 3;
      goto failed;
    }
    DISPATCH();
  }
send: __attribute__((unused));
  CALL(CallKind::Send);

fast_QSELF: {
  const Item self = IsRef(fp[1]) ? Deref(fp[1]) : fp[1];
  *PUSH_SLOT() = self;
  ++pc;
  DISPATCH();
}

fast_EVAL:
  if constexpr (kQuick) {
    const uint16_t n = ReadU16(pc + 1);
    Item* const frame = sp - n - 1;
    if (frame[1].type == kBlock) {
      BlockRecord* const record = BlockOf(frame[1]);
      if (record->kind == kBlockInImage && record->quick) {
        BEGIN_CALL(CallKind::Eval, ActivationTail::Block, frame, n);
        BlockPrologue(frame, record);
        BlockLocals(frame, record);
        ENTER(record->pcode, record->moduleTable, record->quick, frame);
      }
    }
  }
  CALL(CallKind::Eval);

fast_PLUS:
  ARITHMETIC(AddIntegers, +);
fast_MINUS:
  ARITHMETIC(SubtractIntegers, -);

fast_LT:
  NUMBER_COMPARE(<);
fast_LE:
  NUMBER_COMPARE(<=);
fast_GT:
  NUMBER_COMPARE(>);
fast_GE:
  NUMBER_COMPARE(>=);
fast_EQ:
fast_EXACTEQ:
  NUMBER_COMPARE(==);
fast_NE:
  NUMBER_COMPARE(!=);

fast_INC:
  if (sp->type != kInteger || sp->value.integer == INT32_MAX) goto generic;
  ++sp->value.integer;
  ++pc;
  DISPATCH();

fast_DEC:
  if (sp->type != kInteger || sp->value.integer == INT32_MIN) goto generic;
  --sp->value.integer;
  ++pc;
  DISPATCH();

fast_ARRAYGET: {
  Item& array = sp[-1];
  const Item& index = sp[0];
  if (!IsArray(array) || index.type != kInteger) goto generic;
  const uint32_t i = static_cast<uint32_t>(index.value.integer) - 1;
  if (i >= ArrayLength(array)) goto generic;
  array = ArrayItems(array)[i];
  --sp;
  ++pc;
  DISPATCH();
}

fast_ARRAYPUT: {
  Item& array = sp[-1];
  const Item& index = sp[0];
  if (!IsArray(array) || index.type != kInteger || sp[-2].type == kMemo) goto generic;
  const uint32_t i = static_cast<uint32_t>(index.value.integer) - 1;
  if (i >= ArrayLength(array)) goto generic;
  ArrayItems(array)[i] = sp[-2];
  sp -= 3;
  ++pc;
  DISPATCH();
}

fast_LEN: {
  Item& v = *sp;
  if (IsString(v)) SetInteger(v, static_cast<int32_t>(StringLength(v)), 10);
  else if (IsArray(v)) SetInteger(v, static_cast<int32_t>(ArrayLength(v)), 10);
  else goto generic;
  ++pc;
  DISPATCH();
}

fast_AADD: {
  // Within the capacity: the element is stored in place; growing is left to the handler.
  Item& array = sp[-1];
  const Item& value = sp[0];
  if (!IsArray(array) || value.type == kMemo) goto generic;
  HeapBox* const box = array.value.box;
  if (box->length >= box->capacity) goto generic;
  static_cast<Item*>(box->data)[box->length++] = value;
  array = value;
  --sp;
  ++pc;
  DISPATCH();
}

  // ---- fused forms (Quicken.h): each completes with every check made before its first side
  // effect, or goes on as the plain instruction it begins with. A form that pushes nothing
  // still needs the room its instructions would have pushed into: without it they raise
  // the stack's internal error, and so does the plain instruction it falls back to. Each
  // form's way on depends on pc alone (a fixed length, or a jump offset in the pcode), and a
  // test branches instead of selecting, so the next dispatch never waits for its operands.
  //
  // The second operand r, pushed by the instructions at pc + at (the last two may fall back):
#define SECOND_L(at) const Item& r = LOCAL((at) + 1)
#define SECOND_K1(at)                      \
  Item rv;                                 \
  SetInteger(rv, pc[at] == op::ONE, 10);   \
  const Item& r = rv
#define SECOND_K3(at)                                                                                 \
  Item rv;                                                                                          \
  SetInteger(rv, pc[at] == op::PUSHWORD ? int32_t(ReadU16(pc + (at) + 1)) : int32_t(ReadI16(pc + (at) + 1)), 10); \
  const Item& r = rv
#define SECOND_K11(at)                               \
  Item rv;                                         \
  SetDouble(rv, ReadDouble(pc + (at) + 3), pc[(at) + 1], pc[(at) + 2]); \
  const Item& r = rv
#define SECOND_N(at)                                                                \
  Item rv;                                                                        \
  {                                                                               \
    const Item& counted = LOCAL((at) + 1);                                \
    if (IsString(counted)) SetInteger(rv, int32_t(StringLength(counted)), 10);    \
    else if (IsArray(counted)) SetInteger(rv, int32_t(ArrayLength(counted)), 10); \
    else goto fast_PUSHLOCAL;                                                     \
  }                                                                               \
  const Item& r = rv
#define SECOND_E(at)                                                                       \
  const Item& array = LOCAL((at) + 1);                                     \
  const Item& index = LOCAL((at) + 4);                                           \
  if (!IsArray(array) || index.type != kInteger) goto fast_PUSHLOCAL;                    \
  if (uint32_t(index.value.integer) - 1 >= ArrayLength(array)) goto fast_PUSHLOCAL;      \
  const Item& r = ArrayItems(array)[index.value.integer - 1]
  // The forms of every second operand: X(kind, its size in bytes, the Items its instructions push).
#define SECOND_KINDS(X, ...) \
  X(__VA_ARGS__, L, 3, 2) X(__VA_ARGS__, K1, 1, 2) X(__VA_ARGS__, K3, 3, 2) X(__VA_ARGS__, K11, 11, 2) X(__VA_ARGS__, N, 4, 2) X(__VA_ARGS__, E, 7, 3)
  // A test's JUMPFALSE: on past it, or to its target (two dispatches, so that each is predicted).
#define BRANCH(holds, size)                          \
  do {                                               \
    if (holds) {                                     \
      pc += 7 + (size);                              \
      DISPATCH();                                    \
    }                                                \
    pc += 7 + (size) + ReadI16(pc + 5 + (size));     \
    DISPATCH();                                      \
  } while (0)
  // Integers compare as integers, anything else with a double as doubles (as NUMBER_COMPARE).
#define LOCAL_TEST(cmp, second, size, room)                                                 \
  do {                                                                                      \
    if (limit - sp < (room)) goto fast_PUSHLOCAL;                                           \
    const Item& l = LOCAL(1);                                                \
    second(3);                                                                               \
    bool holds;                                                                             \
    if (l.type == kInteger) {                                                               \
      if (r.type == kInteger) holds = l.value.integer cmp r.value.integer;                  \
      else if (r.type == kDouble) holds = double(l.value.integer) cmp r.value.number;       \
      else goto fast_PUSHLOCAL;                                                             \
    } else if (l.type == kDouble) {                                                         \
      if (r.type == kDouble) holds = l.value.number cmp r.value.number;                     \
      else if (r.type == kInteger) holds = l.value.number cmp double(r.value.integer);      \
      else goto fast_PUSHLOCAL;                                                             \
    } else {                                                                                \
      goto fast_PUSHLOCAL;                                                                  \
    }                                                                                       \
    BRANCH(holds, size);                                                                    \
  } while (0)
#define TEST_FORM(rel, cmp, kind, size, room)  \
  fused_TEST_##rel##_##kind:                   \
  LOCAL_TEST(cmp, SECOND_##kind, size, room);  \
  fused_POLLTEST_##rel##_##kind:               \
  if (PollPending()) goto fast_POLL;           \
  ++pc;                                        \
  goto fused_TEST_##rel##_##kind;
  SECOND_KINDS(TEST_FORM, LT, <)
  SECOND_KINDS(TEST_FORM, LE, <=)
  SECOND_KINDS(TEST_FORM, GT, >)
  SECOND_KINDS(TEST_FORM, GE, >=)
  SECOND_KINDS(TEST_FORM, EQ, ==)
  SECOND_KINDS(TEST_FORM, EXACTEQ, ==)
  SECOND_KINDS(TEST_FORM, NE, !=)

  // Integers keep to integers while they fit, the left operand's width and decimals kept
  // (ARITHMETIC falls back otherwise); every mix with a double is a double of width 0 with the
  // larger of the decimals (LargerDecimals). The result goes straight into its place, which
  // `target` names once every check is made (it may be one of the operands).
#define LOCAL_ARITH(op, second, size, room, target, finish)                                      \
  do {                                                                                           \
    if (limit - sp < (room)) goto fast_PUSHLOCAL;                                                \
    const Item& l = LOCAL(1);                                                     \
    second(3);                                                                                    \
    if (l.type == kInteger && r.type == kInteger) {                                              \
      const int64_t result = int64_t(l.value.integer) op r.value.integer;                        \
      if (result <= INT32_MIN || result >= INT32_MAX) goto fast_PUSHLOCAL;                       \
      Item& out = target(size);                                                                  \
      out = l;                                                                                   \
      out.value.integer = static_cast<int32_t>(result);                                          \
    } else if (l.type == kDouble && r.type == kInteger) {                                        \
      const double result = l.value.number op double(r.value.integer);                           \
      const uint16_t decimals = OperandDecimalsCapped(l);                                        \
      SetDouble(target(size), result, 0, decimals);                                              \
    } else if (l.type == kInteger && r.type == kDouble) {                                        \
      const double result = double(l.value.integer) op r.value.number;                           \
      const uint16_t decimals = OperandDecimalsCapped(r);                                        \
      SetDouble(target(size), result, 0, decimals);                                              \
    } else if (l.type == kDouble && r.type == kDouble) {                                         \
      const double result = l.value.number op r.value.number;                                    \
      const uint16_t decimals = LargerDecimals(l, r);                                            \
      SetDouble(target(size), result, 0, decimals);                                              \
    } else {                                                                                     \
      goto fast_PUSHLOCAL;                                                                       \
    }                                                                                            \
    finish(size);                                                                                \
  } while (0)
  // ARITH stores into POPLOCAL's local (unless it holds a reference); PUSHARITH pushes.
#define LOCAL_TARGET(size) *({                                     \
    Item* const local = &LOCAL(5 + (size));        \
    if (IsRef(*local)) goto fast_PUSHLOCAL;                        \
    local;                                                         \
  })
#define STORED(size)  \
  do {                \
    pc += 7 + (size); \
    DISPATCH();       \
  } while (0)
#define PUSH_TARGET(size) sp[1]
#define PUSHED(size)  \
  do {                \
    ++sp;             \
    pc += 4 + (size); \
    DISPATCH();       \
  } while (0)
#define ARITH_FORM(name, op, kind, size, room)                                \
  fused_ARITH_##name##_##kind:                                                \
  LOCAL_ARITH(op, SECOND_##kind, size, room, LOCAL_TARGET, STORED);           \
  fused_PUSHARITH_##name##_##kind:                                            \
  LOCAL_ARITH(op, SECOND_##kind, size, room, PUSH_TARGET, PUSHED);
  SECOND_KINDS(ARITH_FORM, PLUS, +)
  SECOND_KINDS(ARITH_FORM, MINUS, -)

fused_PUSHELEMENT: {
  const Item& array = LOCAL(1);
  const Item& index = LOCAL(4);
  if (limit - sp < 2 || !IsArray(array) || index.type != kInteger) goto fast_PUSHLOCAL;
  const uint32_t i = static_cast<uint32_t>(index.value.integer) - 1;
  if (i >= ArrayLength(array)) goto fast_PUSHLOCAL;
  *++sp = ArrayItems(array)[i];
  pc += 7;
  DISPATCH();
}

fused_APPEND: {
  // Within the capacity (as AADD's fast path); the value is discarded by the POP.
  const Item& array = LOCAL(1);
  const Item& value = LOCAL(4);
  if (limit - sp < 2 || !IsArray(array) || IsRef(value) || value.type == kMemo) goto fast_PUSHLOCAL;
  HeapBox* const box = array.value.box;
  if (box->length >= box->capacity) goto fast_PUSHLOCAL;
  static_cast<Item*>(box->data)[box->length++] = value;
  pc += 8;
  DISPATCH();
}

fused_PUSHSYMLOCAL: {
  if (limit - sp < 2) goto fast_PUSHSYM;
  const Item& v = LOCAL(4);
  SetSymbolItem(sp[1], ReadModuleSymbol(pc + 1, table));
  sp[2] = IsRef(v) ? Deref(v) : v;
  sp += 2;
  pc += 6;
  DISPATCH();
}

  // The step of a FOR loop: the local, an integer short of the limit of its type, in place.
#define STEP(op, last)                                                                       \
  do {                                                                                       \
    Item& v = LOCAL(1);                                                       \
    if (v.type != kInteger || v.value.integer == (last) || sp >= limit) goto fast_PUSHLOCAL; \
    op v.value.integer;                                                                      \
    pc += 10 + ReadI16(pc + 8);                                                              \
  } while (0)
fused_STEP_INC:
  STEP(++, INT32_MAX);
  DISPATCH();
fused_STEP_DEC:
  STEP(--, INT32_MIN);
  DISPATCH();

  // A FOR loop's step, jump and loop-top POLLTEST of the same local in one: the counter stays
  // in a register from the step to the test. Once the step is made, anything the test cannot
  // do goes on as the plain POLL or as the test's first instruction.
#define FOR_LOOP(op, last, cmp, second, size, room)                                            \
  do {                                                                                         \
    Item& v = LOCAL(1);                                                         \
    if (v.type != kInteger || v.value.integer == (last) || limit - sp < (room)) goto fast_PUSHLOCAL; \
    const int32_t counter = v.value.integer op 1;                                              \
    v.value.integer = counter;                                                                 \
    pc += 10 + ReadI16(pc + 8);                                                                \
    if (PollPending()) goto fast_POLL;                                                         \
    ++pc;                                                                                      \
    second(3);                                                                                  \
    bool holds;                                                                                \
    if (r.type == kInteger) holds = counter cmp r.value.integer;                               \
    else if (r.type == kDouble) holds = double(counter) cmp r.value.number;                    \
    else goto fast_PUSHLOCAL;                                                                  \
    BRANCH(holds, size);                                                                       \
  } while (0)
#define FOR_LOOP_FORM(name, op, last, cmp, kind, size, room) \
  fused_FORLOOP_##name##_##kind:                             \
  FOR_LOOP(op, last, cmp, SECOND_##kind, size, room);
  SECOND_KINDS(FOR_LOOP_FORM, INC_LE, +, INT32_MAX, <=)
  SECOND_KINDS(FOR_LOOP_FORM, INC_GE, +, INT32_MAX, >=)
  SECOND_KINDS(FOR_LOOP_FORM, DEC_LE, -, INT32_MIN, <=)
  SECOND_KINDS(FOR_LOOP_FORM, DEC_GE, -, INT32_MIN, >=)

fused_SELFSUPER: {
  // QSELF here; QSUPER is the object system's handler, whose answer for an object self (a
  // copy of it with a context word of its own) the form's cache keeps for the class and
  // context class it was given; both are popped into their locals.
  Item& super = LOCAL(3);
  Item& self = LOCAL(6);
  if (limit - sp < 2 || IsRef(super) || IsRef(self)) goto fast_QSELF;
  const Item me = IsRef(fp[1]) ? Deref(fp[1]) : fp[1];
  SuperCache& cache = QuickSuperCache(bias, pc);
  const bool object = me.type == kArray && me.value.box->classHandle;
  if (object && cache.key == ObjectKey(me)) {
    super = me;
    super.word6 = cache.word6;
    self = me;
    pc += 8;
    DISPATCH();
  }
  *++sp = me;
  op = pc + 1;
  pc += 2;
  SAVE();
  status = OpcodeHandlers[op::QSUPER]();
  LOAD();
  if (status) goto failed;
  if (!ExecRunning) goto leave;
  if (object && sp[0].type == kArray && sp[0].value.box == me.value.box) {
    cache.key = ObjectKey(me);
    cache.word6 = sp[0].word6;
  }
  if (sp[0].type == kMemo || sp[-1].type == kMemo) DISPATCH();  // the plain POPLOCALs clear the flag
  super = sp[0];
  self = sp[-1];
  sp -= 2;
  pc += 6;
  DISPATCH();
}

  // A constant added to or subtracted from the value on top (the left operand), as ARITHMETIC.
#define TOP_ARITH(op, second, size)                                                      \
  do {                                                                                   \
    if (limit - sp < 1) goto* labels[*pc];                                               \
    Item& l = *sp;                                                                       \
    second(0);                                                                           \
    if (l.type == kInteger && r.type == kInteger) {                                      \
      const int64_t result = int64_t(l.value.integer) op r.value.integer;                \
      if (result <= INT32_MIN || result >= INT32_MAX) goto* labels[*pc];                 \
      l.value.integer = static_cast<int32_t>(result);                                    \
    } else if (l.type == kDouble && r.type == kInteger) {                                \
      SetDouble(l, l.value.number op double(r.value.integer), 0, OperandDecimalsCapped(l)); \
    } else if (l.type == kInteger && r.type == kDouble) {                                \
      SetDouble(l, double(l.value.integer) op r.value.number, 0, OperandDecimalsCapped(r)); \
    } else if (l.type == kDouble && r.type == kDouble) {                                 \
      SetDouble(l, l.value.number op r.value.number, 0, LargerDecimals(l, r));           \
    } else {                                                                             \
      goto* labels[*pc];                                                                 \
    }                                                                                    \
    pc += (size) + 1;                                                                    \
    DISPATCH();                                                                          \
  } while (0)
fused_TOPARITH_PLUS_K1:
  TOP_ARITH(+, SECOND_K1, 1);
fused_TOPARITH_PLUS_K3:
  TOP_ARITH(+, SECOND_K3, 3);
fused_TOPARITH_PLUS_K11:
  TOP_ARITH(+, SECOND_K11, 11);
fused_TOPARITH_MINUS_K1:
  TOP_ARITH(-, SECOND_K1, 1);
fused_TOPARITH_MINUS_K3:
  TOP_ARITH(-, SECOND_K3, 3);
fused_TOPARITH_MINUS_K11:
  TOP_ARITH(-, SECOND_K11, 11);

fused_RETURNLOCAL: {
  const Item& v = LOCAL(1);
  if (sp >= limit || IsRef(v) || v.type == kMemo || IsRef(*StackBase)) goto fast_PUSHLOCAL;
  *StackBase = v;
  goto fast_ENDPROC;
}

  // LINE followed by a fused form or by an instruction of XB_LINE_PREFIXED.
#define LINE_TWIN(name, code)    \
  line_##name:                   \
  CurrentLine = ReadU16(pc + 1); \
  pc += 3;                       \
  goto code;
#define FUSED_LINE_TWIN(form) LINE_TWIN(form, fused_##form)
#define PLAIN_LINE_TWIN(id) LINE_TWIN(id, fast_##id)
  XB_FUSED_FORMS(FUSED_LINE_TWIN)
  XB_LINE_PREFIXED(PLAIN_LINE_TWIN)

#undef BRANCH
#undef SECOND_L
#undef SECOND_K1
#undef SECOND_K3
#undef SECOND_K11
#undef SECOND_N
#undef SECOND_E
#undef SECOND_KINDS
#undef LOCAL_TEST
#undef TEST_FORM
#undef LOCAL_ARITH
#undef LOCAL_TARGET
#undef STORED
#undef PUSH_TARGET
#undef PUSHED
#undef ARITH_FORM
#undef STEP
#undef TOP_ARITH
#undef FOR_LOOP
#undef FOR_LOOP_FORM
#undef LINE_TWIN
#undef FUSED_LINE_TWIN
#undef PLAIN_LINE_TWIN
#undef LOCAL
#undef STATIC
#undef DISPATCH
#undef SAVE
#undef LOAD
#undef PUSH_SLOT
#undef CALL
#undef PROCEDURE_CALL
#undef BEGIN_CALL
#undef ENTER
#undef NUMBER_COMPARE
#undef ARITHMETIC
}

}  // namespace

uint16_t Execute(const uint8_t* pcode, ModuleSymbol* const table) { return Run<false>(pcode, table, nullptr); }

uint16_t ExecuteGlobal(const uint8_t* pcode) { return Execute(pcode, GlobalModuleTable()); }

uint16_t ExecuteQuick(const uint8_t* pcode, ModuleSymbol* table, QuickCode* quick) {
  return quick ? Run<true>(pcode, table, quick) : Run<false>(pcode, table, nullptr);
}

QuickCode* QuickOf(Symbol* s, NativeFunction entry) {
  QuickCode* q = s->quick;
  if (!q) {
    if (!s->pcode) return nullptr;
    if (!quickLabels) Run<true>(nullptr, nullptr, nullptr);
    q = s->quick = QuickBuild(s->pcode, s->pcodeLength, s->module, quickLabels);
  }
  if (!q->entries) return nullptr;
  q->entry = entry;
  return q;
}

uint16_t ExecuteProcedure(const uint8_t* pcode, ModuleSymbol* table, NativeFunction entry) {
  Symbol* s = CalledSymbol;
  const bool registered = s && s->pcode == pcode && s->module == table && s->function == entry;
  return ExecuteQuick(pcode, table, registered ? QuickOf(s, entry) : nullptr);
}

void PcodeEntry() {
  Symbol* s = CalledSymbol;
  if (!s || !s->pcode) {
    Hooks.raiseNoFunction();
    return;
  }
  ExecuteProcedure(s->pcode, s->module, &PcodeEntry);
}

}  // namespace xb
