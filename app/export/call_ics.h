// The iCalendar file a call keeps with its bulletins: the one the TIDEWELL_ICS setting names.
#pragma once

#include "app/call/calendar_call.h"

namespace app::exporting {

// Writes the call's iCalendar file through the module; nothing when TIDEWELL_ICS is not set. A
// failure throws base::DoorError naming the setting and the file.
void writeCallIcsFile(const CalendarCall& call);

}  // namespace app::exporting
