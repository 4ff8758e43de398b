// Listing the events page by page and viewing one in full (the menu's V).
#pragma once

#include <cstdint>
#include <vector>

#include "app/call/calendar_call.h"
#include "app/events/events_file.h"

namespace app::listing {

// A page's records and which of them have an ad.
struct Page {
  std::vector<events::EventRecord> records;
  std::vector<bool> hasAd;
};

// The records of these numbers in the snapshot, and their ad marks: each name looked for in
// the ads directory as stored, in upper case and in lower case (the program draws upper-case
// names), a few looks for each and never a listing of the directory, however many ads it holds.
Page listingPage(const events::EventsPaths& paths, const events::EventsSnapshot& events,
                 const std::vector<int32_t>& numbers);

// Lists the events sorted by start date (latest first with HI2LO.SRT), 17 to a page, offers
// each page's Zoom/Quit prompt and shows the chosen event in full.
// Returns to the menu.
void listAndViewEvents(CalendarCall& call);

// Lists the snapshot's live records of these numbers (from 1), in this order, in the same
// lines, pages and prompts; Z views any event by its number. Returns when the list ends or the
// caller quits it.
void listEventsAt(CalendarCall& call, const events::EventsSnapshot& events,
                  const std::vector<int32_t>& numbers);

}  // namespace app::listing
