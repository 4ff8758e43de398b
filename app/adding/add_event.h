// Adding an event (the menu's A): the screen, its fields, the new record and its logs.
#pragma once

#include "app/call/calendar_call.h"

namespace app::adding {

// Asks for every field of a new event, appends it, logs it and offers an ad. Returns to the menu
// (also after the caller aborts with "/Q").
void addEvent(CalendarCall& call);

}  // namespace app::adding
