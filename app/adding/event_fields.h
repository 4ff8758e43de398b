// The questions of an event's fields on the add screen, each with its label, length, time-out and
// check (the caller's rows 13 to 21; the summary column above is the command's own).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/call/calendar_call.h"

namespace app::adding {

// True when an answer asks to abandon the event: "/Q" anywhere in it, in any letter case.
bool asksToAbort(std::string_view answer);

// The number an answer begins with, to the nearest whole number (halves to even); 0 when the
// answer is not a number.
double wholeNumberOf(std::string_view answer);

// The text fields. Each asks until its check passes and gives nothing when the caller aborts.
// Name, location and description are never blank; contact and telephone may be (the caller
// decides what a blank one stores).
std::optional<std::string> askEventName(CalendarCall& call);
std::optional<std::string> askContactName(CalendarCall& call);
std::optional<std::string> askContactPhone(CalendarCall& call);
std::optional<std::string> askLocation(CalendarCall& call);
// The description as it is stored: typed over several rows (up to 330 characters), every double
// quote made an apostrophe, cut to the record's 320.
std::optional<std::string> askDescription(CalendarCall& call);

// The days an event covers: its first day and the first day after it (date serials).
struct EventDays {
  double startDate = 0;
  double endDate = 0;
};

// Month, day, year and number of days under the Date Help box, asked again until the event
// starts after today (the refusal shows both dates and waits for Enter). The day is not checked
// against the month: 30 February is 1 or 2 March.
EventDays askEventDays(CalendarCall& call);

// The start time in 24-hour form, hour and minute; the fraction of a day (0:00 gives 0).
double askStartTime(CalendarCall& call);

}  // namespace app::adding
