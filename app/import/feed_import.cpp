// The import's steps: the feed's own entries of the map found by its key and settled, each feed
// event matched to its record through an index built once, and the whole new events file
// written in one locked operation with the map before and after it.
#include "app/import/feed_import.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "app/import/feed_map.h"
#include "app/import/feed_text.h"
#include "base/convert.h"
#include "base/error.h"
#include "base/files.h"
#include "serial/charset/cp437.h"

namespace app::importing {

namespace {

using events::EventRecord;

using Key = std::pair<std::string, std::string>;  // UID, occurrence

constexpr std::string_view kNameKey = "name:";
constexpr std::string_view kIdKey = "id:";

// The fields a feed sets, as stored (trailing blanks aside).
bool sameFields(const EventRecord& stored, const EventRecord& feed) {
  const auto same = [](const std::string& a, const std::string& b) {
    return withoutTrailingBlanks(a) == withoutTrailingBlanks(b);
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

// What tells records apart for a map entry: the date posted and the ad file name.
std::string identityKey(double datePosted, std::string_view adFileName) {
  std::string key(sizeof datePosted, '\0');
  std::memcpy(key.data(), &datePosted, sizeof datePosted);
  key += withoutTrailingBlanks(adFileName);
  return key;
}

// The records of the events file by identity, built once for the whole import.
class RecordIndex {
 public:
  explicit RecordIndex(const std::vector<EventRecord>& records) : records_(records) {
    index_.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i)
      index_[identityKey(records[i].datePosted, records[i].adFileName)].push_back(
          static_cast<int32_t>(i + 1));
  }
  // The position (from 1) of the record the entry names; 0 when none.
  int32_t positionOf(const FeedEntry& e) const {
    const auto it = index_.find(identityKey(e.datePosted, e.adFileName));
    if (it == index_.end()) return 0;
    for (const int32_t at : it->second)
      if (namesRecord(e, records_[static_cast<size_t>(at - 1)])) return at;
    return 0;
  }

 private:
  const std::vector<EventRecord>& records_;
  std::unordered_map<std::string, std::vector<int32_t>> index_;
};

constexpr int64_t kLockStepMs = 20;  // between two tries of the import lock

// The lock that keeps imports one at a time (USERS\TIDWEL.FLK), waited for a bounded time on
// the clock, in short steps (a lock gives no descriptor to wait on).
class ImportLock {
 public:
  ImportLock(const std::string& path, int waitMilliseconds, base::Clock& clock) {
    const std::string host = base::files::hostPath(path);
    do {
      fd_ = ::open(host.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) base::throwErrno(errno, "open", host);
    const int64_t deadline = clock.monotonicMs() + waitMilliseconds;
    for (;;) {
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      if (::fcntl(fd_, F_SETLK, &lock) == 0) {
        held_ = true;
        return;
      }
      if (errno != EACCES && errno != EAGAIN && errno != EINTR) {
        const int error = errno;
        ::close(fd_);
        base::throwErrno(error, "lock", host);
      }
      const int64_t now = clock.monotonicMs();
      if (now >= deadline) return;
      clock.waitFor(std::min(deadline, now + kLockStepMs), {});
    }
  }
  ~ImportLock() { ::close(fd_); }
  ImportLock(const ImportLock&) = delete;
  ImportLock& operator=(const ImportLock&) = delete;
  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

bool isNameKey(std::string_view key) {
  return key.rfind(kNameKey, 0) == 0;
}

// How a key is named in a message: the feed's name or its id, quoted (UTF-8).
std::string keyShown(std::string_view key) {
  if (isNameKey(key)) return "\"" + std::string(key.substr(kNameKey.size())) + "\"";
  return "id \"" + std::string(key.substr(key.find(':') + 1)) + "\"";
}

// The poster names a map written before feeds had keys gave a feed of this name: upper case
// in ASCII only, of its CP437 text or of the name as the sysop typed it.
bool olderPoster(std::string_view stored, std::string_view feedName) {
  const auto cut = [](std::string s) { return s.substr(0, events::kPostedByWidth); };
  return stored == cut(base::toUpper(cp437Of(feedName))) ||
         stored == cut(base::toUpper(base::trim(feedName)));
}

// Draws the new records' ad file names: free among the records and in the ads directory,
// which is listed once.
class AdNames {
 public:
  AdNames(const events::EventsPaths& paths, const std::vector<EventRecord>& records, uint32_t seed)
      : random_(seed) {
    for (const EventRecord& r : records) used_.insert(base::toUpper(base::trimRight(r.adFileName)));
    // Whatever holds a name there (an empty file, a link, a folder) keeps it.
    for (const base::files::DirectoryEntry& e : base::files::listDirectory(paths.adsDirectory))
      used_.insert(base::toUpper(e.name));
  }
  std::string next() {
    std::uniform_int_distribution<int> letter(0, 25);
    for (;;) {
      std::string name;
      for (size_t i = 0; i < events::kAdFileNameWidth; ++i)
        name += static_cast<char>('A' + letter(random_));
      if (used_.insert(name).second) return name;
    }
  }

 private:
  std::mt19937 random_;
  std::unordered_set<std::string> used_;
};

}  // namespace

std::string feedPoster(std::string_view feedName) {
  return cp437Upper(cp437Of(feedName)).substr(0, events::kPostedByWidth);
}

std::string feedKey(const ImportOptions& options) {
  if (!options.feedId.empty()) return std::string(kIdKey) + options.feedId;
  return std::string(kNameKey) + base::trim(options.feedName);
}

std::string nameFault(std::string_view text, std::string_view what) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // C0 controls, DEL, and the C1 controls as UTF-8 writes them (C2 80 to C2 9F).
    const bool c1 = b == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (b < 0x20 || b == 0x7F || c1)
      return std::string(what) + " holds a control byte (" + std::to_string(c1 ? 0xC2 : b) +
             " at byte " + std::to_string(i + 1) + ")";
  }
  return {};
}

ImportResult importFeed(const events::EventsPaths& paths, const FeedReading& feed,
                        const ImportOptions& options) {
  ImportResult result;
  const std::string key = feedKey(options);
  const std::string poster = feedPoster(options.feedName);
  const auto step = [&](std::string_view name) {
    if (options.afterStep) options.afterStep(name);
  };
  base::SystemClock systemClock;
  const ImportLock importLock(paths.usersDirectory + "\\TIDWEL.FLK", options.lockWaitMilliseconds,
                              options.clock != nullptr ? *options.clock : systemClock);
  if (!importLock.held()) {
    result.refused = "another import is running (waited " +
                     std::to_string(options.lockWaitMilliseconds / 1000) +
                     " s for it); nothing was changed";
    return result;
  }
  const std::string mapPath = feedMapPath(paths);
  const std::string mapBefore =
      base::files::exists(mapPath) ? base::files::readAll(mapPath) : std::string();

  std::vector<FeedEntry> others;
  std::vector<FeedEntry> mine;
  for (FeedEntry& e : feedMapEntries(mapBefore)) {
    if (e.key == key || (e.key.empty() && olderPoster(e.feed, options.feedName))) {
      e.key = key;
      e.feed = poster;
      mine.push_back(std::move(e));
      continue;
    }
    // Two feeds known by their names may not share the poster name callers tell them by.
    if (e.feed == poster && isNameKey(e.key) && isNameKey(key)) {
      result.refused = "the feed " + keyShown(key) + " and the feed " + keyShown(e.key) +
                       " would both be posted as \"" + serial::cp437ToUtf8(poster) +
                       "\"; give each its own --feed-id ID, or one another name with --as; "
                       "nothing was changed";
      return result;
    }
    others.push_back(std::move(e));
  }

  std::map<Key, FeedEntry> kept;
  std::vector<FeedEntry> leaving;  // marked as being killed in the first map
  std::vector<std::pair<FeedEntry, EventRecord>> fresh;
  events::replaceEvents(paths, [&](std::string_view old) -> std::optional<std::string> {
    const size_t count = old.size() / events::kRecordSize;
    std::vector<EventRecord> records;
    records.reserve(count);
    for (size_t i = 0; i < count; ++i)
      records.push_back(events::decodeRecord(old.substr(i * events::kRecordSize)));
    const RecordIndex index(records);

    // The entries an import that stopped left open: a record being appended is kept when it
    // was, one being killed is gone when it was.
    std::map<Key, FeedEntry> known;
    for (FeedEntry& e : mine) {
      if (e.recordNumber <= 0) {
        const int32_t at = index.positionOf(e);
        if (at == 0) continue;
        e.recordNumber = records[static_cast<size_t>(at - 1)].recordNumber;
      }
      known.emplace(Key{e.uid, e.occurrence}, std::move(e));
    }

    AdNames adNames(paths, records, options.seed);
    std::vector<bool> drop(count, false);
    std::vector<bool> edited(count, false);
    for (const FeedEvent& f : feed.events) {
      const Key k{f.uid, f.occurrence};
      if (kept.count(k)) continue;  // the same event twice in one feed: the first one counts
      auto it = known.find(k);
      if (it == known.end()) {
        if (f.startsBeforeToday) {
          ++result.past;
          continue;
        }
        EventRecord r;
        setFields(r, f.fields);
        r.postedBy = poster;
        r.posterUserNumber = 0;
        r.datePosted = options.today;
        r.adFileName = adNames.next();
        FeedEntry e{.key = key,
                    .feed = poster,
                    .uid = f.uid,
                    .occurrence = f.occurrence,
                    .recordNumber = 0,
                    .datePosted = r.datePosted,
                    .adFileName = r.adFileName,
                    .url = f.url};
        kept.emplace(k, e);
        fresh.emplace_back(std::move(e), std::move(r));
        continue;
      }
      FeedEntry e = std::move(it->second);
      known.erase(it);
      e.url = f.url;
      const int32_t at = index.positionOf(e);
      // A record a sysop killed, or that was purged, stays gone while the feed keeps it.
      const auto i = static_cast<size_t>(at - 1);
      if (at == 0 || records[i].deletedFlag != 0 || sameFields(records[i], f.fields)) {
        ++result.unchanged;
      } else {
        setFields(records[i], f.fields);
        edited[i] = true;
        ++result.updated;
      }
      kept.emplace(k, std::move(e));
    }
    // What is left of the known entries has left the feed (or was cancelled); an event that is
    // over is left to the daily maintenance.
    for (auto& [k, e] : known) {
      const int32_t at = index.positionOf(e);
      if (at == 0) continue;
      const auto i = static_cast<size_t>(at - 1);
      if (records[i].deletedFlag != 0 || events::isExpired(records[i], options.today)) continue;
      drop[i] = true;
      ++result.killed;
      e.recordNumber = static_cast<int16_t>(-e.recordNumber);
      leaving.push_back(std::move(e));
    }
    // The file ends packed: records marked killed before (a pack cut short) go as well.
    bool packing = false;
    for (size_t i = 0; i < count; ++i)
      if (records[i].deletedFlag != 0) drop[i] = packing = true;
    size_t keptRecords = 0;
    for (size_t i = 0; i < count; ++i) keptRecords += drop[i] ? 0 : 1;
    const size_t free = static_cast<size_t>(events::kMostRecords) - keptRecords;
    if (fresh.size() > free) {
      result = ImportResult{};
      result.refused = "the feed's events do not fit: they need " + std::to_string(fresh.size()) +
                       " new records, and " + std::to_string(free) + " of the events file's " +
                       std::to_string(events::kMostRecords) +
                       " are free beside the other live records; nothing was changed";
      return std::nullopt;
    }
    result.added = static_cast<int>(fresh.size());
    if (!result.changed() && !packing) return std::nullopt;

    std::string bytes;
    bytes.reserve((keptRecords + fresh.size()) * events::kRecordSize);
    for (size_t i = 0; i < count; ++i) {
      if (drop[i]) continue;
      if (edited[i])
        bytes += events::encodeRecord(records[i]);
      else
        bytes.append(old.substr(i * events::kRecordSize, events::kRecordSize));
    }
    int32_t position = static_cast<int32_t>(keptRecords);
    for (auto& [e, r] : fresh) {
      r.recordNumber = static_cast<int16_t>(++position);  // fits: checked above
      bytes += events::encodeRecord(r);
    }
    // The first map: the new entries pending, the leaving ones marked, both settled by the next
    // import should this one stop before the second.
    std::vector<FeedEntry> first = others;
    for (const auto& [k, e] : kept) first.push_back(e);
    first.insert(first.end(), leaving.begin(), leaving.end());
    const std::string firstText = feedMapText(first);
    if (firstText != mapBefore) base::files::writeAll(mapPath, firstText);
    step("map");
    return bytes;
  });
  if (!result.refused.empty()) return result;
  step("events");
  for (const auto& [e, r] : fresh) kept.at(Key{e.uid, e.occurrence}).recordNumber = r.recordNumber;
  std::vector<FeedEntry> after = std::move(others);
  for (auto& [k, e] : kept) after.push_back(std::move(e));
  const std::string afterText = feedMapText(after);
  const std::string mapNow =
      base::files::exists(mapPath) ? base::files::readAll(mapPath) : std::string();
  if (afterText != mapNow) base::files::writeAll(mapPath, afterText);
  return result;
}

}  // namespace app::importing
