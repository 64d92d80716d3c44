// The work-area table, selection, alias resolution, opening and closing tables in areas, the
// VM's field access, and the database layer's start-up and shutdown notifications.
#include "rdd/WorkAreas.h"

#include <cctype>
#include <cstring>

#include "lang/error/Errors.h"
#include "lang/error/Listeners.h"
#include "rdd/Base.h"
#include "rdd/Instructions.h"
#include "rdd/Registry.h"
#include "vm/HeapBox.h"
#include "vm/Hooks.h"
#include "vm/Memory.h"
#include "vm/Native.h"
#include "vm/SetState.h"
#include "vm/Stack.h"
#include "vm/SymbolTable.h"

namespace xb {

// Connects area numbers, aliases and drivers: it turns what a caller names into an area, opens and
// closes tables there and moves field values for the virtual machine. UseArea closes the current
// table, has AreaNew load the driver and allocate the area, and then calls the driver's Open. All
// table work goes through the area's own function table, so a driver must stay loaded as long as
// one of its areas exists. RddNotify starts and stops the whole layer.
WorkArea* WorkAreaTable[kMaxAreas] = {};

namespace {

bool started = false;

}  // namespace

bool RddStarted() { return started; }

// ---- selection ------------------------------------------------------------------------------

uint16_t LowestFreeArea() {
  for (uint16_t n = 1; n < kMaxAreas; ++n)
    if (!WorkAreaTable[n]) return n;
  return 0;
}

uint16_t SelectArea(uint16_t n) {
  const uint16_t previous = CurrentArea;
  if (n >= kMaxAreas) InternalError(1101);
  if (n == 0) {
    // With areas 1, 2 and 4 open this selects 3.
    n = LowestFreeArea();
    if (n == 0) InternalError(1101);
  }
  CurrentArea = n;
  // Before Start the slots are not in use; Start sets slot 0 itself from CurrentArea.
  if (started) WorkAreaTable[0] = WorkAreaTable[n];
  return previous;
}

void AreaDetachSlot(WorkArea* area) {
  // An area that was never attached has number 0 and owns no slot.
  if (area->area == 0 || area->area >= kMaxAreas) return;
  if (WorkAreaTable[area->area] == area) WorkAreaTable[area->area] = nullptr;
  // Slot 0 is a second pointer to the current area and would otherwise outlive it.
  if (WorkAreaTable[0] == area) WorkAreaTable[0] = nullptr;
}

// ---- alias resolution -----------------------------------------------------------------------

uint16_t AliasToArea(const Item& given) {
  const Item& item = Deref(given);
  uint32_t area = 0;
  if (IsNumeric(item)) {
    area = static_cast<uint16_t>(NumberAsInt(item));
  } else if (IsString(item)) {
    const char* text = StringChars(item);
    uint32_t length = StringLength(item);
    while (length && *text == ' ') ++text, --length;
    if (length && std::isdigit(static_cast<unsigned char>(*text))) {
      for (; length && std::isdigit(static_cast<unsigned char>(*text)); ++text, --length) {
        area = area * 10 + static_cast<uint32_t>(*text - '0');
        // Holding the value at 0x10000 keeps long digit strings from wrapping round to a valid
        // number: "99999" ends as 65536 and so gives 0.
        if (area > 0xFFFF) area = 0x10000;  // out of range either way
      }
    } else {
      char name[kMaxNameLength + 1];
      const uint32_t n = length < kMaxNameLength ? length : kMaxNameLength;
      std::memcpy(name, text, n);
      name[n] = '\0';
      Symbol* s = SymbolFind(name);
      if (s->area == 0 && Hooks.raiseNoAlias(s) == 0xFFFF) return 0xFFFF;
      // Read again because the error routine may have led to a binding; a name bound to
      // kMemvarArea has no work area and gives 0.
      area = s->area == kMemvarArea ? 0 : s->area;
    }
  }
  // The range check means that 0xFFFF can come only from the abandoned error above.
  return area < kMaxAreas ? static_cast<uint16_t>(area) : 0;
}

// ---- opening and closing ----------------------------------------------------------------------

void DriverNameFor(const char* argument, char* out) {
  if (argument && std::strlen(argument) > 1) {
    std::strncpy(out, argument, kMaxNameLength);
    // strncpy writes no terminator when the argument fills the whole length.
    out[kMaxNameLength] = '\0';
    NameNormalize(out, kMaxNameLength);
  } else {
    std::strcpy(out, DefaultDriverName());
  }
}

WorkArea* AreaNew(const char* driver, uint16_t* failure) {
  char name[kMaxNameLength + 1];
  DriverNameFor(driver, name);
  // Tested ahead of DriverLoad, so a name without a module reports kDriverNoModule even if it is
  // not registered either.
  if (!FindDriverModule(name)) {
    if (failure) *failure = kDriverNoModule;
    return nullptr;
  }
  DriverTable* table = DriverLoad(name, failure);
  if (!table) return nullptr;
  uint32_t size = 0;
  // No area exists yet, so StructSize is called with null; its answer includes the members a
  // driver adds after the base ones.
  table->StructSize(nullptr, &size);
  auto* area = static_cast<WorkArea*>(MemAllocZero(size));
  // Set before NewArea so that the driver can already call through the area's table.
  area->table = table;
  if (table->NewArea(area) != kRddOk) {
    // The area is freed directly, without the driver's Release, the use taken by DriverLoad is
    // given back, and *failure stays as it was.
    MemFree(area);
    DriverRelease(table);
    return nullptr;
  }
  return area;
}

Status AreaRelease(WorkArea* area) { return Ops(area).Release(area); }

Status CloseCurrentArea() {
  WorkArea* area = CurrentWorkArea();
  if (!area) return kRddOk;
  // When Close fails, the area is not released and the caller gets the status.
  if (const Status status = Ops(area).Close(area)) return status;
  return Ops(area).Release(area);
}

Status UseArea(bool newArea, const char* driver, const char* table, const char* alias, int shared, int readOnly) {
  // A free area has nothing open, so the close that follows leaves the other tables alone.
  if (newArea) SelectArea(0);
  if (const Status status = CloseCurrentArea()) return status;
  char name[kMaxNameLength + 1];
  DriverNameFor(driver, name);
  uint16_t failure = 0;
  // The previous table is closed by now, so an error from here on leaves the area empty.
  if (!FindDriverModule(name) || !DriverFind(name)) return RaiseBaseError("DBCMD", 1015, kCanDefault);
  if (!table || !*table) return RaiseBaseError("DBCMD", 1005, kCanDefault);
  WorkArea* area = AreaNew(name, &failure);
  if (!area) return RaiseBaseError("DBCMD", 1015, kCanDefault);
  OpenInfo info{};
  info.area = CurrentArea;
  info.table = table;
  info.alias = alias;
  // With shared = -1 and SET EXCLUSIVE on, the table opens exclusively; 0 and 1 override the
  // setting.
  info.shared = shared < 0 ? !Settings.exclusive : shared != 0;
  info.readOnly = readOnly > 0;
  const Status status = Ops(area).Open(area, info);
  // After a failed Open only Release is called, not Close.
  if (status != kRddOk) Ops(area).Release(area);
  return status;
}

void CloseAllAreas() {
  for (uint16_t n = 1; n < kMaxAreas; ++n) {
    if (WorkArea* area = WorkAreaTable[n]) {
      // The status is ignored: unlike CloseCurrentArea, this releases the area even if its Close
      // failed.
      Ops(area).Close(area);
      Ops(area).Release(area);
    }
  }
  // Also reloads slot 0, which may still refer to the area that was current.
  SelectArea(1);
}

// ---- field values ---------------------------------------------------------------------------

Status FieldGetValue(WorkArea* area, uint16_t index, Item& out) {
  // Neither the area nor the index is checked, so the caller must pass an open area and an index
  // below fieldCount.
  const FieldRecord& f = area->fields[index];
  switch (f.type) {
    case kString: NewString(out, f.length); break;
    case kMemo: {
      uint32_t length = 0;
      // A memo's length varies by record, so the driver is asked first and the string is made to
      // fit before GetValue fills it.
      if (const Status status = Ops(area).GetVarLen(area, index, &length)) return status;
      if (length == 0) NewEmptyString(out);
      else NewString(out, length);
      // NewString and NewEmptyString make a plain string, so the memo type is put on afterwards.
      out.type = kMemo;
      break;
    }
    case kDouble:
    case kInteger: SetDouble(out, 0, f.length, f.decimals); break;
    case kDate: SetDate(out, 0); break;
    case kLogical: SetLogical(out, false); break;
    default: SetHeader(out, f.type); break;
  }
  const Status status = Ops(area).GetValue(area, index, out);
  if (status != kRddOk) SetNil(out);  // nothing of a record that could not be read
  return status;
}

Status FieldPutValue(WorkArea* area, uint16_t index, const Item& value) { return Ops(area).PutValue(area, index, value); }

namespace {

// The field access of the VM goes on after an error the error block resolved (the value is NIL,
// the store did not happen); only an abandoned error stops the instruction.
uint16_t HookFieldGet(uint16_t n, uint16_t index, Item& out) {
  // The slot is used without a test for null, so n must be the number of an open area.
  return InstructionStatus(FieldGetValue(WorkAreaTable[n], index, out));
}
uint16_t HookFieldPut(uint16_t n, uint16_t index, Item& value) {
  return InstructionStatus(FieldPutValue(WorkAreaTable[n], index, value));
}
// For n = 0 this tells whether the current area has a table.
bool HookAreaInUse(uint16_t n) { return n < kMaxAreas && WorkAreaTable[n] != nullptr; }

void Start() {
  Settings.exclusive = 1;
  for (WorkArea*& slot : WorkAreaTable) slot = nullptr;
  DefaultDriverSet(nullptr);
  Hooks.fieldGet = &HookFieldGet;
  Hooks.fieldPut = &HookFieldPut;
  Hooks.areaInUse = &HookAreaInUse;
  InstallWorkAreaInstructions();
  started = true;
  // A CurrentArea outside the table falls back to index 0, which keeps the access within bounds.
  WorkAreaTable[0] = WorkAreaTable[CurrentArea < kMaxAreas ? CurrentArea : 0];
}

void Stop() {
  for (uint16_t n = 1; n < kMaxAreas; ++n) {
    if (WorkArea* area = WorkAreaTable[n]) {
      Ops(area).Close(area);
      Ops(area).Release(area);
    }
  }
  SelectArea(1);
  // Must follow the loop above, because Close and Release are called through driver tables that
  // this frees.
  DriverRegistryClear();
  for (WorkArea*& slot : WorkAreaTable) slot = nullptr;
  started = false;
}

}  // namespace

void RddNotify(uint16_t event, uint32_t) {
  // The started flag makes a repeated start or stop event do nothing.
  if (event == kStartEvent && !started) Start();
  else if (event == kStopEvent && started) Stop();
}

// Programs that link the database layer receive its notifications.
[[maybe_unused]] static const bool notifyAdded = (NotifyHandlerAdd(&RddNotify), true);

}  // namespace xb
