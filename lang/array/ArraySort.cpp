// ASORT: sorts a range of an array in place, ascending by the `<` operator's rules or by a
// comparison block.
//
// The sort is a stable merge sort (insertion-sorted runs, then bottom-up merges). Its loops
// are bounded by the element count alone, whatever the comparison answers, so a block that
// is inconsistent, raises errors or changes the array can neither make it loop nor make it
// read outside its buffers; at worst the order is meaningless.
//
// Without a block the comparison is native and calls nothing, and the elements are sorted
// where they are. With a block the range is first copied into two arrays of the sort's own
// (kept on the stack, so the collector sees the values while the block runs), sorted there,
// and written back over what is left of the range afterwards: a block that shrinks or
// replaces the array cannot make the sort write outside it. A block that ends the sort by
// BREAK leaves the array as it was.
#include <utility>

#include "lang/builtin/NativeArgs.h"
#include "vm/Memory.h"
#include "vm/NativeModule.h"
#include "vm/StringCompare.h"

namespace xb {

using namespace native;

namespace {

// Comparison answers: a comes before b, or not; or the sort was abandoned.
enum class Order : int8_t { Before, NotBefore, Abandoned };

constexpr uint32_t kRun = 12;  // elements sorted by insertion before the merges

// Sorts n elements of `data` with `before`, using `buffer` (n elements) for the merges. False
// when the comparison abandoned the sort; the contents of both buffers are then unspecified.
template <class T, class Before>
bool MergeSort(T* data, T* buffer, uint32_t n, Before&& before) {
  for (uint32_t lo = 0; lo < n; lo += kRun) {
    const uint32_t hi = n - lo < kRun ? n : lo + kRun;
    for (uint32_t i = lo + 1; i < hi; ++i) {
      const T moving = data[i];
      uint32_t j = i;
      for (; j > lo; --j) {
        const Order o = before(moving, data[j - 1]);
        if (o == Order::Abandoned) return false;
        if (o != Order::Before) break;
        data[j] = data[j - 1];
      }
      data[j] = moving;
    }
  }
  T* from = data;
  T* to = buffer;
  for (uint64_t width = kRun; width < n; width *= 2) {
    for (uint64_t lo = 0; lo < n; lo += 2 * width) {
      const uint32_t mid = static_cast<uint32_t>(lo + width < n ? lo + width : n);
      const uint32_t hi = static_cast<uint32_t>(lo + 2 * width < n ? lo + 2 * width : n);
      uint32_t i = static_cast<uint32_t>(lo), j = mid, k = static_cast<uint32_t>(lo);
      while (i < mid && j < hi) {
        const Order o = before(from[j], from[i]);
        if (o == Order::Abandoned) return false;
        to[k++] = o == Order::Before ? from[j++] : from[i++];
      }
      while (i < mid) to[k++] = from[i++];
      while (j < hi) to[k++] = from[j++];
    }
    std::swap(from, to);
  }
  if (from != data)
    for (uint32_t i = 0; i < n; ++i) data[i] = from[i];
  return true;
}

// Rank of a value's type in the order of values of different types.
int TypeRank(const Item& v) {
  switch (v.type) {
    case kNil: return 0;
    case kLogical: return 1;
    case kWord:
    case kInteger:
    case kDouble: return 2;
    case kDate: return 3;
    case kString:
    case kMemo: return 4;
    default: return 5;
  }
}

// a < b by the `<` operator's rules within one type (SET EXACT and the collation for
// strings); values of different types by TypeRank; values of the other types keep their order.
bool ValueBefore(const Item& a, const Item& b) {
  if (a.type == kInteger && b.type == kInteger) return a.value.integer < b.value.integer;
  const int ra = TypeRank(a), rb = TypeRank(b);
  if (ra != rb) return ra < rb;
  switch (ra) {
    case 1: return a.value.logical < b.value.logical;
    case 2: return NumberAsDouble(a) < NumberAsDouble(b);
    case 3: return a.value.integer < b.value.integer;
    case 4: return StringCompare(StringChars(a), StringLength(a), StringChars(b), StringLength(b), kCompareLt) < 0;
    default: return false;
  }
}

// A string's prefix key: the collation weights of its first eight characters (0 past its end),
// packed so that the keys' integer order is the strings' order wherever the keys differ.
// Strings compare by collation weights position by position, and a string that is a prefix of
// another comes first (the only weight of 0 is CHR(0)'s, so equal keys decide nothing).
uint64_t PrefixKey(const Item& s) {
  const auto* c = reinterpret_cast<const uint8_t*>(StringChars(s));
  const uint32_t n = StringLength(s);
  uint64_t key = 0;
  for (uint32_t i = 0; i < 8; ++i) key = key << 8 | (i < n ? CollationWeight(c[i]) : 0);
  return key;
}

struct KeyedString {
  uint64_t key;
  Item item;
};

bool AllStrings(const Item* elements, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i)
    if (!(elements[i].type & kMaskString)) return false;
  return true;
}

// Strings, the common case, sort by their keys and compare characters only on equal keys:
// the sort then reads each string once instead of at every comparison.
void SortStrings(Item* elements, uint32_t n) {
  auto* keyed = static_cast<KeyedString*>(MemAlloc(size_t(n) * 2 * sizeof(KeyedString)));
  for (uint32_t i = 0; i < n; ++i) keyed[i] = KeyedString{PrefixKey(elements[i]), elements[i]};
  MergeSort(keyed, keyed + n, n, [](const KeyedString& a, const KeyedString& b) {
    if (a.key != b.key) return a.key < b.key ? Order::Before : Order::NotBefore;
    return ValueBefore(a.item, b.item) ? Order::Before : Order::NotBefore;
  });
  for (uint32_t i = 0; i < n; ++i) elements[i] = keyed[i].item;
  MemFree(keyed);
}

void SortNatively(Item* elements, uint32_t n) {
  if (AllStrings(elements, n)) return SortStrings(elements, n);
  auto* buffer = static_cast<Item*>(MemAlloc(size_t(n) * sizeof(Item)));
  MergeSort(elements, buffer, n, [](const Item& a, const Item& b) { return ValueBefore(a, b) ? Order::Before : Order::NotBefore; });
  MemFree(buffer);
}

// Sorts with the block; false when it was abandoned.
bool SortWithBlock(const Item& array, const Item& block, const Span& span) {
  Item copies, merge;
  NewArray(copies, span.count, span.count);
  const StackKeeper keptCopies(copies);
  NewArray(merge, span.count, span.count);
  const StackKeeper keptMerge(merge);
  Item* data = ArrayItems(copies);
  for (uint32_t i = 0; i < span.count; ++i) data[i] = ArrayItems(array)[span.first + i];
  const bool done = MergeSort(data, ArrayItems(merge), span.count, [&block](const Item& a, const Item& b) {
    const Item arguments[2] = {a, b};
    if (!EvalBlock(block, arguments, 2)) return Order::Abandoned;
    const Item& answer = ReturnItem();
    return answer.type == kLogical && answer.value.logical ? Order::Before : Order::NotBefore;
  });
  if (!done) return false;
  const uint32_t length = ArrayLength(array);  // the block may have shrunk it
  for (uint32_t i = 0; i < span.count && span.first + i < length; ++i) ArrayItems(array)[span.first + i] = data[i];
  return true;
}

void ASORT() {
  Span span;
  if (!IsArrayArg(1) || !SpanArgs(2, 3, ArrayLength(Arg(1)), span) || (IsGiven(4) && !IsBlockArg(4)))
    return ArgumentError(kSubAsort);
  const StackKeeper array(Arg(1));
  if (span.count > 1) {
    if (!IsBlockArg(4)) {
      SortNatively(ArrayItems(*array) + span.first, span.count);
    } else {
      const StackKeeper block(Arg(4));
      if (!SortWithBlock(*array, *block, span)) return;
    }
  }
  RetItem(*array);
}

}  // namespace

XB_NATIVE_MODULE(ArraySort, {"ASORT", &ASORT});

}  // namespace xb
