// Keeping the events file in step with a feed: new events appended, edited ones rewritten in
// place, those that left the feed killed; records posted by callers are never touched.
#pragma once

#include <cstdint>
#include <string>

#include "app/events/events_file.h"
#include "app/import/ics_feed.h"

namespace app::importing {

struct ImportOptions {
  double today = 0;        // date serial: the day the records are posted
  std::string feedName{};  // the records' poster: the feed's name (CP437)
  uint32_t seed = 0;       // for the new records' ad file names
};

struct ImportResult {
  int added = 0;
  int updated = 0;
  int killed = 0;
  int unchanged = 0;
  int past = 0;  // new single events that start before today, left out
  bool changed() const { return added + updated + killed > 0; }
};

// The stored poster name for a feed's name: upper case, cut to the field's 25 characters.
std::string feedPoster(std::string_view feedName);

// Brings the feed's records in step with `feed` (read without a failure). Each change to the
// events file is one operation under the events lock, so calls go on meanwhile; imports of
// several feeds wait for each other. The map is written before a record is appended (the
// entry marked pending) and after, so a crash at any point neither doubles an event nor
// loses one. Failures of the files throw base::DoorError.
ImportResult importFeed(const events::EventsPaths& paths, const FeedReading& feed,
                        const ImportOptions& options);

}  // namespace app::importing
