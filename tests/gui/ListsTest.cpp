// TList growth and TStringList order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/base/List.h"
#include "tests/gui/GuiFixture.h"

namespace xb::gui::testing {
namespace {

// Exercises the pointer list and the string list directly from C++; the program started by SetUp
// is just an empty Main. Each test calls Init on a local list before using it and Cleanup at the
// end.
class ListsTest : public GuiTest {
 protected:
  void SetUp() override { Start("PROCEDURE Main\nRETURN\n"); }
};

std::vector<std::string> Strings(const TStringList& l) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < l.count; ++i) out.emplace_back(l.String(i));
  return out;
}

TEST_F(ListsTest, CapacityGrowsByTheDocumentedSteps) {
  TList list;
  list.Init(nullptr);
  std::vector<int32_t> capacities;
  for (int i = 0; i < 130; ++i) {
    // Noted just before the list grows. The steps are 4 up to 12, then 16 up to 76, then a quarter
    // rounded down: 76 + 19 = 95, 95 + 23 = 118, 118 + 29 = 147.
    if (list.count == list.capacity) capacities.push_back(list.capacity);
    list.Add(&list);
  }
  capacities.push_back(list.capacity);
  EXPECT_EQ(capacities, (std::vector<int32_t>{0, 4, 8, 12, 28, 44, 60, 76, 95, 118, 147}));
  list.Cleanup();
}

TEST_F(ListsTest, InsertDeleteExchangeAndSearch) {
  TList list;
  list.Init(nullptr);
  // Only the addresses are used; the values are never read.
  int a, b, c;
  list.Add(&a);
  list.Add(&c);
  list.Insert(1, &b);
  list.Insert(3, &a);  // at the end is allowed; a is now there twice
  EXPECT_EQ(list.count, 4);
  EXPECT_EQ(list.IndexOf(&a), 0);
  EXPECT_EQ(list.LastIndexOf(&a), 3);
  // Turns a, b, c, a into c, b, a, a, so Remove finds its first match at 2 and leaves c, b, a.
  list.Exchange(0, 2);
  EXPECT_EQ(list[0], &c);
  EXPECT_EQ(list[2], &a);
  EXPECT_EQ(list.Remove(&a), 2);
  EXPECT_EQ(list.count, 3);
  EXPECT_EQ(list.Last(), &a);
  list.Delete(0);
  EXPECT_EQ(list[0], &b);
  list.Cleanup();
}

TEST_F(ListsTest, SortingAfterUnsortedInsertionsIsCaseInsensitive) {
  TStringList l;
  l.Init(nullptr);
  l.Add("b");
  l.Add("C");
  l.Add("a");
  EXPECT_EQ(Strings(l), (std::vector<std::string>{"b", "C", "a"}));
  EXPECT_EQ(l.IndexOf("c"), -1) << "unsorted lists compare exactly";
  l.SetSorted(true);
  EXPECT_EQ(Strings(l), (std::vector<std::string>{"a", "b", "C"}));
  EXPECT_EQ(l.IndexOf("c"), 2) << "sorted lists search case-insensitively";
  l.Cleanup();
}

TEST_F(ListsTest, ASortedListInsertsBeforeTheFirstEqualString) {
  TStringList l;
  l.Init(nullptr);
  l.SetSorted(true);
  for (const char* s : {"delta", "Alpha", "charlie", "bravo", "ALPHA", "echo"}) l.Add(s);
  EXPECT_EQ(Strings(l), (std::vector<std::string>{"ALPHA", "Alpha", "bravo", "charlie", "delta", "echo"}));
  // Add returns the insertion index. The new entry moves "bravo" from 2 to 3, where Remove then
  // finds it regardless of case.
  EXPECT_EQ(l.Add("alpha"), 0);
  EXPECT_EQ(l.Remove("BRAVO"), 3);
  EXPECT_EQ(l.count, 6);
  l.Cleanup();
}

TEST_F(ListsTest, QuicksortHandlesManyEqualAndReversedKeys) {
  TStringList l;
  l.Init(nullptr);
  std::vector<std::string> expected;
  for (int i = 999; i >= 0; --i) {
    char text[16];
    // Gives 100 different keys, ten times each, in falling runs; the zero padding makes text order
    // equal number order.
    std::snprintf(text, sizeof text, "k%03d", i % 100);
    l.Add(text);
    expected.emplace_back(text);
  }
  l.SetSorted(true);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Strings(l), expected);
  l.Cleanup();
}

}  // namespace
}  // namespace xb::gui::testing
