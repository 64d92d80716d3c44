// DriverTable: the 92 operations of a database driver, and the argument records they take.
//
// A work area carries a pointer to its driver's table in its first member; every operation
// takes the area first and answers a Status. Results come back through out-parameters.
//
// How tables are built (Registry.h): the base table holds a behaviour for every slot (the base
// implementations of BaseDriver.cpp, `Unsupported` where there is nothing sensible to do). A
// driver starts from a copy of its parent's table (the base table for DBF, DBF's table for
// DBFNTX), keeps that copy as its SuperTable (through which its own operations reach the
// parent behaviour), then overwrites every slot its own slot list sets. So
// DBFNTX = base, overlaid by DBF, overlaid by the NTX operations.
//
// Rules every driver keeps:
//   - operations call other operations of the same area through the area's table
//     (`area->table->GoTo(area, n)`), never directly, so a derived driver's replacement
//     applies; only "the parent behaviour" goes through the SuperTable;
//   - a failure is raised through the area's own `Error` slot, which answers the error
//     launcher's answer: 1 retry was chosen, 0 the default was taken, 0xFFFF abandoned;
//   - StructSize is called with a null area (it answers the size of the driver's WorkArea).
//
// 64-bit layout: 92 native pointers (736 bytes), in slot order; the slot numbers are part of
// the contract (kSlot* below) and the static_asserts keep them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/ErrorRecord.h"
#include "vm/Item.h"

namespace xb {

struct WorkArea;
struct FieldRecord;

// 0 success (or an error the error block resolved), 1 retry chosen, 0xFFFF abandoned; any
// other value is a failure of the operation itself.
using Status = uint16_t;

inline constexpr Status kRddOk = 0;
inline constexpr Status kRddRetry = 1;
inline constexpr Status kRddAbandon = 0xFFFF;
// A failure that is no answer of the error launcher: a field number out of range, an
// expression that does not compile, an open or append whose error was answered by default.
inline constexpr Status kRddFailure = 2;

// ---- argument records -----------------------------------------------------------------------

// Open and Create.
struct OpenInfo {
  uint16_t area;          // number of the area being attached
  const char* table;      // table (file) name as given
  const char* alias;      // null: derived from the table name; "": none
  uint32_t shared;        // flag
  uint32_t readOnly;      // flag
};

// A field description for AddField (also built from a structure row by CreateFields).
struct FieldDescription {
  const char* name;       // upper case, NUL-terminated
  uint16_t type;          // Item type code: kString, kDouble (numeric), kDate, kLogical, kMemo; 0 unknown
  uint16_t extType;       // 70 ("F") for a floating numeric, else 0
  uint16_t length;
  uint16_t decimals;
};

// One relation: the parent's key expression positions the child. 64-bit layout: key block,
// key text, parent, child, next (40 bytes instead of 20).
struct RelationRecord {
  Item* keyBlock;         // held code block
  Item* keyText;          // held string, or null
  WorkArea* parent;
  WorkArea* child;
  RelationRecord* next;   // next relation of the same parent
};

// The scope of DbEval, Trans and Sort. Every member may be null.
struct EvalScope {
  const Item* action;     // block evaluated per record (DbEval)
  const Item* forBlock;
  const Item* forText;
  const Item* whileBlock;
  const Item* whileText;
  const Item* next;       // numeric: at most that many records from the current one
  const Item* record;     // numeric: exactly that record
  const Item* rest;       // logical true: from the current record instead of the top
};

// Lock.
enum LockMethod : uint16_t {
  kLockRecordExclusive = 1,  // the record, releasing every other lock of the area
  kLockRecordAdditional = 2, // the record, keeping the others
  kLockFile = 3,
};
struct LockRequest {
  uint32_t record;        // 0 = the current record
  uint16_t method;        // LockMethod
  uint32_t result;        // written by Lock: 1 locked
};

// Trans / TransRec: copies records of `source` into `destination`.
enum TransferFlags : uint16_t {
  kTransferPlainCopy = 1,    // every field to the field of the same position and type
  kTransferRecordImage = 2,  // set by the driver: records are copied as whole images
};
struct TransferField {
  uint16_t source;        // 0-based field numbers
  uint16_t destination;
};
struct TransferInfo {
  WorkArea* source;
  WorkArea* destination;
  uint16_t flags;         // TransferFlags
  uint16_t fieldCount;
  const TransferField* fields;
  EvalScope scope;
};

// Sort: the records of the scope, ordered by the listed fields, appended to `destination`.
enum SortFieldFlags : uint16_t {
  kSortFieldDescending = 0x04,  // /D
  kSortFieldCaseless = 0x08,    // /C: upper and lower case letters sort together
};
struct SortField {
  uint16_t field;         // 0-based
  uint16_t flags;         // SortFieldFlags
};
struct SortInfo {
  WorkArea* destination;
  uint16_t fieldCount;
  const SortField* fields;
  EvalScope scope;
};

// Orders (indexes). The base answers Unsupported (OrderInfo: 0 and nothing done); the NTX
// driver gives them meaning.
struct OrderDescription {
  const Item* bag;        // OrderListAdd: the index file name
  const Item* order;      // OrderListFocus / OrderInfo: an order name (string) or number; null = controlling order
  const Item* value;      // OrderInfo: the new value for the codes that take one, or null
  Item* result;           // where the answer goes (the previous order name, the OrderInfo answer); may be null
};
struct OrderConditionInfo {  // the parameters of the native that sets a condition, in order
  const Item* forText;
  const Item* forBlock;
  bool all;               // the third, logical parameter
  const Item* whileBlock;
  const Item* evalBlock;
  int32_t every;          // negative given: 0
  int32_t start;          // start record
  int32_t next;           // negative given: 0
  int32_t record;         // negative given: 0
  bool rest;
  bool descending;
};
struct OrderCreateInfo {
  const char* orderName;  // or null
  const char* bagName;    // index file name, or null
  bool unique;
  const Item* keyBlock;   // or null: compiled from keyText
  const Item* keyText;
};

// ---- the table ------------------------------------------------------------------------------

struct DriverTable {
  Status (*Bof)(WorkArea* area, bool* out);                                  // 0
  Status (*Eof)(WorkArea* area, bool* out);                                  // 1
  Status (*Found)(WorkArea* area, bool* out);                                // 2
  Status (*GoBottom)(WorkArea* area);                                        // 3
  Status (*GoTo)(WorkArea* area, uint32_t record);                           // 4
  Status (*GoToId)(WorkArea* area, const Item& record);                      // 5
  Status (*GoTop)(WorkArea* area);                                           // 6
  Status (*Seek)(WorkArea* area, bool soft, const Item& key, bool last);     // 7
  Status (*Skip)(WorkArea* area, int32_t count);                             // 8
  Status (*SkipFilter)(WorkArea* area, int32_t direction);                   // 9
  Status (*SkipRaw)(WorkArea* area, int32_t count);                          // 10
  Status (*AddField)(WorkArea* area, const FieldDescription& field);         // 11
  Status (*Append)(WorkArea* area, bool unlockOthers);                       // 12
  Status (*CreateFields)(WorkArea* area, const Item& structure);             // 13
  Status (*DeleteRec)(WorkArea* area);                                       // 14
  Status (*Deleted)(WorkArea* area, bool* out);                              // 15
  Status (*FieldCount)(WorkArea* area, uint16_t* out);                       // 16
  Status (*Reserved17)(WorkArea* area);                                      // 17
  Status (*FieldInfo)(WorkArea* area, uint16_t field, uint16_t what, Item* out);  // 18 (field 1-based)
  Status (*FieldName)(WorkArea* area, uint16_t field, char* out);            // 19 (1-based; out: 11 bytes)
  Status (*Flush)(WorkArea* area);                                           // 20
  Status (*GetRec)(WorkArea* area, uint8_t** out);                           // 21
  Status (*GetValue)(WorkArea* area, uint16_t field, Item& value);           // 22 (0-based)
  Status (*GetVarLen)(WorkArea* area, uint16_t field, uint32_t* out);        // 23 (0-based)
  Status (*GoCold)(WorkArea* area);                                          // 24
  Status (*GoHot)(WorkArea* area);                                           // 25
  Status (*PutRec)(WorkArea* area, const uint8_t* image);                    // 26
  Status (*PutValue)(WorkArea* area, uint16_t field, const Item& value);     // 27 (0-based)
  Status (*Recall)(WorkArea* area);                                          // 28
  Status (*RecCount)(WorkArea* area, uint32_t* out);                         // 29
  Status (*RecInfo)(WorkArea* area, const Item& record, uint16_t code, Item* out);  // 30
  Status (*RecNo)(WorkArea* area, Item& out);                                // 31
  Status (*SetFieldExtent)(WorkArea* area, uint16_t count);                  // 32
  Status (*Alias)(WorkArea* area, char* out);                                // 33 (out: 59 bytes)
  Status (*Close)(WorkArea* area);                                           // 34
  Status (*Create)(WorkArea* area, const OpenInfo& info);                    // 35
  Status (*Info)(WorkArea* area, uint16_t code, Item* out);                  // 36
  Status (*NewArea)(WorkArea* area);                                         // 37
  Status (*Open)(WorkArea* area, const OpenInfo& info);                      // 38
  Status (*Release)(WorkArea* area);                                         // 39
  Status (*StructSize)(WorkArea* area, uint32_t* out);                       // 40 (area may be null)
  Status (*SysName)(WorkArea* area, char* out);                              // 41 (out: 59 bytes)
  Status (*DbEval)(WorkArea* area, const EvalScope& scope);                  // 42
  Status (*Pack)(WorkArea* area);                                            // 43
  Status (*Reserved44)(WorkArea* area);                                      // 44
  Status (*Sort)(WorkArea* area, const SortInfo& sort);                      // 45
  Status (*Trans)(WorkArea* area, TransferInfo& transfer);                   // 46
  Status (*TransRec)(WorkArea* area, TransferInfo& transfer);                // 47
  Status (*Zap)(WorkArea* area);                                             // 48
  Status (*ChildEnd)(WorkArea* area, RelationRecord* relation);              // 49
  Status (*ChildStart)(WorkArea* area, RelationRecord* relation);            // 50
  Status (*ChildSync)(WorkArea* area, RelationRecord* relation);             // 51
  Status (*SyncChildren)(WorkArea* area);                                    // 52
  Status (*ClearRel)(WorkArea* area);                                        // 53
  Status (*ForceRel)(WorkArea* area);                                        // 54
  Status (*RelArea)(WorkArea* area, uint16_t relation, uint16_t* out);       // 55
  Status (*RelEval)(WorkArea* area, RelationRecord* relation);               // 56
  Status (*RelText)(WorkArea* area, uint16_t relation, Item* out);           // 57 (out: the whole text)
  Status (*SetRel)(WorkArea* area, const RelationRecord& relation);          // 58
  Status (*OrderListAdd)(WorkArea* area, OrderDescription& order);           // 59
  Status (*OrderListClear)(WorkArea* area);                                  // 60
  Status (*Reserved61)(WorkArea* area);                                      // 61
  Status (*OrderListFocus)(WorkArea* area, OrderDescription& order);         // 62
  Status (*OrderListRebuild)(WorkArea* area);                                // 63
  Status (*OrderCondition)(WorkArea* area, const OrderConditionInfo* condition);  // 64 (null clears)
  Status (*OrderCreate)(WorkArea* area, const OrderCreateInfo& info);        // 65
  Status (*Reserved66)(WorkArea* area);                                      // 66
  Status (*OrderInfo)(WorkArea* area, uint16_t code, OrderDescription& order);  // 67
  Status (*ClearFilter)(WorkArea* area);                                     // 68
  Status (*ClearLocate)(WorkArea* area);                                     // 69
  Status (*Reserved70)(WorkArea* area);                                      // 70
  Status (*Reserved71)(WorkArea* area);                                      // 71
  Status (*FilterText)(WorkArea* area, Item* out);                           // 72 (out: the whole text)
  Status (*Reserved73)(WorkArea* area);                                      // 73
  Status (*SetFilter)(WorkArea* area, const Item* block, const Item* text);  // 74
  Status (*SetLocate)(WorkArea* area, const Item* const* items);             // 75 (kLocateItems entries, each may be null)
  Status (*Reserved76)(WorkArea* area);                                      // 76
  Status (*Reserved77)(WorkArea* area);                                      // 77
  Status (*Compile)(WorkArea* area, const char* text);                       // 78
  Status (*Error)(WorkArea* area, ErrorRecord& record);                      // 79
  Status (*EvalBlock)(WorkArea* area, const Item& block);                    // 80
  Status (*Reserved81)(WorkArea* area);                                      // 81
  Status (*Lock)(WorkArea* area, LockRequest& request);                      // 82
  Status (*Unlock)(WorkArea* area, uint32_t record);                         // 83 (0 = all)
  Status (*Reserved84)(WorkArea* area);                                      // 84
  Status (*Reserved85)(WorkArea* area);
  Status (*Reserved86)(WorkArea* area);
  Status (*Reserved87)(WorkArea* area);
  Status (*Reserved88)(WorkArea* area);
  Status (*Reserved89)(WorkArea* area);
  Status (*Reserved90)(WorkArea* area);
  Status (*Reserved91)(WorkArea* area);                                      // 91
};

inline constexpr uint16_t kDriverSlots = 92;
static_assert(sizeof(DriverTable) == kDriverSlots * sizeof(void*), "92 pointer slots, nothing else");
static_assert(offsetof(DriverTable, Skip) == 8 * sizeof(void*));
static_assert(offsetof(DriverTable, GetValue) == 22 * sizeof(void*));
static_assert(offsetof(DriverTable, Close) == 34 * sizeof(void*));
static_assert(offsetof(DriverTable, Sort) == 45 * sizeof(void*));
static_assert(offsetof(DriverTable, OrderListAdd) == 59 * sizeof(void*));
static_assert(offsetof(DriverTable, OrderInfo) == 67 * sizeof(void*));
static_assert(offsetof(DriverTable, SetFilter) == 74 * sizeof(void*));
static_assert(offsetof(DriverTable, Compile) == 78 * sizeof(void*));
static_assert(offsetof(DriverTable, Unlock) == 83 * sizeof(void*));

// Number of Items SetLocate takes: FOR block, FOR text, WHILE block, WHILE text, NEXT, RECORD, REST.
inline constexpr int kLocateItems = 7;

// Overlays `patch` on `table`: every slot of `patch` that is set replaces the slot of `table`.
void DriverTableOverlay(DriverTable& table, const DriverTable& patch);

}  // namespace xb
