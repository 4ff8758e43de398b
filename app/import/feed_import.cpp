// The import's steps: the map read and its pending entries settled, each feed event matched to
// its record by UID and occurrence, the records changed one operation at a time.
#include "app/import/feed_import.h"

#include <map>
#include <random>
#include <set>
#include <utility>

#include "app/ads/ad_file_name.h"
#include "app/import/feed_map.h"
#include "base/convert.h"
#include "base/files.h"

namespace app::importing {

namespace {

using events::EventRecord;

using Key = std::pair<std::string, std::string>;  // UID, occurrence

// The fields a feed sets, as stored (trailing blanks aside).
bool sameFields(const EventRecord& stored, const EventRecord& feed) {
  const auto same = [](const std::string& a, const std::string& b) {
    return base::trimRight(a) == base::trimRight(b);
  };
  return same(stored.eventName, feed.eventName) && same(stored.contactName, feed.contactName) &&
         same(stored.contactPhone, feed.contactPhone) && same(stored.location, feed.location) &&
         same(stored.description, feed.description) && stored.startDate == feed.startDate &&
         stored.startTime == feed.startTime && stored.endDate == feed.endDate;
}

void setFields(EventRecord& r, const EventRecord& feed) {
  r.eventName = feed.eventName;
  r.contactName = feed.contactName;
  r.contactPhone = feed.contactPhone;
  r.location = feed.location;
  r.description = feed.description;
  r.startDate = feed.startDate;
  r.startTime = feed.startTime;
  r.endDate = feed.endDate;
}

// The record an entry names in the snapshot, with its position (from 1); 0 when none.
int32_t positionOf(const std::vector<EventRecord>& records, const FeedEntry& e) {
  for (size_t i = 0; i < records.size(); ++i)
    if (namesRecord(e, records[i])) return static_cast<int32_t>(i + 1);
  return 0;
}

}  // namespace

std::string feedPoster(std::string_view feedName) {
  return base::toUpper(base::trim(feedName)).substr(0, events::kPostedByWidth);
}

ImportResult importFeed(const events::EventsPaths& paths, const FeedReading& feed,
                        const ImportOptions& options) {
  ImportResult result;
  const std::string poster = feedPoster(options.feedName);
  base::files::LockedFile importLock(paths.usersDirectory + "\\TIDWEL.FLK",
                                     base::files::LockedFile::Mode::Exclusive);
  std::vector<FeedEntry> others;
  std::map<Key, FeedEntry> known;
  std::vector<EventRecord> records = events::readAllRecords(paths);
  for (FeedEntry& e : readFeedMap(paths)) {
    if (e.feed != poster) {
      others.push_back(std::move(e));
      continue;
    }
    // An entry left pending by an import that stopped: kept when its record was appended.
    if (e.recordNumber == 0) {
      const int32_t at = positionOf(records, e);
      if (at == 0) continue;
      e.recordNumber = records[static_cast<size_t>(at - 1)].recordNumber;
    }
    known.emplace(Key{e.uid, e.occurrence}, std::move(e));
  }

  std::set<std::string> usedAdNames;
  for (const EventRecord& r : records) usedAdNames.insert(base::trimRight(r.adFileName));
  std::mt19937 random(options.seed);

  std::map<Key, FeedEntry> kept;
  std::vector<std::pair<FeedEntry, EventRecord>> fresh;
  for (const FeedEvent& f : feed.events) {
    const Key key{f.uid, f.occurrence};
    if (kept.count(key)) continue;  // the same event twice in one feed: the first one counts
    auto it = known.find(key);
    if (it == known.end()) {
      if (f.startsBeforeToday) {
        ++result.past;
        continue;
      }
      std::string adName;
      do adName = adding::chooseAdFileName(paths, random);
      while (!usedAdNames.insert(adName).second);
      EventRecord r;
      setFields(r, f.fields);
      r.postedBy = poster;
      r.posterUserNumber = 0;
      r.datePosted = options.today;
      r.adFileName = adName;
      FeedEntry e{.feed = poster,
                  .uid = f.uid,
                  .occurrence = f.occurrence,
                  .recordNumber = 0,
                  .datePosted = r.datePosted,
                  .adFileName = adName,
                  .url = f.url};
      kept.emplace(key, e);
      fresh.emplace_back(std::move(e), std::move(r));
      continue;
    }
    FeedEntry e = it->second;
    known.erase(it);
    e.url = f.url;
    const int32_t at = positionOf(records, e);
    // A record a sysop killed, or that was purged, stays gone while the feed keeps it.
    if (at == 0 || records[static_cast<size_t>(at - 1)].deletedFlag != 0 ||
        sameFields(records[static_cast<size_t>(at - 1)], f.fields)) {
      ++result.unchanged;
    } else {
      EventRecord edited = records[static_cast<size_t>(at - 1)];
      setFields(edited, f.fields);
      if (events::writeBackHeld(paths, at, edited).written)
        ++result.updated;
      else
        ++result.unchanged;
    }
    kept.emplace(key, std::move(e));
  }
  // What is left of the known entries has left the feed (or was cancelled); an event that is
  // over is left to the daily maintenance.
  for (const auto& [key, e] : known) {
    const int32_t at = positionOf(records, e);
    if (at == 0) continue;
    const EventRecord& stored = records[static_cast<size_t>(at - 1)];
    if (stored.deletedFlag != 0 || events::isExpired(stored, options.today)) continue;
    if (events::killHeld(paths, at, stored).written) ++result.killed;
  }

  const auto mapOf = [&] {
    std::vector<FeedEntry> all = others;
    for (const auto& [key, e] : kept) all.push_back(e);
    return all;
  };
  writeFeedMap(paths, mapOf());
  if (fresh.empty()) return result;
  for (auto& [entry, r] : fresh) {
    events::appendRecord(paths, r);
    kept.at(Key{entry.uid, entry.occurrence}).recordNumber = r.recordNumber;
    ++result.added;
  }
  writeFeedMap(paths, mapOf());
  return result;
}

}  // namespace app::importing
