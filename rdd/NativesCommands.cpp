// The functions behind the commands that work on whole tables: PACK, ZAP, COPY TO,
// APPEND FROM and SORT TO.
//
// COPY TO and SORT TO create the destination with the structure of the current area (or of
// the listed fields) and fill it; APPEND FROM opens the source and appends its records, field
// by field for the fields the two tables share by name. The second table is opened in a free
// area without an alias and closed again; the current area stays selected.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "rdd/Base.h"
#include "rdd/NativeSupport.h"
#include "vm/NativeModule.h"
#include "vm/Stack.h"
#include "vm/SymbolTable.h"

namespace xb {
namespace {

void DbPack() {
  if (WorkArea* area = AreaOrError()) Ops(area).Pack(area);
}
void DbZap() {
  if (WorkArea* area = AreaOrError()) Ops(area).Zap(area);
}

// The 0-based field of `area` with the name `name` (upper case), or -1.
int FieldNamed(WorkArea* area, const char* name) {
  for (uint16_t i = 0; i < area->fieldCount; ++i)
    if (std::strcmp(SymbolName(area->fields[i].name), name) == 0) return i;
  return -1;
}

// The names of a FIELDS list argument (empty: none given), upper-cased, at most 10 characters.
std::vector<std::string> FieldNames(uint16_t argument) {
  std::vector<std::string> names;
  const Item& list = *ParamDeref(argument);
  if (!IsArray(list)) return names;
  for (uint32_t i = 1; i <= ArrayLength(list); ++i) {
    Item name{};
    if (!ArrayGet(list, i, kString, name)) continue;
    std::string text(StringChars(name), StringLength(name));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    names.push_back(text);
  }
  return names;
}

// A structure array of `fields` of `area`, in that order.
void StructureOf(WorkArea* area, const std::vector<uint16_t>& fields, Item& out) {
  NewArray(out, static_cast<uint32_t>(fields.size()), static_cast<uint32_t>(fields.size()));
  for (size_t i = 0; i < fields.size(); ++i) {
    Item* row = ItemHold(nullptr);
    NewArray(*row, 4, 4);
    for (uint16_t what = 1; what <= 4; ++what) {
      Item value{};
      Ops(area).FieldInfo(area, static_cast<uint16_t>(fields[i] + 1), what, &value);
      ArraySet(*row, what, value);
    }
    ArraySet(out, static_cast<uint32_t>(i + 1), *row);
    ItemRelease(row);
  }
}

// Opens `file` in the lowest free area without an alias; the area, or null.
WorkArea* OpenSecond(const char* file, const char* driver, bool readOnly) {
  const uint16_t previous = CurrentArea;
  UseArea(true, driver, file, "", 0, readOnly ? 1 : 0);
  WorkArea* area = CurrentWorkArea();
  SelectArea(previous);
  return area;
}

void CloseSecond(WorkArea* area) {
  const uint16_t previous = SelectArea(area->area);
  CloseCurrentArea();
  SelectArea(previous);
}

// Copies the scope's records of `from` into `to` through the fields pairs.
void Transfer(WorkArea* from, WorkArea* to, const std::vector<TransferField>& pairs, bool plain, uint16_t scopeArgument) {
  TransferInfo transfer{};
  transfer.source = from;
  transfer.destination = to;
  transfer.flags = plain ? kTransferPlainCopy : 0;
  transfer.fieldCount = static_cast<uint16_t>(pairs.size());
  transfer.fields = pairs.data();
  transfer.scope = ScopeArguments(scopeArgument);
  Ops(from).Trans(from, transfer);
}

// Argument 1, the name of the other table; null after raising DBCMD 1005 when it is missing.
const char* FileArgument(char* out, size_t size) {
  if (const char* file = ArgText(1, out, size); file && *file) return file;
  RaiseBaseError("DBCMD", 1005, kCanDefault);
  return nullptr;
}

// __DBCOPY(file, [fields], [for], [while], [next], [record], [rest], [driver])
void DbCopy() {
  WorkArea* area = AreaOrError();
  if (!area) return;
  char file[kNameBuffer], driver[kMaxNameLength + 1];
  if (!FileArgument(file, sizeof file)) return;
  const std::vector<std::string> names = FieldNames(2);
  std::vector<uint16_t> fields;
  if (names.empty()) {
    for (uint16_t i = 0; i < area->fieldCount; ++i) fields.push_back(i);
  } else {
    for (const std::string& name : names)
      if (const int i = FieldNamed(area, name.c_str()); i >= 0) fields.push_back(static_cast<uint16_t>(i));
  }
  if (fields.empty()) return;
  Item* structure = ItemHold(nullptr);
  StructureOf(area, fields, *structure);
  const char* via = ArgText(8, driver, sizeof driver);
  const bool created = TableCreate(file, *structure, via) == kRddOk;
  ItemRelease(structure);
  if (!created) return;
  WorkArea* to = OpenSecond(file, via, false);
  if (!to) return;
  std::vector<TransferField> pairs;
  for (size_t i = 0; i < fields.size(); ++i) pairs.push_back(TransferField{fields[i], static_cast<uint16_t>(i)});
  Transfer(area, to, pairs, names.empty(), 3);
  CloseSecond(to);
}

// __DBAPP(file, [fields], [for], [while], [next], [record], [rest], [driver]): the scope and
// its conditions apply to the source table.
void DbApp() {
  WorkArea* area = AreaOrError();
  if (!area) return;
  char file[kNameBuffer], driver[kMaxNameLength + 1];
  if (!FileArgument(file, sizeof file)) return;
  const std::vector<std::string> names = FieldNames(2);
  WorkArea* from = OpenSecond(file, ArgText(8, driver, sizeof driver), true);
  if (!from) return;
  std::vector<TransferField> pairs;
  for (uint16_t i = 0; i < area->fieldCount; ++i) {
    const char* name = SymbolName(area->fields[i].name);
    if (!names.empty() && std::find(names.begin(), names.end(), name) == names.end()) continue;
    if (const int s = FieldNamed(from, name); s >= 0) pairs.push_back(TransferField{static_cast<uint16_t>(s), i});
  }
  bool plain = names.empty() && from->fieldCount == area->fieldCount && pairs.size() == area->fieldCount;
  for (size_t i = 0; plain && i < pairs.size(); ++i) {
    const FieldRecord& a = from->fields[pairs[i].source];
    const FieldRecord& b = area->fields[pairs[i].destination];
    plain = pairs[i].source == pairs[i].destination && a.type == b.type && a.length == b.length && a.decimals == b.decimals;
  }
  {
    const uint16_t previous = SelectArea(from->area);  // the conditions read the source's fields
    Transfer(from, area, pairs, plain, 3);
    SelectArea(previous);
  }
  CloseSecond(from);
}

// __DBSORT(file, keys, [for], [while], [next], [record], [rest]): keys are field names with
// optional flags "/A" ascending, "/D" descending, "/C" letters of both cases together.
void DbSort() {
  WorkArea* area = AreaOrError();
  if (!area) return;
  char file[kNameBuffer];
  if (!FileArgument(file, sizeof file)) return;
  std::vector<SortField> keys;
  for (std::string key : FieldNames(2)) {
    uint16_t flags = 0;
    const size_t slash = key.find('/');
    if (slash != std::string::npos) {
      for (char c : key.substr(slash)) {
        if (c == 'D') flags |= kSortFieldDescending;
        if (c == 'C') flags |= kSortFieldCaseless;
      }
      key.resize(slash);
    }
    while (!key.empty() && key.back() == ' ') key.pop_back();
    const int i = FieldNamed(area, key.c_str());
    if (i < 0 || area->fields[i].type == kMemo) {
      RaiseBaseError("DBCMD", 1001, kCanDefault);
      return;
    }
    keys.push_back(SortField{static_cast<uint16_t>(i), flags});
  }
  if (keys.empty()) {
    RaiseBaseError("DBCMD", 1001, kCanDefault);
    return;
  }
  std::vector<uint16_t> fields;
  for (uint16_t i = 0; i < area->fieldCount; ++i) fields.push_back(i);
  Item* structure = ItemHold(nullptr);
  StructureOf(area, fields, *structure);
  char driver[kMaxNameLength + 1];
  Ops(area).SysName(area, driver);
  const bool created = TableCreate(file, *structure, driver) == kRddOk;
  ItemRelease(structure);
  if (!created) return;
  WorkArea* to = OpenSecond(file, driver, false);
  if (!to) return;
  SortInfo sort{};
  sort.destination = to;
  sort.fieldCount = static_cast<uint16_t>(keys.size());
  sort.fields = keys.data();
  sort.scope = ScopeArguments(3);
  Ops(area).Sort(area, sort);
  CloseSecond(to);
}

}  // namespace

XB_NATIVE_MODULE(CommandFunctions, {"__DBPACK", &DbPack}, {"__DBZAP", &DbZap}, {"__DBCOPY", &DbCopy},
                 {"__DBAPP", &DbApp}, {"__DBSORT", &DbSort});

}  // namespace xb
