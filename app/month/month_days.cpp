// The month's days and the count of events on each, from the records' date spans.
#include "app/month/month_days.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/dates.h"

namespace app::month {

namespace {

const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};

// Dates the grid can show: 1 January 1900 to 31 December 9999.
constexpr double kFirstSerial = 2;
constexpr double kLastSerial = 2958465;

int64_t serialOf(YearMonth m, int day) {
  return static_cast<int64_t>(base::dateSerial(m.year, m.month, day));
}

}  // namespace

// Stops at kFirstMonth by returning it unchanged, so a caller sees no move there; elsewhere
// January steps to December of the previous year.
YearMonth monthBefore(YearMonth m) {
  if (m == kFirstMonth) return m;
  return m.month == 1 ? YearMonth{m.year - 1, 12} : YearMonth{m.year, m.month - 1};
}

YearMonth monthAfter(YearMonth m) {
  if (m == kLastMonth) return m;
  return m.month == 12 ? YearMonth{m.year + 1, 1} : YearMonth{m.year, m.month + 1};
}

std::string monthTitle(YearMonth m) {
  return std::string(kMonthNames[(m.month - 1) % 12]) + " " + std::to_string(m.year);
}

std::optional<DayRange> daysOf(const events::DateSpan& span) {
  // NaN and infinity must go before the casts below, since converting them to an integer is
  // undefined.
  if (span.killed || !std::isfinite(span.startDate) || !std::isfinite(span.endDate))
    return std::nullopt;
  if (span.startDate < kFirstSerial || span.startDate > kLastSerial) return std::nullopt;
  const auto first = static_cast<int64_t>(std::floor(span.startDate));
  int64_t last = first;
  // The end date is exclusive: start 100 and end 103 cover days 100 to 102. A span of one day or
  // less, or an end before the start, keeps the first day alone. The cap bounds the cast and makes
  // kLastSerial the latest day.
  if (span.endDate - span.startDate > 1)
    last = static_cast<int64_t>(std::floor(std::min(span.endDate, kLastSerial + 1))) - 1;
  return DayRange{first, last};
}

MonthDays monthDays(YearMonth m, bool mondayFirst, const std::vector<events::DateSpan>& spans) {
  MonthDays out{.month = m, .firstDay = serialOf(m, 1), .mondayFirst = mondayFirst};
  out.days = static_cast<int>(serialOf(monthAfter(m), 1) - out.firstDay);
  // monthAfter returns kLastMonth itself, so the subtraction above gave 0 days.
  if (m == kLastMonth) out.days = 31;
  // Serial 1, 31 December 1899, was a Sunday.
  const int sundayBased = static_cast<int>(((out.firstDay - 1) % 7 + 7) % 7);
  // For serial 2, a Monday, sundayBased is 1: one blank when weeks start on Sunday, (1 + 6) % 7 =
  // 0 when on Monday.
  out.leadingBlanks = mondayFirst ? (sundayBased + 6) % 7 : sundayBased;
  const int64_t lastDay = out.firstDay + out.days - 1;
  for (const events::DateSpan& span : spans) {
    const std::optional<DayRange> r = daysOf(span);
    if (!r || r->last < out.firstDay || r->first > lastDay) continue;
    // Clipping to the month keeps the index below within 1 to the number of days, even for spans
    // running across several months.
    const int64_t from = std::max(r->first, out.firstDay);
    const int64_t to = std::min(r->last, lastDay);
    for (int64_t day = from; day <= to; ++day)
      ++out.events[static_cast<size_t>(day - out.firstDay + 1)];
  }
  return out;
}

// Positions are 1-based and count the skipped spans too, so they still match the order of the
// input.
std::vector<int32_t> eventsOnDay(const std::vector<events::DateSpan>& spans, int64_t day) {
  std::vector<int32_t> positions;
  for (size_t i = 0; i < spans.size(); ++i) {
    const std::optional<DayRange> r = daysOf(spans[i]);
    if (r && r->first <= day && day <= r->last) positions.push_back(static_cast<int32_t>(i + 1));
  }
  return positions;
}

}  // namespace app::month
