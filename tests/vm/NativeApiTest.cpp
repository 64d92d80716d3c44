/*
 * Tests the C++ interface that native procedures use: reading parameters, returning values,
 * pushing and popping items, array access and held slots. Probe and ReadElements run as native
 * procedures and leave what they saw in globals, which the tests inspect after the call; the other
 * tests use the interface directly on the running VM that the fixture starts.
 */
#include "tests/vm/VmFixture.h"
#include "vm/HeapBox.h"

namespace xb::testing {
namespace {

// Records what ParamItem reports inside a native call.
Item* seenInteger = nullptr;
Item* seenDoubleAfter = nullptr;
Item* seenSelf = nullptr;
// Starts as a non-null marker, so a null afterwards proves that Probe stored it.
Item* seenBeyond = reinterpret_cast<Item*>(1);

void Probe() {
  seenInteger = ParamItem(1, kInteger);
  // The order matters: the integer request before it has already converted the parameter, so a
  // double is no longer found.
  seenDoubleAfter = ParamItem(1, kDouble);
  // Index 0 is the self item; the arguments start at 1.
  seenSelf = ParamItem(0, kMaskAny);
  seenBeyond = ParamItem(static_cast<uint16_t>(ParamCount + 1), kMaskAny);
  RetLong(seenInteger ? seenInteger->value.integer : -1);
}

class NativeApiTest : public VmTest {
 protected:
  void SetUp() override {
    module_.Native("PROBE", &Probe);
    Start({&module_});
  }
  ModuleBuilder module_{"NATIVE"};
};

TEST_F(NativeApiTest, AskingForAnIntegerTruncatesADoubleInPlace) {
  Item r = Call("PROBE", {Dbl(7.9)});
  EXPECT_EQ(r.value.integer, 7);
  // Asserted because the next check dereferences the pointer, which would be null if the parameter
  // had not been accepted.
  ASSERT_NE(seenInteger, nullptr);
  EXPECT_EQ(seenInteger->type, kInteger);
  EXPECT_EQ(seenDoubleAfter, nullptr);
  EXPECT_NE(seenSelf, nullptr);
  EXPECT_EQ(seenBeyond, nullptr);
}

TEST_F(NativeApiTest, NumberNormalizeWidths) {
  struct Case {
    bool isDouble;
    double value;
    uint16_t width, decimals;
    bool fixed;
    uint16_t expectWidth, expectDecimals;
  };
  // Most rows start with width 0 and receive a default that depends on type, size and sign. With
  // fixed on, 42 gains 2 decimals and goes from width 10 to 13, for the point and two digits; 3.5
  // goes from width 8 with 1 decimal to 9 with 2.
  const Case cases[] = {
      {true, 5.25, 0, 2, false, 13, 2},    {true, -5.25, 0, 2, false, 16, 2},
      {false, 1000000000, 0, 0, false, 20, 0}, {false, 42, 0, 0, false, 10, 0},
      {true, 1e12, 0, 0, false, 20, 0},    {false, 42, 0, 0, true, 13, 2},
      {true, 3.5, 8, 1, true, 9, 2},
  };
  for (const Case& c : cases) {
    Settings.fixed = c.fixed;
    Item it;
    if (c.isDouble) SetDouble(it, c.value, c.width, c.decimals);
    else SetInteger(it, static_cast<int32_t>(c.value), c.width, c.decimals);
    NumberNormalize(it);
    EXPECT_EQ(it.word2, c.expectWidth) << c.value;
    EXPECT_EQ(it.word4, c.expectDecimals) << c.value;
  }
}

TEST_F(NativeApiTest, PopToItemClearsTheMemoFlagAndAppliesFixed) {
  Item target{};
  PushString("memo", 4);
  // The type is set by hand to imitate a memo value; the popped copy must be an ordinary string.
  StackTop->type = kMemo;
  PopToItem(target);
  EXPECT_EQ(target.type, kString);

  Settings.fixed = 1;
  Settings.decimals = 2;
  SetDouble(*PushSlot(), 1.5, 7, 4);
  PopToItem(target);
  // With fixed on, the item's own width 7 and 4 decimals are replaced by width 0 and the 2
  // decimals of the settings.
  EXPECT_EQ(target.word2, 0);
  EXPECT_EQ(target.word4, 2);
}

TEST_F(NativeApiTest, ReferencesAreFollowedByPopAndPush) {
  Item variable{};
  Item ref;
  SetItemRef(ref, &variable);
  PushLong(5);
  // The pop writes to the variable behind ref, and ref itself stays a reference, as the following
  // pushes rely on.
  PopToItem(ref);
  EXPECT_EQ(variable.value.integer, 5);
  PushItem(ref);
  EXPECT_EQ(StackTop->type, kInteger);
  Pop();
  PushRef(ref);  // a reference to a reference is a copy of it
  // The pushed reference points straight at the variable, not at ref, so no chain of references
  // builds up.
  EXPECT_EQ(StackTop->value.ref, &variable);
  Pop();
}

TEST_F(NativeApiTest, ArrayAccessors) {
  Item* held = ItemHold(nullptr);
  NewArray(*held, 2, 2);
  Item v;
  SetDouble(v, 2.7, 0, 1);
  // ArraySet returns 0 for success and 1 for an index out of range, whereas ArrayGet returns 1 for
  // success and 0 when the type does not match.
  EXPECT_EQ(ArraySet(*held, 1, v), 0);
  EXPECT_EQ(ArraySet(*held, 3, v), 1);
  EXPECT_EQ(ArraySet(*held, 0, v), 1);
  Item out{};
  EXPECT_EQ(ArrayGet(*held, 1, kInteger, out), 1);
  EXPECT_EQ(out.type, kInteger);
  // Asking for an integer truncates 2.7 to 2 in the output item.
  EXPECT_EQ(out.value.integer, 2);
  EXPECT_EQ(ArrayGet(*held, 2, kMaskAny, out), 1);
  EXPECT_EQ(out.type, kNil);
  EXPECT_EQ(ArrayGet(*held, 2, kString, out), 0);
  ArrayGrow(*held, 100);
  EXPECT_EQ(ArrayLength(*held), 102u);
  // Growth reserves spare room: 168 elements for a length of 102.
  EXPECT_EQ(ItemBox(*held)->capacity, 102u + 2 + 64);
  // Shrinking by more than the length stops at 0.
  ArrayGrow(*held, -1000);
  EXPECT_EQ(ArrayLength(*held), 0u);
  ItemRelease(held);
}

struct ElementReads {
  const char* whole;
  const char* first;
  int32_t second;
  int32_t beyond;
} reads;

void ReadElements() {
  // The second argument picks an array element from 1; 0 means the parameter itself, which is an
  // array and so gives no string.
  reads = {ParString(1, 0), ParString(1, 1), ParLong(1, 2), ParLong(1, 3)};
}

TEST_F(NativeApiTest, ParReadersSelectArrayElements) {
  Item* arr = ItemHold(nullptr);
  NewArray(*arr, 2, 2);
  ArraySetString(*arr, 1, "hi", 2);
  SetInteger(ArrayItems(*arr)[1], 300);
  Symbol* reader = SymbolFind("READELEMENTS");
  // The function is attached straight to the symbol, so no module has to declare it.
  reader->function = &ReadElements;
  PushSymbol(reader);
  PushNil();
  PushItem(*arr);
  DoProc(1);
  EXPECT_EQ(reads.whole, nullptr);
  EXPECT_STREQ(reads.first, "hi");
  EXPECT_EQ(reads.second, 300);
  // An element past the end reads as 0 and raises no error.
  EXPECT_EQ(reads.beyond, 0);
  ItemRelease(arr);
}

TEST_F(NativeApiTest, HoldAreaReusesReleasedSlots) {
  Item* a = ItemHold(nullptr);
  Item* b = ItemHold(nullptr);
  ItemRelease(a);          // not adjacent to the top: goes to the free list
  Item* c = ItemHold(nullptr);
  // The free list is used before the area is extended.
  EXPECT_EQ(c, a);
  ItemRelease(b);          // just above the top: given back to the area
  Item* d = ItemHold(nullptr);
  EXPECT_EQ(d, b);
  ItemRelease(c);
  ItemRelease(d);
}

}  // namespace
}  // namespace xb::testing
