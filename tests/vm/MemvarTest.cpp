/*
 * Tests memory variables and module statics through pcode: creation as PUBLIC, PRIVATE or
 * PARAMETERS, hiding and release on return, references, and the hook for missing names. Values are
 * checked through return items, through the native CAPTURE procedure, which copies its arguments
 * into a shared vector while the pcode runs, and through a symbol's memvar field, which is 0 when
 * no variable is attached.
 */
#include "tests/vm/VmFixture.h"
#include "vm/Memvar.h"

namespace xb::testing {
namespace {

class MemvarTest : public VmTest {};

std::vector<Item> captured;
void Capture() {
  // Parameters count from 1. ParamDeref follows a reference, so the vector holds a copy of the
  // value that later assignments do not change.
  for (uint16_t i = 1; i <= ParamCount; ++i) captured.push_back(*ParamDeref(i));
}

TEST_F(MemvarTest, PrivateHidesTheCallersVariableUntilReturn) {
  ModuleBuilder m("M");
  m.Native("CAPTURE", &Capture);
  m.Procedure("MAIN")
      .Op(op::PUSHSYM, "X").Op(op::PUBLIC, 1)
      .Op(op::ONE).Op(op::POPMEMVAR, "X")
      .Call("F", 0).Op(op::POP)
      .Op(op::PUSHMEMVAR, "X").Op(op::POPRETVAL).Op(op::ENDPROC);
  m.Procedure("F")
      .Op(op::PUSHSYM, "X").Op(op::PRIVATE, 1)
      .Call("CAPTURE", 1, [](Assembler& a) { a.Op(op::PUSHMEMVAR, "X"); }).Op(op::POP)
      .Op(op::PUSHINT, 2).Op(op::POPMEMVAR, "X")
      .Call("CAPTURE", 1, [](Assembler& a) { a.Op(op::PUSHMEMVAR, "X"); }).Op(op::POP)
      .Op(op::ENDPROC);
  Start({&m});
  captured.clear();
  // MAIN's X is 1 again after F returns, although F assigned 2 to the same name.
  EXPECT_EQ(Call("MAIN").value.integer, 1);
  ASSERT_EQ(captured.size(), 2u);
  // The new private starts as NIL and does not inherit the caller's 1.
  EXPECT_EQ(captured[0].type, kNil);
  EXPECT_EQ(captured[1].value.integer, 2);
}

TEST_F(MemvarTest, PublicKeepsAnExistingPrivateAndVorplexIsTrue) {
  ModuleBuilder m("M");
  m.Procedure("MAIN")
      .Op(op::PUSHSYM, "Y").Op(op::PRIVATE, 1)
      .Op(op::PUSHINT, 3).Op(op::POPMEMVAR, "Y")
      .Op(op::PUSHSYM, "Y").Op(op::PUSHSYM, "VORPLEX").Op(op::PUSHSYM, "Z").Op(op::PUBLIC, 3)
      .Op(op::PUSHMEMVAR, "Y").Op(op::PUSHMEMVAR, "VORPLEX").Op(op::PUSHMEMVAR, "Z").Op(op::ARRAYGEN, 3)
      .Op(op::POPRETVAL).Op(op::ENDPROC);
  Start({&m});
  Item r = Call("MAIN");
  // PUBLIC found the private Y already there and left its 3 alone; a newly created public such as
  // Z starts as .F.
  EXPECT_EQ(ArrayItems(r)[0].value.integer, 3);
  EXPECT_EQ(ArrayItems(r)[1].type, kLogical);
  EXPECT_EQ(ArrayItems(r)[1].value.logical, 1);
  EXPECT_EQ(ArrayItems(r)[2].value.logical, 0);
  // Y was the caller's PRIVATE: gone after return. VORPLEX and Z stay.
  EXPECT_EQ(SymbolLookup("Y")->memvar, 0);
  EXPECT_NE(SymbolLookup("Z")->memvar, 0);
}

TEST_F(MemvarTest, AssigningAnUnknownNameCreatesAPrivateOfTheCall) {
  ModuleBuilder m("M");
  m.Procedure("F").Op(op::PUSHINT, 5).Op(op::POPMEMVAR, "FRESH").Op(op::PUSHMEMVAR, "FRESH").Op(op::POPRETVAL).Op(op::ENDPROC);
  Start({&m});
  EXPECT_EQ(Call("F").value.integer, 5);
  // The variable belonged to F's call, so returning from F detached it from the symbol.
  EXPECT_EQ(SymbolLookup("FRESH")->memvar, 0);
}

TEST_F(MemvarTest, ParametersBecomePrivates) {
  ModuleBuilder m("M");
  m.Procedure("F")
      .Op(op::PUSHSYM, "A").Op(op::PUSHSYM, "B").Op(op::PARAMETERS, 2)
      .Op(op::PUSHMEMVAR, "A").Op(op::PUSHMEMVAR, "B").Op(op::ARRAYGEN, 2).Op(op::POPRETVAL).Op(op::ENDPROC);
  Start({&m});
  // One argument for two names: A takes 8 and B is still created, as NIL.
  Item r = Call("F", {Int(8)});
  EXPECT_EQ(ArrayItems(r)[0].value.integer, 8);
  EXPECT_EQ(ArrayItems(r)[1].type, kNil);
}

TEST_F(MemvarTest, MissingVariableIsRaisedAsARetryLoop) {
  ModuleBuilder m("M");
  m.Procedure("MAIN").Op(op::PUSHMEMVAR, "LATE").Op(op::POPRETVAL).Op(op::ENDPROC);
  Start({&m});
  static std::vector<uint16_t> tries;
  tries.clear();
  Hooks.raiseNoVariable = [](Symbol* s, uint16_t attempt) -> uint16_t {
    tries.push_back(attempt);
    if (attempt < 2) return 1;  // retry without fixing anything
    Item v;
    SetInteger(v, 42);
    // Creating the variable is what ends the loop. Attempt 1 returns with nothing changed, the
    // lookup fails again, and attempt 2 supplies the 42 that the next lookup finds.
    MemvarNewPublic(s, v);
    return 1;
  };
  EXPECT_EQ(Call("MAIN").value.integer, 42);
  EXPECT_EQ(tries, (std::vector<uint16_t>{1, 2}));
}

TEST_F(MemvarTest, MemvarReferencesWriteThrough) {
  ModuleBuilder m("M");
  m.Procedure("MAIN")
      .Op(op::PUSHSYM, "V").Op(op::PUBLIC, 1)
      .Call("SETTER", 1, [](Assembler& a) { a.Op(op::PUSHMEMVARREF, "V"); }).Op(op::POP)
      .Op(op::PUSHMEMVAR, "V").Op(op::POPRETVAL).Op(op::ENDPROC);
  // Local 1 holds a reference to V, so POPLOCAL stores 11 in V instead of replacing the reference.
  m.Procedure("SETTER").Frame(1, 0).Op(op::PUSHINT, 11).Op(op::POPLOCAL, 1).Op(op::ENDPROC);
  Start({&m});
  EXPECT_EQ(Call("MAIN").value.integer, 11);
}

TEST_F(MemvarTest, StaticsLiveInTheModulesBlock) {
  ModuleBuilder m("M");
  // The init procedure allocates two statics for the module; BUMP then selects that block with
  // USESTATICS before it uses static 2.
  m.Procedure("STATICS$", ScopeInit).Op(op::PUSHINT, 2).Op(op::ALLOCSTATICS, "STATICS$").Op(op::USESTATICS, "STATICS$").Op(op::ENDPROC);
  m.Procedure("BUMP")
      .Op(op::USESTATICS, "STATICS$")
      .Op(op::PUSHSTATIC, 2).Op(op::ONE).Op(op::PLUS).Op(op::POPSTATIC, 2)
      .Op(op::PUSHSTATIC, 2).Op(op::POPRETVAL).Op(op::ENDPROC);
  Start({&m});
  // Must run before BUMP, because this is what executes STATICS$ and allocates the block.
  RunInitProcedures(0, nullptr);
  LaunchLog log;
  log.answer = Answer::Substitute;
  SetInteger(log.substitute, 0);
  Script(log);  // NIL + 1 on the first call is substituted by 0
  Call("BUMP");
  // The substitute 0 replaced the whole sum on the first call, so static 2 holds 0 and the next
  // two calls give 1 and 2.
  EXPECT_EQ(Call("BUMP").value.integer, 1);
  EXPECT_EQ(Call("BUMP").value.integer, 2);
}

}  // namespace
}  // namespace xb::testing
