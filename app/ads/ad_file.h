// An event's ANSI ad file in the ads directory: which names may stand for one, and whether it
// is there.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "app/events/event_record.h"
#include "app/events/events_file.h"

namespace app::events {

// An ad file name as the program draws them: a plain name inside the ads directory. Anything
// that could reach outside it (a separator, a drive, "..") or is blank counts as no ad.
bool plainAdName(std::string_view name);

// The event has an ad: a plain name whose file in the ads directory passes the presence test
// (which deletes an empty one).
bool adFilePresent(const EventsPaths& paths, const EventRecord& r);

// The names of the ads directory's regular files in upper case, listed in one pass. A record
// whose trimmed ad name, in upper case, is not among them has no ad: only the others need the
// presence test, which looks the name up in the directory again.
std::unordered_set<std::string> adDirectoryNames(const EventsPaths& paths);

}  // namespace app::events
