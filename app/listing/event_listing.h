// Listing the events page by page and viewing one in full (the menu's V).
#pragma once

#include <cstdint>
#include <vector>

#include "app/call/calendar_call.h"
#include "app/events/events_file.h"

namespace app::listing {

// Lists the events sorted by start date (latest first with HI2LO.SRT), 17 to a page, offers
// each page's Zoom/Quit prompt and shows the chosen event in full.
// Returns to the menu.
void listAndViewEvents(CalendarCall& call);

// Lists the events at these positions of the snapshot (from 1), in this order, in the same
// lines, pages and prompts; Z views any event by its number. Returns when the list ends or the
// caller quits it.
void listEventsAt(CalendarCall& call, const events::EventsSnapshot& events,
                  const std::vector<int32_t>& positions);

}  // namespace app::listing
