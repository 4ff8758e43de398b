// The month at a glance (the main menu's M): a month's grid of days with the count of events on
// each, the months before and after, and a day's events listed as the listing lists them.
#pragma once

#include <string>

#include "app/call/calendar_call.h"
#include "app/month/month_days.h"

namespace app::month {

// Shows the current month; < and > go to the month before and after, a day's number and Enter
// lists that day's events, Q returns to the menu. A prompt's time-out logs the caller off. Writes
// one line to the activity log for each month shown.
void showMonthGrid(CalendarCall& call);

// The same, beginning at `first`.
void showMonthGridAt(CalendarCall& call, YearMonth first);

// The activity log's line for a month shown: "      > Month  : January 2027".
std::string monthShownLine(YearMonth m);

}  // namespace app::month
