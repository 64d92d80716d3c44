// The driver registry: the drivers known by name (at most 32, in registration order), the
// loading and releasing of their tables with use counts, table filling from a parent, and the
// default driver name.
//
// A registered driver is loaded on first use: its module's start-up function runs once, its
// GETFUNCTABLE fills a newly allocated table, and each work area using it (and each derived
// driver that copied it) holds one use. The table is freed, and the module's WEP called, when
// the last use is released.
#pragma once

#include <cstdint>

#include "rdd/DriverModule.h"
#include "rdd/DriverTable.h"

namespace xb {

inline constexpr uint16_t kMaxDrivers = 32;
inline constexpr uint16_t kDriverTypeHidden = 255;  // registered but never listed

struct DriverEntry {
  char name[60];                     // upper case, at most 58 characters, NUL-terminated
  uint16_t type;
  const DriverModuleRecord* module;  // once loaded
  uint16_t uses;
  DriverTable* table;                // once loaded (kDriverSlots pointers)
};

// Load failures.
enum DriverLoadFailure : uint16_t {
  kDriverNotRegistered = 1,
  kDriverNoModule = 4,
  kDriverNoTableEntry = 5,
  kDriverTableFailed = 6,
};

// Registers a driver (RDDREGISTER). The name must be a non-empty text (internal error 9001)
// of at most 58 characters (9003) that names a driver module (9002). Registering a name
// twice keeps one entry; a 33rd registration is dropped.
void DriverRegister(const char* name, uint16_t type);

// The registry entry of a name (upper-cased, trailing blanks removed), or null.
DriverEntry* DriverFind(const char* name);
uint16_t DriverCount();
const DriverEntry& DriverAt(uint16_t index);

// The driver's table with one more use, or null with the reason in *failure.
DriverTable* DriverLoad(const char* name, uint16_t* failure = nullptr);
// One use less; at zero the module's WEP runs and the table is freed.
void DriverRelease(const DriverTable* table);
// The registry entry whose loaded table is `table`, or null.
DriverEntry* DriverOfTable(const DriverTable* table);

// GETFUNCTABLE of a driver with parent `parent` (null: the base table) and own slots `own`:
// `table` becomes a copy of the parent's table, saved into `super`, then overlaid with
// `own`. The parent is loaded with one use, which the driver's WEP gives back through
// DriverReleaseParent. Answers 0, or 8 when the parent cannot be loaded.
uint16_t DriverFillTable(DriverTable* table, const char* parent, DriverTable* super, const DriverTable& own);
void DriverReleaseParent(const char* parent);

// The table that sits in every slot a driver does not replace.
const DriverTable& BaseDriverTable();

// The default driver name ("" when none is set).
const char* DefaultDriverName();
void DefaultDriverSet(const char* name);  // null clears

// Shutdown: every loaded driver is unloaded and the registry emptied.
void DriverRegistryClear();

}  // namespace xb
