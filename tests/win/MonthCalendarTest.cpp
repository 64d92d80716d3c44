// The "SysMonthCal32" class driven through its messages and injected input: registration,
// selection by mouse and keys with their notifications, month navigation, the minimum size
// for each style, hit testing, today and ranges; and the ISO week numbers it shows.
#include "ControlTestSupport.h"
#include "win/controls/CalendarDate.h"

namespace wintest {
namespace {

// Drives the month calendar control through messages and injected input, then checks its
// selection, its visible month and the notifications its parent collected in notifies. Tests find
// the parts of the control by scanning it with MCM_HITTEST, click the centre of the rectangle it
// reports and read the state back with messages. The expected dates rest on a clock that reads 4
// July 2005, a Monday. The last two tests check the date arithmetic directly, without a window.
SYSTEMTIME Day(int y, int m, int d) {
  SYSTEMTIME st;
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(m);
  st.wDay = static_cast<WORD>(d);
  return st;
}

// Only year, month and day count: Day leaves the weekday and time alone, while the control fills
// in at least the weekday.
bool SameDay(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

std::string Str(const SYSTEMTIME& st) {
  return std::to_string(st.wYear) + "-" + std::to_string(st.wMonth) + "-" + std::to_string(st.wDay);
}

// Helpers ask the control where its parts are, so no test depends on fixed pixel positions inside
// it.
class MonthCalendarTest : public CalendarControlTest {
 protected:
  HWND calendar(DWORD style = 0, int id = 11) { return control(MONTHCAL_CLASSA, style, 10, 10, 260, 220, id); }

  static MCHITTESTINFO hitAt(HWND cal, POINT p) {
    MCHITTESTINFO info;
    info.pt = p;
    SendMessageA(cal, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
    return info;
  }
  // A client point over the first part of the calendar that `want` accepts, scanning.
  template <class Want>
  static std::optional<MCHITTESTINFO> find(HWND cal, Want want) {
    // The scan goes row by row from the top left in steps of two pixels, so the first match is the
    // topmost one. A part only one pixel wide or high could be missed.
    RECT client;
    GetClientRect(cal, &client);
    for (int y = 0; y < client.bottom; y += 2)
      for (int x = 0; x < client.right; x += 2) {
        MCHITTESTINFO info = hitAt(cal, POINT{x, y});
        if (want(info)) return info;
      }
    return std::nullopt;
  }
  static POINT centerOf(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  // The centre of the grid cell that shows `date`.
  static POINT pointOfDate(HWND cal, const SYSTEMTIME& date) {
    // The mask also accepts the leading and trailing days of the neighbouring months, whose hit
    // codes add a flag to MCHT_CALENDARDATE.
    auto info = find(cal, [&](const MCHITTESTINFO& i) { return SameDay(i.st, date) && (i.uHit & MCHT_CALENDARDATE) == MCHT_CALENDARDATE; });
    EXPECT_TRUE(info.has_value()) << "no cell shows " << Str(date);
    // After a failed search the test goes on with a point outside the client area, so a later
    // click cannot land on some other part.
    return info ? centerOf(info->rc) : POINT{-1, -1};
  }
  static POINT pointOf(HWND cal, UINT hit) {
    // The whole code must match here, unlike in pointOfDate, so MCHT_CALENDARDATE finds only days
    // of the shown month.
    auto info = find(cal, [&](const MCHITTESTINFO& i) { return i.uHit == hit; });
    EXPECT_TRUE(info.has_value()) << "nothing answers hit " << std::hex << hit;
    return info ? centerOf(info->rc) : POINT{-1, -1};
  }
  static SYSTEMTIME cursel(HWND cal) {
    SYSTEMTIME st;
    EXPECT_TRUE(SendMessageA(cal, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st)));
    return st;
  }
  static SYSTEMTIME firstShown(HWND cal) {
    SYSTEMTIME range[2];
    // The result is the number of months shown, one at this control size; range[0] is the first
    // day of that month.
    EXPECT_EQ(SendMessageA(cal, MCM_GETMONTHRANGE, GMR_VISIBLE, reinterpret_cast<LPARAM>(range)), 1);
    return range[0];
  }
  static SIZE minSize(HWND cal) {
    RECT r;
    EXPECT_TRUE(SendMessageA(cal, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&r)));
    // With the origin at zero, right and bottom can be returned as width and height.
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    return SIZE{r.right, r.bottom};
  }
  void select(HWND cal, int y, int m, int d) {
    const SYSTEMTIME st = Day(y, m, d);
    // A fatal assertion needs a function returning void, and it leaves only this helper: the
    // calling test carries on.
    ASSERT_TRUE(SendMessageA(cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st)));
  }
};

// Runs without the fixture because it must see the class before it is registered, so it selects
// the backend and shuts the platform down itself.
TEST(MonthCalendarRegistration, TheClassComesWithInitCommonControlsEx) {
  SelectBackend(BackendKind::Headless);
  WNDCLASSA wc;
  EXPECT_FALSE(GetClassInfoA(HINSTANCE{}, MONTHCAL_CLASSA, &wc));
  INITCOMMONCONTROLSEX icc;
  icc.dwSize = 4;
  icc.dwICC = ICC_DATE_CLASSES;
  EXPECT_FALSE(InitCommonControlsEx(&icc)) << "a wrong record size is refused";
  EXPECT_FALSE(InitCommonControlsEx(nullptr));
  icc.dwSize = sizeof icc;
  // A valid request for other classes succeeds but must not register the calendar.
  icc.dwICC = ICC_BAR_CLASSES;
  EXPECT_TRUE(InitCommonControlsEx(&icc));
  EXPECT_FALSE(GetClassInfoA(HINSTANCE{}, MONTHCAL_CLASSA, &wc));
  icc.dwICC = ICC_DATE_CLASSES;
  EXPECT_TRUE(InitCommonControlsEx(&icc));
  EXPECT_TRUE(InitCommonControlsEx(&icc)) << "twice is harmless";
  ASSERT_TRUE(GetClassInfoA(HINSTANCE{}, MONTHCAL_CLASSA, &wc));
  EXPECT_GE(wc.cbWndExtra, static_cast<int>(sizeof(void*)));
  EXPECT_TRUE(GetClassInfoA(HINSTANCE{}, "Button", &wc)) << "Button and Edit are there from the start";
  EXPECT_TRUE(GetClassInfoA(HINSTANCE{}, "Edit", &wc));
  ShutdownPlatform();
}

TEST_F(MonthCalendarTest, ANewCalendarSelectsTodayAndShowsItsMonth) {
  HWND cal = calendar();
  EXPECT_TRUE(SameDay(cursel(cal), Day(2005, 7, 4)));
  // wDayOfWeek counts from Sunday as 0, so Monday is 1, whereas MCM_GETFIRSTDAYOFWEEK below counts
  // from Monday as 0.
  EXPECT_EQ(cursel(cal).wDayOfWeek, 1) << "a Monday";
  EXPECT_TRUE(SameDay(firstShown(cal), Day(2005, 7, 1)));
  SYSTEMTIME today;
  ASSERT_TRUE(SendMessageA(cal, MCM_GETTODAY, 0, reinterpret_cast<LPARAM>(&today)));
  EXPECT_TRUE(SameDay(today, Day(2005, 7, 4)));
  EXPECT_EQ(SendMessageA(cal, MCM_GETFIRSTDAYOFWEEK, 0, 0), 0) << "weeks begin on Monday";
}

TEST_F(MonthCalendarTest, ClickingADaySelectsItAndNotifiesTheParent) {
  HWND cal = calendar(0, 21);
  const POINT p = pointOfDate(cal, Day(2005, 7, 22));
  clickAt(cal, p);
  EXPECT_TRUE(SameDay(cursel(cal), Day(2005, 7, 22)));
  // A click on a new day reports the change first and the explicit pick second, both with the same
  // date as start and end.
  ASSERT_EQ(notifies.size(), 2u);
  EXPECT_EQ(notifies[0].code, MCN_SELCHANGE);
  // The code is unsigned in the header, so it is cast back to compare it with its negative value.
  EXPECT_EQ(static_cast<int>(notifies[0].code), -749);
  EXPECT_EQ(notifies[1].code, MCN_SELECT);
  for (const Notify& n : notifies) {
    EXPECT_EQ(n.from, cal);
    EXPECT_EQ(n.id, 21u);
    EXPECT_TRUE(SameDay(n.start, Day(2005, 7, 22))) << Str(n.start);
    EXPECT_TRUE(SameDay(n.end, Day(2005, 7, 22)));
    EXPECT_EQ(n.start.wDayOfWeek, 5) << "a Friday";
  }
  EXPECT_EQ(GetFocus(), cal);

  notifies.clear();
  clickAt(cal, p);
  ASSERT_EQ(notifies.size(), 1u) << "the same day again: no change, still an explicit pick";
  EXPECT_EQ(notifies[0].code, MCN_SELECT);
}

TEST_F(MonthCalendarTest, DraggingAcrossDaysFollowsThePointer) {
  HWND cal = calendar();
  // Injected mouse input takes screen coordinates, while the hit test works in client ones.
  const POINT from = screenPoint(cal, pointOfDate(cal, Day(2005, 7, 12)));
  const POINT to = screenPoint(cal, pointOfDate(cal, Day(2005, 7, 14)));
  headless::Drag(from, to, headless::Button::Left, 1);
  headless::ProcessMessages();
  EXPECT_TRUE(SameDay(cursel(cal), Day(2005, 7, 14)));
  // The press selects the 12th, the move selects the 14th and the release sends MCN_SELECT. The
  // 13th is never reported.
  ASSERT_EQ(notifies.size(), 3u);
  EXPECT_TRUE(SameDay(notifies[0].start, Day(2005, 7, 12)));
  EXPECT_TRUE(SameDay(notifies[1].start, Day(2005, 7, 14)));
  EXPECT_EQ(notifies[2].code, MCN_SELECT);
  EXPECT_FALSE(GetCapture());
}

TEST_F(MonthCalendarTest, TheTitleButtonsMoveTheMonthAndTheSelection) {
  HWND cal = calendar();
  // Setting the selection by message sends no notification, so notifies holds only what the clicks
  // below cause.
  select(cal, 2005, 1, 31);
  const POINT next = pointOf(cal, MCHT_TITLEBTNNEXT);
  clickAt(cal, next);
  EXPECT_TRUE(SameDay(firstShown(cal), Day(2005, 2, 1)));
  EXPECT_TRUE(SameDay(cursel(cal), Day(2005, 2, 28))) << "the day is kept inside the shorter month";
  ASSERT_EQ(notifies.size(), 1u);
  EXPECT_EQ(notifies[0].code, MCN_SELCHANGE);
  EXPECT_TRUE(SameDay(notifies[0].start, Day(2005, 2, 28)));
  // Going to March and back adds two notifications to the first, making three. The day stays 28
  // and does not return to the original 31.
  clickAt(cal, next);
  clickAt(cal, pointOf(cal, MCHT_TITLEBTNPREV));
  EXPECT_TRUE(SameDay(firstShown(cal), Day(2005, 2, 1)));
  EXPECT_TRUE(SameDay(cursel(cal), Day(2005, 2, 28)));
  EXPECT_EQ(notifies.size(), 3u);

  // The style is changed on the living window, so the control has to honour it at the next click.
  SetWindowLongA(cal, GWL_STYLE, GetWindowLongA(cal, GWL_STYLE) | MCS_NOSELCHANGEONNAV);
  notifies.clear();
  clickAt(cal, next);
  EXPECT_TRUE(SameDay(firstShown(cal), Day(2005, 3, 1)));
  EXPECT_TRUE(SameDay(cursel(cal), Day(2005, 2, 28)));
  EXPECT_TRUE(notifies.empty());
}

TEST_F(MonthCalendarTest, HoldingATitleButtonRepeats) {
  HWND cal = calendar();
  const POINT next = screenPoint(cal, pointOf(cal, MCHT_TITLEBTNNEXT));
  // The press itself moves one month, from July to August, before any time passes.
  headless::ButtonDown(next.x, next.y);
  headless::ProcessMessages();
  EXPECT_TRUE(SameDay(firstShown(cal), Day(2005, 8, 1)));
  // Half a second of holding gives exactly one repeat, and the next follows within another 150 ms.
  // Time moves only by these calls, so the counts are exact.
  headless::AdvanceTime(500);
  headless::ProcessMessages();
  EXPECT_TRUE(SameDay(firstShown(cal), Day(2005, 9, 1)));
  headless::AdvanceTime(150);
  headless::ProcessMessages();
  EXPECT_TRUE(SameDay(firstShown(cal), Day(2005, 10, 1)));
  headless::ButtonUp(next.x, next.y);
  headless::ProcessMessages();
  // A second is long enough for several repeats if the timer were still running.
  headless::AdvanceTime(1000);
  headless::ProcessMessages();
  EXPECT_TRUE(SameDay(firstShown(cal), Day(2005, 10, 1))) << "releasing stops it";
}

TEST_F(MonthCalendarTest, ATrailingDayOfTheNextMonthSelectsItAndShowsItsMonth) {
  HWND cal = calendar();
  // July 2005 ends on a Sunday, so the grid's last weeks are August's first days.
  const POINT p = pointOfDate(cal, Day(2005, 8, 3));
  // 1 July is a Friday, so the grid opens with 27 to 30 June. Those 4 days and July's 31 fill five
  // rows exactly, which leaves 3 August in a sixth.
  EXPECT_EQ(hitAt(cal, p).uHit, MCHT_CALENDARDATENEXT);
  EXPECT_EQ(hitAt(cal, pointOfDate(cal, Day(2005, 6, 27))).uHit, MCHT_CALENDARDATEPREV);
  clickAt(cal, p);
  EXPECT_TRUE(SameDay(cursel(cal), Day(2005, 8, 3)));
  EXPECT_TRUE(SameDay(firstShown(cal), Day(2005, 8, 1)));
}

TEST_F(MonthCalendarTest, ArrowAndPageKeysMoveTheSelection) {
  HWND cal = calendar();
  select(cal, 2005, 7, 30);
  // Key presses go to the focused window, so without this the calendar would not see them.
  SetFocus(cal);
  // Each step starts from the date the previous one left. Up and Down move a week: 1 August less 7
  // days is 25 July. Page Down keeps the day where it can, so 31 August becomes 30 September; with
  // Control, Page Up goes back a whole year. Home and End stay within the month.
  struct Step {
    int vk;
    UINT mods;
    SYSTEMTIME want;
  } steps[] = {
      {VK_RIGHT, 0, Day(2005, 7, 31)}, {VK_RIGHT, 0, Day(2005, 8, 1)},  {VK_UP, 0, Day(2005, 7, 25)},
      {VK_DOWN, 0, Day(2005, 8, 1)},   {VK_LEFT, 0, Day(2005, 7, 31)},  {VK_NEXT, 0, Day(2005, 8, 31)},
      {VK_NEXT, 0, Day(2005, 9, 30)},  {VK_PRIOR, MOD_CONTROL, Day(2004, 9, 30)},
      {VK_HOME, 0, Day(2004, 9, 1)},   {VK_END, 0, Day(2004, 9, 30)},
  };
  for (const Step& s : steps) {
    notifies.clear();
    headless::PressKey(s.vk, s.mods);
    headless::ProcessMessages();
    EXPECT_TRUE(SameDay(cursel(cal), s.want)) << "key " << s.vk << ": " << Str(cursel(cal));
    EXPECT_EQ(firstShown(cal).wMonth, s.want.wMonth) << "the shown month follows";
    // One key gives one MCN_SELCHANGE and no MCN_SELECT, which is kept for explicit picks.
    ASSERT_EQ(notifies.size(), 1u);
    EXPECT_EQ(notifies[0].code, MCN_SELCHANGE);
  }
  // This answer keeps a dialog from using the arrow keys to move between its controls.
  EXPECT_EQ(SendMessageA(cal, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST_F(MonthCalendarTest, SetCurSelValidatesAndDoesNotNotify) {
  HWND cal = calendar();
  select(cal, 1967, 2, 22);
  EXPECT_TRUE(SameDay(cursel(cal), Day(1967, 2, 22)));
  EXPECT_TRUE(SameDay(firstShown(cal), Day(1967, 2, 1)));
  // Each date fails for its own reason: 2005 is no leap year, months 13 and 0 do not exist, 1500
  // is too early and April has 30 days.
  for (SYSTEMTIME bad : {Day(2005, 2, 29), Day(2005, 13, 1), Day(2005, 0, 1), Day(1500, 1, 1), Day(2005, 4, 31)}) {
    EXPECT_FALSE(SendMessageA(cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&bad))) << Str(bad);
  }
  EXPECT_FALSE(SendMessageA(cal, MCM_SETCURSEL, 0, 0));
  // Refused dates must leave the earlier selection untouched.
  EXPECT_TRUE(SameDay(cursel(cal), Day(1967, 2, 22)));
  EXPECT_TRUE(notifies.empty());
}

TEST_F(MonthCalendarTest, TheMinimumSizeFollowsTheStyles) {
  HWND cal = calendar();
  const SIZE plain = minSize(cal);
  EXPECT_GT(plain.cx, 100);
  EXPECT_GT(plain.cy, 100);
  // Every case below adds one style to this saved value, so the styles do not pile up from case to
  // case.
  const LONG style = GetWindowLongA(cal, GWL_STYLE);
  SetWindowLongA(cal, GWL_STYLE, style | MCS_WEEKNUMBERS);
  const SIZE weeks = minSize(cal);
  EXPECT_GT(weeks.cx, plain.cx) << "week numbers widen it";
  EXPECT_EQ(weeks.cy, plain.cy);
  SetWindowLongA(cal, GWL_STYLE, style | MCS_NOTODAY);
  const SIZE noToday = minSize(cal);
  EXPECT_LT(noToday.cy, plain.cy) << "no today line makes it lower";
  SetWindowLongA(cal, GWL_STYLE, style | MCS_NOTODAYCIRCLE);
  EXPECT_EQ(minSize(cal).cx, plain.cx) << "the circle takes no room";
  EXPECT_EQ(minSize(cal).cy, plain.cy);
  SetWindowLongA(cal, GWL_STYLE, style | WS_BORDER);
  // The border adds one pixel on the left and one on the right.
  EXPECT_EQ(minSize(cal).cx, plain.cx + 2) << "a border is counted";
}

TEST_F(MonthCalendarTest, HitTestingKnowsEveryPart) {
  HWND cal = calendar(MCS_WEEKNUMBERS);
  // pointOf reports a failure by itself when no point answers the code, so its result is not
  // needed here.
  for (UINT hit : {MCHT_TITLEBTNPREV, MCHT_TITLEBTNNEXT, MCHT_TITLEMONTH, MCHT_TITLEYEAR, MCHT_CALENDARDAY,
                   MCHT_CALENDARWEEKNUM, MCHT_TODAYLINK, MCHT_CALENDARDATE})
    pointOf(cal, hit);
  // Rows count from 0. Row 0 starts on 27 June, so row 1 starts on 4 July.
  auto week = find(cal, [](const MCHITTESTINFO& i) { return i.uHit == MCHT_CALENDARWEEKNUM && i.iRow == 1; });
  ASSERT_TRUE(week);
  EXPECT_TRUE(SameDay(week->st, Day(2005, 7, 4))) << "a week number names the first day of its row";
  auto day = find(cal, [](const MCHITTESTINFO& i) { return i.uHit == MCHT_CALENDARDAY && i.iCol == 6; });
  ASSERT_TRUE(day);
  EXPECT_EQ(day->st.wDayOfWeek, 0) << "the last column is Sunday";
  EXPECT_EQ(hitAt(cal, POINT{-5, -5}).uHit, MCHT_NOWHERE);
  MCHITTESTINFO small;
  // The shorter, first-version record is accepted too. The test reads the returned value, which
  // carries the same hit code as uHit.
  small.cbSize = MCHITTESTINFO_V1_SIZE;
  small.pt = pointOf(cal, MCHT_TITLEBTNNEXT);
  EXPECT_EQ(SendMessageA(cal, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&small)), MCHT_TITLEBTNNEXT);

  SetWindowLongA(cal, GWL_STYLE, static_cast<LONG>((GetWindowLongA(cal, GWL_STYLE) & ~MCS_WEEKNUMBERS) | MCS_NOTODAY));
  // An empty result means the scan covered the whole client area and met neither part.
  EXPECT_FALSE(find(cal, [](const MCHITTESTINFO& i) { return i.uHit == MCHT_CALENDARWEEKNUM || i.uHit == MCHT_TODAYLINK; }));
}

TEST_F(MonthCalendarTest, TheTodayLinkSelectsToday) {
  HWND cal = calendar();
  select(cal, 1999, 12, 31);
  clickAt(cal, pointOf(cal, MCHT_TODAYLINK));
  EXPECT_TRUE(SameDay(cursel(cal), Day(2005, 7, 4)));
  EXPECT_TRUE(SameDay(firstShown(cal), Day(2005, 7, 1)));
  // The link behaves like a click on a day: a change followed by an explicit pick.
  ASSERT_EQ(notifies.size(), 2u);
  EXPECT_EQ(notifies[0].code, MCN_SELCHANGE);
  EXPECT_EQ(notifies[1].code, MCN_SELECT);
  const SYSTEMTIME other = Day(2010, 1, 15);
  SendMessageA(cal, MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(&other));
  SYSTEMTIME today;
  SendMessageA(cal, MCM_GETTODAY, 0, reinterpret_cast<LPARAM>(&today));
  EXPECT_TRUE(SameDay(today, other));
  // A null date drops the day set above.
  SendMessageA(cal, MCM_SETTODAY, 0, 0);
  SendMessageA(cal, MCM_GETTODAY, 0, reinterpret_cast<LPARAM>(&today));
  EXPECT_TRUE(SameDay(today, Day(2005, 7, 4))) << "back to the clock";
}

TEST_F(MonthCalendarTest, ARangeBoundsSelectionAndNavigation) {
  HWND cal = calendar();
  SYSTEMTIME range[2] = {Day(2005, 7, 10), Day(2005, 8, 20)};
  ASSERT_TRUE(SendMessageA(cal, MCM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range)));
  // The initial 4 July lies before the minimum, so the selection moves up to 10 July.
  EXPECT_TRUE(SameDay(cursel(cal), Day(2005, 7, 10))) << "the selection moves into the range";
  const SYSTEMTIME outside = Day(2005, 9, 1);
  EXPECT_FALSE(SendMessageA(cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&outside)));
  // The 5th still has a cell that the hit test finds, but clicking it changes nothing.
  clickAt(cal, pointOfDate(cal, Day(2005, 7, 5)));
  EXPECT_TRUE(SameDay(cursel(cal), Day(2005, 7, 10))) << "days before the range cannot be picked";
  const POINT next = pointOf(cal, MCHT_TITLEBTNNEXT);
  clickAt(cal, next);
  // The first click reaches August; a second would show September, which lies wholly after 20
  // August.
  clickAt(cal, next);
  EXPECT_TRUE(SameDay(firstShown(cal), Day(2005, 8, 1))) << "no month after the range";
  SYSTEMTIME got[2];
  // The returned flags tell which of the two limits are set.
  EXPECT_EQ(SendMessageA(cal, MCM_GETRANGE, 0, reinterpret_cast<LPARAM>(got)), static_cast<LRESULT>(GDTR_MIN | GDTR_MAX));
  EXPECT_TRUE(SameDay(got[1], Day(2005, 8, 20)));
  SYSTEMTIME reversed[2] = {Day(2005, 8, 20), Day(2005, 7, 10)};
  EXPECT_FALSE(SendMessageA(cal, MCM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(reversed)));
}

TEST_F(MonthCalendarTest, ASubclassedCopyBehavesTheSame) {
  WNDCLASSA wc;
  ASSERT_TRUE(GetClassInfoA(HINSTANCE{}, MONTHCAL_CLASSA, &wc));
  // The window procedure below must convert to a plain function pointer, so it cannot capture; a
  // static variable lets it reach the original procedure.
  static WNDPROC previous;
  previous = wc.lpfnWndProc;
  // Everything else in the class record is kept, including the extra window bytes, so the original
  // procedure works under the new name.
  wc.lpszClassName = "TMonthCalendar";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND cal = control("TMonthCalendar", MCS_NOTODAY | MCS_WEEKNUMBERS, 10, 10, 260, 220, 5);
  // The replacement goes in after creation, so it forwards only the later messages, such as those
  // of the click.
  SetWindowLongPtrA(cal, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) {
                      return CallWindowProcA(previous, h, m, w, l);
                    }));
  clickAt(cal, pointOfDate(cal, Day(2005, 7, 20)));
  ASSERT_FALSE(notifies.empty());
  EXPECT_EQ(notifies[0].code, MCN_SELCHANGE);
  EXPECT_TRUE(SameDay(notifies[0].start, Day(2005, 7, 20)));
}

TEST(CalendarDate, IsoWeeksAcrossYearBoundaries) {
  using win::controls::Date;
  using win::controls::IsoWeek;
  // A week belongs to the year that holds its Thursday. 3 January 2027 is a Sunday whose Thursday
  // is 31 December 2026, so it falls in week 53; 30 December 2024 has its Thursday on 2 January
  // 2025, so it falls in week 1.
  struct Case {
    Date date;
    int week;
  } cases[] = {
      {{2026, 12, 28}, 53}, {{2027, 1, 3}, 53}, {{2027, 1, 4}, 1},  {{2024, 12, 30}, 1}, {{2024, 12, 29}, 52},
      {{2021, 1, 3}, 53},   {{2021, 1, 4}, 1},  {{2005, 7, 4}, 27}, {{2000, 2, 29}, 9},  {{2008, 12, 29}, 1},
      {{2010, 1, 3}, 53},   {{1967, 2, 22}, 8},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsoWeek(c.date), c.week) << c.date.year << "-" << c.date.month << "-" << c.date.day;
}

TEST(CalendarDate, DayNumbersWeekdaysAndMonthSteps) {
  using namespace win::controls;
  EXPECT_EQ(DayNumber(Date{1970, 1, 1}), 0);
  // Weekday counts from Monday as 0, unlike wDayOfWeek, so Thursday is 3.
  EXPECT_EQ(Weekday(Date{1970, 1, 1}), 3) << "a Thursday";
  EXPECT_EQ(Weekday(Date{1601, 1, 1}), 0) << "a Monday";
  // These day numbers are negative, being before 1970, and the range crosses a year end and the
  // end of February. The next loop samples the year 9999 every 37 days.
  for (long n = DayNumber(Date{1600, 12, 25}); n < DayNumber(Date{1601, 3, 5}); ++n)
    EXPECT_EQ(DayNumber(DateOfDayNumber(n)), n);
  for (long n = DayNumber(Date{9999, 1, 1}); n <= DayNumber(Date{9999, 12, 31}); n += 37)
    EXPECT_EQ(DayNumber(DateOfDayNumber(n)), n);
  // The day is cut to the length of the target month. Going back 13 months from March 2005 gives
  // February 2004, a leap year, so 31 becomes 29.
  EXPECT_EQ(AddMonths(Date{2004, 1, 31}, 1), (Date{2004, 2, 29}));
  EXPECT_EQ(AddMonths(Date{2005, 3, 31}, -13), (Date{2004, 2, 29}));
  EXPECT_EQ(AddMonths(Date{2005, 12, 15}, 1), (Date{2006, 1, 15}));
  // A century year is a leap year only when it divides by 400.
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
}

}  // namespace
}  // namespace wintest
