// Raising errors: the launcher, its protocols, the raisers the VM and native code use, the
// location of the running call and the fatal internal-error report.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lang/error/CallName.h"
#include "lang/error/ErrorObject.h"
#include "lang/error/Errors.h"
#include "vm/Calls.h"
#include "vm/Hooks.h"
#include "vm/Native.h"
#include "vm/SymbolTable.h"

namespace xb {
namespace {

Item* errorBlock = nullptr;  // held slot with the installed block, or null
// True while the error block is being evaluated; an error raised in that time ends the program
// instead of nesting.
bool inErrorHandler = false;
bool netErr = false;

[[noreturn]] void QuitWithFailure() {
  Hooks.quit(1);
  std::abort();  // the quit hook ends the process
}

// The Symbol a frame runs: the called one, or (once frame[0] holds detached locals) the
// procedure recorded beside the stack.
Symbol* FrameSymbol(const Item* frame) {
  return frame[0].type == kSymbol ? frame[0].value.symbol : FrameProcedure(frame);
}

// The running call is being evaluated for TYPE: errors abandon it quietly.
bool EvaluatingQuietly() {
  if (FrameFlags & kFrameQuiet) return true;
  if (CurrentFrame == StackBase) return false;
  const Item* caller = StackBase + FrameCallerIndex(CurrentFrame);
  // The raiser can be running in a frame of its own, so the caller's flags, kept in word2 of its
  // self item, are tested as well.
  return caller != StackBase && (caller[1].word2 & kFrameQuiet);
}

[[noreturn]] void RecoveryFailure() {
  ErrorOutText("\r\n");
  ErrorOutText(ErrorText(9997));
  ErrorLocation(", ");
  QuitWithFailure();
}

// Reads the block's answer against the record's retry and default permissions.
uint16_t RetryOrDefault(const ErrorRecord& record) {
  // With kCanRetry alone, .T. returns 1, while .F., NIL or a number falls through to
  // RecoveryFailure, which does not return.
  const Item& answer = ReturnItem();
  if (answer.type == kLogical) {
    if (answer.value.logical && (record.flags & kCanRetry)) return 1;
    if (!answer.value.logical && (record.flags & kCanDefault)) return 0;
  }
  RecoveryFailure();
}

ErrorRecord BaseRecord(uint16_t subcode, uint16_t gencode, uint16_t flags, const char* operation) {
  // Zeroed fields matter: the null description makes ErrorRaise look up the standard text for
  // gencode.
  ErrorRecord r{};
  r.severity = 2;
  r.subsystem = "BASE";
  r.subcode = subcode;
  r.gencode = gencode;
  r.flags = flags;
  r.operation = operation;
  return r;
}

// Raises a message error (self and the parameters as ARGS); the block's value is the result.
void RaiseMessageError(ErrorRecord record) {
  // frame[1] is self and the parameters follow it, so a message with two parameters gives three
  // ARGS.
  const uint16_t status = ErrorRaise(record, CurrentFrame + 1, ParamCount + 1u);
  if (status == kStatusAbandon) CallStatus = kStatusAbandon;
}

}  // namespace

uint16_t ErrorRaise(const ErrorRecord& raised, const Item* first, unsigned count) {
  if (inErrorHandler) QuitWithFailure();
  // A copy is completed, so the caller's record keeps its null description.
  ErrorRecord record = raised;
  if (!record.description && record.gencode > 0) record.description = ErrorText(record.gencode);

  // The object sits in a held slot because NewErrorObject needs a root for its target.
  Item* object = ItemHold(nullptr);
  NewErrorObject(*object, record);
  if (count > 0) {
    Item args;
    Item* elements = NewArray(args, count, count);
    for (unsigned i = 0; i < count; ++i) elements[i] = first[i];
    // The object's items are fetched only after NewArray has allocated the argument array.
    ArrayItems(*object)[kErrorArgs - 1] = args;
  }

  if (errorBlock && errorBlock->type == kBlock) {
    inErrorHandler = true;
    const uint16_t status = EvalBlock1(*errorBlock, *object);
    ItemRelease(object);
    // Lowered once the evaluation has returned, whether normally or by BREAK, so the next error
    // can reach the block again.
    inErrorHandler = false;
    return status;
  }
  ItemRelease(object);
  ErrorOutText("\r\nNo ERRORBLOCK() for error at: ");
  ErrorLocation("");
  QuitWithFailure();
}

uint16_t ErrorLaunch(ErrorRecord& record) {
  // This changes the caller's record before the object is built, so the block also sees
  // CANSUBSTITUTE as .F.
  record.flags &= static_cast<uint16_t>(~kCanSubstitute);
  // Abandonment is tested first, since only a block that ran to its end has left an answer to
  // read.
  if (ErrorRaise(record, nullptr, 0) == kStatusAbandon) return kStatusAbandon;
  return RetryOrDefault(record);
}

uint16_t ErrorLaunchSubst(ErrorRecord& record, unsigned count) {
  // StackTop points at the top Item itself: with two operands in slots 9 and 10, the ARGS start at
  // 10 - 2 + 1 = 9.
  if (ErrorRaise(record, StackTop - count + 1, count) == kStatusAbandon) return kStatusAbandon;
  // Substitution is tested before retry and default, so where it is permitted even .T. or .F.
  // stands as the result.
  if (record.flags & kCanSubstitute) {
    // The operands shrink to one slot for the result: two operands lower StackTop by one, one
    // leaves it in place, and none needs a pushed slot.
    if (count == 0) PushNil();
    else StackTop -= count - 1;
    *StackTop = ReturnItem();
    SetNil(ReturnItem());
    return 0;
  }
  return RetryOrDefault(record);
}

uint16_t ErrorRaiseArgs(uint16_t gencode, const char* subsystem, uint16_t subcode, uint16_t flags) {
  ErrorRecord record{};
  record.severity = 2;
  record.gencode = gencode;
  record.subsystem = subsystem;
  record.subcode = subcode;
  // Retry is withdrawn because nothing here repeats the call.
  record.flags = static_cast<uint16_t>(flags & ~kCanRetry);
  record.operation = SymbolName(FrameSymbol(CurrentFrame));
  // Slot 0 is the frame's Symbol and slot 1 self, so the parameters start at slot 2.
  const uint16_t status = ErrorRaise(record, CurrentFrame + 2, ParamCount);
  if (status == kStatusAbandon) return kStatusAbandon;
  // With either permission the block's value is accepted without looking at it; with neither, no
  // answer can be valid.
  if (record.flags & (kCanSubstitute | kCanDefault)) return 0;
  RecoveryFailure();
}

uint16_t RaiseBaseError(const char* subsystem, uint16_t subcode, uint16_t flags) {
  return ErrorRaiseArgs(1, subsystem, subcode, flags);
}

void RaiseNoFunction() {
  if (EvaluatingQuietly()) {
    CallStatus = kStatusAbandon;
    return;
  }
  if (ErrorRaiseArgs(12, "BASE", 1001, kCanSubstitute) == kStatusAbandon) CallStatus = kStatusAbandon;
}

uint16_t RaiseNoAlias(Symbol* name) {
  if (EvaluatingQuietly()) {
    CallStatus = kStatusAbandon;
    return kStatusAbandon;
  }
  ErrorRecord record = BaseRecord(1002, 15, kCanRetry, SymbolName(name));
  for (uint16_t tries = 1;; ++tries) {
    record.tries = tries;
    const uint16_t answer = ErrorLaunch(record);
    // The block may have made the alias known; a non-zero area therefore ends the loop before the
    // answer is considered.
    if (name->area != 0) return 0;
    if (answer != 1) return answer;
  }
}

uint16_t RaiseNoVariable(Symbol* name, uint16_t tries) {
  if (EvaluatingQuietly()) {
    CallStatus = kStatusAbandon;
    return kStatusAbandon;
  }
  ErrorRecord record = BaseRecord(1003, 14, kCanRetry, SymbolName(name));
  // Unlike RaiseNoAlias, this launches once; the caller repeats the lookup on 1 and supplies the
  // attempt number.
  record.tries = tries;
  return ErrorLaunch(record);
}

uint16_t RaiseNoWorkArea(const char* subsystem, uint16_t subcode) {
  ErrorRecord record{};
  record.severity = 2;
  record.subsystem = subsystem;
  record.subcode = subcode;
  record.gencode = 35;
  // Only .F. lets the program continue, with 0 as the return value; .T. ends it in
  // RecoveryFailure.
  record.flags = kCanDefault;
  record.operation = SymbolName(FrameSymbol(CurrentFrame));
  return ErrorLaunch(record);
}

void RaiseNoMethod() {
  if (EvaluatingQuietly()) {
    CallStatus = kStatusAbandon;
    return;
  }
  const char* name = SymbolName(FrameSymbol(CurrentFrame));
  // An unknown "_TITLE" is reported as a missing instance variable TITLE (1005, code 16), while
  // "TITLE" is a missing method (1004, code 13).
  if (name[0] == '_') RaiseMessageError(BaseRecord(1005, 16, kCanSubstitute, name + 1));
  else RaiseMessageError(BaseRecord(1004, 13, kCanSubstitute, name));
}

void PropertyReadOnly() {
  if (EvaluatingQuietly()) {
    CallStatus = kStatusAbandon;
    return;
  }
  const char* name = SymbolName(FrameSymbol(CurrentFrame));
  RaiseMessageError(BaseRecord(1005, 39, kCanSubstitute, name[0] == '_' ? name + 1 : name));
}

void ErrorLocation(const char* prefix) {
  if (CurrentFrame == StackBase) return;
  if (prefix[0]) ErrorOutText(prefix);
  // Room for a class name and a method name, plus the separators FormatCallName adds.
  char name[2 * kMaxNameLength + 8];
  FormatCallName(CurrentFrame, FrameSymbol(CurrentFrame), true, name, sizeof name);
  ErrorOutText(name);
  ErrorOutText(" (");
  char line[8];
  std::snprintf(line, sizeof line, "%u", CurrentLine);
  ErrorOutText(line);
  ErrorOutText(")");
}

void InternalErrorReport(unsigned code) {
  ErrorLocation("\r\n");
  ErrorOutText("  ");
  ErrorOutText(ErrorText(9998));
  ErrorOutText(" ");
  char number[12];
  std::snprintf(number, sizeof number, "%u", code);
  ErrorOutText(number);
  ErrorOutText(": ");
  ErrorOutText(ErrorText(code));
  ErrorOutText("\r\n");
  QuitWithFailure();
}

const Item& ErrorBlock() {
  // Static, so the returned reference stays valid when no block is installed.
  static const Item nil{};
  return errorBlock ? *errorBlock : nil;
}

void ErrorBlockSet(const Item* block) {
  ItemRelease(errorBlock);
  errorBlock = block && block->type == kBlock ? ItemHold(block) : nullptr;
}

bool NetErr() { return netErr; }
void NetErrSet(bool value) { netErr = value; }

void ErrorSystemStart() {
  Hooks.errorLaunch = &ErrorLaunch;
  Hooks.errorLaunchSubst = &ErrorLaunchSubst;
  Hooks.raiseNoVariable = &RaiseNoVariable;
  Hooks.raiseNoAlias = &RaiseNoAlias;
  Hooks.raiseNoFunction = &RaiseNoFunction;
  Hooks.raiseNoMethod = &RaiseNoMethod;
  Hooks.internalError = &InternalErrorReport;
  // The pointer is cleared without a release, so a block from an earlier run must already have
  // gone through ErrorSystemStop.
  errorBlock = nullptr;
  inErrorHandler = false;
  netErr = false;
}

void ErrorSystemStop() {
  ItemRelease(errorBlock);
  errorBlock = nullptr;
  // Makes the next error object create the class afresh instead of using a handle into a released
  // class table.
  ErrorClassReset();
}

}  // namespace xb
