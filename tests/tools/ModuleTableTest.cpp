// Module table rules: the empty record first, the main procedure next, then every name once in
// the order the source first uses it; INIT and EXIT procedures and their names; scopes.
#include <gtest/gtest.h>

#include "TestCompile.h"

namespace xb::xbc::test {
namespace {

// Small sources are compiled in memory and the resulting records are checked by position, since
// the order of the table is itself the rule under test. A record with a non-negative procedure has
// code in this module, and a negative one is only referenced. The scopes checked here are 1 for
// static, 2 for INIT and 4 for EXIT procedures. Each size is asserted before the records are
// indexed.
TEST(ModuleTable, MainProcedureFirstThenFirstUseOrder) {
  ModuleImage image = CompileOk(R"(REQUEST Linked
MEMVAR Shared
PROCEDURE Main
   Helper(Shared)
   Helper(Other)
STATIC FUNCTION Helper(x)
RETURN x
)");
  ASSERT_EQ(image.records.size(), 6u);
  EXPECT_TRUE(image.records[0].name.empty());
  EXPECT_EQ(image.records[1].name, "MAIN");
  EXPECT_EQ(image.records[2].name, "LINKED");
  EXPECT_EQ(image.records[3].name, "SHARED");
  EXPECT_EQ(image.records[4].name, "HELPER");
  EXPECT_EQ(image.records[5].name, "OTHER");
  EXPECT_EQ(image.records[4].scope, 1);  // static function
  EXPECT_GE(image.records[4].procedure, 0);
  EXPECT_LT(image.records[2].procedure, 0);  // a mere reference
}

TEST(ModuleTable, InitAndExitProcedureNames) {
  ModuleImage image = CompileOk(R"(INIT PROCEDURE VorpInit
RETURN
INIT PROCEDURE
RETURN
EXIT PROCEDURE Cleanup
RETURN
EXIT PROCEDURE
RETURN
)");
  struct Expected {
    const char* name;
    uint8_t scope;
  };
  const Expected expected[] = {{"VORPINIT$", 2}, {"INIT$", 2}, {"CLEANUP$", 4}, {"EXIT$", 4}};
  // Four procedures and the empty record; no main record is added when the source has only INIT
  // and EXIT procedures.
  ASSERT_EQ(image.records.size(), 5u);
  // Record 0 is the empty one, hence the shift by one.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(image.records[i + 1].name, expected[i].name);
    EXPECT_EQ(image.records[i + 1].scope, expected[i].scope);
    EXPECT_GE(image.records[i + 1].procedure, 0);
  }
}

TEST(ModuleTable, MainProcedureIsNotAnInitProcedure) {
  ModuleImage image = CompileOk("INIT PROCEDURE Early\nRETURN\nPROCEDURE Main\nRETURN\n");
  ASSERT_EQ(image.records.size(), 3u);
  // MAIN takes record 1 although Early stands before it in the source.
  EXPECT_EQ(image.records[1].name, "MAIN");
  EXPECT_EQ(image.records[2].name, "EARLY$");
}

TEST(ModuleTable, CodeBeforeTheFirstDeclarationIsNamedAfterTheFile) {
  CompileResult r = CompileText("dir/hello.prg", "LOCAL x := 1\n? x\nFUNCTION Later()\nRETURN 2\n");
  ASSERT_TRUE(r.ok) << r.diagnostics;
  // The folder and extension are dropped and the rest is put in upper case.
  EXPECT_EQ(r.image.records[1].name, "HELLO");
  EXPECT_EQ(r.image.name, "HELLO");
  // The loose code forms one procedure and Later the other.
  EXPECT_EQ(r.image.procedures.size(), 2u);
}

TEST(ModuleTable, StaticsProcedureOnlyWhenThereAreStatics) {
  EXPECT_EQ(CompileOk("FUNCTION F()\nRETURN 1\n").records.size(), 2u);
  ModuleImage image = CompileOk("STATIC s\nFUNCTION F()\nRETURN s\n");
  // The empty record, F and STATICS$.
  ASSERT_EQ(image.records.size(), 3u);
  EXPECT_EQ(image.records[2].name, "STATICS$");
  EXPECT_EQ(image.records[2].scope, 2);
}

}  // namespace
}  // namespace xb::xbc::test
