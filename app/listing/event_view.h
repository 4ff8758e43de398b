// The view of one event in full over the EVNTVIEW screen (caller's rows 7 to 22), and the offer
// of its ANSI ad.
#pragma once

#include <cstdint>
#include <string>

#include "app/call/calendar_call.h"
#include "app/events/event_record.h"

namespace app::listing {

// The date line of the view, in colour markup: "Jan 5, 1996 {at{ 6:00 PM" for a one-day event
// ("TBA" without a start time); "Jan 5 {to{ Jan 7, 1996", padded to 31, then
// "^Time     :^ 6:00 PM" for a longer one.
std::string viewDateLine(const events::EventRecord& r);

// Shows event n (1 to the record count) in full, writes "> Viewed:" to the activity log and
// offers the ad when the event has one. An event that another node removed meanwhile is told
// in one line. Returns to its caller; a prompt's time-out logs the caller off.
void viewEvent(CalendarCall& call, int32_t n);

}  // namespace app::listing
