// The month at a glance on the caller's rows 1-22: the title bar, the month and year, a grid of
// CP437 box characters from column 2 to 79 (weekday heads on row 5, six weeks on rows 7 to 17),
// the key line on row 20 and the notice bar.
#pragma once

#include <cstdint>
#include <string>

#include "app/month/month_days.h"
#include "door/door.h"

namespace app::month {

// The grid's rows and the rows below it.
inline constexpr int16_t kGridTopRow = 4;
inline constexpr int16_t kFirstWeekRow = 7;  // weeks on every other row from here
inline constexpr int16_t kMessageRow = 19;
inline constexpr int16_t kKeyLineRow = 20;
inline constexpr int16_t kPromptRow = 21;

// The days of the month shown that the grid marks (0: none).
struct DayMarks {
  int today = 0;   // today, when it is in this month
  int cursor = 0;  // the day Enter alone lists
};

// The ten characters of a day's cell: the day ("[14]" on today) between ">" and "<" when the
// cursor is on it, and "\xFE" with the count of its events ("99+" above 99) when it has any.
std::string dayCell(int day, int32_t events, bool today, bool cursor = false);

// Draws the month with its marked days.
void drawMonth(door::Door& d, const MonthDays& m, const DayMarks& marks);

}  // namespace app::month
