// WorkArea and FieldRecord: an open table in one of the 255 numbered work areas, and the
// in-memory description of one of its fields.
//
// A WorkArea is allocated zero-filled with the size its driver's StructSize answers; drivers
// derive from it (DbfArea in Dbf.h, the NTX area from DbfArea) and add their members after the
// base ones. All members are plain data: the memory is never constructed or destroyed as a
// C++ object, only zero-filled and freed, so derived areas must keep to trivial members too.
//
// Fields are found by name through their Symbol: every FieldRecord embeds the VM's
// FieldBinding (vm/Symbol.h), the link of the chain that starts at the Symbol of the field's
// name. Attaching an area pushes each of its fields on the front of its name's chain, so the
// chain lists the newest open area first; the VM walks it for the binding of the wanted area
// number and reads the field through Hooks.fieldGet(area, index).
//
// 64-bit layout of FieldRecord (32 bytes instead of 20; the chain's next pointer sits inside
// the binding, ahead of the area number):
//   0 type u16   2 extType u16   4 length u16   6 decimals u16
//   8 binding: next pointer, 16 area u16, 18 index u16 (position in the area, 0-based)
//   24 name Symbol
#pragma once

#include <cstdint>

#include "rdd/DriverTable.h"
#include "vm/Symbol.h"

namespace xb {

struct FieldRecord {
  uint16_t type;        // Item type code: kString character, kDouble numeric, kDate, kLogical, kMemo
  uint16_t extType;     // 70 for a floating numeric ("F"), else 0
  uint16_t length;
  uint16_t decimals;
  FieldBinding binding; // chain of the name's fields; area number and index set when attached
  Symbol* name;
};
static_assert(sizeof(FieldRecord) == 32);
static_assert(offsetof(FieldRecord, binding) == 8);

inline constexpr uint16_t kMaxAreas = 256;         // slots of the work-area table; areas 1-255
inline constexpr uint16_t kFieldNameLength = 10;   // characters of a field name in a table
inline constexpr uint16_t kFloatExtType = 70;      // "F"
// Subcode of a structure no table can be created with (DBCREATE's rows, a driver's Create).
inline constexpr uint16_t kSubInvalidStructure = 1014;

struct WorkArea {
  const DriverTable* table;   // the driver's operations (always the first member)
  uint16_t area;              // 1-255 once attached
  Symbol* alias;              // alias Symbol, or null
  uint16_t fieldExtent;       // FieldRecords allocated
  uint16_t fieldCount;        // FieldRecords in use
  FieldRecord* fields;
  Item* result;               // held: value of EvalBlock, RelEval and Compile
  uint32_t top, bottom;       // set by GoTop / GoBottom for the duration of their filter pass
  uint32_t bof, eof, found;
  Item* locate[kLocateItems]; // held, or null (SetLocate)
  Item* filterBlock;          // held, or null
  Item* filterText;           // held, or null
  RelationRecord* relations;  // relations in which this area is the parent
  uint16_t parentCount;       // relations in which this area is the child
};

// Calls through the area's own table.
inline const DriverTable& Ops(const WorkArea* area) { return *area->table; }

}  // namespace xb
