// Listing the events page by page and viewing one in full (the menu's V).
#pragma once

#include "app/call/calendar_call.h"

namespace app::listing {

// Lists the events sorted by start date (latest first with HI2LO.SRT), 17 to a page, offers
// each page's Zoom/Quit prompt and shows the chosen event in full.
// Returns to the menu.
void listAndViewEvents(CalendarCall& call);

}  // namespace app::listing
