// Rectangle-set regions and the handle table.
#include <gtest/gtest.h>

#include "win/HandleTable.h"
#include "win/Rect.h"
#include "win/Region.h"

namespace {
using namespace win;

// Checks region arithmetic by area and overlap, so the tests don't depend on how a region is cut
// into pieces, and checks that handles stop working once removed. The sum from area equals the
// covered surface only while no pieces overlap, which is why disjoint is checked beside it.
long area(const Region& r) {
  long a = 0;
  for (const RECT& x : r.rects()) a += static_cast<long>(RectWidth(x)) * RectHeight(x);
  return a;
}

bool disjoint(const Region& r) {
  for (size_t i = 0; i < r.rects().size(); ++i)
    for (size_t j = i + 1; j < r.rects().size(); ++j) {
      RECT x;
      if (IntersectRect(&x, &r.rects()[i], &r.rects()[j])) return false;
    }
  return true;
}

TEST(RegionTest, UnionSubtractIntersectKeepDisjointRectangles) {
  Region r(RECT{0, 0, 10, 10});
  r.unite(RECT{5, 5, 15, 15});
  EXPECT_EQ(area(r), 100 + 100 - 25);
  EXPECT_TRUE(disjoint(r));
  EXPECT_EQ(r.bounds(), (RECT{0, 0, 15, 15}));
  r.subtract(RECT{2, 2, 8, 8});
  // The hole is 6 by 6, so 36 of the 175 go.
  EXPECT_EQ(area(r), 175 - 36);
  EXPECT_TRUE(disjoint(r));
  EXPECT_FALSE(r.contains(POINT{4, 4}));
  EXPECT_TRUE(r.contains(POINT{14, 14}));
  EXPECT_FALSE(r.contains(POINT{14, 2}));
  r.intersect(RECT{0, 0, 5, 5});
  // Of the hole, the 3 by 3 part from (2, 2) to (5, 5) lies in the new area.
  EXPECT_EQ(area(r), 25 - 9);
  Region same(RECT{0, 0, 5, 5});
  same.subtract(RECT{2, 2, 5, 5});
  EXPECT_TRUE(r == same);
  r.offset(100, 0);
  EXPECT_EQ(r.bounds(), (RECT{100, 0, 105, 5}));
  Region empty(RECT{3, 3, 3, 9});
  EXPECT_TRUE(empty.empty());
}

TEST(RegionTest, StaleHandlesAreRecognised) {
  HandleTable<int> t;
  const uintptr_t a = t.add(std::make_unique<int>(1));
  EXPECT_GE(a, 0x10000u);
  EXPECT_LT(a, 0x80000000u);
  EXPECT_EQ(*t.get(a), 1);
  t.remove(a);
  EXPECT_EQ(t.get(a), nullptr);
  // Cycles slots so that the one behind a gets its chance of reuse.
  for (int i = 0; i < 200; ++i) t.remove(t.add(std::make_unique<int>(i)));
  const uintptr_t b = t.add(std::make_unique<int>(2));
  EXPECT_EQ(t.get(a), nullptr) << "a reused slot gets another generation";
  EXPECT_EQ(*t.get(b), 2);
  EXPECT_EQ(t.get(0), nullptr);
  EXPECT_EQ(t.get(5), nullptr);
}

}  // namespace
