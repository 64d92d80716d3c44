// The DBF driver module: its record in the driver section, its GETFUNCTABLE entry (the base
// table overlaid with the DBF slots), and the data symbol _VDBF that names the record.
#include <cstring>

#include "rdd/DbfInternal.h"
#include "rdd/DriverModule.h"
#include "rdd/Registry.h"
#include "vm/Module.h"

namespace xb {
namespace {

DriverTable dbfSuper{};

uint16_t Startup(uintptr_t, uintptr_t, uintptr_t, uintptr_t) { return 1; }

uint16_t GetFuncTable(uint16_t* count, DriverTable* table) {
  *count = kDriverSlots;
  if (table) DriverFillTable(table, nullptr, &dbfSuper, DbfSlots());
  return 0;
}

constexpr const char* kDbfName = "\x03" "DBF";

}  // namespace

XB_DRIVER_MODULE(kDbfModule) = {kDbfName, &Startup, 1, 0, kGetFuncTableName, &GetFuncTable, nullptr, nullptr, {}};

const DriverTable& DbfSuper() { return dbfSuper; }

const DriverTable& DbfSlots() {
  static const DriverTable slots = [] {
    DriverTable t{};
    t.StructSize = &DbfStructSize;
    t.SysName = &DbfSysName;
    t.NewArea = &DbfNewArea;
    t.SetFieldExtent = &DbfSetFieldExtent;
    t.AddField = &DbfAddField;
    t.Release = &DbfRelease;
    t.Open = &DbfOpen;
    t.Create = &DbfCreate;
    t.Flush = &DbfFlush;
    t.Close = &DbfClose;
    t.Info = &DbfInfo;
    DbfFillRecordSlots(t);
    DbfFillValueSlots(t);
    DbfFillLockSlots(t);
    DbfFillMaintenanceSlots(t);
    return t;
  }();
  return slots;
}

// _VDBF: a data symbol bound to the record's name; it only keeps the record linked.
namespace {
ModuleSymbol dataSymbols[2] = {{}, {"_VDBF", ScopePublic, {}, {const_cast<char*>(kDbfName)}}};
const ModuleDescriptor dataModule{"DBF", dataSymbols, 2, nullptr};
}  // namespace
XB_REGISTER_RUNTIME_MODULE(dataModule);

}  // namespace xb
