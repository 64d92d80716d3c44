/*
 * Runs short pcode procedures through the interpreter and checks their results, the stack balance
 * and the errors they report. A typical test assembles procedures with ModuleBuilder, hands the
 * module to Start and then uses Call, whose arguments are small functions that push a value.
 * Errors are observed either through a LaunchLog given to Script, which records the launches and
 * supplies the answer set in the log, or through a function placed directly in Hooks. Start has to
 * come before Call, and the log or hook must be in place before the call that is meant to fail.
 */
#include "tests/vm/VmFixture.h"
#include "vm/Execute.h"
#include "vm/HeapBox.h"
#include "vm/Interpreter.h"
#include "vm/Memvar.h"

namespace xb::testing {
namespace {

class InterpreterTest : public VmTest {};

// Element i (1-based) of an array result as an integer (NIL as -1).
int32_t Element(const Item& array, uint32_t i) {
  // The pcode index is 1-based while ArrayItems is a plain C++ array, hence the subtraction; i
  // must be from 1 to the array's length.
  const Item& e = ArrayItems(array)[i - 1];
  return e.type == kNil ? -1 : NumberAsInt(e);
}

TEST_F(InterpreterTest, FrameFitsArgumentsToParameters) {
  ModuleBuilder m("M");
  // One parameter and two further locals: locals 2 and 3 lie just where surplus arguments could
  // show through if the frame were not fitted.
  m.Procedure("F")
      .Frame(1, 2)
      .Op(op::PCOUNT).Op(op::PUSHLOCAL, 1).Op(op::PUSHLOCAL, 2).Op(op::PUSHLOCAL, 3)
      .Op(op::ARRAYGEN, 4).Op(op::POPRETVAL).Op(op::ENDPROC);
  Start({&m});
  Item* const top = StackTop;
  Item surplus = Call("F", {Int(10), Int(20), Int(30)});
  EXPECT_EQ(StackTop, top);
  // PCOUNT reports the 3 arguments passed, not the 1 declared. The surplus 20 and 30 are dropped
  // and both locals start as NIL.
  EXPECT_EQ(Element(surplus, 1), 3);
  EXPECT_EQ(Element(surplus, 2), 10);
  EXPECT_EQ(Element(surplus, 3), -1);
  EXPECT_EQ(Element(surplus, 4), -1);
  Item missing = Call("F");
  // With no argument PCOUNT is 0, and the parameter is filled with NIL.
  EXPECT_EQ(Element(missing, 1), 0);
  EXPECT_EQ(Element(missing, 2), -1);
}

TEST_F(InterpreterTest, NestedExecuteLevelsEachEndAtTheirOwnEndproc) {
  ModuleBuilder m("M");
  // F's ENDPROC may end only F's level. MAIN must then go on to add 1 to the returned 5, giving 6.
  m.Procedure("MAIN").Call("F", 0).Op(op::ONE).Op(op::PLUS).Op(op::POPRETVAL).Op(op::ENDPROC);
  m.Procedure("F").PushDbl(5, 0, 0).Op(op::POPRETVAL).Op(op::ENDPROC);
  Start({&m});
  EXPECT_EQ(NumberAsDouble(Call("MAIN")), 6);
}

TEST_F(InterpreterTest, ArrayIndexRules) {
  ModuleBuilder m("M");
  // GET(a, i) -> a[i]
  m.Procedure("GET").Frame(2, 0).Op(op::PUSHLOCAL, 1).Op(op::PUSHLOCAL, 2).Op(op::ARRAYGET).Op(op::POPRETVAL).Op(op::ENDPROC);
  m.Procedure("MAKE").Op(op::ZERO).PushStr("two").Op(op::ARRAYGEN, 2).Op(op::POPRETVAL).Op(op::ENDPROC);
  Start({&m});
  Item* arr = ItemHold(nullptr);
  *arr = Call("MAKE");
  auto pushArray = [arr] { PushItem(*arr); };
  // A fractional index is truncated, not rounded: 2.9 selects element 2.
  EXPECT_EQ(Text(Call("GET", {pushArray, Dbl(2.9)})), "two");

  LaunchLog log;
  // The log is still on its default answer here, so the failing access abandons the call.
  Script(log);
  Call("GET", {pushArray, Int(-1)});
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].subcode, 1132);
  EXPECT_EQ(log.records[0].gencode, 2);
  EXPECT_EQ(log.args[0].size(), 0u);  // no ARGS, the index was pushed back for the report
  EXPECT_EQ(LastStatus(), kStatusAbandon);

  // Script refers to the log itself, so changing the answer after installing it affects the next
  // error.
  log.answer = Answer::Substitute;
  SetInteger(log.substitute, 77);
  // The substituted 77 takes the place of the ARRAYGET result, and the procedure goes on to return
  // it. Both operands, the string and the index, are reported.
  Item r = Call("GET", {Str("not an array"), Int(1)});
  EXPECT_EQ(log.records.back().subcode, 1068);
  EXPECT_STREQ(log.records.back().operation, "array access");
  EXPECT_EQ(log.args.back().size(), 2u);
  EXPECT_EQ(r.value.integer, 77);
  ItemRelease(arr);
}

TEST_F(InterpreterTest, ArrayPutLeavesNothingAndReportsItsErrors) {
  // ARRAYPUT expects the value lowest on the stack, then the array, then the index on top, and has
  // to remove all three.
  ModuleBuilder m("M");
  // PUT(a, i, v): a[i] := v ; returns a
  m.Procedure("PUT").Frame(3, 0)
      .Op(op::PUSHLOCAL, 3).Op(op::PUSHLOCAL, 1).Op(op::PUSHLOCAL, 2).Op(op::ARRAYPUT)
      .Op(op::PCOUNT).Op(op::POP)  // the stack must be back at the frame
      .Op(op::PUSHLOCAL, 1).Op(op::POPRETVAL).Op(op::ENDPROC);
  m.Procedure("MAKE").Op(op::NIL).Op(op::NIL).Op(op::ARRAYGEN, 2).Op(op::POPRETVAL).Op(op::ENDPROC);
  Start({&m});
  Item* arr = ItemHold(nullptr);
  *arr = Call("MAKE");
  auto pushArray = [arr] { PushItem(*arr); };
  Item* const top = StackTop;
  Call("PUT", {pushArray, Int(2), Int(9)});
  EXPECT_EQ(StackTop, top);
  // Pcode index 2 is C++ index 1. The write is visible through arr because the pushed item refers
  // to the same array box.
  EXPECT_EQ(ArrayItems(*arr)[1].value.integer, 9);

  LaunchLog log;
  Script(log);
  // Index 0 and index 5 share subcode 1133 but differ in their report: 0 comes with all three
  // operands and may be retried, while 5, past the length of 2, comes without arguments.
  Call("PUT", {pushArray, Int(0), Int(9)});
  EXPECT_EQ(log.records.back().subcode, 1133);
  EXPECT_EQ(log.records.back().flags, kCanRetry);
  EXPECT_EQ(log.args.back().size(), 3u);
  Call("PUT", {pushArray, Int(5), Int(9)});
  EXPECT_EQ(log.records.back().subcode, 1133);
  EXPECT_EQ(log.args.back().size(), 0u);
  ItemRelease(arr);
}

TEST_F(InterpreterTest, RetriedErrorReexecutesTheInstruction) {
  // The retry hook repairs the index (0 -> 1) before answering retry.
  ModuleBuilder m("M");
  m.Procedure("MAIN").PushStr("x").Op(op::ARRAYGEN, 1).Op(op::ZERO).Op(op::ARRAYGET).Op(op::POPRETVAL).Op(op::ENDPROC);
  Start({&m});
  // A hook is a plain function pointer, so its lambda cannot capture and the counter has to be
  // static. It is reset because a static keeps its value if the test runs again in the same
  // process.
  static int calls = 0;
  calls = 0;
  Hooks.errorLaunchSubst = [](ErrorRecord& r, unsigned count) -> uint16_t {
    ++calls;
    EXPECT_EQ(count, 2u);
    EXPECT_TRUE(r.flags & kCanRetry);
    // The operands are still on the stack while the hook runs, with the index on top. Overwriting
    // it with 1 lets the repeated ARRAYGET find "x"; returning 1 asks for the retry.
    SetInteger(*StackTop, 1, 10);
    return 1;
  };
  EXPECT_EQ(Text(Call("MAIN")), "x");
  // One launch only: the second execution succeeds.
  EXPECT_EQ(calls, 1);
}

TEST_F(InterpreterTest, JumpneqErrorIsBase1070AndSubstitutionResumesAfterTheOperand) {
  ModuleBuilder m("M");
  auto& p = m.Procedure("MAIN");
  Label skip = p.NewLabel();
  // A string and a number cannot be compared here, so JUMPNEQ raises its error instead of choosing
  // a branch. Execution then has to resume behind the jump offset, at the first POPRETVAL;
  // otherwise the offset bytes would be run as opcodes.
  p.PushStr("text").Op(op::ONE).Jump(op::JUMPNEQ, skip).Op(op::POPRETVAL).Op(op::ENDPROC)
      .Bind(skip).PushStr("jumped").Op(op::POPRETVAL).Op(op::ENDPROC);
  Start({&m});
  LaunchLog log;
  log.answer = Answer::Substitute;
  NewEmptyString(log.substitute);
  Script(log);
  Item r = Call("MAIN");
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].subcode, 1070);
  EXPECT_STREQ(log.records[0].operation, "==");
  EXPECT_STREQ(log.records[0].subsystem, "BASE");
  EXPECT_EQ(log.args[0].size(), 2u);
  // A result of "jumped" would mean that the branch had been taken.
  EXPECT_EQ(Text(r), "");  // the substituted value, popped by the next instruction
}

TEST_F(InterpreterTest, JumpneqComparesTruncatedIntegers) {
  ModuleBuilder m("M");
  auto& p = m.Procedure("CASE").Frame(1, 0);
  Label notThree = p.NewLabel();
  p.Op(op::PUSHLOCAL, 1).Op(op::PUSHINT, 3).Jump(op::JUMPNEQ, notThree)
      .PushStr("three").Op(op::POPRETVAL).Op(op::ENDPROC)
      .Bind(notThree).PushStr("other").Op(op::POPRETVAL).Op(op::ENDPROC);
  Start({&m});
  // 3.7 is cut to 3 and equals the case value, so JUMPNEQ falls through; 4 differs and jumps.
  EXPECT_EQ(Text(Call("CASE", {Dbl(3.7)})), "three");
  EXPECT_EQ(Text(Call("CASE", {Int(4)})), "other");
}

TEST_F(InterpreterTest, IncrementSequencesKeepTheirMeaning) {
  // INC(a, b): a := a + 1 written as PUSHLOCAL INC POPLOCAL; also into another local and past
  // the integer range. Returns {a, b, c}.
  ModuleBuilder m("M");
  m.Procedure("INC")
      .Frame(3, 0)
      .Op(op::PUSHLOCAL, 1).Op(op::INC).Op(op::POPLOCAL, 1)
      .Op(op::PUSHLOCAL, 1).Op(op::INC).Op(op::POPLOCAL, 2)
      .Op(op::PUSHLOCAL, 3).Op(op::INC).Op(op::POPLOCAL, 3)
      .Op(op::PUSHLOCAL, 1).Op(op::PUSHLOCAL, 2).Op(op::PUSHLOCAL, 3).Op(op::ARRAYGEN, 3).Op(op::POPRETVAL).Op(op::ENDPROC);
  Start({&m});
  Item r = Call("INC", {Int(5), Int(0), Int(INT32_MAX)});
  // The first increment turns 5 into 6 in place. The second stores 7 in b and must leave a at 6.
  EXPECT_EQ(ArrayItems(r)[0].value.integer, 6);
  EXPECT_EQ(ArrayItems(r)[1].value.integer, 7);
  // INT32_MAX + 1 does not fit an integer, so the result changes type to double instead of
  // wrapping round.
  EXPECT_EQ(ArrayItems(r)[2].type, kDouble);
  EXPECT_EQ(ArrayItems(r)[2].value.number, 2147483648.0);
  // A double operand goes through the same sequence and keeps its fraction.
  r = Call("INC", {Dbl(1.5), Int(0), Int(0)});
  EXPECT_EQ(ArrayItems(r)[0].value.number, 2.5);
}

TEST_F(InterpreterTest, ComparisonsFeedingJumps) {
  // TEST(a, b): IF a <= b; RETURN "yes"; ENDIF; RETURN "no"
  ModuleBuilder m("M");
  auto& p = m.Procedure("TEST").Frame(2, 0);
  Label no = p.NewLabel();
  p.Op(op::PUSHLOCAL, 1).Op(op::PUSHLOCAL, 2).Op(op::LE).Jump(op::JUMPFALSE, no)
      .PushStr("yes").Op(op::POPRETVAL).Op(op::ENDPROC)
      .Bind(no).PushStr("no").Op(op::POPRETVAL).Op(op::ENDPROC);
  Start({&m});
  // Neither path may leave an operand or the comparison result behind; the stack check at the end
  // covers all five calls.
  Item* const top = StackTop;
  EXPECT_EQ(Text(Call("TEST", {Int(1), Int(2)})), "yes");
  EXPECT_EQ(Text(Call("TEST", {Int(3), Int(2)})), "no");
  // Mixed types are compared by value: integer 2 is not greater than double 2.0, while 2.5 is
  // greater than 2.
  EXPECT_EQ(Text(Call("TEST", {Int(2), Dbl(2.0)})), "yes");
  EXPECT_EQ(Text(Call("TEST", {Dbl(2.5), Int(2)})), "no");
  EXPECT_EQ(Text(Call("TEST", {Str("a"), Str("b")})), "yes");  // not numbers: the full operator
  EXPECT_EQ(StackTop, top);
}

TEST_F(InterpreterTest, ShortCircuitJumps) {
  ModuleBuilder m("M");
  // AND(a, b) -> a .AND. b without evaluating b when a is .F. (b would fail: it is not logical)
  auto& p = m.Procedure("AND").Frame(2, 0);
  Label done = p.NewLabel();
  // When a is .F., ANDJUMP leaves it on the stack as the result and skips b. Both paths meet at
  // the same POPRETVAL.
  p.Op(op::PUSHLOCAL, 1).Jump(op::ANDJUMP, done).Op(op::PUSHLOCAL, 2).Bind(done).Op(op::POPRETVAL).Op(op::ENDPROC);
  Start({&m});
  auto f = [] { PushLogical(false); };
  auto t = [] { PushLogical(true); };
  // The string would raise an error if it were used as a logical, so a plain 0 shows that it was
  // skipped.
  EXPECT_EQ(Call("AND", {f, Str("never read")}).value.logical, 0);
  EXPECT_EQ(Call("AND", {t, t}).value.logical, 1);
}

TEST_F(InterpreterTest, NonLogicalConditionIsBase1066) {
  ModuleBuilder m("M");
  auto& p = m.Procedure("MAIN");
  Label l = p.NewLabel();
  // The label is bound directly behind the jump, so either branch reaches ENDPROC and only the
  // condition's type matters.
  p.Op(op::ONE).Jump(op::JUMPFALSE, l).Bind(l).Op(op::ENDPROC);
  Start({&m});
  LaunchLog log;
  Script(log);
  Call("MAIN");
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].subcode, 1066);
  EXPECT_STREQ(log.records[0].operation, "conditional");
  // No flags are set, so this error does not offer a retry.
  EXPECT_EQ(log.records[0].flags, 0);
}

TEST_F(InterpreterTest, UndefinedFunctionHandlerStaysInstalled) {
  ModuleBuilder m("M");
  m.Procedure("MAIN").Call("NOWHERE", 0).Op(op::POP).Op(op::ENDPROC);
  Start({&m});
  static int raised = 0;
  raised = 0;
  Hooks.raiseNoFunction = [] {
    ++raised;
    CallStatus = kStatusAbandon;
  };
  Call("MAIN");
  Symbol* s = SymbolLookup("NOWHERE");
  ASSERT_NE(s, nullptr);
  // The failed call stores the handler in the symbol itself. The second call therefore runs it
  // again, bringing the count to 2.
  EXPECT_EQ(s->function, Hooks.raiseNoFunction);
  Call("MAIN");
  EXPECT_EQ(raised, 2);
}

TEST_F(InterpreterTest, SymbolPointerFormOfAliasedFieldAssignment) {
  ModuleBuilder m("M");
  Start({&m});
  static uint16_t putArea = 0, putIndex = 0;
  static int32_t putValue = 0;
  Hooks.areaInUse = [](uint16_t) { return true; };
  Hooks.fieldPut = [](uint16_t area, uint16_t index, Item& v) -> uint16_t {
    putArea = area;
    putIndex = index;
    putValue = v.value.integer;
    return 0;
  };
  Symbol* field = SymbolFind("AMOUNT");
  // Area 2 and field index 4, the two numbers that fieldPut must receive.
  FieldBinding binding{nullptr, 2, 4};
  field->fields = &binding;
  Assembler code(m, "RUNTIME");
  // The value 7 goes below the area number 2. The instruction carries the symbol's address as its
  // operand rather than a reference into the module's symbols.
  code.Op(op::PUSHINT, 7).Op(op::PUSHINT, 2).PushSymbolPointer(op::POPALIASFIELD_P, field).Op(op::ENDPROC);
  code.Finish();
  // Each PUSHINT takes three bytes, an opcode and a 16-bit value, so the third instruction starts
  // at offset 6.
  EXPECT_EQ(code.Code()[6], 0x4C);
  Item* const top = StackTop;
  EXPECT_EQ(ExecuteGlobal(code.Code().data()), 0);
  EXPECT_EQ(StackTop, top);
  EXPECT_EQ(putArea, 2);
  EXPECT_EQ(putIndex, 4);
  EXPECT_EQ(putValue, 7);
  // The binding is a local of this test, so the symbol must drop its pointer before the binding
  // goes out of scope.
  field->fields = nullptr;
}

TEST_F(InterpreterTest, PushvarPrefersTheFieldOverTheMemvar) {
  ModuleBuilder m("M");
  m.Procedure("MAIN").Op(op::PUSHVAR, "NAME").Op(op::POPRETVAL).Op(op::ENDPROC);
  Start({&m});
  Hooks.areaInUse = [](uint16_t) { return true; };
  Hooks.fieldGet = [](uint16_t, uint16_t, Item& out) -> uint16_t {
    SetInteger(out, 123);
    return 0;
  };
  Symbol* name = SymbolFind("NAME");
  Item initial;
  SetInteger(initial, 5);
  MemvarNewPublic(name, initial);
  // An area is in use, but the symbol has no field binding yet, so the memvar's 5 is read.
  EXPECT_EQ(Call("MAIN").value.integer, 5);
  // Bound to the current area, the same unchanged pcode now reads the field, although the memvar
  // still exists.
  FieldBinding binding{nullptr, CurrentArea, 1};
  name->fields = &binding;
  EXPECT_EQ(Call("MAIN").value.integer, 123);
  name->fields = nullptr;
}

TEST_F(InterpreterTest, WithObjectSlotsNest) {
  ModuleBuilder m("M");
  m.Procedure("MAIN")
      .Op(op::WITHOBJ, 1).PushStr("outer").Op(op::WITHOBJ, 2)
      .Op(op::WITHOBJ, 1).Op(op::WITHOBJ, 0)
      .Op(op::PUSHWITH).Op(op::POPRETVAL).Op(op::WITHOBJ, 0).Op(op::ENDPROC);
  Start({&m});
  EXPECT_EQ(Text(Call("MAIN")), "outer");
}

TEST_F(InterpreterTest, InvalidOpcodeEndsTheProgram) {
  ModuleBuilder m("M");
  m.Procedure("MAIN").Bytes({0x51}).Op(op::ENDPROC);
  Start({&m});
  // EXPECT_EXIT runs the call in a child process, so the exit does not end the test run. The
  // message must contain the opcode byte in hex, 51, and later 999.
  EXPECT_EXIT(Call("MAIN"), ::testing::ExitedWithCode(1), "_0ERR\\(\\) 51.*999");
}

TEST_F(InterpreterTest, ScreenSlotsAndQsuperAreInvalidUntilInstalled) {
  EXPECT_TRUE(IsInvalidHandler(OpcodeHandlers[0xC8]));
  EXPECT_TRUE(IsInvalidHandler(OpcodeHandlers[0xCF]));
  // PLUS is the counter-check: it shows that IsInvalidHandler does not accept every table entry.
  EXPECT_FALSE(IsInvalidHandler(OpcodeHandlers[op::PLUS]));
}

}  // namespace
}  // namespace xb::testing
