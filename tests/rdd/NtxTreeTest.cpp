// The NTX file format and B-tree: the header and page layout byte by byte, a randomized
// model test of insertion, removal, stepping and seeking, the free list, the bulk build, and
// damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "rdd/NtxBuild.h"
#include "rdd/NtxFormat.h"
#include "tests/rdd/NtxTestSupport.h"

namespace xb::testing {
namespace {

// Tests the NTX layer without a table, from raw header and page bytes up to whole trees grown key
// by key or built in bulk. The tree tests use an NtxFile, which owns both the file and the tree,
// and compare its walk with a model or a known layout. The checker is given only the file, so
// after changes the tree's header is written back with WriteHeaderUpdate before it runs. The
// damage tests patch bytes behind the tree's back and call Reattach before using the tree again.
TEST(NtxFormatTest, PageSizesFromTheKeySize) {
  struct Case {
    uint16_t keySize, maxKeys, halfKeys;
  };
  // The maximum is even and leaves room for one item more than it counts. At key size 8 an item
  // takes 16 bytes and its slot offset 2, so 56 fit in 1024 bytes after the 2-byte count; one
  // spare leaves 55, rounded down to 54, with half of 27.
  for (const Case& c : {Case{10, 50, 25}, Case{8, 54, 27}, Case{256, 2, 1}, Case{1, 90, 45}, Case{100, 8, 4}}) {
    EXPECT_EQ(NtxMaxKeys(c.keySize), c.maxKeys) << c.keySize;
    EXPECT_EQ(NtxHalfKeys(c.keySize), c.halfKeys) << c.keySize;
  }
}

TEST(NtxFormatTest, HeaderPageIsByteExact) {
  const NtxHeader h = NtxNewHeader(10, 2, "UPPER(NAME)", "AGE > 3", "clientes", true, true, false);
  uint8_t page[kNtxPageSize];
  NtxFormatHeader(h, page);
  EXPECT_EQ(GetU16(page + 0), 0x0007);  // always 6, plus 1 for the FOR condition and descending
  EXPECT_EQ(GetU16(page + 2), 1);
  EXPECT_EQ(GetU32(page + 4), 1024u);
  EXPECT_EQ(GetU32(page + 8), 0u);
  // The key's 10 bytes plus 8 for the child page and the record number.
  EXPECT_EQ(GetU16(page + 12), 18);
  EXPECT_EQ(GetU16(page + 14), 10);
  EXPECT_EQ(GetU16(page + 16), 2);
  EXPECT_EQ(GetU16(page + 18), 50);
  EXPECT_EQ(GetU16(page + 20), 25);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(page + 22)), "UPPER(NAME)");
  EXPECT_EQ(page[278], 1);
  EXPECT_EQ(page[279], 0);
  EXPECT_EQ(page[280], 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(page + 282)), "AGE > 3");
  // The name is stored in upper case and padded with zeros. The explicit length keeps the two
  // zeros in the expected string, which would otherwise end at the first one.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(page + 538), 10), std::string("CLIENTES\0\0", 10));
  // The array starts uninitialised, so these zeros must have been written by NtxFormatHeader.
  EXPECT_TRUE(std::all_of(page + 548, page + kNtxPageSize, [](uint8_t b) { return b == 0; }));

  NtxHeader back;
  ASSERT_EQ(NtxParseHeader(page, back), NtxHeaderFault::kNone);
  EXPECT_EQ(back.keySize, 10);
  EXPECT_EQ(back.decimals, 2);
  EXPECT_TRUE(back.unique);
  EXPECT_TRUE(back.descending);
  EXPECT_STREQ(back.keyText, "UPPER(NAME)");
  EXPECT_STREQ(back.forText, "AGE > 3");
  EXPECT_STREQ(back.name, "CLIENTES");

  // A partial index sets the 1 bit even with no condition and ascending order: 6 + 1 + 8 = 15.
  EXPECT_EQ(NtxNewHeader(10, 0, "K", "", "", false, false, true).flags, 0x000F);  // partial
  EXPECT_EQ(NtxNewHeader(10, 0, "K", "", "", false, false, false).flags, 0x0006);
}

TEST(NtxFormatTest, ParsingRefusesHeadersThatDescribeNoIndex) {
  struct Case {
    const char* what;
    uint32_t offset;
    uint16_t value;
    NtxHeaderFault fault;
  };
  const Case cases[] = {
      {"no base flag", kNtxHdrFlags, 0x0001, NtxHeaderFault::kNotAnIndex},
      {"key size 0", kNtxHdrKeySize, 0, NtxHeaderFault::kGeometry},
      {"key size 300", kNtxHdrKeySize, 300, NtxHeaderFault::kGeometry},
      {"item size not key size + 8", kNtxHdrItemSize, 17, NtxHeaderFault::kGeometry},
      {"maximum not twice the half", kNtxHdrMaxKeys, 49, NtxHeaderFault::kGeometry},
      {"too many keys for a page", kNtxHdrMaxKeys, 60, NtxHeaderFault::kGeometry},
  };
  for (const Case& c : cases) {
    uint8_t page[kNtxPageSize];
    // Each case starts from a sound header with item size 18, maximum 50 and half 25, so the fault
    // comes from the patched field.
    NtxFormatHeader(NtxNewHeader(10, 0, "K", "", "", false, false, false), page);
    PutU16(page + c.offset, c.value);
    // Keeps the half in step so that each maximum fails for its own reason. 49 gets 24, and twice
    // 24 is not 49; 60 gets a matching 30, but its 61 items would need 2 + 61 * 20 = 1222 bytes,
    // more than a page.
    if (c.offset == kNtxHdrMaxKeys) PutU16(page + kNtxHdrHalfKeys, c.value / 2);
    NtxHeader h;
    EXPECT_EQ(NtxParseHeader(page, h), c.fault) << c.what;
  }
}

TEST(NtxTreeTest, NewFileIsAHeaderAndAnEmptyRoot) {
  NtxFile f(10);
  EXPECT_EQ(FileSize(f.file()), 2048u);
  uint8_t page[kNtxPageSize];
  ASSERT_EQ(FileReadAt(f.file(), 1024, page, kNtxPageSize), kNtxPageSize);
  EXPECT_EQ(GetU16(page), 0);
  // An empty page already has its slot offsets laid out, one more than the maximum of 50 because a
  // child follows the last key. The table ends at 2 + 51 * 2 = 104, where the first item starts,
  // and the last item ends at 1022.
  for (unsigned s = 0; s <= 50; ++s) EXPECT_EQ(GetU16(page + 2 + 2 * s), 104 + s * 18) << s;
  EXPECT_TRUE(f.Walk().empty());
  EXPECT_EQ(CheckFaults(f.file()), "");
}

// Random keys over a small alphabet with accented letters (equal under the collation), so
// that keys repeat and equal keys meet across pages.
std::string RandomKey(std::mt19937& random, uint16_t size) {
  static const std::string alphabet = "ABC abc\xC1\xE1\xD1\xF1NO09";
  std::string key(size, ' ');
  // One to six characters, fewer for shorter keys; the rest stays blank, so the key always has its
  // full size.
  const unsigned length = 1 + random() % std::min<unsigned>(size, 6);
  for (unsigned i = 0; i < length; ++i) key[i] = alphabet[random() % alphabet.size()];
  if (size > 6 && random() % 4 == 0) key[size - 1] = 'z';  // keys that differ only at the end
  return key;
}

// Seeks with random probes (prefixes of random keys) against the model: exact, soft and last.
void CheckSeeks(NtxFile& f, const NtxModel& model, std::mt19937& random, bool descending) {
  const uint16_t size = f.tree().KeySize();
  for (int i = 0; i < 30; ++i) {
    std::string probe = RandomKey(random, size);
    // From 0 to the full key size, both included. Only this many bytes of the probe are compared,
    // so a short probe matches all keys that begin with it.
    const uint16_t length = uint16_t(random() % (size + 1));
    const auto cmp = [&](const NtxEntry& e) { return KeyCompare(e.first.data(), probe.data(), length, descending); };
    auto lower = std::find_if(model.begin(), model.end(), [&](const NtxEntry& e) { return cmp(e) >= 0; });
    ASSERT_EQ(f.tree().Seek(Bytes(probe), length, false), NtxStatus::kOk);
    // Without a match the tree stands on the first entry after the probe, and record 0 means there
    // is none.
    EXPECT_EQ(f.tree().Record(), lower == model.end() ? 0u : lower->second) << "soft seek, length " << length;
    auto upper = std::find_if(model.begin(), model.end(), [&](const NtxEntry& e) { return cmp(e) > 0; });
    ASSERT_EQ(f.tree().Seek(Bytes(probe), length, true), NtxStatus::kOk);
    // Without a match this lands on the entry before the probe, unlike the driver's soft last
    // seek, which goes to the one after. With "A" in records 1 and 2 and "C" in 3, probing "B"
    // gives 3 above and 2 here.
    EXPECT_EQ(f.tree().Record(), upper == model.begin() ? 0u : std::prev(upper)->second) << "last, length " << length;
  }
}

struct ModelCase {
  uint16_t keySize;
  bool descending;
  int operations;
};

class NtxTreeModelTest : public ::testing::TestWithParam<ModelCase> {};

// Random insertions and removals, checked after each batch against the ordered model: the
// walk in both directions, seeks, the key count and the checker.
TEST_P(NtxTreeModelTest, MatchesAnOrderedModel) {
  const ModelCase c = GetParam();
  NtxFile f(c.keySize, c.descending);
  NtxModel model(NtxEntryLess{c.descending});
  std::vector<std::string> keyOf(1, "");  // by record number; "" when the record has no entry
  std::mt19937 random(c.keySize * 31 + c.descending);
  for (int op = 1; op <= c.operations; ++op) {
    const unsigned action = random() % 10;
    // The test for an empty model also makes the first operation an insertion; with only the
    // filler element in keyOf, the remainder below would divide by 0.
    if (action < 5 || model.empty()) {  // a new record
      // Element 0 is a filler, so the first record is 1. Numbers are not reused after a removal,
      // and keyOf only grows.
      const uint32_t record = uint32_t(keyOf.size());
      keyOf.push_back(RandomKey(random, c.keySize));
      ASSERT_EQ(f.tree().Insert(Bytes(keyOf[record]), record), NtxStatus::kOk);
      model.insert({keyOf[record], record});
    } else {
      const uint32_t record = 1 + random() % uint32_t(keyOf.size() - 1);
      if (keyOf[record].empty()) continue;
      bool found = false;
      ASSERT_EQ(f.tree().Remove(Bytes(keyOf[record]), record, found), NtxStatus::kOk);
      EXPECT_TRUE(found) << "record " << record;
      model.erase({keyOf[record], record});
      // Actions 5 to 7 put a new key under the same record after the removal above; 8 and 9 leave
      // the record without an entry.
      if (action < 8) {  // a changed key
        keyOf[record] = RandomKey(random, c.keySize);
        ASSERT_EQ(f.tree().Insert(Bytes(keyOf[record]), record), NtxStatus::kOk);
        model.insert({keyOf[record], record});
      } else {
        keyOf[record].clear();
      }
    }
    // A case needs at least 8 operations, or this divides by 0. 3000 gives a check at every 375th.
    if (op % (c.operations / 8) == 0) {
      const std::vector<NtxEntry> expected(model.begin(), model.end());
      ASSERT_EQ(f.Walk(), expected) << "after " << op << " operations";
      ASSERT_EQ(f.Walk(true), expected) << "backward, after " << op << " operations";
      CheckSeeks(f, model, random, c.descending);
      uint32_t count = 0;
      ASSERT_EQ(f.tree().CountKeys(count), NtxStatus::kOk);
      EXPECT_EQ(count, model.size());
      // The checker reads root and free list from the header in the file, so the tree's current
      // ones have to be there first.
      ASSERT_EQ(f.tree().WriteHeaderUpdate(), NtxStatus::kOk);
      ASSERT_EQ(CheckFaults(f.file()), "") << "after " << op << " operations";
    }
  }
  // The file read back from its header holds the same tree.
  ASSERT_EQ(f.tree().WriteHeaderUpdate(), NtxStatus::kOk);
  // The walk below now starts from what the file says and not from the state of the tree that made
  // the changes.
  f.Reattach();
  EXPECT_EQ(f.Walk(), std::vector<NtxEntry>(model.begin(), model.end()));
}

INSTANTIATE_TEST_SUITE_P(KeySizes, NtxTreeModelTest,
                         ::testing::Values(ModelCase{1, false, 3000}, ModelCase{10, false, 4000}, ModelCase{10, true, 3000},
                                           ModelCase{256, false, 1500}, ModelCase{256, true, 800}),
                         [](const auto& info) {
                           // Two cases can share a key size, and test names must be unique, hence
                           // the suffix.
                           return "Key" + std::to_string(info.param.keySize) + (info.param.descending ? "Descending" : "");
                         });

TEST(NtxTreeTest, EmptiedLeafGoesToTheFreeListAndIsReused) {
  NtxFile f(10);
  char key[11];
  for (uint32_t r = 1; r <= 200; ++r) {  // ascending keys: full left pages, splits at the right
    // Ten characters and the terminator fill the buffer exactly. The zero padding makes text order
    // the same as number order.
    std::snprintf(key, sizeof key, "K%09u", r);
    // Bytes(key) points into a temporary string that is gone after this statement, so the pointer
    // must not be stored.
    ASSERT_EQ(f.tree().Insert(Bytes(key), r), NtxStatus::kOk);
  }
  const uint64_t size = FileSize(f.file());
  EXPECT_EQ(f.tree().Header().freeList, 0u);
  // The first leaf holds the first 25 keys; removing them frees it.
  bool found;
  for (uint32_t r = 1; r <= 25; ++r) {
    std::snprintf(key, sizeof key, "K%09u", r);
    ASSERT_EQ(f.tree().Remove(Bytes(key), r, found), NtxStatus::kOk);
    ASSERT_TRUE(found);
  }
  const uint32_t freed = f.tree().Header().freeList;
  EXPECT_NE(freed, 0u);
  ASSERT_EQ(f.tree().WriteHeaderUpdate(), NtxStatus::kOk);
  NtxCheckResult result;
  EXPECT_EQ(CheckFaults(f.file(), &result), "");
  // Exactly one page is free, which the insertions below count on when they expect an empty list
  // again.
  EXPECT_EQ(result.freePages, 1u);
  // Enough new keys to split again: the freed page is taken before the file grows.
  for (uint32_t r = 201; r <= 230; ++r) {
    std::snprintf(key, sizeof key, "K%09u", r);
    ASSERT_EQ(f.tree().Insert(Bytes(key), r), NtxStatus::kOk);
  }
  // Each split leaves 25 keys behind and sends one up, so the last leaf began at 157 and held 44
  // keys at 200. Key 207 splits it and the next split would come at 233, past the last insertion,
  // so just one page is needed.
  EXPECT_EQ(f.tree().Header().freeList, 0u);
  EXPECT_EQ(FileSize(f.file()), size);
  ASSERT_EQ(f.tree().WriteHeaderUpdate(), NtxStatus::kOk);
  EXPECT_EQ(CheckFaults(f.file()), "");
}

// Builds the tree of `entries` in bulk; answers the walk.
std::vector<NtxEntry> BulkBuild(NtxFile& f, const std::vector<NtxEntry>& entries) {
  NtxBuilder builder;
  EXPECT_TRUE(builder.Start(f.header()));
  // The entries may come in any order; the callers expect the builder to sort them by key and then
  // by record.
  for (const NtxEntry& e : entries) EXPECT_TRUE(builder.Add(Bytes(e.first), e.second));
  uint32_t root = 0;
  uint64_t size = 0;
  EXPECT_EQ(builder.Finish(f.file(), root, size), NtxStatus::kOk);
  EXPECT_EQ(size, FileSize(f.file()));
  // The tree still knows the empty root it was created with, so it must be told the new root and
  // size before the header is written or the tree is walked.
  f.tree().Rebuilt(root, size);
  EXPECT_EQ(f.tree().WriteHeaderUpdate(), NtxStatus::kOk);
  return f.Walk();
}

TEST(NtxBuildTest, BuildsEveryShapeOfTree) {
  struct Case {
    uint16_t keySize;
    bool descending, unique;
    uint32_t count;
  };
  // Counts around full pages and full levels (50 keys a page at key size 10, 2 at 256).
  const Case cases[] = {
      {10, false, false, 0},    {10, false, false, 1},   {10, false, false, 50},  {10, false, false, 51},
      {10, false, false, 101},  {10, false, false, 2601}, {10, true, false, 777},  {10, false, true, 3000},
      {1, true, true, 500},     {256, false, false, 2},  {256, false, false, 3},   {256, false, false, 80},
      {256, true, true, 200},
  };
  // Two full leaves and the key between them make 101. A full tree of two levels holds 51 * 50 +
  // 50 = 2600, so 2601 needs a third. With 51 keys of size 10, or 3 of size 256, the input ends
  // just after a key has gone up.
  for (const Case& c : cases) {
    NtxFile f(c.keySize, c.descending, c.unique);
    std::mt19937 random(c.count + c.keySize);
    std::vector<NtxEntry> entries;
    for (uint32_t r = 1; r <= c.count; ++r) entries.push_back({RandomKey(random, c.keySize), r});
    // Takes the entries out of record order, so equal keys come out by record only if the builder
    // orders them.
    std::shuffle(entries.begin(), entries.end(), random);
    NtxModel model(NtxEntryLess{c.descending});
    model.insert(entries.begin(), entries.end());
    std::vector<NtxEntry> expected;
    for (const NtxEntry& e : model)  // unique: the first (lowest record) of each key
      if (!c.unique || expected.empty() || KeyCompare(expected.back().first.data(), e.first.data(), c.keySize, false) != 0)
        expected.push_back(e);
    const std::string what = std::to_string(c.keySize) + "/" + std::to_string(c.count);
    EXPECT_EQ(BulkBuild(f, entries), expected) << what;
    EXPECT_EQ(CheckFaults(f.file()), "") << what;
    // The built tree takes further insertions like any other.
    if (!c.unique && c.count > 0) {
      // Unique cases are left out because the model would keep a repeated key. At count 50 the
      // only page is full, so this insertion has to split the root.
      const std::string key = RandomKey(random, c.keySize);
      ASSERT_EQ(f.tree().Insert(Bytes(key), c.count + 1), NtxStatus::kOk);
      model.insert({key, c.count + 1});
      EXPECT_EQ(f.Walk(), std::vector<NtxEntry>(model.begin(), model.end())) << what;
    }
  }
}

TEST(NtxBuildTest, FillsLeavesToTheMaximumInFileOrder) {
  NtxFile f(10);
  std::vector<NtxEntry> entries;
  char key[11];
  for (uint32_t r = 1; r <= 101; ++r) {
    std::snprintf(key, sizeof key, "K%09u", r);
    entries.push_back({key, r});
  }
  BulkBuild(f, entries);
  // Keys 1-50 fill the first leaf, key 51 goes up, keys 52-101 fill the second leaf; the
  // root above them is written last.
  uint8_t page[kNtxPageSize];
  ASSERT_EQ(FileReadAt(f.file(), 1024, page, kNtxPageSize), kNtxPageSize);
  EXPECT_EQ(GetU16(page), 50);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(NtxPage{page}.Key(0)), 10), "K000000001");
  ASSERT_EQ(FileReadAt(f.file(), 2048, page, kNtxPageSize), kNtxPageSize);
  EXPECT_EQ(GetU16(page), 50);
  EXPECT_EQ(NtxPage{page}.Record(0), 52u);
  EXPECT_EQ(f.tree().Header().root, 3072u);
  ASSERT_EQ(FileReadAt(f.file(), 3072, page, kNtxPageSize), kNtxPageSize);
  const NtxPage root{page};
  ASSERT_EQ(root.Count(), 1);
  EXPECT_EQ(root.Record(0), 51u);
  // Child(i) leads to the keys before key i and Child(Count()) to those after the last key, so a
  // root with one key has two children.
  EXPECT_EQ(root.Child(0), 1024u);
  EXPECT_EQ(root.Child(1), 2048u);
  EXPECT_EQ(FileSize(f.file()), 4096u);
}

// ---- damaged files --------------------------------------------------------------------------

// A tree of two levels (root over leaves) to damage.
void BuildTwoLevels(NtxFile& f) {
  char key[11];
  // Splits at keys 51, 77 and 103 leave a root with three keys over four leaves. K000000001 lies
  // under the root's first child, which the damage cases rely on.
  for (uint32_t r = 1; r <= 120; ++r) {
    std::snprintf(key, sizeof key, "K%09u", r);
    ASSERT_EQ(f.tree().Insert(Bytes(key), r), NtxStatus::kOk);
  }
  ASSERT_EQ(f.tree().WriteHeaderUpdate(), NtxStatus::kOk);
}

// Writes straight to the file without telling the tree, so call Reattach before the tree is used
// again. The checker needs no such call.
void PatchU16(NtxFile& f, uint32_t offset, uint16_t value) {
  uint8_t b[2];
  PutU16(b, value);
  ASSERT_EQ(FileWriteAt(f.file(), offset, b, 2), 2);
}
void PatchU32(NtxFile& f, uint32_t offset, uint32_t value) {
  uint8_t b[4];
  PutU32(b, value);
  ASSERT_EQ(FileWriteAt(f.file(), offset, b, 4), 4);
}

TEST(NtxDamageTest, EveryMovementStopsAtDamageWithoutLooping) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below can capture nothing and get the root's offset
    // and the position of its first child field as arguments.
    void (*damage)(NtxFile& f, uint32_t root, uint32_t rootChild0Field);
    const char* fault;  // part of the checker's text
    bool rootDamaged;   // else only the first child: the way to the last key is sound
  };
  const Case cases[] = {
      {"a page pointing to itself", [](NtxFile& f, uint32_t root, uint32_t field) { PatchU32(f, field, root); }, "reached a second time", false},
      {"a child past the end", [](NtxFile& f, uint32_t, uint32_t field) { PatchU32(f, field, 1 << 20); }, "is not a page", false},
      {"a child off a page boundary", [](NtxFile& f, uint32_t, uint32_t field) { PatchU32(f, field, 1500); }, "is not a page", false},
      {"a key count above the maximum", [](NtxFile& f, uint32_t root, uint32_t) { PatchU16(f, root, 51); }, "more than the maximum", true},
      {"a slot offset outside the page", [](NtxFile& f, uint32_t root, uint32_t) { PatchU16(f, root + 2, 1020); }, "outside the item slots", true},
      {"a root outside the file", [](NtxFile& f, uint32_t, uint32_t) { PatchU32(f, kNtxHdrRoot, 999 * 1024); }, "is not a page", true},
  };
  // Each case breaks one field of a sound file. 1500 lies between the page starts 1024 and 2048,
  // 51 is one above the maximum, and an item at 1020 would need 18 bytes where 4 remain.
  for (const Case& c : cases) {
    NtxFile f(10);
    BuildTwoLevels(f);
    const uint32_t root = f.tree().Header().root;
    uint8_t page[kNtxPageSize];
    ASSERT_EQ(FileReadAt(f.file(), root, page, kNtxPageSize), kNtxPageSize);
    // The two bytes at page + 2 give the first item's offset within the page, so the sum is the
    // file position of the root's Child(0).
    c.damage(f, root, root + GetU16(page + 2) + kNtxItemChild);
    f.Reattach();
    EXPECT_NE(CheckFaults(f.file()).find(c.fault), std::string::npos) << c.what << ": " << CheckFaults(f.file());
    const std::string probe = "K000000001";
    bool found;
    // The probe is the smallest key, so all four calls go down through the first child and meet
    // the damage. A braced list runs them from left to right, before the loop body checks any
    // result.
    for (NtxStatus st : {f.tree().First(), f.tree().Seek(Bytes(probe), 10, false), f.tree().Insert(Bytes(probe), 999),
                         f.tree().Remove(Bytes(probe), 1, found)})
      EXPECT_EQ(st, NtxStatus::kCorrupt) << c.what << ": " << StatusName(st);
    // Last goes down the other side of the root, so damage to the first child alone must not stop
    // it, even after the failed insertion and removal.
    EXPECT_EQ(f.tree().Last(), c.rootDamaged ? NtxStatus::kCorrupt : NtxStatus::kOk) << c.what;
  }
}

TEST(NtxDamageTest, FreeListFaultsAreNamed) {
  {
    NtxFile f(10);
    BuildTwoLevels(f);
    PatchU32(f, kNtxHdrFree, f.tree().Header().root);  // a page of the tree on the free list
    EXPECT_NE(CheckFaults(f.file()).find("is in the tree"), std::string::npos);
  }
  // A free page whose next free page is itself: the checker names it, and a split that
  // would take it stops instead of taking it twice.
  NtxFile f(10);
  BuildTwoLevels(f);
  char key[11];
  bool found;
  for (uint32_t r = 1; r <= 25; ++r) {
    std::snprintf(key, sizeof key, "K%09u", r);
    ASSERT_EQ(f.tree().Remove(Bytes(key), r, found), NtxStatus::kOk);
  }
  ASSERT_EQ(f.tree().WriteHeaderUpdate(), NtxStatus::kOk);
  const uint32_t freed = f.tree().Header().freeList;
  // Must stop the test here: with no freed page, the patch below would fall on the header page at
  // offset 0.
  ASSERT_NE(freed, 0u);
  uint8_t page[kNtxPageSize];
  ASSERT_EQ(FileReadAt(f.file(), freed, page, kNtxPageSize), kNtxPageSize);
  // A free page keeps the offset of the next free page in the child field of its first item.
  PatchU32(f, freed + GetU16(page + 2) + kNtxItemChild, freed);
  f.Reattach();
  EXPECT_NE(CheckFaults(f.file()).find("meets page"), std::string::npos) << CheckFaults(f.file());
  NtxStatus st = NtxStatus::kOk;
  // "A" sorts before "K", so the new keys all go to the first leaf. A leaf takes at most 50, so 60
  // insertions are sure to need a split, and the loop ends at the first failure to keep its
  // status.
  for (uint32_t r = 1; r <= 60 && st == NtxStatus::kOk; ++r) {
    std::snprintf(key, sizeof key, "A%09u", r);
    st = f.tree().Insert(Bytes(key), r);
  }
  EXPECT_EQ(st, NtxStatus::kCorrupt);
}

}  // namespace
}  // namespace xb::testing
