/*
 * Checks how names become symbols: linking module tables at startup, finding or creating a symbol
 * by name, hashing, and keeping the index sorted as it grows. The tests start the VM, if need be
 * over an empty module, before they touch the table. SymbolFind creates what it does not find,
 * while SymbolLookup returns null, so the tests use the second to ask whether a name exists.
 */
#include <cstring>
#include <string>

#include "tests/vm/VmFixture.h"
#include "vm/Symbol.h"

namespace xb::testing {
namespace {

// The two functions return different numbers, so the result of a call tells which definition was
// linked.
void NativeA() { RetLong(1); }
void NativeB() { RetLong(2); }

class SymbolTableTest : public VmTest {};

TEST_F(SymbolTableTest, LastDefinitionWinsAndReferencesDoNotClearIt) {
  ModuleBuilder first("FIRST"), second("SECOND"), third("THIRD");
  first.Native("F", &NativeA);
  second.Native("F", &NativeB);
  third.Name("F");  // a mere reference, linked last
  Start({&first, &second, &third});
  EXPECT_EQ(Call("F").value.integer, 2);
}

TEST_F(SymbolTableTest, StaticProceduresStayPrivateToTheirModule) {
  ModuleBuilder first("FIRST"), second("SECOND");
  first.Native("HELPER", &NativeA, ScopeStatic);
  second.Native("HELPER", &NativeB, ScopeStatic);
  Start({&first, &second});
  // Static names stay out of the public index, so the symbols below are reached through each
  // module's own table, where startup has set the targets.
  EXPECT_EQ(SymbolLookup("HELPER"), nullptr);
  Symbol* a = first.Build().table[1].target.symbol;
  Symbol* b = second.Build().table[1].target.symbol;
  EXPECT_NE(a, b);
  EXPECT_EQ(a->function, &NativeA);
  EXPECT_EQ(b->function, &NativeB);
}

TEST_F(SymbolTableTest, FindSkipsLeadingBlanksAndStopsAtABlank) {
  ModuleBuilder m("M");
  Start({&m});
  // The two blanks are skipped, reading stops at the blank after "c", and the name is stored in
  // upper case: "ABC".
  Symbol* s = SymbolFind("  abc def");
  EXPECT_STREQ(SymbolName(s), "ABC");
  EXPECT_EQ(SymbolFind("ABC"), s);
  EXPECT_EQ(SymbolFind("\t\nabc"), s);
}

TEST_F(SymbolTableTest, NamesAreCutTo58Characters) {
  ModuleBuilder m("M");
  Start({&m});
  EXPECT_EQ(SymbolFind(std::string(59, 'X').c_str()), SymbolFind(std::string(58, 'X').c_str()));
  EXPECT_EQ(std::string(SymbolName(SymbolFind(std::string(70, 'y').c_str()))), std::string(58, 'Y'));
}

TEST_F(SymbolTableTest, AliasLettersAfterRegistration) {
  ModuleBuilder m("M");
  Start({&m});
  // The letters count up from A = 1 to K = 11; M stands apart with the memvar area.
  EXPECT_EQ(SymbolLookup("A")->area, 1);
  EXPECT_EQ(SymbolLookup("K")->area, 11);
  EXPECT_EQ(SymbolLookup("M")->area, kMemvarArea);
  EXPECT_EQ(SymbolLookup("L"), nullptr);
  EXPECT_NE(SymbolLookupTrimmed("  k  "), nullptr);
}

TEST_F(SymbolTableTest, HashIsReflectedCrcWithoutFinalInversion) {
  // The standard CRC-32 of "123456789" is CBF43926; without the final inversion it is its complement.
  EXPECT_EQ(NameHash("123456789", 9), ~0xCBF43926u);
  ModuleBuilder m("M");
  Start({&m});
  EXPECT_EQ(SymbolFind("CAPTION")->hash, NameHash("CAPTION", 7));
}

TEST_F(SymbolTableTest, FullIndexGrowsBy128AndStaysSorted) {
  ModuleBuilder m("M");
  Start({&m});
  const size_t capacity = SymbolIndexCapacity();
  const size_t count = SymbolIndexCount();
  std::vector<Symbol*> made;
  // One name more than the free entries forces exactly one growth: with 128 entries and 100 used,
  // 29 names are made and the last one grows the index. The multiplier mixes the order, since N997
  // sorts after N1994, so insertions also land in the middle.
  for (size_t i = 0; i < capacity - count + 1; ++i) made.push_back(SymbolFind(("N" + std::to_string(997 * i % 1000003)).c_str()));
  EXPECT_EQ(SymbolIndexCapacity(), capacity + 128);
  // Pointers taken before the growth must still be the ones found, so growing must not move the
  // symbols themselves.
  for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(SymbolLookup(SymbolName(made[i])), made[i]);
  // A name sorts before its extensions.
  Symbol* ab = SymbolFind("AB");
  Symbol* abc = SymbolFind("ABC");
  EXPECT_NE(ab, abc);
  EXPECT_EQ(SymbolLookup("AB"), ab);
  // Bytes of the upper half compare as unsigned: "\xD1" sorts after every ASCII name.
  SymbolFind("\xD1" "ANDU");
  SymbolFind("Z");
  SymbolFind("_LAST");
  // The index itself: every entry's name comes strictly before the next one's, comparing bytes
  // as unsigned with the NUL included.
  ASSERT_GE(SymbolIndexCount(), made.size());
  for (size_t i = 1; i < SymbolIndexCount(); ++i)
    EXPECT_LT(std::strcmp(SymbolIndexName(i - 1), SymbolIndexName(i)), 0) << SymbolIndexName(i - 1) << " / " << SymbolIndexName(i);
  // A signed comparison would put the byte D1 before every ASCII name instead of last.
  EXPECT_STREQ(SymbolIndexName(SymbolIndexCount() - 1), "\xD1" "ANDU");
}

TEST_F(SymbolTableTest, FirstProcedureIsTheFirstModulesFirstRecord) {
  ModuleBuilder main("MAIN"), other("OTHER");
  main.Procedure("MAIN").Op(op::ENDPROC);
  other.Procedure("OTHER").Op(op::ENDPROC);
  Start({&main, &other});
  EXPECT_STREQ(FirstProcedure()->name, "MAIN");
  EXPECT_STREQ(SymbolName(MainProcedure()), "MAIN");
}

}  // namespace
}  // namespace xb::testing
