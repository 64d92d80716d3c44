// The DBFNTX driver: DBF tables plus orders, each order one ".ntx" file (NtxFormat.h) whose
// B-tree (NtxTree.h) holds a key and a record number for every record that belongs to it.
//
// Up to kMaxOrders orders are open per area; one of them (or none) controls the area, and
// GoTop, GoBottom, Seek and SkipRaw follow its key order, limited by its scope. Every order is
// kept up to date when a record is written back (GoCold), against the key each order
// remembered when the record became hot (GoHot). Shared use is coordinated through one lock
// byte per index file and the change counter in its header: a user that takes the lock and
// finds the counter changed re-reads the root and the file's end and finds its place again.
//
// Orders with the unique flag hold one entry per distinct key: the lowest record number
// among the records that have that key (and satisfy the FOR condition). Appends, key changes
// and rebuilds keep that true (NtxKeys.cpp).
//
// Orders live in memory of their own (NtxOrder, constructed and destroyed explicitly): the
// area itself stays plain, zero-filled data.
#pragma once

#include <cstdint>

#include "rdd/Dbf.h"
#include "rdd/KeyImage.h"
#include "rdd/NtxTree.h"

namespace xb {

inline constexpr uint16_t kMaxOrders = 15;
inline constexpr uint32_t kNtxLockAttempts = 1000;

// Error subcodes and generic codes of the driver (the DBF ones in Dbf.h apply too).
enum NtxSubcode : uint16_t {
  kSubNtxOpen = 1003,
  kSubNtxCreate = 1006,
  kSubNtxCorrupt = 1012,     // also a key or FOR text that does not compile at creation
  kSubNtxNoOrder = 1020,
  kSubNtxKeySize = 1026,
  kSubNtxTooMany = 1027,
  kSubNtxExpressionLength = 1028,  // a key or FOR text longer than the header keeps
  kSubNtxLock = 1031,        // with the system's code
  kSubNtxUnlock = 1034,
  kSubNtxLockNoCode = 1035,  // without one
  kSubNtxUnlockNoCode = 1038,
  kSubNtxKeyMissing = 1210,
};
enum NtxGencode : uint16_t {
  kGenNtxLimit = 31,
  kGenNtxNotIndexed = 36,
  kGenNtxLock = 41,
};

// Internal errors of the driver.
enum NtxInternal : unsigned {
  kIntNtxPageRead = 17,       // an index page cannot be read while inserting
  kIntNtxEvaluation = 1240,   // a key or FOR expression failed
  kIntNtxKeyType = 1242,      // a key value of a type that has no key
  kIntNtxSorterSetup = 4110,  // the sorter cannot be set up
};

// A scope limit of an order: the value given, its key image, and how much of it counts.
struct NtxScope {
  Item* value;  // held, or null when there is no limit
  uint8_t key[kMaxKeySize];
  uint16_t length;
};

struct NtxOrder {
  NtxTree tree;
  FileHandle file;
  char* fileName;       // as opened (MemAlloc)
  char name[kNtxNameSize + 1];
  bool shared;
  bool readOnly;
  bool partial;         // built from part of the table: records outside it may lack keys
  bool modified;        // changed since it was opened (exclusive: the header is rewritten at close)
  uint32_t lockDepth;
  uint64_t lockOffset;
  int32_t keyField;     // 0-based field when the key expression is one character or numeric field, else -1
  Item* keyBlock;       // held
  Item* forBlock;       // held, or null
  NtxScope scopeTop;
  NtxScope scopeBottom;
  // The key the current record had when the buffer became hot.
  uint32_t hotRecord;   // 0: none remembered
  bool hotBelongs;
  uint8_t hotKey[kMaxKeySize];
  uint8_t work[kMaxKeySize];

  bool Conditional() const { return forBlock != nullptr; }
  bool Unique() const { return tree.Header().unique; }
  uint16_t KeySize() const { return tree.KeySize(); }
};

// The condition OrderCondition set for the next OrderCreate.
struct NtxCondition {
  bool active;
  bool partial;
  bool descending;
  Item* forBlock;   // held, or null
  Item* forText;    // held, or null
  Item* evalBlock;  // held, or null
  int32_t every;
};

struct NtxArea : DbfArea {
  uint16_t orderCount;
  uint16_t controlling;  // 1-based order number; 0: natural record order
  NtxOrder* orders[kMaxOrders];
  NtxCondition condition;
};

inline NtxArea* AsNtx(WorkArea* area) { return static_cast<NtxArea*>(area); }
// The controlling order, or null.
inline NtxOrder* Controlling(NtxArea* area) { return area->controlling ? area->orders[area->controlling - 1] : nullptr; }

// The DBF table as DBFNTX found it (its SuperTable).
const DriverTable& NtxSuper();

// ---- errors (NtxErrors.cpp) -------------------------------------------------------------------

// Raises through the area's Error slot with the given permissions and tries; answers the
// launcher's answer (0 the default was taken).
Status NtxRaise(NtxArea* area, uint16_t subcode, uint16_t gencode, uint16_t flags, uint16_t oscode,
                const char* filename, uint16_t tries = 0);
// Raises the error a tree status stands for (corruption 1012, read 1010, write 1011; a stack
// fault writes its message first); answers kRddFailure when the default was taken, and 0
// for kOk (nothing raised).
Status NtxTreeError(NtxArea* area, const NtxOrder& order, NtxStatus status);

// ---- keys and updates (NtxKeys.cpp) ----------------------------------------------------------

// The key of the current record for the order into out, and whether the record belongs to it
// (its FOR condition holds): kRddOk; the status of an evaluation that failed (the error block
// abandoned it); kRddFailure for a FOR value that is not logical; kNtxNoKey for a key value of
// a type that has no key.
inline constexpr Status kNtxNoKey = 0x7FFE;
Status NtxEvaluateKey(NtxArea* area, NtxOrder& order, uint8_t* out, bool* belongs);
// The same where the order must stay consistent with its table (key updates, rebuilds): a failed
// evaluation is internal error 1240, a value without key internal error 1242.
void NtxRecordKey(NtxArea* area, NtxOrder& order, uint8_t* out, bool* belongs);
// Takes the index lock of a shared order (nested calls count) and takes over what another
// process changed; releases it. Both answer 0 or the launcher's answer to the lock error.
Status NtxLock(NtxArea* area, NtxOrder& order);
Status NtxUnlock(NtxArea* area, NtxOrder& order);
// After a change of the tree: the change counter and the header's first bytes as the mode
// requires.
Status NtxChanged(NtxArea* area, NtxOrder& order);
// Shows the area record n, read into `scratch` (record length bytes), for the length of a
// scope without moving it: key and FOR expressions read their fields from the area's buffer.
// The area's own record, buffer and flags are back when the scope ends.
class NtxRecordPeek {
 public:
  NtxRecordPeek(DbfArea* area, uint8_t* scratch);
  ~NtxRecordPeek();
  NtxRecordPeek(const NtxRecordPeek&) = delete;
  NtxRecordPeek& operator=(const NtxRecordPeek&) = delete;
  // Reads record n; false when it cannot be read.
  bool Show(uint32_t n);

 private:
  DbfArea* area_;
  uint8_t* buffer_;
  uint32_t number_, valid_, positioned_, deleted_;
  uint8_t* scratch_;
};
// GoCold and GoHot of the driver.
Status NtxGoCold(WorkArea* area);
Status NtxGoHot(WorkArea* area);

// ---- orders (NtxOrders.cpp) -------------------------------------------------------------------

Status NtxOrderListAdd(WorkArea* area, OrderDescription& order);
Status NtxOrderListClear(WorkArea* area);
Status NtxOrderListFocus(WorkArea* area, OrderDescription& order);
Status NtxOrderListRebuild(WorkArea* area);
Status NtxOrderCondition(WorkArea* area, const OrderConditionInfo* condition);
Status NtxOrderCreate(WorkArea* area, const OrderCreateInfo& info);
// Releases the condition set for the next creation.
void NtxConditionClear(NtxArea* area);
// The order a designation names (a name, a number, or null for the controlling order): its
// 1-based number, 0 when it names none.
uint16_t NtxFindOrder(NtxArea* area, const Item* designation);

// ---- movement (NtxMovement.cpp) ---------------------------------------------------------------

void NtxFillMovementSlots(DriverTable& t);
// Puts the controlling order's position on the current record's entry (a seek of its key and
// record); found false when the entry is not in the order.
Status NtxFindCurrent(NtxArea* area, NtxOrder& order, bool* found);
// Whether a key lies inside the order's scope, seen from below (top) or above (bottom).
bool NtxAboveTop(const NtxOrder& order, const uint8_t* key);
bool NtxBelowBottom(const NtxOrder& order, const uint8_t* key);

// ---- information (NtxInfo.cpp) ----------------------------------------------------------------

Status NtxOrderInfo(WorkArea* area, uint16_t code, OrderDescription& order);
void NtxScopeClear(NtxScope& scope);

}  // namespace xb
