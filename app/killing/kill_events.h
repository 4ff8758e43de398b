// Killing events (the menu's K): the walk over the caller's events, the kill, the pack.
#pragma once

#include "app/call/calendar_call.h"

namespace app::killing {

// Walks the events the caller may kill, kills the chosen ones and packs the file. Returns to the
// menu.
void killEvents(CalendarCall& call);

}  // namespace app::killing
