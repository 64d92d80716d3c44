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
