// DBFNTX: the order list of an area — opening index files, closing them, choosing the
// controlling order, creating an order and building its tree in one pass through the record
// sorter, rebuilding every order, and the condition the next creation takes.
#include <cstring>
#include <new>

#include "lang/error/Errors.h"
#include "lang/error/Listeners.h"
#include "lang/file/FileName.h"
#include "lang/file/FileSearch.h"
#include "lang/text/CharTables.h"
#include "lang/text/TextHelpers.h"
#include "rdd/DbfInternal.h"
#include "rdd/Ntx.h"
#include "rdd/NtxBuild.h"
#include "vm/HeapBox.h"
#include "vm/Hooks.h"
#include "vm/Memory.h"
#include "vm/Native.h"
#include "vm/Stack.h"

namespace xb {
namespace {

// Run-time notifications around the lengthy part of a build.
constexpr uint16_t kLengthyStart = 0x4103;
constexpr uint16_t kLengthyEnd = 0x4104;
// Internal error of a sorter that cannot take more entries.
constexpr unsigned kIntSorterFull = 4412;
// The status of a creation whose header could not be written whole.
constexpr Status kHeaderShort = 1137;

char* CopyText(const char* text) {
  const size_t n = std::strlen(text);
  char* copy = static_cast<char*>(MemAlloc(n + 1));
  std::memcpy(copy, text, n + 1);
  return copy;
}

void ReleaseHeld(Item*& slot) {
  if (slot) ItemRelease(slot);
  slot = nullptr;
}

// The 0-based field the key expression names when it is exactly the name of a character
// field at least as long as the key, or of a numeric field of the key's width and decimals;
// else -1. Such keys are taken from the record's bytes.
int32_t KeyFieldOf(const NtxArea* area, const NtxHeader& h) {
  char name[kMaxNameLength + 1];
  const size_t length = std::strlen(h.keyText);
  if (!IsIdentifier(h.keyText, length) || ReadName(h.keyText + std::strspn(h.keyText, " \t"), length, name) == 0) return -1;
  for (char* c = name; *c; ++c) *c = ToUpperChar(*c);
  for (uint16_t i = 0; i < area->fieldCount; ++i) {
    const FieldRecord& f = area->fields[i];
    if (std::strcmp(SymbolName(f.name), name) != 0) continue;
    if (f.type == kString && f.length >= h.keySize) return i;
    if (f.type == kDouble && f.length == h.keySize && f.decimals == h.decimals) return i;
    return -1;
  }
  return -1;
}

// The order's own name: the header's, else the file's base name (upper case, cut to ten).
void NameOrder(NtxOrder& order, const char* fileName) {
  if (order.tree.Header().name[0]) {
    std::memcpy(order.name, order.tree.Header().name, sizeof order.name);
    return;
  }
  char base[kNamePartSize];
  SplitFileName(fileName, nullptr, nullptr, base, nullptr);
  size_t n = 0;
  for (; n < kNtxNameSize && base[n]; ++n) order.name[n] = ToUpperChar(base[n]);
  order.name[n] = '\0';
}

// The text of a key or FOR expression as the header keeps it, NUL-terminated in `out`
// (kNtxExpressionSize + 1 bytes); false when it is too long to be kept. No text: "".
bool HeaderText(const Item* text, char* out) {
  out[0] = '\0';
  if (!text || !IsString(*text)) return true;
  const uint32_t n = StringLength(*text);
  if (n > kNtxExpressionSize) return false;
  std::memcpy(out, StringChars(*text), n);
  out[n] = '\0';
  return true;
}

// An error that refuses the creation of an order (CANDEFAULT, with the index file's name);
// the default answer is a failure: the order was not created.
Status CreationError(NtxArea* area, uint16_t subcode, uint16_t gencode, const char* file) {
  const Status answer = NtxRaise(area, subcode, gencode, kCanDefault, 0, file);
  return answer == kRddOk ? kRddFailure : answer;
}

// A compiled block of a text through the area's Compile; null when it does not compile.
Item* CompileHeld(NtxArea* area, const char* text) {
  if (Ops(area).Compile(area, text) != kRddOk || area->result->type != kBlock) return nullptr;
  return ItemHold(area->result);
}

// A new order over an open index file with a parsed header.
NtxOrder* NewOrder(NtxArea* area, FileHandle file, const NtxHeader& header, uint64_t size, const char* fileName,
                   Item* keyBlock, Item* forBlock) {
  void* memory = MemAllocZero(sizeof(NtxOrder));
  NtxOrder* order = new (memory) NtxOrder{};
  order->file = file;
  order->fileName = CopyText(fileName);
  order->shared = area->shared != 0;
  order->readOnly = area->readOnly != 0;
  order->partial = (header.flags & kNtxFlagPartial) != 0;
  order->keyBlock = keyBlock;
  order->forBlock = forBlock;
  order->lockOffset = header.flags & kNtxFlagLockSlots       ? NtxSlotLockOffset(kNtxLockSlot)
                      : header.flags & kNtxFlagLockAtMinusOne ? kNtxLockOffsetMinusOne
                                                              : kNtxLockOffset;
  order->tree.Attach(file, header, size);
  order->keyField = KeyFieldOf(area, header);
  NameOrder(*order, fileName);
  return order;
}

// Closes an order: an exclusive user that changed it writes the header's changing part with
// the change counter back at 1.
Status CloseOrder(NtxArea* area, NtxOrder* order) {
  Status status = kRddOk;
  if (!order->shared && (order->modified || order->tree.HeaderChanged())) {
    order->tree.SetCounter(1);
    if (const NtxStatus st = order->tree.WriteHeaderUpdate(); st != NtxStatus::kOk) status = NtxTreeError(area, *order, st);
  }
  order->tree.Detach();
  if (order->modified) FileFlush(order->file);
  FileClose(order->file);
  MemFree(order->fileName);
  ReleaseHeld(order->keyBlock);
  ReleaseHeld(order->forBlock);
  NtxScopeClear(order->scopeTop);
  NtxScopeClear(order->scopeBottom);
  order->~NtxOrder();
  MemFree(order);
  return status;
}

// Builds the order's tree from every record of the table in one pass: the entries go through
// the sorter and are written bottom-up. A condition's EVAL block is evaluated every EVERY
// records; its failure or a false answer ends the collection and leaves the order empty.
// While an order is created, a key or FOR expression that fails ends the build (an error the
// error block abandoned with its status, a value without key with the data-type error), before
// anything is written; a rebuild must not leave the index behind its table, so there such a
// failure is internal (NtxRecordKey).
Status Build(NtxArea* area, NtxOrder& order, const NtxCondition* condition, bool creating) {
  NtxBuilder builder;
  if (!builder.Start(order.tree.Header())) InternalError(kIntNtxSorterSetup);
  if (area->shared) DbfRecount(area);
  const Item* evalBlock = condition ? condition->evalBlock : nullptr;
  const uint32_t every = condition && condition->every > 0 ? uint32_t(condition->every) : 1;
  Notify(kLengthyStart, 0);
  Status status = kRddOk;
  bool collected = true;
  for (uint32_t n = 1; n <= area->recordCount && collected; ++n) {
    area->recordNumber = n;
    area->positioned = 1;
    area->bof = area->eof = 0;
    area->bufferValid = 0;
    if ((status = DbfReadIfNeeded(area)) != kRddOk) break;
    bool belongs = false;
    if (!creating) {
      NtxRecordKey(area, order, order.work, &belongs);
    } else if ((status = NtxEvaluateKey(area, order, order.work, &belongs)) != kRddOk) {
      if (status == kNtxNoKey || status == kRddFailure)
        status = CreationError(area, kSubDataType, kGenDataType, order.fileName);
      break;
    }
    if (belongs && !builder.Add(order.work, n)) InternalError(kIntSorterFull);
    if (evalBlock && n % every == 0)
      collected = Ops(area).EvalBlock(area, *evalBlock) == kRddOk && area->result->type == kLogical &&
                  area->result->value.logical;
    Poll();
  }
  Notify(kLengthyEnd, 0);
  if (status != kRddOk) return status;
  if (!collected && !builder.Start(order.tree.Header())) InternalError(kIntNtxSorterSetup);  // nothing is written
  uint32_t root = 0;
  uint64_t size = 0;
  NtxStatus st = builder.Finish(order.file, root, size);
  if (st == NtxStatus::kOk) {
    order.tree.Rebuilt(root, size);
    st = order.tree.WriteHeaderUpdate();
  }
  order.modified = true;
  order.hotRecord = 0;
  return st == NtxStatus::kOk ? kRddOk : NtxTreeError(area, order, st);
}

uint16_t OrderNumberOf(const NtxArea* area, const char* name) {
  for (uint16_t i = area->orderCount; i > 0; --i)
    if (std::strcmp(area->orders[i - 1]->name, name) == 0) return i;
  return 0;
}

}  // namespace

void NtxConditionClear(NtxArea* area) {
  NtxCondition& c = area->condition;
  ReleaseHeld(c.forBlock);
  ReleaseHeld(c.forText);
  ReleaseHeld(c.evalBlock);
  c = NtxCondition{};
}

uint16_t NtxFindOrder(NtxArea* area, const Item* designation) {
  if (!designation || designation->type == kNil) return area->controlling;
  if (IsNumeric(*designation)) {
    const int32_t n = NumberAsInt(*designation);
    return n >= 1 && n <= area->orderCount ? uint16_t(n) : 0;
  }
  if (!IsString(*designation)) return 0;
  char name[kNtxNameSize + 1];
  const char* text = StringChars(*designation);
  uint32_t length = StringLength(*designation);
  while (length > 0 && *text == ' ') ++text, --length;
  while (length > 0 && text[length - 1] == ' ') --length;
  if (length > kNtxNameSize) return 0;
  for (uint32_t i = 0; i < length; ++i) name[i] = ToUpperChar(text[i]);
  name[length] = '\0';
  return OrderNumberOf(area, name);
}

Status NtxOrderListAdd(WorkArea* w, OrderDescription& description) {
  NtxArea* area = AsNtx(w);
  if (const Status status = Ops(w).GoCold(w)) return status;
  if (!description.bag || !IsString(*description.bag)) return kRddOk;
  char* bag = ItemStringDup(*description.bag);
  Status status = kRddOk;
  if (area->orderCount == kMaxOrders) {
    status = NtxRaise(area, kSubNtxTooMany, kGenNtxLimit, 0, 0, bag);
    MemFree(bag);
    return status ? status : kRddFailure;
  }
  const uint16_t mode = uint16_t((area->shared ? kModeShared : kModeExclusive) | (area->readOnly ? 0 : kModeReadWrite));
  const FileHandle file = DbfOpenWithRetry(w, bag, ".ntx", mode, kSubNtxOpen, &status);
  MemFree(bag);
  if (!file.Valid()) return status;
  char* name = CopyText(FileOpenSearchName());
  uint8_t bytes[kNtxHeaderReadSize];
  NtxHeader header;
  Item* keyBlock = nullptr;
  Item* forBlock = nullptr;
  bool sound = FileReadAt(file, 0, bytes, kNtxHeaderReadSize) == kNtxHeaderReadSize &&
               NtxParseHeader(bytes, header) == NtxHeaderFault::kNone && (keyBlock = CompileHeld(area, header.keyText));
  if (sound && header.forText[0]) sound = (forBlock = CompileHeld(area, header.forText)) != nullptr;
  if (!sound) {
    FileClose(file);
    ReleaseHeld(keyBlock);
    status = NtxRaise(area, kSubNtxCorrupt, kGenCorruption, 0, 0, name);
    MemFree(name);
    return status ? status : kRddFailure;
  }
  const int64_t size = FileSeek(file, 0, kSeekEnd);
  area->orders[area->orderCount++] = NewOrder(area, file, header, size < 0 ? 0 : uint64_t(size), name, keyBlock, forBlock);
  MemFree(name);
  if (area->orderCount == 1) area->controlling = 1;
  return Ops(w).GoTop(w);
}

Status NtxOrderListClear(WorkArea* w) {
  NtxArea* area = AsNtx(w);
  Status status = area->dbf.Valid() ? Ops(w).GoCold(w) : kRddOk;
  while (area->orderCount > 0) {
    NtxOrder* order = area->orders[--area->orderCount];
    area->orders[area->orderCount] = nullptr;
    if (const Status closed = CloseOrder(area, order); status == kRddOk) status = closed;
  }
  area->controlling = 0;
  return status;
}

Status NtxOrderListFocus(WorkArea* w, OrderDescription& description) {
  NtxArea* area = AsNtx(w);
  if (description.result) {
    const NtxOrder* current = Controlling(area);
    const char* name = current ? current->name : "";
    NewStringCopy(*description.result, name, uint32_t(std::strlen(name)));
  }
  if (!description.order) return kRddOk;
  const Item& wanted = *description.order;
  uint16_t next = NtxFindOrder(area, &wanted);
  if (IsNumeric(wanted) && NumberAsInt(wanted) == 0) next = 0;
  else if (next == 0) return kRddOk;  // names no open order: nothing changes
  if (next != area->controlling) {
    if (const Status status = Ops(w).GoCold(w)) return status;
    area->controlling = next;
    if (NtxOrder* order = Controlling(area)) order->tree.Invalidate();
  }
  return kRddOk;
}

Status NtxOrderListRebuild(WorkArea* w) {
  NtxArea* area = AsNtx(w);
  if (const Status status = Ops(w).GoCold(w)) return status;
  NtxConditionClear(area);
  if (area->orderCount == 0) return kRddOk;
  if (area->shared) return NtxRaise(area, kSubExclusiveRequired, kGenExclusiveRequired, 0, 0, nullptr);
  for (uint16_t i = 0; i < area->orderCount; ++i)
    if (const Status status = Build(area, *area->orders[i], nullptr, false)) return status;
  return Ops(w).GoTop(w);
}

Status NtxOrderCondition(WorkArea* w, const OrderConditionInfo* info) {
  NtxArea* area = AsNtx(w);
  NtxConditionClear(area);
  NtxCondition& c = area->condition;
  if (!info) return kRddOk;
  const auto hold = [](const Item* item, uint16_t mask) { return item && (item->type & mask) ? ItemHold(item) : nullptr; };
  c.forText = hold(info->forText, kString);
  c.forBlock = hold(info->forBlock, kBlock);
  c.evalBlock = hold(info->evalBlock, kBlock);
  c.every = info->every > 0 ? info->every : 0;
  c.descending = info->descending;
  c.active = c.forText || c.forBlock || info->all || c.evalBlock || info->next > 0 || info->record > 0 || info->rest ||
             info->descending;
  c.partial = c.active && (info->all || info->whileBlock || info->next > 0 || info->record > 0 || info->rest);
  return kRddOk;
}

Status NtxOrderCreate(WorkArea* w, const OrderCreateInfo& info) {
  NtxArea* area = AsNtx(w);
  if (!info.bagName || !*info.bagName) return RaiseBaseError("DBCMD", kSubNtxCreate, kCanDefault);
  if (const Status status = Ops(w).GoCold(w)) return status;
  NtxCondition& condition = area->condition;
  // The header keeps at most 256 characters of each text: a longer one is refused, since an
  // index that kept it cut would open with another expression than the one it was built with.
  char keyText[kNtxExpressionSize + 1] = "";
  char forText[kNtxExpressionSize + 1] = "";
  if (!HeaderText(info.keyText, keyText) || !HeaderText(condition.forText, forText))
    return CreationError(area, kSubNtxExpressionLength, kGenNtxLimit, info.bagName);
  if (!condition.partial)
    if (const Status status = NtxOrderListClear(w)) return status;

  Item* keyBlock = info.keyBlock && info.keyBlock->type == kBlock ? ItemHold(info.keyBlock) : CompileHeld(area, keyText);
  Item* forBlock = condition.forBlock ? ItemHold(condition.forBlock) : forText[0] ? CompileHeld(area, forText) : nullptr;
  if (!keyBlock || (forText[0] && !forBlock)) {
    ReleaseHeld(keyBlock);
    ReleaseHeld(forBlock);
    return CreationError(area, kSubNtxCorrupt, kGenSyntax, info.bagName);
  }

  // The key's size comes from its value on the blank record.
  Status status = Ops(w).GoTo(w, 0);
  if (status == kRddOk) status = Ops(w).EvalBlock(w, *keyBlock);
  const KeyShape shape = KeyShapeOf(*area->result);
  if (status == kRddOk && shape.size == 0) {
    status = NtxRaise(area, kSubNtxKeySize, kGenDataWidth, 0, 0, info.bagName);
    if (status == kRddOk) status = kRddFailure;
  }
  FileHandle file = kNoFile;
  if (status == kRddOk) file = DbfOpenWithRetry(w, info.bagName, ".ntx", kModeCreate, kSubNtxCreate, &status);
  if (status != kRddOk) {
    ReleaseHeld(keyBlock);
    ReleaseHeld(forBlock);
    return status;
  }
  char* name = CopyText(FileOpenSearchName());
  const NtxHeader header = NtxNewHeader(shape.size, shape.decimals, keyText, forText, info.orderName, info.unique,
                                        condition.descending, condition.partial);
  uint8_t page[kNtxPageSize];
  NtxFormatHeader(header, page);
  if (FileWriteAt(file, 0, page, kNtxPageSize) != kNtxPageSize) {
    FileClose(file);
    FileDelete(name);
    MemFree(name);
    ReleaseHeld(keyBlock);
    ReleaseHeld(forBlock);
    return kHeaderShort;
  }
  NtxOrder* order = NewOrder(area, file, header, kNtxPageSize, name, keyBlock, forBlock);
  status = Build(area, *order, &condition, true);
  if (status != kRddOk) {
    // Nothing of a failed creation stays: no order, no file.
    CloseOrder(area, order);
    FileDelete(name);
    MemFree(name);
    return status;
  }
  MemFree(name);
  const Status cleared = NtxOrderListClear(w);
  NtxConditionClear(area);
  area->orders[0] = order;
  area->orderCount = 1;
  area->controlling = 1;
  if (cleared) return cleared;
  return Ops(w).GoTop(w);
}

}  // namespace xb
