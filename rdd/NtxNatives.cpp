// Language natives of orders: creating, opening, closing and choosing orders, seeking, and
// what an order tells about itself. Each goes through the current area's driver table, so
// any driver with orders answers them.
//
//   DBCREATEINDEX(file, key text, [key block], [unique])      DBSETINDEX(file)
//   DBCLEARINDEX()  DBREINDEX()  DBSETORDER(n)  DBSEEK(value, [soft], [last]) -> found
//   INDEXORD()  INDEXKEY([n])  INDEXEXT()
//   ORDCREATE(file, [name], key text, [key block], [unique])   ORDLISTADD(file, [order])
//   ORDLISTCLEAR()  ORDLISTREBUILD()  ORDSETFOCUS([order]) -> previous name
//   ORDCONDSET(for text, for block, all, while, eval, every, start, next, record, rest, descend)
//   ORDKEY, ORDFOR, ORDNAME, ORDNUMBER, ORDBAGNAME, ORDKEYCOUNT, ORDKEYNO, ORDISUNIQUE,
//   ORDDESCEND([order]);  ORDBAGEXT();  ORDKEYGOTO(n);  ORDSCOPE(which, [value]) -> old value
//
// An order is named by its name or its number; absent, the controlling order. The soft flag
// of DBSEEK defaults to SET SOFTSEEK, the unique flag of a creation to SET UNIQUE.
#include <cstring>

#include "rdd/NativeSupport.h"
#include "rdd/WorkArea.h"
#include "vm/NativeModule.h"
#include "vm/SetState.h"
#include "vm/Stack.h"

namespace xb {
namespace {

enum InfoCode : uint16_t {
  kFor = 1, kKey = 2, kPosition = 3, kName = 5, kNumber = 6, kBag = 7, kExtension = 8,
  kDescending = 20, kUnique = 21, kKeyCount = 26, kScopeTop = 39, kScopeBottom = 40,
  kScopeTopClear = 41, kScopeBottomClear = 42,
};

// The OrderInfo answer for an order argument (position n) into the ReturnItem; without a
// current area the answer `none` gives.
void OrderInfoOf(uint16_t code, uint16_t n, void (*none)(), const Item* value = nullptr) {
  WorkArea* area = CurrentWorkArea();
  if (!area) return none();
  Item* out = ItemHold(nullptr);
  OrderDescription d{};
  d.order = n ? ArgOf(n, kMaskNumeric | kString) : nullptr;
  d.value = value;
  d.result = out;
  Ops(area).OrderInfo(area, code, d);
  ReturnItem() = *out;
  ItemRelease(out);
}

void NoText() { RetCString(""); }
void NoNumber() { RetLong(0); }
void NoLogical() { RetLogical(false); }

// Creates an order from the arguments: file at `bag`, name at `name` (0: none), key text,
// key block and unique flag at the three positions after it.
void CreateOrder(uint16_t bag, uint16_t name, uint16_t key) {
  WorkArea* area = AreaOrError();
  if (!area) return;
  char file[kNameBuffer], order[kNameBuffer];
  OrderCreateInfo info{};
  info.bagName = ArgText(bag, file, sizeof file);
  info.orderName = name ? ArgText(name, order, sizeof order) : nullptr;
  info.keyText = ArgOf(key, kString);
  info.keyBlock = ArgOf(key + 1, kBlock);
  info.unique = ArgOf(key + 2, kLogical) ? ArgLogical(key + 2, false) : Settings.unique != 0;
  Ops(area).OrderCreate(area, info);
}

void OpenOrder(uint16_t bag) {
  WorkArea* area = AreaOrError();
  if (!area) return;
  OrderDescription d{};
  d.bag = ArgOf(bag, kString);
  Ops(area).OrderListAdd(area, d);
}

// Makes `order` controlling; answers the name of the order that controlled before.
void Focus(WorkArea* area, const Item* order) {
  Item* out = ItemHold(nullptr);
  OrderDescription d{};
  d.order = order;
  d.result = out;
  Ops(area).OrderListFocus(area, d);
  ReturnItem() = *out;
  ItemRelease(out);
}

void DbCreateIndex() { CreateOrder(1, 0, 2); }
void OrdCreate() { CreateOrder(1, 2, 3); }
void DbSetIndex() { OpenOrder(1); }

void OrdListAdd() {
  OpenOrder(1);
  if (WorkArea* area = CurrentWorkArea(); area && ArgOf(2, kMaskNumeric | kString)) Focus(area, ArgOf(2, kMaskNumeric | kString));
  RetNil();
}

void DbClearIndex() {
  if (WorkArea* area = AreaOrError()) Ops(area).OrderListClear(area);
}
void DbReindex() {
  if (WorkArea* area = AreaOrError()) Ops(area).OrderListRebuild(area);
}

void DbSetOrder() {
  WorkArea* area = AreaOrError();
  if (!area) return;
  Focus(area, ArgOf(1, kMaskNumeric | kString));
  RetNil();
}

void OrdSetFocus() {
  WorkArea* area = CurrentWorkArea();
  if (!area) return RetCString("");
  Focus(area, ArgOf(1, kMaskNumeric | kString));
}

void DbSeek() {
  WorkArea* area = AreaOrError();
  if (!area) return RetLogical(false);
  const bool soft = ArgOf(2, kLogical) ? ArgLogical(2, false) : Settings.softSeek != 0;
  const Item value = ParamCount >= 1 ? *ParamDeref(1) : Item{};
  Ops(area).Seek(area, soft, value, ArgLogical(3, false));
  bool found = false;
  Ops(area).Found(area, &found);
  RetLogical(found);
}

void OrdCondSet() {
  WorkArea* area = AreaOrError();
  if (!area) return;
  const auto number = [](uint16_t n) { return ArgOf(n, kMaskNumeric) ? ParamInt(n) : 0; };
  OrderConditionInfo c{};
  c.forText = ArgOf(1, kString);
  c.forBlock = ArgOf(2, kBlock);
  c.all = ArgLogical(3, false);
  c.whileBlock = ArgOf(4, kBlock);
  c.evalBlock = ArgOf(5, kBlock);
  c.every = number(6) < 0 ? 0 : number(6);
  c.start = number(7);
  c.next = number(8) < 0 ? 0 : number(8);
  c.record = number(9) < 0 ? 0 : number(9);
  c.rest = ArgLogical(10, false);
  c.descending = ArgLogical(11, false);
  Ops(area).OrderCondition(area, &c);
  RetLogical(true);
}

void IndexOrd() { OrderInfoOf(kNumber, 0, NoNumber); }
// INDEXKEY(n): 0 or absent is the controlling order.
void IndexKey() {
  if (ArgOf(1, kMaskNumeric) && ParamInt(1) != 0) return OrderInfoOf(kKey, 1, NoText);
  OrderInfoOf(kKey, 0, NoText);
}
void IndexExt() { RetCString(".NTX"); }
void OrdBagExt() { OrderInfoOf(kExtension, 0, [] { RetCString(".NTX"); }); }

void OrdKey() { OrderInfoOf(kKey, 1, NoText); }
void OrdFor() { OrderInfoOf(kFor, 1, NoText); }
void OrdName() { OrderInfoOf(kName, 1, NoText); }
void OrdNumber() { OrderInfoOf(kNumber, 1, NoNumber); }
void OrdBagName() { OrderInfoOf(kBag, 1, NoText); }
void OrdKeyCount() { OrderInfoOf(kKeyCount, 1, NoNumber); }
void OrdKeyNo() { OrderInfoOf(kPosition, 1, NoNumber); }
void OrdIsUnique() { OrderInfoOf(kUnique, 1, NoLogical); }
void OrdDescend() { OrderInfoOf(kDescending, 1, NoLogical); }

void OrdKeyGoto() {
  const Item* position = ArgOf(1, kMaskNumeric);
  if (!position) return RetLogical(false);
  OrderInfoOf(kPosition, 0, NoNumber, position);
  RetLogical(NumberAsInt(ReturnItem()) > 0);
}

// ORDSCOPE(0 top / 1 bottom, [value]): answers the old value; a value sets the limit, an
// explicit NIL removes it.
void OrdScope() {
  const bool bottom = ArgOf(1, kMaskNumeric) && ParamInt(1) == 1;
  if (ParamCount >= 2 && ParamDeref(2)->type == kNil)
    return OrderInfoOf(bottom ? kScopeBottomClear : kScopeTopClear, 0, RetNil);
  OrderInfoOf(bottom ? kScopeBottom : kScopeTop, 0, RetNil, ParamCount >= 2 ? ParamDeref(2) : nullptr);
}

}  // namespace

XB_NATIVE_MODULE(OrderFunctions, {"DBCREATEINDEX", &DbCreateIndex}, {"DBSETINDEX", &DbSetIndex},
                 {"DBCLEARINDEX", &DbClearIndex}, {"DBREINDEX", &DbReindex}, {"DBSETORDER", &DbSetOrder},
                 {"DBSEEK", &DbSeek}, {"INDEXORD", &IndexOrd}, {"INDEXKEY", &IndexKey}, {"INDEXEXT", &IndexExt},
                 {"ORDLISTADD", &OrdListAdd}, {"ORDLISTCLEAR", &DbClearIndex}, {"ORDLISTREBUILD", &DbReindex},
                 {"ORDSETFOCUS", &OrdSetFocus}, {"ORDCREATE", &OrdCreate}, {"ORDCONDSET", &OrdCondSet},
                 {"ORDKEY", &OrdKey}, {"ORDFOR", &OrdFor}, {"ORDNAME", &OrdName}, {"ORDNUMBER", &OrdNumber},
                 {"ORDBAGNAME", &OrdBagName}, {"ORDBAGEXT", &OrdBagExt}, {"ORDKEYCOUNT", &OrdKeyCount},
                 {"ORDKEYNO", &OrdKeyNo}, {"ORDKEYGOTO", &OrdKeyGoto}, {"ORDSCOPE", &OrdScope},
                 {"ORDISUNIQUE", &OrdIsUnique}, {"ORDDESCEND", &OrdDescend});

}  // namespace xb
