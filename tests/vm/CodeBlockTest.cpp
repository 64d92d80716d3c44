/*
 * Checks how code blocks reach the locals of the procedure that created them, by building small
 * pcode modules and evaluating their blocks both from pcode and from C++. A creating procedure
 * makes a block and returns it or keeps it in a local; after Start and Call, the Eval helper runs
 * it and reads the return item. Blocks returned to C++ are kept in held slots, since a block that
 * no root reaches is freed by a collection. The tests cover sharing after return, use during the
 * creator's run, nesting, frame lookup and the error for a non-block.
 */
#include "tests/vm/VmFixture.h"
#include "vm/HeapBox.h"
#include "vm/Stack.h"

namespace xb::testing {
namespace {

class CodeBlockTest : public VmTest {
 protected:
  Item Eval(const Item& block, std::initializer_list<int> args = {}) {
    // The stack layout is fixed: the EVAL symbol, then the block in the self position, then the
    // arguments, whose count goes to DoBlock.
    PushSymbol(EvalSymbol);
    PushItem(block);
    for (int a : args) PushLong(a);
    DoBlock(static_cast<uint16_t>(args.size()));
    return ReturnItem();
  }
};

// {|| x := x + 1, x} over outer local 1
void Incrementer(Assembler& b) {
  // With the local at 20 this stores 21 and reads it back, so 21 is left as the block's value at
  // ENDBLOCK.
  b.Op(op::PUSHOUTERLOCAL, 1).Op(op::ONE).Op(op::PLUS).Op(op::POPOUTERLOCAL, 1).Op(op::PUSHOUTERLOCAL, 1).Op(op::ENDBLOCK);
}

TEST_F(CodeBlockTest, BlocksOutliveTheirCreatorAndShareItsLocals) {
  ModuleBuilder m("M");
  m.Procedure("MAKE")
      .Frame(0, 1)
      .Op(op::PUSHINT, 10).Op(op::POPLOCAL, 1)
      .Block(Incrementer).Op(op::DETACHLOCALS)
      .Block([](Assembler& b) { b.Op(op::PUSHOUTERLOCAL, 1).Op(op::ENDBLOCK); }).Op(op::DETACHLOCALS)
      .Op(op::ARRAYGEN, 2).Op(op::POPRETVAL)
      .Op(op::PUSHINT, 20).Op(op::POPLOCAL, 1)  // assigned after the blocks exist: they see it
      .Op(op::ENDPROC);
  Start({&m});
  Item* blocks = ItemHold(nullptr);
  *blocks = Call("MAKE");
  // ARRAYGEN keeps push order, so the incrementing block is element 0 here and the reading block
  // is element 1.
  const Item inc = ArrayItems(*blocks)[0];
  const Item get = ArrayItems(*blocks)[1];
  // The values 20, 21, 22, 22 show one shared variable: with a private copy in each block, the
  // last read would still give 20.
  EXPECT_EQ(Eval(get).value.integer, 20);
  EXPECT_EQ(Eval(inc).value.integer, 21);
  EXPECT_EQ(Eval(inc).value.integer, 22);
  EXPECT_EQ(Eval(get).value.integer, 22);
  ItemRelease(blocks);
}

TEST_F(CodeBlockTest, WhileTheCreatorRunsTheBlockUsesItsLiveFrame) {
  ModuleBuilder m("M");
  m.Procedure("MAIN")
      .Frame(0, 2)
      .Op(op::PUSHINT, 1).Op(op::POPLOCAL, 1)
      .Block(Incrementer).Op(op::DETACHLOCALS).Op(op::POPLOCAL, 2)
      .Op(op::PUSHSYM, "EVAL").Op(op::PUSHLOCAL, 2).Op(op::EVAL, 0).Op(op::POP)
      .Op(op::PUSHSYM, "EVAL").Op(op::PUSHLOCAL, 2).Op(op::EVAL, 0).Op(op::POP)
      .Op(op::PUSHLOCAL, 1).Op(op::POPRETVAL).Op(op::ENDPROC);
  Start({&m});
  // The local starts at 1 and two evaluations add 1 each. Had the block detached onto a copy, MAIN
  // would still read 1.
  EXPECT_EQ(Call("MAIN").value.integer, 3);
}

TEST_F(CodeBlockTest, BlockParametersAndOuterReferencesAfterReturn) {
  ModuleBuilder m("M");
  m.Procedure("MAKE")
      .Frame(0, 1)
      .Block([](Assembler& b) {
        // This block touches only its own parameter, so it needs no DETACHLOCALS; 21 gives 42.
        b.Frame(1, 0).Op(op::PUSHLOCAL, 1).Op(op::PUSHINT, 2).Op(op::MULT).Op(op::ENDBLOCK);
      })
      .Block([](Assembler& b) { b.Op(op::PUSHOUTERLOCALREF, 1).Op(op::ENDBLOCK); }).Op(op::DETACHLOCALS)
      .Op(op::ARRAYGEN, 2).Op(op::POPRETVAL).Op(op::ENDPROC);
  Start({&m});
  Item* blocks = ItemHold(nullptr);
  *blocks = Call("MAKE");
  EXPECT_DOUBLE_EQ(NumberAsDouble(Eval(ArrayItems(*blocks)[0], {21})), 42);
  // The local was never assigned, so the reference yields NIL as a plain value even though MAKE's
  // frame has gone.
  EXPECT_EQ(Eval(ArrayItems(*blocks)[1]).type, kNil);
  ItemRelease(blocks);
}

TEST_F(CodeBlockTest, ABlockCreatedByABlockUsesTheSameLocals) {
  ModuleBuilder m("M");
  m.Procedure("MAKE")
      .Frame(0, 1)
      .Op(op::PUSHINT, 5).Op(op::POPLOCAL, 1)
      .Block([](Assembler& outer) {
        outer.Block([](Assembler& inner) { inner.Op(op::PUSHOUTERLOCAL, 1).Op(op::ENDBLOCK); })
            .Op(op::DETACHLOCALS).Op(op::ENDBLOCK);
      })
      .Op(op::DETACHLOCALS).Op(op::POPRETVAL)
      .Op(op::PUSHINT, 6).Op(op::POPLOCAL, 1)
      .Op(op::ENDPROC);
  Start({&m});
  Item* outer = ItemHold(nullptr);
  *outer = Call("MAKE");
  // The inner block is created only now, after MAKE has returned, and yet it must read the 6
  // assigned after the outer block was made.
  Item* inner = ItemHold(nullptr);
  *inner = Eval(*outer);
  ASSERT_EQ(inner->type, kBlock);
  EXPECT_EQ(Eval(*inner).value.integer, 6);
  ItemRelease(inner);
  ItemRelease(outer);
}

TEST_F(CodeBlockTest, EvaluationFrameReportsTheCreatingProcedure) {
  ModuleBuilder m("M");
  static Symbol* reported = nullptr;
  // The lambda runs in WHO's own frame, so one step to the caller reaches the block's evaluation
  // frame. That frame has to name CREATOR, not EVAL.
  m.Native("WHO", [] { reported = FrameProcedure(StackBase + FrameCallerIndex(CurrentFrame)); });
  m.Procedure("CREATOR").Block([](Assembler& b) { b.Call("WHO", 0).Op(op::ENDBLOCK); }).Op(op::POPRETVAL).Op(op::ENDPROC);
  Start({&m});
  Item* block = ItemHold(nullptr);
  *block = Call("CREATOR");
  Eval(*block);
  ASSERT_NE(reported, nullptr);
  EXPECT_STREQ(SymbolName(reported), "CREATOR");
  ItemRelease(block);
}

TEST_F(CodeBlockTest, EvaluatingSomethingElseIsTheNoMethodError) {
  ModuleBuilder m("M");
  Start({&m});
  static int raised = 0;
  Hooks.raiseNoMethod = [] {
    ++raised;
    CallStatus = kStatusAbandon;
  };
  Item notBlock;
  SetInteger(notBlock, 1);
  // The hook only sets CallStatus; EvalBlock0 passes that status back to its caller.
  EXPECT_EQ(EvalBlock0(notBlock), kStatusAbandon);
  EXPECT_EQ(raised, 1);
}

}  // namespace
}  // namespace xb::testing
