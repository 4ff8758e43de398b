// One month of the grid worked out from the events' days alone: where its first day falls in the
// week, how many days it has, and how many events last over each of them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/events/event_record.h"

namespace app::month {

// A month of a year (1 to 12).
struct YearMonth {
  int year = 2000;
  int month = 1;
  bool operator==(const YearMonth&) const = default;
};

// The months the grid goes to: years 1900 to 9999.
inline constexpr YearMonth kFirstMonth{1900, 1};
inline constexpr YearMonth kLastMonth{9999, 12};

// The month before and the month after, across years; the first and last month stay put.
YearMonth monthBefore(YearMonth m);
YearMonth monthAfter(YearMonth m);

// Its name and year: "January 2027".
std::string monthTitle(YearMonth m);

// The first and last day (whole date serials) a record lasts over: from its start date to the
// day before its end date when that is more than a day later, else the start date alone. None
// for a killed record or dates that are not calendar dates.
struct DayRange {
  int64_t first = 0;
  int64_t last = 0;
};
std::optional<DayRange> daysOf(const events::DateSpan& span);

struct MonthDays {
  YearMonth month;
  int64_t firstDay = 0;   // date serial of the 1st
  int days = 0;           // 28 to 31
  int leadingBlanks = 0;  // cells of the first week before the 1st (0 to 6)
  bool mondayFirst = false;
  std::array<int32_t, 32> events{};  // [day]: events that last over it; [0] unused
};

// The month with each day's count of events from the records' days.
MonthDays monthDays(YearMonth m, bool mondayFirst, const std::vector<events::DateSpan>& spans);

// The positions (from 1, in file order) of the records that last over the day (a date serial).
std::vector<int32_t> eventsOnDay(const std::vector<events::DateSpan>& spans, int64_t day);

}  // namespace app::month
