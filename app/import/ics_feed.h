// An iCalendar feed (RFC 5545) read with libical into the events it holds over the coming
// year: each VEVENT, each occurrence of a yearly, monthly or weekly one, as the fields of an
// event record in CP437, with where it failed when the file is not a calendar.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/events/event_record.h"

namespace app::importing {

// One event of the feed, or one occurrence of a repeating one.
struct FeedEvent {
  std::string uid;         // the feed's UID, as written
  std::string occurrence;  // empty for a single event; the occurrence's original start
                           // ("20270105", "20270105T190000", "20270105T000000Z") otherwise
  std::string url;         // URL, when the feed gives one
  // The record's fields as the add command stores them (cut to their widths, CP437):
  // eventName, contactName, contactPhone, startDate, startTime, endDate, location, description.
  events::EventRecord fields;
  bool startsBeforeToday = false;  // already begun: only kept in step when known before
};

// What the feed held besides its events.
struct SkippedEvents {
  int noStart = 0;    // no DTSTART, or no UID to know it again by
  int tooOften = 0;   // repeats daily or more often
  int cancelled = 0;  // STATUS:CANCELLED
  int total() const { return noStart + tooOften + cancelled; }
};

struct FeedReading {
  bool read = false;              // false: the file is not a calendar; nothing else is filled in
  size_t errorLine = 0;           // from 1: the line where it failed
  std::string error{};            // what failed there
  std::string calendarName{};     // X-WR-CALNAME as written (UTF-8), empty when none
  std::vector<FeedEvent> events;  // in the feed's order, occurrences by date
  SkippedEvents skipped{};
};

struct FeedOptions {
  double today = 0;  // date serial: repeating events are expanded over the year from it (an
                     // occurrence already over left out, one still running kept)
};

// Reads the feed's text. Times in a time zone or in UTC become the host's local time, floating
// times are taken as written; an all-day event keeps its days.
FeedReading readFeed(std::string_view text, const FeedOptions& options);

}  // namespace app::importing
