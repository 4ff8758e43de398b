// Which records came from a feed: USERS\TIDWEL.FED beside the events file, one line per
// imported event (feed, UID, occurrence, the record's identity, URL), replaced whole on each
// write so that it holds the old or the new list at every instant.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/events/event_record.h"
#include "app/events/events_file.h"
#include "dropfiles/caller.h"

namespace app::importing {

// One imported event and the record that holds it.
struct FeedEntry {
  std::string feed;          // the poster name of the feed's records (CP437, upper case)
  std::string uid;           // as the feed writes it
  std::string occurrence;    // empty for a single event
  int16_t recordNumber = 0;  // 0 while the record is being appended
  double datePosted = 0;
  std::string adFileName;  // with datePosted (and recordNumber) tells the record apart
  std::string url;
};

// USERS\TIDWEL.FED.
std::string feedMapPath(const events::EventsPaths& paths);

// The entries; none when the file is missing. A line that cannot be read is left out.
std::vector<FeedEntry> readFeedMap(const events::EventsPaths& paths);
// Replaces the file whole with the entries.
void writeFeedMap(const events::EventsPaths& paths, const std::vector<FeedEntry>& entries);

// True when the entry names the record (a pending entry by its date posted and ad file name).
bool namesRecord(const FeedEntry& entry, const events::EventRecord& r);

// The feed entry of a record, when it came from a feed.
std::optional<FeedEntry> feedOrigin(const events::EventsPaths& paths, const events::EventRecord& r);

// Who may edit or kill an event: the caller who posted it or a sysop, and a feed's events only
// a calendar sysop, since the next import would undo a caller's change.
bool mayChangeEvent(const events::EventsPaths& paths, const dropfiles::Caller& caller,
                    const events::EventRecord& r);

// Where a feed's event came from, for the view: "the PORT TOWNSEND calendar, https://..."
// (CP437; the URL when the feed gave one).
std::string originText(const FeedEntry& entry);

}  // namespace app::importing
