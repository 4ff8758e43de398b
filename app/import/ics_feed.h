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
  int tooOften = 0;   // repeats daily or more often (twice on one day counts)
  int cancelled = 0;  // STATUS:CANCELLED
  int beyondEvent = 0;  // occurrences past the most one event may have
  int beyondFeed = 0;   // events or occurrences past the most the feed may have
  int total() const { return noStart + tooOften + cancelled + beyondEvent + beyondFeed; }
};

struct FeedReading {
  bool read = false;              // false: the file is not a calendar; nothing else is filled in
  size_t errorLine = 0;           // from 1: the line where it failed
  std::string error{};            // what failed there
  std::string calendarName{};     // X-WR-CALNAME as written (UTF-8), empty when none
  std::vector<FeedEvent> events;  // in the feed's order, occurrences by date
  SkippedEvents skipped{};
};

// The defaults of the bounds below.
inline constexpr int kMostPerEvent = 400;
inline constexpr int kMostPerFeed = 32767;
inline constexpr long kMostSteps = 1000000;
inline constexpr int kMostSeconds = 8;

struct FeedOptions {
  double today = 0;  // date serial: repeating events are expanded over the year from it (an
                     // occurrence already over left out, one still running kept)
  // Occurrences kept of one repeating event, and events and occurrences kept of the whole feed
  // (the first ones in the feed's order; the rest are skipped and counted).
  int mostPerEvent = kMostPerEvent;
  int mostPerFeed = kMostPerFeed;
  // The work a reading may do: steps of the repeating rules over the whole feed, and seconds.
  // A feed that needs more is not read: the failure names the event it had reached.
  long mostSteps = kMostSteps;
  int mostSeconds = kMostSeconds;
};

// Reads the feed's text. Times in a time zone or in UTC become the host's local time, floating
// times are taken as written; an all-day event keeps its days. A rule without COUNT is walked
// from the start of the coming year's window, whenever it began; a time zone's observance is
// kept to the yearly rules real zones have (any other rule of a VTIMEZONE counts as its first
// change alone), so no zone is expanded minute by minute.
FeedReading readFeed(std::string_view text, const FeedOptions& options);

}  // namespace app::importing
