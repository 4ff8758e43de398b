// The live events as an iCalendar file (RFC 5545) for calendar programs that subscribe to it.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "app/events/event_record.h"
#include "app/events/events_file.h"
#include "app/export/ics_module.h"

namespace app::exporting {

// A built calendar and what went into it.
struct IcsCalendar {
  std::string text;  // UTF-8, CR LF lines (empty from writeIcsFile, which streams it)
  int events = 0;    // events written
  int leftOut = 0;   // live records left out because their dates are not dates
};

// The id of an event in the calendar: the fields that tell one stored event from another
// (`recordNumber`, `datePosted`, `adFileName`, which an edit, a pack or a purge never changes)
// in hexadecimal, "@" and the BBS name as a host-name label.
std::string eventUid(const events::EventRecord& r, std::string_view bbsName);

// The calendar of the records that are neither killed nor expired, in file order: one VEVENT
// each, its texts in UTF-8; an all-day range for an event without a start time, a start time
// otherwise, ending with the event's last day (`endDate` - 1). Times are written in the
// options' zone: with its TZID and, once at the top, its VTIMEZONE from libical's built-in
// zones; in UTC ("Z") when that zone is UTC; floating (as written) when libical does not know
// it, as with a POSIX rule in TZ.
IcsCalendar buildIcsCalendar(const std::vector<events::EventRecord>& records,
                             const IcsOptions& options);

// Reads the events file and replaces the file at `targetPath` (a DOS-style or host path) with
// their calendar, written beside it as the records are read, a block at a time, and renamed
// over it. Returns the counts of what was written; failures of the events file or of the
// target throw base::DoorError.
IcsCalendar writeIcsFile(const events::EventsPaths& paths, const std::string& targetPath,
                         const IcsOptions& options);

// The host's time zone by its tz database name: TZ when set (a leading ":" or a path into a
// zoneinfo folder dropped), else the zone /etc/localtime links to, else /etc/timezone; empty
// when none is known.
std::string hostZoneName();

}  // namespace app::exporting
