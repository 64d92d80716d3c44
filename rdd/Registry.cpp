// The driver registry, driver loading with use counts, and the driver module section.
#include "rdd/Registry.h"

#include <cstring>

#include "vm/Hooks.h"
#include "vm/Memory.h"
#include "vm/Native.h"

// The linker's bounds of the driver section; weak, so a program without drivers still links.
extern "C" {
// Finds driver modules in a section gathered by the linker, keeps the registered names in a fixed
// array and loads a driver's function table when it is first wanted. A name must pass
// DriverRegister before DriverLoad accepts it; each successful load counts a use, and
// DriverRelease unloads the driver with the last one. A driver that fills its table from a parent
// loads that parent in turn, so loads and unloads nest along the chain.
extern const xb::DriverModuleRecord __start_xb_drivers[] __attribute__((weak));
extern const xb::DriverModuleRecord __stop_xb_drivers[] __attribute__((weak));
}

namespace xb {
namespace {

// Entries never move and are not removed singly, so a pointer from DriverFind holds until
// DriverRegistryClear.
DriverEntry registry[kMaxDrivers];
uint16_t registered = 0;
char* defaultName = nullptr;

// Upper-cases `text` into out (at most max characters), trailing blanks removed.
void NormalName(const char* text, char* out, size_t max) {
  size_t n = 0;
  for (; text[n] && n < max; ++n) out[n] = text[n];
  // The terminator can land at out[max], so out needs max + 1 bytes; longer text is cut.
  out[n] = '\0';
  NameNormalize(out, max);
}

// A counted name holds its length in the first byte and the characters after it: 3, 'A', 'B', 'C'
// matches "ABC" with length 3. A null name matches nothing.
bool SameCounted(const char* counted, const char* name, size_t length) {
  return counted && static_cast<uint8_t>(counted[0]) == length && std::memcmp(counted + 1, name, length) == 0;
}

}  // namespace

// ---- module records -----------------------------------------------------------------------

const DriverModuleRecord* FindDriverModule(const char* name) {
  char wanted[kMaxNameLength + 1];
  NormalName(name, wanted, kMaxNameLength);
  const size_t length = std::strlen(wanted);
  // The weak symbol has a null address when the program has no driver section.
  if (!__start_xb_drivers) return nullptr;
  for (const DriverModuleRecord* m = __start_xb_drivers; m < __stop_xb_drivers; ++m) {
    if (!m->name || !SameCounted(m->name, wanted, length)) continue;
    if (!m->startup || static_cast<uint16_t>(m->entryCount) == 0) continue;
    // A module counts as a driver only if its first entry bears the table function's name; the
    // first byte of the constant is skipped.
    if (!SameCounted(m->entry1Name, kGetFuncTableName + 1, std::strlen(kGetFuncTableName + 1))) continue;
    return m;
  }
  return nullptr;
}

DriverEntryFunction FindDriverEntry(const DriverModuleRecord& module, const char* entry) {
  char wanted[65];
  NormalName(entry, wanted, 64);
  const size_t length = std::strlen(wanted);
  const uint16_t count = static_cast<uint16_t>(module.entryCount);
  if (count >= 1 && SameCounted(module.entry1Name, wanted, length)) return module.entry1;
  if (count >= 2 && SameCounted(module.entry2Name, wanted, length)) return module.entry2;
  return nullptr;
}

// ---- registry -------------------------------------------------------------------------------

void DriverRegister(const char* name, uint16_t type) {
  if (!name || !*name) InternalError(9001);
  // Tested before the lookups, because NormalName would cut a longer name and the shortened one
  // could match another driver.
  if (std::strlen(name) > kMaxNameLength) InternalError(9003);
  if (!FindDriverModule(name)) InternalError(9002);
  // The entry keeps the type of its first registration.
  if (DriverFind(name)) return;
  if (registered == kMaxDrivers) return;
  DriverEntry& e = registry[registered++];
  // The slot may still hold data from before a DriverRegistryClear, which resets only the count.
  e = DriverEntry{};
  NormalName(name, e.name, kMaxNameLength);
  e.type = type;
}

DriverEntry* DriverFind(const char* name) {
  if (!name) return nullptr;
  char wanted[kMaxNameLength + 1];
  NormalName(name, wanted, kMaxNameLength);
  for (uint16_t i = 0; i < registered; ++i)
    if (std::strcmp(registry[i].name, wanted) == 0) return &registry[i];
  return nullptr;
}

uint16_t DriverCount() { return registered; }
const DriverEntry& DriverAt(uint16_t index) { return registry[index]; }

DriverEntry* DriverOfTable(const DriverTable* table) {
  // Entries that are not loaded have a null table, so a null argument must not be compared with
  // them.
  for (uint16_t i = 0; i < registered; ++i)
    if (table && registry[i].table == table) return &registry[i];
  return nullptr;
}

DriverTable* DriverLoad(const char* name, uint16_t* failure) {
  auto fail = [failure](uint16_t why) -> DriverTable* {
    if (failure) *failure = why;
    return nullptr;
  };
  DriverEntry* e = DriverFind(name);
  if (!e) return fail(kDriverNotRegistered);
  if (!e->module) {
    const DriverModuleRecord* module = FindDriverModule(e->name);
    if (!module) return fail(kDriverNoModule);
    // The start-up function runs before the module is asked for its table.
    module->startup(0, 0, 0, 0);
    DriverEntryFunction getTable = FindDriverEntry(*module, kGetFuncTableName + 1);
    if (!getTable) {
      // The start-up function has already run, so the module's WEP is called before giving up.
      if (DriverEntryFunction wep = FindDriverEntry(*module, kWepName + 1)) wep(nullptr, nullptr);
      return fail(kDriverNoTableEntry);
    }
    uint16_t slots = 0;
    // Called without a table, the function only reports its slot count; a different count is
    // refused before a table of fixed size is handed over to be filled.
    getTable(&slots, nullptr);
    if (slots != kDriverSlots) return fail(kDriverTableFailed);
    auto* table = static_cast<DriverTable*>(MemAllocZero(sizeof(DriverTable)));
    if (getTable(&slots, table) != 0) {
      MemFree(table);
      return fail(kDriverTableFailed);
    }
    // The entry is marked as loaded only after every step has succeeded, so after a failure the
    // next DriverLoad starts afresh.
    e->module = module;
    e->table = table;
    e->uses = 0;
  }
  ++e->uses;
  return e->table;
}

namespace {

void Unload(DriverEntry& e) {
  const DriverModuleRecord* module = e.module;
  DriverTable* table = e.table;
  // The entry is cleared before WEP runs, since WEP may come back into the registry to release a
  // parent; by then this driver already shows as not loaded.
  e.module = nullptr;
  e.table = nullptr;
  e.uses = 0;
  if (DriverEntryFunction wep = FindDriverEntry(*module, kWepName + 1)) wep(nullptr, nullptr);
  MemFree(table);
}

}  // namespace

void DriverRelease(const DriverTable* table) {
  DriverEntry* e = DriverOfTable(table);
  // The test for 0 keeps the 16-bit count from wrapping to 65535 on a surplus release.
  if (!e || e->uses == 0) return;
  if (--e->uses == 0) Unload(*e);
}

uint16_t DriverFillTable(DriverTable* table, const char* parent, DriverTable* super, const DriverTable& own) {
  if (parent) {
    const DriverTable* parentTable = DriverLoad(parent);
    // Neither table has been touched yet, and a non-zero answer makes DriverLoad fail the derived
    // driver as well.
    if (!parentTable) return 8;
    *table = *parentTable;
  } else {
    *table = BaseDriverTable();
  }
  *super = *table;
  DriverTableOverlay(*table, own);
  return 0;
}

void DriverReleaseParent(const char* parent) {
  if (DriverEntry* e = DriverFind(parent); e && e->table) DriverRelease(e->table);
}

void DriverTableOverlay(DriverTable& table, const DriverTable& patch) {
  auto* to = reinterpret_cast<unsigned char*>(&table);
  const auto* from = reinterpret_cast<const unsigned char*>(&patch);
  // The tables are treated as arrays of pointers: a null slot in the patch leaves the existing
  // function, so a patch with one slot set changes just that one.
  for (size_t slot = 0; slot < kDriverSlots; ++slot) {
    void* entry;
    std::memcpy(&entry, from + slot * sizeof entry, sizeof entry);
    if (entry) std::memcpy(to + slot * sizeof entry, &entry, sizeof entry);
  }
}

// ---- default driver -------------------------------------------------------------------------

const char* DefaultDriverName() { return defaultName ? defaultName : ""; }

void DefaultDriverSet(const char* name) {
  MemFree(defaultName);
  defaultName = nullptr;
  if (!name) return;
  const size_t length = std::strlen(name);
  defaultName = static_cast<char*>(MemAlloc(length + 1));
  std::memcpy(defaultName, name, length + 1);
}

void DriverRegistryClear() {
  // Derived drivers first (they hold a use of their parent), so walk from the last registered.
  for (uint16_t i = registered; i-- > 0;)
    if (registry[i].module) Unload(registry[i]);
  // Takes any driver that was loaded again while the first pass was unloading others.
  for (uint16_t i = 0; i < registered; ++i)
    if (registry[i].module) Unload(registry[i]);
  // Emptied only after the unloading, because DriverReleaseParent looks the parent up by name.
  registered = 0;
  DefaultDriverSet(nullptr);
}

}  // namespace xb
