/*
 * Checks the calendar conversions (day number to and from day, month and year), the texts written
 * and read under the active date format and epoch, the eight-character sort text, and the Spanish
 * day and month names. Day number 0 is the empty date throughout: invalid input becomes 0, and 0
 * is written as blanks. The format and the epoch are shared settings, so a test that depends on
 * them sets them before it converts. Native functions are reached through a module that the
 * fixture starts.
 */
#include <cstring>
#include <string>

#include "lang/date/DateNative.h"
#include "lang/date/Dates.h"
#include "tests/lang/LangFixture.h"
#include "vm/Handlers.h"

namespace xb::testing {
namespace {

class DatesTest : public LibraryTest {
 protected:
  // The returned length must agree with the terminator, as callers may rely on either one.
  static std::string Text(int32_t day) {
    char out[kDateTextMax];
    const size_t n = DateToText(day, out);
    EXPECT_EQ(out[n], '\0');
    return std::string(out, n);
  }
  static int32_t Read(const char* text) { return TextToDate(text, std::strlen(text)); }
  static void Format(const char* f) { SetDateFormat(f, std::strlen(f)); }
};

// Zero stands for a date that is refused. 29 February passes for 2000 and 2024 but not for 1900 or
// 2100, which are divisible by 100 and not by 400. The accepted years end at 2999.
TEST_F(DatesTest, ValidityOfDates) {
  struct Case {
    uint16_t d, m, y;
    int32_t expected;  // -1: valid, any day number
  };
  const Case cases[] = {
      {1, 1, 2000, 2451545}, {29, 2, 2000, 2451604}, {29, 2, 1900, 0},  {29, 2, 2100, 0},  {29, 2, 2024, -1},
      {28, 2, 1900, -1},     {31, 4, 2024, 0},       {30, 4, 2024, -1}, {0, 1, 2000, 0},   {1, 0, 2000, 0},
      {1, 13, 2000, 0},      {32, 1, 2000, 0},       {1, 1, 0, 0},      {31, 12, 2999, -1}, {1, 1, 3000, 0},
  };
  for (const Case& c : cases) {
    const int32_t n = JulianFromDmy(c.d, c.m, c.y);
    if (c.expected < 0) EXPECT_GT(n, 0) << c.d << "/" << c.m << "/" << c.y;
    else EXPECT_EQ(n, c.expected) << c.d << "/" << c.m << "/" << c.y;
  }
  // A year below 100 has the epoch added to it.
  EXPECT_EQ(JulianFromDmy(1, 1, 24), JulianFromDmy(1, 1, 1924));
  // 1 + 1900 = 1901, which holds only while the epoch is 1900.
  EXPECT_EQ(JulianFromDmy(1, 1, 1), JulianFromDmy(1, 1, 1901));
}

TEST_F(DatesTest, DayNumbersRoundTripAndWeekdaysCycle) {
  const DateParts y2k = DmyFromJulian(2451545);
  EXPECT_EQ(y2k.day, 1);
  EXPECT_EQ(y2k.month, 1);
  EXPECT_EQ(y2k.year, 2000);
  EXPECT_EQ(y2k.weekday, 7);  // Saturday
  // Each day from 1900 to 2999 is converted both ways, so a slip at any month end or leap day
  // shows up at its own day number. ASSERT stops at the first one instead of reporting all that
  // follow.
  const int32_t first = JulianFromDmy(1, 1, 1900), last = JulianFromDmy(31, 12, 2999);
  int expectedWeekday = DmyFromJulian(first).weekday;
  EXPECT_EQ(expectedWeekday, 2);  // 1900-01-01 was a Monday
  for (int32_t n = first; n <= last; ++n) {
    const DateParts p = DmyFromJulian(n);
    ASSERT_EQ(JulianFromDmy(p.day, p.month, p.year), n) << p.day << "/" << p.month << "/" << p.year;
    ASSERT_EQ(p.weekday, expectedWeekday);
    // Weekdays run from 1 (Sunday) to 7 (Saturday): 7 % 7 + 1 gives 1 again.
    expectedWeekday = expectedWeekday % 7 + 1;
  }
  // Day numbers of zero and below give parts that are zero instead of a computed date.
  const DateParts none = DmyFromJulian(0);
  EXPECT_EQ(none.day + none.month + none.year + none.weekday, 0);
  EXPECT_EQ(DmyFromJulian(-5).year, 0);
}

TEST_F(DatesTest, DateArithmeticCrossesMonthsAndLeapDays) {
  // Adds one day with the PLUS instruction and packs the result as day, month and two-digit year:
  // 29 February 2000 becomes 29 * 10000 + 2 * 100 + 0 = 290200. The stack top is put back
  // afterwards so that no call leaves an operand behind.
  auto next = [](uint16_t d, uint16_t m, uint16_t y) {
    Item* before = StackTop;
    *PushSlot() = Day(JulianFromDmy(d, m, y));
    PushLong(1);
    EXPECT_EQ(Op_PLUS(), 0);
    const DateParts p = DmyFromJulian(StackTop->value.integer);
    StackTop = before;
    return p.day * 10000 + p.month * 100 + p.year % 100;
  };
  EXPECT_EQ(next(28, 2, 2000), 290200);
  EXPECT_EQ(next(28, 2, 1900), 10300);
  EXPECT_EQ(next(31, 12, 1999), 10100);
  // The span contains 29 February 2024, hence 366 days.
  EXPECT_EQ(JulianFromDmy(1, 3, 2024) - JulianFromDmy(1, 3, 2023), 366);
}

TEST_F(DatesTest, TextUnderSeveralFormats) {
  const int32_t day = JulianFromDmy(7, 3, 2024);
  struct Case {
    const char* format;
    const char* text;
    const char* empty;
  };
  // The empty date keeps the separators and blanks the digits. In the last case the format is
  // eleven characters long; cut to ten it ends in a single Y, which is no year field and is copied
  // as it stands.
  const Case cases[] = {
      {"mm/dd/yy", "03/07/24", "  /  /  "},       {"dd/mm/yyyy", "07/03/2024", "  /  /    "},
      {"yyyy-mm-dd", "2024-03-07", "    -  -  "}, {"dd.mm.yy", "07.03.24", "  .  .  "},
      {"DD MM YYYY", "07 03 2024", "          "}, {"yy/mm/dd/yy", "24/03/07/Y", "  /  /  /Y"},  // cut at 10
  };
  for (const Case& c : cases) {
    Format(c.format);
    EXPECT_EQ(Text(day), c.text) << c.format;
    EXPECT_EQ(Text(0), c.empty) << c.format;
  }
}

// Reading demands all eight digits and a real date: seven digits, blanks and 30 February each give
// 0.
TEST_F(DatesTest, SortText) {
  char out[kSortTextLength + 1];
  DateToSortText(JulianFromDmy(7, 3, 2024), out);
  EXPECT_STREQ(out, "20240307");
  DateToSortText(0, out);
  EXPECT_STREQ(out, "        ");
  EXPECT_EQ(SortTextToDate("20240307", 8), JulianFromDmy(7, 3, 2024));
  EXPECT_EQ(SortTextToDate("2024030", 7), 0);
  EXPECT_EQ(SortTextToDate("        ", 8), 0);
  EXPECT_EQ(SortTextToDate("20240230", 8), 0);
}

TEST_F(DatesTest, ReadingTextUnderTheFormatAndEpoch) {
  struct Case {
    const char* format;
    uint16_t epoch;
    const char* text;
    uint16_t d, m, y;  // y 0: the empty date
  };
  // With a two-digit year format the epoch opens a window of a hundred years: under 1950, 50 stays
  // 1950 while 49 becomes 2049. With a four-digit format a short year is simply added to the
  // epoch, so 24 gives 1950 + 24 = 1974.
  const Case cases[] = {
      {"mm/dd/yy", 1900, "12/31/99", 31, 12, 1999},   {"mm/dd/yy", 1950, "01/01/49", 1, 1, 2049},
      {"mm/dd/yy", 1950, "01/01/51", 1, 1, 1951},     {"mm/dd/yy", 1950, "01/01/50", 1, 1, 1950},
      {"mm/dd/yy", 1900, "1-2-3", 2, 1, 1903},        {"mm/dd/yy", 1900, "", 0, 0, 0},
      {"mm/dd/yy", 1900, "  /  /  ", 0, 0, 0},        {"mm/dd/yy", 1900, "02/30/24", 0, 0, 0},
      {"mm/dd/yy", 1900, "12//31/99", 31, 12, 1999},  {"mm/dd/yy", 1900, " 1 / 2 / 3", 2, 1, 1903},
      {"mm/dd/yy", 1900, "12/31/1999", 31, 12, 1999}, {"dd/mm/yyyy", 1900, "31/12/2024", 31, 12, 2024},
      {"dd/mm/yyyy", 1900, "31/12/24", 31, 12, 1924}, {"dd/mm/yyyy", 1950, "31/12/24", 31, 12, 1974},
      {"dd/mm/yy", 1900, "31/12/24", 31, 12, 1924},   {"yyyy-mm-dd", 1900, "2024-03-07", 7, 3, 2024},
      {"mm/dd/yy", 1900, "3/7/24/99", 7, 3, 1924},    {"mm/dd/yy", 1900, "13/01/24", 0, 0, 0},
  };
  for (const Case& c : cases) {
    Format(c.format);
    // SetEpoch takes no argument, so the setting has to be stored before the call.
    Settings.epoch = c.epoch;
    SetEpoch();
    // The table gives full years, which JulianFromDmy takes without adding the epoch, so the
    // expected value does not depend on the setting under test.
    const int32_t expected = c.y ? JulianFromDmy(c.d, c.m, c.y) : 0;
    EXPECT_EQ(Read(c.text), expected) << c.format << " epoch " << c.epoch << " '" << c.text << "'";
  }
}

// A null format is refused with false. An empty one is accepted with true, yet the format in force
// stays.
TEST_F(DatesTest, SetDateFormatKeepsTenUpperCaseCharacters) {
  EXPECT_FALSE(SetDateFormat(nullptr, 0));
  EXPECT_TRUE(SetDateFormat("dd-mm-yyyy+more", 15));
  EXPECT_STREQ(ActiveDateFormat(), "DD-MM-YYYY");
  EXPECT_STREQ(DateTemplate(), "99-99-9999");
  EXPECT_TRUE(SetDateFormat("", 0));
  EXPECT_STREQ(ActiveDateFormat(), "DD-MM-YYYY");
}

// A native function that returns the date of its text argument and stores it into its second.
void DateOfText() {
  StoreParDateString(ParString(1), 2);
  RetDateString(ParString(1));
}

class DateNativeTest : public LibraryTest {
 protected:
  // The native is added before the base set-up runs, so that it is in the module by then.
  void SetUp() override {
    module_.Native("DATEOFTEXT", &DateOfText);
    LibraryTest::SetUp();
  }
};

TEST_F(DateNativeTest, DatesFromSortTexts) {
  // The target is an item held outside the evaluation stack, so it can still be read after the
  // call has returned.
  Item* target = ItemHold(nullptr);
  Item r = Call("DATEOFTEXT", {Str("20240307"), [target] { PushRef(*target); }});
  EXPECT_EQ(r.type, kDate);
  EXPECT_EQ(r.value.integer, JulianFromDmy(7, 3, 2024));
  EXPECT_EQ(target->type, kDate);
  EXPECT_EQ(target->value.integer, JulianFromDmy(7, 3, 2024));
  // Neither a text that is too short nor an argument that is no text raises an error; both give
  // the empty date. The missing second argument does no harm to the result.
  EXPECT_EQ(Call("DATEOFTEXT", {Str("2024")}).value.integer, 0);
  EXPECT_EQ(Call("DATEOFTEXT", {Int(1)}).value.integer, 0);
}

TEST(DateNamesTest, SpanishNamesInTheRunTimeCodePage) {
  // The last literal is split because b, a and d are hexadecimal digits and would otherwise be
  // read as part of the \xE1 escape. Index 0 and the first index past the end both give an empty
  // name.
  const char* days[] = {"", "Domingo", "Lunes", "Martes", "Mi\xE9rcoles", "Jueves", "Viernes", "S\xE1" "bado"};
  for (unsigned i = 0; i < 8; ++i) EXPECT_STREQ(DayName(i), days[i]);
  // Nine letters in nine bytes: the accented letter is a single byte in the code page, where UTF-8
  // would take two.
  EXPECT_EQ(std::strlen(DayName(4)), 9u);
  EXPECT_STREQ(DayName(8), "");
  const char* months[] = {"", "Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio",
                          "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre"};
  for (unsigned i = 0; i < 13; ++i) EXPECT_STREQ(MonthName(i), months[i]);
  EXPECT_STREQ(MonthName(13), "");
  EXPECT_STREQ(YesNoLetters(), "Y/N");
  EXPECT_STREQ(DefaultColors(), "W/N,N/W,N/N,N/N,N/W");
}

TEST(ClockTest, TodayIsTheLocalDate) {
  const LocalClock c = ReadLocalClock();
  const DateParts p = DmyFromJulian(c.today);
  EXPECT_GE(p.year, 2024);
  EXPECT_LT(c.hour, 24);
  EXPECT_LT(c.minute, 60);
  EXPECT_LT(c.millisecond, 1000);
  // The clock is read twice, and midnight may fall between the readings, so one day of difference
  // is accepted.
  EXPECT_NEAR(Today(), c.today, 1);
}

}  // namespace
}  // namespace xb::testing
