// The D command: the events list sent to the caller by the transfer program, or copied to a
// path the sysop types in a local call (the caller's rows 3 to 7).
#pragma once

#include <string>
#include <string_view>

#include "app/call/calendar_call.h"

namespace app::transfers {

// Sends `eventsListFile` and returns to the menu.
void downloadEventsList(CalendarCall& call);

// Where a local download lands: the typed path, a backslash unless it ends with one, and the
// file-name part of the events list (after its last backslash).
std::string localDownloadDestination(std::string_view typedPath, std::string_view eventsListFile);

}  // namespace app::transfers
