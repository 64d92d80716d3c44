// The error system: raising run-time errors into the language's error block, the retry,
// default and substitute protocols, and the fatal internal-error path.
//
// Whoever detects an error fills an ErrorRecord and launches it. The launcher wraps it into an
// object of class ERROR, evaluates the block installed with ERRORBLOCK with it, and reads the
// block's answer against the permissions the raiser gave: .T. retries (CANRETRY), .F. takes the
// default (CANDEFAULT), any other value substitutes the failed operation's result
// (CANSUBSTITUTE). A BREAK in the block abandons (0xFFFF). An answer the permissions do not
// allow, an error inside the error block, or no error block at all ends the program with
// exit code 1 after a report.
#pragma once

#include <cstdint>

#include "vm/ErrorRecord.h"
#include "vm/Item.h"

namespace xb {

struct Symbol;

// The standard text of a generic error code or internal error number.
const char* ErrorText(unsigned code);

// Raises with `count` ARGS starting at `first`; returns the status of the block evaluation
// (0, or 0xFFFF when it ended by BREAK) with the block's value in the ReturnItem.
uint16_t ErrorRaise(const ErrorRecord& record, const Item* first, unsigned count);
// Retry / default protocol (CANSUBSTITUTE cleared): 1 retry, 0 default, 0xFFFF abandoned.
uint16_t ErrorLaunch(ErrorRecord& record);
// Substitute protocol over the top `count` stack Items (the operands of a failed instruction).
uint16_t ErrorLaunchSubst(ErrorRecord& record, unsigned count);
// An argument-style error of the running native function (its parameters as ARGS, its name as
// OPERATION). Returns 0 when the block's value may stand as the function's result.
uint16_t ErrorRaiseArgs(uint16_t gencode, const char* subsystem, uint16_t subcode, uint16_t flags);
uint16_t RaiseBaseError(const char* subsystem, uint16_t subcode, uint16_t flags);
uint16_t RaiseNoAlias(Symbol* name);
uint16_t RaiseNoVariable(Symbol* name, uint16_t tries);
uint16_t RaiseNoWorkArea(const char* subsystem, uint16_t subcode);
// Native functions: the function of a called Symbol that has none; an unknown message; the
// setter of a read-only property.
void RaiseNoFunction();
void RaiseNoMethod();
void PropertyReadOnly();

// Writes the location of the running call ("MAIN (12)", "(b)EVAL (3)", "TFORM1:CREATE (29)")
// after `prefix`, through the error output; nothing when no call runs.
void ErrorLocation(const char* prefix);
// The fatal path: location, "Error no recuperable", the code and its text; exit code 1.
[[noreturn]] void InternalErrorReport(unsigned code);

// The installed error block (NIL when none).
const Item& ErrorBlock();
void ErrorBlockSet(const Item* block);
bool NetErr();
void NetErrSet(bool value);

// Installs the launcher, the raisers and the internal-error report into the VM's hooks.
void ErrorSystemStart();
// Releases the error block (shutdown).
void ErrorSystemStop();

}  // namespace xb
