// Base behaviours of movement, scopes, filters, locate and blocks: Skip, SkipFilter, DbEval,
// Trans, TransRec, EvalBlock, Compile and the filter and locate slots.
#include <cstring>

#include "lang/macro/KeyExpression.h"
#include "lang/error/Listeners.h"
#include "rdd/Base.h"
#include "rdd/WorkAreas.h"
#include "vm/Calls.h"
#include "vm/HeapBox.h"
#include "vm/Hooks.h"
#include "vm/Memory.h"
#include "vm/Native.h"
#include "vm/SetState.h"
#include "vm/Stack.h"

namespace xb {
namespace {

// ---- movement -----------------------------------------------------------------------------

Status Skip(WorkArea* area, int32_t count) {
  // A skip of 0 goes to SkipRaw alone: no filter is applied and the top and bottom marks stay as
  // they are.
  if (count == 0) return Ops(area).SkipRaw(area, 0);
  // SkipFilter reads these marks to tell a search from the top or bottom from an ordinary skip, so
  // they must be cleared before it runs.
  area->top = area->bottom = 0;
  const int32_t direction = count < 0 ? -1 : 1;
  // Negating in unsigned arithmetic keeps the most negative count valid: -2147483648 becomes
  // 2147483648 steps, where a signed negation would overflow.
  const uint32_t steps = count < 0 ? 0u - static_cast<uint32_t>(count) : static_cast<uint32_t>(count);
  Status status = kRddOk;
  for (uint32_t done = 0; done < steps;) {
    status = Ops(area).SkipRaw(area, direction);
    // SkipFilter moves on past hidden records, so one step counts one visible record however many
    // raw records it crosses.
    if (status == kRddOk) status = Ops(area).SkipFilter(area, direction);
    ++done;
    if (status != kRddOk || area->bof || area->eof) break;
  }
  if (direction < 0) area->eof = 0;
  else area->bof = 0;
  return status;
}

// Whether the current record is hidden by the filter or by SET DELETED.
Status Hidden(WorkArea* area, bool* hidden) {
  *hidden = false;
  // Only a logical false hides the record; a filter that yields another type leaves it visible.
  // The deletion flag is consulted only for records the filter let through.
  if (area->filterBlock) {
    const uint16_t previous = SelectArea(area->area);
    const uint16_t status = EvalBlock0(*area->filterBlock);
    SelectArea(previous);
    if (status != 0) return status;
    const Item& value = ReturnItem();
    *hidden = value.type == kLogical && value.value.logical == 0;
  }
  if (!*hidden && Settings.deleted) {
    bool deleted = false;
    if (const Status status = Ops(area).Deleted(area, &deleted)) return status;
    *hidden = deleted;
  }
  return kRddOk;
}

// Starts on the current record and moves on in the given direction until a record is visible or an
// end is reached. A visible record is left where it is.
Status SkipFilter(WorkArea* area, int32_t direction) {
  Status status = kRddOk;
  while (!area->bof && !area->eof) {
    bool hidden = false;
    status = Hidden(area, &hidden);
    if (status != kRddOk || !hidden) break;
    status = Ops(area).SkipRaw(area, direction);
    if (status != kRddOk) break;
  }
  if (status != kRddOk) return status;
  if (area->top && area->eof) {
    area->bof = 1;  // nothing is visible
  } else if (area->bottom && area->bof) {
    area->eof = 1;
  } else if (area->bof && direction < 0) {
    // Running off the start while going backwards settles on the first visible record through
    // GoTop. The flags are set afterwards because GoTop moves the area itself, and the caller must
    // still learn that the start was hit.
    status = Ops(area).GoTop(area);
    area->bof = 1;
    area->eof = 0;
  }
  return status;
}

// ---- blocks ---------------------------------------------------------------------------------

Status EvalBlock(WorkArea* area, const Item& block) {
  const uint16_t previous = SelectArea(area->area);
  const uint16_t status = EvalBlock0(block);
  SelectArea(previous);
  if (status != 0) {
    // Clearing the result on failure keeps a caller from taking the previous block's value for
    // this one.
    SetNil(*area->result);
    return status;
  }
  Item value = ReturnItem();
  if (IsNumeric(value) && Width(value) == 0) NumberNormalize(value);
  *area->result = value;
  return kRddOk;
}

// A text of any length: the macro compiler takes it whole and rejects only what does not
// compile (its token limit included), and a rejected text answers failure like any other,
// so that a program building a long key, filter or relation can handle it.
Status Compile(WorkArea* area, const char* text) {
  // Answers in the area's result the block itself, not its value: evaluating the compiled literal
  // only builds the block, which EvalBlock can run later. Hence the check for the block type after
  // the evaluation.
  if (!text) InternalError(1254);
  if (!KeyExpressions) InternalError(3314);
  // The text as a code-block literal {||text}; on the stack for the usual short texts.
  const size_t length = std::strlen(text);
  char inlineSource[256 + 5];
  // Texts of up to 256 characters fit the stack buffer. NAME becomes {||NAME}, 8 characters, which
  // is the length + 4 given to the compiler.
  char* source = length + 5 <= sizeof inlineSource ? inlineSource : static_cast<char*>(MemAlloc(length + 5));
  std::memcpy(source, "{||", 3);
  std::memcpy(source + 3, text, length);
  source[3 + length] = '}';
  KeyExpression compiled;
  const bool compiles = KeyExpressions->compile(source, length + 4, compiled);
  if (source != inlineSource) MemFree(source);
  if (!compiles) {
    SetNil(*area->result);
    return kRddFailure;
  }
  const uint16_t status = KeyExpressions->evaluate(compiled);
  // Released before the status is checked, so failure and success both give the compiled form
  // back.
  KeyExpressions->release(compiled);
  if (status != 0 || ReturnItem().type != kBlock) {
    SetNil(*area->result);
    return kRddFailure;
  }
  *area->result = ReturnItem();
  return kRddOk;
}

// ---- filters and locate --------------------------------------------------------------------------

void ReleaseHeld(Item*& slot) {
  ItemRelease(slot);
  // A null slot means no block or text is set, so Hidden and a second clear do not touch a
  // released item.
  slot = nullptr;
}

// The whole text, however long: a program saves it and sets the filter again from it.
Status FilterText(WorkArea* area, Item* out) {
  if (area->filterText && IsString(*area->filterText)) *out = *area->filterText;
  else NewEmptyString(*out);
  return kRddOk;
}

Status SetFilter(WorkArea* area, const Item* block, const Item* text) {
  // Clearing first gives up the old block and text together, so a filter set without a text does
  // not keep the text of the one before.
  Ops(area).ClearFilter(area);
  if (block) area->filterBlock = ItemHold(block);
  if (text) area->filterText = ItemHold(text);
  return kRddOk;
}

Status SetLocate(WorkArea* area, const Item* const* items) {
  Ops(area).ClearLocate(area);
  for (int i = 0; i < kLocateItems; ++i)
    if (items[i]) area->locate[i] = ItemHold(items[i]);
  return kRddOk;
}

// ---- scopes ---------------------------------------------------------------------------------

Status RunAction(WorkArea* area, void* context) {
  return Ops(area).EvalBlock(area, *static_cast<const Item*>(context));
}

Status DbEval(WorkArea* area, const EvalScope& scope) {
  if (!scope.action) return kRddOk;
  // The const_cast only fits the block into the untyped context; RunAction turns it back into a
  // const Item.
  return ScopeLoop(area, scope, &RunAction, const_cast<Item*>(scope.action));
}

Status RunTransRec(WorkArea* area, void* context) {
  return Ops(area).TransRec(area, *static_cast<TransferInfo*>(context));
}

Status Trans(WorkArea* area, TransferInfo& transfer) { return ScopeLoop(area, transfer.scope, &RunTransRec, &transfer); }

Status TransRec(WorkArea* area, TransferInfo& transfer) {
  WorkArea* to = transfer.destination;
  // The new record must exist before the field loop, which writes into the destination's current
  // record. A failed append leaves before anything is held.
  if (const Status status = Ops(to).Append(to, true)) return status;
  Item* value = ItemHold(nullptr);  // a field value may be a string: keep it reachable
  Status status = kRddOk;
  for (uint16_t i = 0; i < transfer.fieldCount && status == kRddOk; ++i) {
    status = FieldGetValue(area, transfer.fields[i].source, *value);
    if (status == kRddOk) status = FieldPutValue(to, transfer.fields[i].destination, *value);
  }
  // Both outcomes of the field loop pass here, so the held value is released before an error is
  // returned.
  ItemRelease(value);
  if (status != kRddOk) return status;
  bool deleted = false;
  if (const Status s = Ops(area).Deleted(area, &deleted)) return s;
  // The deletion mark is not a field, so it is carried over separately once the fields are copied.
  return deleted ? Ops(to).DeleteRec(to) : kRddOk;
}

}  // namespace

// A block that yields something other than a logical counts as false without being an error; a
// failed evaluation comes back as the status. The area's result is overwritten by each test.
Status ScopeTest(WorkArea* area, const Item& block, bool* holds) {
  const Status status = Ops(area).EvalBlock(area, block);
  *holds = status == kRddOk && area->result->type == kLogical && area->result->value.logical != 0;
  return status;
}

// The first scope present wins: a record, then a count, then while or rest, and otherwise the
// whole table from GoTop. The while test ends the loop at the first record that fails it, whereas
// the for test only passes over the action, and such a record still uses up the count.
Status ScopeLoop(WorkArea* area, const EvalScope& scope, ScopeAction action, void* context) {
  int64_t remaining = -1;  // records still to process; -1 = no limit
  Status status = kRddOk;
  if (scope.record && IsNumeric(*scope.record)) {
    status = Ops(area).GoToId(area, *scope.record);
    remaining = 1;
  } else if (scope.next && IsNumeric(*scope.next)) {
    const int32_t n = NumberAsInt(*scope.next);
    // A count of zero or less gives 0, so the loop below is not entered and the area does not
    // move.
    remaining = n > 0 ? n : 0;
  } else if (scope.whileBlock || (scope.rest && scope.rest->type == kLogical && scope.rest->value.logical)) {
    // from the current record
  } else {
    status = Ops(area).GoTop(area);
  }
  while (status == kRddOk && remaining != 0) {
    bool eof = false;
    if ((status = Ops(area).Eof(area, &eof)) != kRddOk || eof) break;
    if (scope.whileBlock) {
      bool holds = false;
      if ((status = ScopeTest(area, *scope.whileBlock, &holds)) != kRddOk || !holds) break;
    }
    bool selected = true;
    if (scope.forBlock && (status = ScopeTest(area, *scope.forBlock, &selected)) != kRddOk) break;
    if (selected && (status = action(area, context)) != kRddOk) break;
    // Leaving before the skip keeps the area on the last record processed: a count of 3 from
    // record 5, with no filter or order, handles 5, 6 and 7 and stays on 7.
    if (remaining > 0 && --remaining == 0) break;
    Poll();
    status = Ops(area).Skip(area, 1);
  }
  return status;
}

Status BaseClearFilter(WorkArea* area) {
  ReleaseHeld(area->filterBlock);
  ReleaseHeld(area->filterText);
  return kRddOk;
}

Status BaseClearLocate(WorkArea* area) {
  for (Item*& slot : area->locate) ReleaseHeld(slot);
  return kRddOk;
}

// The functions above call one another through the area's table, so a driver that replaces Skip or
// EvalBlock also changes what ScopeLoop does.
void BaseFillScopeSlots(DriverTable& t) {
  t.Skip = &Skip;
  t.SkipFilter = &SkipFilter;
  t.DbEval = &DbEval;
  t.Trans = &Trans;
  t.TransRec = &TransRec;
  t.ClearFilter = &BaseClearFilter;
  t.ClearLocate = &BaseClearLocate;
  t.FilterText = &FilterText;
  t.SetFilter = &SetFilter;
  t.SetLocate = &SetLocate;
  t.Compile = &Compile;
  t.EvalBlock = &EvalBlock;
}

}  // namespace xb
