// Database natives about areas and tables: opening, creating, describing, selecting and
// closing.
#include <cctype>
#include <cstring>

#include "rdd/Base.h"
#include "rdd/NativeSupport.h"
#include "rdd/Registry.h"
#include "vm/NativeModule.h"
#include "vm/Stack.h"

namespace xb {
namespace {

// DBUSEAREA([new], [driver], table, [alias], [shared], [readonly])
void DbUseArea() {
  NetErrSet(false);  // the error handler's answer then tells about this try
  char driver[kMaxNameLength + 1], table[kNameBuffer], alias[kNameBuffer];
  const int shared = ArgOf(5, kLogical) ? ArgLogical(5, false) : -1;
  const int readOnly = ArgOf(6, kLogical) ? ArgLogical(6, false) : -1;
  UseArea(ArgLogical(1, false), ArgText(2, driver, sizeof driver), ArgText(3, table, sizeof table),
          ArgText(4, alias, sizeof alias), shared, readOnly);
}

// Checks the rows of a structure before anything is created: each an array of a non-empty
// name, a non-empty type, a length and decimals; names unique after upper-casing.
bool StructureShaped(const Item& structure) {
  if (!IsArray(structure) || ArrayLength(structure) == 0) return false;
  const uint32_t rows = ArrayLength(structure);
  for (uint32_t i = 1; i <= rows; ++i) {
    Item row{}, name{}, type{}, length{}, decimals{};
    if (!ArrayGet(structure, i, kArray, row) || ArrayLength(row) < 4) return false;
    if (!ArrayGet(row, 1, kString, name) || StringLength(name) == 0) return false;
    if (!ArrayGet(row, 2, kString, type) || StringLength(type) == 0) return false;
    if (!ArrayGet(row, 3, kMaskNumeric, length) || !ArrayGet(row, 4, kMaskNumeric, decimals)) return false;
    if (NumberAsInt(length) < 0 || NumberAsInt(length) > 0xFFFF || NumberAsInt(decimals) < 0 || NumberAsInt(decimals) > 0xFF)
      return false;
    for (uint32_t j = 1; j < i; ++j) {
      Item other{}, otherName{};
      ArrayGet(structure, j, kArray, other);
      ArrayGet(other, 1, kString, otherName);
      if (StringLength(otherName) != StringLength(name)) continue;
      bool same = true;
      for (uint32_t k = 0; k < StringLength(name) && same; ++k)
        same = std::toupper(static_cast<unsigned char>(StringChars(name)[k])) ==
               std::toupper(static_cast<unsigned char>(StringChars(otherName)[k]));
      if (same) return false;
    }
  }
  return true;
}

}  // namespace

Status TableCreate(const char* file, const Item& structure, const char* driver) {
  uint16_t failure = 0;
  WorkArea* area = AreaNew(driver, &failure);
  if (!area) return RaiseBaseError("DBCMD", 1015, kCanDefault) ? kRddAbandon : kRddFailure;
  const uint16_t number = LowestFreeArea();
  if (number == 0) InternalError(1101);
  Status status = Ops(area).CreateFields(area, structure);
  if (status == kRddOk && area->fieldCount != ArrayLength(structure)) status = kRddFailure;
  OpenInfo info{};
  info.area = number;
  info.table = file;
  info.alias = "";
  if (status == kRddOk) status = Ops(area).Create(area, info);
  if (status == kRddOk) status = Ops(area).Close(area);
  Ops(area).Release(area);
  return status;
}

namespace {

// DBCREATE(table, structure, [driver]): creates the table (and its memo file); the table is
// not left open.
void DbCreate() {
  char table[kNameBuffer], driver[kMaxNameLength + 1];
  if (!ArgText(1, table, sizeof table) || !*table) {
    RaiseBaseError("DBCMD", 1005, kCanDefault);
    return;
  }
  const Item& structure = *ParamDeref(2);
  if (!StructureShaped(structure)) {
    RaiseBaseError("DBCMD", kSubInvalidStructure, kCanDefault);
    return;
  }
  TableCreate(table, structure, ArgText(3, driver, sizeof driver));
}

// DBSTRUCT(): {{name, type, length, decimals}, ...} of the current area.
void DbStruct() {
  WorkArea* area = CurrentWorkArea();
  const uint16_t count = area ? area->fieldCount : 0;
  Item* result = ItemHold(nullptr);
  NewArray(*result, count, count);
  for (uint16_t i = 1; i <= count; ++i) {
    Item* row = ItemHold(nullptr);
    NewArray(*row, 4, 4);
    for (uint16_t what = 1; what <= 4; ++what) {
      Item value{};
      Ops(area).FieldInfo(area, i, what, &value);
      ArraySet(*row, what, value);
    }
    ArraySet(*result, i, *row);
    ItemRelease(row);
  }
  ReturnItem() = *result;
  ItemRelease(result);
}

// DBSELECTAREA(area or alias)
void DbSelectArea() {
  const uint16_t area = AliasToArea(*ParamDeref(1));
  if (area != 0xFFFF) SelectArea(area);
}

// ALIAS([area]): the alias of the area (default the current one), "" when none.
void AliasFunction() {
  const uint16_t n = ArgOf(1, kMaskNumeric) ? static_cast<uint16_t>(ParamInt(1)) : CurrentArea;
  WorkArea* area = n == CurrentArea ? CurrentWorkArea() : AreaAt(n);
  char name[kMaxNameLength + 1] = "";
  if (area) Ops(area).Alias(area, name);
  RetCString(name);
}

void Used() { RetLogical(CurrentWorkArea() != nullptr); }

void DbCloseArea() { CloseCurrentArea(); }

void DbCloseAll() { CloseAllAreas(); }

}  // namespace

XB_NATIVE_MODULE(AreaFunctions, {"DBUSEAREA", &DbUseArea}, {"DBCREATE", &DbCreate}, {"DBSTRUCT", &DbStruct},
                 {"DBSELECTAREA", &DbSelectArea}, {"ALIAS", &AliasFunction}, {"USED", &Used},
                 {"DBCLOSEAREA", &DbCloseArea}, {"DBCLOSEALL", &DbCloseAll});

}  // namespace xb
