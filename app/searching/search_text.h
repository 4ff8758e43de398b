// What the search looks through in an event: its contact, name, location and description as
// stored, joined without separators, so a text may run from the end of one into the next.
#pragma once

#include <string>
#include <string_view>

#include "app/events/event_record.h"

namespace app::searching {

// `contactName` (25) + `eventName` (30) + `location` (40) + `description` (320), each in its
// stored width, in upper case (ASCII letters only).
std::string searchedText(const events::EventRecord& r);

// True when the search text (any case) occurs in the event's searched text; an empty one
// occurs in every event.
bool eventHolds(const events::EventRecord& r, std::string_view searchText);

}  // namespace app::searching
