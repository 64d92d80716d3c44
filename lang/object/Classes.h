// The object system: the class table, method tables sorted by hash, message resolution, and
// the registration functions that compiled and native classes use.
//
// An object is an array whose box carries a class handle (a 1-based index into the class
// table; 0 = plain array). A send names a Symbol; resolution finds that Symbol's entry in the
// receiver's context class (normally its own class; the superclass for a super reference;
// the defining class while a method runs) and returns the native function to call.
//
// 64-bit layout of the records (field order kept): pointers and the identity (a module table
// address or a number) take the native width; MethodEntry additionally keeps the Symbol of a
// method's implementing procedure so that procedures of in-memory modules can be entered.
#pragma once

#include <cstdint>

#include "vm/Hooks.h"
#include "vm/Item.h"
#include "vm/Module.h"

namespace xb {

struct Symbol;

enum MethodScope : uint8_t {
  kScopeExported = 0,   // visible everywhere
  kScopeHidden = 1,     // visible only to code of the defining module
  kScopeProtected = 2,  // visible to the class and its relatives
};

struct MethodEntry {
  Symbol* message;
  uint32_t key;                 // the message's name hash; tables are sorted on it, descending (entries of
                                // one key, names whose hashes collide, side by side)
  NativeFunction handler;       // what the interpreter calls for the message
  uint8_t scope;
  uint8_t kind;                 // variables: 0 instance, 1 class variable; methods: 0
  uint16_t index;               // variable position in the object or in classVars
  uint16_t definingClass;
  uintptr_t definingIdentity;   // identity of the defining class
  NativeFunction implementation;  // methods written in the language: the procedure's entry
  Symbol* implementationSymbol;   // ... and its Symbol
};

// A native class hook: called after an instance exists, with the object and its native object.
using BindObjectFunction = void (*)(Item& object, void* native);

struct ClassRecord {
  Symbol* name;
  MethodEntry* methods;
  uint16_t methodCount;
  uint16_t methodCapacity;
  uintptr_t identity;           // module of a compiled class (code allowed to see hidden members), 0 for native classes
  uint16_t superclass;
  Item* instanceTemplate;       // held: element i is the initial value of instance variable i
  Item* classVars;              // held: the class-variable values
  BindObjectFunction bindObject;
  NativeFunction createNative;  // creates the native object of a new instance (left in the ReturnItem)
  void* pendingNative;          // adopted by the next instance instead of calling createNative
  NativeFunction unknownMessage;
};

// Limits: a class handle has 15 bits in an object Item (Item.h); method tables count their
// entries and variables their index in 16 bits.
inline constexpr uint16_t kMaxClasses = kContextClassMask;  // 32,767
inline constexpr uint16_t kMaxMethods = 0xFFFF;
inline constexpr uint16_t kMaxVariables = 0xFFFF;

// BASE subcodes of the errors the class functions raise.
inline constexpr uint16_t kSubcodeClassTableFull = 3901;      // "Límite excedido": no more classes
inline constexpr uint16_t kSubcodeMethodTableFull = 3902;     // "Límite excedido": no more methods or variables
inline constexpr uint16_t kSubcodeBadImplementation = 3903;   // "Error de argumento": not a method body

// A new class, or 0 when the table is full. The last handle is kept for the class ERROR, which
// is created by the first error of a run (useReserved): an error raised because the table is
// full must still be able to become an error object.
uint16_t ClassCreate(uint16_t initialCapacity, Symbol* name, bool useReserved = false);
ClassRecord* ClassGet(uint16_t handle);
uint16_t ClassCount();
// Finds or inserts the entry of `message` and sets its handler; null when the class does not
// exist or its table already holds kMaxMethods entries.
MethodEntry* ClassAddMethod(uint16_t handle, Symbol* message, NativeFunction handler);
// The entry of `message` in the class, or null.
MethodEntry* ClassFindMethod(uint16_t handle, const Symbol* message);
// The class name, or "" for 0 or an unknown handle.
const char* ClassName(uint16_t handle);
// The function to call for the message in frame[0] sent to frame[1] (installed as the VM's hook).
NativeFunction MethodResolve();
// What MethodResolve answers for `message` sent to `receiver` by code of `module`, when that
// depends on nothing else (installed as the VM's hook for its send caches). Whoever changes a
// class or a method entry calls SendCachesInvalidate (ClassCreate and ClassAddMethod do).
bool ResolveSend(const Item& receiver, Symbol* message, ModuleSymbol* module, SendTarget& out);
// The SendTarget of an entry: what its handler does, when the interpreter may do it itself.
void DescribeSend(const MethodEntry& entry, SendTarget& out);
// Installs message resolution into the VM (start-up, after the symbol table exists).
void ObjectSystemStart();
// Releases every class and gives the super-reference opcode back (shutdown).
void ClassesFree();

// Built-in messages every value understands.
void ClassNameFunction();  // CLASSNAME
void ClassHandleFunction();  // CLASSH

}  // namespace xb
