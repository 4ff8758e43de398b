// The dates and times of an event as text: pictures of date serials that may have come from a
// damaged record, and the start time or "TBA".
#pragma once

#include <string>
#include <string_view>

#include "app/events/event_record.h"

namespace app::events {

// A serial safe to take apart into a date: not-a-number counts as 0, and the rest is kept
// within the years 100 to 9999.
double safeSerial(double serial);

// The serial in a date picture (base::formatDate), after safeSerial.
std::string dateText(double serial, std::string_view picture);

// The start time in "h:mm AM/PM", or "TBA" when the event has none.
std::string startTimeText(const EventRecord& r);

}  // namespace app::events
