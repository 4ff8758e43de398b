// An event's ANSI ad file in the ads directory: which names may stand for one, and whether it
// is there.
#pragma once

#include <string_view>

#include "app/events/event_record.h"
#include "app/events/events_file.h"

namespace app::events {

// An ad file name as the program draws them: a plain name inside the ads directory. Anything
// that could reach outside it (a separator, a drive, "..") or is blank counts as no ad.
bool plainAdName(std::string_view name);

// The event has an ad: a plain name whose file in the ads directory passes the presence test
// (which deletes an empty one).
bool adFilePresent(const EventsPaths& paths, const EventRecord& r);

}  // namespace app::events
