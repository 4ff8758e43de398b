// The files a call keeps with its bulletins: the iCalendar file of TIDEWELL_ICS and the web page
// of TIDEWELL_HTML.
#pragma once

#include "app/call/calendar_call.h"

namespace app::exporting {

// Writes the call's iCalendar file through the module; nothing when TIDEWELL_ICS is not set. A
// failure throws base::DoorError naming the setting and the file.
void writeCallIcsFile(const CalendarCall& call);

// Writes the call's web page; nothing when TIDEWELL_HTML is not set. A failure throws
// base::DoorError naming the setting and the file.
void writeCallHtmlFile(const CalendarCall& call);

// Both, the iCalendar file first.
void writeCallExports(const CalendarCall& call);

}  // namespace app::exporting
