// Driver modules: how drivers are linked into a program and found by name.
//
// Every driver linked into the executable is described by one DriverModuleRecord placed in
// the linker section `xb_drivers` (the same mechanism as the module tables of vm/Module.h:
// the section's start and stop symbols bracket the records, in link order). A driver is
// loaded by finding its record by name and asking its GETFUNCTABLE entry for its table; it
// is unloaded by calling its WEP entry (when it has one). Nothing is loaded from disk.
//
// Names are length-prefixed: one length byte, the upper-case characters, a NUL
// ("\x03" "DBF"; write the length byte as its own literal so it cannot swallow a hex digit).
//
// 64-bit layout of a record (64 bytes, field order and record size kept, native pointers):
//   0 name   8 start-up function   16 entry count u32   20 zero u32
//   24 entry 1 name   32 entry 1 function   40 entry 2 name   48 entry 2 function   56 zero
#pragma once

#include <cstddef>
#include <cstdint>

#include "rdd/DriverTable.h"

namespace xb {

// Called once with four zero arguments when the module is first loaded; the result is ignored.
using DriverStartupFunction = uint16_t (*)(uintptr_t, uintptr_t, uintptr_t, uintptr_t);
// An entry of a driver module. GETFUNCTABLE(count, table): stores the number of slots (92)
// into *count and, when table is not null, fills it; answers 0, or 8 when the parent driver
// cannot be loaded. WEP(null, null): the module's exit; answers 1.
using DriverEntryFunction = uint16_t (*)(uint16_t* count, DriverTable* table);

struct DriverModuleRecord {
  const char* name;                // length-prefixed
  DriverStartupFunction startup;
  uint32_t entryCount;             // 1 or 2 (read as u16)
  uint32_t zero;
  const char* entry1Name;          // length-prefixed, "GETFUNCTABLE"
  DriverEntryFunction entry1;
  const char* entry2Name;          // length-prefixed "WEP", or null
  DriverEntryFunction entry2;
  uint8_t reserved[8];
};
static_assert(sizeof(DriverModuleRecord) == 64);
static_assert(offsetof(DriverModuleRecord, entry1Name) == 24);

inline constexpr const char* kGetFuncTableName = "\x0C" "GETFUNCTABLE";
inline constexpr const char* kWepName = "\x03" "WEP";

// Places a DriverModuleRecord object in the driver section (at namespace scope, once per module).
#define XB_DRIVER_MODULE(id) [[gnu::used, gnu::section("xb_drivers")]] const ::xb::DriverModuleRecord id

// The record whose name matches `name` (upper-cased for the comparison) and that looks like a
// driver module (start-up function set, at least one entry, entry 1 named GETFUNCTABLE); null
// when none does.
const DriverModuleRecord* FindDriverModule(const char* name);
// The function of the entry named `entry` (upper-cased, at most 64 characters), or null.
DriverEntryFunction FindDriverEntry(const DriverModuleRecord& module, const char* entry);

}  // namespace xb
