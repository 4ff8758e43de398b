// Keeping the events file in step with a feed: the whole change (new events, edited ones, those
// that left the feed) worked out first and applied as one operation that leaves the file packed;
// records posted by callers or by other feeds are never touched.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/events/events_file.h"
#include "app/import/ics_feed.h"
#include "base/clock.h"

namespace app::importing {

struct ImportOptions {
  double today = 0;        // date serial: the day the records are posted
  std::string feedName{};  // the feed's name as the sysop gave it or as it names itself (UTF-8)
  std::string feedId{};    // the sysop's id for the feed; its key when given
  uint32_t seed = 0;       // for the new records' ad file names
  // How long an import waits for another one to finish before it gives up, and the clock that
  // wait goes through (the system's when none is given).
  int lockWaitMilliseconds = 10000;
  base::Clock* clock = nullptr;
  // Called between the steps that write files ("map", "events"), for tests that stop an import
  // there.
  std::function<void(std::string_view step)> afterStep{};
};

struct ImportResult {
  int added = 0;
  int updated = 0;
  int killed = 0;
  int unchanged = 0;
  int past = 0;  // new single events that start before today, left out
  // Why nothing was changed (the feed does not fit, its name is another feed's, another import
  // is running); empty when the import went ahead.
  std::string refused{};
  bool changed() const { return added + updated + killed > 0; }
};

// The stored poster name for a feed's name (UTF-8): in CP437, every letter upper case, cut to
// the field's 25 characters.
std::string feedPoster(std::string_view feedName);

// The feed's key in the feed map: "id:" and its id when given, else "name:" and its name whole.
std::string feedKey(const ImportOptions& options);

// Why a feed's name or id may not be used (a control byte), or empty when it may.
std::string nameFault(std::string_view text, std::string_view what);

// Brings the feed's records in step with `feed` (read without a failure). The change is worked
// out from the events file under the events lock and written as the whole new file, packed, in
// the same operation; when the feed's events would not fit beside the other live records, or
// its poster name is another feed's, nothing changes and `refused` says why. Imports wait for
// each other. The feed map is written before the events file (new entries pending, leaving ones
// marked) and after it, so a kill at any moment neither doubles an event nor loses one: the
// next import settles what the map left open. Failures of the files throw base::DoorError.
ImportResult importFeed(const events::EventsPaths& paths, const FeedReading& feed,
                        const ImportOptions& options);

}  // namespace app::importing
