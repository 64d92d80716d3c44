// The database commands compile to calls of the run time's database functions: a few
// listings pin the shapes (a scope becomes DBEVAL over code blocks, REPLACE without a scope
// stores fields directly), and broken commands report what is wrong.
#include <gtest/gtest.h>

#include "TestCompile.h"

namespace xb::xbc::test {
namespace {

// The whole listing is compared as one text, so offsets count too: PUSHSTR "data/clients" runs
// from 11 to 26, three bytes plus twelve characters. The six arguments keep the order of
// DBUSEAREA, not that of the clauses: NEW gives the first TRUE, NIL leaves the driver open, and
// SHARED and READONLY give the last two.
TEST(DatabaseCommands, UseOpensANamedFileWithItsClauses) {
  EXPECT_EQ(ListingOf("PROCEDURE P\n   USE data/clients ALIAS c NEW SHARED READONLY\n", "P"),
            R"(     0  LINE 0
     3  LINE 2
     6  PUSHFUNCSYM DBUSEAREA
     9  TRUE
    10  NIL
    11  PUSHSTR "data/clients"
    26  PUSHSTR "c"
    30  TRUE
    31  TRUE
    32  DO 6
    35  JUMP 38
    38  ENDPROC
)");
}

// Pins which instructions appear, not their offsets or order, so the encoding around them may
// change freely.
TEST(DatabaseCommands, ReplaceStoresFieldsAndAScopeBecomesDbEval) {
  // The first REPLACE has no scope and covers a plain and an aliased field; the second has FOR and
  // NEXT, which is what brings in DBEVAL.
  const std::string listing = ListingOf("PROCEDURE P\n   REPLACE QTY WITH 1, c->NAME WITH \"x\"\n"
                                        "   REPLACE QTY WITH QTY + 1 FOR QTY > 2 NEXT 5\n",
                                        "P");
  EXPECT_NE(listing.find("POPFIELD QTY"), std::string::npos) << listing;
  // The alias is written as c but appears in upper case, and it is pushed before the store that
  // uses it.
  EXPECT_NE(listing.find("PUSHALIAS C"), std::string::npos) << listing;
  EXPECT_NE(listing.find("POPALIASFIELD NAME"), std::string::npos) << listing;
  EXPECT_NE(listing.find("PUSHFUNCSYM DBEVAL"), std::string::npos) << listing;
  EXPECT_NE(listing.find("DO 6"), std::string::npos) << listing;
}

TEST(DatabaseCommands, CommandWordsStayNamesAndCalls) {
  // A variable or function of a command's name is used as written.
  const std::string listing = ListingOf("PROCEDURE P\n   LOCAL use, count\n   use := 1\n   count++\n"
                                        "   Skip(2)\n   Select(\"x\")\n",
                                        "P");
  // npos here means absent: the assignment to the local named use must not be taken for a USE
  // command.
  EXPECT_EQ(listing.find("DBUSEAREA"), std::string::npos) << listing;
  EXPECT_NE(listing.find("PUSHFUNCSYM SKIP"), std::string::npos) << listing;
  EXPECT_NE(listing.find("SELECTALIAS"), std::string::npos) << listing;
}

struct BrokenCase {
  const char* name;
  const char* source;
  const char* errors;
};

const BrokenCase kBroken[] = {
    {"ReplaceWithoutWith", "PROCEDURE P\n   REPLACE QTY 1\n", "test.prg(2) error: expected WITH, found '1'\n"},
    {"ReplaceOfAnExpression", "PROCEDURE P\n   REPLACE 1 + 2 WITH 3\n", "test.prg(2) error: expected a field name\n"},
    {"UseWithAnUnknownClause", "PROCEDURE P\n   USE t BOGUS\n", "test.prg(2) error: unexpected 'BOGUS'\n"},
    {"CountWithoutVariable", "PROCEDURE P\n   COUNT FOR .T.\n", "test.prg(2) error: expected TO, found end of line\n"},
    {"SumOfTwoIntoOne", "PROCEDURE P\n   LOCAL a\n   SUM 1, 2 TO a\n",
     "test.prg(3) error: SUM needs one variable per expression\n"},
    {"SortWithABadFlag", "PROCEDURE P\n   SORT TO t ON NAME /X\n", "test.prg(2) error: expected /A, /D or /C after a sort field\n"},
    {"AppendWithoutBlankOrFrom", "PROCEDURE P\n   APPEND\n", "test.prg(2) error: expected FROM, found end of line\n"},
    {"RelationWithoutInto", "PROCEDURE P\n   SET RELATION TO ID cust\n", "test.prg(2) error: expected INTO, found 'cust'\n"},
};

class BrokenCommand : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenCommand, ReportsTheProblem) { EXPECT_EQ(ErrorsOf(GetParam().source), GetParam().errors); }

// The name becomes the end of the test's full name, so it must be unique in the table and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(DatabaseCommands, BrokenCommand, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xb::xbc::test
