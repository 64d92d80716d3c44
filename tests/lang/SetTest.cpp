/*
 * Calls SET and __SETCENTURY by name and checks both the answer and what the call leaves behind in
 * Settings, the active date format or the output hook. The fixture first adds KEEP and INSTALL to
 * its module, then starts the library and calls INSTALL, so an error block is in place before a
 * test begins. A refused value runs that block: KEEP stores the error object and counts it, and
 * BREAK abandons the call, after which the test reads the object with Send. Calls to the output
 * hook are recorded in a list that is emptied for each test. The century tests put a freshly
 * compiled module in front of the same start-up.
 */
#include <memory>
#include <string>
#include <vector>

#include "lang/date/Dates.h"
#include "lang/date/Set.h"
#include "tests/lang/LangFixture.h"
#include "tools/xbc/Compiler.h"
#include "tools/xbrun/MemoryModule.h"
#include "vm/Execute.h"
#include "vm/HeapBox.h"

namespace xb::testing {
namespace {

// The error block of these tests, {|e| KEEP(e), BREAK}: keeps the error object and ends the
// failed call, the one answer an error without permissions allows besides ending the program.
Item* lastError = nullptr;
// Counts the runs of the error block within one test, so that a test can tell an accepted value
// (no change) from a refused one.
int raised = 0;

// Runs as the native KEEP, called from the error block with the error object as parameter 1.
void Keep() {
  ++raised;
  // The first error of a test creates the held item and later ones overwrite its content, so
  // lastError is the newest error of the test.
  if (!lastError) lastError = ItemHold(nullptr);
  *lastError = *ParamDeref(1);
}

// One call of the output hook. The text is copied into a string because the hook receives only a
// pointer.
struct OutputCall {
  unsigned selector;
  std::string text;
  bool additive;
};
// At namespace scope because the recording lambda captures nothing and so cannot reach a member of
// the fixture.
std::vector<OutputCall> outputCalls;

class SetTest : public LibraryTest {
 protected:
  // The order matters: the module gets its procedures before the base class starts the library,
  // and INSTALL can be called only after that. The hook is replaced last, so start-up itself
  // leaves no entry in outputCalls.
  void SetUp() override {
    lastError = nullptr;
    raised = 0;
    module_.Native("KEEP", &Keep);
    module_.Procedure("INSTALL")
        .Call("ERRORBLOCK", 1, [](Assembler& a) {
          // The block's single parameter is the error object, which PUSHLOCAL 1 hands on to KEEP.
          // BREAK comes after the call, so the error is already stored when the failed call is
          // abandoned.
          a.Block([](Assembler& b) {
            b.Frame(1, 0).Call("KEEP", 1, [](Assembler& c) { c.Op(op::PUSHLOCAL, 1); }).Op(op::BREAK).Op(op::ENDBLOCK);
          });
        })
        .Op(op::POP)
        .Op(op::ENDPROC);
    LibraryTest::SetUp();
    Call("INSTALL");
    outputCalls.clear();
    savedHook_ = OutputSettingChanged;
    OutputSettingChanged = [](unsigned s, const char* t, bool a) { outputCalls.push_back({s, t, a}); };
  }
  // The former hook goes back before the base class shuts down, so nothing done there is recorded.
  void TearDown() override {
    OutputSettingChanged = savedHook_;
    LibraryTest::TearDown();
  }
  // Each argument is a function that pushes its value, and the selector goes first. With an empty
  // rest the call only reads the setting; with a value, SET answers the old one except where a
  // test below shows otherwise.
  Item Set(int selector, const std::vector<std::function<void()>>& rest = {}) {
    std::vector<std::function<void()>> args = {Int(selector)};
    args.insert(args.end(), rest.begin(), rest.end());
    return Call("SET", args);
  }
  // Sends a message without arguments: the symbol is pushed first, then the receiver, and the 0 is
  // the argument count. The answer is taken from the return item.
  static Item Send(const Item& object, const char* message) {
    PushSymbol(SymbolFind(message));
    PushItem(object);
    DoSend(0);
    return ReturnItem();
  }
  OutputSettingHook savedHook_ = nullptr;
};

// The value every selector answers right after start-up.
TEST_F(SetTest, DefaultsOfEverySelector) {
  struct Logical {
    int selector;
    bool value;
  };
  const Logical logicals[] = {{1, false},  {2, false},  {8, false},  {9, false},  {10, false}, {11, false},
                              {12, true},  {17, true},  {18, false}, {21, false}, {23, false}, {26, false},
                              {27, false}, {28, true},  {29, false}, {30, false}, {31, true},  {32, true},
                              {33, false}, {35, false}, {37, false}, {45, true}};
  // The type is asserted before the value is read, since value.logical means something only in a
  // logical item.
  for (const Logical& l : logicals) {
    Item v = Set(l.selector);
    ASSERT_EQ(v.type, kLogical) << l.selector;
    EXPECT_EQ(v.value.logical != 0, l.value) << l.selector;
  }
  const struct {
    int selector;
    int32_t value;
  } numerics[] = {{3, 2}, {5, 1900}, {25, 0}, {36, 0}, {46, 0}};
  for (const auto& n : numerics) {
    Item v = Set(n.selector);
    ASSERT_TRUE(v.type == kInteger) << n.selector;
    EXPECT_EQ(v.value.integer, n.value) << n.selector;
  }
  const struct {
    int selector;
    const char* value;
  } texts[] = {{4, "mm/dd/yy"}, {6, ""}, {7, ""}, {15, "W/N,N/W,N/N,N/N,N/W"}, {19, ""},
               {20, "SCREEN"},  {22, ""}, {24, ""}, {34, "::"}};
  for (const auto& t : texts) EXPECT_EQ(Text(Set(t.selector)), t.value) << t.selector;
  // Selectors outside the range and gaps within it answer NIL and are not treated as errors. The
  // same holds below for a call without a selector and for a selector given as text.
  for (int selector : {0, 13, 14, 16, 38, 39, 44, 47, 100, -1}) EXPECT_EQ(Set(selector).type, kNil) << selector;
  EXPECT_EQ(Call("SET").type, kNil);
  EXPECT_EQ(Call("SET", {Str("1")}).type, kNil);
}

// A text switches the setting on when it begins with "on" in either case, so "On please" counts as
// on. The single letter "o" is too short for that and switches it off.
TEST_F(SetTest, LogicalSettingsTakeLogicalsAndOnOffTexts) {
  Item old = Set(1, {Str("on")});
  EXPECT_EQ(old.type, kLogical);
  EXPECT_EQ(old.value.logical, 0);
  EXPECT_EQ(Settings.exact, 1);
  EXPECT_EQ(Set(1, {Str("OFF")}).value.logical, 1);
  EXPECT_EQ(Settings.exact, 0);
  Set(1, {Str("On please")});
  EXPECT_EQ(Settings.exact, 1);
  Set(1, {Str("o")});
  EXPECT_EQ(Settings.exact, 0);
  Set(1, {Lgl(true)});
  EXPECT_EQ(Settings.exact, 1);
  Set(1, {Int(0)});  // a number is no value for a logical setting
  Set(1, {Push(Nil())});
  EXPECT_EQ(Settings.exact, 1);
  // This setting takes effect at once: the cancel key itself is asked, not a field of Settings.
  Set(12, {Lgl(false)});
  EXPECT_FALSE(CancelKeyEnabled());
  Set(11, {Str("ON")});
  EXPECT_EQ(Settings.deleted, 1);
}

// Numbers up to 65535 are stored and larger ones raise an error that leaves the old value in
// place. A text is ignored without an error.
TEST_F(SetTest, NumericSettingsAndTheirLimit) {
  Item old = Set(3, {Int(4)});
  EXPECT_EQ(old.type, kInteger);
  EXPECT_EQ(old.value.integer, 2);
  EXPECT_EQ(Settings.decimals, 4);
  // The fraction is dropped, not rounded: 5.9 is stored as 5.
  Set(3, {Dbl(5.9)});
  EXPECT_EQ(Settings.decimals, 5);
  Set(3, {Str("7")});
  EXPECT_EQ(Settings.decimals, 5);
  Set(25, {Int(65535)});
  EXPECT_EQ(Settings.margin, 65535);
  EXPECT_EQ(raised, 0);

  Set(3, {Int(70000)});
  EXPECT_EQ(LastStatus(), kStatusAbandon);  // the block ended the call
  ASSERT_EQ(raised, 1);
  EXPECT_EQ(Text(Send(*lastError, "SUBSYSTEM")), "BASE");
  EXPECT_EQ(Send(*lastError, "SUBCODE").value.integer, 2020);
  EXPECT_EQ(Send(*lastError, "GENCODE").value.integer, 1);
  EXPECT_EQ(Send(*lastError, "SEVERITY").value.integer, 2);
  EXPECT_EQ(Text(Send(*lastError, "OPERATION")), "SET");
  for (const char* permission : {"CANRETRY", "CANDEFAULT", "CANSUBSTITUTE"})
    EXPECT_EQ(Send(*lastError, permission).value.logical, 0) << permission;
  // The error carries both arguments of the failed call, so index 1 is the refused value.
  const Item args = Send(*lastError, "ARGS");
  ASSERT_EQ(ArrayLength(args), 2u);
  EXPECT_EQ(ArrayItems(args)[1].value.integer, 70000);
  EXPECT_EQ(Settings.decimals, 5);  // not stored
  // The limit is tested before the fraction is dropped: 65535.5 would be cut to the permitted
  // 65535, yet it is refused and the epoch stays 1900.
  Set(5, {Dbl(65535.5)});
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(Settings.epoch, 1900);
  EXPECT_EQ(Set(3).value.integer, 5);  // later calls go on normally
  EXPECT_EQ(LastStatus(), 0);
}

// The epoch is the first year of the hundred that two digits can mean. With 1950, "49" would be
// 1949, which lies before the epoch, so it becomes 2049, while "51" stays 1951. With 1900, "49" is
// 1949 again.
TEST_F(SetTest, EpochIsAppliedToTwoDigitYears) {
  Set(5, {Int(1950)});
  EXPECT_EQ(EpochYear(), 1950);
  EXPECT_EQ(TextToDate("01/01/49", 8), JulianFromDmy(1, 1, 2049));
  EXPECT_EQ(TextToDate("01/01/51", 8), JulianFromDmy(1, 1, 1951));
  Set(5, {Int(1900)});
  EXPECT_EQ(TextToDate("01/01/49", 8), JulianFromDmy(1, 1, 1949));
}

TEST_F(SetTest, OutputSettingsAreCutAtTheFirstBlankFoldersAreTrimmed) {
  EXPECT_EQ(Text(Set(20, {Str("PRN LPT1")})), "SCREEN");
  EXPECT_STREQ(Settings.device, "PRN");
  EXPECT_EQ(Text(Set(20)), "PRN");
  // Folder names may hold blanks, and a search list blanks between its entries.
  Set(6, {Str("/data, /other")});
  EXPECT_STREQ(Settings.path, "/data, /other");
  Set(7, {Str("  /home/ana/Mis datos   ")});
  EXPECT_STREQ(Settings.defaultDir, "/home/ana/Mis datos");
  // A folder of blanks only is trimmed to nothing and stored as such, whereas the number further
  // down is ignored and leaves "datos".
  Set(7, {Str("   ")});
  EXPECT_STREQ(Settings.defaultDir, "");
  Set(7, {Str("datos")});
  Set(7, {Int(3)});
  EXPECT_STREQ(Settings.defaultDir, "datos");
  Set(7, {Str("")});
  ASSERT_EQ(outputCalls.size(), 1u);  // only the output settings reach the hook
  EXPECT_EQ(outputCalls[0].selector, 20u);
  EXPECT_FALSE(outputCalls[0].additive);
  // The logical after the file name reaches the hook as its additive flag; the device call above
  // had none and reported false.
  Set(19, {Str("log.txt"), Lgl(true)});
  ASSERT_EQ(outputCalls.size(), 2u);
  EXPECT_EQ(outputCalls[1].text, "log.txt");
  EXPECT_TRUE(outputCalls[1].additive);
  EXPECT_STREQ(Settings.alternateFile, "log.txt");
}

// Settings keeps the text exactly as given, while the active format is its leading mask in
// capitals: "yyyy.mm.dd and more" gives "YYYY.MM.DD". A number changes neither.
TEST_F(SetTest, DateFormatIsAppliedAndStoredWhole) {
  EXPECT_EQ(Text(Set(4, {Str("dd/mm/yyyy")})), "mm/dd/yy");
  EXPECT_STREQ(Settings.dateFormat, "dd/mm/yyyy");
  EXPECT_STREQ(ActiveDateFormat(), "DD/MM/YYYY");
  Set(4, {Str("yyyy.mm.dd and more")});
  EXPECT_STREQ(Settings.dateFormat, "yyyy.mm.dd and more");
  EXPECT_STREQ(ActiveDateFormat(), "YYYY.MM.DD");
  Set(4, {Int(5)});
  EXPECT_STREQ(Settings.dateFormat, "yyyy.mm.dd and more");
  Set(4, {Str("")});  // stored, but the active format stays
  EXPECT_STREQ(Settings.dateFormat, "");
  EXPECT_STREQ(ActiveDateFormat(), "YYYY.MM.DD");
}

// Unlike the other settings, selector 34 answers the new value. A single character serves for both
// sides, so "<" becomes "<<", and an empty text changes nothing.
TEST_F(SetTest, DelimitersAnswerTheValueAfterTheCall) {
  EXPECT_EQ(Text(Set(34, {Str("[]")})), "[]");
  EXPECT_EQ(Text(Set(34, {Str("<")})), "<<");
  EXPECT_EQ(Text(Set(34, {Str("")})), "<<");
  EXPECT_EQ(Text(Set(15, {Str("R/W")})), "W/N,N/W,N/N,N/N,N/W");
}

// The century switch is the run time's own module rtl/setcentury.prg, compiled here by xbc
// and run by the machine like any module of a program.
class CenturyTest : public SetTest {
 protected:
  // The module is compiled and put in the list before SetTest::SetUp starts the library, so that
  // its procedure can be called by name like the others.
  void SetUp() override {
    const xbc::CompileResult r = xbc::CompileFile(std::string(XB_RTL_DIR) + "/setcentury.prg");
    ASSERT_TRUE(r.ok) << r.diagnostics;
    century_ = std::make_unique<MemoryModule>(r.image);
    ModulesPrepend(century_->Descriptor());
    SetTest::SetUp();
  }
  std::unique_ptr<MemoryModule> century_;  // outlives the symbol table (destroyed after TearDown)
};

// The function answers the state before the call, and without an argument it only reads it.
// Switching changes the year part of the format and keeps the rest, so the default turns into
// "MM/DD/YYYY" and back.
TEST_F(CenturyTest, SwitchesBetweenTwoAndFourDigitYears) {
  const int32_t day = JulianFromDmy(7, 3, 2024);
  // The text is built from the length that DateToText returns, so it does not depend on a
  // terminating zero.
  auto dtoc = [day] {
    char out[kDateTextMax];
    return std::string(out, DateToText(day, out));
  };
  EXPECT_EQ(Call("__SETCENTURY", {Lgl(true)}).value.logical, 0);
  EXPECT_STREQ(ActiveDateFormat(), "MM/DD/YYYY");
  EXPECT_EQ(dtoc(), "03/07/2024");
  EXPECT_EQ(Call("__SETCENTURY", {Str("ON")}).value.logical, 1);
  EXPECT_STREQ(Settings.dateFormat, "MM/DD/YYYY");
  EXPECT_EQ(Call("__SETCENTURY").value.logical, 1);
  EXPECT_EQ(Call("__SETCENTURY", {Str("off")}).value.logical, 1);
  EXPECT_EQ(dtoc(), "03/07/24");
  // The sample application's sequence: century on, then the format that includes it.
  Call("__SETCENTURY", {Str("ON")});
  Set(4, {Str(Call("__SETCENTURY").value.logical ? "dd/mm/yyyy" : "dd/mm/yy")});
  EXPECT_EQ(dtoc(), "07/03/2024");
}

}  // namespace
}  // namespace xb::testing
