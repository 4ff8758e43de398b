// Searching events by text (the menu's T), with a kill offered on each match the caller owns.
#pragma once

#include "app/call/calendar_call.h"

namespace app::searching {

// Asks for a text, shows every event holding it, and offers the caller's own matches for killing.
// Returns to the menu.
void searchEvents(CalendarCall& call);

}  // namespace app::searching
