// The record sorter against a plain reference sort: every key kind, several keys, descending
// keys, duplicates, early stops and items larger than a staging buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "rdd/RecordSorter.h"
#include "vm/StringCompare.h"

namespace xb::testing {
namespace {

using Item = std::vector<uint8_t>;

// Compares two items key by key the way the sorter documents it.
int CompareByKeys(const Item& a, const Item& b, const std::vector<SortKey>& keys) {
  for (const SortKey& k : keys) {
    int c;
    // Raw memcpy reads the integer at whatever offset the key names, so the bytes need no
    // alignment. The comparison avoids x - y, which could overflow for values far apart.
    if (k.flags & kSortSigned32) {
      int32_t x, y;
      std::memcpy(&x, a.data() + k.offset, 4);
      std::memcpy(&y, b.data() + k.offset, 4);
      c = x < y ? -1 : x > y;
    } else if (k.flags & kSortRawBytes) {
      c = std::memcmp(a.data() + k.offset, b.data() + k.offset, k.length);
      // memcmp promises only the sign of its answer, so it is brought to -1, 0 or 1 before the
      // descending flag may negate it.
      c = c < 0 ? -1 : c > 0;
    } else {
      c = CollateCompare(reinterpret_cast<const char*>(a.data()) + k.offset,
                         reinterpret_cast<const char*>(b.data()) + k.offset, k.length);
    }
    if (k.flags & kSortDescending) c = -c;
    // The first key that differs decides; later keys are reached only on a tie, and items equal on
    // every key fall through to 0.
    if (c != 0) return c;
  }
  return 0;
}

// The expected walk: a stable sort, then only the first of each run of equal items.
std::vector<Item> Reference(std::vector<Item> items, const std::vector<SortKey>& keys) {
  // Stability matters here: items with equal keys stay in the order they were given, so the first
  // of a run is the one added earliest.
  std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) { return CompareByKeys(a, b, keys) < 0; });
  std::vector<Item> out;
  // Equal items are neighbours after the sort, so comparing with the last kept item is enough to
  // drop every repeat.
  for (const Item& it : items)
    if (out.empty() || CompareByKeys(out.back(), it, keys) != 0) out.push_back(it);
  return out;
}

// Output callback for Finish. The item arrives as a bare pointer without a length, so the context
// pairs the destination vector with the item size. The answer 0 lets the walk go on.
int Collect(const void* item, void* context) {
  auto& c = *static_cast<std::pair<std::vector<Item>*, uint32_t>*>(context);
  const auto* p = static_cast<const uint8_t*>(item);
  c.first->emplace_back(p, p + c.second);
  return 0;
}

std::vector<Item> Sorted(const std::vector<Item>& items, const std::vector<SortKey>& keys, uint32_t itemSize) {
  RecordSorter sorter;
  EXPECT_TRUE(sorter.Start(itemSize, keys.data(), static_cast<unsigned>(keys.size())));
  for (const Item& it : items) EXPECT_TRUE(sorter.Add(it.data()));
  // Count includes duplicates: equal items are all accepted by Add and drop out only in the walk
  // of Finish.
  EXPECT_EQ(sorter.Count(), items.size());
  std::vector<Item> out;
  std::pair<std::vector<Item>*, uint32_t> context{&out, itemSize};
  EXPECT_EQ(sorter.Finish(Collect, &context), 0);
  return out;
}

// Random items of `size` bytes drawn from a small alphabet (so that keys repeat and the
// collation's equal weights, "A" and its accented forms, meet) with random 32-bit numbers.
std::vector<Item> RandomItems(size_t count, uint32_t size, uint32_t seed) {
  // A fixed seed makes mt19937 give the same sequence in each run, so a failing case can be
  // repeated.
  std::mt19937 random(seed);
  const std::string alphabet = "AaBb \xC1\xE1\xD1\xF1NnOo09-";
  std::vector<Item> items(count, Item(size));
  for (Item& it : items)
    for (uint32_t i = 0; i < size; ++i) it[i] = static_cast<uint8_t>(alphabet[random() % alphabet.size()]);
  for (Item& it : items)
    if (size >= 8 && random() % 2) {
      // The base value lies in -3..3, and about one in three moves down by 1073741824, so small
      // numbers of both signs meet very negative ones. It lands at offset 4, where the signed keys
      // of the cases look.
      const int32_t v = static_cast<int32_t>(random() % 7) - 3 + (random() % 3 == 0 ? INT32_MIN / 2 : 0);
      std::memcpy(it.data() + 4, &v, 4);
    }
  return items;
}

TEST(RecordSorterTest, OrdersLikeTheReferenceForEveryKeyKind) {
  struct Case {
    const char* what;
    uint32_t itemSize;
    std::vector<SortKey> keys;
  };
  // Each key reads {offset, length, flags}, with flags 0 meaning a collating comparison.
  const std::vector<Case> cases = {
      {"collating", 6, {{0, 3, 0}}},
      {"raw bytes", 6, {{0, 3, kSortRawBytes}}},
      {"signed integers", 12, {{4, 4, kSortSigned32}}},
      {"descending collating, then ascending integer", 12, {{0, 2, kSortDescending}, {4, 4, kSortSigned32}}},
      {"descending integer, then raw", 12, {{4, 4, kSortSigned32 | kSortDescending}, {8, 4, kSortRawBytes}}},
      {"long key past the prefix", 40, {{0, 40, 0}}},
      {"key in the middle", 40, {{9, 20, kSortRawBytes | kSortDescending}}},
  };
  uint32_t seed = 1;
  for (const Case& c : cases) {
    // The alphabet has 16 characters, so a three-byte key has 4096 possible values and 5000 items
    // must contain repeats. Counts 0 and 1 cover the walks with nothing to compare.
    for (size_t count : {0u, 1u, 7u, 5000u}) {
      const auto items = RandomItems(count, c.itemSize, seed++);
      EXPECT_EQ(Sorted(items, c.keys, c.itemSize), Reference(items, c.keys)) << c.what << ", " << count << " items";
    }
  }
}

TEST(RecordSorterTest, KeepsTheFirstOfEqualItems) {
  // Equal on the key (the accented capital weighs as "A"), different elsewhere.
  const std::vector<Item> items = {{'B', '1'}, {'A', '2'}, {0xC1, '3'}, {'B', '4'}, {'A', '5'}};
  // The key covers only byte 0, so the second byte shows which item survived: 2, 3 and 5 tie as
  // "A", 1 and 4 tie as "B", and the earliest of each stays.
  const std::vector<SortKey> keys = {{0, 1, 0}};
  EXPECT_EQ(Sorted(items, keys, 2), (std::vector<Item>{{'A', '2'}, {'B', '1'}}));
}

TEST(RecordSorterTest, SpanishCollationPlacesEnye) {
  const std::vector<Item> items = {{'c', 'a', 'o', 'a'}, {'c', 'a', 0xF1, 'a'}, {'c', 'a', 'n', 'a'}};
  // Plain byte order would put 0xF1 after "o" (0x6F); the collation places it between "n" and "o".
  EXPECT_EQ(Sorted(items, {{0, 4, 0}}, 4),
            (std::vector<Item>{{'c', 'a', 'n', 'a'}, {'c', 'a', 0xF1, 'a'}, {'c', 'a', 'o', 'a'}}));
}

TEST(RecordSorterTest, OutputAnswerEndsTheWalk) {
  RecordSorter sorter;
  const SortKey key{0, 1, kSortRawBytes};
  ASSERT_TRUE(sorter.Start(1, &key, 1));
  // The loop variable is gone after each turn, so the walk can give the right letters only if Add
  // copies the item.
  for (uint8_t c : {'d', 'a', 'c', 'b'}) sorter.Add(&c);
  std::string seen;
  auto stopAtC = [](const void* item, void* context) -> int {
    auto& s = *static_cast<std::string*>(context);
    s += *static_cast<const char*>(item);
    return s.back() == 'c' ? 7 : 0;
  };
  // The nonzero answer of the callback stops the walk and becomes the result of Finish, so "d" is
  // never handed out.
  EXPECT_EQ(sorter.Finish(stopAtC, &seen), 7);
  EXPECT_EQ(seen, "abc");
  // Finished sorters are empty and refuse items until started again.
  EXPECT_EQ(sorter.Count(), 0u);
  uint8_t c = 'x';
  EXPECT_FALSE(sorter.Add(&c));
}

TEST(RecordSorterTest, RefusesSetupsItCannotSort) {
  struct Case {
    const char* what;
    uint32_t itemSize;
    std::vector<SortKey> keys;
  };
  // Each case breaks one rule. The key past the item, for example, would end at 4 + 5 = 9 in an
  // item of 8 bytes.
  const std::vector<Case> cases = {
      {"no keys", 8, {}},
      {"empty item", 0, {{0, 1, 0}}},
      {"key past the item", 8, {{4, 5, 0}}},
      {"empty key", 8, {{0, 0, 0}}},
      {"integer key of 2 bytes", 8, {{0, 2, kSortSigned32}}},
      {"too many keys", 64, std::vector<SortKey>(kMaxSortKeys + 1, SortKey{0, 1, 0})},
  };
  for (const Case& c : cases) {
    RecordSorter sorter;
    EXPECT_FALSE(sorter.Start(c.itemSize, c.keys.data(), static_cast<unsigned>(c.keys.size()))) << c.what;
  }
}

TEST(RecordSorterTest, SortsItemsLargerThanAStagingBuffer) {
  const uint32_t size = kSorterBufferSize + 100;
  std::vector<Item> items;
  for (uint8_t c : {'z', 'b', 'm', 'b'}) {
    items.emplace_back(size, c);
    // The mark is the position counted from 1, so the two "b" carry 2 and 4. Being the last byte,
    // it also shows that the far end of a large item arrives intact.
    items.back()[size - 1] = static_cast<uint8_t>(items.size());  // tells the two "b" apart
  }
  const auto out = Sorted(items, {{0, 1, 0}}, size);
  // Four items leave three: the second "b" equals the first on the one-byte key, although the
  // items differ at the end.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], items[1]);
  EXPECT_EQ(out[1], items[2]);
  EXPECT_EQ(out[2], items[0]);
}

}  // namespace
}  // namespace xb::testing
