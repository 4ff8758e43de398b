// Editing events (the menu's E): the walk over the caller's events, the edit screen, the
// write-back.
#pragma once

#include "app/call/calendar_call.h"

namespace app::editing {

// Walks the events the caller may edit and edits the chosen ones. Returns to the menu.
void editEvents(CalendarCall& call);

}  // namespace app::editing
