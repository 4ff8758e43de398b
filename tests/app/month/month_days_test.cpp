// The month's days worked out from the records' date spans: where the 1st falls, how many days,
// which days each event marks, and the months before and after.
#include "app/month/month_days.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "base/dates.h"

namespace {

using app::events::DateSpan;
using app::month::YearMonth;

// The end date is exclusive: three days from the 14th end on the 17th, which the span doesn't
// cover. With days = 0 the end equals the start.
DateSpan span(int y, int m, int d, int days = 1) {
  const double start = base::dateSerial(y, m, d);
  return {.startDate = start, .endDate = start + days};
}

// The weekday of the 1st, 0 for Sunday, by the standard library's calendar.
int weekdayOfFirst(YearMonth m) {
  const std::chrono::year_month_day first{std::chrono::year(m.year),
                                          std::chrono::month(static_cast<unsigned>(m.month)),
                                          std::chrono::day(1)};
  return static_cast<int>(std::chrono::weekday(std::chrono::sys_days(first)).c_encoding());
}

// The last day comes from the standard library's calendar, so leap years are checked against a
// source independent of monthDays.
int lastDayOf(YearMonth m) {
  const std::chrono::year_month_day_last last{
      std::chrono::year(m.year),
      std::chrono::month_day_last(std::chrono::month(static_cast<unsigned>(m.month)))};
  return static_cast<int>(static_cast<unsigned>(last.day()));
}

TEST(MonthDays, FirstWeekdayAndLengthOfEveryMonthOfSomeYears) {
  // 1900 and 2100 divide by 100 but not by 400, so their February has 28 days; 2000 and 2024 have
  // 29. 1900 and 9999 are also the years where monthBefore and monthAfter stop.
  for (int year : {1900, 1999, 2000, 2024, 2027, 2100, 9999})
    for (int month = 1; month <= 12; ++month) {
      const YearMonth m{year, month};
      SCOPED_TRACE(app::month::monthTitle(m));
      const app::month::MonthDays sunday = app::month::monthDays(m, false, {});
      const app::month::MonthDays monday = app::month::monthDays(m, true, {});
      EXPECT_EQ(sunday.days, lastDayOf(m));
      EXPECT_EQ(sunday.leadingBlanks, weekdayOfFirst(m));
      // Shifts a Sunday-based weekday to a Monday-based one: Sunday 0 becomes 6, Monday 1 becomes
      // 0.
      EXPECT_EQ(monday.leadingBlanks, (weekdayOfFirst(m) + 6) % 7);
      EXPECT_EQ(sunday.firstDay, static_cast<int64_t>(base::dateSerial(year, month, 1)));
    }
}

TEST(MonthDays, EachEventCountsOnEveryDayItLastsAndNoOther) {
  const YearMonth m{2027, 3};
  DateSpan killed = span(2027, 3, 9);
  killed.killed = true;
  // The order matters: eventsOnDay answers with positions in this list counted from 1, so
  // inserting a span shifts the numbers expected below. The NaN and 1e300 dates have no int64_t
  // value, and converting them would be undefined behaviour; they must mark no day.
  const std::vector<DateSpan> spans = {
      span(2027, 3, 3),      // one day
      span(2027, 3, 14, 3),  // the 14th to the 16th
      span(2027, 3, 20),
      span(2027, 3, 20),
      span(2027, 2, 27, 4),  // from February: 27, 28 and 1, 2 March
      span(2027, 3, 30, 5),  // into April: 30 and 31 here
      killed,
      span(2027, 4, 3),  // another month
      {.startDate = std::numeric_limits<double>::quiet_NaN(), .endDate = 5},
      {.startDate = 1e300, .endDate = 2e300},
      span(2027, 3, 25, 0),  // an end not after the start: its start day alone
  };
  const app::month::MonthDays days = app::month::monthDays(m, false, spans);
  // Indexed by day of the month, so slot 0 stays zero and 31 is the last slot. The 9th is expected
  // at zero because its only span is killed.
  std::array<int32_t, 32> expected{};
  for (int day : {3, 14, 15, 16, 1, 2, 30, 31, 25}) expected[static_cast<size_t>(day)] = 1;
  expected[20] = 2;
  EXPECT_EQ(days.events, expected);

  EXPECT_EQ(app::month::eventsOnDay(spans, static_cast<int64_t>(base::dateSerial(2027, 3, 15))),
            (std::vector<int32_t>{2}));
  EXPECT_EQ(app::month::eventsOnDay(spans, static_cast<int64_t>(base::dateSerial(2027, 3, 20))),
            (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(app::month::eventsOnDay(spans, static_cast<int64_t>(base::dateSerial(2027, 3, 9))),
            (std::vector<int32_t>{}));
  // A day outside March still finds the fifth span, since eventsOnDay takes a date serial and no
  // month.
  EXPECT_EQ(app::month::eventsOnDay(spans, static_cast<int64_t>(base::dateSerial(2027, 2, 28))),
            (std::vector<int32_t>{5}));
}

TEST(MonthDays, MonthsBeforeAndAfterGoAcrossYearsAndStopAtTheEnds) {
  struct Case {
    // At either end the month is its own neighbour: before January 1900 comes January 1900, after
    // December 9999 comes December 9999.
    YearMonth from, before, after;
  } cases[] = {
      {{2026, 12}, {2026, 11}, {2027, 1}},  {{2027, 1}, {2026, 12}, {2027, 2}},
      {{2027, 6}, {2027, 5}, {2027, 7}},    {{1900, 1}, {1900, 1}, {1900, 2}},
      {{9999, 12}, {9999, 11}, {9999, 12}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::month::monthBefore(c.from), c.before) << app::month::monthTitle(c.from);
    EXPECT_EQ(app::month::monthAfter(c.from), c.after) << app::month::monthTitle(c.from);
  }
  EXPECT_EQ(app::month::monthTitle({2027, 1}), "January 2027");
}

}  // namespace
