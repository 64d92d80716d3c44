// The seams through which the virtual machine reaches the layers above it.
//
// The VM sits at the bottom of the dependency order, yet its instructions raise errors
// (error system), send messages (object system), poll listeners and read database fields.
// Each of those services installs its entry points here at start-up; until then the
// defaults below keep the VM usable on its own: errors are reported on standard error and
// abandon the running code, messages follow the rules for plain values, fields do not exist.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/ErrorRecord.h"
#include "vm/Module.h"

namespace xb {

struct Item;
struct Symbol;

// What a message send runs, as the object system resolves it for the interpreter's caches
// (RuntimeHooks::resolveSend): the handler a send calls, and what that handler does when the
// interpreter may do it itself.
enum class SendKind : uint8_t {
  Call,         // call `handler` (the call sequence, without resolving again)
  Method,       // a method written in the language: run `implementation` with the receiver's
                // context class set to `definingClass`; its value is the result
  MethodSelf,   // the same, answering the receiver
  InstanceGet,  // the value of instance variable `index` of the receiver (NIL beyond its length)
  InstanceSet,  // assign the first argument to instance variable `index`; the argument is the result
};

struct SendTarget {
  NativeFunction handler = nullptr;
  SendKind kind = SendKind::Call;
  uint16_t definingClass = 0;
  uint16_t index = 0;
  Symbol* implementation = nullptr;           // Method: the procedure's Symbol ...
  NativeFunction implementationEntry = nullptr;  // ... and the function the handler enters it through
};

// Changed by the object system whenever a class or a method table changes: every cached
// resolution of an older epoch is stale.
extern uint32_t SendCacheEpoch;
inline void SendCachesInvalidate() { ++SendCacheEpoch; }

struct RuntimeHooks {
  // Error system.
  uint16_t (*errorLaunch)(ErrorRecord& record);                    // retry / default protocol
  uint16_t (*errorLaunchSubst)(ErrorRecord& record, unsigned count);  // substitute protocol over stack operands
  uint16_t (*raiseNoVariable)(Symbol* name, uint16_t tries);
  uint16_t (*raiseNoAlias)(Symbol* name);
  NativeFunction raiseNoFunction;  // installed as the function of a called Symbol that has none
  NativeFunction raiseNoMethod;    // unknown message
  void (*internalError)(unsigned code);  // must not return
  void (*errorOut)(const char* text, size_t length);
  void (*quit)(uint16_t code);           // ends the process through the termination sequence

  // Object system: the function to call for the message in frame[0] sent to frame[1].
  NativeFunction (*methodResolve)();
  // Object system: what methodResolve would answer for `message` sent to `receiver` by code of
  // `module`, when the answer depends on nothing else (and so may be cached until the next
  // SendCacheEpoch); false otherwise. Null when there is no object system.
  bool (*resolveSend)(const Item& receiver, Symbol* message, ModuleSymbol* module, SendTarget& out);

  // Loop-top poll: idle callbacks and the poll event (which may run the collector).
  void (*poll)();

  // Work areas: the field at `index` of work area `area`.
  uint16_t (*fieldGet)(uint16_t area, uint16_t index, Item& out);
  uint16_t (*fieldPut)(uint16_t area, uint16_t index, Item& value);
  bool (*areaInUse)(uint16_t area);
};

extern RuntimeHooks Hooks;

// Restores every hook to its VM default (start-up and tests).
void HooksReset();

[[noreturn]] void InternalError(unsigned code);
void ErrorOut(const char* text, size_t length);
void ErrorOutText(const char* text);

}  // namespace xb
