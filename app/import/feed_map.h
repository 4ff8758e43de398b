// Which records came from a feed: USERS\TIDWEL.FED beside the events file, one line per
// imported event (the feed's key and poster name, UID, occurrence, the record's identity, URL),
// replaced whole on each write so that it holds the old or the new list at every instant.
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
  // Which feed: "name:" and its name as the sysop gave it or as it names itself, whole (UTF-8),
  // or "id:" and the id the sysop gave it. Empty in an entry of a map written before feeds had
  // keys: such an entry is known by `feed` alone.
  std::string key;
  std::string feed;        // the poster name of the feed's records (CP437, upper case)
  std::string uid;         // as the feed writes it
  std::string occurrence;  // empty for a single event
  // The record's number; 0 while the record is being appended, minus the number while it is
  // being killed (an import that stopped there is settled by the next one).
  int16_t recordNumber = 0;
  double datePosted = 0;
  std::string adFileName;  // with datePosted (and recordNumber) tells the record apart
  std::string url;
};

// USERS\TIDWEL.FED.
std::string feedMapPath(const events::EventsPaths& paths);

// The entries; none when the file is missing. A line that cannot be read is left out.
std::vector<FeedEntry> readFeedMap(const events::EventsPaths& paths);
// The file's text for the entries.
std::string feedMapText(const std::vector<FeedEntry>& entries);
// The entries of a file's text.
std::vector<FeedEntry> feedMapEntries(std::string_view text);
// Replaces the file whole with the entries.
void writeFeedMap(const events::EventsPaths& paths, const std::vector<FeedEntry>& entries);

// The text without the blanks at its end, as base::trimRight cuts them, without a copy.
std::string_view withoutTrailingBlanks(std::string_view s);

// True when the entry names the record (a pending entry by its date posted and ad file name;
// one being killed by its number as well).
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
