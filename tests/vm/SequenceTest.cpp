/*
 * Runs small assembled programs to check where a BREAK or an abandoned error resumes: at the
 * nearest open recovery point, or at the native caller if there is none. Several tests wrap their
 * body with SequenceAround, start the VM and call MAIN. They then compare the returned item, the
 * status, StackTop and RecoveryCount, because a resume can give the right result and still leave
 * operands or recovery points behind.
 */
#include "tests/vm/VmFixture.h"
#include "vm/Sequence.h"

namespace xb::testing {
namespace {

class SequenceTest : public VmTest {};

// MAIN: BEGIN SEQUENCE; <body>; END; RECOVER USING r -> returns r (or "none").
void SequenceAround(Assembler& p, const std::function<void(Assembler&)>& body) {
  p.Frame(0, 1);
  Label recover = p.NewLabel(), done = p.NewLabel();
  // Local 1 starts as "none", and only the recover path overwrites it, so "none" as a result means
  // that the body ran to its end.
  p.PushStr("none").Op(op::POPLOCAL, 1);
  p.Jump(op::SEQBEGIN, recover);
  body(p);
  // The normal path closes its own recovery point and jumps over the recover code; both paths meet
  // at done.
  p.Op(op::SEQEND).Jump(op::JUMP, done);
  p.Bind(recover).Op(op::PUSHRETVAL).Op(op::POPLOCAL, 1);
  p.Bind(done).Op(op::PUSHLOCAL, 1).Op(op::POPRETVAL).Op(op::ENDPROC);
}

TEST_F(SequenceTest, BreakTwoCallsDownResumesAtTheOuterRecover) {
  ModuleBuilder m("M");
  SequenceAround(m.Procedure("MAIN"), [](Assembler& p) {
    // leave junk on the stack that the resume must discard
    p.Op(op::ONE).Op(op::ONE).Call("F", 0).Op(op::POP).Op(op::POP).Op(op::POP);
  });
  // If the BREAK merely returned from G, F would go on and replace the return value with "F went
  // on".
  m.Procedure("F").Call("G", 0).Op(op::POPRETVAL).PushStr("F went on").Op(op::POPRETVAL).Op(op::ENDPROC);
  m.Procedure("G").PushStr("broken").Op(op::BREAK).Op(op::ENDPROC);
  Start({&m});
  Item* const top = StackTop;
  EXPECT_EQ(Text(Call("MAIN")), "broken");
  EXPECT_EQ(LastStatus(), 0);
  EXPECT_EQ(StackTop, top);
  EXPECT_EQ(RecoveryCount(), 0u);
}

TEST_F(SequenceTest, BreakWithoutSequenceReachesTheNativeCaller) {
  ModuleBuilder m("M");
  m.Procedure("MAIN").Call("G", 0).Op(op::POP).PushStr("went on").Op(op::POPRETVAL).Op(op::ENDPROC);
  m.Procedure("G").PushStr("value").Op(op::BREAK).Op(op::ENDPROC);
  Start({&m});
  Item* const top = StackTop;
  Item r = Call("MAIN");
  EXPECT_EQ(LastStatus(), kStatusAbandon);
  EXPECT_EQ(Text(r), "value");
  EXPECT_EQ(StackTop, top);
}

TEST_F(SequenceTest, BreakInsideABlockEvaluatedBySendUnwindsToTheSequence) {
  ModuleBuilder m("M");
  SequenceAround(m.Procedure("MAIN"), [](Assembler& p) {
    // The BREAK has to cross the SEND as well as the block. If it fell through, NIL would become
    // the block's value and MAIN would return "none".
    p.Op(op::PUSHSYM, "EVAL")
        .Block([](Assembler& b) { b.PushStr("from block").Op(op::BREAK).Op(op::NIL).Op(op::ENDBLOCK); })
        .Op(op::SEND, 0)
        .Op(op::POP);
  });
  Start({&m});
  Item* const top = StackTop;
  EXPECT_EQ(Text(Call("MAIN")), "from block");
  EXPECT_EQ(StackTop, top);
}

TEST_F(SequenceTest, ReturnFromInsideASequenceLeavesNoStalePoint) {
  // F returns from inside its BEGIN SEQUENCE; a later BREAK in MAIN must still reach MAIN's RECOVER.
  ModuleBuilder m("M");
  SequenceAround(m.Procedure("MAIN"), [](Assembler& p) {
    p.Call("F", 0).Op(op::POP).PushStr("later").Op(op::BREAK);
  });
  auto& f = m.Procedure("F");
  Label r = f.NewLabel();
  // F leaves through ENDPROC without a SEQEND, so returning must drop its recovery point itself.
  // Otherwise the BREAK in MAIN would resume at r, in a frame that is gone.
  f.Jump(op::SEQBEGIN, r).Op(op::ONE).Op(op::POPRETVAL).Op(op::ENDPROC).Bind(r).Op(op::ENDPROC);
  Start({&m});
  EXPECT_EQ(Text(Call("MAIN")), "later");
  EXPECT_EQ(RecoveryCount(), 0u);
}

TEST_F(SequenceTest, ResumingClosesTheWithSlotsTheBreakLeftOpen) {
  ModuleBuilder m("M");
  auto& p = m.Procedure("MAIN");
  Label recover = p.NewLabel();
  p.Op(op::WITHOBJ, 1).PushStr("outer").Op(op::WITHOBJ, 2)
      .Jump(op::SEQBEGIN, recover).Call("F", 0).Op(op::POP).Op(op::SEQEND)
      .Bind(recover).Op(op::PUSHWITH).Op(op::POPRETVAL).Op(op::WITHOBJ, 0).Op(op::ENDPROC);
  // F breaks without its closing WITHOBJ 0, so PUSHWITH in MAIN would find "inner" if the resume
  // left F's slot open.
  m.Procedure("F").Op(op::WITHOBJ, 1).PushStr("inner").Op(op::WITHOBJ, 2).Op(op::NIL).Op(op::BREAK).Op(op::ENDPROC);
  Start({&m});
  EXPECT_EQ(Text(Call("MAIN")), "outer");
}

TEST_F(SequenceTest, SixteenNestedSequencesAreInternalError10) {
  ModuleBuilder m("M");
  auto& p = m.Procedure("MAIN");
  Label r = p.NewLabel();
  for (int i = 0; i < 16; ++i) p.Jump(op::SEQBEGIN, r);
  p.Bind(r).Op(op::ENDPROC);
  Start({&m});
  // The exit happens in the separate process of a death test, so the remaining tests still run.
  EXPECT_EXIT(Call("MAIN"), ::testing::ExitedWithCode(1), "recuperable 10");
}

TEST_F(SequenceTest, FifteenNestedSequencesAreAllowed) {
  ModuleBuilder m("M");
  auto& p = m.Procedure("MAIN");
  Label r = p.NewLabel();
  for (int i = 0; i < 15; ++i) p.Jump(op::SEQBEGIN, r);
  for (int i = 0; i < 15; ++i) p.Op(op::SEQEND);
  p.Bind(r).Op(op::ENDPROC);
  Start({&m});
  Call("MAIN");
  EXPECT_EQ(RecoveryCount(), 0u);
}

TEST_F(SequenceTest, ErrorAbandonedByTheHandlerUnwindsToRecover) {
  ModuleBuilder m("M");
  SequenceAround(m.Procedure("MAIN"), [](Assembler& p) {
    p.Op(op::ONE).PushStr("x").Op(op::PLUS).Op(op::POP);  // argument error, abandoned
  });
  Start({&m});
  LaunchLog log;
  // The log's default answer is Abandon: ScriptedLaunch records the error and returns 0xFFFF,
  // which must lead to RECOVER here.
  Script(log);
  EXPECT_EQ(Call("MAIN").type, kNil);  // RECOVER USING sees the ReturnItem: nothing was broken with
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records[0].subcode, 1081);
  EXPECT_EQ(LastStatus(), 0);
}

}  // namespace
}  // namespace xb::testing
