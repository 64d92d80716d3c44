// The driver registry and the work areas: registration, default driver, table filling with
// the parent's behaviour, use counts, aliases and the field chains on the name Symbols.
#include "rdd/Base.h"
#include "tests/rdd/RddFixture.h"
#include "vm/SymbolTable.h"

namespace xb::testing {
namespace {

class RegistryTest : public RddTest {};

TEST_F(RegistryTest, RegisteringTwiceKeepsOneEntry) {
  const uint16_t before = DriverCount();
  DriverRegister("dbf ", 1);
  EXPECT_EQ(DriverCount(), before);
  EXPECT_STREQ(DriverFind("dbf")->name, "DBF");
}

TEST_F(RegistryTest, DerivedDriverStartsFromItsParentsTable) {
  DriverTable* dbf = DriverLoad("DBF");
  DriverTable* ntx = DriverLoad("DBFNTX");
  ASSERT_NE(dbf, nullptr);
  ASSERT_NE(ntx, nullptr);
  EXPECT_EQ(ntx->Append, dbf->Append);
  EXPECT_EQ(ntx->GetValue, dbf->GetValue);
  EXPECT_NE(ntx->GoTo, dbf->GoTo);  // replaced: movements follow the controlling order
  EXPECT_NE(ntx->SysName, dbf->SysName);
  EXPECT_EQ(dbf->DbEval, BaseDriverTable().DbEval);  // not replaced by DBF: the base behaviour
  EXPECT_NE(dbf->GoTo, BaseDriverTable().GoTo);
  // DBFNTX holds one use of DBF; both are released at zero uses.
  EXPECT_EQ(DriverFind("DBF")->uses, 2);
  DriverRelease(ntx);
  EXPECT_EQ(DriverFind("DBFNTX")->table, nullptr);
  EXPECT_EQ(DriverFind("DBF")->uses, 1);
  DriverRelease(dbf);
  EXPECT_EQ(DriverFind("DBF")->table, nullptr);
}

TEST_F(RegistryTest, AreasTakeTheDefaultDriverAndNameTheirSubsystem) {
  ASSERT_EQ(Create("t", {{"A", "C", 1, 0}}, nullptr), kRddOk);
  WorkArea* area = Use("t", false, nullptr, false, nullptr);
  ASSERT_NE(area, nullptr);
  char name[64];
  Ops(area).SysName(area, name);
  EXPECT_STREQ(name, "DBFNTX");
  Errors().clear();
  Ops(area).Seek(area, false, I(1), false);  // no controlling order to seek in
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].gencode, 36);
  EXPECT_EQ(Errors()[0].subsystem, "DBFNTX");
}

TEST_F(RegistryTest, AliasesBindAreasAndFieldsChainNewestFirst) {
  ASSERT_EQ(Create("people", {{"NAME", "C", 5, 0}}), kRddOk);
  WorkArea* first = Use("people", true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->area, 1);
  EXPECT_STREQ(SymbolName(first->alias), "PEOPLE");
  EXPECT_EQ(SymbolFind("PEOPLE")->area, 1);
  // The same alias again is refused (gencode 18, subcode 1011) and the table opens without it.
  Errors().clear();
  WorkArea* second = Use("people", true, "people");
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].subcode, 1011);
  EXPECT_EQ(Errors()[0].gencode, 18);
  EXPECT_EQ(Errors()[0].subsystem, "DBCMD");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->alias, nullptr);
  CloseCurrentArea();
  // An alias that is not a name leaves the area without one.
  CloseAllAreas();
  first = Use("people", true, "1st");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->alias, nullptr);
  second = Use("people", true, "P2");
  const FieldBinding* chain = SymbolFind("NAME")->fields;
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->area, second->area);
  ASSERT_NE(chain->next, nullptr);
  EXPECT_EQ(chain->next->area, first->area);
  CloseAllAreas();
  EXPECT_EQ(SymbolFind("NAME")->fields, nullptr);
  EXPECT_EQ(SymbolFind("P2")->area, 0);
  EXPECT_EQ(CurrentArea, 1);
}

TEST_F(RegistryTest, AliasToAreaReadsNumbersNamesAndDigits) {
  ASSERT_EQ(Create("t", {{"A", "C", 1, 0}}), kRddOk);
  SelectArea(7);
  UseArea(false, "DBF", Path("t").c_str(), "SEVEN", 0, 0);
  SelectArea(1);
  EXPECT_EQ(AliasToArea(I(7)), 7);
  EXPECT_EQ(AliasToArea(S("  seven")), 7);
  EXPECT_EQ(AliasToArea(S(" 12abc")), 12);
  EXPECT_EQ(AliasToArea(S("300")), 0);
  EXPECT_EQ(AliasToArea(L(true)), 0);
}

}  // namespace
}  // namespace xb::testing
