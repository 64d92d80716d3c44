// The base driver table: what sits in every slot a driver does not replace. This file holds
// the flags, fields, information codes, errors and the area's life (new, attach, detach,
// release); BaseScope.cpp the movements, scopes, filters and blocks; BaseRelations.cpp the
// relations.
#include <cctype>
#include <cstring>

#include "lang/error/Errors.h"
#include "rdd/Base.h"
#include "rdd/Registry.h"
#include "rdd/WorkAreas.h"
#include "vm/HeapBox.h"
#include "vm/Hooks.h"
#include "vm/Memory.h"
#include "vm/Native.h"
#include "vm/SetState.h"
#include "vm/Stack.h"
#include "vm/SymbolTable.h"

namespace xb {

// Supplies the default slots of a driver table and the life cycle of a work area. Calls between
// operations go through Ops(area), so a driver's replacement is used even from base code. An area
// gets its fields first, then AreaAttach links them to their name symbols and enters the area in
// WorkAreaTable; BaseClose undoes the links, and BaseRelease frees the memory afterwards. Errors
// start as a record from AreaErrorRecord and pass through the Error slot to the launcher hook,
// whose answer returns to the caller.
Status RaiseUnsupported(WorkArea* area) {
  ErrorRecord record = AreaErrorRecord(0, 30, 0);
  return Ops(area).Error(area, record);
}

// Recognises the slot by the address of the function that SetUnsupported puts there, so the slot
// must be filled that way for the test to hold.
bool SysNameUnsupported(const WorkArea* area) { return area->table->SysName == &UnsupportedOp<char*>; }

// The record starts zeroed, which leaves subsystem null; Error takes that as the sign to fill in
// the driver's name.
ErrorRecord AreaErrorRecord(uint16_t subcode, uint16_t gencode, uint16_t flags) {
  ErrorRecord record{};
  record.severity = 2;
  record.subcode = subcode;
  record.gencode = gencode;
  record.flags = flags;
  return record;
}

namespace {

// ---- flags ----------------------------------------------------------------------------------

Status Bof(WorkArea* area, bool* out) { *out = area->bof != 0; return kRddOk; }
Status Eof(WorkArea* area, bool* out) { *out = area->eof != 0; return kRddOk; }
Status Found(WorkArea* area, bool* out) { *out = area->found != 0; return kRddOk; }

// ---- fields ---------------------------------------------------------------------------------

Status SetFieldExtent(WorkArea* area, uint16_t count) {
  // Frees the whole old array, so this must come before AreaAttach: name symbols linked to the old
  // bindings would be left pointing at freed memory. A count of 0 leaves a null array.
  MemFree(area->fields);
  area->fields = count ? static_cast<FieldRecord*>(MemAllocZero(count * sizeof(FieldRecord))) : nullptr;
  area->fieldExtent = count;
  area->fieldCount = 0;
  return kRddOk;
}

Status AddField(WorkArea* area, const FieldDescription& field) {
  // The array never grows here; SetFieldExtent must have made room first, and a field beyond that
  // room is refused.
  if (area->fieldCount >= area->fieldExtent) return kRddFailure;
  FieldRecord& f = area->fields[area->fieldCount];
  f = FieldRecord{};
  f.type = field.type;
  f.extType = field.extType;
  f.length = field.length;
  f.decimals = field.decimals;
  f.name = SymbolFind(field.name);
  // The index counts from 0, while FieldInfo and FieldName take field numbers from 1.
  f.binding.index = area->fieldCount;
  ++area->fieldCount;
  return kRddOk;
}

// The type of a structure row's type letter (either case).
void TypeOfLetter(char letter, FieldDescription& field) {
  // Cleared first because only the letter F sets it: N and F both become doubles, and the extended
  // type is what tells them apart. An unknown letter gives type 0 and is not refused here.
  field.extType = 0;
  switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'C': field.type = kString; break;
    case 'D': field.type = kDate; break;
    case 'L': field.type = kLogical; break;
    case 'M': field.type = kMemo; break;
    case 'N': field.type = kDouble; break;
    case 'F': field.type = kDouble; field.extType = kFloatExtType; break;
    default: field.type = 0; break;
  }
}

Status CreateFields(WorkArea* area, const Item& structure) {
  const uint32_t rows = IsArray(structure) ? ArrayLength(structure) : 0;
  // The extent is a 16-bit number, so 70000 rows make room for 65535 fields, and the base AddField
  // refuses the next one, which ends the loop.
  Ops(area).SetFieldExtent(area, static_cast<uint16_t>(rows > 0xFFFF ? 0xFFFF : rows));
  Status status = kRddOk;
  for (uint32_t i = 1; i <= rows && status == kRddOk; ++i) {
    Item row{}, name{}, type{}, length{}, decimals{};
    // A row needs a name, a type, a length and decimals, in that order. The first row lacking one
    // of them ends the loop, and the fields added before it stay.
    if (!ArrayGet(structure, i, kArray, row)) break;
    if (!ArrayGet(row, 1, kString, name) || StringLength(name) == 0) break;
    if (!ArrayGet(row, 2, kString, type) || StringLength(type) == 0) break;
    if (!ArrayGet(row, 3, kMaskNumeric, length) || !ArrayGet(row, 4, kMaskNumeric, decimals)) break;
    char text[kMaxNameLength + 1];
    // A longer name is cut to fit text, with one byte kept for the terminator.
    const uint32_t n = StringLength(name) < kMaxNameLength ? StringLength(name) : kMaxNameLength;
    std::memcpy(text, StringChars(name), n);
    text[n] = '\0';
    NameNormalize(text, kMaxNameLength);
    FieldDescription field{};
    field.name = text;
    TypeOfLetter(StringChars(type)[0], field);
    field.length = static_cast<uint16_t>(NumberAsInt(length));
    field.decimals = static_cast<uint16_t>(NumberAsInt(decimals));
    status = Ops(area).AddField(area, field);
  }
  return status;
}

Status FieldCount(WorkArea* area, uint16_t* out) { *out = area->fieldCount; return kRddOk; }

const char* FieldTypeLetter(uint16_t type) {
  switch (type) {
    case kString: return "C";
    case kMemo: return "M";
    case kLogical: return "L";
    // Integers and doubles are both numeric to the caller, so they share a letter.
    case kInteger:
    case kDouble: return "N";
    case kDate: return "D";
    default: return "U";
  }
}

Status FieldInfo(WorkArea* area, uint16_t field, uint16_t what, Item* out) {
  // Field numbers start at 1, so 0 is refused before it could index in front of the array.
  if (field == 0 || field > area->fieldCount) return kRddFailure;
  const FieldRecord& f = area->fields[field - 1];
  switch (what) {
    case 1: NewStringCopy(*out, SymbolName(f.name), static_cast<uint32_t>(std::strlen(SymbolName(f.name)))); break;
    // The letter is a literal that lives as long as the program, so the item can refer to it; the
    // name in the case above is copied.
    case 2: NewStringRef(*out, FieldTypeLetter(f.type), 1); break;
    case 3: SetInteger(*out, f.length, 10); break;
    case 4: SetInteger(*out, f.decimals, 10); break;
    default: return kRddFailure;
  }
  return kRddOk;
}

Status FieldName(WorkArea* area, uint16_t field, char* out) {
  // Emptied first, so a refused field number leaves an empty string. The caller's buffer needs
  // kFieldNameLength + 1 bytes, as a longer name is cut to that length.
  out[0] = '\0';
  if (field == 0 || field > area->fieldCount) return kRddFailure;
  const char* name = SymbolName(area->fields[field - 1].name);
  const size_t length = strnlen(name, kFieldNameLength);
  std::memcpy(out, name, length);
  out[length] = '\0';
  return kRddOk;
}

Status RecInfo(WorkArea* area, const Item& record, uint16_t code, Item* out) {
  switch (code) {
    case 1:
    case 2:
    case 5: SetLogical(*out, false); return kRddOk;
    case 4: *out = record; return kRddOk;
    // An unknown code raises an error here, whereas Info answers Nil with kRddRetry and raises
    // nothing.
    default: return RaiseUnsupported(area);
  }
}

// ---- names and information --------------------------------------------------------------------

Status Alias(WorkArea* area, char* out) {
  out[0] = '\0';
  // An area without an alias gives an empty string here but Nil from code 33 of Info. The buffer
  // must hold a whole symbol name, as nothing is cut.
  if (area->alias) std::strcpy(out, SymbolName(area->alias));
  return kRddOk;
}

Status Info(WorkArea* area, uint16_t code, Item* out) {
  switch (code) {
    case 1:
    case 2: SetLogical(*out, false); return kRddOk;
    case 22: {
      int32_t n = 0;
      // The number of relations isn't stored, so the list is walked; an area without relations
      // gives 0.
      for (RelationRecord* r = area->relations; r; r = r->next) ++n;
      SetInteger(*out, n, 10);
      return kRddOk;
    }
    case 26: SetLogical(*out, area->bof != 0); return kRddOk;
    case 27: SetLogical(*out, area->eof != 0); return kRddOk;
    case 28:
      if (area->locate[1]) *out = *area->locate[1];
      else NewEmptyString(*out);
      return kRddOk;
    case 29: SetLogical(*out, area->found != 0); return kRddOk;
    case 30: SetInteger(*out, area->fieldCount, 10); return kRddOk;
    case 33:
      if (area->alias) NewStringCopy(*out, SymbolName(area->alias), static_cast<uint32_t>(std::strlen(SymbolName(area->alias))));
      else SetNil(*out);
      return kRddOk;
    case 102: SetDouble(*out, 3.0, 0, Settings.decimals); return kRddOk;
    default: SetNil(*out); return kRddRetry;
  }
}

Status Error(WorkArea* area, ErrorRecord& record) {
  char name[kMaxNameLength + 1];
  const bool borrowed = record.subsystem == nullptr;
  if (borrowed) {
    // Asking an unsupported SysName would raise an error, which would come back here and ask again
    // without end, so a fixed name stands in.
    if (SysNameUnsupported(area)) std::strcpy(name, "???DRIVE");
    else Ops(area).SysName(area, name);
    record.subsystem = name;
  }
  const Status answer = Hooks.errorLaunch(record);
  // The name lies in a local buffer, so the pointer must leave the record before this returns. A
  // subsystem set by the caller is kept.
  if (borrowed) record.subsystem = nullptr;
  return answer;
}

// Answers success and leaves the description as the caller filled it, so asking about orders
// raises no error on a driver without them.
Status OrderInfo(WorkArea*, uint16_t, OrderDescription&) { return kRddOk; }

// ---- the area's life --------------------------------------------------------------------------

Status StructSize(WorkArea*, uint32_t* out) { *out = sizeof(WorkArea); return kRddOk; }

Status NewArea(WorkArea* area) {
  // Holds the item that receives block results; BaseRelease lets it go.
  area->result = ItemHold(nullptr);
  return kRddOk;
}

// A valid alias: a letter or "_", then letters, digits and "_", with blanks or tabs around.
bool AliasName(const char* text, char* out) {
  while (*text == ' ' || *text == '\t') ++text;
  // n counts the whole name even past the limit, so an overlong name is cut but still valid. "
  // cust " gives cust, while "cust 1" is refused because more than blanks follows the name.
  size_t n = 0;
  if (!(std::isalpha(static_cast<unsigned char>(*text)) || *text == '_')) return false;
  while (std::isalnum(static_cast<unsigned char>(text[n])) || text[n] == '_') {
    if (n < kMaxNameLength) out[n] = text[n];
    ++n;
  }
  out[n < kMaxNameLength ? n : kMaxNameLength] = '\0';
  for (const char* rest = text + n; *rest; ++rest)
    if (*rest != ' ' && *rest != '\t') return false;
  return true;
}

}  // namespace

Status AreaAttach(WorkArea* area, const OpenInfo& info) {
  area->area = info.area;
  // Settled before fields are linked, so an error answered here leaves no bindings behind in the
  // symbols. A malformed alias is passed over, and the area opens without one.
  if (info.alias && *info.alias) {
    char name[kMaxNameLength + 1];
    if (AliasName(info.alias, name)) {
      Symbol* alias = SymbolFind(name);
      // The symbol remembers which area uses it as an alias; a number above 0 means it is taken.
      if (alias->area > 0) {
        ErrorRecord record = AreaErrorRecord(1011, 18, kCanDefault);
        record.subsystem = "DBCMD";
        record.operation = info.alias;
        // A nonzero answer stops the opening. With kRddOk from the Error slot the area is attached
        // without an alias, and the first owner keeps the name.
        if (const Status answer = Ops(area).Error(area, record)) return answer;
      } else {
        area->alias = alias;
        alias->area = info.area;
      }
    }
  }
  for (uint16_t i = 0; i < area->fieldCount; ++i) {
    FieldRecord& f = area->fields[i];
    f.binding.area = info.area;
    f.binding.index = i;
    // Each binding goes to the head of its name's list, so the area attached last comes first. The
    // bindings lie inside area->fields, which therefore must not move or be freed while linked.
    f.binding.next = f.name->fields;
    f.name->fields = &f.binding;
  }
  WorkAreaTable[info.area] = area;
  // Slot 0 mirrors the current area, so both entries must change together.
  if (info.area == CurrentArea) WorkAreaTable[0] = area;
  return kRddOk;
}

namespace {

void UnlinkField(FieldRecord& f) {
  // link points at the pointer leading to each binding, so the head of the list needs no case of
  // its own. A binding that isn't in the list is simply not found, which makes a repeated call
  // harmless.
  for (FieldBinding** link = &f.name->fields; *link; link = &(*link)->next) {
    if (*link == &f.binding) {
      *link = f.binding.next;
      break;
    }
  }
  f.binding.next = nullptr;
}

}  // namespace

// Serves both the Open and Create slots. The fields must have been added by then, as attaching
// links only those present.
Status BaseOpen(WorkArea* area, const OpenInfo& info) { return AreaAttach(area, info); }

Status BaseClose(WorkArea* area) {
  // These go through the table so that a driver's own versions run, while the area's fields and
  // alias are still in place.
  Ops(area).ClearFilter(area);
  Ops(area).ClearRel(area);
  Ops(area).ClearLocate(area);
  if (area->parentCount != 0) {
    // Relations of other areas into this one go with it.
    for (uint16_t n = 1; n < kMaxAreas; ++n) {
      // The loop starts at 1 because slot 0 only repeats the current area. The area itself is
      // passed over, its own relations having been left to ClearRel above.
      WorkArea* other = WorkAreaTable[n];
      if (!other || other == area) continue;
      // The walk goes on after a removal, so a parent with several relations into this area loses
      // them all. Left in place, they would point at an area about to be freed.
      for (RelationRecord** link = &other->relations; *link;) {
        RelationRecord* r = *link;
        if (r->child != area) {
          link = &r->next;
          continue;
        }
        *link = r->next;
        // The relation holds its key block and key text, so both are released before its memory
        // goes.
        ItemRelease(r->keyBlock);
        ItemRelease(r->keyText);
        MemFree(r);
      }
    }
    area->parentCount = 0;
  }
  // Must happen before BaseRelease frees the array, or the name symbols would keep pointers into
  // it.
  for (uint16_t i = 0; i < area->fieldCount; ++i) UnlinkField(area->fields[i]);
  if (area->alias) {
    // Makes the name free again for AreaAttach, which takes 0 as unused.
    area->alias->area = 0;
    area->alias = nullptr;
  }
  return kRddOk;
}

Status BaseRelease(WorkArea* area) {
  // Expects BaseClose to have unlinked the fields already, since nothing is unlinked here.
  MemFree(area->fields);
  area->fields = nullptr;
  area->fieldCount = area->fieldExtent = 0;
  ItemRelease(area->result);
  area->result = nullptr;
  AreaDetachSlot(area);
  // The table pointer is saved because the area holding it is freed next; the driver is released
  // last, when the area no longer uses its table.
  const DriverTable* table = area->table;
  MemFree(area);
  DriverRelease(table);
  return kRddOk;
}

const DriverTable& BaseDriverTable() {
  // Built once, on the first call, and shared by later ones. The table starts zeroed, so a slot
  // added to DriverTable needs a line here too, or calling it would jump through a null pointer.
  static const DriverTable table = [] {
    DriverTable t{};
    // Every slot starts unsupported; the base behaviours follow.
    SetUnsupported(t.Bof);
    SetUnsupported(t.Eof);
    SetUnsupported(t.Found);
    SetUnsupported(t.GoBottom);
    SetUnsupported(t.GoTo);
    SetUnsupported(t.GoToId);
    SetUnsupported(t.GoTop);
    SetUnsupported(t.Seek);
    SetUnsupported(t.Skip);
    SetUnsupported(t.SkipFilter);
    SetUnsupported(t.SkipRaw);
    SetUnsupported(t.AddField);
    SetUnsupported(t.Append);
    SetUnsupported(t.CreateFields);
    SetUnsupported(t.DeleteRec);
    SetUnsupported(t.Deleted);
    SetUnsupported(t.FieldCount);
    SetUnsupported(t.Reserved17);
    SetUnsupported(t.FieldInfo);
    SetUnsupported(t.FieldName);
    SetUnsupported(t.Flush);
    SetUnsupported(t.GetRec);
    SetUnsupported(t.GetValue);
    SetUnsupported(t.GetVarLen);
    SetUnsupported(t.GoCold);
    SetUnsupported(t.GoHot);
    SetUnsupported(t.PutRec);
    SetUnsupported(t.PutValue);
    SetUnsupported(t.Recall);
    SetUnsupported(t.RecCount);
    SetUnsupported(t.RecInfo);
    SetUnsupported(t.RecNo);
    SetUnsupported(t.SetFieldExtent);
    SetUnsupported(t.Alias);
    SetUnsupported(t.Close);
    SetUnsupported(t.Create);
    SetUnsupported(t.Info);
    SetUnsupported(t.NewArea);
    SetUnsupported(t.Open);
    SetUnsupported(t.Release);
    SetUnsupported(t.StructSize);
    // SysNameUnsupported looks for exactly the function this line stores.
    SetUnsupported(t.SysName);
    SetUnsupported(t.DbEval);
    SetUnsupported(t.Pack);
    SetUnsupported(t.Reserved44);
    SetUnsupported(t.Sort);
    SetUnsupported(t.Trans);
    SetUnsupported(t.TransRec);
    SetUnsupported(t.Zap);
    SetUnsupported(t.ChildEnd);
    SetUnsupported(t.ChildStart);
    SetUnsupported(t.ChildSync);
    SetUnsupported(t.SyncChildren);
    SetUnsupported(t.ClearRel);
    SetUnsupported(t.ForceRel);
    SetUnsupported(t.RelArea);
    SetUnsupported(t.RelEval);
    SetUnsupported(t.RelText);
    SetUnsupported(t.SetRel);
    SetUnsupported(t.OrderListAdd);
    SetUnsupported(t.OrderListClear);
    SetUnsupported(t.Reserved61);
    SetUnsupported(t.OrderListFocus);
    SetUnsupported(t.OrderListRebuild);
    SetUnsupported(t.OrderCondition);
    SetUnsupported(t.OrderCreate);
    SetUnsupported(t.Reserved66);
    SetUnsupported(t.OrderInfo);
    SetUnsupported(t.ClearFilter);
    SetUnsupported(t.ClearLocate);
    SetUnsupported(t.Reserved70);
    SetUnsupported(t.Reserved71);
    SetUnsupported(t.FilterText);
    SetUnsupported(t.Reserved73);
    SetUnsupported(t.SetFilter);
    SetUnsupported(t.SetLocate);
    SetUnsupported(t.Reserved76);
    SetUnsupported(t.Reserved77);
    SetUnsupported(t.Compile);
    SetUnsupported(t.Error);
    SetUnsupported(t.EvalBlock);
    SetUnsupported(t.Reserved81);
    SetUnsupported(t.Lock);
    SetUnsupported(t.Unlock);
    SetUnsupported(t.Reserved84);
    SetUnsupported(t.Reserved85);
    SetUnsupported(t.Reserved86);
    SetUnsupported(t.Reserved87);
    SetUnsupported(t.Reserved88);
    SetUnsupported(t.Reserved89);
    SetUnsupported(t.Reserved90);
    SetUnsupported(t.Reserved91);

    // These must follow the block above, which would otherwise overwrite them.
    t.Bof = &Bof;
    t.Eof = &Eof;
    t.Found = &Found;
    t.AddField = &AddField;
    t.CreateFields = &CreateFields;
    t.FieldCount = &FieldCount;
    t.FieldInfo = &FieldInfo;
    t.FieldName = &FieldName;
    t.RecInfo = &RecInfo;
    t.SetFieldExtent = &SetFieldExtent;
    t.Alias = &Alias;
    t.Close = &BaseClose;
    t.Create = &BaseOpen;
    t.Info = &Info;
    t.NewArea = &NewArea;
    t.Open = &BaseOpen;
    t.Release = &BaseRelease;
    t.StructSize = &StructSize;
    t.OrderInfo = &OrderInfo;
    // This slot can't stay unsupported: RaiseUnsupported reports through it and would call itself
    // without end.
    t.Error = &Error;
    BaseFillScopeSlots(t);
    BaseFillRelationSlots(t);
    return t;
  }();
  return table;
}

}  // namespace xb
