// The work-area instructions: selecting areas around aliased expressions and the record
// functions that compile to instructions of their own (BOF, EOF, RECNO, RLOCK, ...).
//
// Each handler works on the stack alone: it replaces its arguments (if any) by one result.
// With no table in the current area each answers its neutral value, as listed with it. A
// driver error the error block abandoned abandons the instruction (0xFFFF); a resolved one
// leaves the value the driver gave.
#include "rdd/Instructions.h"

#include <cstring>

#include "lang/error/Errors.h"
#include "rdd/Dbf.h"
#include "rdd/WorkAreas.h"
#include "vm/HeapBox.h"
#include "vm/Interpreter.h"
#include "vm/Native.h"
#include "vm/Opcodes.h"
#include "vm/SymbolTable.h"

namespace xb {
namespace {

// The area an ALIASPUSH operand names (0: the lowest unused one).
uint16_t OperandArea(const Item& item) {
  if (item.type == kAlias) return item.value.area;
  if (IsNumeric(item)) return static_cast<uint16_t>(NumberAsInt(item));
  if (IsString(item)) {
    char name[kMaxNameLength + 1];
    const uint32_t n = StringLength(item) < kMaxNameLength ? StringLength(item) : kMaxNameLength;
    std::memcpy(name, StringChars(item), n);
    name[n] = '\0';
    const Symbol* s = SymbolLookupTrimmed(name);
    return s && s->area < kMaxAreas ? s->area : 0;
  }
  return 0;
}

void PushResult(bool value) { SetLogical(*PushSlot(), value); }
void PushCount(int32_t value) { SetInteger(*PushSlot(), value, 10); }

template <Status (*DriverTable::*slot)(WorkArea*, bool*)>
uint16_t FlagInstruction(bool noTable) {
  WorkArea* area = CurrentWorkArea();
  bool value = noTable;
  if (area && (Ops(area).*slot)(area, &value) == kRddAbandon) return kRddAbandon;
  PushResult(value);
  return 0;
}

uint16_t LockInstruction(uint16_t method) {
  WorkArea* area = CurrentWorkArea();
  if (!area) {
    RaiseNoWorkArea("DBCMD", 2001);
    PushResult(false);
    return 0;
  }
  LockRequest request{0, method, 0};
  if (Ops(area).Lock(area, request) == kRddAbandon) return kRddAbandon;
  PushResult(request.result != 0);
  return 0;
}

}  // namespace

uint16_t Op_ALIASPUSH() {
  Item& top = *StackTop;
  const uint16_t wanted = OperandArea(top);
  SetInteger(top, CurrentArea, 10);
  SelectArea(wanted);
  return 0;
}

uint16_t Op_ALIASPOP() {
  Item* previous = StackTop - 1;
  SelectArea(static_cast<uint16_t>(NumberAsInt(*previous)));
  *previous = *StackTop;
  --StackTop;
  return 0;
}

uint16_t Op_BOF() { return FlagInstruction<&DriverTable::Bof>(true); }
uint16_t Op_EOF_() { return FlagInstruction<&DriverTable::Eof>(true); }
uint16_t Op_FOUND() { return FlagInstruction<&DriverTable::Found>(false); }
uint16_t Op_DELETED() { return FlagInstruction<&DriverTable::Deleted>(false); }

uint16_t Op_FCOUNT() {
  WorkArea* area = CurrentWorkArea();
  uint16_t count = 0;
  if (area) Ops(area).FieldCount(area, &count);
  PushCount(count);
  return 0;
}

uint16_t Op_FIELDNAME() {
  Item& top = *StackTop;
  WorkArea* area = CurrentWorkArea();
  char name[kFieldNameLength + 1] = "";
  if (area) {
    if (!IsNumeric(top)) {
      ErrorRecord record{};
      record.severity = 2;
      record.gencode = 1;
      record.subsystem = "DBCMD";
      record.subcode = 1009;
      record.flags = kCanSubstitute;
      record.operation = "FIELDNAME";
      // A substituted value replaces the argument; otherwise the instruction is abandoned.
      return ErrorLaunchSubst(record, 1) == 0 ? 0 : 0xFFFF;
    }
    const int32_t n = NumberAsInt(top);
    if (n > 0 && n <= 0xFFFF) Ops(area).FieldName(area, static_cast<uint16_t>(n), name);
  }
  NewStringCopy(top, name, static_cast<uint32_t>(std::strlen(name)));
  return 0;
}

uint16_t Op_FLOCK() { return LockInstruction(kLockFile); }
uint16_t Op_RLOCK() { return LockInstruction(kLockRecordExclusive); }

uint16_t Op_SELECT() {
  PushCount(CurrentArea);
  return 0;
}

uint16_t Op_SELECTALIAS() {
  Item& top = *StackTop;
  uint16_t area = 0;
  if (IsString(top)) {
    char name[kMaxNameLength + 1];
    const uint32_t n = StringLength(top) < kMaxNameLength ? StringLength(top) : kMaxNameLength;
    std::memcpy(name, StringChars(top), n);
    name[n] = '\0';
    const Symbol* s = SymbolLookupTrimmed(name);
    area = s && s->area < kMaxAreas ? s->area : 0;
  }
  SetInteger(top, area, 10);
  return 0;
}

uint16_t Op_LASTREC() {
  WorkArea* area = CurrentWorkArea();
  uint32_t count = 0;
  if (area && Ops(area).RecCount(area, &count) == kRddAbandon) return kRddAbandon;
  PushCount(static_cast<int32_t>(count));
  return 0;
}

uint16_t Op_RECNO() {
  Item* slot = PushSlot();
  SetInteger(*slot, 0, 10);
  if (WorkArea* area = CurrentWorkArea(); area && Ops(area).RecNo(area, *slot) == kRddAbandon) {
    --StackTop;
    return kRddAbandon;
  }
  if (slot->type == kInteger && slot->value.integer < 10'000'000) slot->word2 = 7;
  return 0;
}

void InstallWorkAreaInstructions() {
#define XB_INSTALL_WORKAREA(id) InstallHandler(op::id, &Op_##id);
  XB_WORKAREA_INSTRUCTIONS(XB_INSTALL_WORKAREA)
#undef XB_INSTALL_WORKAREA
}

}  // namespace xb
