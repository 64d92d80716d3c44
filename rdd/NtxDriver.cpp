// The DBFNTX driver module: its record in the driver section, GETFUNCTABLE (DBF's table
// overlaid with the NTX slots), WEP (gives back the use of DBF), the data symbol _VDBFNTX; and
// the slots that wrap a DBF operation with the orders' share of it (area life, flushing,
// whole-table operations).
#include <cstring>

#include "rdd/DriverModule.h"
#include "rdd/Ntx.h"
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

Status StructSize(WorkArea*, uint32_t* out) {
  *out = sizeof(NtxArea);
  return kRddOk;
}

Status Close(WorkArea* w) {
  const Status status = NtxOrderListClear(w);
  NtxConditionClear(AsNtx(w));
  const Status closed = NtxSuper().Close(w);
  return status ? status : closed;
}

// Writes what exclusive orders hold back (the header's changing part) and flushes every
// index file's system buffers.
Status Flush(WorkArea* w) {
  NtxArea* area = AsNtx(w);
  Status status = NtxSuper().Flush(w);
  for (uint16_t i = 0; i < area->orderCount; ++i) {
    NtxOrder& order = *area->orders[i];
    if (!order.shared && order.tree.HeaderChanged())
      if (const NtxStatus st = order.tree.WriteHeaderUpdate(); st != NtxStatus::kOk && !status)
        status = NtxTreeError(area, order, st);
    FileFlush(order.file);
  }
  return status;
}

Status Pack(WorkArea* w) {
  if (const Status status = NtxSuper().Pack(w)) return status;
  return NtxOrderListRebuild(w);
}

Status Zap(WorkArea* w) {
  if (const Status status = NtxSuper().Zap(w)) return status;
  return NtxOrderListRebuild(w);
}

// The table is sorted in natural record order; the controlling order is restored after it.
Status Sort(WorkArea* w, const SortInfo& sort) {
  NtxArea* area = AsNtx(w);
  const uint16_t controlling = area->controlling;
  area->controlling = 0;
  const Status status = NtxSuper().Sort(w, sort);
  area->controlling = controlling;
  return status;
}

const DriverTable& NtxSlots() {
  static const DriverTable slots = [] {
    DriverTable t{};
    t.SysName = &SysName;
    t.StructSize = &StructSize;
    t.Close = &Close;
    t.Flush = &Flush;
    t.Pack = &Pack;
    t.Zap = &Zap;
    t.Sort = &Sort;
    t.GoCold = &NtxGoCold;
    t.GoHot = &NtxGoHot;
    t.OrderListAdd = &NtxOrderListAdd;
    t.OrderListClear = &NtxOrderListClear;
    t.OrderListFocus = &NtxOrderListFocus;
    t.OrderListRebuild = &NtxOrderListRebuild;
    t.OrderCondition = &NtxOrderCondition;
    t.OrderCreate = &NtxOrderCreate;
    t.OrderInfo = &NtxOrderInfo;
    NtxFillMovementSlots(t);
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

const DriverTable& NtxSuper() { return ntxSuper; }

XB_DRIVER_MODULE(kNtxModule) = {kNtxName, &Startup, 2, 0, kGetFuncTableName, &GetFuncTable, kWepName, &Wep, {}};

namespace {
ModuleSymbol dataSymbols[2] = {{}, {"_VDBFNTX", ScopePublic, {}, {const_cast<char*>(kNtxName)}}};
const ModuleDescriptor dataModule{"DBFNTX", dataSymbols, 2, nullptr};
}  // namespace
XB_REGISTER_RUNTIME_MODULE(dataModule);

}  // namespace xb
