// The questions of an event's fields on the add and edit screens, each with its label, length,
// time-out and check (the caller's rows 13 to 21; the values shown above are the commands' own).
#pragma once

#include <cstdint>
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

// How a text field is asked: the add screen's way unless told otherwise (the edit screen stores
// "/QUIT" as text and takes no blank contact).
struct FieldOptions {
  bool abortable = true;  // "/Q" anywhere in the answer abandons the event: nothing is returned
  bool required = false;  // the contact is asked again while blank
};

// The text fields. Each asks until its check passes and gives nothing when the caller aborts.
// Name and location are never blank; the telephone may be, and the contact may be unless
// required (the caller decides what a blank one stores).
std::optional<std::string> askEventName(CalendarCall& call, const FieldOptions& o = {});
std::optional<std::string> askContactName(CalendarCall& call, const FieldOptions& o = {});
std::optional<std::string> askContactPhone(CalendarCall& call, const FieldOptions& o = {});
std::optional<std::string> askLocation(CalendarCall& call, const FieldOptions& o = {});

// How the description is asked: the add screen's way unless told otherwise.
struct DescriptionOptions {
  bool abortable = true;
  bool required = true;    // asked again while blank
  int16_t noticeRow = 21;  // the row of the "DO NOT press [ENTER]" notice
};
// The description as it is stored: typed over several rows (up to 330 characters), every double
// quote made an apostrophe, cut to the record's 320. Rows 15 to the notice row are cleared after.
std::optional<std::string> askDescription(CalendarCall& call, const DescriptionOptions& o = {});

// The days an event covers: its first day and the first day after it (date serials).
struct EventDays {
  double startDate = 0;
  double endDate = 0;
};

// How the date is asked: the add screen's way unless told otherwise.
struct DateOptions {
  bool dateHelp = true;  // the Date Help box, and the refusal of a start not after today
};
// Month, day, year and number of days on the working row; with the Date Help box, asked again
// until the event starts after today (the refusal shows both dates and waits for Enter). The day
// is not checked against the month: 30 February is 1 or 2 March.
EventDays askEventDays(CalendarCall& call, const DateOptions& o = {});

// How the start time is asked: the add screen's way unless told otherwise.
struct TimeOptions {
  int16_t row = 15;  // the hour and the minute are asked here
  bool hint = true;  // the 24-hour hint on row 13
};
// The start time in 24-hour form, hour and minute; the fraction of a day (0:00 gives 0).
double askStartTime(CalendarCall& call, const TimeOptions& o = {});

}  // namespace app::adding
