/*
 * Drives the error system from the raising instruction to the error block and back. Each test adds
 * its procedures to a module, starts the language, installs a block that passes the error object
 * to HANDLER, and then runs the failing code. HANDLER keeps the object for inspection, and its
 * answer decides what happens next: a value to substitute, a logical for retry or default, or a
 * break to the enclosing sequence. The death tests cover the cases in which the program ends
 * instead.
 */
#include <cstring>
#include <string>

#include "lang/error/ErrorObject.h"
#include "lang/error/Errors.h"
#include "tests/lang/LangFixture.h"
#include "vm/Handlers.h"
#include "vm/HeapBox.h"
#include "vm/Memvar.h"

namespace xb::testing {
namespace {

// The error block installed by these tests: {|e| HANDLER(e)}. HANDLER keeps the error
// object and answers with `answer`.
Item* lastError = nullptr;
// The value the block gives back. It is NIL unless a test sets it, which must happen before the
// call that fails.
Item answer{};
int handled = 0;

// The object is copied into an item of its own, because the parameter belongs to a call that is
// about to end. That item is obtained on first use, and each further error overwrites it.
void Handler() {
  ++handled;
  if (!lastError) lastError = ItemHold(nullptr);
  *lastError = *ParamDeref(1);
  ReturnItem() = answer;
}

class ErrorSystemTest : public LangTest {
 protected:
  void SetUp() override {
    // Null makes Handler obtain a new item and lets a test tell that no error has arrived.
    lastError = nullptr;
    SetNil(answer);
    handled = 0;
    module_.Native("HANDLER", &Handler);
    module_.Procedure("INSTALL")
        .Call("ERRORBLOCK", 1, [](Assembler& a) {
          // The block has one parameter and no locals; local 1 is therefore the error object,
          // which is passed on to HANDLER.
          a.Block([](Assembler& b) { b.Frame(1, 0).Call("HANDLER", 1, [](Assembler& c) { c.Op(op::PUSHLOCAL, 1); }).Op(op::ENDBLOCK); });
        })
        .Op(op::POP)
        .Op(op::ENDPROC);
  }

  // Comes after the test has added its procedures, since the module is handed to the start here.
  // INSTALL has to run in the started system, where ERRORBLOCK can be called.
  void StartAndInstall() {
    StartLang({&module_});
    Call("INSTALL");
  }


  // Reads a slot of the object's array directly, without sending a message, so the ERROR class's
  // methods play no part in the result. The kError indexes count from 1.
  static std::string Element(uint32_t i) { return Text(ArrayItems(*lastError)[i - 1]); }

  ModuleBuilder module_{"ERRTEST"};
};

TEST_F(ErrorSystemTest, SubstitutedOpcodeErrorReplacesBothOperands) {
  module_.Procedure("MAIN").Op(op::LINE, 7).Op(op::PUSHINT, 10).Op(op::ZERO).Op(op::DIV).Op(op::POPRETVAL).Op(op::ENDPROC);
  StartAndInstall();
  SetInteger(answer, 99);
  // The stack top is compared after the call: the answer 99 must take the place of both 10 and 0,
  // and neither operand may stay behind.
  Item* const top = StackTop;
  EXPECT_EQ(Call("MAIN").value.integer, 99);
  EXPECT_EQ(StackTop, top);
  ASSERT_NE(lastError, nullptr);
  EXPECT_EQ(Element(kErrorSubsystem), "BASE");
  EXPECT_EQ(Element(kErrorDescription), "Divisi\xF3n por cero");
  EXPECT_EQ(Element(kErrorOperation), "/");
  EXPECT_EQ(Send(*lastError, "SUBCODE").value.integer, 1340);
  EXPECT_EQ(Send(*lastError, "GENCODE").value.integer, 5);
  EXPECT_EQ(ArrayLength(Send(*lastError, "ARGS")), 2u);
  EXPECT_EQ(Send(*lastError, "CANSUBSTITUTE").value.logical, 1);
  EXPECT_EQ(Text(Send(*lastError, "CLASSNAME")), "ERROR");
}

// Every raiser of the error system, through the real launcher and the ERROR class: the object
// the error block receives. The block keeps it and ends the call with BREAK, which every error
// allows, so one table holds raisers of any permissions.
TEST_F(ErrorSystemTest, EveryRaiserFillsItsErrorObject) {
  module_.Procedure("NOALIAS").Op(op::PUSHALIAS, "NOAREA").Op(op::POPRETVAL).Op(op::ENDPROC);
  module_.Procedure("NOVARIABLE").Op(op::PUSHMEMVAR, "X").Op(op::POPRETVAL).Op(op::ENDPROC);
  module_.Procedure("NOFUNCTION").Call("NOWHERE", 0, [](Assembler&) {}).Op(op::POPRETVAL).Op(op::ENDPROC);
  module_.Native("USEIT", [] { RaiseNoWorkArea("DBCMD", 2001); });
  StartAndInstall();
  // The block finds HANDLER through its symbol at each call, so exchanging the function after the
  // start is enough. BREAK takes the NIL pushed before it, and the status makes the callers
  // abandon their work.
  SymbolLookup("HANDLER")->function = [] {
    Handler();
    PushNil();
    Op_BREAK();
    CallStatus = kStatusAbandon;
  };
  SymbolFind("_CAPTION")->function = &PropertyReadOnly;
  Item number;
  SetInteger(number, 1);
  struct Case {
    const char* raiser;
    std::function<void()> raise;
    const char* subsystem;
    int subcode, gencode;
    const char* description;
    const char* operation;
    bool canRetry, canSubstitute, canDefault;
    int tries;
  };
  // The last column follows the permissions: errors that allow a retry start at try 1, the others
  // carry 0. For setters the operation is the message without its leading underscore, so _NOSUCH
  // is reported as NOSUCH.
  const Case cases[] = {
      {"missing alias", [&] { Call("NOALIAS"); }, "BASE", 1002, 15, "No existe el alias", "NOAREA", true, false, false, 1},
      {"missing variable", [&] { Call("NOVARIABLE"); }, "BASE", 1003, 14, "No existe la variable", "X", true, false, false, 1},
      {"missing function", [&] { Call("NOFUNCTION"); }, "BASE", 1001, 12, "Funci\xF3n no definida", "NOWHERE", false, true, false, 0},
      {"missing message", [&] { Send(number, "NOSUCH"); }, "BASE", 1004, 13, "No existe el m\xE9todo", "NOSUCH", false, true, false, 0},
      {"missing setter", [&] { Send(number, "_NOSUCH", {Int(2)}); }, "BASE", 1005, 16, "No existe la variable de instancia", "NOSUCH", false, true, false, 0},
      {"read-only property", [&] { Call("_CAPTION", {Str("new")}); }, "BASE", 1005, 39, "Escritura no autorizada", "CAPTION", false, true, false, 0},
      {"no work area", [&] { Call("USEIT"); }, "DBCMD", 2001, 35, "Area de trabajo no usada", "USEIT", false, false, true, 0},
  };
  for (const Case& c : cases) {
    lastError = nullptr;
    handled = 0;
    c.raise();
    ASSERT_EQ(handled, 1) << c.raiser;
    ASSERT_NE(lastError, nullptr) << c.raiser;
    EXPECT_EQ(Text(Send(*lastError, "SUBSYSTEM")), c.subsystem) << c.raiser;
    EXPECT_EQ(Send(*lastError, "SUBCODE").value.integer, c.subcode) << c.raiser;
    EXPECT_EQ(Send(*lastError, "GENCODE").value.integer, c.gencode) << c.raiser;
    EXPECT_EQ(Text(Send(*lastError, "DESCRIPTION")), c.description) << c.raiser;
    EXPECT_EQ(Text(Send(*lastError, "OPERATION")), c.operation) << c.raiser;
    EXPECT_EQ(Send(*lastError, "CANRETRY").value.logical, c.canRetry) << c.raiser;
    EXPECT_EQ(Send(*lastError, "CANSUBSTITUTE").value.logical, c.canSubstitute) << c.raiser;
    EXPECT_EQ(Send(*lastError, "CANDEFAULT").value.logical, c.canDefault) << c.raiser;
    EXPECT_EQ(Send(*lastError, "TRIES").value.integer, c.tries) << c.raiser;
    EXPECT_EQ(Send(*lastError, "SEVERITY").value.integer, 2) << c.raiser;
    // No sequence is there to catch the break, so the status is cleared by hand; left standing, it
    // would reach into the next case.
    CallStatus = 0;
  }
}

// A missing alias is raised again, one try more each time, while the block answers retry and
// the name still has no work area; once it has one, the instruction goes on with it.
TEST_F(ErrorSystemTest, MissingAliasRetriesUntilTheNameHasAnArea) {
  module_.Procedure("MAIN").Op(op::PUSHALIAS, "LATER").Op(op::POPRETVAL).Op(op::ENDPROC);
  StartAndInstall();
  SymbolLookup("HANDLER")->function = [] {
    Handler();
    EXPECT_EQ(Send(*lastError, "TRIES").value.integer, handled);
    // The first two answers lead to another raise, with TRIES at 2 and 3. The third gives the name
    // its area before answering, so the instruction finds 7 and the call ends normally.
    if (handled == 3) SymbolFind("LATER")->area = 7;
    RetLogical(true);
  };
  const Item result = Call("MAIN");
  EXPECT_EQ(handled, 3);
  EXPECT_EQ(result.type, kAlias);
  EXPECT_EQ(result.value.area, 7);
  EXPECT_EQ(LastStatus(), 0);
}

TEST_F(ErrorSystemTest, DescriptionDefaultsToTheGenericText) {
  StartAndInstall();
  // The record is empty but for the generic code, so the description must come from that code.
  // Code 0 has no text, and the description stays empty.
  ErrorRecord r{};
  r.gencode = 14;
  ErrorRaise(r, nullptr, 0);
  EXPECT_EQ(Element(kErrorDescription), "No existe la variable");
  r.gencode = 0;
  ErrorRaise(r, nullptr, 0);
  EXPECT_EQ(Element(kErrorDescription), "");
}

TEST_F(ErrorSystemTest, SettersFollowTheirArgumentRules) {
  StartAndInstall();
  ErrorRecord r{};
  r.gencode = 1;
  ErrorRaise(r, nullptr, 0);
  // Kept in an item of its own, because the error raised by _TRIES further down overwrites
  // *lastError, and the setters must go on working on the first object.
  Item* object = ItemHold(lastError);

  // Setting the generic code renews the description too: 5 brings the text for division by zero.
  Send(*object, "_GENCODE", {Int(5)});
  EXPECT_EQ(Send(*object, "GENCODE").value.integer, 5);
  EXPECT_EQ(Text(Send(*object, "DESCRIPTION")), "Divisi\xF3n por cero");

  Send(*object, "_CARGO", {Str("kept")});
  // NIL given to a setter changes nothing and is answered with NIL, so the cargo is still there
  // afterwards.
  EXPECT_EQ(Send(*object, "_CARGO", {[] { PushNil(); }}).type, kNil);
  EXPECT_EQ(Text(Send(*object, "CARGO")), "kept");

  const std::string before = Text(Send(*object, "SUBSYSTEM"));
  // A number where a text is expected is handed back as the result, but the stored subsystem
  // stays. The logical setter below differs: it answers NIL to a number.
  EXPECT_EQ(Send(*object, "_SUBSYSTEM", {Int(12)}).value.integer, 12);
  EXPECT_EQ(Text(Send(*object, "SUBSYSTEM")), before);

  EXPECT_EQ(Send(*object, "_CANRETRY", {[] { PushLogical(true); }}).value.logical, 1);
  EXPECT_EQ(Send(*object, "CANRETRY").value.logical, 1);
  EXPECT_EQ(Send(*object, "_CANRETRY", {Int(1)}).type, kNil);

  // A negative number is an argument error of the "ERROR" subsystem named after the message;
  // the block's answer is the setter's result.
  SetInteger(answer, 77);
  const int before_handled = handled;
  EXPECT_EQ(Send(*object, "_TRIES", {Int(-1)}).value.integer, 77);
  EXPECT_EQ(handled, before_handled + 1);
  EXPECT_EQ(Element(kErrorSubsystem), "ERROR");
  EXPECT_EQ(Element(kErrorOperation), "_TRIES");
  ItemRelease(object);
}

TEST_F(ErrorSystemTest, ErrorblockReturnsTheOldBlockAndNilRemovesIt) {
  StartAndInstall();
  module_.Build();
  // The call is laid out by hand: the symbol, a NIL in the place of self, then the arguments,
  // whose count goes to DoProc. Without an argument the block is only read; with NIL it is
  // removed, and the old one is still returned.
  PushSymbol(SymbolFind("ERRORBLOCK"));
  PushNil();
  DoProc(0);
  EXPECT_EQ(ReturnItem().type, kBlock);
  EXPECT_EQ(ErrorBlock().type, kBlock);
  PushSymbol(SymbolFind("ERRORBLOCK"));
  PushNil();
  PushNil();
  DoProc(1);
  EXPECT_EQ(ReturnItem().type, kBlock);
  EXPECT_EQ(ErrorBlock().type, kNil);
}

TEST_F(ErrorSystemTest, RetryAnswerRaisesAgainWithTheNextTry) {
  module_.Procedure("MAIN").Op(op::PUSHMEMVAR, "LATE").Op(op::POPRETVAL).Op(op::ENDPROC);
  StartAndInstall();
  // The second raise defines the variable before answering retry.
  SymbolLookup("HANDLER")->function = [] {
    // The first answer asks for a retry although nothing has changed, so the same instruction
    // fails again with TRIES at 2. This time the variable is created first, and the third lookup
    // succeeds without an error.
    Handler();
    if (handled == 2) {
      Item v;
      SetInteger(v, 3);
      MemvarNewPublic(SymbolFind("LATE"), v);
    }
    RetLogical(true);
  };
  EXPECT_EQ(Call("MAIN").value.integer, 3);
  EXPECT_EQ(handled, 2);
  EXPECT_EQ(Send(*lastError, "TRIES").value.integer, 2);
  EXPECT_EQ(Element(kErrorOperation), "LATE");
}

TEST_F(ErrorSystemTest, ReadOnlyPropertyIsBase1005WithGencode39) {
  StartAndInstall();
  SetInteger(answer, 5);
  Symbol* setter = SymbolFind("_CAPTION");
  // Any setter symbol can be made read-only by giving it this function. The error takes its
  // operation from the symbol's name less the underscore, and the block's answer 5 becomes the
  // result of the assignment.
  setter->function = &PropertyReadOnly;
  PushSymbol(setter);
  PushNil();
  PushCString("new");
  DoProc(1);
  EXPECT_EQ(ReturnItem().value.integer, 5);
  EXPECT_EQ(Element(kErrorOperation), "CAPTION");
  EXPECT_EQ(Send(*lastError, "SUBCODE").value.integer, 1005);
  EXPECT_EQ(Send(*lastError, "GENCODE").value.integer, 39);
}

TEST_F(ErrorSystemTest, UnknownMessagesNameTheMessage) {
  StartAndInstall();
  // A plain number knows neither message, so both go to the error system. The underscore decides
  // which error it is: 1004 for a method, 1005 for an instance variable.
  Item number;
  SetInteger(number, 1);
  Send(number, "NOSUCH");
  EXPECT_EQ(Send(*lastError, "SUBCODE").value.integer, 1004);
  EXPECT_EQ(Element(kErrorOperation), "NOSUCH");
  Send(number, "_NOSUCH", {Int(2)});
  EXPECT_EQ(Send(*lastError, "SUBCODE").value.integer, 1005);
  EXPECT_EQ(Send(*lastError, "GENCODE").value.integer, 16);
  EXPECT_EQ(Element(kErrorOperation), "NOSUCH");
  EXPECT_EQ(ArrayLength(Send(*lastError, "ARGS")), 2u);  // self and the argument
}

TEST_F(ErrorSystemTest, UndefinedFunctionIsBase1001) {
  module_.Procedure("MAIN").Op(op::LINE, 3).Call("NOWHERE", 1, [](Assembler& a) { a.Op(op::ONE); }).Op(op::POPRETVAL).Op(op::ENDPROC);
  StartAndInstall();
  // The answer is a text this time: it takes the place of the result the undefined function would
  // have returned, and MAIN goes on to return it.
  PushCString("instead");
  answer = *StackTop;
  Pop();
  EXPECT_EQ(Text(Call("MAIN")), "instead");
  EXPECT_EQ(Send(*lastError, "SUBCODE").value.integer, 1001);
  EXPECT_EQ(Element(kErrorDescription), "Funci\xF3n no definida");
  EXPECT_EQ(Element(kErrorOperation), "NOWHERE");
}

TEST_F(ErrorSystemTest, BreakInsideTheErrorBlockUnwindsToTheSequence) {
  // MAIN: BEGIN SEQUENCE; x := 1 / 0; RECOVER USING r; END; RETURN r
  auto& p = module_.Procedure("MAIN").Frame(0, 1);
  // `recover` is where a break lands. There the value of the break is taken from the return value
  // into local 1; the normal path jumps over this to `done`, where local 1 would still be NIL.
  Label recover = p.NewLabel(), done = p.NewLabel();
  p.Jump(op::SEQBEGIN, recover).Op(op::ONE).Op(op::ZERO).Op(op::DIV).Op(op::POP).Op(op::SEQEND).Jump(op::JUMP, done)
      .Bind(recover).Op(op::PUSHRETVAL).Op(op::POPLOCAL, 1)
      .Bind(done).Op(op::PUSHLOCAL, 1).Op(op::POPRETVAL).Op(op::ENDPROC);
  StartAndInstall();
  SymbolLookup("HANDLER")->function = [] {
    PushCString("broken out");
    Op_BREAK();
    CallStatus = kStatusAbandon;  // a native function abandons its call like this
  };
  EXPECT_EQ(Text(Call("MAIN")), "broken out");
  // The sequence has used up the break, so no abandon status is left for the caller.
  EXPECT_EQ(LastStatus(), 0);
}

// A name of its own, because GoogleTest runs suites whose names end in DeathTest before the
// others.
class ErrorSystemDeathTest : public ErrorSystemTest {};

TEST_F(ErrorSystemDeathTest, ErrorInsideTheErrorBlockEndsWithExitCode1) {
  module_.Procedure("MAIN").Op(op::ONE).Op(op::ZERO).Op(op::DIV).Op(op::POPRETVAL).Op(op::ENDPROC);
  StartAndInstall();
  // This handler raises while the block is still running. The block is not called a second time,
  // and the program ends.
  SymbolLookup("HANDLER")->function = [] {
    ErrorRecord inner{};
    inner.gencode = 1;
    ErrorRaise(inner, nullptr, 0);
  };
  // At once and without a word: nothing at all on standard error (a sanitizer's report there
  // has its own exit code too, base/SanitizerOptions.cpp).
  EXPECT_EXIT(Call("MAIN"), ::testing::ExitedWithCode(1), "^$");
}

TEST_F(ErrorSystemDeathTest, NoErrorBlockReportsTheLocation) {
  module_.Procedure("MAIN").Op(op::LINE, 12).Op(op::PUSHMEMVAR, "X").Op(op::POPRETVAL).Op(op::ENDPROC);
  // Starts without INSTALL, so no block exists. The place in the message comes from the LINE
  // instruction and the procedure's name.
  StartLang({&module_});
  EXPECT_EXIT(Call("MAIN"), ::testing::ExitedWithCode(1), "No ERRORBLOCK\\(\\) for error at: MAIN \\(12\\)");
}

TEST_F(ErrorSystemDeathTest, AnswerThePermissionsDoNotAllowIsARecoveryFailure) {
  module_.Procedure("MAIN").Op(op::LINE, 4).Op(op::PUSHMEMVAR, "X").Op(op::POPRETVAL).Op(op::ENDPROC);
  StartAndInstall();
  // The table in EveryRaiserFillsItsErrorObject shows the permissions of a missing variable: retry
  // only. False asks for the default, so the answer is refused and the program ends. The dot in
  // the pattern stands for the accented letter.
  SetLogical(answer, false);  // default, but a missing variable can only be retried
  EXPECT_EXIT(Call("MAIN"), ::testing::ExitedWithCode(1), "Fallo en la recuperaci.n de un error, MAIN \\(4\\)");
}

TEST_F(ErrorSystemDeathTest, InternalErrorReport) {
  // The byte is put into the code as it is, and the report repeats it in hexadecimal. The program
  // ends with this report even though an error block is installed.
  module_.Procedure("MAIN").Op(op::LINE, 9).Bytes({0x51}).Op(op::ENDPROC);
  StartAndInstall();
  EXPECT_EXIT(Call("MAIN"), ::testing::ExitedWithCode(1),
              "_0ERR\\(\\) 51\r\nMAIN \\(9\\)  Error no recuperable 999: Error interno\r\n");
}

}  // namespace
}  // namespace xb::testing
