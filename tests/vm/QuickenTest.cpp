// Procedures run through side tables (fused forms, calls inside one interpreter invocation)
// behave exactly as when their pcode is run byte by byte: the same results, the same errors
// at the same instructions, the same retries, substitutions and unwinding, the same frames.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "tests/vm/VmFixture.h"
#include "vm/Activation.h"
#include "vm/Execute.h"
#include "vm/FastPaths.h"
#include "vm/Interpreter.h"
#include "vm/Registers.h"
#include "vm/Sequence.h"

namespace xb::testing {
namespace {

std::string Describe(const Item& it) {
  char text[96];
  switch (it.type) {
    case kNil: return "NIL";
    case kInteger: std::snprintf(text, sizeof text, "N%u.%u:%d", it.word2, it.word4, it.value.integer); return text;
    case kDouble: std::snprintf(text, sizeof text, "D%u.%u:%.10g", it.word2, it.word4, it.value.number); return text;
    case kLogical: return it.value.logical ? ".T." : ".F.";
    case kString: return "C:" + std::string(StringChars(it), StringLength(it));
    default: std::snprintf(text, sizeof text, "type %04X", it.type); return text;
  }
}

// What a run shows: the result and every error raised on the way, with its ARGS.
std::string Transcript(const Item& result, const LaunchLog& log) {
  std::string out = Describe(result);
  for (size_t i = 0; i < log.records.size(); ++i) {
    out += " E" + std::to_string(log.records[i].subcode) + "(";
    for (const Item& a : log.args[i]) out += Describe(a) + ",";
    out += ")";
  }
  return out;
}

using Build = std::function<void(ModuleBuilder&)>;

// IF a <relation> b: RETURN "y"; ELSE: RETURN "n" (b: a local, or the constant `push` pushes)
Build Branch(uint8_t relation, const std::function<void(Assembler&)>& push = {}) {
  return [=](ModuleBuilder& m) {
    auto& p = m.Procedure("RUN").Frame(2, 0);
    Label no = p.NewLabel();
    p.Line(2).Op(op::PUSHLOCAL, 1);
    if (push) push(p); else p.Op(op::PUSHLOCAL, 2);
    p.Op(relation).Jump(op::JUMPFALSE, no).PushStr("y").Op(op::POPRETVAL).Op(op::ENDPROC);
    p.Bind(no).PushStr("n").Op(op::POPRETVAL).Op(op::ENDPROC);
  };
}

// c := a <op> b; RETURN c   (or RETURN a <op> b when `store` is false)
Build Arith(uint8_t operation, bool store, const std::function<void(Assembler&)>& push = {}) {
  return [=](ModuleBuilder& m) {
    auto& p = m.Procedure("RUN").Frame(2, 1);
    Label end = p.NewLabel();
    p.Line(3).Op(op::PUSHLOCAL, 1);
    if (push) push(p); else p.Op(op::PUSHLOCAL, 2);
    p.Op(operation);
    if (store) p.Op(op::POPLOCAL, 3).Line(4).Op(op::PUSHLOCAL, 3);
    p.Op(op::POPRETVAL).Jump(op::JUMP, end).Bind(end).Op(op::ENDPROC);
  };
}

// s := 0; FOR i := from TO / DOWNTO limit (a local); s := s + i; NEXT; RETURN s
Build Loop(bool down) {
  return [=](ModuleBuilder& m) {
    auto& p = m.Procedure("RUN").Frame(2, 2);
    Label top = p.NewLabel(), done = p.NewLabel(), end = p.NewLabel();
    p.Line(2).Op(op::ZERO).Op(op::POPLOCAL, 3);
    p.Line(3).Op(op::PUSHLOCAL, 1).Op(op::POPLOCAL, 4);
    p.Bind(top).Op(op::POLL).Op(op::PUSHLOCAL, 4).Op(op::PUSHLOCAL, 2).Op(down ? op::GE : op::LE).Jump(op::JUMPFALSE, done);
    p.Line(4).Op(op::PUSHLOCAL, 3).Op(op::PUSHLOCAL, 4).Op(op::PLUS).Op(op::POPLOCAL, 3);
    p.Op(op::PUSHLOCAL, 4).Op(down ? op::DEC : op::INC).Op(op::POPLOCAL, 4).Jump(op::JUMP, top);
    p.Bind(done).Line(6).Op(op::PUSHLOCAL, 3).Op(op::POPRETVAL).Jump(op::JUMP, end).Bind(end).Op(op::ENDPROC);
  };
}

// a := a + b; RETURN a   (a may be passed by reference)
Build AddInto() {
  return [](ModuleBuilder& m) {
    m.Procedure("RUN").Frame(2, 0).Line(2).Op(op::PUSHLOCAL, 1).Op(op::PUSHLOCAL, 2).Op(op::PLUS).Op(op::POPLOCAL, 1)
        .Line(3).Op(op::PUSHLOCAL, 1).Op(op::POPRETVAL).Op(op::ENDPROC);
  };
}

// c := a + b; RETURN c   (c passed by reference)
Build AddIntoThird() {
  return [](ModuleBuilder& m) {
    m.Procedure("RUN").Frame(3, 0).Line(2).Op(op::PUSHLOCAL, 1).Op(op::PUSHLOCAL, 2).Op(op::PLUS).Op(op::POPLOCAL, 3)
        .Line(3).Op(op::PUSHLOCAL, 3).Op(op::POPRETVAL).Op(op::ENDPROC);
  };
}

// An argument passed by reference to an Item holding 1.25 with 3 decimals.
std::function<void()> ByReference() {
  return [] {
    static Item cell;
    SetDouble(cell, 1.25, 0, 3);
    PushRef(cell);
  };
}

// IF a <relation> LEN(b), IF a <relation> b[i], c := a <op> b[i], RETURN a <op> LEN(b)
Build BranchOnLength(uint8_t relation) {
  return [=](ModuleBuilder& m) {
    auto& p = m.Procedure("RUN").Frame(2, 0);
    Label no = p.NewLabel();
    p.Op(op::PUSHLOCAL, 1).Op(op::PUSHLOCAL, 2).Op(op::LEN).Op(relation).Jump(op::JUMPFALSE, no)
        .PushStr("y").Op(op::POPRETVAL).Op(op::ENDPROC);
    p.Bind(no).PushStr("n").Op(op::POPRETVAL).Op(op::ENDPROC);
  };
}
Build BranchOnElement(uint8_t relation) {
  return [=](ModuleBuilder& m) {
    auto& p = m.Procedure("RUN").Frame(3, 0);
    Label no = p.NewLabel();
    p.Op(op::PUSHLOCAL, 1).Op(op::PUSHLOCAL, 2).Op(op::PUSHLOCAL, 3).Op(op::ARRAYGET).Op(relation).Jump(op::JUMPFALSE, no)
        .PushStr("y").Op(op::POPRETVAL).Op(op::ENDPROC);
    p.Bind(no).PushStr("n").Op(op::POPRETVAL).Op(op::ENDPROC);
  };
}
Build ArithOnElement(uint8_t operation) {
  return [=](ModuleBuilder& m) {
    m.Procedure("RUN").Frame(3, 1).Op(op::PUSHLOCAL, 1).Op(op::PUSHLOCAL, 2).Op(op::PUSHLOCAL, 3).Op(op::ARRAYGET)
        .Op(operation).Op(op::POPLOCAL, 4).Op(op::PUSHLOCAL, 4).Op(op::POPRETVAL).Op(op::ENDPROC);
  };
}
Build ArithOnLength(uint8_t operation) {
  return [=](ModuleBuilder& m) {
    m.Procedure("RUN").Frame(2, 0).Op(op::PUSHLOCAL, 1).Op(op::PUSHLOCAL, 2).Op(op::LEN).Op(operation)
        .Op(op::POPRETVAL).Op(op::ENDPROC);
  };
}
// RETURN a[i]
Build Element() {
  return [](ModuleBuilder& m) {
    m.Procedure("RUN").Frame(2, 0).Op(op::PUSHLOCAL, 1).Op(op::PUSHLOCAL, 2).Op(op::ARRAYGET).Op(op::POPRETVAL).Op(op::ENDPROC);
  };
}
// AADD(a, v) twice, then RETURN a[1] + a[2] (or the description of a failure)
Build Append() {
  return [](ModuleBuilder& m) {
    m.Procedure("RUN").Frame(2, 0)
        .Op(op::PUSHLOCAL, 1).Op(op::PUSHLOCAL, 2).Op(op::AADD).Op(op::POP)
        .Op(op::PUSHLOCAL, 1).Op(op::PUSHLOCAL, 2).Op(op::AADD).Op(op::POP)
        .Op(op::PUSHLOCAL, 1).Op(op::LEN).Op(op::POPRETVAL).Op(op::ENDPROC);
  };
}

// An array of the given numbers (a NIL for each negative one); room for `spare` more.
std::function<void()> Numbers(std::initializer_list<double> list, uint32_t spare = 0) {
  return [values = std::vector<double>(list), spare] {
    Item* a = PushSlot();
    SetNil(*a);
    const uint32_t n = static_cast<uint32_t>(values.size());
    Item* e = NewArray(*a, n, n + spare);
    for (double v : values) {
      if (v < 0) SetNil(*e);
      else if (v == int(v)) SetInteger(*e, int(v), 10);
      else SetDouble(*e, v, 0, 1);
      ++e;
    }
  };
}

// s := 0; FOR i := 1 TO limit (pushed by `push`): s := s + i; IF i == 2: limit := "x"; NEXT; RETURN s
// (with a local limit, the loop's test finds a string after the second step)
Build LoopTo(const std::function<void(Assembler&)>& push, bool spoil) {
  return [=](ModuleBuilder& m) {
    auto& p = m.Procedure("RUN").Frame(1, 2);
    Label top = p.NewLabel(), done = p.NewLabel(), keep = p.NewLabel();
    p.Op(op::ZERO).Op(op::POPLOCAL, 2).Op(op::ONE).Op(op::POPLOCAL, 3);
    p.Bind(top).Op(op::POLL).Op(op::PUSHLOCAL, 3);
    if (push) push(p); else p.Op(op::PUSHLOCAL, 1);
    p.Op(op::LE).Jump(op::JUMPFALSE, done);
    p.Op(op::PUSHLOCAL, 2).Op(op::PUSHLOCAL, 3).Op(op::PLUS).Op(op::POPLOCAL, 2);
    if (spoil) p.Op(op::PUSHLOCAL, 3).Op(op::PUSHINT, 2).Op(op::EQ).Jump(op::JUMPFALSE, keep).PushStr("x").Op(op::POPLOCAL, 1).Bind(keep);
    p.Op(op::PUSHLOCAL, 3).Op(op::INC).Op(op::POPLOCAL, 3).Jump(op::JUMP, top);
    p.Bind(done).Op(op::PUSHLOCAL, 2).Op(op::POPRETVAL).Op(op::ENDPROC);
  };
}

std::function<void(Assembler&)> PushInt(int v) { return [v](Assembler& p) { p.Op(op::PUSHINT, v); }; }
std::function<void(Assembler&)> PushWord(int v) { return [v](Assembler& p) { p.Op(op::PUSHWORD, v); }; }
std::function<void(Assembler&)> PushOp(uint8_t opcode) { return [opcode](Assembler& p) { p.Op(opcode); }; }
std::function<void(Assembler&)> PushDouble(double v, int decimals) {
  return [=](Assembler& p) { p.PushDbl(v, 10, decimals); };
}

struct Case {
  const char* name;
  Build build;
  std::vector<std::function<void()>> args;
  const char* expected;  // the transcript, the same for both ways of running
  Item substitute{};     // what the error block answers (NIL: abandon)
  bool fixed = false;    // SET FIXED ON
};

Item Logical(bool v) {
  Item it;
  SetLogical(it, v);
  return it;
}

Item Number(int v) {
  Item it;
  SetInteger(it, v, 3);
  return it;
}

std::function<void()> Memo(const char* s) {
  return [s] {
    PushCString(s);
    StackTop->type = kMemo;
  };
}

class QuickenTest : public VmTest {
 protected:
  // Runs RUN of the module that the case builds, through side tables or byte by byte; the
  // machine is left as it was found.
  std::string Run(const Case& c, bool quickened) {
    ModuleBuilder m("M");
    if (!quickened) m.RunByteByByte();
    c.build(m);
    Start({&m});
    Settings.fixed = c.fixed;
    LaunchLog log;
    log.answer = c.substitute.type == kNil ? Answer::Abandon : Answer::Substitute;
    log.substitute = c.substitute;
    Script(log);
    Item* const top = StackTop;
    const std::string out = Transcript(Call("RUN", c.args), log);
    EXPECT_EQ(StackTop, top) << c.name;
    EXPECT_EQ(ExecDepth, 0u) << c.name;
    EXPECT_EQ(ActivationTop, Activations) << c.name;
    EXPECT_EQ(CurrentFrame, StackBase) << c.name;
    Stop();
    return out;
  }
};

TEST_F(QuickenTest, FusedFormsAgreeWithByteByByteRuns) {
  const Case cases[] = {
      {"int < int", Branch(op::LT), {Int(1), Int(2)}, "C:y"},
      {"int <= int equal", Branch(op::LE), {Int(2), Int(2)}, "C:y"},
      {"int > int", Branch(op::GT), {Int(1), Int(2)}, "C:n"},
      {"int >= double", Branch(op::GE), {Int(2), Dbl(2.5)}, "C:n"},
      {"double = int", Branch(op::EQ), {Dbl(2.0), Int(2)}, "C:y"},
      {"int == int", Branch(op::EXACTEQ), {Int(3), Int(3)}, "C:y"},
      {"int <> int", Branch(op::NE), {Int(3), Int(3)}, "C:n"},
      {"string < string: the full operator", Branch(op::LT), {Str("a"), Str("b")}, "C:y"},
      {"string < int: substituted", Branch(op::LT), {Str("a"), Int(1)}, "C:y E1073(C:a,N10.0:1,)", Logical(true)},
      {"memo = int: abandoned", Branch(op::EQ), {Memo("m"), Int(1)}, "NIL E1071(C:m,N10.0:1,)"},
      {"int < ZERO", Branch(op::LT, PushOp(op::ZERO)), {Int(-1)}, "C:y"},
      {"int >= ONE", Branch(op::GE, PushOp(op::ONE)), {Int(0)}, "C:n"},
      {"int <= PUSHINT negative", Branch(op::LE, PushInt(-5)), {Int(-5)}, "C:y"},
      {"double > PUSHWORD", Branch(op::GT, PushWord(40000)), {Dbl(40000.5)}, "C:y"},
      {"int < PUSHDBL", Branch(op::LT, PushDouble(2.5, 1)), {Int(2)}, "C:y"},
      {"NIL < PUSHDBL: substituted", Branch(op::LT, PushDouble(2.5, 1)), {}, "C:y E1073(NIL,D10.1:2.5,)", Logical(true)},
      {"int + int", Arith(op::PLUS, true), {Int(2), Int(3)}, "N10.0:5"},
      {"int + int past 32 bits", Arith(op::PLUS, true), {Int(2147483000), Int(1000)}, "D0.2:2147484000"},
      {"int - int past 32 bits", Arith(op::MINUS, true), {Int(-2147483000), Int(1000)}, "D0.0:-2147484000"},
      {"double + int", Arith(op::PLUS, true), {Dbl(1.25), Int(1)}, "D0.2:2.25"},
      {"int - double", Arith(op::MINUS, true), {Int(1), Dbl(0.5, 3)}, "D0.3:0.5"},
      {"string + string", Arith(op::PLUS, true), {Str("ab"), Str("cd")}, "C:abcd"},
      {"string + int: substituted", Arith(op::PLUS, true), {Str("ab"), Int(1)}, "N3.0:7 E1081(C:ab,N10.0:1,)", Number(7)},
      {"int - ONE", Arith(op::MINUS, false, PushOp(op::ONE)), {Int(5)}, "N10.0:4"},
      {"int + PUSHINT", Arith(op::PLUS, false, PushInt(-300)), {Int(5)}, "N10.0:-295"},
      {"int + PUSHDBL", Arith(op::PLUS, true, PushDouble(2.5, 2)), {Int(5)}, "D0.2:7.5"},
      {"NIL - ONE: substituted", Arith(op::MINUS, false, PushOp(op::ONE)), {}, "N3.0:7 E1082(NIL,N10.0:1,)", Number(7)},
      {"date - ONE", Arith(op::MINUS, false, PushOp(op::ONE)), {[] { PushDate(2460000); }}, "type 0020"},
      {"by reference: a < b", Branch(op::LT), {ByReference(), Int(2)}, "C:y"},
      {"by reference: a := a + b", AddInto(), {ByReference(), Dbl(1.0, 1)}, "D0.3:2.25"},
      {"by reference: a := a + b under SET FIXED", AddInto(), {ByReference(), Dbl(1.0, 1)}, "D0.2:2.25", {}, true},
      {"by reference: c := a + b under SET FIXED", AddIntoThird(), {Dbl(1.0, 1), Int(2), ByReference()}, "D0.2:3", {}, true},
      {"a := a + b under SET FIXED", AddInto(), {Dbl(1.25, 3), Dbl(1.0, 1)}, "D0.3:2.25", {}, true},
      {"int < LEN(string)", BranchOnLength(op::LT), {Int(2), Str("abc")}, "C:y"},
      {"int >= LEN(array)", BranchOnLength(op::GE), {Int(2), Numbers({1, 2, 3})}, "C:n"},
      {"int = LEN(number): substituted", BranchOnLength(op::EQ), {Int(2), Int(5)}, "C:y E1111(N10.0:5,) E1071(N10.0:2,.T.,)", Logical(true)},
      {"int - LEN(array)", ArithOnLength(op::MINUS), {Int(10), Numbers({1, 2, 3})}, "N10.0:7"},
      {"double <= element", BranchOnElement(op::LE), {Dbl(2.5), Numbers({1, 3}), Int(2)}, "C:y"},
      {"int > element", BranchOnElement(op::GT), {Int(2), Numbers({1, 3}), Int(2)}, "C:n"},
      {"int = NIL element", BranchOnElement(op::EQ), {Int(2), Numbers({1, -1}), Int(2)}, "C:n"},
      {"int < NIL element: substituted", BranchOnElement(op::LT), {Int(2), Numbers({1, -1}), Int(2)}, "C:y E1073(N10.0:2,NIL,)", Logical(true)},
      {"element beyond the array: abandoned", BranchOnElement(op::LT), {Int(2), Numbers({1}), Int(2)}, "NIL E1132()", Logical(true)},
      {"double + element", ArithOnElement(op::PLUS), {Dbl(0.25), Numbers({1, 2.5}), Int(2)}, "D0.2:2.75"},
      {"int - element", ArithOnElement(op::MINUS), {Int(5), Numbers({1, 3}), Int(2)}, "N10.0:2"},
      {"int + element by a double index", ArithOnElement(op::PLUS), {Int(5), Numbers({1, 3}), Dbl(2.0)}, "N10.0:8"},
      {"element", Element(), {Numbers({7, 8}), Int(1)}, "N10.0:7"},
      {"element of a string: substituted", Element(), {Str("ab"), Int(1)}, "N3.0:7 E1068(C:ab,N10.0:1,)", Number(7)},
      {"append within the capacity", Append(), {Numbers({1}, 8), Int(4)}, "N10.0:3"},
      {"append beyond the capacity", Append(), {Numbers({1}), Int(4)}, "N10.0:3"},
      {"append a memo string", Append(), {Numbers({1}, 8), Memo("m")}, "N10.0:3"},
      {"append to a number: substituted", Append(), {Int(1), Int(4)},
       "N3.0:7 E1123(N10.0:1,N10.0:4,) E1123(N10.0:1,N10.0:4,) E1111(N10.0:1,)", Number(7)},
      {"append to a number: abandoned", Append(), {Int(1), Int(4)}, "NIL E1123(N10.0:1,N10.0:4,)"},
      {"FOR to PUSHWORD", LoopTo(PushWord(4), false), {}, "N10.0:10"},
      {"FOR to PUSHDBL", LoopTo(PushDouble(3.5, 1), false), {}, "N10.0:6"},
      {"FOR to ONE", LoopTo(PushOp(op::ONE), false), {}, "N10.0:1"},
      {"FOR whose limit becomes a string: substituted .F.", LoopTo({}, true), {Int(10)}, "N10.0:3 E1074(N10.0:3,C:x,)",
       Logical(false)},
      {"FOR up", Loop(false), {Int(1), Int(10)}, "N10.0:55"},
      {"FOR up to a double limit", Loop(false), {Int(1), Dbl(3.5)}, "N10.0:6"},
      {"FOR down", Loop(true), {Int(4), Int(1)}, "N10.0:10"},
      {"FOR up to a string: substituted .F. ends it", Loop(false), {Int(1), Str("x")}, "N10.0:0 E1074(N10.0:1,C:x,)",
       Logical(false)},
      {"FOR with a sum that leaves 32 bits", Loop(false), {Int(2147483000), Int(2147483002)}, "D0.2:6442449003"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c, true), c.expected) << c.name;
    EXPECT_EQ(Run(c, false), c.expected) << c.name << " (byte by byte)";
  }
}

// MAIN: BEGIN SEQUENCE; r := F(); RECOVER USING r; END; RETURN r
void Sequence(Assembler& p) {
  p.Frame(0, 1);
  Label recover = p.NewLabel(), done = p.NewLabel();
  p.Jump(op::SEQBEGIN, recover).Op(op::ONE).Call("F", 0).Op(op::POPLOCAL, 1).Op(op::POP).Op(op::SEQEND).Jump(op::JUMP, done);
  p.Bind(recover).Op(op::PUSHRETVAL).Op(op::POPLOCAL, 1);
  p.Bind(done).Op(op::PUSHLOCAL, 1).Op(op::POPRETVAL).Op(op::ENDPROC);
}

// s := s + a[i] with a retryable error inside the fused form: the error block repairs the
// index on the stack and retries; the element instruction runs again from its opcode byte.
TEST_F(QuickenTest, RetriesInsideFusedFormsRerunTheFailedInstruction) {
  for (bool quickened : {true, false}) {
    ModuleBuilder m("M");
    if (!quickened) m.RunByteByByte();
    // RUN(s, a, i): s := s + a[i]; RETURN s
    m.Procedure("RUN").Frame(3, 0).Op(op::PUSHLOCAL, 1).Op(op::PUSHLOCAL, 2).Op(op::PUSHLOCAL, 3).Op(op::ARRAYGET)
        .Op(op::PLUS).Op(op::POPLOCAL, 1).Op(op::PUSHLOCAL, 1).Op(op::POPRETVAL).Op(op::ENDPROC);
    Start({&m});
    static int calls = 0;
    calls = 0;
    Hooks.errorLaunchSubst = [](ErrorRecord& r, unsigned count) -> uint16_t {
      ++calls;
      EXPECT_EQ(r.subcode, 1132);
      EXPECT_TRUE(r.flags & kCanRetry);
      EXPECT_EQ(count, 2u);
      SetInteger(*StackTop, 2, 10);  // the index, still on the stack
      return kStatusRetry;
    };
    const Item r = Call("RUN", {Int(100), Numbers({1, 20}), Int(0)});
    EXPECT_EQ(r.value.integer, 120) << quickened;
    EXPECT_EQ(calls, 1) << quickened;
    Stop();
  }
}

TEST_F(QuickenTest, BreakUnwindsThroughLevelsRunInOneInvocation) {
  // MAIN -> F -> G -> H, each a quickened call in the same interpreter invocation; H breaks.
  for (bool quickened : {true, false}) {
    ModuleBuilder m("M");
    if (!quickened) m.RunByteByByte();
    Sequence(m.Procedure("MAIN"));
    m.Procedure("F").Frame(0, 1).Op(op::PUSHINT, 5).Op(op::POPLOCAL, 1).Call("G", 0).Op(op::POPRETVAL).Op(op::ENDPROC);
    m.Procedure("G").Op(op::ZERO).Op(op::ZERO).Call("H", 1, [](Assembler& p) { p.Op(op::ONE); }).Op(op::POPRETVAL).Op(op::ENDPROC);
    m.Procedure("H").Frame(1, 0).PushStr("broken").Op(op::BREAK).PushStr("went on").Op(op::POPRETVAL).Op(op::ENDPROC);
    Start({&m});
    Item* const top = StackTop;
    EXPECT_EQ(Text(Call("MAIN")), "broken") << quickened;
    EXPECT_EQ(LastStatus(), 0) << quickened;
    EXPECT_EQ(StackTop, top);
    EXPECT_EQ(CurrentFrame, StackBase);
    EXPECT_EQ(ExecDepth, 0u);
    EXPECT_EQ(ActivationTop, Activations);
    EXPECT_EQ(RecoveryCount(), 0u);
    // Without a sequence the break reaches the native caller with its value.
    EXPECT_EQ(Text(Call("F")), "broken");
    EXPECT_EQ(LastStatus(), 0xFFFF);
    EXPECT_EQ(StackTop, top);
    EXPECT_EQ(ActivationTop, Activations);
    Stop();
  }
}

// A native function that calls G back with its argument doubled and answers G's value + 1.
void CallsBack() {
  const int32_t n = ParamInt(1);
  PushSymbol(SymbolFind("G"));
  PushNil();
  PushLong(2 * n);
  const uint16_t status = DoProc(1);
  if (status == 0) RetLong(ReturnItem().value.integer + 1);
  else CallStatus = status;
}

TEST_F(QuickenTest, NativeCodeCallsBackFromLevelsRunInOneInvocation) {
  // MAIN -> F (quickened call) -> native N -> G (a new invocation) -> H (quickened call).
  ModuleBuilder m("M");
  Sequence(m.Procedure("MAIN"));
  m.Procedure("F").Call("N", 1, [](Assembler& p) { p.Op(op::PUSHINT, 20); }).Op(op::POPRETVAL).Op(op::ENDPROC);
  m.Native("N", &CallsBack);
  m.Procedure("G").Frame(1, 0).Call("H", 1, [](Assembler& p) { p.Op(op::PUSHLOCAL, 1); }).Op(op::POPRETVAL).Op(op::ENDPROC);
  auto& h = m.Procedure("H").Frame(1, 0);
  Label big = h.NewLabel();
  h.Op(op::PUSHLOCAL, 1).Op(op::PUSHINT, 100).Op(op::LT).Jump(op::JUMPFALSE, big);
  h.Op(op::PUSHLOCAL, 1).Op(op::PUSHINT, 1000).Op(op::PLUS).Op(op::POPRETVAL).Op(op::ENDPROC);
  h.Bind(big).PushStr("too big").Op(op::BREAK).Op(op::ENDPROC);
  Start({&m});
  Item* const top = StackTop;
  EXPECT_EQ(Call("MAIN").value.integer, 1041);
  EXPECT_EQ(ActivationTop, Activations);
  // The break in H unwinds G, the native function (which hands the status on) and F.
  EXPECT_EQ(Text(Call("G", {Int(100)})), "too big");
  EXPECT_EQ(LastStatus(), 0xFFFF);
  m.Procedure("UNUSED");  // (the module is built already: adds nothing)
  Item* const held = ItemHold(nullptr);
  PushSymbol(SymbolFind("N"));
  PushNil();
  PushLong(60);
  EXPECT_EQ(DoProc(1), 0xFFFF);
  *held = ReturnItem();
  EXPECT_EQ(Text(*held), "too big");
  ItemRelease(held);
  EXPECT_EQ(StackTop, top);
  EXPECT_EQ(ExecDepth, 0u);
  EXPECT_EQ(ActivationTop, Activations);
}

TEST_F(QuickenTest, ReplacingTheFunctionOfAProcedureTakesEffectAtOnce) {
  ModuleBuilder m("M");
  m.Procedure("MAIN").Call("F", 0).Op(op::POPRETVAL).Op(op::ENDPROC);
  m.Procedure("F").PushStr("pcode").Op(op::POPRETVAL).Op(op::ENDPROC);
  Start({&m});
  EXPECT_EQ(Text(Call("MAIN")), "pcode");
  EXPECT_EQ(Text(Call("MAIN")), "pcode");  // now a call inside one invocation
  SymbolFind("F")->function = [] { RetCString("native"); };
  EXPECT_EQ(Text(Call("MAIN")), "native");
}

TEST_F(QuickenTest, PcodeWhoseJumpsLandInsideAnInstructionRunsByteByByte) {
  // JUMP to the operand bytes of PUSHINT, which read as ZERO and POPRETVAL.
  ModuleBuilder m("M");
  m.Procedure("RUN").Bytes({op::JUMP, 1, 0, op::PUSHINT, op::ZERO, op::POPRETVAL, op::ENDPROC});
  Start({&m});
  const Item r = Call("RUN");
  EXPECT_EQ(r.type, kInteger);
  EXPECT_EQ(r.value.integer, 0);
}

// Recursion without end: RUN(n) calls RUN(n + 1). The stack's internal error ends it at the
// depth the evaluation stack allows, however the calls are run. Each level's frame is three
// Items (symbol, NIL self, n); the first starts at Item 1 (Item 0 is the ReturnItem). Level k
// (frame at 3k - 2) pushes its callee's symbol and NIL at 3k + 1 and 3k + 2, n at 3k + 3 and
// ONE at 3k + 4, so the deepest level is the first whose pushes pass the stack's last Item.
void Recurse(ModuleBuilder& m) {
  m.Procedure("RUN").Frame(1, 0).Call("RUN", 1, [](Assembler& p) { p.Op(op::PUSHLOCAL, 1).Op(op::ONE).Op(op::PLUS); })
      .Op(op::POPRETVAL).Op(op::ENDPROC);
}

TEST_F(QuickenTest, EndlessRecursionEndsAtTheDepthTheStackAllows) {
  const int32_t last = static_cast<int32_t>(kStackItems - 1);
  int32_t deepest = 1;
  while (3 * (deepest + 1) + 4 <= last) ++deepest;
  ++deepest;  // the level whose pushes do not fit
  EXPECT_EXIT(
      {
        ModuleBuilder m("M");
        Recurse(m);
        Start({&m});
        Hooks.internalError = [](unsigned code) {
          std::fprintf(stderr, "internal error %u at level %d\n", code, CurrentFrame[2].value.integer);
          std::fflush(stderr);
          _exit(3);
        };
        Call("RUN", {Int(1)});
        _exit(0);
      },
      ::testing::ExitedWithCode(3), "internal error 667 at level " + std::to_string(deepest) + "\n");
}

TEST_F(QuickenTest, InstructionsTheLoopDecodesCannotBeReplaced) {
  ModuleBuilder m("M");
  Start({&m});
  const Handler plus = OpcodeHandlers[op::PLUS];
  EXPECT_EQ(InstallHandler(op::PLUS, &InvalidOpcode), nullptr);
  EXPECT_EQ(OpcodeHandlers[op::PLUS], plus);
  for (int opcode = 0; opcode < 256; ++opcode) {
    if (!kFastPathOpcodes[opcode]) continue;
    EXPECT_NE(OpcodeHandlers[opcode], &InvalidOpcode) << opcode;
  }
  const Handler mult = OpcodeHandlers[op::MULT];  // no code of its own in the loop
  EXPECT_EQ(InstallHandler(op::MULT, &InvalidOpcode), mult);
  EXPECT_EQ(InstallHandler(op::MULT, mult), &InvalidOpcode);
}

}  // namespace
}  // namespace xb::testing
