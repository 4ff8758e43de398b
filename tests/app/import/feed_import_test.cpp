// Feeds brought into the events file: the door's own export read back, a feed kept in step
// over edits and removals, and an import beside live calls.
#include "app/import/feed_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "app/events/events_file.h"
#include "app/export/icalendar_export.h"
#include "app/import/feed_map.h"
#include "app/import/ics_feed.h"
#include "base/convert.h"
#include "base/dates.h"
#include "tests/app/calendar_fixtures.h"
#include "tests/app/import/feed_fixtures.h"

namespace {

using app::events::EventRecord;
using app::importing::FeedReading;
using app::importing::importFeed;
using app::importing::readFeed;
using calendar_testing::comingYear;
using calendar_testing::event;
using calendar_testing::ProgramDir;
using calendar_testing::reap;
using calendar_testing::spawn;
using feed_testing::today;
using feed_testing::townFeed;

// Puts the texts, dates and time an import must keep into one line, so a mismatch prints readably.
// Trailing spaces don't count. Poster, posting date and record number are left out, because an
// import sets its own.
std::string fields(const EventRecord& r) {
  const auto t = [](const std::string& s) { return base::trimRight(s); };
  char dates[96];
  // The end is printed as a length in days: a one-day event, whose end date is the day after its
  // start, gives "+1".
  std::snprintf(dates, sizeof dates, "%.0f+%.0f@%.6f", r.startDate, r.endDate - r.startDate,
                r.startTime);
  return t(r.eventName) + " | " + dates + " | " + t(r.contactName) + " | " + t(r.contactPhone) +
         " | " + t(r.location) + " | " + t(r.description);
}

// Killed records stay in the file with their flag set, so they are filtered out here. File order
// is kept, and comparisons with this list check the order too.
std::vector<std::string> liveFields(const app::events::EventsPaths& paths) {
  std::vector<std::string> out;
  for (const EventRecord& r : app::events::readAllRecords(paths))
    if (r.deletedFlag == 0) out.push_back(fields(r));
  return out;
}

// Events of every kind the add command makes, dated in the coming year.
std::vector<EventRecord> doorEvents() {
  const int y = comingYear();
  std::vector<EventRecord> rs;
  rs.push_back(event("Swap meet", y, 3, 5));
  rs.push_back(event("Field Day", y, 6, 26, 3));
  rs.push_back(event("Club meeting", y, 1, 14, 1, 19, 30));
  rs.push_back(event("Hamfest", y, 2, 20, 2, 9, 0));
  // CP437 bytes for an accented letter and box-drawing characters, then the comma, semicolon and
  // backslash that iCalendar must escape. All of them have to survive the trip out to UTF-8 and
  // back.
  EventRecord texts = event("Caf\x82 \xC9\xCD\xBB, a; b\\c", y, 4, 1);
  texts.contactName = "J\x81rgen";
  texts.contactPhone = "N/A";
  texts.location = "Hall B, upstairs";
  // 320 characters fill the description field and hold no space, so the export can't rely on word
  // breaks when it folds the long line.
  texts.description = std::string(320, 'x');
  rs.push_back(texts);
  EventRecord words = event("Talk", y, 4, 2);
  // The loop stops at the first length of 300 or more: ten words of 6 characters and 35 of 7 make
  // 305, or 304 once trimmed. That is under the field's 320, so nothing may be cut.
  for (int i = 0; words.description.size() < 300; ++i)
    words.description += "word" + std::to_string(i) + " ";
  words.description = base::trim(words.description);
  rs.push_back(words);
  for (size_t i = 0; i < rs.size(); ++i) rs[i].recordNumber = static_cast<int16_t>(i + 1);
  return rs;
}

TEST(FeedImport, TheDoorsOwnExportImportsBackUnchanged) {
  ProgramDir p;
  const double day = today();  // read once: the test may run across midnight
  const std::vector<EventRecord> original = doorEvents();
  // The trip runs from records to iCalendar text, to a reading, to an empty events file. The same
  // day goes to all three steps, so they agree on what is past.
  const std::string text =
      app::exporting::buildIcsCalendar(original, {.today = day, .bbsName = "Harbour Lights"}).text;
  const FeedReading feed = readFeed(text, {.today = day});
  ASSERT_TRUE(feed.read) << feed.errorLine << ": " << feed.error;
  EXPECT_EQ(feed.calendarName, "Harbour Lights");
  const auto result = importFeed(p.paths, feed, {.today = day, .feedName = feed.calendarName});
  EXPECT_EQ(result.added, static_cast<int>(original.size()));
  std::vector<std::string> expected;
  for (const EventRecord& r : original) expected.push_back(fields(r));
  EXPECT_EQ(liveFields(p.paths), expected);
  for (const EventRecord& r : app::events::readAllRecords(p.paths)) {
    // The feed's name becomes the poster in capitals. The feed's claim to the record is kept apart
    // from that name, and feedOrigin looks it up.
    EXPECT_EQ(base::trimRight(r.postedBy), "HARBOUR LIGHTS");
    EXPECT_EQ(r.datePosted, day);
    EXPECT_TRUE(app::importing::feedOrigin(p.paths, r).has_value());
  }
}

app::importing::ImportResult importTown(const ProgramDir& p, bool edited, bool shortened) {
  const double day = today();  // read once: the import may run across midnight
  const FeedReading feed = readFeed(townFeed(edited, shortened, day), {.today = day});
  EXPECT_TRUE(feed.read) << feed.errorLine << ": " << feed.error;
  return importFeed(p.paths, feed, {.today = day, .feedName = "Port Townsend", .seed = 7});
}

TEST(FeedImport, AFeedIsKeptInStepAndCallersEventsAreNeverTouched) {
  ProgramDir p;
  EventRecord caller = event("Caller's swap", comingYear(), 2, 2);
  caller.postedBy = "PORT TOWNSEND";  // even a caller of the feed's name
  app::events::appendRecord(p.paths, caller);
  const std::string callerBytes = app::events::encodeRecord(caller);
  const auto callerUnchanged = [&] {
    EXPECT_EQ(app::events::encodeRecord(app::events::readRecord(p.paths, 1)), callerBytes);
  };

  auto r = importTown(p, false, false);
  EXPECT_EQ(r.added, 4 + 1 + 1 + 1 + 1);  // four meetings, the fair, the concert, talk, market
  EXPECT_EQ(r.past, 1);
  callerUnchanged();
  const std::vector<EventRecord> first = app::events::readAllRecords(p.paths);
  ASSERT_EQ(first.size(), 9u);
  EXPECT_EQ(app::importing::feedOrigin(p.paths, first[5])->url, "https://town.example/fair");
  EXPECT_FALSE(app::importing::feedOrigin(p.paths, first[0]).has_value());

  const std::string onceBytes = p.dir.read("USERS/TIDWEL.DAT");
  r = importTown(p, false, false);
  EXPECT_EQ(r.added + r.updated + r.killed, 0);
  EXPECT_EQ(r.unchanged, 8);
  EXPECT_EQ(p.dir.read("USERS/TIDWEL.DAT"), onceBytes);
  EXPECT_EQ(app::events::readAllRecords(p.paths).size(), 9u);

  r = importTown(p, true, false);
  EXPECT_EQ(r.updated, 1);
  EXPECT_EQ(r.added + r.killed, 0);
  const std::vector<EventRecord> afterEdit = app::events::readAllRecords(p.paths);
  ASSERT_EQ(afterEdit.size(), 9u);
  EXPECT_EQ(base::trimRight(afterEdit[7].eventName), "History talk (moved)");
  EXPECT_EQ(base::trimRight(afterEdit[7].location), "Library annex");
  EXPECT_EQ(afterEdit[7].recordNumber, first[7].recordNumber);
  for (size_t i = 0; i < 9; ++i) {
    if (i == 7) continue;
    EXPECT_EQ(app::events::encodeRecord(afterEdit[i]), app::events::encodeRecord(first[i]));
  }

  // The event the feed dropped is gone from the file, not left marked killed.
  r = importTown(p, true, true);
  EXPECT_EQ(r.killed, 1);
  EXPECT_EQ(r.added + r.updated, 0);
  const std::vector<EventRecord> afterDrop = app::events::readAllRecords(p.paths);
  ASSERT_EQ(afterDrop.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(app::events::encodeRecord(afterDrop[i]), app::events::encodeRecord(afterEdit[i]));
    EXPECT_EQ(afterDrop[i].deletedFlag, 0);
  }
  callerUnchanged();

  // A sysop kills the first meeting and the file is packed: the records move, the next import
  // still knows them, and the killed one stays gone while the feed keeps it.
  app::events::markKilled(p.paths, 2);
  app::events::packEvents(p.paths);
  r = importTown(p, true, true);
  EXPECT_EQ(r.added + r.updated + r.killed, 0);
  EXPECT_EQ(r.unchanged, 7);
  EXPECT_EQ(app::events::readAllRecords(p.paths).size(), 7u);
  callerUnchanged();
}

// A day later, the first of the two-day occurrences is still running and stays; the first of
// the one-day ones is over: it drops out of the feed without being killed or counted, and is
// left to the daily maintenance.
TEST(FeedImport, AnOccurrenceStillRunningStaysAndOneThatIsOverIsLeftAlone) {
  ProgramDir p;
  const std::string feed =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:camp\r\nDTSTART;VALUE=DATE:" +
      feed_testing::icsDate(1, 10) + "\r\nDTEND;VALUE=DATE:" + feed_testing::icsDate(1, 12) +
      "\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\nSUMMARY:Camp\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\n"
      "UID:net\r\nDTSTART;VALUE=DATE:" +
      feed_testing::icsDate(1, 10) +
      "\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\nSUMMARY:Radio net\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  // A fixed day takes the place of the clock, so the second import can run one day later.
  const double day = base::dateSerial(calendar_testing::comingYear(), 1, 10);
  const auto importOn = [&](double today) {
    const FeedReading f = readFeed(feed, {.today = today});
    EXPECT_TRUE(f.read) << f.error;
    return importFeed(p.paths, f, {.today = today, .feedName = "Club"});
  };
  // Three camps and three radio nets. DTEND is exclusive, so the first camp covers the 10th and
  // 11th and the first net only the 10th.
  EXPECT_EQ(importOn(day).added, 6);
  const auto later = importOn(day + 1);
  EXPECT_EQ(later.added + later.updated + later.killed + later.past, 0);
  // On the 11th the three camps and the last two nets still match. The net of the 10th leaves the
  // feed's map, which drops to 5 entries, while its record stays live.
  EXPECT_EQ(later.unchanged, 5);
  for (const EventRecord& r : app::events::readAllRecords(p.paths)) EXPECT_EQ(r.deletedFlag, 0);
  EXPECT_EQ(app::importing::readFeedMap(p.paths).size(), 5u);
}

// Six nodes add events while the town's feed is imported, edited and shortened: every record
// is whole and none is lost.
TEST(FeedImport, AnImportBesideSixLiveCallsLosesNothing) {
  ProgramDir p;
  constexpr int kCalls = 6;
  constexpr int kEach = 40;
  std::vector<pid_t> calls;
  for (int node = 0; node < kCalls; ++node) {
    calls.push_back(spawn([&, node] {
      for (int i = 0; i < kEach; ++i) {
        EventRecord r = event("N" + std::to_string(node) + "-" + std::to_string(i), comingYear(), 9,
                              1 + i % 28);
        r.postedBy = "CALLER " + std::to_string(node);
        r.description = std::string(320, static_cast<char>('a' + node));
        r.adFileName = "C" + std::to_string(node * 1000 + i);
        app::events::appendRecord(p.paths, r);
      }
      return 0;
    }));
  }
  const pid_t importer = spawn([&] {
    for (int round = 0; round < 6; ++round) importTown(p, round % 3 == 1, round % 3 == 2);
    return ::testing::Test::HasFailure() ? 1 : 0;
  });
  for (pid_t pid : calls) EXPECT_EQ(reap(pid), 0);
  EXPECT_EQ(reap(importer), 0);
  importTown(p, true, true);

  std::map<std::string, int> seen;
  int feedRecords = 0;
  for (const EventRecord& r : app::events::readAllRecords(p.paths)) {
    const std::string poster = base::trimRight(r.postedBy);
    if (poster == "PORT TOWNSEND") {
      ++feedRecords;
      continue;
    }
    ASSERT_EQ(poster.rfind("CALLER ", 0), 0u) << poster;
    const int node = std::stoi(poster.substr(7));
    EXPECT_EQ(r.description, std::string(320, static_cast<char>('a' + node)));
    EXPECT_EQ(r.deletedFlag, 0);
    ++seen[base::trimRight(r.eventName)];
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(kCalls * kEach));
  for (const auto& [name, n] : seen) EXPECT_EQ(n, 1) << name;
  // Seven of the feed's events, none doubled and none left marked: the market, dropped, came
  // back and was dropped again, so it was added twice and killed twice.
  for (const EventRecord& r : app::events::readAllRecords(p.paths)) EXPECT_EQ(r.deletedFlag, 0);
  EXPECT_EQ(feedRecords, 7);
}

}  // namespace
