// The DBFNTX driver module: its record in the driver section, GETFUNCTABLE (DBF's table
// overlaid with the NTX slots), WEP (gives back the use of DBF), and the data symbol _VDBFNTX.
//
// The NTX operations (orders in ".ntx" files) are overlaid through NtxSlots; until they
// exist the driver is DBF under its own name.
#include <cstring>

#include "rdd/DriverModule.h"
#include "rdd/Registry.h"
#include "vm/Module.h"

namespace xb {
namespace {

DriverTable ntxSuper{};

uint16_t Startup(uintptr_t, uintptr_t, uintptr_t, uintptr_t) { return 1; }

Status SysName(WorkArea*, char* out) {
  std::strcpy(out, "DBFNTX");
  return kRddOk;
}

const DriverTable& NtxSlots() {
  static const DriverTable slots = [] {
    DriverTable t{};
    t.SysName = &SysName;
    return t;
  }();
  return slots;
}

uint16_t GetFuncTable(uint16_t* count, DriverTable* table) {
  *count = kDriverSlots;
  if (!table) return 0;
  return DriverFillTable(table, "DBF", &ntxSuper, NtxSlots());
}

uint16_t Wep(uint16_t*, DriverTable*) {
  DriverReleaseParent("DBF");
  return 1;
}

constexpr const char* kNtxName = "\x06" "DBFNTX";

}  // namespace

XB_DRIVER_MODULE(kNtxModule) = {kNtxName, &Startup, 2, 0, kGetFuncTableName, &GetFuncTable, kWepName, &Wep, {}};

namespace {
ModuleSymbol dataSymbols[2] = {{}, {"_VDBFNTX", ScopePublic, {}, {const_cast<char*>(kNtxName)}}};
const ModuleDescriptor dataModule{"DBFNTX", dataSymbols, 2, nullptr};
}  // namespace
XB_REGISTER_RUNTIME_MODULE(dataModule);

}  // namespace xb
