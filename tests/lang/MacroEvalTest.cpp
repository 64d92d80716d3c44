// Macros at run time: a table of texts with the values they evaluate to, assignment through
// macros, fields, aliases, TYPE, "&" expansion, the errors of the macro instructions (with
// their operands as ARGS) and the key-expression hook.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lang/error/Errors.h"
#include "lang/macro/KeyExpression.h"
#include "lang/macro/MacroExpand.h"
#include "lang/macro/MacroRun.h"
#include "tests/lang/LangFixture.h"
#include "vm/DataAccess.h"
#include "vm/Execute.h"
#include "vm/Interpreter.h"
#include "vm/Memvar.h"

namespace xb::testing {
namespace {

// "N 7", "C abc", "L .T.", "A 3", "B", "D 42", "U" ...
std::string Describe(const Item& v) {
  // Integers and doubles both come out as "N", so a comparison checks the value and not how it is
  // stored: 64 reads "N 64" in either form.
  switch (v.type) {
    case kNil: return "U";
    case kInteger: case kWord: return "N " + std::to_string(v.value.integer);
    case kDouble: {
      char text[32];
      // Ten significant digits without trailing zeros hide the last-bit noise of floating-point
      // arithmetic.
      std::snprintf(text, sizeof text, "N %.10g", v.value.number);
      return text;
    }
    case kLogical: return v.value.logical ? "L .T." : "L .F.";
    case kString: return "C " + std::string(StringChars(v), StringLength(v));
    case kArray: return "A " + std::to_string(ArrayLength(v));
    case kBlock: return "B";
    case kAlias: return "alias " + std::to_string(v.value.area);
    case kSymbol: return std::string("symbol ") + SymbolName(v.value.symbol);
    default: return "?";
  }
}

// Missing variables: the scripted answer of the missing-variable raiser.
struct MissingVariables {
  std::vector<std::string> names;
  Symbol* createOnRetry = nullptr;  // gets a PUBLIC 42 and a retry, once
};
// Points at the running test's record, since a hook is a plain function and cannot reach the
// fixture. SetUp sets it anew for each test.
MissingVariables* missing = nullptr;

// Stands in for the error system when a variable is missing. It notes the name with the try count,
// as in "UNDEFINEDONE/1", then either creates the variable and asks for a retry or abandons the
// call.
uint16_t ScriptedNoVariable(Symbol* name, uint16_t tries) {
  missing->names.push_back(SymbolName(name) + std::string("/") + std::to_string(tries));
  if (missing->createOnRetry == name) {
    Item v;
    SetInteger(v, 42);
    MemvarNewPublic(name, v);
    // Cleared before the retry, so a second miss of the same name would abandon and not loop.
    missing->createOnRetry = nullptr;
    return kStatusRetry;
  }
  // Abandoning sets the global status as well as the return value.
  CallStatus = kStatusAbandon;
  return kStatusAbandon;
}

// A field NAME in work area 1 and CODE in area 2, kept in this table.
Item fieldValues[3];
// The area number alone picks the slot, since each area has a single field here; the field number
// is ignored. Zero reports success.
uint16_t FieldGet(uint16_t area, uint16_t, Item& out) {
  out = fieldValues[area];
  return 0;
}
uint16_t FieldPut(uint16_t area, uint16_t, Item& value) {
  fieldValues[area] = value;
  return 0;
}
bool AreaInUse(uint16_t area) { return area == 1 || area == 2; }
FieldBinding nameField{nullptr, 1, 0};
FieldBinding codeField{nullptr, 2, 0};

// Runs the macro instructions inside real calls: small pcode procedures take the text as a
// parameter and apply one macro instruction to it. Each test starts with X 10, Y 32, CNAME "x",
// CEXPR "x + y * 2" and ALIST {10, 20, 30}, and the expected values below are worked out from
// these.
class MacroEvalTest : public LangTest {
 protected:
  void SetUp() override {
    // EVALTEXT(c): &c; STORETEXT(v, c): &c := v; TYPETEXT(c): TYPE(c)
    module_.Procedure("EVALTEXT").Frame(1, 0).Op(op::PUSHLOCAL, 1).Op(op::MACROPUSH).Op(op::POPRETVAL).Op(op::ENDPROC);
    // The value is pushed before the text, because MACROPOP expects the text on top of the stack.
    // STOREFIELD keeps the same order, so Store can serve both.
    module_.Procedure("STORETEXT")
        .Frame(2, 0).Op(op::PUSHLOCAL, 1).Op(op::PUSHLOCAL, 2).Op(op::MACROPOP).Op(op::ENDPROC);
    module_.Procedure("STOREFIELD")
        .Frame(2, 0).Op(op::PUSHLOCAL, 1).Op(op::PUSHLOCAL, 2).Op(op::MACROPOPFIELD).Op(op::ENDPROC);
    module_.Procedure("TYPETEXT").Frame(1, 0).Op(op::PUSHLOCAL, 1).Op(op::TYPE).Op(op::POPRETVAL).Op(op::ENDPROC);
    // A function written in pcode, for macros that call something other than a built-in.
    module_.Procedure("DOUBLE").Frame(1, 0).Op(op::PUSHLOCAL, 1).Op(op::PUSHWORD, 2).Op(op::MULT).Op(op::POPRETVAL).Op(op::ENDPROC);
    StartLang({&module_});
    missing_ = MissingVariables{};
    missing = &missing_;
    // Set after the services have started, so that nothing done at start-up can replace the
    // scripted raiser.
    Hooks.raiseNoVariable = &ScriptedNoVariable;
    Script(log_);
    Public("X", [](Item& v) { SetInteger(v, 10); });
    Public("Y", [](Item& v) { SetInteger(v, 32); });
    Public("CNAME", [](Item& v) { NewStringCopy(v, "x", 1); });
    Public("CEXPR", [](Item& v) { NewStringCopy(v, "x + y * 2", 9); });
    Public("ALIST", [](Item& v) {
      Item* e = NewArray(v, 3, 3);
      for (int i = 0; i < 3; ++i) SetInteger(e[i], 10 * (i + 1));
    });
  }
  // The symbols' field bindings and the current area are global state. They are reset before the
  // base class shuts the language down, while the symbols can still be looked up.
  void TearDown() override {
    SymbolFind("NAME")->fields = nullptr;
    SymbolFind("CODE")->fields = nullptr;
    CurrentArea = 0;
    LangTest::TearDown();
  }

  // Lets init fill a Nil item and makes it the value of a PUBLIC. Names are given in upper case
  // because that is the form in which a macro looks up its symbols.
  template <typename Init>
  static void Public(const char* name, Init init) {
    Item v{};
    init(v);
    MemvarNewPublic(SymbolFind(name), v);
  }

  // The variable must exist, as the result of MemvarOf is used without a check.
  static std::string Value(const char* name) { return Describe(*MemvarOf(SymbolFind(name))); }

  // Evaluates the text through EVALTEXT. When the call ended with a status its return value means
  // nothing, so "abandoned" is reported in its place.
  std::string Eval(const std::string& text) {
    Item r = Call("EVALTEXT", {[&] { PushString(text.data(), static_cast<uint32_t>(text.size())); }});
    return LastStatus() ? "abandoned" : Describe(r);
  }
  // TYPE returns a string, so the results read "C N" or "C UE", with the letters after the "C ".
  std::string Type(const std::string& text) {
    return Describe(Call("TYPETEXT", {[&] { PushString(text.data(), static_cast<uint32_t>(text.size())); }}));
  }
  void Store(const char* procedure, std::function<void()> value, const std::string& text) {
    Call(procedure, {value, [&] { PushString(text.data(), static_cast<uint32_t>(text.size())); }});
  }

  // Makes area 1 current, so a bare NAME reads "Ana", while CODE belongs to area 2 and needs
  // "2->". Tests that want fields call this themselves; TearDown takes the bindings away.
  void OpenFields() {
    SymbolFind("NAME")->fields = &nameField;
    SymbolFind("CODE")->fields = &codeField;
    NewStringCopy(fieldValues[1], "Ana", 3);
    SetInteger(fieldValues[2], 7);
    Hooks.fieldGet = &FieldGet;
    Hooks.fieldPut = &FieldPut;
    Hooks.areaInUse = &AreaInUse;
    CurrentArea = 1;
  }

  ModuleBuilder module_{"MACROTEST"};
  LaunchLog log_;
  MissingVariables missing_;
};

// The rows run in order and share their variables. (x := 5, x + 1) leaves X at 5, which the last
// row checks, so rows that count on X being 10 must stay above it. Some values by hand: x + y * 2
// is 10 + 64 = 74, 2**3**2 groups from the left as 8**2 = 64, and aList[x / 5] is aList[2]. In
// '&cName.!' the point ends the name and disappears, giving "x!".
TEST_F(MacroEvalTest, ValuesOfTexts) {
  struct Case {
    const char* text;
    const char* value;
  } const cases[] = {
      {"LEN('abc')", "N 3"},
      {"SUBS('abcdef', 3)", "C cdef"},
      {"SubStr('abcdef', 2, 3) + Upper(cName)", "C bcdX"},
      {"LTrim(Str(x + 1))", "C 11"},
      {"ValType(aList) + Type('aList')", "C AA"},
      {"1+2*3", "N 7"},
      {"2**3**2", "N 64"},
      {"(7 - 2) % 3", "N 2"},
      {".NOT. .T. .AND. .F.", "L .F."},
      {".NOT. (.T. .AND. .F.)", "L .T."},
      {"x", "N 10"},
      {"  x  ", "N 10"},
      {"M->x", "N 10"},
      {"x == 10 .AND. 'bc' $ 'abc'", "L .T."},
      {"NIL", "U"},
      {"x + y * 2", "N 74"},
      {"&cName", "N 10"},
      {"&cExpr", "N 74"},
      {"&cExpr.", "N 74"},
      {"&(cExpr) + 1", "N 75"},
      {"'a' + [b] + \"c\"", "C abc"},
      {"'&cName.!'", "C x!"},
      {"aList[2]", "N 20"},
      {"aList[x / 5]", "N 20"},
      {"{1, , 3}", "A 3"},
      {"Eval({|a, b| a * b}, 6, 7)", "N 42"},
      {"Eval({|| x})", "N 10"},
      {"({|a| a + 1}:Eval(1))", "N 2"},
      {"Double(21)", "N 42"},
      {"IIF(x > 5, 'big', 'small')", "C big"},
      {"IIF(x > 50, 'big', 'small')", "C small"},
      {"(x := 5, x + 1)", "N 6"},
      {"(a1 := b1 := 3, a1 + b1)", "N 6"},
      {"x", "N 5"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.text), c.value) << c.text;
  // The values alone would not show an error that was raised and then recovered from; the empty
  // logs do.
  EXPECT_TRUE(log_.records.empty());
  EXPECT_TRUE(missing_.names.empty());
}

TEST_F(MacroEvalTest, AssignmentThroughMacros) {
  Store("STORETEXT", Int(99), "x");
  EXPECT_EQ(Value("X"), "N 99");
  Store("STORETEXT", Int(98), "&cName");
  EXPECT_EQ(Value("X"), "N 98");
  Store("STORETEXT", Int(11), "aList[1]");
  EXPECT_EQ(Eval("aList[1]"), "N 11");
  // The subscript is computed from the X stored two steps earlier: 98 - 95 = 3. These steps cannot
  // be reordered freely.
  Store("STORETEXT", Int(12), "(aList[x - 95])");
  EXPECT_EQ(Eval("aList[3]"), "N 12");
  Store("STORETEXT", Int(5), "M->y");
  EXPECT_EQ(Value("Y"), "N 5");
  // a name without a variable gets a PRIVATE of the running call, gone when it returns
  Store("STORETEXT", Int(1), "zFresh");
  EXPECT_EQ(MemvarOf(SymbolFind("ZFRESH")), nullptr);
  EXPECT_TRUE(log_.records.empty());
}

TEST_F(MacroEvalTest, FieldsOfTheCurrentArea) {
  OpenFields();
  EXPECT_EQ(Eval("NAME"), "C Ana");
  EXPECT_EQ(Eval("FIELD->NAME"), "C Ana");
  EXPECT_EQ(Eval("2->CODE + 1"), "N 8");
  EXPECT_EQ(Type("NAME"), "C C");
  Store("STOREFIELD", Str("Eva"), "NAME");
  EXPECT_EQ(Eval("NAME"), "C Eva");
  Store("STORETEXT", Int(9), "FIELD->CODE");  // CODE is no field of area 1
  EXPECT_EQ(missing_.names, std::vector<std::string>{"CODE/1"});
  // Naming the area succeeds where FIELD-> did not, because FIELD-> looks in the current area,
  // which is 1.
  Store("STORETEXT", Int(9), "2->CODE");
  EXPECT_EQ(Describe(fieldValues[2]), "N 9");
}

// A bare name without a variable gives "U", the same letter as NIL. Whatever fails to compile or
// fails while running gives "UE", even when the cause is the same missing name, as in
// undefinedName + 1 or inside a block.
TEST_F(MacroEvalTest, TypeOfTexts) {
  Hooks.raiseNoVariable = &RaiseNoVariable;  // the error system's raiser, quiet under TYPE
  struct Case {
    const char* text;
    const char* letter;
  } const cases[] = {
      {"x", "C N"}, {"cName", "C C"}, {"aList", "C A"}, {"{|| 1}", "C B"}, {".T.", "C L"}, {"NIL", "C U"},
      {"x + 1", "C N"}, {"&cName", "C N"}, {"undefinedName", "C U"}, {"undefinedName + 1", "C UE"},
      {"UndefinedFunction()", "C UE"}, {"x + 'a'", "C UE"}, {"1 +", "C UE"}, {"a := 1", "C UE"},
      {"", "C UE"}, {"aList[9]", "C UE"}, {"Eval({|| undefinedName})", "C UE"},
  };
  for (const auto& c : cases) EXPECT_EQ(Type(c.text), c.letter) << c.text;
  EXPECT_TRUE(log_.records.empty());
  EXPECT_TRUE(missing_.names.empty());
  // Asking for the type must leave no trace: no variable made for the unknown name, and no status
  // left over from the errors that TYPE swallowed.
  EXPECT_EQ(MemvarOf(SymbolLookup("UNDEFINEDNAME")), nullptr);
  EXPECT_EQ(CallStatus, 0);
}

// A missing variable goes to the raiser, whose answer decides: abandon ends the evaluation after
// one try, while retry reads the variable again. ZLATE is created as 42 on the first miss, so
// zLate + 1 gives 43.
TEST_F(MacroEvalTest, MissingVariablesAreARetryLoop) {
  EXPECT_EQ(Eval("undefinedOne + 1"), "abandoned");
  EXPECT_EQ(Eval("&cUndefined"), "abandoned");
  EXPECT_EQ(missing_.names, (std::vector<std::string>{"UNDEFINEDONE/1", "CUNDEFINED/1"}));
  missing_ = MissingVariables{};
  missing_.createOnRetry = SymbolFind("ZLATE");
  EXPECT_EQ(Eval("zLate + 1"), "N 43");
  missing_.createOnRetry = SymbolFind("CLATER");
  EXPECT_EQ(Eval("&cLater"), "abandoned");  // the retry finds a value that is not a string
  ASSERT_EQ(log_.records.size(), 1u);
  EXPECT_EQ(log_.records[0].subcode, 1065);
}

// The macro instructions on bad operands: the error code, and the operands left for ARGS.
TEST_F(MacroEvalTest, ErrorsOfTheInstructions) {
  // Handlers are called directly on pushed operands. On an error they must return the code and
  // leave each operand where it was, because those become the error's ARGS.
  struct Case {
    uint8_t opcode;
    std::vector<std::function<void()>> operands;
    uint16_t code;
  } const cases[] = {
      {op::MACROPUSH, {Int(1)}, 0x8841},
      {op::MACROPUSH, {Str("1 +")}, 0x89C1},
      {op::MACROPUSH, {Str(" \t ")}, 0x89C1},
      {op::MACROTEXT, {Int(1)}, 0x8841},
      {op::MACROALIAS, {Int(1)}, 0x8841},
      {op::MACROSYMBOL, {Int(1)}, 0x0841},
      {op::MACROSYMBOL, {Str("a b")}, 0x09C1},
      {op::MACROPOP, {Int(1), Int(2)}, 0x1041},
      {op::MACROPOP, {Int(1), Str("1 +")}, 0x11C1},
      {op::MACROPOPFIELD, {Int(1), Str("x y")}, 0x11C1},
      {op::MACROPUSHALIASED, {Str("A"), Int(2)}, 0x9041},
      {op::MACROPUSHALIASED, {[] { PushLogical(true); }, Str("N")}, 0x9041},
      {op::MACROPUSHALIASED, {Str("A"), Str("+")}, 0x91C1},
      {op::MACROPOPALIASED, {Int(1), Str("A"), Str("+")}, 0x19C1},
      {op::TYPE, {Int(1)}, 0x8879},
  };
  for (const auto& c : cases) {
    Item* const base = StackTop;
    for (auto& push : c.operands) push();
    EXPECT_EQ(OpcodeHandlers[c.opcode](), c.code) << OpcodeInfoOf(c.opcode).mnemonic;
    EXPECT_EQ(StackTop - base, static_cast<ptrdiff_t>(c.operands.size())) << OpcodeInfoOf(c.opcode).mnemonic;
    // The code itself carries the number of operands, and that must agree with what was pushed:
    // 0x19C1 for MACROPOPALIASED has to give 3.
    EXPECT_EQ(RuntimeErrorCode{c.code}.argCount(), c.operands.size());
    // Drops the operands the failed handler left, so the next row starts from the same height.
    StackTop = base;
  }
}

// With a substitute answer the evaluation goes on with the given value as the macro's result. The
// error is still logged once, with the faulty text as its first argument.
TEST_F(MacroEvalTest, SyntaxErrorIsSubstitutable) {
  log_.answer = Answer::Substitute;
  NewStringCopy(log_.substitute, "instead", 7);
  EXPECT_EQ(Eval("1 +"), "C instead");
  ASSERT_EQ(log_.records.size(), 1u);
  EXPECT_EQ(log_.records[0].subcode, 1449);
  EXPECT_EQ(log_.records[0].gencode, 7);
  EXPECT_STREQ(log_.records[0].operation, "&");
  EXPECT_EQ(Describe(log_.args[0][0]), "C 1 +");
}

TEST_F(MacroEvalTest, SymbolsAndAliases) {
  auto run = [](uint8_t opcode, const char* text) {
    PushCString(text);
    const uint16_t status = OpcodeHandlers[opcode]();
    const std::string r = status ? "status " + std::to_string(status) : Describe(*StackTop);
    // One item is on top either way: the result that replaced the operand, or the operand itself
    // after an error.
    --StackTop;
    return r;
  };
  // The text is expanded and trimmed before it is taken as a name, so the symbol is the one named
  // by CNAME's value, "x".
  EXPECT_EQ(run(op::MACROSYMBOL, " &cName. "), "symbol X");
  EXPECT_EQ(run(op::MACROSYMBOL, "myFunc"), "symbol MYFUNC");
  // A text of digits is an area number and is not looked up as a name.
  EXPECT_EQ(run(op::MACROALIAS, "3"), "alias 3");
  SymbolFind("CUSTOMER")->area = 4;
  EXPECT_EQ(run(op::MACROALIAS, "customer "), "alias 4");
  // With its area back at 0 the alias names no open area, so the next lookup has to raise. The
  // abandon status it gets prints as 65535.
  SymbolFind("CUSTOMER")->area = 0;
  // with no error system behind it the missing alias abandons
  Hooks.raiseNoAlias = [](Symbol*) -> uint16_t { return kStatusAbandon; };
  EXPECT_EQ(run(op::MACROALIAS, "customer"), "status 65535");
}

TEST_F(MacroEvalTest, AliasedMacrosRunAliasArrowName) {
  OpenFields();
  // Takes the alias as a push function because it may be a number, an alias item or a string. The
  // words "M" and "FIELD" select variables and fields of the current area and not an area of that
  // name.
  auto aliased = [](std::function<void()> alias, const char* name) {
    alias();
    PushCString(name);
    const uint16_t status = OpcodeHandlers[op::MACROPUSHALIASED]();
    const std::string r = status ? "status " + std::to_string(status) : Describe(*StackTop);
    --StackTop;
    return r;
  };
  EXPECT_EQ(aliased(Int(2), "CODE"), "N 7");
  EXPECT_EQ(aliased([] { SetAlias(*PushSlot(), 1); }, "NAME"), "C Ana");
  EXPECT_EQ(aliased(Str("M"), "x"), "N 10");
  EXPECT_EQ(aliased(Str("FIELD"), "NAME"), "C Ana");
  // MACROPOPALIASED wants the value lowest, then the alias, then the name on top. The first 2 is
  // the value to store, the second the area.
  PushLong(2);
  SetAlias(*PushSlot(), 2);
  PushCString("CODE");
  EXPECT_EQ(OpcodeHandlers[op::MACROPOPALIASED](), 0);
  EXPECT_EQ(Describe(fieldValues[2]), "N 2");
}

// CLOOP's text evaluates CLOOP again without end, so the run-time must stop the nesting with an
// error, and it logs only one. Inside a string the same kind of loop raises nothing: &cSelf
// expands to itself and the text is left as it is.
TEST_F(MacroEvalTest, SelfReferringMacrosStop) {
  Public("CLOOP", [](Item& v) { NewStringCopy(v, "&(cLoop)", 8); });
  log_.answer = Answer::Abandon;
  EXPECT_EQ(Eval("&cLoop"), "abandoned");
  ASSERT_EQ(log_.records.size(), 1u);
  EXPECT_EQ(log_.records[0].subcode, 1513);
  EXPECT_EQ(log_.records[0].gencode, 8);
  Public("CSELF", [](Item& v) { NewStringCopy(v, "&cSelf", 6); });
  EXPECT_EQ(Eval("'&cSelf'"), "C &cSelf");
}

struct ExpandCase {
  const char* text;
  const char* expanded;
};

// Inserted text is scanned again: &B gives "&A.y" and then "xy", and &AMP.A becomes "&A" and then
// "x". One point ends a name and is dropped, so "&A.." keeps the second. Names without a string
// value stay as written. P and Q refer to each other and stop after 16 replacements; every second
// one adds a pair of brackets, which gives the 8 pairs around the remaining "&P".
TEST_F(MacroEvalTest, ExpansionInsideStrings) {
  Public("A", [](Item& v) { NewStringCopy(v, "x", 1); });
  Public("B", [](Item& v) { NewStringCopy(v, "&A.y", 4); });
  Public("AMP", [](Item& v) { NewStringCopy(v, "&", 1); });
  Public("EMPTY", [](Item& v) { NewStringCopy(v, "", 0); });
  Public("N", [](Item& v) { SetInteger(v, 5); });
  Public("P", [](Item& v) { NewStringCopy(v, "<&Q>", 4); });
  Public("Q", [](Item& v) { NewStringCopy(v, "&P", 2); });
  // Named here and not built inside the table, since the rows keep only its c_str() and it has to
  // outlive them.
  const std::string longName = "&" + std::string(60, 'L');
  const ExpandCase cases[] = {
      {"&A", "x"}, {"&a.", "x"}, {"&A.b", "xb"}, {"&A..", "x."}, {"[&A]", "[x]"}, {"&B", "xy"},
      {"&A&A", "xx"}, {"a & b", "a & b"}, {"&1", "&1"}, {"&", "&"}, {"x&", "x&"}, {"&Undefined.", "&Undefined."},
      {"&N", "&N"}, {"-&EMPTY.-", "--"}, {"&AMP.A", "x"}, {"&AMP.&AMP.A", "&x"},
      {"&P", "<<<<<<<<&P>>>>>>>>"}, {longName.c_str(), longName.c_str()},
  };
  for (const auto& c : cases) {
    Item s;
    NewStringCopy(s, c.text, static_cast<uint32_t>(std::strlen(c.text)));
    // MacroExpand rewrites the item in place and builds new strings on the way, so it works on a
    // held item, which is released after each row.
    Item* held = ItemHold(&s);
    MacroExpand(*held);
    EXPECT_EQ(Describe(*held), std::string("C ") + c.expanded) << c.text;
    ItemRelease(held);
  }
}

TEST_F(MacroEvalTest, ExpansionStopsAtTheLengthLimit) {
  const size_t big = 5u << 20;
  Public("BIG", [&](Item& v) { std::memset(NewString(v, static_cast<uint32_t>(big)), 'x', big); });
  Item s;
  NewStringCopy(s, "&BIG.&BIG.&BIG.&BIG.", 20);
  Item* held = ItemHold(&s);
  MacroExpand(*held);
  // Each replacement puts 5242880 characters in place of a 5-character "&BIG.". Three fit, making
  // 15728640; the fourth would pass the limit, so its name stays in the text unexpanded.
  ASSERT_EQ(StringLength(*held), 3 * big + 5);
  EXPECT_EQ(std::string(StringChars(*held) + 3 * big, 5), "&BIG.");
  ItemRelease(held);
}

// A key is compiled once and its code reads the variables anew at each evaluation: X set to 0, 1
// and 2 gives 1, 3 and 5. The result goes to the return item, so the stack must be as high after
// an evaluation as before it.
TEST_F(MacroEvalTest, KeyExpressionsCompileOnceAndEvaluateMany) {
  ASSERT_NE(KeyExpressions, nullptr);
  KeyExpression key;
  ASSERT_TRUE(KeyExpressions->compile("x * 2 + 1", 9, key));
  Item* const top = StackTop;
  for (int i = 0; i < 3; ++i) {
    SetInteger(*MemvarOf(SymbolFind("X")), i);
    ASSERT_EQ(KeyExpressions->evaluate(key), 0);
    EXPECT_EQ(Describe(ReturnItem()), "N " + std::to_string(2 * i + 1));
    EXPECT_EQ(StackTop, top);
  }
  KeyExpressions->release(key);
  EXPECT_EQ(key.pcode, nullptr);
  EXPECT_FALSE(KeyExpressions->compile("x *", 3, key));

  Item text;
  NewStringCopy(text, "{|| y + 1}", 10);
  // A string item is compiled and run on the spot. This text yields a block, which is then
  // evaluated as an item itself and gives 32 + 1 = 33.
  ASSERT_EQ(KeyExpressions->evaluateItem(text), 0);
  // Held because the next evaluation puts its own result into the return item.
  Item* block = ItemHold(&ReturnItem());
  ASSERT_EQ(block->type, kBlock);
  ASSERT_EQ(KeyExpressions->evaluateItem(*block), 0);
  EXPECT_EQ(Describe(ReturnItem()), "N 33");
  ItemRelease(block);
  NewStringCopy(text, "y +", 3);
  // A text that does not compile is reported by its own status and leaves Nil as the result, not
  // the value of the evaluation before.
  EXPECT_EQ(KeyExpressions->evaluateItem(text), kKeyExpressionInvalid);
  EXPECT_EQ(ReturnItem().type, kNil);
  Item number;
  SetInteger(number, 5);
  // An item that is neither text nor block is its own key value.
  ASSERT_EQ(KeyExpressions->evaluateItem(number), 0);
  EXPECT_EQ(Describe(ReturnItem()), "N 5");
  EXPECT_EQ(StackTop, top);
}

}  // namespace
}  // namespace xb::testing
